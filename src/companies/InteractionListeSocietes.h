#pragma once
#include <QString>
#include <functional>

#include "companies/FenetresSocietes.h"
#include "companies/ListeSocietes.h"

// What the mouse does on the company tree, without the window: a button going down clears or
// extends the multi-selection (Ctrl adds a company, Shift a range in tree order) and notes a
// right press; the click that ends the gesture opens the company's card, loads a group the
// tree holds back, pops up the company or category menu, or opens and closes a group. The
// window hit-tests the pointer and shows the menus it is asked for.
namespace orv {

namespace liste_soc {
inline constexpr int FondSelection = couleurRGB(192, 192, 192);
inline constexpr int FondNormal = couleurRGB(255, 255, 255);
// A placeholder of more rows than this asks before it loads them.
inline constexpr int SeuilConfirmationGroupe = 7000;
}

// The company number of a node key: "s123" and "s123 45" both give 123; 0 for a group.
qint32 numeroSocieteCle(const QString& cle);

// Which entries of the company menu are enabled after a company was shown; the others keep
// their state.
struct EtatsMenuProspect {
    bool tel = false;
    bool mail = false;
    bool modifier = false;
    bool creerAO = false;
    bool imprimer = false;
    bool google = false;
    bool ouvrirOrv = false;
    bool fax = false;
    bool supprimer = false;
};
// From the card's fields, the multi-selection, right 1 and the fax gateway setting.
EtatsMenuProspect etatsMenuProspect(const QString& listeSelection);

// The card's arrow beside its category (Image1) shows or hides the category list; shown with
// fewer than 9 entries, the list takes (entries + 1) x 200 twips, else its design height.
int hauteurListeCategories(int entrees, int hauteurDessin);
// The label "Modifier les intitulés des champs personnalisables" (Label1): the settings
// window at its page of custom field labels.
void Label1_Click();

struct EtatInteractionSoc {
    bool MenuContextuelDemande = false;
    bool OuvertureDepuisArbre = false;
    int IndexNoeudCourant = 0;
};

class InteractionListeSocietes {
public:
    explicit InteractionListeSocietes(ContexteListe& ctx) : ctx_(ctx) {}

    EtatInteractionSoc& etat() { return e_; }

    // Menus the window pops up at the pointer; the chosen entry runs before they return.
    std::function<void(const EtatsMenuProspect&)> menuProspect;
    std::function<void()> menuCategorie;

    // A button goes down (1 left, 2 right; keys 1 Shift, 2 Ctrl, 4 Alt summed) over the
    // node `cle` (empty when none).
    void boutonEnfonce(int bouton, int touches, const QString& cle);
    // The click that ends a gesture on node `cle`.
    void clicNoeud(const QString& cle);

private:
    void ctrl(const QString& cle);
    void shift(const QString& cle);
    void griser(const QString& cle, qint32 num);
    void fermer();

    ContexteListe& ctx_;
    EtatInteractionSoc e_;
};

}
