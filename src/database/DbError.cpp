#include "database/DbError.h"

namespace orv {

namespace {

// SQLite primary result codes (the low byte of an extended code).
enum SqliteCode : int {
    SqliteError = 1,
    SqlitePerm = 3,
    SqliteBusy = 5,
    SqliteLocked = 6,
    SqliteReadOnly = 8,
    SqliteIoErr = 10,
    SqliteCorrupt = 11,
    SqliteCantOpen = 14,
    SqliteConstraint = 19,
    SqliteMismatch = 20,
    SqliteNotADb = 26,
};

int fromSqlite(int code, const QString& text)
{
    const int primary = code & 0xff;
    switch (primary) {
    case SqliteBusy:
    case SqliteLocked:
        return DbErr::CannotLock;
    case SqliteReadOnly:
    case SqlitePerm:
        return DbErr::ReadOnlyDatabase;
    case SqliteCantOpen:
        return DbErr::InvalidPath;
    case SqliteNotADb:
    case SqliteCorrupt:
        return DbErr::NotADatabase;
    case SqliteConstraint:
        return text.contains(QLatin1String("UNIQUE"), Qt::CaseInsensitive)
                       || text.contains(QLatin1String("PRIMARY KEY"), Qt::CaseInsensitive)
                   ? DbErr::DuplicateKey
                   : DbErr::OdbcCallFailed;
    case SqliteMismatch:
        return DbErr::TypeMismatch;
    default:
        break;
    }
    // SQLite reports most statement faults as a plain error with a text.
    if (text.contains(QLatin1String("no such column"), Qt::CaseInsensitive)
        || text.contains(QLatin1String("has no column named"), Qt::CaseInsensitive))
        return DbErr::UnknownName;
    if (text.contains(QLatin1String("no such table"), Qt::CaseInsensitive))
        return DbErr::UnknownTable;
    if (text.contains(QLatin1String("already exists"), Qt::CaseInsensitive))
        return DbErr::TableExists;
    if (text.contains(QLatin1String("syntax error"), Qt::CaseInsensitive)
        || text.contains(QLatin1String("unrecognized token"), Qt::CaseInsensitive))
        return DbErr::SyntaxError;
    if (text.contains(QLatin1String("database is locked"), Qt::CaseInsensitive))
        return DbErr::CannotLock;
    if (text.contains(QLatin1String("unable to open"), Qt::CaseInsensitive))
        return DbErr::InvalidPath;
    if (text.contains(QLatin1String("not a database"), Qt::CaseInsensitive))
        return DbErr::NotADatabase;
    if (text.contains(QLatin1String("readonly"), Qt::CaseInsensitive)
        || text.contains(QLatin1String("read-only"), Qt::CaseInsensitive))
        return DbErr::ReadOnlyDatabase;
    return DbErr::OdbcCallFailed;
}

int fromMySql(int code)
{
    switch (code) {
    case 1054:  // unknown column
        return DbErr::UnknownName;
    case 1146:  // unknown table
        return DbErr::UnknownTable;
    case 1050:  // table exists
        return DbErr::TableExists;
    case 1062:  // duplicate entry
    case 1586:
        return DbErr::DuplicateKey;
    case 1064:  // syntax
    case 1149:
        return DbErr::SyntaxError;
    case 1406:  // data too long
        return DbErr::FieldTooSmall;
    case 1205:  // lock wait timeout
    case 1213:  // deadlock
        return DbErr::RecordLocked;
    case 1292:  // incorrect value (dates, numbers)
    case 1366:
    case 1367:
        return DbErr::TypeMismatch;
    case 1036:  // table read only
    case 1290:  // --read-only server
        return DbErr::ReadOnlyDatabase;
    case 1044:  // access denied to database
    case 1045:  // access denied for user
    case 1049:  // unknown database
    case 1040:  // too many connections
    case 2002:  // cannot connect through socket
    case 2003:  // cannot connect to server
    case 2005:  // unknown host
    case 2026:  // SSL connection error
        return DbErr::ConnectionFailed;
    default:
        return DbErr::OdbcCallFailed;
    }
}

}

DbError mapSqlError(Engine engine, const QSqlError& error)
{
    if (error.type() == QSqlError::NoError)
        return {};
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.driverText();
    DbError e;
    e.nativeCode = error.nativeErrorCode();
    e.description = text;
    if (engine == Engine::SQLite) {
        e.number = fromSqlite(ok ? code : 0, text);
    } else {
        e.number = ok ? fromMySql(code) : DbErr::OdbcCallFailed;
        if (!ok && error.type() == QSqlError::ConnectionError)
            e.number = DbErr::ConnectionFailed;
    }
    if (e.description.isEmpty())
        e.description = dbErrorText(e.number);
    return e;
}

DbError mapSqliteError(int code, const QString& text)
{
    DbError e;
    e.nativeCode = QString::number(code);
    e.description = text;
    e.number = fromSqlite(code, text);
    if (e.description.isEmpty())
        e.description = dbErrorText(e.number);
    return e;
}

QString dbErrorText(int number)
{
    switch (number) {
    case DbErr::None:
        return {};
    case DbErr::NoCurrentRecord:
        return QStringLiteral("Aucun enregistrement en cours.");
    case DbErr::DuplicateKey:
        return QStringLiteral("Cette valeur existe déjà pour une clé unique.");
    case DbErr::FileNotFound:
        return QStringLiteral("Fichier de base de données introuvable.");
    case DbErr::ReadOnlyDatabase:
        return QStringLiteral("Mise à jour impossible : la base ou l'objet est en lecture seule.");
    case DbErr::InvalidPath:
        return QStringLiteral("Le chemin de la base de données n'est pas accessible.");
    case DbErr::FileInUse:
        return QStringLiteral("Le fichier de base de données est déjà utilisé.");
    case DbErr::CannotLock:
        return QStringLiteral("Le fichier de base de données ne peut pas être verrouillé.");
    case DbErr::UnknownName:
        return QStringLiteral("Un nom de la requête n'est pas une colonne.");
    case DbErr::UnknownTable:
        return QStringLiteral("Table ou requête introuvable.");
    case DbErr::ConnectionFailed:
        return QStringLiteral("La connexion au serveur de base de données a échoué.");
    case DbErr::ItemNotFound:
        return QStringLiteral("Élément introuvable dans cette collection.");
    case DbErr::ObjectClosed:
        return QStringLiteral("L'objet de base de données est fermé.");
    case DbErr::NotUpdatable:
        return QStringLiteral("Cet ensemble d'enregistrements ne peut pas être mis à jour.");
    case DbErr::NotADatabase:
        return QStringLiteral("Le fichier n'est pas une base de données.");
    case DbErr::TypeMismatch:
        return QStringLiteral("Type de données incompatible dans l'expression du critère.");
    default:
        return QStringLiteral("Erreur de base de données %1.").arg(number);
    }
}

}
