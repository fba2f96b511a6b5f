#pragma once
#include <QDateTime>
#include <QString>

// The change journal of synchronised set-ups: which records a workstation created or
// changed, one line per save, appended to a text file of the data folder's PJ folder.
// A workstation in synchronised mode (setting "ModeSynchro") writes PJ/MajClient.txt; any
// other workstation of a base where some user works in that mode (the field
// "Principale.PosteSynchro", set when the users are loaded) writes PJ/MajMaitre.txt; on
// other set-ups nothing is written. Screens call NoterModificationSynchro once their save
// has been committed. Nothing in the program reads the journals back.
namespace orv {

// The journal this workstation writes to (in Chemin), or an empty text when it keeps none.
QString fichierJournalSynchro();

// One line without its line end: table;number;kind;date time;user.
QString ligneJournalSynchro(const QString& table, qint32 numero, const QString& genre,
                            const QDateTime& quand, const QString& utilisateur);

// Appends the line of this save (table "Contacts", "Evenements", "Finance", "CV" or "AO";
// kind "C" created or "M" modified) in Windows-1252 with CR LF, in one write under the
// file's lock, so workstations appending at once never mix their lines. A failure is told
// ("Problème de mise à jour en écriture différée") and the entry is lost; the save stands.
void NoterModificationSynchro(const QString& table, qint32 numero, const QString& genre);

}
