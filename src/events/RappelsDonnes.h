#pragma once
#include <QDateTime>
#include <QString>

#include "database/Database.h"

// The reminders a person was given, kept in the base (table RappelsDonnes) so that each comes
// once per person, whichever copy of the program sees it due first: the window's own check,
// a background "Auto" run, or the same person's other workstation on a shared server. A copy
// writes the reminder's row before it shows the reminder; the base keeps one row per event,
// due time, person and kind, and the copy whose write found the row already there shows
// nothing. The alerts check (Alertes.cpp) is the one caller.
namespace orv {

enum class GenreRappel {
    DansUnQuartDHeure,  // " Dans n minutes", up to a quarter of an hour before
    Immediat,           // " Immédiat", from a minute before
};

enum class Reclamation {
    Acquise,     // this copy wrote the row: it gives the reminder
    DejaDonnee,  // another copy (or this one) gave it already
    SansBase,    // the base refused the row (read-only file, a server's error): the copy's
                 // own memory decides, so a reminder is never lost to a base that cannot write
};

// Claims the reminder of kind `genre` of event `numEvenement` due at `echeance` (the event's
// stored date and time: an event re-planned to another time is a new reminder) for
// `utilisateur`, at `maintenant`. A base made by an earlier version gets the table here.
Reclamation reclamerRappel(Database& db, qint32 numEvenement, const QDateTime& echeance,
                           const QString& utilisateur, GenreRappel genre, const QDateTime& maintenant);

// Forgets the rows of reminders given before `avant` (the events they name are long past).
void oublierRappelsAnciens(Database& db, const QDateTime& avant);

}
