#pragma once
#include <QGroupBox>

#include "vacancies/SelectionCandidatsAO.h"

class QAction;
class QBoxLayout;
class QMenu;
class QPushButton;

// The vacancy card's section "Sélection des candidats": the tree of the selection groups with
// the vacancy's candidates (moved between groups by dragging them onto another group, opened
// by a double click, their menus by a right click), the magnifier that lists in the candidate
// screen the candidates whose history names the vacancy, and the card's buttons "Rechercher"
// and "Répondre". The logic is SelectionCandidatsAO's; this only shows it.
namespace orv {

class BoutonOrv;
class FormAO;
class KeyedTree;

class ListeCandidatsAO : public QGroupBox {
    Q_OBJECT
public:
    explicit ListeCandidatsAO(FormAO* form);
    ~ListeCandidatsAO() override;

    KeyedTree* ListeCandidats() const { return arbre_; }
    SelectionCandidatsAO& selection() { return selection_; }
    QPushButton* LoupeCV() const { return loupe_; }
    BoutonOrv* RechercheCV() const { return rechercheCV_; }
    BoutonOrv* Repondre() const { return repondre_; }

    // The card's two buttons, put into its button bar.
    void placerBoutons(QBoxLayout* barre);
    // Shown once the card holds a saved vacancy.
    void afficherBoutons(bool existe);

    // The tree rebuilt for the vacancy the card holds.
    void InitListeCandidats();

    QMenu* MenuListeAO() const { return menuListeAO_; }
    QMenu* MenuCatAO() const { return menuCatAO_; }
    QMenu* MenuAOCatRatt() const { return menuCatRatt_; }
    QAction* action(QMenu* menu, const QString& nom) const;
    // The last menu asked for (tests read it rather than a modal pop-up).
    QMenu* dernierMenu() const { return dernierMenu_; }
    void setMenusModaux(bool modaux) { menusModaux_ = modaux; }

private:
    void construireMenus();
    void majMenuCategories();
    void appliquerPointeur();
    void clicNoeud(const QString& cle);
    void montrer(QMenu* menu, QAction* defaut);
    void placerCarte(char regle);

    FormAO* form_;
    KeyedTree* arbre_ = nullptr;
    SelectionCandidatsAO selection_;
    QPushButton* loupe_ = nullptr;
    BoutonOrv* rechercheCV_ = nullptr;
    BoutonOrv* repondre_ = nullptr;
    QMenu* menuListeAO_ = nullptr;
    QMenu* menuCatAO_ = nullptr;
    QMenu* menuCatRatt_ = nullptr;
    QMenu* dernierMenu_ = nullptr;
    bool menusModaux_ = true;
};

// Installs the ways in to the card's tree (the settings window, the candidate screen, the
// placement window, the card's own opening and saving) and the windows its commands open.
void installListeCandidatsAO();

}
