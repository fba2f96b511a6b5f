#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <span>

class QSqlQuery;

#include "database/DbError.h"
#include "database/Engine.h"

// The program's database objects over Qt SQL: a connection (`Database`) to the embedded
// SQLite file or to a MariaDB/MySQL server, and the record sets (`Recordset`) opened on it.
//
// Statements are written in the program's own dialect (the Access one) and rewritten for
// the engine in use; statements written for MySQL (the blob operations) are given as
// StatementForm::MySql. Values are always bound to "?" markers, never pasted into the text.
// Both classes are handles: copies share the same connection or cursor, as object
// references did in the program's first language.
namespace orv {

class Recordset;
struct ConnectionData;
struct RecordsetData;
struct EngineStatement;

// The dialect a statement is written in.
enum class StatementForm {
    Access,  // the program's dialect: rewritten for the engine in use
    MySql,   // written for MySQL: sent as it is to MySQL, rewritten for SQLite
    Native,  // written for the engine in use by this layer itself: sent as it is
};

// How to open the embedded file.
struct SqliteTarget {
    QString path;
    bool readOnly = false;
    bool createIfMissing = false;  // a missing file in an existing folder gets the schema
    int busyTimeoutMs = 15000;     // how long a write waits for another writer
};

// How to reach a MariaDB/MySQL server (read from the connection text, ConnectionText.h).
struct MySqlTarget {
    QString host;
    int port = 0;  // 0 = the client's default
    QString socket;
    QString database;
    QString user;
    QString password;
    QString sslCa, sslCaPath, sslCert, sslKey, sslCipher;
    bool requireTls = false;  // the session must be encrypted
    int connectTimeoutSeconds = 10;
};

enum RecordsetOption : int {
    Dynaset = 0,          // updatable when it reads one table; moves both ways
    ReadOnly = 1,         // writes refused
    ForwardOnly = 2,      // only forward moves; passed rows not kept (large contents)
    ExactDecimals = 4,    // a server's DECIMAL columns (amounts) read as their exact text
};

class Database {
public:
    Database();  // "nothing": no connection
    static Database sqlite(const SqliteTarget& target);
    static Database mysql(const MySqlTarget& target);
    // A connection of its own to the same base, reached the same way and with the same form of
    // statements, not yet opened: for writes made on another thread beside this connection's
    // (a connection serves one thread).
    Database newConnection() const;

    bool isNull() const { return !d_; }
    explicit operator bool() const { return bool(d_); }
    Engine engine() const;
    bool isMySql() const { return engine() == Engine::MySQL; }

    // The dialect of the statements given to execute() and openRecordset().
    StatementForm statementForm() const;
    void setStatementForm(StatementForm form);

    // Opens the connection (a prepared, unopened object from GetDbConnection). Returns
    // false and sets lastError() on failure. Opening an open object does nothing.
    bool open();
    bool isOpen() const;
    // Liveness: open, and for a server, answering when it was idle for a while.
    bool isAlive();
    bool isReadOnly() const;
    // The embedded base's write-ahead log given back to the disk: what it holds written into
    // the file and the log emptied. Waits at most `waitMs` for other programs' reads; false
    // when it could not (their reads, no room left even for that). Nothing on a server.
    bool truncateLog(int waitMs = 1000);
    // SQLite: the file came out read-only although writing was asked (the file, its folder or
    // its disk refuses it): the engine falls back to reading without a word.
    bool openedReadOnly() const;
    void close();

    // The SQLite file, or an empty text.
    QString filePath() const;
    // What a user is told of the open base: "Base de données MySQL" or the file's path.
    QString description() const;

    // Runs a statement that returns no rows. Values go to the "?" markers in order.
    bool execute(const QString& sql, const QVariantList& values = {});
    bool execute(const QString& sql, const QVariantList& values, StatementForm form);
    // Opens a record set on a statement that returns rows.
    Recordset openRecordset(const QString& sql, const QVariantList& values = {},
                            int options = Dynaset);
    Recordset openRecordset(const QString& sql, const QVariantList& values, int options,
                            StatementForm form);
    // The first column of the first row, or an invalid value (no row, or an error).
    QVariant scalar(const QString& sql, const QVariantList& values = {});
    QVariant scalar(const QString& sql, const QVariantList& values, StatementForm form);
    // The rows of a statement handed one by one to `row`, which returns false to stop, and
    // not kept: each column as UTF-8 text (a number in decimals, a null as an empty text),
    // valid during the call only. For long reads of a few short columns, where a record set
    // would copy every row first (the word index's lists). The statement stays prepared for
    // the next call (on a server, one without values is sent as text: one exchange instead of
    // two); `row` may read the base but not close it. False on a database error (lastError()
    // tells which).
    using RowTexts = std::function<bool(std::span<const QByteArrayView> columns)>;
    bool readRows(const QString& sql, const QVariantList& values, StatementForm form, const RowTexts& row);
    // A read whose answer no one waits for yet rides with the next read this connection sends
    // to a server as text outside a transaction: both statements go in one request, one
    // exchange. Its rows go to `row` (as readRows gives them; `row` must not use the base), then
    // `done(true)`, before the carrying read's own rows. `done(false)` when it could not go:
    // its statement or the carrier failed (the carrier is then sent again alone and its own
    // result and error are the ones it would have had), the connection closed, or another read
    // took its place. False, nothing kept, on the embedded base (no exchange to spare), for a
    // statement that is not one plain read, or for values that have no literal.
    bool carryWithNextRead(const QString& sql, const QVariantList& values, StatementForm form, RowTexts row,
                           std::function<void(bool sent)> done);

    // The key given to the last row inserted on this connection.
    qint64 lastInsertId() const;
    // Rows changed by the last execute().
    int rowsAffected() const;

    // Transactions (SQLite: taken for writing at once, so two writers never deadlock).
    bool beginTransaction();
    bool commit();
    bool rollback();
    // Rolls back after a failed step, leaving lastError() the step's error, not the rollback's.
    void rollbackAfterFailure();
    // A transaction is under way on this connection (begun and neither committed nor rolled
    // back). A statement that fails inside it ends it: every statement after it is refused with
    // that failure, and the commit fails, until a rollback (or a rollback to a savepoint set
    // before the failure, or a clearError() that passes a refused statement over on purpose).
    // A failure after which the engine kept nothing of the transaction (a
    // deadlock, a cluster's conflict, a lock waited for too long: DbError::isRetryable; the
    // link gone) is rolled back at once.
    bool inTransaction() const;
    // The server is a node of a cluster that certifies each transaction against the other
    // nodes' (MariaDB Galera), known once per opening. Its reads then wait for what the cluster
    // committed before them (causal reads), and its transactions run with autocommit off and a
    // mark of their own that the commit checks (a transaction the cluster took back without a
    // word is never committed in part).
    bool isCluster();

    DbError lastError() const;
    // Forgets the last failure; inside a transaction the engine still holds (a statement it
    // refused), the caller passes that failure over on purpose and the transaction goes on.
    void clearError();
    // The first error since the connection opened, or since clearHaltingError(), after which no
    // write can succeed (DbError::haltsWrites: the server's link lost, the disk full), whatever
    // statements ran after it: a long run of writes asks it after a unit that failed.
    DbError haltingError() const;
    void clearHaltingError();
    // Operations built on this object report their own failures here.
    void setLastError(const DbError& error);

    // Tables of the base, and whether one exists (names compared without case).
    QStringList tableNames();
    bool hasTable(const QString& name);
    // The real spelling of a table name, or an empty text.
    QString tableSpelling(const QString& name);
    // Whether the table has the column (names compared without case), hidden columns of a
    // server included; known once per connection until a statement changes the schema.
    bool hasColumn(const QString& table, const QString& column);
    // A server column's collation ("utf8mb4_uca1400_as_ci"), known once per connection in the
    // same way; an empty text on the embedded base or for a column the table lacks.
    QString columnCollation(const QString& table, const QString& column);
    // Whether the server reads a list of values given as one JSON text into rows
    // (JSON_TABLE: MariaDB from 10.6, MySQL from 8.0), known once per connection.
    bool hasJsonTable();

    // The Qt connection (registration of SQL functions, tests).
    QSqlDatabase qtDatabase() const;

    bool operator==(const Database& other) const { return d_ == other.d_; }
    bool operator!=(const Database& other) const { return d_ != other.d_; }

private:
    friend class Recordset;
    explicit Database(std::shared_ptr<ConnectionData> d);
    bool executeNow(const EngineStatement& s);
    Recordset openRecordsetNow(const std::shared_ptr<RecordsetData>& r, EngineStatement& s);
    bool readRowsNow(EngineStatement s, const RowTexts& row);
    // Sends a read's text on `q`, with the read waiting to ride with it.
    bool execCarrying(QSqlQuery& q, const QString& text);
    std::shared_ptr<ConnectionData> d_;
};

// A record set: rows of a statement read one at a time, with the current row's fields
// by name (without case) or by position, moves, and writes of one
// row through bound INSERT/UPDATE/DELETE statements when it reads one table. Small results
// are read whole when opened; large SQLite results are streamed and run again to move back
// (the rows then show the base as it is now).
class Recordset {
public:
    Recordset();  // closed
    bool isOpen() const;
    void Close();

    // Position.
    bool Eof() const;
    bool MoveNext();
    bool MoveFirst();
    bool MoveLast();
    // Number of rows of the whole set, whatever the position (which it does not change).
    int RecordCount();
    // Current position from 0, or -1 at the end.
    int position() const;

    // Fields of the current row.
    int fieldCount() const;
    QString fieldName(int index) const;
    int fieldIndex(const QString& name) const;  // -1 when none
    // The column's type as the engine gives it: a server's own type (Short for a SMALLINT),
    // on the embedded base the kind of its declared type (QString when it declares none).
    QMetaType fieldType(int index) const;
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    QVariant value(int index) const;
    QVariant value(const QString& name) const;
    QVariant operator()(const QString& name) const { return value(name); }
    QVariant operator[](int index) const { return value(index); }
    bool isNull(const QString& name) const;
    // Typed reads; a null reads as the empty value.
    QString text(const QString& name) const;
    QString text(int index) const;
    qint64 toLong(const QString& name) const;
    int toInt(const QString& name) const;
    double toDouble(const QString& name) const;
    bool toBool(const QString& name) const;
    QDateTime toDateTime(const QString& name) const;
    QByteArray bytes(const QString& name) const;

    // Writes: AddNew or Edit, then setValue for the fields, then Update (or CancelUpdate).
    bool AddNew();
    bool Edit();
    bool setValue(const QString& name, const QVariant& value);
    bool Update();
    void CancelUpdate();
    bool Delete();
    // The key the base gave the row of the last AddNew/Update.
    qint64 lastInsertId() const;
    bool isUpdatable();

    DbError error() const;
    Database database() const;

private:
    friend class Database;
    explicit Recordset(std::shared_ptr<RecordsetData> d);
    std::shared_ptr<RecordsetData> d_;
};

// Reads a date text of the embedded base ("yyyy-MM-dd HH:mm:ss", the form SQLite's own date
// functions write, so text order is time order).
QDateTime parseSqliteDate(QStringView text);

}
