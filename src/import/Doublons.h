#pragma once
// Duplicate removal of the settings window's maintenance label: duplicate contacts of one
// company, then duplicate events of the last 30 days, and, when these hold none, the offer to
// search every event. Each pass reads its table once in its sort order and compares each row
// with the one before it, so only duplicates that sort next to each other are found and the
// first row of each run is kept. The rows found are deleted by their keys in one transaction:
// a row that merely carries the text "DELETED" in a column is the user's own and stays.
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

namespace orv {
class Database;
}

namespace orv::import {

// What one pass of the duplicate search found: the keys of the rows to delete.
struct PasseDoublons {
    bool lignes = false;       // the pass read at least one row
    QList<qint64> doublons;    // keys of the rows that repeat the row before them
};

// Contacts of one company with the same Nom, Email and Telephone.
PasseDoublons chercherContactsDoublons(Database& db);
// Events of the same company, with the same Detail, in the same hour of the same day,
// dated later than 30 days before now (events to come included).
PasseDoublons chercherEvenementsRecentsDoublons(Database& db);
// Every event: the same hour of the same day, the same company and the same first 200
// characters of Detail.
PasseDoublons chercherTousEvenementsDoublons(Database& db);

// The hour cut of a date: its first 14 characters as the French date and time form writes
// it ("05/03/2024 10:"), the date alone at midnight.
QString coupeDate(const QDateTime& quand);

// Deletes the rows of `table` with those keys, in one transaction; false when it failed
// (nothing deleted then).
bool supprimerParCles(Database& db, const QString& table, const QList<qint64>& cles);

// Hides the main window; called when the operation runs in a copy started with a
// command-line argument. Filled at start-up; empty, nothing is hidden.
std::function<void()>& masquerPrincipaleDoublons();

// The whole operation on the base: the report text ("<n> enregistrement(s) supprimé(s)"), or
// an empty text when nothing is to be reported. With `etendre`, recent events without any
// duplicate lead to the question of the search over every event.
QString SupprimerDoublons(Database& db, bool etendre);
// The same on the shared database object.
QString SupprimerDoublons(bool etendre);

}
