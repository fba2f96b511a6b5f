#pragma once
#include <QElapsedTimer>
#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVarLengthArray>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <sqlite3.h>

#include "database/BaseFileHealth.h"
#include "database/Database.h"

// What a connection and its record sets share, private to the files that implement
// `Database` and `Recordset` (opening, statements, reading rows, writing rows, values):
// the connection's caches of prepared statements, a record set's rows read so far, and the
// conversions of values to and from both engines.
namespace orv {

// How a value read from a column is handed to callers, so that both engines give the same
// kinds: dates as QDateTime, yes/no as bool.
enum class ReadKind : unsigned char { Plain, Date, YesNo, Expression };

constexpr int kPreparedCacheSize = 48;
// Rows of a SQLite result kept for moving back; a larger result is read as a stream, and a
// move back runs the statement again (as the first engine's record sets showed the rows
// as they are now).
constexpr int kKeptRows = 256;
constexpr qint64 kServerIdleCheckMs = 30000;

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

// A statement for the engine and the values to bind to it.
struct EngineStatement {
    QString text;
    QVariantList values;
};

// What a statement does to the transaction under way, read from its text.
enum class TransactionStep : unsigned char { None, Begin, Commit, Rollback, RollbackToSavepoint, Savepoint };
TransactionStep transactionStepOf(QStringView engineText);

// How the layer follows a connection's transaction: a statement that fails inside it ends it
// (DatabaseTransactions.cpp).
enum class TransactionState : unsigned char {
    None,
    Open,
    Failed,  // a statement failed: still open on the engine, nothing runs but a rollback
    Lost,    // the engine took it back (a deadlock, a cluster's conflict, the link gone)
};

// Before a statement: run it, refuse it (lastError() the transaction's failure), or count it
// done without sending it (a rollback of a transaction the engine already took back).
enum class StatementGate : unsigned char { Run, Refuse, Done };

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
    DbError halting;  // the first error since the connection opened after which no write can succeed
    qint64 lastInsertId = 0;
    int rowsAffected = 0;
    QHash<QString, QSqlQuery> prepared;           // MySQL statements run again and again
    // MySQL record-set statements with values, prepared once and run again for each look-up.
    // A record set takes its statement out while it reads and puts it back when done, so two
    // sets open on one text never share one.
    QHash<QString, QSqlQuery> preparedReads;
    QHash<QString, sqlite3_stmt*> sqlitePrepared;  // the same on SQLite
    QHash<QString, sqlite3_stmt*> sqliteReads;     // and preparedReads on SQLite
    // The names and kinds of a read statement's columns, made once for the statement: they
    // change only when SQLite prepares it again for a new schema, which it counts.
    struct SqliteColumns {
        int reprepares = 0;
        QStringList names;
        QList<ReadKind> kinds;
        QList<QMetaType> nullTypes;
    };
    QHash<sqlite3_stmt*, SqliteColumns> sqliteColumns;  // entries live as long as their statement
    QList<RecordsetData*> recordsets;
    QStringList tables;
    bool tablesKnown = false;
    QHash<QString, QStringList> tableColumns;  // folded table name -> its columns
    QHash<QString, bool> columnsFound;          // "table.column" folded -> whether it exists
    QHash<QString, QString> columnCollations;   // "table.column" folded -> a server column's collation
    int jsonTable = -1;                         // a server's JSON_TABLE: -1 not asked yet, 0 none, 1 there
    QElapsedTimer lastUse;
    TransactionState transaction = TransactionState::None;
    DbError transactionFailure;       // the failure that ended the transaction under way
    int transactionStatements = 0;    // statements run inside it, its commit included
    // A node of a cluster (MariaDB Galera), asked once per opening: -1 not known yet.
    int cluster = -1;
    qint64 transactionToken = 0;      // a cluster's transaction's mark (DatabaseTransactions.cpp)
    // The read that rides with the next one (Database::carryWithNextRead).
    struct CarriedRead {
        QString text;
        std::function<bool(std::span<const QByteArrayView>)> row;
        std::function<void(bool)> done;
    };
    std::optional<CarriedRead> carried;
    void dropCarried()
    {
        if (carried) {
            const std::function<void(bool)> done = std::move(carried->done);
            carried.reset();
            if (done)
                done(false);
        }
    }

    // Around each statement sent on the connection (DatabaseTransactions.cpp).
    StatementGate beforeStatement(TransactionStep step);
    void afterStatement(TransactionStep step, bool ok);
    // Rolls back on the engine without touching `error` (the caller's failure stays the one told).
    void rollbackQuietly();

    ~ConnectionData() { close(); }
    void close();
    void clearPrepared();
    void clearReads()
    {
        preparedReads.clear();
        for (sqlite3_stmt* st : std::as_const(sqliteReads))
            sqlite3_finalize(st);
        sqliteReads.clear();
        sqliteColumns.clear();
    }
    void setError(const DbError& e) { error = e; }
    void setError(const QSqlError& e) { noteError(mapSqlError(engine, e)); }
    void noteError(const DbError& e)
    {
        error = e;
        if (!halting.isError() && e.haltsWrites())
            halting = e;
        if (engine == Engine::SQLite && !opening && reportsCorruption(e.nativeCode.toInt()))
            sqliteReportedCorruption(handle);
        // Server gone away, lost connection, or a link that cannot be used again.
        if (engine == Engine::MySQL
            && (e.nativeCode == QLatin1String("2006") || e.nativeCode == QLatin1String("2013")
                || e.nativeCode == QLatin1String("2055"))) {
            broken = true;
            // The client's side of the link goes at once: the statements prepared on it are
            // then let go without asking the server that is gone (the driver's English
            // "unable to free statement handle" on the program's output).
            if (db.isOpen())
                db.close();
        }
    }
    void setSqliteError() { noteError(sqliteError(handle)); }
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
    bool afterDelete = false;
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
    // A row to read or change: not after the last, not just deleted.
    bool hasCurrentRow() const { return !(afterDelete || atEnd() || pos < base); }
    void setError(int number, const QString& text = {})
    {
        error = DbError::make(number, text.isEmpty() ? dbErrorText(number) : text);
        if (conn)
            conn->error = error;
    }
};

namespace dbimpl {

// A text in the form SQLite's date functions write ("yyyy-MM-dd HH:mm:ss").
bool looksLikeSqliteDate(const QString& s);
// A value made ready for binding on `engine`.
QVariant boundValue(const QVariant& v, Engine engine);
// A value read from a column, handed out in the same kind by both engines.
QVariant readValue(QVariant v, ReadKind kind);
// How each column of a SQLite statement is handed out, from its declared type.
void sqliteKinds(sqlite3_stmt* stmt, QList<ReadKind>* kinds, QList<QMetaType>* nullTypes);
QList<ReadKind> mysqlKinds(const QSqlRecord& rec);
// Binds the values (made ready by boundValue) to a SQLite statement. The values must
// outlive the statement's steps: texts and blobs are not copied.
int bindSqlite(sqlite3_stmt* stmt, const QVariantList& values);
// A server's statement with its values (made ready by boundValue) written in at its "?" markers
// as literals that need no escaping (texts and bytes in hexadecimal, whatever the server's
// modes), so that a read crosses once: a prepared statement is reset by the driver before each
// run, one more exchange with the server. Empty when a value has no such literal or the markers
// do not match the values: the statement is then prepared.
QString mysqlTextWithValues(const QString& sql, const QVariantList& values);

}

}
