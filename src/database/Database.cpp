#include "database/Database.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QVarLengthArray>
#include <atomic>
#include <deque>
#include <utility>
#include <sqlite3.h>

#include "database/BaseFileHealth.h"
#include "database/Criterion.h"
#include "database/Schema.h"
#include "database/SqlDate.h"
#include "database/SqlDialect.h"
#include "database/SqliteFunctions.h"
#include "platform/Paths.h"
#include "shared/Helpers.h"
#include "shared/Montant.h"

namespace orv {

// ---------------------------------------------------------------------------------------
// Shared state of a connection and of a record set.

namespace {

// How a value read from a column is handed to callers, so that both engines give the same
// kinds: dates as QDateTime, yes/no as bool.
enum class ReadKind : unsigned char { Plain, Date, YesNo, Expression };

constexpr int kPreparedCacheSize = 48;
// Rows of a SQLite result kept for moving back; a larger result is read as a stream, and a
// move back runs the statement again (as the first engine's record sets showed the rows
// as they are now).
constexpr int kKeptRows = 256;
constexpr qint64 kServerIdleCheckMs = 30000;

QString nextConnectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("orv-db-%1").arg(++counter);
}

bool isIdentifier(QStringView name)
{
    if (name.isEmpty())
        return false;
    for (QChar c : name)
        if (!c.isLetterOrNumber() && c != QLatin1Char('_'))
            return false;
    return true;
}

QString quoteName(const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char('`'), QStringLiteral("``"));
    return QLatin1Char('`') + n + QLatin1Char('`');
}

}

// One value of a row read from SQLite, kept in the row's byte buffer until asked for: a
// record set that reads many rows and a few fields pays only for those fields.
struct Cell {
    union {
        qint64 i;
        double d;
        struct {
            qint32 offset;
            qint32 length;
        } span;
    };
    unsigned char type;  // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB, SQLITE_NULL
};

struct StoredRow {
    QVarLengthArray<Cell, 16> cells;  // SQLite rows
    QByteArray bytes;                 // texts (UTF-8) and blobs of the cells
    QList<QVariant> values;           // MySQL rows, and rows written back by Update
};

struct ConnectionData {
    Engine engine = Engine::SQLite;
    StatementForm form = StatementForm::Access;
    SqliteTarget sqlite;
    MySqlTarget mysql;
    QString name;
    QSqlDatabase db;
    sqlite3* handle = nullptr;  // the SQLite connection under Qt's
    bool opened = false;
    bool broken = false;        // the server dropped the link: the next opening makes a new one
    bool opening = false;       // an opening that fails is judged by whoever opens (OuvrirBase)
    DbError error;
    qint64 lastInsertId = 0;
    int rowsAffected = 0;
    QHash<QString, QSqlQuery> prepared;           // MySQL statements run again and again
    // MySQL record-set statements with values, prepared once and run again for each look-up.
    // A record set takes its statement out while it reads and puts it back when done, so two
    // sets open on one text never share one.
    QHash<QString, QSqlQuery> preparedReads;
    QHash<QString, sqlite3_stmt*> sqlitePrepared;  // the same on SQLite
    QHash<QString, sqlite3_stmt*> sqliteReads;     // and preparedReads on SQLite
    QList<RecordsetData*> recordsets;
    QStringList tables;
    bool tablesKnown = false;
    QHash<QString, QStringList> tableColumns;  // folded table name -> its columns
    QElapsedTimer lastUse;

    ~ConnectionData() { close(); }
    void close();
    void clearPrepared();
    void clearReads()
    {
        preparedReads.clear();
        for (sqlite3_stmt* st : std::as_const(sqliteReads))
            sqlite3_finalize(st);
        sqliteReads.clear();
    }
    void setError(const DbError& e) { error = e; }
    void setError(const QSqlError& e) { noteError(mapSqlError(engine, e)); }
    void noteError(const DbError& e)
    {
        error = e;
        if (engine == Engine::SQLite && !opening && reportsCorruption(e.nativeCode.toInt()))
            sqliteReportedCorruption(handle);
        // Server gone away, lost connection, or a link that cannot be used again.
        if (engine == Engine::MySQL
            && (e.nativeCode == QLatin1String("2006") || e.nativeCode == QLatin1String("2013")
                || e.nativeCode == QLatin1String("2055")))
            broken = true;
    }
    void setSqliteError() { error = sqliteError(handle); }
    void touch() { lastUse.start(); }
    static DbError sqliteError(sqlite3* h)
    {
        const int code = sqlite3_extended_errcode(h);
        const DbError e = mapSqliteError(code, QString::fromUtf8(sqlite3_errmsg(h)));
        if (reportsCorruption(code))
            sqliteReportedCorruption(h);
        return e;
    }
    // A statement that finds the file's pages broken: the file is checked, and never written
    // again when it is damaged.
    static bool reportsCorruption(int code)
    {
        return (code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB;
    }
};

struct RecordsetData {
    std::shared_ptr<ConnectionData> conn;
    QSqlQuery query;               // MySQL
    QString readKey;               // key of `query` or `stmt` in the connection's cache of reads
    sqlite3_stmt* stmt = nullptr;  // SQLite
    QVariantList bound;            // values the SQLite statement reads while it steps
    bool active = false;           // the statement may still give rows
    bool open = false;
    int options = Dynaset;
    QString engineSql;
    QStringList names;
    QList<ReadKind> kinds;
    QList<QMetaType> nullTypes;    // SQLite: the kind of a null of each column
    QList<QMetaType> fieldTypes;   // MySQL: the server's type of each column
    // Rows read so far; rows[i] is row (base + i). Forward-only sets drop passed rows.
    std::deque<StoredRow> rows;
    int base = 0;
    bool streaming = false;  // a large SQLite result: only rows from the current one are kept
    int pos = 0;             // current row number; == total at the end
    bool bof = false;        // before the first row (MovePrevious past it)
    bool afterDelete = false;
    bool noMatch = false;
    DbError error;
    qint64 lastInsertId = 0;

    // Writes.
    enum Mode { None, Adding, Editing } mode = None;
    QList<QVariant> editValues;
    QList<bool> changed;
    bool tableChecked = false;
    QString table;           // empty when the set is not updatable
    int keyField = -1;       // index of "Num" when the table has that key

    ~RecordsetData();
    void finishStatement();  // SQLite: the statement back to its connection, or finalized
    void detach()
    {
        finishStatement();
        bound.clear();
        releaseQuery();
        open = false;
    }
    // MySQL: the statement back to its connection for the next look-up. `renew` leaves an empty
    // query in its place; a record set being destroyed needs none, and may be a static one
    // destroyed after the SQL drivers are gone, when no query can be made.
    void releaseQuery(bool renew = true);
    bool fetchOne();
    bool restart();             // runs the statement again from its first row
    bool seek(int target);      // makes row `target` readable (restarting when passed)
    int countRows();
    void dropPassedRows();  // forward-only sets keep no row behind the current one
    QVariant cellValue(int rowIndex, int column) const;
    QList<QVariant> rowValues(int rowIndex) const;
    int fetchedEnd() const { return base + int(rows.size()); }
    bool atEnd() const { return pos >= fetchedEnd() && !active; }
    // A row to read or change: not before the first, not after the last, not just deleted.
    bool hasCurrentRow() const { return !(bof || afterDelete || atEnd() || pos < base); }
    void setError(int number, const QString& text = {})
    {
        error = DbError::make(number, text.isEmpty() ? dbErrorText(number) : text);
        if (conn)
            conn->error = error;
    }
};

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
    for (RecordsetData* r : std::as_const(recordsets)) {
        // A statement of the closing session is never used again.
        r->readKey.clear();
        r->detach();
    }
    recordsets.clear();
    clearPrepared();
    if (handle)
        unregisterSqliteConnection(handle);
    handle = nullptr;
    broken = false;
    tablesKnown = false;
    tableColumns.clear();
    if (!name.isEmpty()) {
        if (db.isOpen())
            db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        name.clear();
    }
    opened = false;
}

RecordsetData::~RecordsetData()
{
    finishStatement();
    releaseQuery(false);
    if (conn)
        conn->recordsets.removeOne(this);
}

void RecordsetData::finishStatement()
{
    if (stmt) {
        if (!readKey.isEmpty() && conn && conn->opened && conn->handle) {
            // Reset: the statement pins no read snapshot and points at no bound value.
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
            if (!conn->sqliteReads.contains(readKey)) {
                if (conn->sqliteReads.size() >= kPreparedCacheSize) {
                    for (sqlite3_stmt* st : std::as_const(conn->sqliteReads))
                        sqlite3_finalize(st);
                    conn->sqliteReads.clear();
                }
                conn->sqliteReads.insert(readKey, stmt);
                stmt = nullptr;
            }
        }
        if (stmt)
            sqlite3_finalize(stmt);
        stmt = nullptr;
        readKey.clear();
    }
    active = false;
}

void RecordsetData::releaseQuery(bool renew)
{
    if (!readKey.isEmpty() && conn && conn->opened && !conn->broken) {
        query.finish();
        if (!conn->preparedReads.contains(readKey)) {
            if (conn->preparedReads.size() >= kPreparedCacheSize)
                conn->preparedReads.clear();
            conn->preparedReads.insert(readKey, std::move(query));
        }
    }
    readKey.clear();
    if (renew)
        query = QSqlQuery();
}

// ---------------------------------------------------------------------------------------
// Values.

QDateTime parseSqliteDate(QStringView s)
{
    // "yyyy-MM-dd HH:mm:ss", also without seconds or without time, or with a "T".
    auto digits = [&](qsizetype from, qsizetype n, int* out) {
        int v = 0;
        for (qsizetype i = from; i < from + n; ++i) {
            if (i >= s.size() || !s[i].isDigit())
                return false;
            v = v * 10 + s[i].digitValue();
        }
        *out = v;
        return true;
    };
    int y, mo, d, h = 0, mi = 0, sec = 0;
    if (s.size() < 10 || s[4] != QLatin1Char('-') || s[7] != QLatin1Char('-'))
        return {};
    if (!digits(0, 4, &y) || !digits(5, 2, &mo) || !digits(8, 2, &d))
        return {};
    if (s.size() > 10) {
        if ((s[10] != QLatin1Char(' ') && s[10] != QLatin1Char('T')) || s.size() < 16
            || s[13] != QLatin1Char(':') || !digits(11, 2, &h) || !digits(14, 2, &mi))
            return {};
        if (s.size() >= 19) {
            if (s[16] != QLatin1Char(':') || !digits(17, 2, &sec))
                return {};
        }
    }
    const QDate date(y, mo, d);
    const QTime time(h, mi, sec);
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

namespace {

bool looksLikeSqliteDate(const QString& s)
{
    return s.size() == 19 && s[4] == QLatin1Char('-') && s[7] == QLatin1Char('-')
           && s[10] == QLatin1Char(' ') && s[13] == QLatin1Char(':') && s[0].isDigit();
}

// A value made ready for binding on `engine`.
QVariant boundValue(const QVariant& v, Engine engine)
{
    switch (v.typeId()) {
    case QMetaType::QDateTime: {
        QDateTime dt = v.toDateTime();
        if (!dt.isValid())
            return QVariant();
        // Date columns hold whole seconds. SQLite's text form drops the milliseconds; the
        // server would round them, so the same value would read back a second apart.
        dt.setTime(QTime(dt.time().hour(), dt.time().minute(), dt.time().second()));
        return engine == Engine::SQLite ? QVariant(sqliteDateTimeText(dt)) : QVariant(dt);
    }
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        if (!d.isValid())
            return QVariant();
        const QDateTime dt(d, QTime(0, 0));
        return engine == Engine::SQLite ? QVariant(sqliteDateTimeText(dt)) : QVariant(dt);
    }
    case QMetaType::Bool:
        return QVariant(v.toBool() ? 1 : 0);
    case QMetaType::QString:
        // A text is never null: an empty text stays an empty text.
        if (v.toString().isNull())
            return QVariant(QString(QLatin1String("")));
        return v;
    case QMetaType::QByteArray:
        if (v.toByteArray().isNull())
            return QVariant(QByteArray(""));
        return v;
    default:
        return v;
    }
}

// A value read from a column, handed out in the same kind by both engines.
QVariant readValue(QVariant v, ReadKind kind)
{
    switch (kind) {
    case ReadKind::Plain:
        return v;
    case ReadKind::Date:
        if (v.typeId() == QMetaType::QString) {
            if (v.isNull())
                return QVariant(QMetaType::fromType<QDateTime>());
            const QDateTime dt = parseSqliteDate(v.toString());
            if (dt.isValid())
                return dt;
        }
        return v;
    case ReadKind::YesNo:
        if (v.isNull())
            return QVariant(QMetaType::fromType<bool>());
        return QVariant(v.toLongLong() != 0);
    case ReadKind::Expression:
        if (v.typeId() == QMetaType::QString && !v.isNull()) {
            const QString s = v.toString();
            if (looksLikeSqliteDate(s)) {
                const QDateTime dt = parseSqliteDate(s);
                if (dt.isValid())
                    return dt;
            }
        }
        return v;
    }
    return v;
}

// How each column of a SQLite statement is handed out, from its declared type.
void sqliteKinds(sqlite3_stmt* stmt, QList<ReadKind>* kinds, QList<QMetaType>* nullTypes)
{
    const int n = sqlite3_column_count(stmt);
    kinds->fill(ReadKind::Plain, n);
    nullTypes->fill(QMetaType::fromType<QString>(), n);
    for (int i = 0; i < n; ++i) {
        const char* decl = sqlite3_column_decltype(stmt, i);
        if (!decl) {
            (*kinds)[i] = ReadKind::Expression;
            continue;
        }
        const QByteArray t = QByteArray(decl).toUpper();
        if (t.contains("DATE") || t.contains("TIME")) {
            (*kinds)[i] = ReadKind::Date;
            (*nullTypes)[i] = QMetaType::fromType<QDateTime>();
        } else if (t == "BIT" || t.startsWith("BOOL") || t == "YESNO") {
            (*kinds)[i] = ReadKind::YesNo;
            (*nullTypes)[i] = QMetaType::fromType<bool>();
        } else if (t.contains("INT")) {
            (*nullTypes)[i] = QMetaType::fromType<qlonglong>();
        } else if (t.contains("REAL") || t.contains("FLOA") || t.contains("DOUB")) {
            (*nullTypes)[i] = QMetaType::fromType<double>();
        } else if (t.contains("BLOB")) {
            (*nullTypes)[i] = QMetaType::fromType<QByteArray>();
        }
    }
}

QList<ReadKind> mysqlKinds(const QSqlRecord& rec)
{
    QList<ReadKind> kinds(rec.count(), ReadKind::Plain);
    for (int i = 0; i < rec.count(); ++i) {
        const QSqlField f = rec.field(i);
        const int id = f.metaType().id();
        if ((id == QMetaType::Char || id == QMetaType::SChar || id == QMetaType::UChar)
            && f.length() == 1)
            kinds[i] = ReadKind::YesNo;
    }
    return kinds;
}

// Binds the values (made ready by boundValue) to a SQLite statement. The values must
// outlive the statement's steps: texts and blobs are not copied.
int bindSqlite(sqlite3_stmt* stmt, const QVariantList& values)
{
    const int expected = sqlite3_bind_parameter_count(stmt);
    if (expected != values.size())
        return SQLITE_RANGE;
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values[i];
        const int at = i + 1;
        int rc = SQLITE_OK;
        if (!v.isValid() || v.isNull()) {
            rc = sqlite3_bind_null(stmt, at);
        } else {
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Long:
            case QMetaType::Char:
            case QMetaType::SChar:
            case QMetaType::UChar:
                rc = sqlite3_bind_int64(stmt, at, v.toLongLong());
                break;
            case QMetaType::ULongLong:
            case QMetaType::ULong:
                rc = sqlite3_bind_int64(stmt, at, qint64(v.toULongLong()));
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(stmt, at, v.toDouble());
                break;
            case QMetaType::QString: {
                const QString* text = static_cast<const QString*>(v.constData());
                rc = sqlite3_bind_text16(stmt, at, text->utf16(), int(text->size() * 2), SQLITE_STATIC);
                break;
            }
            case QMetaType::QByteArray: {
                const QByteArray* bytes = static_cast<const QByteArray*>(v.constData());
                rc = sqlite3_bind_blob64(stmt, at, bytes->constData(), sqlite3_uint64(bytes->size()),
                                         SQLITE_STATIC);
                break;
            }
            default: {
                const QByteArray text = v.toString().toUtf8();
                rc = sqlite3_bind_text64(stmt, at, text.constData(), sqlite3_uint64(text.size()),
                                         SQLITE_TRANSIENT, SQLITE_UTF8);
                break;
            }
            }
        }
        if (rc != SQLITE_OK)
            return rc;
    }
    return SQLITE_OK;
}

// CREATE, ALTER and DROP change the tables that the connection has listed.
bool changesSchema(const QString& sql)
{
    qsizetype i = 0;
    while (i < sql.size() && sql[i].isSpace())
        ++i;
    const QStringView head = QStringView(sql).mid(i, 6);
    return head.startsWith(u"create", Qt::CaseInsensitive) || head.startsWith(u"alter", Qt::CaseInsensitive)
           || head.startsWith(u"drop", Qt::CaseInsensitive);
}

sqlite3* sqliteHandle(const QSqlDatabase& db)
{
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(h.constData());
}

}

// ---------------------------------------------------------------------------------------
// Database.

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
            if (local)
                q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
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

namespace {

// The statement for the engine and the values to bind to it.
struct EngineStatement {
    QString text;
    QVariantList values;
};

EngineStatement engineStatement(Engine engine, const QString& sql, const QVariantList& values,
                                StatementForm form)
{
    EngineStatement s;
    s.values.reserve(values.size());
    if (form == StatementForm::Access && !values.isEmpty()) {
        RewrittenSql r = rewriteSqlWithParameters(sql, engine);
        s.text = std::move(r.text);
        for (qsizetype i = 0; i < values.size(); ++i) {
            if (r.likeParameters.contains(int(i)) && values[i].typeId() == QMetaType::QString)
                s.values << QVariant(likeParameter(values[i].toString(), engine));
            else
                s.values << boundValue(values[i], engine);
        }
        return s;
    }
    switch (form) {
    case StatementForm::Access:
        s.text = rewriteSql(sql, engine);
        break;
    case StatementForm::MySql:
        s.text = rewriteMySqlForm(sql, engine);
        break;
    case StatementForm::Native:
        s.text = sql;
        break;
    }
    for (const QVariant& v : values)
        s.values << boundValue(v, engine);
    return s;
}

}

bool Database::execute(const QString& sql, const QVariantList& values)
{
    return execute(sql, values, statementForm());
}

bool Database::execute(const QString& sql, const QVariantList& values, StatementForm form)
{
    if (!isOpen()) {
        if (d_)
            d_->error = DbError::make(DbErr::ObjectClosed, dbErrorText(DbErr::ObjectClosed));
        return false;
    }
    d_->error = {};
    EngineStatement s = engineStatement(d_->engine, sql, values, form);
    d_->touch();
    if (changesSchema(s.text)) {
        d_->tablesKnown = false;
        d_->tableColumns.clear();
        // A prepared read keeps the columns its table had when it was prepared.
        d_->clearReads();
    }

    if (d_->engine == Engine::SQLite && d_->handle) {
        // Statements run again and again (inserts in a loop) keep their prepared form.
        sqlite3_stmt* st = d_->sqlitePrepared.value(s.text, nullptr);
        if (!st) {
            if (d_->sqlitePrepared.size() >= kPreparedCacheSize)
                d_->clearPrepared();
            const QByteArray utf8 = s.text.toUtf8();
            if (sqlite3_prepare_v3(d_->handle, utf8.constData(), int(utf8.size()),
                                   SQLITE_PREPARE_PERSISTENT, &st, nullptr)
                != SQLITE_OK) {
                d_->setSqliteError();
                sqlite3_finalize(st);
                return false;
            }
            if (!st)  // nothing but blanks or a comment
                return true;
            d_->sqlitePrepared.insert(s.text, st);
        }
        int rc = bindSqlite(st, s.values);
        if (rc == SQLITE_OK) {
            do
                rc = sqlite3_step(st);
            while (rc == SQLITE_ROW);
        }
        if (rc != SQLITE_DONE) {
            d_->error = rc == SQLITE_RANGE
                            ? DbError::make(DbErr::SyntaxError,
                                            QStringLiteral("Nombre de valeurs différent du nombre de "
                                                           "paramètres de la requête."))
                            : ConnectionData::sqliteError(d_->handle);
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);
            return false;
        }
        d_->rowsAffected = sqlite3_changes(d_->handle);
        d_->lastInsertId = sqlite3_last_insert_rowid(d_->handle);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        return true;
    }

    if (s.values.isEmpty()) {
        QSqlQuery q(d_->db);
        if (!q.exec(s.text)) {
            d_->setError(q.lastError());
            return false;
        }
        d_->rowsAffected = q.numRowsAffected();
        const QVariant id = q.lastInsertId();
        if (id.isValid())
            d_->lastInsertId = id.toLongLong();
        return true;
    }
    auto it = d_->prepared.find(s.text);
    if (it == d_->prepared.end()) {
        if (d_->prepared.size() >= kPreparedCacheSize)
            d_->prepared.clear();
        QSqlQuery q(d_->db);
        if (!q.prepare(s.text)) {
            d_->setError(q.lastError());
            return false;
        }
        it = d_->prepared.insert(s.text, q);
    }
    QSqlQuery& q = it.value();
    for (qsizetype i = 0; i < s.values.size(); ++i)
        q.bindValue(int(i), s.values[i]);
    if (!q.exec()) {
        d_->setError(q.lastError());
        // A failed statement is prepared again next time (the schema may have changed).
        d_->prepared.erase(it);
        return false;
    }
    d_->rowsAffected = q.numRowsAffected();
    const QVariant id = q.lastInsertId();
    if (id.isValid())
        d_->lastInsertId = id.toLongLong();
    q.finish();
    return true;
}

Recordset Database::openRecordset(const QString& sql, const QVariantList& values, int options)
{
    return openRecordset(sql, values, options, statementForm());
}

Recordset Database::openRecordset(const QString& sql, const QVariantList& values, int options,
                                  StatementForm form)
{
    auto r = std::make_shared<RecordsetData>();
    r->options = options;
    if (!isOpen()) {
        r->setError(DbErr::ObjectClosed);
        if (d_)
            d_->error = r->error;
        return Recordset(r);
    }
    r->conn = d_;
    d_->error = {};
    EngineStatement s = engineStatement(d_->engine, sql, values, form);
    r->engineSql = s.text;
    d_->touch();

    if (d_->engine == Engine::SQLite && d_->handle) {
        // Look-ups run again and again with other values keep their prepared statement.
        const bool lecture = !s.values.isEmpty();
        auto it = lecture ? d_->sqliteReads.find(s.text) : d_->sqliteReads.end();
        if (it != d_->sqliteReads.end()) {
            r->stmt = it.value();
            d_->sqliteReads.erase(it);
        } else {
            const QByteArray utf8 = s.text.toUtf8();
            if (sqlite3_prepare_v3(d_->handle, utf8.constData(), int(utf8.size()),
                                   lecture ? SQLITE_PREPARE_PERSISTENT : 0, &r->stmt, nullptr)
                != SQLITE_OK)
                sqlite3_finalize(std::exchange(r->stmt, nullptr));
        }
        if (r->stmt && lecture)
            r->readKey = s.text;
        if (!r->stmt) {
            r->error = ConnectionData::sqliteError(d_->handle);
            if (!r->error.isError())  // an empty statement
                r->error = DbError::make(DbErr::SyntaxError, dbErrorText(DbErr::SyntaxError));
            r->finishStatement();
            d_->error = r->error;
            return Recordset(r);
        }
        r->bound = std::move(s.values);
        const int rc = bindSqlite(r->stmt, r->bound);
        if (rc != SQLITE_OK) {
            r->error = DbError::make(DbErr::SyntaxError,
                                     QStringLiteral("Nombre de valeurs différent du nombre de "
                                                    "paramètres de la requête."));
            r->finishStatement();
            d_->error = r->error;
            return Recordset(r);
        }
        const int n = sqlite3_column_count(r->stmt);
        r->names.reserve(n);
        for (int i = 0; i < n; ++i)
            r->names << QString::fromUtf8(sqlite3_column_name(r->stmt, i));
        sqliteKinds(r->stmt, &r->kinds, &r->nullTypes);
        r->active = true;
    } else {
        auto newQuery = [&] {
            r->query = QSqlQuery(d_->db);
            r->query.setForwardOnly(true);
            if (options & ExactDecimals)
                r->query.setNumericalPrecisionPolicy(QSql::HighPrecision);
        };
        bool ok;
        if (s.values.isEmpty()) {
            newQuery();
            ok = r->query.exec(s.text);
        } else {
            // Look-ups run again and again with other values keep their prepared statement.
            const QString key = ((options & ExactDecimals) ? QStringLiteral("D:") : QStringLiteral("P:")) + s.text;
            auto run = [&] {
                for (qsizetype i = 0; i < s.values.size(); ++i)
                    r->query.bindValue(int(i), s.values[i]);
                return r->query.exec();
            };
            auto it = d_->preparedReads.find(key);
            const bool reused = it != d_->preparedReads.end();
            if (reused) {
                r->query = std::move(it.value());
                d_->preparedReads.erase(it);
                ok = run();
                // The server asks for a statement prepared before a change of its tables to
                // be prepared again: it is, once.
                const QString code = r->query.lastError().nativeErrorCode();
                if (!ok && (code == QLatin1String("2057") || code == QLatin1String("1243")
                            || code == QLatin1String("1615"))) {
                    newQuery();
                    ok = r->query.prepare(s.text) && run();
                }
            } else {
                newQuery();
                ok = r->query.prepare(s.text) && run();
            }
            if (ok)
                r->readKey = key;
        }
        if (!ok) {
            r->error = mapSqlError(d_->engine, r->query.lastError());
            d_->noteError(r->error);
            r->query = QSqlQuery();
            return Recordset(r);
        }
        const QSqlRecord rec = r->query.record();
        r->names.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i)
            r->names << rec.fieldName(i);
        r->kinds = mysqlKinds(rec);
        r->fieldTypes.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i)
            r->fieldTypes << rec.field(i).metaType();
        r->active = r->query.isSelect();
        if (!r->active)
            r->releaseQuery();
    }
    r->open = true;
    d_->recordsets << r.get();
    // SQLite keeps a read snapshot for the whole connection while a statement is not
    // finished: reading small results to their end at once lets the connection see the
    // other programs' writes again. A forward-only set (large contents) reads one row ahead.
    const int ahead = d_->engine == Engine::SQLite ? ((options & ForwardOnly) ? 2 : kKeptRows) : 1;
    for (int i = 0; i < ahead && r->fetchOne(); ++i) {
    }
    if (r->error.isError() && r->rows.empty()) {
        // The statement failed at its first step (a lock, a bad value).
        d_->recordsets.removeOne(r.get());
        r->detach();
        d_->error = r->error;
        return Recordset(r);
    }
    r->pos = 0;
    return Recordset(r);
}

QVariant Database::scalar(const QString& sql, const QVariantList& values)
{
    return scalar(sql, values, statementForm());
}

QVariant Database::scalar(const QString& sql, const QVariantList& values, StatementForm form)
{
    Recordset rs = openRecordset(sql, values, ReadOnly | ForwardOnly, form);
    if (!rs.isOpen() || rs.Eof())
        return {};
    const QVariant v = rs.value(0);
    rs.Close();
    return v;
}

bool Database::readRows(const QString& sql, const QVariantList& values, StatementForm form, const RowTexts& row)
{
    if (!isOpen()) {
        if (d_)
            d_->error = DbError::make(DbErr::ObjectClosed, dbErrorText(DbErr::ObjectClosed));
        return false;
    }
    d_->error = {};
    EngineStatement s = engineStatement(d_->engine, sql, values, form);
    d_->touch();

    if (d_->engine == Engine::SQLite && d_->handle) {
        // Taken out of the connection's reads while it steps: `row` may read the base too.
        sqlite3_stmt* st = d_->sqliteReads.take(s.text);
        if (!st) {
            const QByteArray utf8 = s.text.toUtf8();
            if (sqlite3_prepare_v3(d_->handle, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &st,
                                   nullptr)
                    != SQLITE_OK
                || !st) {
                d_->setSqliteError();
                if (!d_->error.isError())  // an empty statement
                    d_->error = DbError::make(DbErr::SyntaxError, dbErrorText(DbErr::SyntaxError));
                sqlite3_finalize(st);
                return false;
            }
        }
        int rc = bindSqlite(st, s.values);
        QVarLengthArray<QByteArrayView, 8> cells(sqlite3_column_count(st));
        bool stopped = false;
        if (rc == SQLITE_OK) {
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
                for (int i = 0; i < cells.size(); ++i) {
                    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                    cells[i] = QByteArrayView(text, text ? sqlite3_column_bytes(st, i) : 0);
                }
                if (!row(std::span<const QByteArrayView>(cells.constData(), size_t(cells.size())))) {
                    stopped = true;
                    break;
                }
            }
        }
        const bool ok = stopped || rc == SQLITE_DONE;
        if (!ok)
            d_->error = rc == SQLITE_RANGE ? DbError::make(DbErr::SyntaxError,
                                                           QStringLiteral("Nombre de valeurs différent du nombre de "
                                                                          "paramètres de la requête."))
                                           : ConnectionData::sqliteError(d_->handle);
        // Reset at once: a statement left on a row would pin the connection's read snapshot.
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        // Kept unless `row` read the same text meanwhile and left its own statement there.
        if (!d_->sqliteReads.contains(s.text)) {
            if (d_->sqliteReads.size() >= kPreparedCacheSize)
                d_->clearReads();
            d_->sqliteReads.insert(s.text, st);
        } else {
            sqlite3_finalize(st);
        }
        return ok;
    }

    // Shared with the record sets' prepared look-ups of the same text.
    const QString key = QStringLiteral("P:") + s.text;
    QSqlQuery q;
    auto run = [&] {
        for (qsizetype i = 0; i < s.values.size(); ++i)
            q.bindValue(int(i), s.values[i]);
        return q.exec();
    };
    auto prepared = [&] {
        q = QSqlQuery(d_->db);
        q.setForwardOnly(true);
        return q.prepare(s.text) && run();
    };
    bool ok;
    auto it = d_->preparedReads.find(key);
    if (it != d_->preparedReads.end()) {
        q = std::move(it.value());
        d_->preparedReads.erase(it);
        ok = run();
        // A statement prepared before a change of its tables is prepared again, once.
        const QString code = q.lastError().nativeErrorCode();
        if (!ok && (code == QLatin1String("2057") || code == QLatin1String("1243") || code == QLatin1String("1615")))
            ok = prepared();
    } else {
        ok = prepared();
    }
    if (!ok) {
        d_->noteError(mapSqlError(d_->engine, q.lastError()));
        return false;
    }
    const int n = q.record().count();
    std::vector<QByteArray> texts(static_cast<size_t>(n));
    QVarLengthArray<QByteArrayView, 8> cells(n);
    while (q.next()) {
        for (int i = 0; i < n; ++i) {
            const QVariant v = q.value(i);
            texts[size_t(i)] = v.isNull() ? QByteArray() : v.toString().toUtf8();
            cells[i] = texts[size_t(i)];
        }
        if (!row(std::span<const QByteArrayView>(cells.constData(), size_t(cells.size()))))
            break;
    }
    if (q.lastError().isValid()) {
        d_->noteError(mapSqlError(d_->engine, q.lastError()));
        ok = false;
    }
    q.finish();
    if (ok && d_->opened && !d_->broken && !d_->preparedReads.contains(key)) {
        if (d_->preparedReads.size() >= kPreparedCacheSize)
            d_->preparedReads.clear();
        d_->preparedReads.insert(key, std::move(q));
    }
    return ok;
}

qint64 Database::lastInsertId() const { return d_ ? d_->lastInsertId : 0; }
int Database::rowsAffected() const { return d_ ? d_->rowsAffected : 0; }

bool Database::beginTransaction()
{
    if (!isOpen())
        return false;
    return execute(d_->engine == Engine::SQLite ? QStringLiteral("BEGIN IMMEDIATE")
                                                : QStringLiteral("START TRANSACTION"),
                   {}, StatementForm::Native);
}

bool Database::commit()
{
    return isOpen() && execute(QStringLiteral("COMMIT"), {}, StatementForm::Native);
}

bool Database::rollback()
{
    return isOpen() && execute(QStringLiteral("ROLLBACK"), {}, StatementForm::Native);
}

DbError Database::lastError() const
{
    if (!d_)
        return DbError::make(DbErr::ObjectClosed, dbErrorText(DbErr::ObjectClosed));
    return d_->error;
}

void Database::clearError()
{
    if (d_)
        d_->error = {};
}

void Database::setLastError(const DbError& error)
{
    if (d_)
        d_->error = error;
}

QStringList Database::tableNames()
{
    if (!isOpen())
        return {};
    if (!d_->tablesKnown) {
        d_->tables = d_->db.tables(QSql::Tables);
        d_->tables.removeIf([](const QString& t) { return t.startsWith(QLatin1String("sqlite_")); });
        d_->tablesKnown = true;
    }
    return d_->tables;
}

bool Database::hasTable(const QString& name) { return !tableSpelling(name).isEmpty(); }

QString Database::tableSpelling(const QString& name)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        const QStringList tables = tableNames();
        for (const QString& t : tables)
            if (t == name)
                return t;
        for (const QString& t : tables)
            if (t.compare(name, Qt::CaseInsensitive) == 0)
                return t;
        if (d_)
            d_->tablesKnown = false;  // created since the last listing?
    }
    return {};
}

QSqlDatabase Database::qtDatabase() const { return d_ ? d_->db : QSqlDatabase(); }

// ---------------------------------------------------------------------------------------
// Record sets.

bool RecordsetData::fetchOne()
{
    if (!active)
        return false;
    StoredRow row;
    const int n = int(names.size());
    if (stmt) {
        const int rc = sqlite3_step(stmt);
        if (rc != SQLITE_ROW) {
            if (rc != SQLITE_DONE && conn) {
                error = conn->error = ConnectionData::sqliteError(conn->handle);
                readKey.clear();  // prepared again next time
            }
            finishStatement();
            return false;
        }
        row.cells.resize(n);
        for (int i = 0; i < n; ++i) {
            Cell& c = row.cells[i];
            c.type = static_cast<unsigned char>(sqlite3_column_type(stmt, i));
            switch (c.type) {
            case SQLITE_INTEGER:
                c.i = sqlite3_column_int64(stmt, i);
                break;
            case SQLITE_FLOAT:
                c.d = sqlite3_column_double(stmt, i);
                break;
            case SQLITE_TEXT:
            case SQLITE_BLOB: {
                const void* p = c.type == SQLITE_TEXT
                                    ? static_cast<const void*>(sqlite3_column_text(stmt, i))
                                    : sqlite3_column_blob(stmt, i);
                const int len = sqlite3_column_bytes(stmt, i);
                c.span.offset = qint32(row.bytes.size());
                c.span.length = len;
                if (len > 0)
                    row.bytes.append(static_cast<const char*>(p), len);
                break;
            }
            default:
                break;
            }
        }
        rows.push_back(std::move(row));
        if (!streaming && fetchedEnd() > kKeptRows)
            streaming = true;
        return true;
    }
    if (!query.next()) {
        active = false;
        // A statement that failed while reading is prepared again next time.
        if (query.lastError().isValid())
            readKey.clear();
        releaseQuery();
        return false;
    }
    row.values.reserve(n);
    for (int i = 0; i < n; ++i)
        row.values.append(readValue(query.value(i), kinds[i]));
    rows.push_back(std::move(row));
    return true;
}

QVariant RecordsetData::cellValue(int rowIndex, int column) const
{
    const StoredRow& r = rows[rowIndex];
    if (!r.values.isEmpty())
        return r.values[column];
    const Cell& c = r.cells[column];
    switch (c.type) {
    case SQLITE_INTEGER:
        if (kinds[column] == ReadKind::YesNo)
            return QVariant(c.i != 0);
        return QVariant(qlonglong(c.i));
    case SQLITE_FLOAT:
        return QVariant(c.d);
    case SQLITE_TEXT: {
        const QString text = QString::fromUtf8(r.bytes.constData() + c.span.offset, c.span.length);
        const ReadKind k = kinds[column];
        if (k == ReadKind::Date || (k == ReadKind::Expression && looksLikeSqliteDate(text))) {
            const QDateTime dt = parseSqliteDate(text);
            if (dt.isValid())
                return dt;
        }
        return text;
    }
    case SQLITE_BLOB:
        if (c.span.length == 0)
            return QVariant(QByteArray(""));
        return QVariant(r.bytes.mid(c.span.offset, c.span.length));
    default:
        return QVariant(nullTypes.value(column, QMetaType::fromType<QString>()));
    }
}

QList<QVariant> RecordsetData::rowValues(int rowIndex) const
{
    const StoredRow& r = rows[rowIndex];
    if (!r.values.isEmpty())
        return r.values;
    QList<QVariant> out;
    out.reserve(names.size());
    for (int i = 0; i < names.size(); ++i)
        out.append(cellValue(rowIndex, i));
    return out;
}

bool RecordsetData::restart()
{
    finishStatement();
    rows.clear();
    base = 0;
    pos = 0;
    streaming = false;
    if (!conn || !conn->handle || !open)
        return false;
    const QByteArray utf8 = engineSql.toUtf8();
    if (sqlite3_prepare_v2(conn->handle, utf8.constData(), int(utf8.size()), &stmt, nullptr)
            != SQLITE_OK
        || !stmt || bindSqlite(stmt, bound) != SQLITE_OK) {
        error = conn->error = ConnectionData::sqliteError(conn->handle);
        finishStatement();
        return false;
    }
    active = true;
    return true;
}

bool RecordsetData::seek(int target)
{
    if (target < base) {
        if (!stmt && !active && base == 0)
            return false;
        if (!restart())
            return false;
    }
    while (fetchedEnd() <= target) {
        if (!fetchOne())
            return false;
        // Rows passed on the way are not kept in a stream.
        if (streaming || (options & ForwardOnly)) {
            const int passed = std::min(target, fetchedEnd() - 1) - base;
            if (passed > 0) {
                rows.erase(rows.begin(), rows.begin() + passed);
                base += passed;
            }
        }
    }
    return true;
}

int RecordsetData::countRows()
{
    if (!active)
        return fetchedEnd();
    if (stmt && conn && conn->handle) {
        // Count with the statement itself rather than keep every row.
        sqlite3_stmt* count = nullptr;
        const QByteArray utf8 =
            (QStringLiteral("SELECT count(*) FROM (") + engineSql + QLatin1Char(')')).toUtf8();
        int n = -1;
        if (sqlite3_prepare_v2(conn->handle, utf8.constData(), int(utf8.size()), &count, nullptr)
                == SQLITE_OK
            && count && bindSqlite(count, bound) == SQLITE_OK && sqlite3_step(count) == SQLITE_ROW)
            n = int(sqlite3_column_int64(count, 0));
        sqlite3_finalize(count);
        if (n >= 0)
            return n;
    }
    const int keep = pos;
    while (fetchOne()) {
        if (streaming || (options & ForwardOnly)) {
            // Keep the current row and the one after it.
            const int passed = std::min(keep, fetchedEnd() - 1) - base;
            if (passed > 0) {
                rows.erase(rows.begin(), rows.begin() + passed);
                base += passed;
            }
        }
    }
    return fetchedEnd();
}

void RecordsetData::dropPassedRows()
{
    if (!(streaming || (options & ForwardOnly)) || pos <= base)
        return;
    const int passed = std::min(pos, fetchedEnd()) - base;
    rows.erase(rows.begin(), rows.begin() + passed);
    base += passed;
}

Recordset::Recordset() = default;
Recordset::Recordset(std::shared_ptr<RecordsetData> d) : d_(std::move(d)) {}

bool Recordset::isOpen() const { return d_ && d_->open; }

void Recordset::Close()
{
    if (!d_)
        return;
    if (d_->conn)
        d_->conn->recordsets.removeOne(d_.get());
    d_->detach();
    d_->rows.clear();
    d_->mode = RecordsetData::None;
}

bool Recordset::Eof() const
{
    if (!d_ || !d_->open)
        return true;
    return d_->atEnd();
}

bool Recordset::Bof() const
{
    if (!d_ || !d_->open)
        return true;
    return d_->bof || (d_->pos == 0 && d_->rows.empty() && !d_->active);
}

bool Recordset::MoveNext()
{
    if (!isOpen()) {
        if (d_)
            d_->setError(DbErr::ObjectClosed);
        return false;
    }
    d_->mode = RecordsetData::None;
    if (d_->afterDelete) {
        d_->afterDelete = false;
    } else {
        if (d_->bof) {
            d_->bof = false;
            d_->pos = 0;
            return !Eof();
        }
        if (Eof()) {
            d_->setError(DbErr::NoCurrentRecord);
            return false;
        }
        ++d_->pos;
    }
    if (d_->pos >= d_->fetchedEnd())
        d_->fetchOne();
    d_->dropPassedRows();
    return !Eof();
}

bool Recordset::MovePrevious()
{
    if (!isOpen())
        return false;
    if (d_->options & ForwardOnly) {
        d_->setError(DbErr::NotUpdatable, QStringLiteral("Déplacement arrière impossible."));
        return false;
    }
    d_->mode = RecordsetData::None;
    d_->afterDelete = false;
    if (d_->pos == 0) {
        d_->bof = true;
        return false;
    }
    const int target = std::min(d_->pos, d_->fetchedEnd()) - 1;
    if (target < d_->base && !d_->seek(target))
        return false;
    d_->pos = target;
    return true;
}

bool Recordset::MoveFirst()
{
    if (!isOpen())
        return false;
    d_->mode = RecordsetData::None;
    d_->afterDelete = false;
    d_->bof = false;
    if (d_->options & ForwardOnly) {
        if (d_->base > 0) {
            d_->setError(DbErr::NotUpdatable, QStringLiteral("Déplacement arrière impossible."));
            return false;
        }
    }
    if (d_->base > 0)
        d_->seek(0);
    d_->pos = 0;
    if (d_->rows.empty())
        d_->fetchOne();
    return !Eof();
}

bool Recordset::MoveLast()
{
    if (!isOpen())
        return false;
    d_->mode = RecordsetData::None;
    d_->afterDelete = false;
    d_->bof = false;
    while (d_->fetchOne()) {
        if (d_->streaming) {
            const int passed = d_->fetchedEnd() - 1 - d_->base;
            d_->rows.erase(d_->rows.begin(), d_->rows.begin() + passed);
            d_->base += passed;
        }
    }
    if (d_->fetchedEnd() == 0) {
        d_->pos = 0;
        return false;
    }
    d_->pos = d_->fetchedEnd() - 1;
    d_->dropPassedRows();
    return true;
}

int Recordset::RecordCount()
{
    if (!isOpen())
        return 0;
    if (!d_->stmt) {
        while (d_->fetchOne()) {
        }
        return d_->fetchedEnd();
    }
    return d_->countRows();
}

int Recordset::position() const
{
    if (!d_ || !d_->open || d_->bof || d_->atEnd())
        return -1;
    return d_->pos;
}

namespace {

// Finds the first row from `start` that meets the criterion; the position is kept when none.
bool findFrom(RecordsetData* d, const Criterion& c, int start)
{
    const int original = d->pos;
    for (int i = start; d->seek(i); ++i) {
        if (c.matches(d->rowValues(i - d->base))) {
            d->pos = i;
            d->bof = false;
            d->afterDelete = false;
            d->noMatch = false;
            return true;
        }
    }
    d->noMatch = true;
    if (original < d->base)
        d->seek(original);
    d->pos = original;
    return false;
}

}

bool Recordset::FindFirst(const QString& criterion)
{
    if (!isOpen())
        return false;
    if (d_->options & ForwardOnly) {
        d_->setError(DbErr::NotUpdatable, QStringLiteral("Recherche impossible sur ce jeu."));
        return false;
    }
    QString why;
    const Criterion c = Criterion::compile(criterion, d_->names, &why);
    if (!c.isValid()) {
        d_->setError(DbErr::SyntaxError, why);
        return false;
    }
    return findFrom(d_.get(), c, 0);
}

bool Recordset::FindNext(const QString& criterion)
{
    if (!isOpen())
        return false;
    QString why;
    const Criterion c = Criterion::compile(criterion, d_->names, &why);
    if (!c.isValid()) {
        d_->setError(DbErr::SyntaxError, why);
        return false;
    }
    return findFrom(d_.get(), c, d_->bof ? 0 : d_->pos + (d_->afterDelete ? 0 : 1));
}

bool Recordset::NoMatch() const { return d_ && d_->noMatch; }

int Recordset::fieldCount() const { return d_ ? int(d_->names.size()) : 0; }

QString Recordset::fieldName(int index) const
{
    return d_ && index >= 0 && index < d_->names.size() ? d_->names[index] : QString();
}

QMetaType Recordset::fieldType(int index) const
{
    if (!d_ || index < 0)
        return {};
    if (index < d_->fieldTypes.size())
        return d_->fieldTypes[index];
    return index < d_->nullTypes.size() ? d_->nullTypes[index] : QMetaType();
}

int Recordset::fieldIndex(const QString& name) const
{
    if (!d_)
        return -1;
    const QStringList& names = d_->names;
    const qsizetype n = names.size();
    // Callers spell names as the schema does: try the exact spelling first.
    for (qsizetype i = 0; i < n; ++i)
        if (names[i].size() == name.size() && names[i] == name)
            return int(i);
    for (qsizetype i = 0; i < n; ++i)
        if (names[i].size() == name.size() && names[i].compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QVariant Recordset::value(int index) const
{
    if (!d_ || !d_->open) {
        if (d_)
            d_->setError(DbErr::ObjectClosed);
        return {};
    }
    if (index < 0 || index >= d_->names.size()) {
        d_->setError(DbErr::ItemNotFound);
        return {};
    }
    if (d_->mode != RecordsetData::None)
        return d_->editValues.value(index);
    if (!d_->hasCurrentRow()) {
        d_->setError(DbErr::NoCurrentRecord);
        return {};
    }
    return d_->cellValue(d_->pos - d_->base, index);
}

QVariant Recordset::value(const QString& name) const
{
    const int i = fieldIndex(name);
    if (i < 0) {
        if (d_)
            d_->setError(DbErr::ItemNotFound,
                         QStringLiteral("Champ introuvable dans cette collection : %1").arg(name));
        return {};
    }
    return value(i);
}

bool Recordset::isNull(const QString& name) const
{
    const QVariant v = value(name);
    return !v.isValid() || v.isNull();
}

QString Recordset::text(const QString& name) const
{
    const QVariant v = value(name);
    if (v.isNull())
        return {};  // a missing number is no 0
    if (v.typeId() == QMetaType::QDateTime)
        return generalDateText(v.toDateTime());
    return v.toString();
}

QString Recordset::text(int index) const
{
    const QVariant v = value(index);
    return v.isNull() ? QString() : v.toString();
}
qint64 Recordset::toLong(const QString& name) const { return value(name).toLongLong(); }
int Recordset::toInt(const QString& name) const { return value(name).toInt(); }
double Recordset::toDouble(const QString& name) const { return value(name).toDouble(); }
bool Recordset::toBool(const QString& name) const
{
    const QVariant v = value(name);
    if (v.typeId() == QMetaType::QString)
        return v.toString() == QLatin1String("1") || v.toString() == QLatin1String("-1");
    return v.toBool();
}

QDateTime Recordset::toDateTime(const QString& name) const
{
    const QVariant v = value(name);
    if (v.typeId() == QMetaType::QString) {
        const QDateTime dt = parseSqliteDate(v.toString());
        return dt.isValid() ? dt : readRegionalDateTime(v.toString());
    }
    return v.toDateTime();
}

QByteArray Recordset::bytes(const QString& name) const
{
    const QVariant v = value(name);
    if (v.typeId() == QMetaType::QString)
        return v.toString().toUtf8();
    return v.toByteArray();
}

namespace {

// The one table a statement reads, when it reads only one and without grouping: the table
// that AddNew/Edit/Delete write. Empty otherwise.
QString singleTable(const QString& sql)
{
    // Words at the top level (outside literals and parentheses), folded.
    QStringList words;
    QString word;
    int depth = 0;
    auto flush = [&] {
        if (!word.isEmpty()) {
            words << word;
            word.clear();
        }
    };
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            flush();
            const qsizetype end = sql.indexOf(c, i + 1);
            if (end < 0)
                return {};
            i = end;
            if (depth == 0)
                words << QStringLiteral("'");
            continue;
        }
        if (c == QLatin1Char('(')) {
            flush();
            if (depth == 0)
                words << QStringLiteral("(");
            ++depth;
            continue;
        }
        if (c == QLatin1Char(')')) {
            flush();
            --depth;
            continue;
        }
        if (depth > 0)
            continue;
        if (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('`')
            || c == QLatin1Char('[') || c == QLatin1Char(']') || c == QLatin1Char('.')
            || c == QLatin1Char('*'))
            word += c;
        else {
            flush();
            if (c == QLatin1Char(','))
                words << QStringLiteral(",");
        }
    }
    flush();
    if (words.isEmpty() || words[0].compare(QLatin1String("select"), Qt::CaseInsensitive) != 0)
        return {};
    qsizetype from = -1;
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QString& w = words[i];
        if (w.compare(QLatin1String("distinct"), Qt::CaseInsensitive) == 0 && i == 1)
            return {};
        if (w.compare(QLatin1String("from"), Qt::CaseInsensitive) == 0) {
            from = i;
            break;
        }
    }
    if (from < 0 || from + 1 >= words.size())
        return {};
    QString table = words[from + 1];
    table.remove(QLatin1Char('`'));
    table.remove(QLatin1Char('['));
    table.remove(QLatin1Char(']'));
    if (!isIdentifier(table))
        return {};
    static const char* const stops[] = {"where", "order", "limit", ";"};
    static const char* const refused[] = {"join", "inner", "left", "right", "cross", "union",
                                          "group", "having", "natural", ","};
    for (qsizetype i = from + 2; i < words.size(); ++i) {
        const QString& w = words[i];
        for (const char* r : refused)
            if (w.compare(QLatin1String(r), Qt::CaseInsensitive) == 0)
                return {};
        bool stop = false;
        for (const char* s : stops)
            if (w.compare(QLatin1String(s), Qt::CaseInsensitive) == 0)
                stop = true;
        if (stop) {
            // Grouping after the condition also makes rows that are not the table's.
            for (qsizetype k = i + 1; k < words.size(); ++k)
                for (const char* r : {"group", "union", "having"})
                    if (words[k].compare(QLatin1String(r), Qt::CaseInsensitive) == 0)
                        return {};
            break;
        }
        if (i > from + 2)  // table and at most one alias
            return {};
    }
    // Aggregates in the select list make a row that is not the table's.
    for (qsizetype i = 1; i < from; ++i)
        for (const char* agg : {"count", "sum", "max", "min", "avg"})
            if (words[i].compare(QLatin1String(agg), Qt::CaseInsensitive) == 0 && i + 1 < from
                && words[i + 1] == QLatin1String("("))
                return {};
    return table;
}

// The value to write into a column of the schema: dates read as the French settings do,
// yes/no as 1/0, texts cut to the column's width.
bool columnValue(const QString& table, const QString& column, const QVariant& in, QVariant* out,
                 QString* why)
{
    const ColumnSpec* spec = findColumnSpec(table, column);
    *out = in;
    if (!spec || !in.isValid() || in.isNull())
        return true;
    switch (spec->kind) {
    case ColumnKind::DateTime:
        if (in.typeId() == QMetaType::QString) {
            const QString s = in.toString().trimmed();
            if (s.isEmpty()) {
                *out = QVariant();
                return true;
            }
            QDateTime dt = parseSqliteDate(s);
            if (!dt.isValid())
                dt = readRegionalDateTime(s);
            if (!dt.isValid()) {
                *why = QStringLiteral("Valeur de date incorrecte pour %1 : %2").arg(column, s);
                return false;
            }
            *out = dt;
        }
        return true;
    case ColumnKind::YesNo:
        if (in.typeId() == QMetaType::QString) {
            const QString s = in.toString().trimmed();
            *out = QVariant(s == QLatin1String("-1") || s == QLatin1String("1")
                            || s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
                            || s.compare(QLatin1String("vrai"), Qt::CaseInsensitive) == 0);
        } else {
            *out = QVariant(in.toLongLong() != 0 || in.toBool());
        }
        return true;
    case ColumnKind::Decimal:
        // A rate or a quantity typed in a field: read by the amounts' rules, to the thousandth.
        if (in.typeId() == QMetaType::QString) {
            const DecimalLu d = lireDecimal(in.toString(), 3);
            if (chiffresEntiers(d) > 6) {
                *why = QStringLiteral("Nombre hors limites pour %1 : %2").arg(column, in.toString());
                return false;
            }
            *out = texteDecimal(d);
        }
        return true;
    case ColumnKind::Money: {
        // An amount goes to the base as its exact text: a DECIMAL column keeps it to the cent,
        // a REAL one reads the nearest binary value of the same decimal.
        const std::optional<Montant> m = Montant::lireBase(in);
        if (!m) {
            *why = QStringLiteral("Montant hors limites pour %1 : %2").arg(column, in.toString());
            return false;
        }
        *out = m->texteSql();
        return true;
    }
    case ColumnKind::Text:
        if (spec->width > 0) {
            const QString s = in.toString();
            if (s.size() > spec->width)
                *out = s.left(spec->width);
        }
        return true;
    default:
        return true;
    }
}

}

bool Recordset::isUpdatable()
{
    if (!isOpen() || (d_->options & ReadOnly) || !d_->conn)
        return false;
    if (!d_->tableChecked) {
        d_->tableChecked = true;
        Database db(d_->conn);
        const QString table = singleTable(d_->engineSql);
        d_->table = table.isEmpty() ? QString() : db.tableSpelling(table);
        if (!d_->table.isEmpty()) {
            const QString folded = d_->table.toLower();
            auto it = d_->conn->tableColumns.find(folded);
            if (it == d_->conn->tableColumns.end()) {
                QStringList cols;
                const QSqlRecord rec = d_->conn->db.record(d_->table);
                for (int i = 0; i < rec.count(); ++i)
                    cols << rec.fieldName(i);
                it = d_->conn->tableColumns.insert(folded, cols);
            }
            const QStringList& cols = it.value();
            bool hasNum = false;
            for (const QString& c : cols)
                if (c.compare(QLatin1String("Num"), Qt::CaseInsensitive) == 0)
                    hasNum = true;
            const ColumnSpec* spec = findColumnSpec(d_->table, u"Num");
            if (hasNum && (spec ? spec->kind == ColumnKind::Key : true))
                d_->keyField = fieldIndex(QStringLiteral("Num"));
        }
    }
    return !d_->table.isEmpty();
}

namespace {
// AddNew, Edit and Delete refuse a record set that cannot be changed, with the error that
// tells why (closed, or a statement that is not one table's rows).
bool updatableOrError(Recordset& rs, RecordsetData* d)
{
    if (rs.isUpdatable())
        return true;
    if (d)
        d->setError(rs.isOpen() ? DbErr::NotUpdatable : DbErr::ObjectClosed);
    return false;
}
}

bool Recordset::AddNew()
{
    if (!updatableOrError(*this, d_.get()))
        return false;
    d_->mode = RecordsetData::Adding;
    d_->editValues = QList<QVariant>(d_->names.size());
    d_->changed = QList<bool>(d_->names.size(), false);
    return true;
}

bool Recordset::Edit()
{
    if (!updatableOrError(*this, d_.get()))
        return false;
    if (!d_->hasCurrentRow()) {
        d_->setError(DbErr::NoCurrentRecord);
        return false;
    }
    d_->mode = RecordsetData::Editing;
    d_->editValues = d_->rowValues(d_->pos - d_->base);
    d_->changed = QList<bool>(d_->names.size(), false);
    return true;
}

bool Recordset::setValue(const QString& name, const QVariant& value)
{
    if (!isOpen()) {
        if (d_)
            d_->setError(DbErr::ObjectClosed);
        return false;
    }
    if (d_->mode == RecordsetData::None) {
        d_->setError(3020, QStringLiteral("Mise à jour sans AddNew ni Edit."));
        return false;
    }
    const int i = fieldIndex(name);
    if (i < 0) {
        d_->setError(DbErr::ItemNotFound,
                     QStringLiteral("Champ introuvable dans cette collection : %1").arg(name));
        return false;
    }
    d_->editValues[i] = value;
    d_->changed[i] = true;
    return true;
}

void Recordset::CancelUpdate()
{
    if (d_)
        d_->mode = RecordsetData::None;
}

bool Recordset::Update()
{
    if (!isOpen()) {
        if (d_)
            d_->setError(DbErr::ObjectClosed);
        return false;
    }
    if (d_->mode == RecordsetData::None) {
        d_->setError(3020, QStringLiteral("Mise à jour sans AddNew ni Edit."));
        return false;
    }
    Database db(d_->conn);
    const Engine engine = d_->conn->engine;
    const QStringList& tableCols = d_->conn->tableColumns.value(d_->table.toLower());
    auto isColumn = [&](const QString& n) {
        for (const QString& c : tableCols)
            if (c.compare(n, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };

    QStringList cols;
    QVariantList values;
    for (int i = 0; i < d_->names.size(); ++i) {
        if (!d_->changed[i])
            continue;
        if (!isColumn(d_->names[i])) {
            d_->setError(3164, QStringLiteral("Le champ %1 ne peut pas être mis à jour.")
                                   .arg(d_->names[i]));
            return false;
        }
        QVariant v;
        QString why;
        if (!columnValue(d_->table, d_->names[i], d_->editValues[i], &v, &why)) {
            d_->setError(DbErr::TypeMismatch, why);
            return false;
        }
        d_->editValues[i] = v;
        cols << quoteName(d_->names[i]);
        values << v;
    }
    const QString table = quoteName(d_->table);

    if (d_->mode == RecordsetData::Adding) {
        QString sql;
        if (cols.isEmpty()) {
            sql = engine == Engine::SQLite ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                                           : QStringLiteral("INSERT INTO %1 () VALUES ()").arg(table);
        } else {
            QString marks;
            marks.reserve(cols.size() * 2);
            for (qsizetype i = 0; i < cols.size(); ++i)
                marks += i ? QStringLiteral(",?") : QStringLiteral("?");
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(table, cols.join(QLatin1Char(',')), marks);
        }
        if (!db.execute(sql, values, StatementForm::Native)) {
            d_->error = db.lastError();
            return false;
        }
        d_->lastInsertId = db.lastInsertId();
        d_->mode = RecordsetData::None;
        return true;
    }

    // Editing: nothing changed is nothing to write.
    if (cols.isEmpty()) {
        d_->mode = RecordsetData::None;
        return true;
    }
    QString set;
    for (qsizetype i = 0; i < cols.size(); ++i)
        set += (i ? QStringLiteral(",") : QString()) + cols[i] + QStringLiteral("=?");
    const QList<QVariant> original = d_->rowValues(d_->pos - d_->base);
    QString sql;
    if (d_->keyField >= 0) {
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE `Num`=?").arg(table, set);
        values << original[d_->keyField];
    } else {
        // Tables without a key: the row that holds the same values.
        QStringList match;
        for (int i = 0; i < d_->names.size(); ++i) {
            if (!isColumn(d_->names[i]))
                continue;
            match << quoteName(d_->names[i])
                         + (engine == Engine::SQLite ? QStringLiteral(" IS ?")
                                                     : QStringLiteral(" <=> ?"));
            values << original[i];
        }
        const QString where = match.join(QStringLiteral(" AND "));
        sql = engine == Engine::SQLite
                  ? QStringLiteral("UPDATE %1 SET %2 WHERE rowid = (SELECT rowid FROM %1 WHERE %3 "
                                   "LIMIT 1)")
                        .arg(table, set, where)
                  : QStringLiteral("UPDATE %1 SET %2 WHERE %3 LIMIT 1").arg(table, set, where);
    }
    if (!db.execute(sql, values, StatementForm::Native)) {
        d_->error = db.lastError();
        return false;
    }
    // The row read back shows the values written.
    StoredRow& stored = d_->rows[d_->pos - d_->base];
    stored.values = original;
    stored.cells.clear();
    stored.bytes.clear();
    QList<QVariant>& row = stored.values;
    for (int i = 0; i < d_->names.size(); ++i) {
        if (!d_->changed[i])
            continue;
        const QVariant& v = d_->editValues[i];
        row[i] = v.typeId() == QMetaType::QString && v.toString().isNull()
                     ? QVariant(QString(QLatin1String("")))
                     : v;
    }
    d_->mode = RecordsetData::None;
    return true;
}

bool Recordset::Delete()
{
    if (!updatableOrError(*this, d_.get()))
        return false;
    if (!d_->hasCurrentRow()) {
        d_->setError(DbErr::NoCurrentRecord);
        return false;
    }
    Database db(d_->conn);
    const Engine engine = d_->conn->engine;
    const QString table = quoteName(d_->table);
    const QList<QVariant> original = d_->rowValues(d_->pos - d_->base);
    QString sql;
    QVariantList values;
    if (d_->keyField >= 0) {
        sql = QStringLiteral("DELETE FROM %1 WHERE `Num`=?").arg(table);
        values << original[d_->keyField];
    } else {
        const QStringList& tableCols = d_->conn->tableColumns.value(d_->table.toLower());
        QStringList match;
        for (int i = 0; i < d_->names.size(); ++i) {
            bool column = false;
            for (const QString& c : tableCols)
                column = column || c.compare(d_->names[i], Qt::CaseInsensitive) == 0;
            if (!column)
                continue;
            match << quoteName(d_->names[i])
                         + (engine == Engine::SQLite ? QStringLiteral(" IS ?")
                                                     : QStringLiteral(" <=> ?"));
            values << original[i];
        }
        const QString where = match.join(QStringLiteral(" AND "));
        sql = engine == Engine::SQLite
                  ? QStringLiteral("DELETE FROM %1 WHERE rowid = (SELECT rowid FROM %1 WHERE %2 "
                                   "LIMIT 1)")
                        .arg(table, where)
                  : QStringLiteral("DELETE FROM %1 WHERE %2 LIMIT 1").arg(table, where);
    }
    if (!db.execute(sql, values, StatementForm::Native)) {
        d_->error = db.lastError();
        return false;
    }
    d_->rows.erase(d_->rows.begin() + (d_->pos - d_->base));
    d_->afterDelete = true;
    if (d_->pos >= d_->fetchedEnd())
        d_->fetchOne();
    return true;
}

qint64 Recordset::lastInsertId() const { return d_ ? d_->lastInsertId : 0; }

DbError Recordset::error() const
{
    return d_ ? d_->error : DbError::make(DbErr::ObjectClosed, dbErrorText(DbErr::ObjectClosed));
}

Database Recordset::database() const { return d_ ? Database(d_->conn) : Database(); }

}
