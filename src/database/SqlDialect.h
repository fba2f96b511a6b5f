#pragma once
#include "database/Engine.h"

#include <QDateTime>
#include <QList>
#include <QString>

// The program writes its statements once, in the dialect of the original desktop database
// (Access/Jet: #date# literals, * and ? in LIKE, TOP n, Now(), & ...). Before a statement is
// run it is rewritten for the engine in use. A few statements are written in MySQL form
// (backquotes, CURDATE() - INTERVAL n DAY, LIMIT, %): they reach MariaDB nearly as they are
// and are rewritten for SQLite. See docs/architecture.md, "SQL dialect", for the choices.
//
// What the connections must do for the rewritten text to mean what the program wrote:
// - SQLite: call registerSqliteFunctions() (SqliteFunctions.h) after every open; declare text
//   columns COLLATE NOCASE (the registered NOCASE ignores case in every alphabet, not accents);
//   store date-time values as sqliteDateTimeText() gives them.
// - MariaDB/MySQL: text columns in a case-blind, accent-sensitive collation. A backslash in a
//   literal is written CHAR(92), so the text means the same with or without NO_BACKSLASH_ESCAPES
//   (in Access literals a backslash is a plain character: "C:\dossier").
namespace orv {

// Rewrites a statement of the Access dialect for `engine`. Idempotent: rewriting a rewritten
// statement changes nothing. Cached by (engine, text); safe to call from any thread.
QString rewriteSql(const QString& accessSql, Engine engine);

// Statements the code writes in MySQL form: sent to MariaDB as they are (table names and
// aliases in their canonical case, literals with backslash escapes written without them, quoted
// dates MariaDB cannot read made ISO), rewritten for SQLite.
QString rewriteMySqlForm(const QString& mysqlSql, Engine engine);

// The same rewriting, with the positions (0-based, in order of appearance, `?` and `:name`
// alike) of the placeholders that stand as a LIKE pattern. On MySQL `x LIKE ?` becomes
// `x REGEXP ?`, so the value bound there must go through likeParameter().
struct RewrittenSql {
    QString text;
    QList<int> likeParameters;
};
RewrittenSql rewriteSqlWithParameters(const QString& accessSql, Engine engine);

// The value to bind for a LIKE placeholder listed in RewrittenSql::likeParameters, from a
// pattern in the Access form (* ? [..]): the pattern itself on SQLite, an anchored regular
// expression on MySQL.
QString likeParameter(const QString& accessPattern, Engine engine);

// Outside text made safe inside an Access LIKE pattern: * ? # [ % _ match themselves. Escape
// first, then put the pattern's own wildcards around it (and `?` for apostrophes, as the search
// screens do). Apostrophes are left alone: bind the pattern, or double them when splicing.
QString escapeLikeText(const QString& text);

// The form in which date-time values are stored on SQLite: local time, 'yyyy-MM-dd hh:mm:ss'.
// Values bound to date columns on SQLite must be written so (Qt would write an ISO 'T' form).
QString sqliteDateTimeText(const QDateTime& value);
// The same text of a day at midnight.
QString sqliteDateText(const QDate& day);

// Empties the rewrite cache (tests, benchmarks).
void clearSqlRewriteCache();

}
