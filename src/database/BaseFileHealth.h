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

enum class BaseFileFault { None, Damaged, ReadOnly, DiskFull };

struct BaseFileDiagnosis {
    BaseFileFault fault = BaseFileFault::None;
    QString detail;       // why, in French ("le dossier n'accepte pas d'écriture"...)
    QString checkReport;  // the first lines of PRAGMA quick_check, for the error log only
};

// Looks at the file, its folder and its disk; with checkPages also at its pages (PRAGMA
// quick_check on a read-only connection of its own), which reads the whole file. A disk is
// full when less than kFreeBytesNeeded remain.
inline constexpr qint64 kFreeBytesNeeded = 1024 * 1024;
BaseFileDiagnosis diagnoseBaseFile(const QString& path, bool checkPages);

// What the user reads: the file, the cause and what to do.
QString baseFileFaultMessage(const QString& path, const BaseFileDiagnosis& d);

// Tells the user once per file and cause, logs it, stops the program (Terminer) and marks the
// run as failed; a damaged file is also marked damaged.
void reportBaseFileFault(const QString& path, const BaseFileDiagnosis& d);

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
