/*
 * Builds the text of each log entry and appends it to a file whose path is worked out at the
 * moment of writing. Error and debug entries share one path: make the folder, read the clock, then
 * append through appendLogUtf8. Activity entries go through EcrireFichier instead and depend on
 * the data folder held in the program state. Driver errors are turned into ordinary error entries,
 * one call each.
 */
#include "shared/Logs.h"

#include "platform/LockedFile.h"
#include "platform/Paths.h"
#include "shared/Clock.h"
#include "shared/Files.h"
#include "shared/Helpers.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"

#include <QDir>

namespace orv {

namespace {

// The date in a log file name does not follow the regional settings: 12-15-2026.
QString fileDay(const QDate& d)
{
    // Month and day are padded to two digits, so 5 March 2026 gives 03-05-2026.
    return QStringLiteral("%1-%2-%3")
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(d.year(), 4, 10, QLatin1Char('0'));
}

QString logPath(const QDate& day, const char* suffix)
{
    return logFolder() + QLatin1Char('/') + platform::programName() + QLatin1Char('_') + fileDay(day)
           + QLatin1String(suffix);
}

bool makeLogFolder() { return QDir().mkpath(logFolder()); }

// The error and debug logs are UTF-8 throughout (what they quote, a server's answer or a
// path, may hold any character), each entry one locked append.
bool appendLogUtf8(const QString& path, const QString& text, FileError* error = nullptr)
{
    if (platform::appendLocked(path, (text + QStringLiteral("\r\n")).toUtf8()))
        return true;
    // JournaliserErreur passes no error object and drops the failure, while JournaliserDebug
    // passes one to show it to the user.
    if (error)
        *error = {75, QStringLiteral("Erreur d'accès au fichier : ") + QDir::toNativeSeparators(path)};
    return false;
}

}

QString logFolder() { return platform::privateTempFolder() + QStringLiteral("/OrvLog"); }

QString errorLogPath(const QDate& day) { return logPath(day, "_error.log"); }

QString debugLogPath(const QDate& day) { return logPath(day, "_debug.log"); }

QString activityLogPath()
{
    const QString& chemin = state().Chemin;
    // Without this test an unknown data folder would give "/PJ/Log.txt", at the root of the file
    // system.
    if (chemin.isEmpty())
        return QString();
    return chemin + QStringLiteral("/PJ/Log.txt");
}

void JournaliserErreur(const QString& label, qint32 numero, const QString& description)
{
    if (!makeLogFolder())
        return;
    // One clock reading serves both the file name and the entry, so an entry written around
    // midnight lands in the file of the date it shows.
    const QDateTime now = Clock::now();
    // The final empty line comes from the line end that EcrireFichier adds.
    const QString entry = QStringLiteral("Error in ") + label + QStringLiteral("\r\n  ")
                          + QString::number(numero) + QStringLiteral(", ") + description
                          + QStringLiteral("\r\n  ") + fullDateTimeText(now) + QStringLiteral("\r\n");
    // The entry already ends in CR LF and appendLogUtf8 adds another, which makes the empty line
    // between entries.
    appendLogUtf8(errorLogPath(now.date()), entry);
}

void JournaliserDebug(const QString& label, const QString& cle, const QString& valeur)
{
    if (state().DebugMode != 1)
        return;
    FileError error;
    // Both branches fill `error` when they fail and success returns from inside, so the messages
    // below are reached with a description to show.
    if (!makeLogFolder()) {
        error = {76, QStringLiteral("Chemin d'accès introuvable : ") + QDir::toNativeSeparators(logFolder())};
    } else {
        const QDateTime now = Clock::now();
        const QString line = fullDateTimeText(now) + QLatin1Char(';') + label + QLatin1Char(';') + cle
                             + QLatin1Char(';') + valeur;
        if (appendLogUtf8(debugLogPath(now.date()), line, &error))
            return;
    }
    AfficherMessage(error.description, 0);
    AfficherMessage(QStringLiteral("Error in ") + label + QStringLiteral("\r\n")
                        + QString::number(error.numero) + QStringLiteral(", ") + error.description,
                    0);
}

void JournalActivite(const QString& texte)
{
    const QString path = activityLogPath();
    if (path.isEmpty())
        return;
    const QDateTime now = Clock::now();
    const QString line = shortDateText(now.date()) + QLatin1Char(' ') + longTimeText(now.time())
                         + QLatin1Char(' ') + state().Utilisateur + QStringLiteral(" : ") + texte;
    EcrireFichier(path, line, 1);
}

void JournaliserErreursAdo(const QString& label, const QList<DriverError>& erreurs)
{
    for (const DriverError& e : erreurs) {
        // Each error takes its own time stamp and its own append; an empty list writes nothing.
        JournaliserErreur(label, e.nativeError,
                          e.description + QLatin1Char(';') + e.source + QLatin1Char(';')
                              + QString::number(e.nativeError) + QLatin1Char(';') + e.sqlState);
    }
}

}
