#pragma once
#include <QSqlError>
#include <QString>

#include "database/Engine.h"
#include "shared/Outcome.h"

// Database errors, numbered as the program's error handlers test them: the numbers of the
// Access engine the program was written for, whichever engine reported the error.
namespace orv {

namespace DbErr {
enum : int {
    None = 0,
    NoCurrentRecord = 3021,        // read or write with no current row
    DuplicateKey = 3022,           // a unique key would be duplicated
    FileNotFound = 3024,           // the database file is missing
    ReadOnlyDatabase = 3027,       // write through a read-only base or a read-only record set
    TableExists = 3010,
    InvalidPath = 3044,            // the folder of the database cannot be reached
    FileInUse = 3045,              // the file is held by another program
    CannotLock = 3050,             // the file cannot be locked (busy beyond the wait)
    UnknownName = 3061,            // a name in the statement is not a column
    SyntaxError = 3075,
    UnknownTable = 3078,           // a name in the statement is not a table
    ConnectionFailed = 3151,       // the server cannot be reached or refused the login
    OdbcCallFailed = 3146,         // any other failure reported by the server
    FieldTooSmall = 3163,
    RecordLocked = 3218,           // another writer held the row or the file too long
    ItemNotFound = 3265,           // no field of that name in the record set
    NotADatabase = 3343,           // the file is not a database
    ObjectClosed = 3420,           // the base or the record set is closed
    TypeMismatch = 3464,
    NotUpdatable = 3326,           // the record set cannot be written (join, grouping)
};
}

struct DbError {
    int number = 0;
    QString description;
    QString nativeCode;  // the engine's own code, for the logs
    Engine engine = Engine::SQLite;  // whose code nativeCode is

    bool isError() const { return number != 0; }
    // The write failed for want of room: SQLite's SQLITE_FULL, the server's full disk or table.
    // The description is French; this tells the case without reading it. The two engines'
    // numbers overlap (the server's 1037, out of memory, ends in SQLite's 13), so each engine's
    // code is read as its own.
    bool isDiskFull() const
    {
        bool ok = false;
        const int code = nativeCode.toInt(&ok);
        if (!ok)
            return false;
        return engine == Engine::MySQL ? code == 1021 || code == 1114 : (code & 0xff) == 13;
    }
    // The server's link is gone: no server at its address (2002, 2003), gone away (2006), lost
    // during a statement (2013, 2055), shutting down (1053), the connection killed (1927).
    bool isConnectionLoss() const
    {
        if (engine != Engine::MySQL)
            return false;
        bool ok = false;
        const int code = nativeCode.toInt(&ok);
        return ok && (code == 2002 || code == 2003 || code == 2006 || code == 2013 || code == 2055 || code == 1053
                      || code == 1927);
    }
    // No later write of the same run can succeed: the link is lost or the disk has no room.
    // A long run of writes stops at such an error rather than fail every row after it.
    bool haltsWrites() const { return isConnectionLoss() || isDiskFull(); }
    static DbError make(int number, const QString& description)
    {
        return DbError{number, description, {}};
    }
};

// The error number the program's handlers expect for an engine's error.
DbError mapSqlError(Engine engine, const QSqlError& error);
// The same for a SQLite result code (extended or primary) and its message.
DbError mapSqliteError(int code, const QString& text);

// The engine-independent description of an error number ("Aucun enregistrement en cours").
QString dbErrorText(int number);

// A failure of the base told to the user by `message` and logged under `label` with its error.
inline Outcome baseFailure(const QString& message, const QString& label, const DbError& e)
{
    return Outcome::failure(message, label, e.number, e.description);
}

}
