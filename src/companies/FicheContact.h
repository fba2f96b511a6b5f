#pragma once
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

#include "database/Database.h"
#include "database/ValeursChargees.h"
#include "shared/Outcome.h"

// The contact card FormContact without its window: loading one Contacts row into the card's
// fields (the title kept at the head of the remarks, a mobile typed as the fixed line, the
// title guessed from the first name, the contact's web links, the photo and its fit), the
// save of those fields, and the rules the fields apply while the user types. The window
// mirrors these values into its widgets.
namespace orv {

// The card's fields, named after the columns of Contacts they show (database/ColonnesContact
// declares the columns; `champContact` is the one link from a column to its field). The same
// struct holds the values as stored (`valeursStockees`).
struct ChampsContact {
    QString Num, NumSoc, Titre, Nom, Prenom, Fonction, Service, Telephone, Mobile, Email, Remarques;
};
// The field of the card that shows a column of Contacts; nullptr for a column the card lacks.
QString* champContact(ChampsContact& c, QStringView colonne);
// The columns the card shows in a box named after each, in the save's order: the title (written
// at the head of the remarks), then every column the save writes from a box (`cv::Boite`).
const QStringList& boitesContact();

// The title kept at the head of the stored remarks: "Dr;remark". A ";" at position 1 to 6
// marks a head; a later ";" or none leaves the whole column as remarks.
struct TeteTitre {
    bool trouvee = false;
    QString titre;      // in proper case
    QString remarques;  // the remarks without the head (the whole column when no head)
};
TeteTitre lireTeteTitre(const QString& colonne);
// The stored column: the remarks cut to 50; with a title, the title cut to 5, ";" and the
// cut remarks, the whole within 50.
QString ecrireTeteTitre(const QString& titre, const QString& remarques);

// A mobile number typed as the fixed line moves to an empty mobile. True when it moved.
bool deplacerMobile(QString& telephone, QString& mobile);
// "Mme" for a female first name, "M." otherwise; empty for the names given to both sexes
// (Claude, Dominique, Cyrille).
QString devinerTitre(const QString& prenom);
// Whether the contact is named enough for its web searches to mean something.
bool contactAssezNomme(const QString& nom, const QString& prenom);
// The items of the contact's links list: the links of Liens holding "#nom#", pieces joined.
QStringList liensContact(Database& db);

// The photo shown for a contact: its own PJ/Photos/P<n>.bmp, else the candidate folder's
// PhotoIdentite.bmp, image1.jpg, image1.jpeg; an empty text when none exists.
QString cheminPhotoPropre(const QString& chemin, qint32 numContact);
QString photoContact(const QString& chemin, qint32 numContact, qint32 numSoc);
// The size of the photo box (twips) for a picture of that size: at most 1700 high, then at
// most 1460 wide, proportions kept.
QSize ajusterPhoto(QSize image);

// Stores a pasted picture as the contact's own photo: the file named on the clipboard when
// there is one (read whatever its extension), else the clipboard's picture; written as BMP
// through a temporary file and a rename, so a failed write keeps the old photo whole. False
// with `erreur` set when the picture cannot be read or written.
bool enregistrerPhotoContact(const QString& chemin, qint32 numContact, const QString& fichier, const QImage& image,
                             QString* erreur = nullptr);
// Deletes the contact's own photo; a missing file is no error.
bool supprimerPhotoContact(const QString& chemin, qint32 numContact);

// What the window shows after loading a contact.
struct ChargementContact {
    ChampsContact champs;
    bool trouve = false;          // the number has a row
    QString remarquesAcceptees;   // the remarks shown, accepted as they are
    QStringList liens;            // items of ListeLiens
    QString photo;                // the file shown, or empty (the paste hint then shows)
    QString legendeLiens;         // caption of the links frame
    bool emailRouge = false;      // the address came back undeliverable
    bool suiviImmediat = false;   // fill the follow-up tree now, hide "Afficher le suivi"
    bool iconeEmail = false, iconeMobile = false, iconeTelephone = false;
};

// What the load reads outside the row.
struct ContexteChargement {
    QString chemin;           // the data folder
    bool modeRapide = false;  // the setting ModeRapide
    // Whether the data folder lies on a local disk (the follow-up is then filled at once).
    std::function<bool(const QString&)> estLocal;
};

// Loads contact `num` (text of the card's Num) of company `numSoc`. A number without a row
// gives empty fields, never the previous contact's.
ChargementContact chargerContact(Database& db, const QString& num, const QString& numSoc,
                                 const ContexteChargement& ctx);

// The values the Contacts row receives: each text cut to its column's `coupe`, the remarks
// with the title at their head.
ChampsContact valeursStockees(const ChampsContact& c);
// The most characters the save keeps of a field of the card (0: no cut of its own; the
// remarks follow their own rule, the title is cut inside the remarks' head).
int largeurChampContact(QStringView champ);
// The columns of the Contacts row the save writes for these fields (first name in proper
// case, surname in upper case, as the save sets them), in the save's order.
ValeursColonnes colonnesContact(const ChampsContact& c);

// What the save looks at outside the card.
struct ContexteEnregistrement {
    QString numSocCarte;          // the company shown on the company card (FormProspect.Num)
    QString raisonSocialeCarte;   // its name field
    bool cvVisible = false;       // the candidate window
    QString cvNum, cvNumContact;
    // What the card's save would have written for the contact as it was shown: only the
    // columns changed on the card since then are written, a field another workstation changed
    // meanwhile is asked about, and the values are held anew once saved. None: every column.
    ValeursChargees* chargees = nullptr;
};

struct ResultatEnregistrement : Outcome {
    qint32 num = 0;               // the contact's number (new: the key of the insert)
    bool cree = false;
    ChampsContact valeurs;        // as stored (valeursStockees)
    // Set when the company card's name field is to change (a candidate renamed).
    QString raisonSocialeCarte;
    bool societeMiseAJour = false;
    bool cvMisAJour = false;
    // Nothing was written for want of the base (a server that does not answer): told once,
    // the card keeps what was typed.
    bool basePerdue = false;
};

// The save: Prenom to proper case and Nom to upper case on the card, then the contact row,
// and for a candidate its company name and CV row, in one transaction; the change journal
// after the commit. Refused without right 0, failures told; the card then stays open.
ResultatEnregistrement enregistrerContact(Database& db, ChampsContact& c, const ContexteEnregistrement& ctx);

// A contact's column as the card names it, for the question about a field another
// workstation changed; and a value of the base put back into the card's fields.
QString libelleChampContact(const QString& colonne);
void reprendreChampContact(ChampsContact& c, const ValeurColonne& v);

// Field rules.
QString regleNom(const QString& nom);
// Leaving Prenom with an empty title: the first name (proper case when typed in lower case)
// and the guessed title. False when the rule does not apply (title set, 2 characters or less).
bool reglePrenom(QString& prenom, const QString& titre, QString& nouveauTitre);
QString regleFonction(const QString& fonction);
QString regleTelephone(const QString& numero);
// A change of the remarks: the text kept (the last accepted when too long) and whether to beep.
struct RegleRemarques {
    QString texte;
    bool bip = false;
};
RegleRemarques regleRemarques(const QString& texte, const QString& titre, QString& acceptees);

// The value of a placeholder in a contact link: the search form in lower case (letters a to
// z, digits, "/", "+" and single blanks).
QString FormaterValeurLien(const QString& texte);
// The address of a links-list item: its link from the 50th character, "#nom#",
// "#raisonsociale#" and "#prenom#" filled, "++" made "+" and a final "+" dropped.
QString lienContact(const QString& item, const QString& nom, const QString& prenom, const QString& raisonSociale);

// The nine departments of ListeServices.
QStringList listeServices();

}
