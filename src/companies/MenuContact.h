#pragma once
#include <QString>
#include <QStringList>

#include "database/Database.h"

// The contact menu MenuContact without its window: the attachment of a contact to another
// company, and the deletion of a contact.
namespace orv {

enum class Rattachement { Fait, Abandon, SocieteInconnue, Erreur };
// Attaches contact `numContact` to the first company whose name is the search form of the
// typed text (compared exactly, the text bound). `numSoc` receives that company.
Rattachement rattacherContact(Database& db, qint32 numContact, const QString& saisie, qint32* numSoc = nullptr,
                              QString* erreur = nullptr);

// Deletes contact `numContact` (right 1). The block of the deletion log is read before the
// row goes and written, with the activity-log line, once the deletion is committed. The
// contact's events stay. False when nothing was deleted (`erreur` then says why).
bool supprimerContact(Database& db, qint32 numContact, qint32 numSocAffichee, QString* erreur = nullptr);

}
