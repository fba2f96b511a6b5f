#pragma once
#include <QString>

// A copy of an embedded base made with SQLite's online backup: a consistent image of what
// was committed, pages of the write-ahead journal included, while other programs keep
// reading and writing the file. Used for the backup of the base and for the local copy of
// the synchronised mode.
namespace orv {

// Copies `source` into `destination` (written beside it under a temporary name, then
// renamed over it, so a failed copy leaves an older copy as it was). Returns false, with
// the reason in *erreur, when the source is no base, is held too long, or the copy cannot
// be written.
bool copierBaseSqlite(const QString& source, const QString& destination, QString* erreur = nullptr);

}
