#include "database/DatabaseState.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <algorithm>
#include <atomic>
#include <sys/statvfs.h>

#include "database/Schema.h"
#include "database/SqliteFunctions.h"
#include "platform/Paths.h"

namespace orv {

namespace {

QString nextConnectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("orv-db-%1").arg(++counter);
}

// The log's checkpoint, in pages (of 4 KiB): every 10,000 pages rather than SQLite's 1,000
// (about 150 CVs taken in rather than 15), since a checkpoint waits twice for the disk and each
// page is written back once however many CVs changed it meanwhile; but never past a quarter of
// the room the disk has left. A log may not take the room its own checkpoint needs to write
// the base, nor the room a person frees on a full disk, which it would keep for good.
int walCheckpointPages(const QString& folder)
{
    struct statvfs disk {};
    if (::statvfs(QFile::encodeName(folder).constData(), &disk) != 0)
        return 10000;
    const qint64 libres = qint64(disk.f_bavail) * qint64(disk.f_frsize);
    return int(std::clamp<qint64>(libres / 4 / 4096, 100, 10000));
}

// The log's size once checkpointed: SQLite keeps a log at its largest to write over it, which
// holds the disk's room for no work under way.
constexpr qint64 kJournalGarde = 1024 * 1024;

sqlite3* sqliteHandle(const QSqlDatabase& db)
{
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(h.constData());
}

}

// ---------------------------------------------------------------------------------------
// The connection's life: opening on either engine, the check of a server link, closing.

void ConnectionData::clearPrepared()
{
    prepared.clear();
    for (sqlite3_stmt* st : std::as_const(sqlitePrepared))
        sqlite3_finalize(st);
    sqlitePrepared.clear();
    clearReads();
}

void ConnectionData::close()
{
    dropCarried();
    // A server's link is closed before its statements are let go: closed, they go without a
    // word to the server, which may be gone (the driver then prints its English "unable to
    // free statement handle" for each). An embedded base's statements go first, as the
    // library wants them finished before it closes the file.
    if (engine == Engine::MySQL && !name.isEmpty() && db.isOpen())
        db.close();
    for (RecordsetData* r : std::as_const(recordsets)) {
        // A statement of the closing session is never used again.
        r->readKey.clear();
        r->detach();
    }
    recordsets.clear();
    clearPrepared();
    // A file replaced or removed under the connection: its journal must not reach the file
    // that bears its name now, which closing would leave to the next opener. (A connection on
    // the file that bears the name, made after another was removed there, is no such one.)
    if (handle && sqliteFileMoved(handle) && baseFileChanged(sqlite.path))
        protectMovedBaseFile(sqlite.path);
    if (handle)
        unregisterSqliteConnection(handle);
    handle = nullptr;
    broken = false;
    halting = {};
    transaction = TransactionState::None;
    cluster = -1;
    tablesKnown = false;
    tableColumns.clear();
    columnsFound.clear();
    columnCollations.clear();
    jsonTable = -1;
    if (!name.isEmpty()) {
        if (db.isOpen())
            db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        name.clear();
    }
    opened = false;
}

Database::Database() = default;
Database::Database(std::shared_ptr<ConnectionData> d) : d_(std::move(d)) {}

Database Database::sqlite(const SqliteTarget& target)
{
    auto d = std::make_shared<ConnectionData>();
    d->engine = Engine::SQLite;
    d->sqlite = target;
    return Database(d);
}

Database Database::mysql(const MySqlTarget& target)
{
    auto d = std::make_shared<ConnectionData>();
    d->engine = Engine::MySQL;
    d->mysql = target;
    return Database(d);
}

Database Database::newConnection() const
{
    if (!d_)
        return {};
    Database n = d_->engine == Engine::MySQL ? mysql(d_->mysql) : sqlite(d_->sqlite);
    n.d_->form = d_->form;
    return n;
}

Engine Database::engine() const { return d_ ? d_->engine : Engine::SQLite; }

StatementForm Database::statementForm() const
{
    return d_ ? d_->form : StatementForm::Access;
}

void Database::setStatementForm(StatementForm form)
{
    if (d_)
        d_->form = form;
}

bool Database::open()
{
    if (!d_)
        return false;
    if (d_->opened)
        return true;
    d_->error = {};
    d_->name = nextConnectionName();

    if (d_->engine == Engine::SQLite) {
        const SqliteTarget& t = d_->sqlite;
        const QFileInfo file(t.path);
        if (!file.absoluteDir().exists()) {
            d_->setError(DbError::make(DbErr::InvalidPath,
                                       QStringLiteral("Le dossier de la base n'existe pas : %1")
                                           .arg(file.absolutePath())));
            d_->name.clear();
            return false;
        }
        // A file found damaged in this run is not opened again: nothing is written into it.
        if (isBaseFileDamaged(t.path)) {
            d_->setError(DbError::make(DbErr::NotADatabase,
                                       QStringLiteral("Le fichier de base de données est endommagé : %1").arg(t.path)));
            d_->name.clear();
            return false;
        }
        // Nor the file that took the place of the one this run worked on.
        if (isBaseFileMoved(t.path)) {
            d_->setError(DbError::make(DbErr::FileInUse,
                                       QStringLiteral("Le fichier de base de données a changé pendant que le logiciel "
                                                      "s'en servait : %1")
                                           .arg(QDir::toNativeSeparators(t.path))));
            d_->name.clear();
            return false;
        }
        const bool existed = file.exists();
        if (!existed && (!t.createIfMissing || t.readOnly)) {
            d_->setError(DbError::make(
                DbErr::FileNotFound,
                QStringLiteral("Fichier de base de données introuvable : %1").arg(t.path)));
            d_->name.clear();
            return false;
        }
        d_->db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), d_->name);
        d_->db.setDatabaseName(t.path);
        QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(t.busyTimeoutMs);
        if (t.readOnly)
            options += QStringLiteral(";QSQLITE_OPEN_READONLY");
        d_->db.setConnectOptions(options);
        if (!d_->db.open()) {
            d_->setError(d_->db.lastError());
            if (!d_->error.isError())
                d_->error = DbError::make(DbErr::InvalidPath, d_->db.lastError().text());
            d_->close();
            return false;
        }
        d_->opened = true;
        d_->handle = sqliteHandle(d_->db);
        registerSqliteConnection(d_->handle);
        registerSqliteFunctions(d_->db);
        QSqlQuery q(d_->db);
        // The first read tells a file that is not a base, a damaged one, or one locked by
        // another program; it comes before anything that could write.
        if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table'"))
            || !q.next()) {
            d_->opening = true;
            d_->setError(q.lastError());
            d_->opening = false;
            if (!d_->error.isError())
                d_->error = DbError::make(DbErr::NotADatabase, dbErrorText(DbErr::NotADatabase));
            q = QSqlQuery();
            d_->close();
            return false;
        }
        const int tables = q.value(0).toInt();
        q.finish();
        // WAL lets the interactive program and its background copies read while one
        // writes; it needs shared memory, which a network file system does not give.
        if (!t.readOnly) {
            const bool local = platform::isLocalFilesystem(file.absolutePath());
            q.exec(local ? QStringLiteral("PRAGMA journal_mode=WAL")
                         : QStringLiteral("PRAGMA journal_mode=DELETE"));
            q.finish();
            if (local) {
                q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
                q.finish();
                q.exec(QStringLiteral("PRAGMA wal_autocheckpoint=%1").arg(walCheckpointPages(file.absolutePath())));
                q.finish();
                q.exec(QStringLiteral("PRAGMA journal_size_limit=%1").arg(kJournalGarde));
            }
            q.finish();
        }
        q = QSqlQuery();
        d_->touch();
        if (tables == 0 && t.createIfMissing && !t.readOnly) {
            if (!createSchema(*this)) {
                const DbError e = d_->error;
                d_->close();
                if (!existed)
                    QFile::remove(t.path);
                d_->error = e;
                return false;
            }
        }
        return true;
    }

    const MySqlTarget& t = d_->mysql;
    d_->db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), d_->name);
    d_->db.setHostName(t.host);
    if (t.port > 0)
        d_->db.setPort(t.port);
    d_->db.setDatabaseName(t.database);
    d_->db.setUserName(t.user);
    d_->db.setPassword(t.password);
    QStringList options;
    if (t.connectTimeoutSeconds > 0)
        options << QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1").arg(t.connectTimeoutSeconds);
    if (!t.socket.isEmpty())
        options << QStringLiteral("UNIX_SOCKET=") + t.socket;
    const std::pair<const char*, const QString*> ssl[] = {
        {"SSL_CA=", &t.sslCa},     {"SSL_CAPATH=", &t.sslCaPath}, {"SSL_CERT=", &t.sslCert},
        {"SSL_KEY=", &t.sslKey},   {"SSL_CIPHER=", &t.sslCipher},
    };
    bool anySsl = false;
    for (const auto& [key, v] : ssl) {
        if (!v->isEmpty()) {
            options << QLatin1String(key) + *v;
            anySsl = true;
        }
    }
    if (anySsl || t.requireTls)
        options << QStringLiteral("CLIENT_SSL");
    d_->db.setConnectOptions(options.join(QLatin1Char(';')));
    if (!d_->db.open()) {
        DbError e = mapSqlError(Engine::MySQL, d_->db.lastError());
        if (e.number == DbErr::OdbcCallFailed)
            e.number = DbErr::ConnectionFailed;
        d_->close();
        d_->error = e;
        return false;
    }
    d_->opened = true;
    if (t.requireTls) {
        QSqlQuery q(d_->db);
        QString cipher;
        if (q.exec(QStringLiteral("SHOW SESSION STATUS LIKE 'Ssl_cipher'")) && q.next())
            cipher = q.value(1).toString();
        q = QSqlQuery();
        if (cipher.isEmpty()) {
            d_->close();
            d_->error = DbError::make(DbErr::ConnectionFailed,
                                      QStringLiteral("La connexion au serveur MySQL n'est pas "
                                                     "chiffrée alors que le mode SSL l'exige."));
            return false;
        }
    }
    d_->touch();
    return true;
}

bool Database::isOpen() const { return d_ && d_->opened && !d_->broken && d_->db.isOpen(); }

bool Database::isAlive()
{
    if (d_ && d_->broken) {
        d_->close();
        return false;
    }
    if (!isOpen())
        return false;
    if (d_->engine == Engine::MySQL && d_->lastUse.isValid()
        && d_->lastUse.elapsed() > kServerIdleCheckMs) {
        QSqlQuery q(d_->db);
        if (!q.exec(QStringLiteral("SELECT 1"))) {
            d_->setError(q.lastError());
            q = QSqlQuery();
            d_->close();
            return false;
        }
        d_->touch();
    }
    return true;
}

bool Database::truncateLog(int waitMs)
{
    if (!isOpen() || d_->engine != Engine::SQLite || !d_->handle)
        return false;
    // Other programs' reads are waited for a short while only: the log is given back at their end.
    sqlite3_busy_timeout(d_->handle, waitMs);
    const int rc = sqlite3_wal_checkpoint_v2(d_->handle, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    sqlite3_busy_timeout(d_->handle, d_->sqlite.busyTimeoutMs);
    // The room left changed: so does the log's share of it.
    if (sqlite3_db_readonly(d_->handle, "main") == 0) {
        const QString pages = QString::number(walCheckpointPages(QFileInfo(d_->sqlite.path).absolutePath()));
        sqlite3_exec(d_->handle, ("PRAGMA wal_autocheckpoint=" + pages.toLatin1()).constData(), nullptr, nullptr, nullptr);
    }
    return rc == SQLITE_OK;
}

bool Database::openedReadOnly() const
{
    return d_ && d_->engine == Engine::SQLite && d_->handle && sqlite3_db_readonly(d_->handle, "main") == 1;
}

bool Database::isReadOnly() const
{
    return d_ && d_->engine == Engine::SQLite && d_->sqlite.readOnly;
}

void Database::close()
{
    if (d_)
        d_->close();
}

QString Database::filePath() const
{
    return d_ && d_->engine == Engine::SQLite ? d_->sqlite.path : QString();
}

QString Database::description() const
{
    if (!d_)
        return {};
    if (d_->engine == Engine::MySQL)
        return QStringLiteral("Base de données MySQL");
    return QDir::toNativeSeparators(d_->sqlite.path);
}

}
