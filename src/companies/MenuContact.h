#pragma once
#include <QString>
#include <QStringList>

#include "database/Database.h"

// The contact menu MenuContact without its window: which data of the contact its entries
// use (the contact card's while that card is shown, else the pressed business card's), the
// attachment of a contact to another company, and the deletion of a contact.
namespace orv {

struct SourceMenuContact {
    bool ficheVisible = false;  // the contact card FormContact is shown
    QString Nom, Prenom, Email, Telephone, Mobile;  // its fields
    QString nomCarte;      // the business card's name text
    QString detailCarte;   // its detail lines, joined by CR LF
};

// The call window's name label and number text.
QString nomAppelContact(const SourceMenuContact& s);
QString texteAppelContact(const SourceMenuContact& s);
// The e-mail recipients, in order (the last one stays on the compose window): the card's
// "Prenom Nom<Email>" (none when its Email is empty), else one "name<line in lower case>" per
// detail line holding "@".
QStringList destinatairesContact(const SourceMenuContact& s);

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
