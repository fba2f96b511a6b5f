#pragma once
#include <QSqlDatabase>

namespace orv {

// Registers on an open SQLite connection what the rewritten statements need and SQLite lacks:
// left, right (also as leftstr, rightstr: LEFT and RIGHT are keywords of SQLite), mid, ucase, lcase, len, year, month, day, now, date, curdate, adddays, accesstext,
// md5, format, instr, regexp, the Access LIKE (* ? [..] classes, case ignored, accents kept) and
// a NOCASE collation that folds every letter, not only ASCII ones. Call it after every open.
// Returns false when the connection is not an open SQLite one.
bool registerSqliteFunctions(QSqlDatabase& db);

}
