#pragma once
#include <QByteArray>
#include <QString>

#include "database/Database.h"

// Contacts leaving and entering as vCard files. The export writes the contact card's contact
// as a vCard 3.0 (platform/VCardWriter) into the private temporary folder; the import reads
// the first card of a file (platform/VCardReader: 2.1 to 4.0) and creates, when the contact
// is new, its company (or reuses one of that name), a creation event and the contact.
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

// The values of the first card of a file, as the import stores them.
struct CarteImportee {
    QString nomLu;  // the name as read (FN, else the given and family names)
    QString nom, prenom;
    QString organisation, fonction, email, site, note;
    QString telTravail, mobile, autreTel;
    QString rue, complement, cp, ville, pays;
};
// False when the bytes hold no card with a name.
bool lireCarteImportee(const QByteArray& octets, CarteImportee& carte);

struct ResultatImportVCard {
    bool ok = false;          // false: an error (told in `erreur`), nothing written
    bool cree = false;        // a contact was created (false: ignored, or already known)
    bool societeCreee = false;
    qint32 numSoc = 0;        // the company to show: the new contact's, or the known one's
    qint32 numContact = 0;
    QString erreur;
};

// Files larger than this are refused: a contact card is a few kilobytes, a few hundred with
// a photo.
constexpr qint64 kTailleMaxVCard = 8 * 1024 * 1024;

// ImporterVCard without the display: a missing file or a card without a name is ignored
// (ok, nothing created). A contact is known by its e-mail when the card has one, else by its
// name within the company. The rows are written in one transaction.
ResultatImportVCard importerFichierVCard(Database& db, const QString& chemin);

}
