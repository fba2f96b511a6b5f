/*
 * Finds out whether a folder takes data by really writing a scratch file there, and remembers the
 * first refusal for later questions. essayerEcriture makes the trial and returns an empty result
 * on success; verifierEcriture also passes the result to noterEcritureRefusee, which fills the
 * single slot shared by the process. Work that depends on the answer calls
 * oublierEcrituresRefusees first, then ecritureRefusee at the end, and words it with
 * messageEcritureRefusee.
 */
#include "shared/EcrituresRefusees.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace orv {

namespace {

EcritureRefusee& notee()
{
    static EcritureRefusee e;
    return e;
}

// Want of room has no case here because messageEcritureRefusee deals with it beforehand. An error
// not listed keeps its number, as in "erreur système 27".
QString raison(int erreur)
{
    switch (erreur) {
    case EROFS:
        return QStringLiteral("disque en lecture seule");
    case EACCES:
    case EPERM:
        return QStringLiteral("accès refusé");
    case EIO:
        return QStringLiteral("erreur d'entrée/sortie du disque");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("dossier introuvable");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("trop de fichiers ouverts");
    default:
        return QStringLiteral("erreur système ") + QString::number(erreur);
    }
}

}

bool EcritureRefusee::manqueDePlace() const { return erreur == ENOSPC || erreur == EDQUOT; }

EcritureRefusee essayerEcriture(const QString& dossier, qint64 octets)
{
    if (dossier.isEmpty())
        return {};
    // The refusal names the folder that was asked for, even when the trial takes place in one of
    // its parents.
    const QString natif = QDir::toNativeSeparators(QDir::cleanPath(dossier));
    // A folder still to be made is tried through the nearest one that exists: nothing is
    // created for the trial.
    QString existant = QDir::cleanPath(QDir(dossier).absolutePath());
    while (!QFileInfo(existant).isDir()) {
        // The root is its own parent, which ends the climb. With /data/cv/new missing and /data/cv
        // present, the trial is made in /data/cv.
        const QString parent = QFileInfo(existant).path();
        if (parent == existant)
            return {natif, ENOENT};
        existant = parent;
    }
    // Process number and counter together give each trial its own name, across threads and across
    // running copies; O_EXCL refuses a name that exists, so no file is overwritten.
    static std::atomic<int> compteur{0};
    const QString essai = QDir(existant).filePath(QStringLiteral(".orvelle-place-%1-%2")
                                                     .arg(QCoreApplication::applicationPid())
                                                     .arg(++compteur));
    const QByteArray nom = QFile::encodeName(essai);
    const int fd = ::open(nom.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return {natif, errno};
    int erreur = 0;
    static const QByteArray bloc(65536, '\0');
    // 0 bytes asked still writes one block of 65536; 100000 are written as 65536 then 34464. A
    // short write only lowers what remains.
    for (qint64 reste = qMax<qint64>(octets, bloc.size()); reste > 0 && erreur == 0;) {
        const ssize_t n = ::write(fd, bloc.constData(), size_t(qMin<qint64>(reste, bloc.size())));
        if (n < 0) {
            // An interrupted write is tried again; another error ends the loop through its
            // condition.
            if (errno != EINTR)
                erreur = errno;
            continue;
        }
        reste -= n;
    }
    // A network disk and some local ones report the want of room only when the bytes reach it.
    if (erreur == 0 && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        erreur = errno;
    // Some file systems report a failed write only on closing. An earlier error is kept, being
    // nearer the cause, and the scratch file is removed in both cases.
    if (::close(fd) != 0 && erreur == 0 && errno != EINTR)
        erreur = errno;
    ::unlink(nom.constData());
    if (erreur == 0)
        return {};
    return {natif, erreur};
}

EcritureRefusee essayerEcritures(const QStringList& dossiers, qint64 octets)
{
    // Stops at the first refusal, so later folders are not tried. Each is tested for the full size
    // on its own, not for a share of it.
    for (const QString& d : dossiers)
        if (const EcritureRefusee e = essayerEcriture(d, octets))
            return e;
    return {};
}

void noterEcritureRefusee(const EcritureRefusee& e)
{
    // A later refusal does not replace the first until the slot is cleared.
    if (e && !notee())
        notee() = e;
}

EcritureRefusee verifierEcriture(const QString& dossier, qint64 octets)
{
    // Returns this folder's own result, which may differ from the refusal kept in the slot.
    const EcritureRefusee e = essayerEcriture(dossier, octets);
    noterEcritureRefusee(e);
    return e;
}

EcritureRefusee ecritureRefusee() { return notee(); }

void oublierEcrituresRefusees() { notee() = {}; }

QString messageEcritureRefusee(const EcritureRefusee& e)
{
    if (!e)
        return {};
    if (e.manqueDePlace())
        return QStringLiteral("Disque plein : ") + e.dossier;
    return QStringLiteral("Écriture impossible : ") + e.dossier + QStringLiteral(" (") + raison(e.erreur)
           + u')';
}

}
