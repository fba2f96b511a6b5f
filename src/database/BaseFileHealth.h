#pragma once
#include <QString>

struct sqlite3;

// The state of the embedded base's file when it cannot be used as it should: damaged (its
// pages do not hold together), read-only (the file, its folder or its disk refuses writing,
// an "immutable" attribute included) or on a full disk. The opening of the shared base asks
// when an opening fails or comes out read-only; the database layer asks when a statement
// reports corruption. A file found damaged is never written again by this process: every open
// connection on it turns read-only and keeps its journal at close, and no new one opens.
namespace orv {

// Moved: the file the program had open no longer bears its name (another file was put in its
// place, or it was removed) while the program worked on it.
enum class BaseFileFault { None, Damaged, ReadOnly, DiskFull, Moved };

struct BaseFileDiagnosis {
    BaseFileFault fault = BaseFileFault::None;
    QString detail;       // why, in French ("le dossier n'accepte pas d'écriture"...)
    QString checkReport;  // the first lines of PRAGMA quick_check, for the error log only
};

// Looks at the file, its folder and its disk; with checkPages also at its pages (PRAGMA
// quick_check on a read-only connection of its own), which reads the whole file. A disk is
// full when less than kFreeBytesNeeded remain, or fewer new files than kFreeFilesNeeded (the
// base, its journal and its shared-memory file).
inline constexpr qint64 kFreeBytesNeeded = 1024 * 1024;
inline constexpr unsigned long kFreeFilesNeeded = 3;
BaseFileDiagnosis diagnoseBaseFile(const QString& path, bool checkPages);

// What the user reads: the file, the cause and what to do.
QString baseFileFaultMessage(const QString& path, const BaseFileDiagnosis& d);

// Tells the user once per file and cause, logs it, stops the program (Terminer) and marks the
// run as failed; a damaged file is also marked damaged. The program stops once the user has
// read the message: the one-second timer ends the process as soon as Terminer is set.
void reportBaseFileFault(const QString& path, const BaseFileDiagnosis& d);

// ---- A base file replaced or removed under the program
// The file this run first opened at a path is its base; another file put in its place (a
// backup put back, a copy from elsewhere) or none at all is not worked on: the screens show
// that base's rows, and their keys mean other rows in another file. While a connection still
// holds the old file, its journal ("-wal", "-shm"), named after the path, would be folded into
// whatever file bears the name by the next program that opens it. Told only on a local disk,
// where a file's identity (its device and inode) is stable.
// The identity of the file at `path` when this run first opened it.
void noteBaseFileOpened(const QString& path);
// The file bearing the name now is not that one, or there is none.
bool baseFileChanged(const QString& path);
// The user chose the file at `path` as the base from now on (a switch of base): once no
// connection of this run holds the file the path named before, the one bearing the name now
// is the run's base, whatever file this run opened there before (a base removed and made again
// at that path, a backup put back while the program worked elsewhere). Nothing changes while a
// connection still holds the old file.
void adopterBaseFile(const QString& path);
// Done once per path, without a word: every connection on the old file stops writing and
// leaves its journal alone, what the old file held is saved beside the path under a name of
// its own, the old journal's names are taken away (the old file keeps it open), and no new
// connection opens the path in this run.
void protectMovedBaseFile(const QString& path);
// The file of that connection no longer bears its name (replaced or removed under it).
bool sqliteFileMoved(sqlite3* handle);
bool isBaseFileMoved(const QString& path);
// protectMovedBaseFile, then tells it once (replaced or removed, and where the old file's
// content was saved) and stops the program.
void reportMovedBaseFile(const QString& path);

void markBaseFileDamaged(const QString& path);
bool isBaseFileDamaged(const QString& path);

// The database layer's side: its open SQLite connections, and a statement that reported
// corruption (the pages are then checked, and a damaged file reported).
void registerSqliteConnection(sqlite3* handle);
void unregisterSqliteConnection(sqlite3* handle);
void sqliteReportedCorruption(sqlite3* handle);

// Forgets what this process found (tests).
void resetBaseFileHealth();

}
