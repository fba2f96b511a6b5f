#pragma once
// A measure made in a child process of its own, so that its peak memory is its own: the process's
// high-water mark (ru_maxrss) would otherwise carry whatever an earlier benchmark of the program
// held. The child runs the work, writes what it has to say into a pipe and ends at once; the
// parent takes the wall time from the fork to the child's end and the child's peak from wait4.
#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

#include <functional>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orv::bench {

struct MesureFils {
    bool ok = false;     // the child ended by itself with status 0
    double secondes = 0;
    long picKo = 0;      // the child's peak resident memory
    QString sortie;      // what the child wrote
};

// `travail` runs in the child, fills what it reports and returns false when it failed.
inline MesureFils mesurerDansUnFils(const std::function<bool(QString& sortie)>& travail)
{
    MesureFils m;
    int tube[2];
    if (::pipe(tube) != 0)
        return m;
    QElapsedTimer chrono;
    chrono.start();
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(tube[0]);
        ::close(tube[1]);
        return m;
    }
    if (pid == 0) {
        ::close(tube[0]);
        QString sortie;
        const bool reussi = travail(sortie);
        const QByteArray octets = sortie.toUtf8();
        qsizetype ecrits = 0;
        while (ecrits < octets.size()) {
            const ssize_t n = ::write(tube[1], octets.constData() + ecrits, size_t(octets.size() - ecrits));
            if (n <= 0)
                break;
            ecrits += n;
        }
        ::close(tube[1]);
        ::_exit(reussi ? 0 : 1);
    }
    ::close(tube[1]);
    QByteArray lu;
    char tampon[4096];
    for (;;) {
        const ssize_t n = ::read(tube[0], tampon, sizeof tampon);
        if (n <= 0)
            break;
        lu.append(tampon, n);
    }
    ::close(tube[0]);
    int statut = 0;
    rusage u{};
    if (::wait4(pid, &statut, 0, &u) != pid)
        return m;
    m.secondes = double(chrono.nsecsElapsed()) / 1e9;
    m.picKo = u.ru_maxrss;
    m.ok = WIFEXITED(statut) && WEXITSTATUS(statut) == 0;
    m.sortie = QString::fromUtf8(lu);
    return m;
}

}
