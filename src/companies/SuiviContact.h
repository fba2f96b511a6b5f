#pragma once
#include <QString>
#include <functional>

#include "database/Database.h"
#include "shared/Outcome.h"
#include "shared/TreeNodes.h"

// The follow-up of the contact card FormContact without its window: the events of the
// contact's company whose text names the contact, one top node per event with its text lines
// beneath (long lines wrapped), written through the tree layer's node interface; what a click
// on a node means; folding and unfolding every event; the event menu's commands; the quick
// entry text the company card logs.
namespace orv::suivi_contact {

// Node colours (red + 256 x green + 65536 x blue).
inline constexpr int CouleurContact = couleurRGB(51, 85, 204);      // calls, e-mails, quotes
inline constexpr int CouleurFacturation = couleurRGB(192, 64, 0);   // billing, negative opinions
inline constexpr int CouleurRendezVous = couleurRGB(0, 192, 0);     // meetings, positive opinions
inline constexpr int CouleurLienOffre = couleurRGB(0, 0, 221);      // a line naming a vacancy
// Width of one character when lines are wrapped, in twips.
inline constexpr int TwipsParCaractere = 90;
// The tree stops reading events once it holds more nodes than this.
inline constexpr int NoeudsMax = 1000;

struct ContexteSuivi {
    QString numSoc;              // the card's NumSoc
    QString nom, prenom;         // the card's Nom and Prenom as typed
    bool ecranCandidats = false; // the candidate screen is in front: every event is listed
    int largeurTwips = 5340;     // width of ListeSuivi
};

// The colour of an event node for its action type; 0 (black) for the other types.
int couleurTypeContact(const QString& typeAction);
// Whether an event's text names the contact: its search form holds the surname's, and either
// the surname as typed is longer than 4 characters or the text also holds the first name's.
bool evenementDuContact(const QString& detail, const QString& nom, const QString& prenom);

// `ok`: the base answered.
struct ResultatSuivi : Outcome {
    int evenements = 0;  // event nodes added
};
// Rebuilds the tree (InitSuiviContact): hidden while it is filled, emptied, the events of the
// company oldest first, the closing node "Vide" last; the last line of the last event is
// selected and its event folded. A base that cannot be read leaves the closing node alone.
ResultatSuivi InitSuiviContact(Database& db, TreeNodes& arbre, const ContexteSuivi& c);

// "Déployer" / "Réduire": every event with lines unfolded (the caption was "Déployer") or
// folded; the new caption comes back.
QString deployer(TreeNodes& arbre, const QString& legende);

// A click on a node of the tree.
struct ClicSuivi {
    bool reagit = false;     // the node is not black: the event number and the menu follow
    qint64 numAO = 0;        // a vacancy to show ("Référence interne : " line or found by reference)
    bool offreIntrouvable = false;  // a vacancy line whose vacancy cannot be found
    qint64 numEvt = 0;       // the node's event (0 for "Vide")
    bool menu = false;       // show the event menu
};
// `chercherReference` gives the vacancy of a reference (0 when none).
ClicSuivi clicNoeud(const TreeNodes& arbre, const QString& cle, bool boutonDroit,
                    const std::function<qint64(const QString& reference)>& chercherReference);
// The vacancy number of a "Référence interne : " line, 0 when none is written.
qint64 offreDeReference(const QString& texte);
// The reference of an "Ajouté aux ... de la mission ... (REF) par user" line: the text between
// " (" and ") par " after "de la mission"; empty when the line has none.
QString referenceAjout(const QString& texte);
// The vacancy whose ReferenceAO is `reference` (bound), 0 when none.
qint64 offreParReference(Database& db, const QString& reference);

// The event number of a node key: the digits after the "s" ("Vide" gives 0).
qint64 numeroEvenement(const QString& cle);

// "Marquer comme effectué": appends CR LF, "Tâche exécutée par <user> le <date>" to the event's
// text. False with `erreur` set when the event is gone or the base refused.
bool marquerEffectue(Database& db, qint64 numEvt, const QString& utilisateur, const QString& date,
                     QString* erreur = nullptr);

// The company card's quick entry text for the box's text: the assignee prefix ("@name ") kept
// in front, "Concernant <first name> <surname>, " and the text without the prefix. Empty when
// the box holds 2 characters or fewer (nothing is logged).
QString texteSaisieRapide(const QString& text1, const QString& prenom, const QString& nom);

}
