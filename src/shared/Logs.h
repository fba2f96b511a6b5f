#pragma once
#include <QDate>
#include <QList>
#include <QString>

// The program's three logs, with CR LF line ends, always appended to:
// - the error log and the debug log, in UTF-8, private to the user, one pair per program and
//   day in the "OrvLog" folder of the private temporary folder;
// - the activity log "PJ/Log.txt" of the data folder, in Windows-1252, shared by every
//   workstation.
// Callers never pass a password or another secret in a label, key, value or text.
namespace orv {

// Appends an error entry: "Error in <label>", "  <numero>, <description>", "  <date time>"
// and an empty line. Failures are silent.
void JournaliserErreur(const QString& label, qint32 numero, const QString& description);

// Appends "<date time>;<label>;<cle>;<valeur>" to the debug log while state().DebugMode
// is 1. A failure is shown to the user in two messages.
void JournaliserDebug(const QString& label, const QString& cle, const QString& valeur);

// Appends "<date> <time> <Utilisateur> : <texte>" to the data folder's PJ/Log.txt.
// Failures are silent.
void JournalActivite(const QString& texte);

// One error reported by a database driver.
struct DriverError {
    QString description;
    QString source;
    qint32 nativeError = 0;
    QString sqlState;
};

// One error entry per driver error, in order; the entry's number is the native error and
// its description "<description>;<source>;<nativeError>;<sqlState>".
void JournaliserErreursAdo(const QString& label, const QList<DriverError>& erreurs);

// Where the logs are (tests, and the settings window that opens them).
QString logFolder();
QString errorLogPath(const QDate& day);
QString debugLogPath(const QDate& day);
QString activityLogPath();  // empty while the data folder is unknown

}
