/*
 * Resolves the folders and names this program uses on Linux from environment variables, Qt's
 * standard locations and the effective user. The temporary folders build on one another: the work
 * folder lies in the private one, which is made through the ownership and mode check. A
 * function-local static holds the program folder override that the setter writes and the getter
 * reads. The creation mask set here belongs to the process, so it reaches files made anywhere in
 * the program afterwards.
 */
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <QStandardPaths>

#include <cerrno>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace orv::platform {

namespace {
QString& programFolderOverride()
{
    static QString folder;
    return folder;
}
}

bool ensurePrivateFolder(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    if (!QDir().mkpath(path))
        return false;
    // lstat does not follow a link in the last place of the path, so a link standing where the
    // folder should be fails the directory test.
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    if (st.st_uid != ::geteuid())
        return false;
    if ((st.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0)
        return false;
    return true;
}

bool createDataFolder(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return true;
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    const QByteArray native = QFile::encodeName(info.absoluteFilePath());
    // Another process may make the folder between the test above and this call; EEXIST with a
    // folder in place then counts as success.
    if (::mkdir(native.constData(), 0700) != 0)
        return errno == EEXIST && QFileInfo(path).isDir();
    // mkdir's mode is reduced by the creation mask; chmod sets exactly 0700.
    return ::chmod(native.constData(), 0700) == 0;
}

void followDataFolderModes(const QString& path)
{
    // The mask the user started the program with, read once (umask can only be read by
    // setting it).
    static const mode_t usual = [] {
        // Later calls must not run this again: they would read back the mask this function set
        // itself.
        const mode_t m = ::umask(077);
        ::umask(m);
        return m;
    }();
    struct stat st {};
    // Mode 0750 & 077 leaves 050, so such a folder gets the usual mask; 0700 leaves 0.
    const bool ownerOnly = ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode)
        && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
    ::umask(ownerOnly ? (usual | 077) : usual);
}

QString privateTempFolder()
{
    QString base;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(QString::fromLocal8Bit(runtime)).isDir())
        base = QString::fromLocal8Bit(runtime) + QStringLiteral("/orvelle");
    else
        base = QDir::tempPath() + QStringLiteral("/orvelle-") + QString::number(::getuid());
    ensurePrivateFolder(base);
    return base;
}

QString workFolder()
{
    const QString path = privateTempFolder() + QStringLiteral("/LC");
    QDir().mkpath(path);
    return path;
}

QString commonDataFolder()
{
    const QByteArray env = qgetenv("ORVELLE_DATA");
    if (!env.isEmpty())
        return QDir::cleanPath(QString::fromLocal8Bit(env));
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/OrvelleV5");
}

QString documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir().mkpath(documents))
        return documents;
    return QDir::homePath();
}

QString programFolder()
{
    if (!programFolderOverride().isEmpty())
        return programFolderOverride();
    return QCoreApplication::applicationDirPath();
}

void setProgramFolder(const QString& folder) { programFolderOverride() = folder; }

QString programName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

QString loginName()
{
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return QString::fromLocal8Bit(qgetenv("USER"));
}

QString hostName() { return QSysInfo::machineHostName(); }

bool isLocalFilesystem(const QString& path)
{
    struct statfs fs {};
    QString probe = path;
    // Climbs to the nearest existing ancestor, since statfs needs a real path: for /data/a/b with
    // only /data present, /data is asked. The root is its own parent, which ends the loop.
    while (!probe.isEmpty() && !QFileInfo::exists(probe))
        probe = QFileInfo(probe).path() == probe ? QString() : QFileInfo(probe).path();
    if (probe.isEmpty() || ::statfs(QFile::encodeName(probe).constData(), &fs) != 0)
        return false;
    constexpr long kNfs = 0x6969, kSmb = 0x517B, kCifs = 0xFF534D42, kSmb2 = 0xFE534D42,
                   kFuse = 0x65735546, kCoda = 0x73757245, kAfs = 0x5346414F;
    switch (static_cast<long>(fs.f_type)) {
    case kNfs: case kSmb: case kCifs: case kSmb2: case kFuse: case kCoda: case kAfs:
        return false;
    default:
        return true;
    }
}

}
