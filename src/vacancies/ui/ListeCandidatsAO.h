#pragma once
#include <QGroupBox>
#include <functional>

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
class FicheAO;
class KeyedTree;

// What the tree asks of the card that holds it. The card sits above the tree and fills this in
// when it makes the tree, so the tree never includes the card.
struct CarteListeCandidatsAO {
    // The card's window: the tree's parent, brought to the front and minimised with it.
    QWidget* fenetre = nullptr;
    // The card's record as its fields hold it now.
    std::function<FicheAO&()> fiche;
    // The record as the card last read or wrote it.
    std::function<const FicheAO&()> ficheEnCours;
};

class ListeCandidatsAO : public QGroupBox {
    Q_OBJECT
public:
    explicit ListeCandidatsAO(CarteListeCandidatsAO carte);
    ~ListeCandidatsAO() override;

    KeyedTree* ListeCandidats() const { return arbre_; }
    SelectionCandidatsAO& selection() { return selection_; }
    QPushButton* LoupeCV() const { return loupe_; }
    BoutonOrv* RechercheCV() const { return rechercheCV_; }
    BoutonOrv* Repondre() const { return repondre_; }

    // The card's two buttons, put into its button bar.
    void placerBoutons(QBoxLayout* barre);
    // Shown once the card holds a saved vacancy.
    void afficherRechercheEtReponse(bool existe);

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

    CarteListeCandidatsAO carte_;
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
// `listeDeLaCarte` finds the tree of the card shown, if any; the card's module gives it.
void installListeCandidatsAO(std::function<ListeCandidatsAO*()> listeDeLaCarte);

}
