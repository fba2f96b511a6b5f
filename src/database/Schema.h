#pragma once
#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

#include "database/ColumnKind.h"
#include "database/Engine.h"

// The database schema: every table and column the program reads or writes, with its kind,
// in one list from which the tables of both engines are made. A new embedded base and a
// new MariaDB/MySQL base are created from it by createSchema().
namespace orv {

class Database;

struct ColumnSpec {
    QString name;
    ColumnKind kind = ColumnKind::Text;
    int width = 0;          // Text: the most characters it holds
    bool notNull = false;
    QString defaultValue{}; // SQL literal, or empty
    bool exact = false;     // Text: compared byte for byte (case and accents count)
    // An older base gets it only where its own feature adds it, after asking the user
    // (ensureSchemaColumns leaves it out).
    bool addedOnRequest = false;
};

// A column a server base makes from a short text column of the same row and keeps itself, for
// an index to read: in a collation that sets case and accents aside (an index then finds a text
// whatever its accents), or byte for byte (an index read in its order then groups equal texts
// by comparing bytes). It is invisible: `Select *` does not return it and inserts never name
// it, so no reader or writer of the row meets it, an earlier version of the program included.
struct ServerKeyColumn {
    QString name;
    QString source;
    bool exact = false;  // byte for byte, else accent- and case-blind
};

struct TableSpec {
    QString name;
    std::vector<ColumnSpec> columns;
    QStringList indexes;    // indexed columns, one index each ("A,B": one index on both)
    QString primaryKey{};   // tables without `Num`: the columns of their primary key ("A,B")
    // Statements that follow the table's creation on the embedded base and on a server
    // (triggers, a first row, a server's extra key), each harmless when what it makes is
    // already there: ensureSchemaAfter() runs them again on a base made by an earlier version.
    QStringList sqliteAfter{};
    QStringList mysqlAfter{};
    // Server base only: its key columns and the indexes over them (as `indexes`); the
    // accent-blind ones are made where the base's collation has an accent-blind form that can
    // be trusted (accentBlindCollation), an index only when its columns are all made.
    std::vector<ServerKeyColumn> serverKeys{};
    QStringList serverKeyIndexes{};
    // Server base only: indexes (as `indexes`) that only a server's plans are the better for.
    QStringList serverIndexes{};
    // Columns whose values a row holds once together ("A,B"), as the base itself enforces it
    // (a unique index, on a cluster too): the rows two workstations starting at the same moment
    // would each add are added once, by an insertion that leaves a row already there alone
    // (insertionSiAbsente). Their text columns hold '' rather than no value, which the base
    // would count apart from every other.
    QStringList uniques{};
    // Server base only: a number column of its own, first, and the primary key made of it and
    // the table's columns ("Mot,Id"), for a table the embedded base keys by its row numbers.
    QString serverKey{};
    QString serverPrimaryKey{};
    bool hasKey() const;    // has the key column `Num`
};

// The collation of the accent-blind key columns of a server base whose texts compare in
// `collation`, or an empty text when it has none whose equality holds every text its
// case-blind regular expressions match (then no key column is made, and the searches that
// would use them read the rows as they always did).
QString accentBlindCollation(const QString& collation);
// Whether the accent-blind key of a text finds every row that a case-blind regular expression
// made of `text` matches: false for a text holding the Greek iota or the combining
// ypogegrammeni, which the expression takes for one another and the collation does not.
bool accentBlindKeyHolds(QStringView text);


const std::vector<TableSpec>& schemaTables();

// The candidates' counts by status kept ahead in `StatutsCV` (database/StatutsCV): makes the
// triggers on `CV` and counts the rows as they stand, with no write of another workstation
// between the two (the embedded base's transaction; on a server the triggers first, then the
// counts replaced in a transaction that another writer's count conflicts with, on one server as
// on a cluster), again when an earlier version's triggers differ. Nothing to do when they are
// there. False when the base refused (a server user without the right to make triggers): the
// list then counts the rows. `createSchema` and `ensureSchemaAfter` run it.
bool ensureStatusCounts(Database& db);
// The triggers on `Lexique` that give the word index's stamp (`LexiqueVersion.Version`, embedded
// base only, for earlier copies of the program) a new value at every row written or removed.
const QStringList& lexiqueStampTriggers();
// The triggers on `Lexique` that write each change of a row into `LexiqueJournal` (on insert,
// update and delete, in this order), on both engines.
const QStringList& lexiqueJournalTriggers();
// A random 32-bit value in a server's SQL.
QString lexiqueServerStamp();
// Table and column by name, compared without case; nullptr when unknown.
const TableSpec* findTableSpec(QStringView table);
const ColumnSpec* findColumnSpec(QStringView table, QStringView column);
// The most characters a short text column holds (its width, or the default width); 0 for a
// column that is not a short text (a long text, a number, a date) or that is unknown.
int largeurColonne(QStringView table, QStringView column);

// The statements that create the schema on `engine` (tables that exist are kept).
// `mysqlCollation` names the collation of the MySQL text columns.
QStringList schemaStatements(Engine engine, const QString& mysqlCollation = {});
// The statements that create one table of the schema and its indexes (kept when it exists).
QStringList tableStatements(Engine engine, const TableSpec& table, const QString& mysqlCollation = {});

// The collation of text columns on a MySQL server: case ignored, accents kept where the
// server offers one (as the first engine compared texts), else case and accents ignored.
QString chooseMySqlCollation(Database& db);

// Creates the missing tables and indexes on an open base. Returns false (the base's
// lastError() tells why) when a statement fails.
bool createSchema(Database& db);

// "INSERT IGNORE INTO " or "INSERT OR IGNORE INTO ", as the base's engine writes an insertion
// that leaves a row of the same unique key alone (rowsAffected() then 0).
QString insertionSiAbsente(const Database& db);

// Creates the tables of the schema that an existing base lacks, with their indexes (a base
// made by an earlier version). False when one could not be made; the others are still made.
bool ensureSchemaTables(Database& db);

// Runs again, for every table of the schema the base has, the statements that follow its
// creation (TableSpec::sqliteAfter / mysqlAfter): a table made by an earlier version gets its
// triggers, first row and a server's extra key. False when one failed; the others still run.
bool ensureSchemaAfter(Database& db);

// Gives the tables of an existing base the primary key of the schema they lack (a base made
// by an earlier version, whose dictionary, links, calendar links and index stamp had none), their
// rows kept and numbered: a server adds the key column in place, the embedded base makes the
// table again with it and copies the rows. False when a table could not be changed; the others
// still are.
bool ensureSchemaKeys(Database& db);

// Adds to the tables of an existing base the columns of the schema they lack (a base made by
// an earlier version), with the kinds a new base gives them, except those added on request;
// rows and other columns are kept and a column already there is left as it is. False when a table could not be altered; the
// others are still altered. The form with a table name does it for that table only.
bool ensureSchemaColumns(Database& db);
bool ensureSchemaColumns(Database& db, QStringView table);

// Gives the tables of an existing base the unique indexes of the schema they lack
// (TableSpec::uniques): missing texts of those columns become '', and of rows an earlier
// version added twice at one moment the first is kept. False when one could not be made.
bool ensureSchemaUniques(Database& db);

// Gives the number columns of an existing server base the kinds of the schema: amounts
// stored as DOUBLE or quantities stored as INT by an earlier version become exact decimals
// (one ALTER TABLE per table). Nothing to do in a file base, whose REAL and INTEGER columns
// hold any number. False when a table could not be altered; the others are still altered.
bool ensureSchemaColumnKinds(Database& db);

// Adds the indexes of the schema that an existing base lacks (a base made by an earlier
// version). False when one could not be made; the others are still made.
bool ensureSchemaIndexes(Database& db);

}
