// The program's start as a recruiter meets it each morning: the real `orvelle`, started as a
// fresh process on a data folder of its own under a virtual X server (Xvfb, 1600 x 1000), timed
// from the process's start to its main window shown. The program writes the day's greeting
// ("<user>, bonjour.") into its notices file just after it shows the main window: the time the
// line appears is the figure. Then, once the start's work is done (the process idle), its peak
// resident memory. Two bases: the empty one a first start makes, and the same with 10,000
// candidates. The first start on each base is not timed (it makes the base, fills the page
// cache and writes the candidate list's cache, as the first morning does).
// On the console the splash fades in first, 13 steps of 40 ms; in a remote session
// (SESSIONNAME set, as a terminal server sets it) it shows at once: the start's own work is
// the remote figure, held to 400 ms, and the console one is held to the same plus the fade.
//   bench_shell_startup --benchmark_repetitions=5
#include "database/Database.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <optional>

using namespace orv;

namespace {

constexpr int kCandidats = 10000;
constexpr int kEtapesFondu = 13;  // the splash's fade-in on the console, 40 ms a step

// What one start gave: the milliseconds to the main window, to the end of the start's work,
// and the peak resident memory in MiB.
struct Demarrage {
    double fenetreMs = 0;
    double finMs = 0;
    double pointeMiB = 0;
};

// The CPU time the process has used, in clock ticks; -1 once it has gone.
long long tempsProcesseur(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray s = f.readAll();
    // After the name in brackets (which may hold blanks): state is field 3, utime 14, stime 15.
    const QList<QByteArray> champs = s.mid(s.lastIndexOf(')') + 2).split(' ');
    if (champs.size() < 13)
        return -1;
    return champs[11].toLongLong() + champs[12].toLongLong();
}

double pointeMiB(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& ligne : f.readAll().split('\n'))
        if (ligne.startsWith("VmHWM:"))
            return ligne.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

class Banc {
public:
    Banc()
    {
        orvelle_ = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + QStringLiteral("/orvelle");
        if (!QFileInfo(orvelle_).isExecutable()) {
            erreur_ = "orvelle is not built beside the benchmark";
            return;
        }
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty()) {
            erreur_ = "Xvfb is missing (package xvfb)";
            return;
        }
        // The server writes its display number on its output once it listens.
        xvfb_.setProgram(xvfb);
        xvfb_.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                            QStringLiteral("0"), QStringLiteral("1600x1000x24"), QStringLiteral("-dpi"),
                            QStringLiteral("96"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        xvfb_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        xvfb_.start();
        QElapsedTimer t;
        t.start();
        while (display_.isEmpty() && t.elapsed() < 10000 && xvfb_.state() != QProcess::NotRunning) {
            xvfb_.waitForReadyRead(100);
            const QByteArray lu = xvfb_.readAllStandardOutput().trimmed();
            if (!lu.isEmpty())
                display_ = QLatin1Char(':') + QString::fromLatin1(lu);
        }
        if (display_.isEmpty())
            erreur_ = "Xvfb did not start";
    }
    ~Banc()
    {
        if (xvfb_.state() != QProcess::NotRunning) {
            xvfb_.terminate();
            if (!xvfb_.waitForFinished(5000))
                xvfb_.kill();
        }
    }

    const char* erreur() const { return erreur_; }

    // The data folder of a base, made by a first start (and filled with candidates) once.
    QString dossier(int candidats)
    {
        const QString racine = dir_.filePath(QStringLiteral("base%1").arg(candidats));
        if (QFileInfo::exists(racine + QStringLiteral("/data/Lumacontact.dat")))
            return racine;
        QDir().mkpath(racine + QStringLiteral("/run"));
        QFile::setPermissions(racine + QStringLiteral("/run"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        if (!demarrer(racine))
            return {};
        if (candidats > 0 && !ajouterCandidats(racine + QStringLiteral("/data/Lumacontact.dat"), candidats))
            return {};
        // The first morning on that base, not timed.
        if (!demarrer(racine))
            return {};
        return racine;
    }

    // One start of the program on the data folder, until it is idle, then its end.
    std::optional<Demarrage> demarrer(const QString& racine, bool console = true)
    {
        const QString notices = racine + QStringLiteral("/data/Luma.dat");
        const qint64 avant = QFileInfo(notices).size();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ORVELLE_DATA"), racine + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), racine + QStringLiteral("/run"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), racine + QStringLiteral("/config"));
        env.insert(QStringLiteral("DISPLAY"), display_);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        if (console)
            env.remove(QStringLiteral("SESSIONNAME"));
        else
            env.insert(QStringLiteral("SESSIONNAME"), QStringLiteral("RDP-Tcp#0"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProgram(orvelle_);
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
        QElapsedTimer t;
        t.start();
        p.start();
        if (!p.waitForStarted(10000))
            return std::nullopt;
        const qint64 pid = p.processId();
        Demarrage d;
        // The greeting: new text in the notices file holding "bonjour.".
        for (;;) {
            if (QFileInfo(notices).size() > avant) {
                QFile f(notices);
                if (f.open(QIODevice::ReadOnly) && f.seek(std::max<qint64>(avant, 0))
                    && f.readAll().contains("bonjour.")) {
                    d.fenetreMs = t.nsecsElapsed() / 1e6;
                    break;
                }
            }
            if (p.state() == QProcess::NotRunning || t.elapsed() > 60000) {
                arreter(p);
                return std::nullopt;
            }
            QThread::usleep(500);
        }
        // The start's work done: no CPU time used for 600 ms.
        long long cpu = tempsProcesseur(pid);
        double depuis = t.nsecsElapsed() / 1e6;
        d.finMs = depuis;
        while (t.nsecsElapsed() / 1e6 - depuis < 600 && t.elapsed() < 60000) {
            QThread::msleep(20);
            const long long c = tempsProcesseur(pid);
            if (c < 0)
                break;
            if (c != cpu) {
                cpu = c;
                depuis = d.finMs = t.nsecsElapsed() / 1e6;
            }
        }
        d.pointeMiB = pointeMiB(pid);
        arreter(p);
        return d;
    }

private:
    // The user's way out: the window manager's close asks the program to end.
    static void arreter(QProcess& p)
    {
        if (p.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(p.processId()), SIGTERM);
        if (!p.waitForFinished(15000)) {
            p.kill();
            p.waitForFinished(5000);
        }
    }

    static bool ajouterCandidats(const QString& fichier, int n)
    {
        SqliteTarget cible;
        cible.path = fichier;
        Database db = Database::sqlite(cible);
        if (!db.open())
            return false;
        static const char* const statuts[] = {"Brouillon", "A contacter", "Contacté", "Entretien", "Présenté",
                                              "Placé", "Vivier", "Refusé"};
        QRandomGenerator rnd(42);
        const QString texte = QStringLiteral("COMPTABLE CONFIRME SAGE EXCEL ANGLAIS GESTION FOURNISSEURS ").repeated(8);
        const QDateTime origine(QDate(2016, 1, 1), QTime(9, 0));
        db.beginTransaction();
        bool ok = true;
        for (int i = 0; i < n && ok; ++i)
            ok = db.execute(QStringLiteral("insert into CV (Nom, Prenom, CP, Fonction, StatutCV, DateIntegration, "
                                           "DateModification, ContenuCV) values (?, ?, ?, ?, ?, ?, ?, ?)"),
                            {QStringLiteral("NOM%1").arg(rnd.bounded(50000)), QStringLiteral("Prénom"),
                             QStringLiteral("%1").arg(rnd.bounded(1000, 96000), 5, 10, QLatin1Char('0')),
                             QStringLiteral("Comptable fournisseurs"),
                             QString::fromUtf8(statuts[rnd.bounded(int(std::size(statuts)))]),
                             origine.addDays(rnd.bounded(3650)), origine.addDays(rnd.bounded(3650)), texte});
        ok = ok && db.commit();
        db.close();
        return ok;
    }

    QTemporaryDir dir_;
    QProcess xvfb_;
    QString display_;
    QString orvelle_;
    const char* erreur_ = nullptr;
};

Banc& banc()
{
    static int argc = 1;
    static char nom[] = "bench_shell_startup";
    static char* argv[] = {nom, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    Q_UNUSED(app);
    static Banc b;
    return b;
}

void BM_DemarrageJusquALaFenetre(benchmark::State& st)
{
    Banc& b = banc();
    if (b.erreur()) {
        st.SkipWithError(b.erreur());
        return;
    }
    const QString racine = b.dossier(int(st.range(0)));
    if (racine.isEmpty()) {
        st.SkipWithError("the first start on the base did not show the main window");
        return;
    }
    const bool console = st.range(1) == 1;
    double pointe = 0, fin = 0;
    for (auto _ : st) {
        const std::optional<Demarrage> d = b.demarrer(racine, console);
        if (!d) {
            st.SkipWithError("the main window was not shown");
            return;
        }
        st.SetIterationTime(d->fenetreMs / 1000.0);
        pointe = std::max(pointe, d->pointeMiB);
        fin += d->finMs;
    }
    st.counters["start_done_ms"] = fin / double(st.iterations());
    st.counters["peak_rss_MiB"] = pointe;
    st.counters["target_max_real_time"] = console ? 400 + kEtapesFondu * 40 : 400;
    st.counters["target_max_peak_rss_MiB"] = 200;
}

}

BENCHMARK(BM_DemarrageJusquALaFenetre)
    ->ArgNames({"candidats", "console"})
    ->Args({0, 1})
    ->Args({kCandidats, 1})
    ->Args({0, 0})
    ->Args({kCandidats, 0})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
