#pragma once
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The event rows (table Evenements): creation from a typed line, deletion, completion, the
// free hour of a day, the company a text names, and the user's recurring and collective
// events. They work on the shared database object (BaseCommune, from OuvrirBase); every
// typed value is bound, never written into a statement.
namespace orv {

// The first time of `jour` from 09:00 on that no event row of that day occupies (a row
// occupies the hour from its time; the next candidate is half an hour after it), as
// "hh:mm:ss". Reads BaseCommune, which the caller has opened; "09:00:00" on any failure.
QString CreneauLibre(const QDate& jour);

// The company the text names after a civility, a linking word or a verb ("Rappeler
// Durand", "RDV chez Lumière"): its Num, or -1. `ok` is false when the database failed.
qint32 SocieteDansTexte(const QString& texte, bool* ok = nullptr);

// Creates the event row of a line typed by the user: the company (0: the one the text
// names; -1: none), the day and time read from the text (`jour`, the event card's day, is
// used when the text names no time), the owner ("@name" at the start names a user of
// Utilisateurs), the header of a scheduled entry. Then refreshes the views of events,
// copies a scheduled event to the local calendar when "MAJOutlook" is ticked and fires
// process trigger 6. Returns the new row's Num; 0 when nothing was written (no right,
// or the insert failed: the user is told, and nothing else runs).
qint32 CreerEvenement(const QString& texte, qint32 numSoc, const QString& jour);

// Deletes an event after the user confirms, then its calendar item, then refreshes the
// views. False for the number 0 and when the row could not be deleted (the user is told
// "Cet évènement n'a pas pu être supprimé"); true otherwise, also when the user declines.
bool SupprimerEvenement(qint32 numEvt, qint32 numSoc, const QString& jour, const QString& texte);

// Marks an event done by appending "Tâche exécutée le <date> par <user>" to its text
// (`texte`, when given with a company, replaces the stored text first); an undated task
// given with the day "01/01/2030" is dated now. False, after telling the user, when the row
// could not be written.
bool MarquerEffectue(qint32 numEvt, qint32 numSoc, const QString& jour, const QString& texte);

// One weekly recurrence of a user's scheduled event ("tous les lundis", "chaque jeudi").
struct ElementRecurrent {
    qint32 num = 0;
    qint32 numSoc = 0;
    QString utilisateur;
    QDateTime dateEvenement;  // the first occurrence
    int jourSemaine = 0;      // 1 Sunday ... 7 Saturday
    QDateTime dateCreation;
    QDate fin;                // last day of the series; invalid when the text gives none
    QString detail;           // the first 100 characters of the text

    // The item as the main window's list shows it: the eight fields joined by ",".
    QString texte() const;
};

// The recurring events of the current user created in the last 90 days (the main
// window's list Recurrents). Rebuilt by ChargerRecurrents.
const QList<ElementRecurrent>& Recurrents();
void ChargerRecurrents();

// The collective events of the contact menu: the captions of the entries
// MenuEvenementCollectif (entry 0 reads "Evt" while there is none) and the hidden text
// Collectifs (a space and the event's Num per entry, in entry order). Kept in the program
// state as "Principale.MenuEvenementCollectif" and "Principale.Collectifs".
QStringList MenuEvenementCollectif();
QString Collectifs();
void ChargerCollectifs();

}
