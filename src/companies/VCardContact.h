#pragma once
#include <QByteArray>
#include <QString>

#include "database/ArretEcritures.h"
#include "database/Database.h"
#include "shared/Outcome.h"

namespace orv::platform {
struct VCard;
}

// Contacts leaving and entering as vCard files. The export writes the contact card's contact
// as a vCard 3.0 (platform/VCardWriter) into the private temporary folder; the import reads
// every card of a file (platform/VCardReader: 2.1 to 4.0, card by card, so an address book of
// any size is read in the memory of one card) and creates, for each contact that is new, its
// company (or reuses one of that name), a creation event and the contact.
#include <functional>

namespace orv {

// The card of contact `num` joined with its company; empty when the contact or its company
// is missing.
QByteArray carteVCardContact(Database& db, qint64 num);
// The file's base name: the first name and the surname in the upper-case search form.
QString nomFichierVCard(const QString& prenom, const QString& nom);
// CreerFichierVCard: writes the card of contact `num` under that name in the private
// temporary folder (a temporary file, then a rename). The path written, or an empty text
// with `erreur` set.
QString CreerFichierVCard(Database& db, qint64 num, const QString& prenom, const QString& nom,
                          QString* erreur = nullptr);

// The values of a card, as the import stores them.
struct CarteImportee {
    QString nomLu;  // the name as read (FN, else the given and family names)
    QString nom, prenom;
    QString organisation, fonction, email, site, note;
    QString telTravail, mobile, autreTel;
    QString rue, complement, cp, ville, pays;
    // The contact's own line: the work number the card gives, else its other number. A
    // person's card gives no company switchboard.
    QString telephoneContact() const { return telTravail.isEmpty() ? autreTel : telTravail; }
};
// False when the card has no name.
bool lireCarteImportee(const platform::VCard& v, CarteImportee& carte);

// `ok` false: an error (its text in `errorText`, for the log); the cards committed before it
// stay written.
struct ResultatImportVCard : Outcome {
    bool cree = false;        // at least one contact was created
    bool societeCreee = false;
    qint32 numSoc = 0;        // the company to show: the last card's new contact's, or the known one's
    qint32 numContact = 0;
    // Every card of the file: read, created, already known (nothing written), without a name
    // (left out).
    int cartes = 0;
    int crees = 0;
    int connus = 0;
    int sansNom = 0;
    // The base could take no more (its server lost, its disk full): the cards of the file
    // after the last lot written are counted all the same, and wait for a new run.
    ArretEcritures arret;
};

// What the import says when a file held more than one card: how many were read, created,
// already known and left out; empty for a file of one card. A stopped import says why and how
// many cards wait, whatever their number.
QString bilanImportVCard(const ResultatImportVCard& r);

// ImporterVCard without the display: a missing file or a card without a name is ignored
// (ok, nothing created). A contact is known by its e-mail when the card has one, else by its
// name within the company. Each card's rows are written together, in transactions of many
// cards (database/LotTransaction); an error of the base ends the import there and the cards
// of its transaction are not imported. `suivi` hears the number of cards read after each
// transaction and at the end, when no transaction is open.
ResultatImportVCard importerFichierVCard(Database& db, const QString& chemin,
                                         const std::function<void(int cartesLues)>& suivi = {});
}
