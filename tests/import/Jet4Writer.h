#pragma once
// A small writer of Jet4 (Access 2000/2002) database files, for tests only: nothing on Linux
// writes Access files, and the reader of the previous version's base needs real ones. It writes
// just what a reader needs to list the tables and read every row: the header page with its
// masked area, the catalog table MSysObjects, each table's definition, its data pages and usage
// maps, and long-value pages for long memos; deleted and moved rows as a used base holds them.
// A database password can be set in the header's masked area (a reader that needs none, like
// mdbtools, passes over it); no indexes, no properties.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

namespace orv::test {

// Ole: long binary values (QByteArray), which the catalog has a column of.
enum class Jet4Type { Text, Memo, Long, Date, Boolean, Double, Ole };

struct Jet4Column {
    QString name;
    Jet4Type type = Jet4Type::Text;
};

struct Jet4Table {
    QString name;
    QList<Jet4Column> columns;
    // One value per column: a string for texts and memos, a whole number, a QDateTime or QDate,
    // a bool, a double. An invalid QVariant is a null (a yes/no column cannot be null: false).
    QList<QVariantList> rows;
    // Rows as a used base holds them (indexes into `rows`): deleted ones, still on their page
    // but flagged so (and not counted); moved ones, which grew on an update: their place holds
    // a pointer to the row written again on a later page, that copy flagged like a deleted row
    // so that a page-by-page reading passes over it.
    QList<int> deleted;
    QList<int> moved;
    // A table dropped from the base: still on its pages, its catalog row deleted.
    bool dropped = false;
};

struct Jet4Options {
    // Texts stored in Jet4's compressed form when it is shorter (one byte per character whose
    // high byte is 0), else as plain UCS-2.
    bool compressText = true;
    // Memos whose stored bytes are at most this long are kept inside their row; longer ones go
    // to long-value pages (one page, or a chain of pages past one page's room).
    int inlineMemoMax = 256;
    // The database password kept in the header (up to 20 characters); empty: none.
    QString password{};
};

// The whole file; empty when a row cannot fit in a page or a table's definition is too large.
QByteArray jet4Database(const QList<Jet4Table>& tables, const Jet4Options& options = {});
// Writes the file; false when it could not be built or written.
bool writeJet4Database(const QString& path, const QList<Jet4Table>& tables, const Jet4Options& options = {});

}
