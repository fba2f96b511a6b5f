#include "candidates/intake/FileDifferee.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/Cp1252.h"
#include "platform/Paths.h"
#include "platform/SafeName.h"
#include "shared/Footer.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shell/SuiviProcessus.h"

namespace orv {

namespace {

const QString kEnCours = QStringLiteral(".EnCours");
const QString kSuffixeVerrou = QStringLiteral(".verrou");
const QString kSuffixeNouveau = QStringLiteral(".nouveau");

QByteArray natif(const QString& chemin) { return QFile::encodeName(chemin); }

// Moves a file to a name that must not exist yet: a file already there is never replaced.
// False, with errno, when the move was not made (EEXIST: the name is taken; ENOENT: the source
// is gone, another copy moved it first).
bool deplacerSansRemplacer(const QByteArray& s, const QByteArray& c)
{
    if (::renameat2(AT_FDCWD, s.constData(), AT_FDCWD, c.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without that rename (some network ones): a link to the new name, which
    // fails when the name is taken, then the old name removed. When two copies link the same
    // file at once only one of them removes the old name; the other lets its link go.
    if (::link(s.constData(), c.constData()) == 0) {
        if (::unlink(s.constData()) == 0)
            return true;
        const int e = errno;
        ::unlink(c.constData());
        errno = e;
        return false;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS)
        return false;
    // Nor links: the plain rename, once the name is seen free.
    if (::access(c.constData(), F_OK) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(s.constData(), c.constData()) == 0;
}

bool deplacerSansRemplacer(const QString& source, const QString& cible)
{
    return deplacerSansRemplacer(natif(source), natif(cible));
}

// Puts the files of one working folder back in the queue; the folder goes once empty.
int remettre(const QString& file, const QString& travail)
{
    int n = 0;
    const QFileInfoList fichiers = QDir(travail).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& f : fichiers)
        if (deplacerSansRemplacer(f.absoluteFilePath(), QDir(file).filePath(f.fileName())))
            ++n;
    QDir().rmdir(travail);
    return n;
}

}

PriseFileCV::PriseFileCV(const QString& file) : file_(file)
{
    const QString racine = QDir(file).filePath(kEnCours);
    // A pass that found a lock in the making free may take it away: then another name.
    for (int essai = 0; essai < 3 && fd_ < 0 && QDir().mkpath(racine); ++essai) {
        id_ = platform::safeFileName(platform::hostName())
              + QStringLiteral("-%1-%2").arg(QCoreApplication::applicationPid())
                    .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        // The lock comes before the folder and goes after it, so a working folder without its
        // lock file is never one a copy is still making; and it is locked under a name of its
        // own first, so that no pass ever sees it free.
        verrou_ = QDir(racine).filePath(id_ + kSuffixeVerrou);
        travail_ = QDir(racine).filePath(id_);
        const QString nouveau = QDir(racine).filePath(id_ + kSuffixeNouveau);
        const int fd = ::open(natif(nouveau).constData(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0666);
        if (fd < 0)
            break;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0
            || ::rename(natif(nouveau).constData(), natif(verrou_).constData()) != 0) {
            ::unlink(natif(nouveau).constData());
            ::close(fd);
            continue;
        }
        if (!QDir().mkdir(travail_)) {
            ::unlink(natif(verrou_).constData());
            ::close(fd);
            break;
        }
        fd_ = fd;
    }
    if (fd_ < 0)
        verifierEcriture(file);
}

PriseFileCV::~PriseFileCV()
{
    if (fd_ < 0)
        return;
    // A file that could not be put back keeps the folder, which a later pass empties.
    if (QDir().rmdir(travail_))
        ::unlink(natif(verrou_).constData());
    ::close(fd_);
}

QString PriseFileCV::prendre(const QString& nom)
{
    if (fd_ < 0)
        return {};
    const QString cible = QDir(travail_).filePath(nom);
    if (!deplacerSansRemplacer(QDir(file_).filePath(nom), cible))
        return {};
    return cible;
}

bool PriseFileCV::rendre(const QString& chemin, const QString& nom)
{
    return deplacerSansRemplacer(chemin, QDir(file_).filePath(nom.isEmpty() ? QFileInfo(chemin).fileName() : nom));
}

int PriseFileCV::nommerLisiblement(const QString& file)
{
    const QByteArray dossier = natif(file);
    DIR* d = ::opendir(dossier.constData());
    if (!d)
        return 0;
    QList<QByteArray> illisibles;
    while (const dirent* e = ::readdir(d)) {
        const QByteArray nom(e->d_name);
        if (nom.startsWith('.') || QFile::encodeName(QFile::decodeName(nom)) == nom)
            continue;
        illisibles << nom;
    }
    ::closedir(d);
    int n = 0;
    for (const QByteArray& nom : std::as_const(illisibles)) {
        // Such bytes come from a Windows program's code page: the name it meant.
        const QString lisible = platform::safeFileName(platform::fromCp1252(nom));
        const QString cible = platform::unusedFilePath(file, lisible);
        if (!deplacerSansRemplacer(dossier + '/' + nom, natif(cible)))
            continue;
        ++n;
        JournalActivite(QStringLiteral("CV de la file d'attente renommé ") + QFileInfo(cible).fileName()
                        + QStringLiteral(" : son nom n'était pas lisible (caractères hors UTF-8)"));
    }
    return n;
}

int PriseFileCV::reprendreAbandonnes(const QString& file)
{
    const QDir racine(QDir(file).filePath(kEnCours));
    if (!racine.exists())
        return 0;
    QSet<QString> ids;
    for (const QFileInfo& e : racine.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (e.isDir()) {
            ids.insert(e.fileName());
        } else if (e.fileName().endsWith(kSuffixeVerrou)) {
            ids.insert(e.fileName().chopped(kSuffixeVerrou.size()));
        } else if (e.fileName().endsWith(kSuffixeNouveau)) {
            // A lock a copy was making when it ended.
            const int fd = ::open(natif(e.absoluteFilePath()).constData(), O_RDWR | O_CLOEXEC);
            if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
                ::unlink(natif(e.absoluteFilePath()).constData());
            if (fd >= 0)
                ::close(fd);
        }
    }
    int n = 0;
    for (const QString& id : ids) {
        const QString verrou = racine.filePath(id + kSuffixeVerrou);
        const int fd = ::open(natif(verrou).constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0 && errno != ENOENT)
            continue;
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);  // its copy is still at work
            continue;
        }
        const QString travail = racine.filePath(id);
        if (QFileInfo(travail).isDir())
            n += remettre(file, travail);
        if (!QFileInfo::exists(travail))
            ::unlink(natif(verrou).constData());
        if (fd >= 0)
            ::close(fd);
    }
    return n;
}

void signalerEcritureRefusee(const EcritureRefusee& e, const QString& fichier, const QString& suite)
{
    const QString message = messageEcritureRefusee(e);
    // Each of these may fail on the same full disk; each is tried, none stops the others.
    if (!state().isInteractive())
        AjouterSuiviProcessus(QStringLiteral(" : ") + message);
    JournalActivite(message + (fichier.isEmpty() ? QString() : QStringLiteral(" (") + fichier + u')'));
    JournaliserErreur(QStringLiteral("IntegrationCV"), e.erreur, message);
    AfficherInfo(message);
    if (state().isInteractive()) {
        AfficherMessage(message + QStringLiteral("\r\n") + suite, 0);
        return;
    }
    // A run with an argument ends saying it failed, and why on its error output: the progress
    // file may lie on the very disk that is full.
    state().signalerEchec();
    MessageSansFenetre(message + QStringLiteral("\r\n") + suite, 0);
}

void signalerArretDemande(const QString& suite)
{
    const QString message = QStringLiteral("Arrêt d'Orvelle demandé : intégration interrompue après le CV en cours. ") + suite;
    JournalActivite(message);
    if (state().isInteractive())
        return;
    AjouterSuiviProcessus(QStringLiteral(" : ") + message);
    state().signalerEchec();
}

}
