#pragma once
#include <QString>
#include <QStringList>
#include <optional>

#include "database/Database.h"

namespace orv::platform {
class TextControl;
}

// The CV view of the candidate card without its window: the text a CV shows (as received,
// or its sections when it was edited by hand or came too short), the assignments block,
// the photo, the HTML page (the CV laid out, or a layout template merged for the
// candidate) and its file "CVDuranval.html", the word-processing rendering of an RTF layout
// template, and the layout menu's template list and highlight words.
//
// The page holds the CV's own text escaped (a CV is never markup), is written as plain
// ASCII (every other character as an entity), and carries no script: the view's context
// menu is the window's own.
namespace orv {

namespace vue_cv {
inline const QString FichierVue = QStringLiteral("CVDuranval.html");
inline const QString FichierAffectations = QStringLiteral("AffDuranval.html");
inline const QString MarqueContenuModifie = QStringLiteral("Contenu modifié");
// Highlight colours of the flags and the diploma labels.
inline const QString CouleurDrapeau = QStringLiteral("#FFAA22");
inline const QString CouleurDiplome = QStringLiteral("#BBDDFF");
inline const QString MessageVueEnUsage =
    QStringLiteral("Le fichier de prévisualisation de CV est en cours d'utilisation, probablement dans MS Word");
inline const QString MessageAffectationsEnUsage = QStringLiteral("Le fichier de prévisualisation des affectations");
}

// The sections of a CV content: at least nine, missing ones empty.
QStringList sectionsVue(const QString& contenuCV);
// The CV text the view shows. May replace a too short section 8 in `sections`. A text built
// from the sections (a CV edited by hand, a text as received too short) keeps the candidate's
// contact lines `coordonnees` under the name and job title, as the text as received had them.
QString texteVue(const QString& nom, const QString& prenom, const QString& fonction, QStringList& sections,
                 const QString& coordonnees = QString());
// Whether the view's text is built from the sections (then `coordonnees` count) rather than
// the text as received.
bool vueParSections(const QStringList& sections);
// The contact lines of the candidate as its rows hold them, each ended by CR LF: the address of
// its company row (street lines, then postcode and town), its phone, mobile and e-mail (the
// contact's own, else the company row's). Empty lines are left out.
QString coordonneesVue(Database& db, qint64 numSoc, qint64 numContact);
// What those lines are made of, as the company row and the contact row hold it (each read
// flag false when its row is missing), for a caller that read the rows already.
struct CoordonneesLues {
    bool societe = false;
    QString adresse1, adresse2, cp, ville, telephone, email;
    bool contact = false;
    QString telephoneContact, mobileContact, emailContact;
};
QString coordonneesVue(const CoordonneesLues& lues);
// The diploma line when the card has none: the second line of the training section in upper
// case, cut before its first "."; `actuel` when it is not empty.
QString diplomeVue(const QString& actuel, const QString& section3);

// The candidate's links to vacancies outside "Pressentis", newest first, as the orange block
// shown above the CV. Looked up only while the alerts are on and the candidate is in the
// preloaded list `affectations` (or that list is long enough to have been cut).
struct AffectationsCV {
    int nombre = 0;
    QString bloc;
};
AffectationsCV blocAffectations(Database& db, qint64 num, const QString& affectations, bool alertes);

// The candidate's photo in the data folder: PJ/S<numSoc>/PhotoIdentite.bmp, image1.jpg,
// image1.jpeg, image1.png, then PJ/Photos/P<numContact>.bmp; empty when none.
QString photoCV(qint64 numSoc, qint64 numContact);

// Whether a layout template is shown as an HTML page: none, or "HTML" in its first 150
// characters (any case). Any other template is an RTF document.
bool modeleHtml(const QString& modele);

// The HTML page of the view: the template merged for the candidate, or the CV text laid out
// (with the photo on the right), the assignments block after each "<HTML>", a body, and two
// line breaks at the end.
QString pageVueHtml(const QString& texteCV, const QString& modele, qint64 numSoc, qint64 numContact, qint64 num,
                    const QString& photo, const AffectationsCV& affectations, bool alertes);
// The assignments strip shown above a word-processing view.
QString pageAffectations(const AffectationsCV& affectations);

// The page as it is written: text outside tags with its letters as HTML entities and every
// other non-ASCII character as a numeric entity.
QString pageAscii(const QString& page);

// Writes a page file of the private temporary folder, replacing it. `EnUsage` when the old
// file is held by another program (its lock file beside it, or a lock on it) and could not
// be replaced; the file then stays as it was.
enum class EcriturePage { Ecrite, EnUsage, Echec };
EcriturePage ecrirePage(const QString& chemin, const QString& page);
QString cheminPageVue();
QString cheminPageAffectations();

// The word-processing view: the whole document as HTML ("-1" on failure), and an RTF text
// loaded into it.
QString GetTxHtml(const platform::TextControl& tx);
bool loadTx(platform::TextControl& tx, const QString& codeHTML);
// An RTF layout template merged for the candidate and loaded into `vue`.
bool rendreModeleRtf(platform::TextControl& vue, const QString& modele, qint64 numSoc, qint64 numContact, qint64 num);
// Height in twips of the assignments strip above a word-processing view.
int hauteurBandeauAffectations(int nombre);

// The layout templates of the menu, by name: first those naming a CV value as a merge token
// ("#ETUDES#", "#EXPERIENCE#", "#COMPETENCES#", "CV#"), then those naming one as a
// word-processing field ("[ETUDES]"…, "CV]"); a template of both kinds comes twice.
QStringList ChargerMenuModelesCV(Database& db);
// The content of the template of that name; nothing when there is none.
std::optional<QString> contenuModeleCV(Database& db, const QString& nom);
// The highlight words of a sector: the search form of its synonyms in the shared
// dictionary; nothing when the sector has no entry.
std::optional<QString> motsSecteur(Database& db, const QString& secteur);

}
