#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "shared/Outcome.h"

// The compose window FormEnvoiMail2 without its widgets: its size, the options of the
// sending mode, the sender, the template list, a template addressed to its recipient, the
// attachment folder, the reply and the send with the history event it leaves. The window
// (mail/ui/FormEnvoiMail2) shows these and reads its editor page; everything a test checks
// lives here.
namespace orv::composition {

// ---- the window

// Size and place in twips, from the main window's: 2000 narrower (at most 20000) and 1000
// lower (at most 13000), centred on it.
struct Cadre {
    int gauche = 0, haut = 0, largeur = 0, hauteur = 0;
};
Cadre cadreFenetre(int gauchePrincipale, int hautPrincipale, int largeurPrincipale, int hauteurPrincipale);

// The message options as the sending mode (setting TypeEnvoi: 0 the mail client with the
// message, 1 the mail client with text, 2 SMTP) allows them.
struct Options {
    bool outlookVisible = false;
    bool outlookCoche = false;
    int OutlookEnvoiIndirect = 0;
    bool prioriteActive = true;
    bool accuseActive = true;
};
Options optionsEnvoi(const QString& typeEnvoi, bool envoiDirectOutlook);

// The sender at load: the user's address, else the firm's; the switch's label and state.
// `emetteur` empty: the field keeps its text.
struct Expediteur {
    std::optional<QString> emetteur;
    QString libelle;  // "Email société" or "Email perso."
    bool libelleActif = true;
    bool libelleVisible = true;
};
Expediteur expediteurAuChargement(const QString& utilisateur, const QString& monEmail, const QString& emailSociete,
                                  const QString& raisonSociale);
// A click on the switch: from `libelle` to the other sender.
struct Bascule {
    QString emetteur;
    QString libelle;
};
Bascule basculerExpediteur(const QString& libelle, const QString& utilisateur, const QString& monEmail,
                           const QString& emailSociete, const QString& raisonSociale);
// The user's own sender of a new message: the name in proper case, "<", the address, ">".
QString emetteurUtilisateur(const QString& utilisateur, const QString& monEmail);

// "Prénom Nom<adresse>" of a contact; nothing when there is none or it has no address.
std::optional<QString> destinataireDuContact(qint64 numContact);

// ---- templates

// The group of a template name: the third word of "01 - Relance client", else the first word.
QString groupeModele(const QString& nom);
// The rows of the template list: each name after eight spaces; above 20 names an upper-case
// group row before each change of group.
QStringList lignesModeles(const QStringList& noms);
// The e-mail templates of the base, by name (empty when the base cannot be read).
QStringList nomsModelesEmail();
// The template name of a row of the list; nothing for a group row.
std::optional<QString> modeleDeLigne(const QString& ligne);

struct Modele {
    QString NomModele;
    QString Sujet;
    QString Contenu;
};
// The template of that name (CR LF removed from the name before looking); nothing when none.
std::optional<Modele> lireModele(const QString& nom);

// The recipient's name and civility taken from "Prénom Nom<adresse>": with no contact number
// and a "<" beyond the fifth character, `nom` and `prenom` are set; a known first name turns
// "#titrelong#" and "#titre#" of the body into "Madame" or "Monsieur".
struct Destinataire {
    bool nomPris = false;
    QString nom;
    QString prenom;
    QString corps;
};
Destinataire civiliteDestinataire(const QString& destinataire, bool numContactVide, const QString& corps);

// ---- the body read from the editor

// The body as sent: every "l’" (l and a right quotation mark) becomes "l'".
QString corrigerApostrophes(QString html);
// The fragment handed to the editor's InsertHtml() (a signature holding "<") or InsertVar().
struct Signature {
    QString fragment;
    bool html = false;
};
Signature fragmentSignature(const QString& signature);
// HTML that can run nothing, for a fragment the user's settings hold (a signature): only
// formatting elements and attributes stay; scripts, styles, frames, objects and forms go with
// their content, other unknown tags go and leave their text, every event attribute goes, and a
// link or a picture keeps only an address of a plain scheme (http, https, mailto, ftp, tel,
// cid, a relative one, or a picture's data:image other than SVG).
QString htmlSansScripts(const QString& html);

// ---- attachments

// Empties the folder; false when it cannot be reached. A file that cannot go stays.
bool viderDossier(const QString& dossier);
// The files of the folder, by name, as the send attaches them.
QStringList fichiersPj(const QString& dossier);
// Copies a file into the folder under its own name (a safe base name), replacing a file of
// that name; the copy's path, empty when it failed.
QString copierDans(const QString& fichier, const QString& dossier);
// The document folder of a company or candidate: PJ/S<n> of the data folder.
QString dossierDocuments(const QString& numSoc);

// ---- reply and send

// Fields of the window the send and the reply read and write.
struct Champs {
    QString Emetteur, Destinataire, Copie, CopieI, Sujet;
    QString NumSoc = QStringLiteral("-1");
    QString NumContact = QStringLiteral("-1");
    bool HautePriorite = false, AvisLecture = false, AccuseReception = false;
};

// The reply of the window's message: the quoted page written into email.html, the recipient
// and the subject "Re:" + subject. The quoted fields are escaped; `corps` is the editor's HTML.
QString pageReponse(const Champs& c, const QString& corps);
void preparerReponse(Champs& c);

// The history text of a sent message.
QString detailEnvoi(const Champs& c, const QStringList& pieces, const QString& texte);

// What the send needs of the window and of the program around it.
struct Environnement {
    // The body as edited; nothing when it could not be read.
    std::function<std::optional<QString>()> lireCorps;
    // The company shown on the company card ("FormProspect.Num" by default).
    QString numCarte;
    // The template row selected in the list ("" for none).
    QString ligneModele;
    // The contact window's number when it is visible (0: keep the trigger's).
    qint32 numContactFenetre = 0;
};

enum class Issue {
    Envoye,       // sent, event written (when a company was known), files copied, trigger fired
    ErreurCorps,  // the body could not be read: "Erreur lors de l'envoi", nothing sent
    Echec,        // the mail engine refused or failed: the window stays as it is
};
// `ok`: sent (Issue::Envoye); `errorText`: a failed send's reason (raisonEchecEnvoi), empty
// when already shown.
struct ResultatEnvoi : Outcome {
    Issue issue = Issue::Echec;
    QString detail;          // the history text written
    bool evenementEcrit = false;
    QStringList copies;      // paths of the copies in the company's folder
};
// The box that tells a failed send, with its reason.
inline const QString MessageEchecEnvoi = QStringLiteral("L'envoi du message a échoué :\r\n");
// Sends the window's message with the files of `dossierPj` (EnvoyerEmail), then writes the
// history event, copies the files into the document folder of the event's company and fires
// trigger 1. `c` gets its "," separators and its company number as the window shows them.
ResultatEnvoi EnvoyerMessage(Champs& c, const QString& dossierPj, const Environnement& env);

inline const QString MessageErreurEnvoi = QStringLiteral("Erreur lors de l'envoi");
// The editor page did not give the body in time: the action is refused and the body stays.
inline const QString MessageEditeurMuet =
    QStringLiteral("L'éditeur ne répond pas : le texte n'a pas pu être lu et reste tel quel. Réessayez dans un instant.");
inline const QString Trait = QStringLiteral("_______________________________________");

}
