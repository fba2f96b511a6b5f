#pragma once
#include <QFrame>
#include <memory>

#include "vacancies/ClicsAO.h"
#include "vacancies/CommandesAO.h"
#include "vacancies/DepotAO.h"
#include "vacancies/ListeAO.h"
#include "vacancies/Matching.h"
#include "vacancies/MissionsCV.h"
#include "vacancies/PropositionAO.h"

class QAction;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;

// The vacancy pane of the candidate screen: the reset label, the search box, the grouping
// options, the vacancy tree and, below it, the command frame (filter menu, print menu, count
// per user, new vacancy, export). The mouse on the tree goes to ClicsAO; a candidate carried
// from the candidate tree and let go over this tree is dropped on the node under the
// pointer. The pane also gives the candidate menu its "Missions" sub-menu. The screen's
// candidate tree follows the card when a candidate is opened here.
namespace orv {

class FormCV;
class KeyedTree;

class CadreAO : public QFrame {
    Q_OBJECT
public:
    explicit CadreAO(FormCV& form, QWidget* parent = nullptr);
    ~CadreAO() override;

    ListeAO& liste() { return liste_; }
    ClicsAO& clics() { return clics_; }
    DepotAO& depot() { return depot_; }
    CommandesAO& commandes() { return commandes_; }
    MissionsCV& missions() { return missions_; }
    PropositionAO& proposition() { return proposition_; }
    MatchingAO& matching() { return matching_; }
    KeyedTree* ListeAO_() const { return arbre_; }

    // The tree rebuilt, then the labels and menus shown again.
    void InitListeAO();
    void ToutAfficherAO_Click();
    void ChargerUtilisateursAO();
    // The group entries of "Associer à".
    void ChargerMenuCategories();
    // The labels, the filter and owners menus and the mission menus from the tree's state.
    void majAffichage();

    QLabel* ToutAfficherAO() const { return ToutAfficherAO_; }
    QLabel* NbAO() const { return NbAO_; }
    QLabel* NouveauPoste() const { return NouveauPoste_; }
    QLineEdit* RechercheAO() const { return RechercheAO_; }
    QPushButton* BoutonOrv2() const { return BoutonOrv2_; }
    QPushButton* Image3() const { return Image3_; }
    QPushButton* Image2() const { return Image2_; }
    QPushButton* ImageListeDeroulante4() const { return ImageListeDeroulante4_; }
    QRadioButton* TriAO(int i) const { return TriAO_[i]; }
    QMenu* MenuListeAO() const { return menuListeAO_; }
    QMenu* MenuAOUtilisateurs() const { return menuUtilisateurs_; }
    QMenu* MenuAO() const { return menuAO_; }
    QMenu* MenuListeAOCont() const { return menuListeAOCont_; }
    QMenu* MenuImpAOIco() const { return menuImp_; }
    QMenu* MenuCVMission() const { return menuMissions_; }
    QMenu* MenuMissionX() const { return menuMissionX_; }
    QMenu* MenuMissionCV() const { return menuMissionCV_; }
    QMenu* MenuProposerMission() const { return menuProposer_; }
    QAction* action(QMenu* menu, const QString& nom) const;

    // The last menu the pane asked for (tests read it instead of a modal popup).
    QMenu* dernierMenu() const { return dernierMenu_; }
    void setMenusModaux(bool modaux) { menusModaux_ = modaux; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void construire();
    void construireMenus();
    void construireMissions();
    void majMissions();
    void clicNoeud(const QString& cle);
    void suivreCarte();
    void depotDepuisListeCV(double xTwips, double yTwips);
    void montrer(QMenu* menu, QAction* defaut);
    void ouvertDepuisListeCV();

    FormCV& form_;
    KeyedTree* arbre_ = nullptr;
    ListeAO liste_;
    DepotAO depot_;
    ClicsAO clics_;
    CommandesAO commandes_;
    MissionsCV missions_;
    PropositionAO proposition_;
    MatchingAO matching_;

    QLabel* ToutAfficherAO_ = nullptr;
    QLineEdit* RechercheAO_ = nullptr;
    QPushButton* LoupeAO_ = nullptr;
    QButtonGroup* tri_ = nullptr;
    QRadioButton* TriAO_[3] = {};
    QPushButton* BoutonOrv2_ = nullptr;
    QPushButton* Image3_ = nullptr;
    QPushButton* Image2_ = nullptr;
    QPushButton* ImageListeDeroulante4_ = nullptr;
    QLabel* NbAO_ = nullptr;
    QLabel* NouveauPoste_ = nullptr;
    QMenu* menuListeAO_ = nullptr;
    QMenu* menuUtilisateurs_ = nullptr;
    QMenu* menuAO_ = nullptr;
    QMenu* menuDup_ = nullptr;
    QMenu* menuListeAOCont_ = nullptr;
    QMenu* menuImp_ = nullptr;
    QMenu* menuMissions_ = nullptr;
    QMenu* menuMissionCV_ = nullptr;
    QMenu* menuMissionX_ = nullptr;
    QMenu* menuProposer_ = nullptr;
    QAction* detacher_ = nullptr;
    QAction* matchMission_ = nullptr;
    QList<QAction*> entreesMission_;
    QMenu* dernierMenu_ = nullptr;
    bool menusModaux_ = true;
    bool majEnCours_ = false;
};

// The pane once made, or null.
CadreAO* cadreAO();

// Puts the pane into every candidate screen made from now on and installs the screen's
// vacancy hooks (build, owners, assignment lists, group entries, reset, matching).
void installCadreAO();

}
