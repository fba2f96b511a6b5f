#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include "database/Database.h"

// The phoning round of a saved phoning campaign, without its panel: one recipient (one
// campaign event) at a time in event order, the caption of its company and contact, the
// names and number the script and the dialer use, the call outcomes and quick notes.
//
// An outcome writes into the event as it stands in the base: the lines the panel added
// (quick notes, the outcome) are appended to the row's current text, so lines written
// meanwhile by another run or workstation are kept.
namespace orv {
class TreeNodes;
}

namespace orv::campagnes {

inline const QString MessageChoisirContact = QStringLiteral("Veuillez d'abord sélectionner un contact");
// Back colour of the current recipient in the recipient tree (red 255, green 221, blue 187),
// and of the others.
inline constexpr int CouleurDestinataireCourant = 12312063;
inline constexpr int CouleurFondBlanc = 16777215;

// The outcome buttons' captions, in button order.
const QStringList& libellesResultats();

// What the panel shows of one recipient line ("Anne Roux, Gérante (0472000000)[12]").
struct Destinataire {
    QString telephone;  // between the first "(" and the next ")"
    QString prenom;     // first word of the line's search form, proper case
    QString nom;        // second word
};
Destinataire lireDestinataire(const QString& ligne);
// The `Societe` caption: company name and address lines, then the recipient line with its
// number on a line of its own; empty lines dropped.
QString legendeSociete(const QString& raisonSociale, const QString& adresse1, const QString& adresse2,
                       const QString& cp, const QString& ville, const QString& ligneDestinataire);

class PhoningCampagne {
public:
    // Panel state.
    qint64 NumEvt = -1;
    QString Detail;
    QString Societe;
    qint32 NumSocDestinataire = 0;
    QString TelephoneDestinataire;
    QString NomDestinataire;
    QString PrenomDestinataire;
    qint32 NumContactDestinataire = -1;  // the contact the recipient line names, -1 for none

    // Another campaign opened: no recipient loaded, the next load starts at its first one.
    void reinitialiser();
    // The recipient after (before) NumEvt among the campaign's events (the next: created on the
    // campaign day; the previous: from that day on). False when there is none: the panel keeps
    // what it shows. The tree's nodes get the highlight of the recipient shown.
    bool chargerSuivant(Database& db, qint64 numCampagne, const QDate& jourCampagne, TreeNodes* arbre = nullptr);
    bool chargerPrecedent(Database& db, qint64 numCampagne, const QDate& jourCampagne, TreeNodes* arbre = nullptr);
    // Loads one event (a click in the recipient tree).
    bool charger(Database& db, qint64 numEvt, TreeNodes* arbre = nullptr);

    // An outcome button: "Etat : Initialisé" becomes "Etat : Appelé" and a dated line with the
    // user and the caption is added. False (nothing lost: the lines stay pending in the panel)
    // when no recipient is loaded or the row could not be written.
    bool enregistrerResultat(Database& db, const QString& libelle, const QString& utilisateur);
    // A quick note (Enter in the entry box; more than 2 characters): a line added to the panel,
    // a company event dated by the text, then trigger 6. False when ignored or not written.
    bool noteRapide(Database& db, const QString& texte, const QString& utilisateur);

    // The phoning script merged for the recipient shown: "#titrelong#" is "madame" or
    // "monsieur" by the first name, and the recipient's own contact row fills the addressee's
    // other tokens ("#titrecourt# #nom#" gives "Mme Durand"), its company the company's. A line
    // that names no contact still on file gets the words of the line for "#nom#" and
    // "#prenom#", and the company's first contact.
    QString fusionnerScript(Database& db, const QString& corps) const;

    // Lines shown in Detail that the event row does not hold yet.
    const QStringList& lignesEnAttente() const { return enAttente_; }

private:
    bool afficher(Database& db, Recordset& rs, TreeNodes* arbre);
    QStringList enAttente_;
};

}
