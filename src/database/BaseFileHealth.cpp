#include "database/BaseFileHealth.h"
#include "shared/TextForms.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <cerrno>
#include <mutex>

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "platform/Paths.h"
#include "platform/SafeName.h"
#include "shared/Helpers.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"

namespace orv {

namespace {

struct HealthState {
    std::mutex mutex;
    QSet<sqlite3*> connections;
    QSet<QString> damaged;  // canonical paths
    QSet<QString> told;     // path and cause already reported
    int showing = 0;        // reports whose message is on screen
    struct Identite {
        dev_t dev = 0;
        ino_t ino = 0;
        bool local = false;
    };
    QHash<QString, Identite> opened;  // absolute path -> the file this run first opened there
    struct Deplace {
        bool tenu = false;  // a connection still held the old file
        QString copie;      // where its content was saved, empty when it could not be
    };
    QHash<QString, Deplace> moved;  // absolute path
};

HealthState& health()
{
    static HealthState* s = new HealthState;
    return *s;
}

QString canonical(const QString& path)
{
    const QString c = QFileInfo(path).canonicalFilePath();
    return c.isEmpty() ? QFileInfo(path).absoluteFilePath() : c;
}

QString connectionFile(sqlite3* h)
{
    const char* f = sqlite3_db_filename(h, "main");
    return f && *f ? QString::fromUtf8(f) : QString();
}

// A file that may be gone: compared by its absolute name.
QString absolu(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

// What the old file held, read through a connection that still has it open, written to a new
// file beside the path. The copy's path, or an empty text.
QString sauverFichierDeplace(sqlite3* source, const QString& path)
{
    const QFileInfo fi(path);
    const QString nom = fi.completeBaseName() + QStringLiteral(" (sauvé par Orvelle)")
                        + (fi.suffix().isEmpty() ? QString() : QLatin1Char('.') + fi.suffix());
    const QString cible = platform::unusedFilePath(fi.absolutePath(), nom);
    sqlite3* copie = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(cible).constData(), &copie,
                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
              == SQLITE_OK;
    if (ok) {
        sqlite3_backup* b = sqlite3_backup_init(copie, "main", source, "main");
        ok = b && sqlite3_backup_step(b, -1) == SQLITE_DONE;
        ok = sqlite3_backup_finish(b) == SQLITE_OK && ok;
    }
    ok = sqlite3_close(copie) == SQLITE_OK && ok;
    if (!ok) {
        QFile::remove(cible);
        return QString();
    }
    return cible;
}

// The old file's journal names, when this process holds exactly those files open: they belong
// to the old file, which keeps them open, and must not reach the file bearing the name now.
void oterJournalDeplace(const QString& path)
{
    // The system names an open file by its real path.
    const QFileInfo fi(path);
    QString dossier = QFileInfo(fi.absolutePath()).canonicalFilePath();
    if (dossier.isEmpty())
        dossier = fi.absolutePath();
    const QByteArray base = QFile::encodeName(QDir(dossier).filePath(fi.fileName()));
    const QByteArray wal = base + "-wal", shm = base + "-shm";
    bool walTenu = false, shmTenu = false;
    if (DIR* d = ::opendir("/proc/self/fd")) {
        while (const dirent* e = ::readdir(d)) {
            char cible[4096];
            const QByteArray lien = QByteArray("/proc/self/fd/") + e->d_name;
            const ssize_t n = ::readlink(lien.constData(), cible, sizeof cible - 1);
            if (n <= 0)
                continue;
            const QByteArray c(cible, int(n));
            walTenu = walTenu || c == wal;
            shmTenu = shmTenu || c == shm;
        }
        ::closedir(d);
    }
    if (walTenu)
        ::unlink(wal.constData());
    if (shmTenu)
        ::unlink(shm.constData());
}

// A file that refuses to be opened for writing, with the reason the system gives.
QString writeRefusal(const QString& path)
{
    const QByteArray p = QFile::encodeName(path);
    const int fd = ::open(p.constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        int flags = 0;
        const bool known = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        ::close(fd);
        if (known && (flags & FS_IMMUTABLE_FL))
            return QStringLiteral("il est protégé contre toute modification par l'attribut « immuable » du système de fichiers");
        if (known && (flags & FS_APPEND_FL))
            return QStringLiteral("il n'accepte que des ajouts, par l'attribut « ajout seul » du système de fichiers");
    }
    // Opened for writing without truncation and closed at once: the file is not touched.
    const int w = ::open(p.constData(), O_WRONLY | O_CLOEXEC);
    if (w >= 0) {
        ::close(w);
        return QString();
    }
    if (errno == EROFS)
        return QStringLiteral("le disque qui le porte est en lecture seule");
    if (errno == EACCES || errno == EPERM)
        return QStringLiteral("les droits du fichier n'en permettent pas l'écriture");
    return QString();
}

// The result of PRAGMA quick_check on a connection of its own that writes nothing: empty when
// the pages hold together, else what SQLite found (at most a few lines).
QString quickCheck(const QString& path, bool* readable)
{
    *readable = true;
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        *readable = false;
        sqlite3_close(h);
        return QString();
    }
    sqlite3_db_config(h, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    QStringList found;
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(h, "PRAGMA quick_check(5)", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            const QString line = QString::fromUtf8(t ? t : "");
            if (line != QLatin1String("ok"))
                found << line;
        }
    }
    const int primary = (rc == SQLITE_DONE ? SQLITE_OK : sqlite3_extended_errcode(h)) & 0xff;
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
        found << QString::fromUtf8(sqlite3_errmsg(h));
    else if (primary != SQLITE_OK)
        *readable = false;  // busy, out of memory, cannot read: no verdict
    sqlite3_finalize(st);
    sqlite3_close(h);
    return found.join(QStringLiteral(" / "));
}

}

BaseFileDiagnosis diagnoseBaseFile(const QString& path, bool checkPages)
{
    BaseFileDiagnosis d;
    const QFileInfo file(path);
    const QString folder = file.absolutePath();
    // Pages first: a damaged file is told as such even on a disk that has other troubles; a
    // check that cannot read the file gives no verdict and the other causes are looked at.
    if (checkPages && file.exists()) {
        bool readable = true;
        const QString report = quickCheck(path, &readable);
        if (readable && !report.isEmpty()) {
            d.fault = BaseFileFault::Damaged;
            d.checkReport = report;
            return d;
        }
    }
    struct statvfs disk {};
    if (::statvfs(QFile::encodeName(folder).constData(), &disk) == 0) {
        if (disk.f_flag & ST_RDONLY) {
            d.fault = BaseFileFault::ReadOnly;
            d.detail = QStringLiteral("le disque qui le porte est en lecture seule");
            return d;
        }
    }
    if (file.exists()) {
        if (const QString why = writeRefusal(path); !why.isEmpty()) {
            d.fault = BaseFileFault::ReadOnly;
            d.detail = why;
            return d;
        }
    }
    // The journal beside the file is written in the folder.
    if (::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK, AT_EACCESS) != 0) {
        d.fault = BaseFileFault::ReadOnly;
        d.detail = QStringLiteral("son dossier %1 n'accepte pas d'écriture").arg(QDir::toNativeSeparators(folder));
        return d;
    }
    if (::statvfs(QFile::encodeName(folder).constData(), &disk) == 0) {
        const qint64 free = qint64(disk.f_bavail) * qint64(disk.f_frsize);
        if (free < kFreeBytesNeeded) {
            d.fault = BaseFileFault::DiskFull;
            d.detail = free <= 0 ? QStringLiteral("il ne reste aucune place")
                                 : QStringLiteral("il ne reste que %1 ").arg(nombreEnClair(free))
                                       + accorde(free, QStringLiteral("octet libre"), QStringLiteral("octets libres"));
            return d;
        }
        // A disk with bytes to spare and no file left to give (its inodes spent) refuses the
        // journal beside the base just as a full one does: it is full all the same. A
        // filesystem that counts no files (f_files 0) has no such limit.
        if (disk.f_files > 0 && disk.f_favail < kFreeFilesNeeded) {
            d.fault = BaseFileFault::DiskFull;
            d.detail = QStringLiteral("il ne peut plus y être créé aucun fichier");
            return d;
        }
    }
    return d;
}

QString baseFileFaultMessage(const QString& path, const BaseFileDiagnosis& d)
{
    const QString fichier = QDir::toNativeSeparators(path);
    switch (d.fault) {
    case BaseFileFault::Damaged:
        return QStringLiteral("Le fichier de base de données ") + fichier
               + QStringLiteral(" est endommagé : Orvelle s'arrête sans plus rien y écrire. Remplacez-le par sa "
                                "dernière sauvegarde, puis relancez le logiciel.");
    case BaseFileFault::ReadOnly:
        return QStringLiteral("Le fichier de base de données ") + fichier + QStringLiteral(" est en lecture seule (")
               + d.detail
               + QStringLiteral(") : Orvelle ne peut rien y enregistrer. Rendez-le modifiable, puis relancez le logiciel.");
    case BaseFileFault::DiskFull:
        return QStringLiteral("Le disque du fichier de base de données ") + fichier + QStringLiteral(" est plein (")
               + d.detail + QStringLiteral(") : Orvelle ne peut pas travailler sur la base. Libérez de la place sur ce "
                                           "disque, puis relancez le logiciel.");
    case BaseFileFault::Moved:
        return QStringLiteral("Le fichier de base de données ") + fichier + d.detail;
    case BaseFileFault::None:
        break;
    }
    return QString();
}

void reportBaseFileFault(const QString& path, const BaseFileDiagnosis& d)
{
    if (d.fault == BaseFileFault::None)
        return;
    if (d.fault == BaseFileFault::Damaged)
        markBaseFileDamaged(path);
    ProgramState& st = state();
    st.signalerEchec();
    const QString key = canonical(path) + QLatin1Char('|') + QString::number(int(d.fault));
    HealthState& h = health();
    {
        std::lock_guard<std::mutex> lock(h.mutex);
        if (h.told.contains(key)) {
            // The first report stops the program once its message has been read.
            if (h.showing == 0)
                st.Terminer = true;
            return;
        }
        h.told.insert(key);
        ++h.showing;
    }
    const QString message = baseFileFaultMessage(path, d);
    JournaliserErreur(QStringLiteral("OuvrirBase"), 3343,
                      d.checkReport.isEmpty() ? message : message + QStringLiteral(" [quick_check : ") + d.checkReport + u']');
    // Told before the program stops: the timer would end the process under the open message.
    AfficherMessage(message, 0);
    {
        std::lock_guard<std::mutex> lock(h.mutex);
        --h.showing;
    }
    st.Terminer = true;
}

// The connection's file no longer bears its name (its inode is not the one at its path).
bool sqliteFileMoved(sqlite3* handle)
{
    int moved = 0;
    return handle && sqlite3_file_control(handle, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved != 0;
}

void noteBaseFileOpened(const QString& path)
{
    const QString file = absolu(path);
    struct stat st {};
    if (file.isEmpty() || ::stat(QFile::encodeName(file).constData(), &st) != 0)
        return;
    HealthState& h = health();
    std::lock_guard<std::mutex> lock(h.mutex);
    if (!h.opened.contains(file))
        h.opened.insert(file, {st.st_dev, st.st_ino, platform::isLocalFilesystem(QFileInfo(file).absolutePath())});
}

bool baseFileChanged(const QString& path)
{
    const QString file = absolu(path);
    HealthState::Identite id;
    {
        HealthState& h = health();
        std::lock_guard<std::mutex> lock(h.mutex);
        const auto it = h.opened.constFind(file);
        if (it == h.opened.constEnd() || !it->local)
            return false;
        id = *it;
    }
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return errno == ENOENT;
    return st.st_dev != id.dev || st.st_ino != id.ino;
}

void adopterBaseFile(const QString& path)
{
    const QString file = absolu(path);
    HealthState& h = health();
    std::lock_guard<std::mutex> lock(h.mutex);
    for (sqlite3* c : std::as_const(h.connections))
        if (absolu(connectionFile(c)) == file)
            return;
    h.opened.remove(file);
    h.moved.remove(file);
}

void protectMovedBaseFile(const QString& path)
{
    const QString file = absolu(path);
    HealthState& h = health();
    std::lock_guard<std::mutex> lock(h.mutex);
    if (file.isEmpty() || h.moved.contains(file))
        return;
    sqlite3* source = nullptr;
    bool nouveauTenu = false;
    for (sqlite3* c : std::as_const(h.connections)) {
        if (absolu(connectionFile(c)) != file)
            continue;
        // A connection opened on the file that bears the name now is left as it is.
        if (!sqliteFileMoved(c)) {
            nouveauTenu = true;
            continue;
        }
        sqlite3_exec(c, "PRAGMA query_only = 1", nullptr, nullptr, nullptr);
        // Closed, it folds nothing into a file and deletes no journal by its name.
        sqlite3_db_config(c, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        int garder = 1;
        sqlite3_file_control(c, "main", SQLITE_FCNTL_PERSIST_WAL, &garder);
        if (!source)
            source = c;
    }
    HealthState::Deplace d;
    d.tenu = source != nullptr;
    if (source)
        d.copie = sauverFichierDeplace(source, file);
    h.moved.insert(file, d);
    // The journal names are the new file's as soon as this process works on it too.
    if (!nouveauTenu)
        oterJournalDeplace(file);
}

bool isBaseFileMoved(const QString& path)
{
    HealthState& h = health();
    std::lock_guard<std::mutex> lock(h.mutex);
    return !h.moved.isEmpty() && h.moved.contains(absolu(path));
}

void reportMovedBaseFile(const QString& path)
{
    protectMovedBaseFile(path);
    HealthState::Deplace dep;
    {
        HealthState& h = health();
        std::lock_guard<std::mutex> lock(h.mutex);
        dep = h.moved.value(absolu(path));
    }
    const QString copie = QDir::toNativeSeparators(dep.copie);
    BaseFileDiagnosis d;
    d.fault = BaseFileFault::Moved;
    if (QFileInfo::exists(path)) {
        d.detail = QStringLiteral(" a été remplacé par un autre fichier pendant qu'Orvelle s'en servait : Orvelle s'arrête "
                                  "sans rien écrire dans le fichier qui porte maintenant ce nom. ");
        if (dep.tenu)
            d.detail += copie.isEmpty() ? QStringLiteral("Ce que contenait l'ancien fichier n'a pas pu être sauvé. ")
                                        : QStringLiteral("Ce que contenait l'ancien fichier est sauvé dans ") + copie
                                              + QStringLiteral(". ");
        d.detail += QStringLiteral("Relancez le logiciel pour travailler sur le nouveau fichier.");
    } else {
        d.detail = QStringLiteral(" a été supprimé pendant qu'Orvelle s'en servait : Orvelle s'arrête. ");
        d.detail += copie.isEmpty()
                        ? QStringLiteral("Remettez-le à sa place (ou sa dernière sauvegarde), puis relancez le logiciel.")
                        : QStringLiteral("Ce qu'il contenait est sauvé dans ") + copie + QStringLiteral(" : redonnez-lui le nom ")
                              + QFileInfo(path).fileName() + QStringLiteral(", puis relancez le logiciel.");
    }
    reportBaseFileFault(path, d);
}

void markBaseFileDamaged(const QString& path)
{
    const QString file = canonical(path);
    HealthState& h = health();
    std::lock_guard<std::mutex> lock(h.mutex);
    h.damaged.insert(file);
    // Every connection on it stops writing now, and none folds its journal into the file when
    // it closes.
    for (sqlite3* c : std::as_const(h.connections)) {
        if (canonical(connectionFile(c)) != file)
            continue;
        sqlite3_exec(c, "PRAGMA query_only = 1", nullptr, nullptr, nullptr);
        sqlite3_db_config(c, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
}

bool isBaseFileDamaged(const QString& path)
{
    HealthState& h = health();
    std::lock_guard<std::mutex> lock(h.mutex);
    return !h.damaged.isEmpty() && h.damaged.contains(canonical(path));
}

void registerSqliteConnection(sqlite3* handle)
{
    if (!handle)
        return;
    HealthState& h = health();
    std::lock_guard<std::mutex> lock(h.mutex);
    h.connections.insert(handle);
}

void unregisterSqliteConnection(sqlite3* handle)
{
    HealthState& h = health();
    std::lock_guard<std::mutex> lock(h.mutex);
    h.connections.remove(handle);
}

void sqliteReportedCorruption(sqlite3* handle)
{
    const QString file = handle ? connectionFile(handle) : QString();
    if (file.isEmpty() || isBaseFileDamaged(file))
        return;
    bool readable = true;
    BaseFileDiagnosis d;
    d.checkReport = quickCheck(file, &readable);
    if (readable && !d.checkReport.isEmpty()) {
        d.fault = BaseFileFault::Damaged;
        reportBaseFileFault(file, d);
    }
}

void resetBaseFileHealth()
{
    HealthState& h = health();
    std::lock_guard<std::mutex> lock(h.mutex);
    h.damaged.clear();
    h.told.clear();
    h.moved.clear();
    h.opened.clear();
}

}
