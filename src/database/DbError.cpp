/*
 * Turns a failure of either engine into a DbError: the engine's own code, a DbErr number the
 * program can test and a French sentence. mapSqlError takes a QSqlError of either engine,
 * mapSqliteError a raw SQLite code and text. Number and sentence come from separate functions, so
 * a code added to one may need its match in the other. SQLite failures are judged by result code
 * first and by wording next, MySQL ones by the server's number. When no sentence comes out,
 * dbErrorText supplies one from the number.
 */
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

// The result code decides when it is specific enough. A plain error, a code with no case such as
// SqliteIoErr, or the 0 that mapSqlError passes when it has no number goes on to the tests of the
// wording, and what they do not recognise ends as OdbcCallFailed.
int fromSqlite(int code, const QString& text)
{
    // Extended codes keep the primary code in their low byte: 2067 is 8 * 256 + 19, so it is
    // handled as SqliteConstraint.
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
        // The wording tells a duplicate from the other constraints, so this works whether or not
        // extended codes are reported. A missing mandatory value, a broken foreign key or a
        // trigger's refusal ends as OdbcCallFailed.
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
    // From here on the tests repeat conditions the switch knows by code, for failures that arrive
    // without that code.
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

// Goes by the number alone, so a server set to another message language gives the same DbErr. The
// names mysqlFrench takes out of the text do depend on the English wording.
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
    // Both ask for a retry, but not of the same extent: by default a lock wait timeout undoes the
    // statement alone, while a deadlock rolls back the whole transaction. RecordLocked does not
    // tell them apart; nativeCode does.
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


// The name an engine's message quotes after `before` ("no such table: Societes", "Unknown
// column 'Nom' in 'field list'"): identifiers, not words, so they go into the French text.
QString quotedName(const QString& text, const QString& before)
{
    // Looks at the first occurrence of `before` and takes what follows it. With "Unknown column",
    // the message "Unknown column 'Nom' in 'field list'" leaves "'Nom' in 'field list'"; the
    // closing quote is at index 4, which gives Nom. When `before` is absent the result is empty,
    // and withName then leaves the name out.
    const qsizetype at = text.indexOf(before, 0, Qt::CaseInsensitive);
    if (at < 0)
        return QString();
    QString rest = text.mid(at + before.size()).trimmed();
    if (rest.startsWith(u'\'') || rest.startsWith(u'"') || rest.startsWith(u'`')) {
        const QChar q = rest[0];
        const qsizetype end = rest.indexOf(q, 1);
        // The name ends at the next quote of the same kind. A message cut short before its closing
        // quote still gives what is left of the name.
        return end > 0 ? rest.mid(1, end - 1) : rest.mid(1);
    }
    return rest.section(u' ', 0, 0);
}

QString withName(const QString& text, const QString& name)
{
    // Adds the final full stop itself, so callers pass a sentence without one. "Table introuvable"
    // with the name Clients becomes "Table introuvable : Clients."
    return name.isEmpty() ? text + u'.' : text + QStringLiteral(" : ") + name + u'.';
}

// SQLite's words told in French, by the kind of failure. A text that is none of SQLite's own
// (a function of the program refusing a value) is already the program's and stays.
QString sqliteFrench(int code, const QString& text)
{
    // Same order as fromSqlite: the primary code first, then the wording for codes that say too
    // little. Unlike there, the constraint cases also pull the column or rule out of the message.
    switch (code & 0xff) {
    case SqlitePerm:
    case SqliteReadOnly:
        return QStringLiteral("La base de données est en lecture seule : rien ne peut y être écrit.");
    case SqliteBusy:
    case SqliteLocked:
        return QStringLiteral("La base de données est occupée par un autre programme ou un autre poste.");
    case 7:
        return QStringLiteral("Mémoire insuffisante pour la base de données.");
    case 9:
        return QStringLiteral("Opération interrompue.");
    case SqliteIoErr:
        return QStringLiteral("Erreur de lecture ou d'écriture sur le disque de la base de données.");
    case SqliteCorrupt:
        return QStringLiteral("Le fichier de la base de données est endommagé.");
    case 13:
        return QStringLiteral("Le disque de la base de données est plein.");
    case SqliteCantOpen:
        return QStringLiteral("Le fichier de la base de données ne peut pas être ouvert.");
    case 17:
        return QStringLiteral("La structure de la base a changé pendant la requête.");
    case 18:
        return QStringLiteral("Valeur trop grande pour la base de données.");
    case SqliteConstraint:
        if (text.contains(QLatin1String("UNIQUE"), Qt::CaseInsensitive)
            || text.contains(QLatin1String("PRIMARY KEY"), Qt::CaseInsensitive))
            return withName(QStringLiteral("Cette valeur existe déjà pour une clé unique"),
                            quotedName(text, QStringLiteral("constraint failed:")));
        // "NOT NULL constraint failed: Clients.Nom" becomes "Une valeur obligatoire manque :
        // Clients.Nom."
        if (text.contains(QLatin1String("NOT NULL"), Qt::CaseInsensitive))
            return withName(QStringLiteral("Une valeur obligatoire manque"),
                            quotedName(text, QStringLiteral("constraint failed:")));
        // A refusal raised by a trigger carries its own words; SQLite's other rules name what
        // they guard.
        if (!text.contains(QLatin1String("constraint failed"), Qt::CaseInsensitive))
            return text;
        // A check constraint puts its name after the colon. "FOREIGN KEY constraint failed" has no
        // colon, so quotedName finds nothing and the sentence stands without a name.
        return withName(QStringLiteral("Une règle de la base de données n'est pas respectée"),
                        quotedName(text, QStringLiteral("constraint failed:")));
    case SqliteMismatch:
        return QStringLiteral("Type de données incompatible.");
    case 21:
        return QStringLiteral("Usage incorrect de la base de données.");
    case 25:
        return QStringLiteral("Paramètre de requête hors limites.");
    case SqliteNotADb:
        return QStringLiteral("Le fichier n'est pas une base de données.");
    default:
        break;
    }
    const struct {
        const char* english;
        const char* french;
    } words[] = {
        {"no such table:", "Table introuvable"},
        {"no such column:", "Colonne introuvable"},
        {"has no column named", "Colonne introuvable"},
        {"ambiguous column name:", "Nom de colonne ambigu"},
        {"no such function:", "Fonction inconnue"},
        {"already exists", "Cet objet existe déjà dans la base"},
    };
    // The first row whose English text occurs in the message wins. That text also marks where the
    // name begins, so it must be the words that come right before the name; "already exists" is
    // the exception handled below.
    for (const auto& w : words) {
        const QString english = QString::fromLatin1(w.english);
        if (!text.contains(english, Qt::CaseInsensitive))
            continue;
        // In "table Clients already exists" the name comes before the phrase, so it is looked for
        // after "table". An index that already exists has no such word in its message and is told
        // without a name.
        const QString name = english == QLatin1String("already exists") ? quotedName(text, QStringLiteral("table"))
                             : english == QLatin1String("has no column named") ? quotedName(text, english)
                                                                               : quotedName(text, english);
        // The French words hold accented letters in UTF-8, so reading them as Latin-1 like the
        // English ones would garble them.
        return withName(QString::fromUtf8(w.french), name);
    }
    if (text.contains(QLatin1String("syntax error"), Qt::CaseInsensitive)
        || text.contains(QLatin1String("unrecognized token"), Qt::CaseInsensitive)
        || text.contains(QLatin1String("incomplete input"), Qt::CaseInsensitive))
        return withName(QStringLiteral("Erreur de syntaxe dans la requête, près de"), quotedName(text, QStringLiteral("near")));
    // The calls below pass a primary code to reuse its sentence. Each of those codes returns from
    // the switch, so the recursion goes one level deep; a code without a case there would come
    // back to these tests and loop.
    if (text.contains(QLatin1String("database is locked"), Qt::CaseInsensitive))
        return sqliteFrench(SqliteBusy, text);
    if (text.contains(QLatin1String("unable to open"), Qt::CaseInsensitive)
        || text.contains(QLatin1String("Error opening database"), Qt::CaseInsensitive))
        return sqliteFrench(SqliteCantOpen, text);
    if (text.contains(QLatin1String("not a database"), Qt::CaseInsensitive))
        return sqliteFrench(SqliteNotADb, text);
    if (text.contains(QLatin1String("malformed"), Qt::CaseInsensitive))
        return sqliteFrench(SqliteCorrupt, text);
    if (text.contains(QLatin1String("readonly"), Qt::CaseInsensitive)
        || text.contains(QLatin1String("read-only"), Qt::CaseInsensitive))
        return sqliteFrench(SqliteReadOnly, text);
    if (text.contains(QLatin1String("disk is full"), Qt::CaseInsensitive))
        return sqliteFrench(13, text);
    if (text.contains(QLatin1String("out of memory"), Qt::CaseInsensitive))
        return sqliteFrench(7, text);
    // An unknown text must come back unchanged: mapSqlError compares the result with its input to
    // see that nothing was recognised.
    return text;
}

// The server's words told in French, by its error number; names it quotes are kept.
QString mysqlFrench(int code, const QString& text)
{
    // Filled when the message reads like "Can't connect to MySQL server on 'host'". A failure
    // through a local socket names no host this way, so the sentence then goes without one.
    const QString serveur = quotedName(text, QStringLiteral("server on"));
    switch (code) {
    case 1044:
        return QStringLiteral("Accès refusé à cette base de données du serveur MySQL.");
    case 1045:
        return QStringLiteral("Le serveur MySQL a refusé l'utilisateur ou son mot de passe.");
    case 1049:
        return withName(QStringLiteral("Base de données inconnue sur le serveur MySQL"),
                        quotedName(text, QStringLiteral("Unknown database")));
    case 1040:
        return QStringLiteral("Trop de connexions au serveur MySQL.");
    case 2002:
    case 2003:
        return withName(QStringLiteral("Connexion impossible au serveur MySQL"), serveur);
    case 2005:
        return withName(QStringLiteral("Serveur MySQL introuvable"), quotedName(text, QStringLiteral("server host")));
    case 2006:
    case 2013:
    case 2055:
        return QStringLiteral("La connexion au serveur MySQL a été perdue.");
    case 2026:
        return QStringLiteral("La connexion chiffrée (SSL) au serveur MySQL a échoué.");
    case 1054:
        return withName(QStringLiteral("Colonne introuvable"), quotedName(text, QStringLiteral("Unknown column")));
    case 1146:
        // The server quotes the table with its database, so 'gestion.clients' is shown as
        // gestion.clients.
        return withName(QStringLiteral("Table introuvable"), quotedName(text, QStringLiteral("Table")));
    case 1050:
        return withName(QStringLiteral("Cette table existe déjà"), quotedName(text, QStringLiteral("Table")));
    case 1062:
    case 1586:
        return QStringLiteral("Cette valeur existe déjà pour une clé unique.");
    case 1064:
    case 1149: {
        // A trigger the server could not read when it opened the table is told as a syntax
        // error of whatever statement writes that table: the statement is not at fault, and the
        // server's words say which it is.
        if (text.contains(QLatin1String("has an error in its body"), Qt::CaseInsensitive))
            return QStringLiteral("Le serveur MySQL ne peut pas lire un déclencheur de la table écrite (l'instruction n'est "
                                  "pas en cause) : « %1 ».")
                .arg(text.trimmed().left(200));
        // The place the server stopped reading, a piece of the statement itself: the one clue
        // to a statement a person never sees.
        const QString pres = quotedName(text, QStringLiteral("near")).left(80);
        // A statement that ends too early is reported as near '', which gives an empty piece and
        // the sentence without a place.
        return pres.isEmpty() ? QStringLiteral("Erreur de syntaxe dans la requête.")
                              : QStringLiteral("Erreur de syntaxe dans la requête, près de « %1 ».").arg(pres);
    }
    case 1406:
        return withName(QStringLiteral("Valeur trop longue pour la colonne"), quotedName(text, QStringLiteral("for column")));
    case 1205:
        return QStringLiteral("Attente de verrou dépassée : un autre poste tient ces lignes.");
    case 1213:
        return QStringLiteral("Conflit de verrous avec un autre poste : l'opération est annulée.");
    case 1292:
    case 1366:
    case 1367:
        return withName(QStringLiteral("Valeur incorrecte pour la colonne"), quotedName(text, QStringLiteral("for column")));
    case 1036:
    case 1290:
        return QStringLiteral("Le serveur MySQL est en lecture seule : rien ne peut y être écrit.");
    case 1021:
    case 1114:
        return QStringLiteral("Le disque du serveur MySQL est plein.");
    case 4165:
        // The server's own words name what it refused.
        return text.trimmed().isEmpty()
                   ? QStringLiteral("La grappe de serveurs MySQL (Galera) refuse cette opération (4165).")
                   : QStringLiteral("La grappe de serveurs MySQL (Galera) refuse cette opération (4165) : « %1 ».")
                         .arg(text.trimmed());
    default:
        break;
    }
    // A failure this list does not tell keeps the server's own words beside its number.
    if (!text.trimmed().isEmpty())
        return QStringLiteral("Erreur du serveur MySQL (%1) : « %2 ».").arg(code).arg(text.trimmed());
    return QStringLiteral("Erreur du serveur MySQL (%1).").arg(code);
}
}

DbError mapSqlError(Engine engine, const QSqlError& error)
{
    if (error.type() == QSqlError::NoError)
        return {};
    // Tells whether the driver gave a number, and is needed again at the end. Without one, a text
    // that sqliteFrench returned unchanged is replaced by the number's text; with one, such as a
    // plain error raised by a function of the program, it is kept.
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    // The database's own message is preferred because the patterns are written for it; the
    // driver's text stands in when that is empty.
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.driverText();
    DbError e;
    e.nativeCode = error.nativeErrorCode();
    e.engine = engine;
    if (engine == Engine::SQLite) {
        e.number = fromSqlite(ok ? code : 0, text);
        e.description = sqliteFrench(ok ? code : 0, text);
    } else {
        // Without a server number the QSqlError type is the one remaining clue, and it can tell a
        // failed connection but nothing finer.
        e.number = ok ? fromMySql(code) : DbErr::OdbcCallFailed;
        if (!ok && error.type() == QSqlError::ConnectionError)
            e.number = DbErr::ConnectionFailed;
        // Without a server's number the driver's own words (English) say nothing more than
        // the number does.
        e.description = ok ? mysqlFrench(code, text) : QString();
    }
    // A driver's message that no pattern told (Qt's own English) gives way to the number's text.
    if (e.description.isEmpty() || (!ok && e.description == text))
        e.description = dbErrorText(e.number);
    return e;
}

// For a caller that already holds a SQLite result code, so there is no test for a missing number
// and an unrecognised text is kept. nativeCode keeps the full extended code, such as 2067, while
// number and description go by its low byte. The engine field is not set here.
DbError mapSqliteError(int code, const QString& text)
{
    DbError e;
    e.nativeCode = QString::number(code);
    e.description = sqliteFrench(code, text);
    e.number = fromSqlite(code, text);
    // An empty message with a code the switch does not know leaves no description, so the number,
    // set just above, has to provide it.
    if (e.description.isEmpty())
        e.description = dbErrorText(e.number);
    return e;
}

// The general sentence for a number, used when the engine gave nothing better to show. It names no
// table or column, as it knows nothing but the number.
QString dbErrorText(int number)
{
    switch (number) {
    case DbErr::None:
        // No error gives an empty text, so a caller can show the result without testing the number
        // first.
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
    // Neither mapper above produces this number, nor ObjectClosed or NotUpdatable below; their
    // sentences are reached by calling dbErrorText directly.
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
        // Numbers without a sentence of their own end here, among them OdbcCallFailed, SyntaxError
        // and RecordLocked. A MySQL failure with no server number that is not a connection error
        // is therefore shown by its DbErr number alone.
        return QStringLiteral("Erreur de base de données %1.").arg(number);
    }
}

}
