#pragma once
#include <QWidget>
#include <memory>

#include "companies/ExportSocietes.h"
#include "companies/FiltresSocietes.h"
#include "companies/InteractionListeSocietes.h"
#include "companies/MenuCategorie.h"
#include "companies/MenuProspect.h"
#include "companies/SuppressionSocietes.h"

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;

// The company list panel of the companies screen FormProspect: the search box Recherche with
// its magnifier, the view options Tri, the company tree liste and the frame CadreFiltre
// (count, export, printed list, filters, refresh, settings). The card that hosts it
// (FormProspect) answers through fenetresSocietes(); the tree's menus (MenuProspect, the
// category menu, the filters and the list settings) are built here.
namespace orv {

class KeyedTree;
class BoutonOrv;

class PanneauSocietes : public QWidget {
    Q_OBJECT
public:
    explicit PanneauSocietes(QWidget* parent = nullptr);
    ~PanneauSocietes() override;

    ListeSocietes& liste() { return *liste_; }
    ContexteListe& contexte() { return *ctx_; }
    InteractionListeSocietes& souris() { return *souris_; }
    KeyedTree* arbre() const { return arbre_; }

    // Rebuilds the tree and shows the counts.
    void InitListe();
    // Shows the list's state (count, "Tout afficher", search text, view) without a rebuild.
    void majAffichage();

    void Tri_Click(int index);
    void ToutAfficher_Click();
    void Loupe_Click();
    void Loupe_DblClick();
    void Image3_Click();
    void Image14_Click();
    void Image20_Click();
    void BoutonOrv3_Click();
    void Image24_Click();
    void Image26_Click();
    void MenuAfficherCorbeille_Click();
    // The company menu for the company on the card (a right press on its summary).
    void montrerMenuProspect();
    // "Nouveau": the company import assistant, refused on a synchronised base or without
    // right 0.
    void Nouveau_Click();
    // The count label: the printed count of companies by category.
    void NbContacts_Click();

    QLineEdit* Recherche() const { return Recherche_; }
    QRadioButton* Tri(int index) const { return Tri_[index]; }
    QLabel* NbContacts() const { return NbContacts_; }
    QLabel* ToutAfficher() const { return ToutAfficher_; }
    QLabel* LibProspects() const { return LibProspects_; }
    QFrame* CadreFiltre() const { return CadreFiltre_; }
    QPushButton* Loupe() const { return Loupe_; }
    QPushButton* image(int n) const;  // 3, 14, 20, 24, 26
    BoutonOrv* BoutonFiltrer() const { return BoutonOrv3_; }
    QLabel* Nouveau() const { return Nouveau_; }
    QMenu* MenuProspect() const { return menuProspect_; }
    QMenu* MenuCategorie() const { return menuCategorie_; }
    QMenu* MenuFiltres() const { return menuFiltres_; }
    QMenu* MenuParamProspect() const { return menuParam_; }
    // An entry of one of the menus by its control name.
    QAction* action(const QString& nom) const;
    // The last menu the panel asked for (tests read it instead of a modal popup).
    QMenu* dernierMenu() const { return dernierMenu_; }
    void setMenusModaux(bool modaux) { menusModaux_ = modaux; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void construire();
    void construireMenus();
    void montrerMenu(QMenu* menu, QAction* defaut);
    void preparerMenuProspect(const EtatsMenuProspect& etats);
    void preparerMenuCategorie();
    void disposer();

    KeyedTree* arbre_ = nullptr;
    std::unique_ptr<ListeSocietes> liste_;
    std::unique_ptr<ContexteListe> ctx_;
    std::unique_ptr<InteractionListeSocietes> souris_;
    std::unique_ptr<orv::MenuProspect> menu_;
    std::unique_ptr<orv::MenuCategorie> categorie_;
    std::unique_ptr<ExportSocietes> export_;
    std::unique_ptr<FiltresSocietes> filtres_;
    std::unique_ptr<SuppressionSocietes> suppression_;

    QLineEdit* Recherche_ = nullptr;
    QPushButton* Loupe_ = nullptr;
    QLabel* ToutAfficher_ = nullptr;
    QLabel* LibProspects_ = nullptr;
    QRadioButton* Tri_[5] = {};
    QFrame* CadreFiltre_ = nullptr;
    QLabel* Nouveau_ = nullptr;
    QLabel* NbContacts_ = nullptr;
    QPushButton* Image3_ = nullptr;
    QPushButton* Image14_ = nullptr;
    QPushButton* Image20_ = nullptr;
    QPushButton* Image24_ = nullptr;
    QPushButton* Image26_ = nullptr;
    BoutonOrv* BoutonOrv3_ = nullptr;
    QMenu* menuProspect_ = nullptr;
    QMenu* menuCatSoc_ = nullptr;
    QMenu* menuCategorie_ = nullptr;
    QMenu* menuFiltres_ = nullptr;
    QMenu* menuParam_ = nullptr;
    QMenu* dernierMenu_ = nullptr;
    bool menusModaux_ = true;
    bool triEnCours_ = false;
};

// The panel shown now, or null.
PanneauSocietes* panneauSocietes();

// What the companies list brings to the rest of the program: the rebuild of the list after a
// change of companies, the pending-action mark the event engine sets, the filter dialog in
// the window registry.
void installPanneauSocietes();

}
