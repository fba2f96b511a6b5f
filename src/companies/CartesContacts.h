#pragma once
#include <QList>
#include <QString>

// The contact cards of the company card, as logic: what a card shows (name, four-line
// detail, grey name of a contact who left), the two contact lists, the spacing of the cards,
// the height of the button strip beside a card, the button under the pointer, the contact
// menu's enabled entries, the sliding of the card column and the highlight of a contact's
// months in the follow-up tree.
namespace orv {

class TreeNodes;

// One contact row of the company.
struct ContactSociete {
    qint32 Num = 0;
    QString Nom;
    QString Prenom;
    QString Service;
    QString Fonction;
    QString Telephone;
    QString Mobile;
    QString Email;
    QString Remarques;
};

// The name an e-mail address gives (the part before "@" in search form, then proper case);
// empty for an address without "@".
QString nomDepuisEmail(const QString& email);
// The name label of a card.
QString nomCarte(const ContactSociete& c);
// The detail label of a card: job line, phone, mobile and e-mail joined by CR LF.
QString detailCarte(const ContactSociete& c);
// The name is greyed for a contact noted as gone (" quitt" or " plus " in the notes).
bool contactParti(const QString& remarques);
// Items of ListeContacts and ListeUtilisateurs.
QString ligneListeContacts(const ContactSociete& c);
QString ligneUtilisateur(const ContactSociete& c);
// Twips between two cards for a window of that height.
int espacementCartes(int nbContacts, int hauteurFenetre);

// Colours of the month nodes of the follow-up tree.
constexpr int kCouleurMoisSurligne = 0xAAEEFF;  // as the follow-up search colours them
constexpr int kCouleurMoisBlanc = 0xFFFFFF;
// The index that names no card (callers that want every month white).
constexpr int kAucuneCarte = -1;
// Most cards a company shows; past that only the list.
constexpr int kMaxCartes = 20;
// Left edge of the cards' arrow in their frame: right of the button strip (3345 to 3855), so
// the strip beside a card never lies over it.
constexpr int kGaucheFlecheCartes = 3900;

// Heights of the button strip: one button (open the contact) to five (e-mail, phone, SMS,
// letter). `ecartSuivante` is the distance in twips to the next card's top, or a negative
// value for the last card.
int hauteurBoutonsCarte(const QString& detail, const QString& telephoneSociete, const QString& adresse1,
                        const QString& cp, int ecartSuivante);
// Button of the strip at Y twips from its top: 1 open, 2 e-mail, 3 phone, 4 SMS, 5 letter;
// 0 on a limit between two buttons.
int boutonSousY(int y);
// Top of the highlight frame for a pointer at Y twips.
inline int cadreSousY(int y) { return (y / 315) * 315; }
// The last line of a detail holding "@", trimmed.
QString emailDuDetail(const QString& detail);

// Enabled entries of the main window's contact menu for a card.
struct EtatsMenuContact {
    bool email = false;
    bool courrier = false;
    bool collectif = false;
    bool telephone = false;
    bool sms = false;
    // Only the detail label's release sets these two; the name label's leaves them.
    bool supprimer = false;
    bool google = false;
};
struct CarteMenuContact {
    QString detail;
    QString telephoneSociete;
    QString cp;
    QString ville;
    QString categorie;
    QString premierCollectif;  // caption of the first collective-event item ("Evt": none)
    bool droitSuppression = false;
    QString compteGoogle;
};
// `depuisNom`: released on the name label (letters by postcode alone).
EtatsMenuContact etatsMenuContact(const CarteMenuContact& c, bool depuisNom);

// Tops of the card frame while the arrow slides it, the last one where it stays: from where
// the display put it (3800) or lower, up to 700; from higher, down to 3870. Each click thus
// moves the column, the third as the first.
QList<int> glissementCartes(int hautActuel);

// Whether an event text names the contact (search forms, by containment).
bool evenementDuContact(const QString& texte, const QString& nom, const QString& prenom, const QString& email);
// Whites every month node of the follow-up tree (nodes with children), then colours the
// month of each event naming the contact. Returns the keys coloured.
QList<QString> surlignerMoisContact(TreeNodes& suivi, const QString& nom, const QString& prenom,
                                    const QString& email);

}
