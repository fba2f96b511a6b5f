#pragma once
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "candidates/list/FiltresListeCV.h"
#include "candidates/list/InteractionListeCV.h"
#include "candidates/list/ListeCV.h"
#include "candidates/list/PanierCV.h"

class QAction;
class QButtonGroup;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class QVBoxLayout;

// The candidate screen, screen 5 of the main window: the candidate panel (search box,
// groupings, the candidate tree, counts and paging, the basket), the card page and the
// vacancy panel. The card and the vacancy tree are other windows' work: they fill the two
// slots. Windows built elsewhere are reached through hooks; a menu entry without its hook is
// shown disabled.
namespace orv {

class SeamList;

class KeyedTree;

class FormCV : public QWidget {
    Q_OBJECT
public:
    // Windows of other parts of the program, installed by them.
    struct Crochets {
        std::function<void(qint64)> AfficherItem;
        // The card's change test of its extra fields, saving them when they changed.
        std::function<void()> EnregistrerAutresInfos;
        std::function<void()> Soumettre;
        std::function<void()> ReinitialiserValeurs;
        std::function<void()> FormGraph;
        std::function<void()> InitListeAO;
        // The vacancy pane, put into the vacancy slot when the screen is made, and what the
        // screen's load asks of it: the assignment lists, the group entries of the candidate
        // menu, the owners menu and the reset that builds the tree.
        std::function<void(FormCV& form)> CadreAO;
        std::function<void()> ChargerAffectations;
        std::function<void()> ChargerMenuCategories;
        std::function<void()> ChargerUtilisateursAO;
        std::function<void()> ToutAfficherAO;
        // The vacancy tree shows which vacancies the candidate on the card is linked to.
        std::function<void(qint64 numCV, const QList<qint64>& vacances)> marquerOffres;
        // The CV search filled from a vacancy and run.
        std::function<void(qint32 numAO)> Matching;
        // A campaign to the main window's Filtre: "SMS" or "MailCV".
        std::function<void(const QString& type)> FormMailing;
        std::function<void(const QString& titre, const QString& sql)> ImprimerRequete;
    
        void seams(SeamList& l) const;
    };
    static Crochets& crochets();

    // Page labels: "Page suivante" active, and the backgrounds at rest and under the pointer.
    static constexpr int PageActive = couleurRGB(64, 64, 64);
    static constexpr int FondPageRepos = couleurRGB(158, 186, 226);
    static constexpr int FondPageSurvol = couleurRGB(255, 170, 0);

    explicit FormCV(QWidget* parent = nullptr);
    ~FormCV() override;

    ListeCandidats& liste() { return *liste_; }
    InteractionListeCV& souris() { return *souris_; }
    KeyedTree* ListeCV() const { return arbre_; }
    PanierCV& panier() { return panier_; }
    filtres_cv::RechercheRapide& recherche() { return recherche_; }
    // Numbers of the candidates shown on the card, each followed by ",".
    QString& CVConsultes() { return CVConsultes_; }

    // Rebuilds the candidate tree and shows the counts.
    void InitListeCV();
    // Shows a candidate on the card (the card's hook) and notes it among the consulted.
    void AfficherItem(qint64 num);
    // Shows the list's state (labels, colours, search text) without a rebuild.
    void majAffichage();
    // The labels of the count and paging bar: 0 to 2 LPage, 3 NbContactsFiltre.
    QLabel* etiquettePages(int i) const { return i < 3 ? LPage_[i] : NbContactsFiltre_; }
    // The card page and the vacancy panel.
    void setCarte(QWidget* carte);
    void setPanneauOffres(QWidget* panneau);

    // Quick filters and searches.
    void ShowCVJour1();
    void ShowCVJour5();
    void MenuCVJour1_Click() { ShowCVJour1(); }
    void MenuDerniersCV_Click();
    void LoupeCV_Click();
    void Label10_Click();
    void Label14_Click();
    void ToutAfficher_Click();
    void MenuChampCat_Click(int index);
    void AppliquerTriDefaut();
    // Selects a grouping option as a click on it would, and rebuilds the list.
    void choisirTri(int index);
    // Paging of a criteria search: 0 first page, 1 and 2 next page.
    void LPage_Click(int index);

    // Actions on the whole list.
    void ExportCSV_Click();
    void ImprimerListeCV_Click();
    void mEnvoiSMSListe_Click();
    void NbContacts_Click();
    void NbContactsFiltre_DblClick();

    // Basket.
    void MenuAjoutPanier_Click();
    void MenuPnAjoutPanier_Click();
    void LibPanier_Click();
    void Image7_Click();

    // Set-aside CV files.
    void MenuKoForcer_Click();
    void MenuKoSupprimer_Click();

    // Refresh from the base.
    void Image9_Click();
    // Every group collapsed, then expanded, at each click.
    void ImageListeDeroulante_Click();

    QMenu* MenuCandidat() const { return menuCandidat_; }
    QMenu* MenuParent() const { return menuParent_; }
    QMenu* MenuCandidatsKO() const { return menuKO_; }
    QMenu* MenuParamCV() const { return menuParamCV_; }
    QMenu* MenuFiltre() const { return menuFiltre_; }
    QMenu* MenuChampCat() const { return menuChampCat_; }
    QLabel* LPage(int i) const { return LPage_[i]; }
    QLabel* NbContacts() const { return NbContacts_; }
    QLabel* NbContactsFiltre() const { return NbContactsFiltre_; }
    QLabel* LibPanier() const { return LibPanier_; }
    QLineEdit* RechercheCV() const { return RechercheCV_; }
    QListWidget* ListeTermes() const { return ListeTermes_; }
    QFrame* Frame6() const { return Frame6_; }
    // Closes the word suggestions and the refine panel that lie over the list.
    void fermerSuggestions();
    QFrame* FramePanier() const { return FramePanier_; }
    // The text of a set-aside file, shown on the card page in place of the CV view.
    QPlainTextEdit* VueFichier() const { return VueFichier_; }
    // The last menu the screen asked for (tests read it instead of a modal popup).
    QMenu* dernierMenu() const { return dernierMenu_; }
    // Shows menus at the pointer; tests turn it off.
    void setMenusModaux(bool modaux) { menusModaux_ = modaux; }
    // The input box (prompt, title); tests replace it. An empty answer is Cancel.
    std::function<QString(const QString& invite, const QString& titre)> saisie;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void construire();
    // The list's frame is filled top to bottom, then the panels beside it, the popup menus and
    // the tree's gestures.
    void construireRecherche(QVBoxLayout* v);
    void construireSuggestions();
    void construireTri(QVBoxLayout* v);
    void construirePanier(QVBoxLayout* v);
    void construireBarre(QVBoxLayout* v);
    void construirePanneaux();
    void construireMenusContextuels();
    void relierArbre();
    void construireMenus();
    void clicNoeud(const QString& cle);
    void Tri_Click(int index);
    void rechercheChange(const QString& texte);
    void surveillerSuggestions();
    void ListeTermes_Click();
    void montrerMenu(QMenu* menu, QAction* defaut);
    void reinitialiserCriteres();
    void appliquerFiltre(const QString& filtre, bool viderRecherche);
    void majPanier();
    void Image8_Click();
    void BoutonOrv3_Click();
    void Image5_Click();
    QAction* action(QMenu* m, const QString& nom) const;
    void styliserPages();
    void rechercheNom(const QString& terme);
    void rechercheFonction(const QString& terme);
    void rechercheMotsCles(const QString& terme);
    void remettreRecherche(const QString& terme);
    void campagne(const QString& type);
    void changerCategorie();

    KeyedTree* arbre_ = nullptr;
    std::unique_ptr<ListeCandidats> liste_;
    std::unique_ptr<InteractionListeCV> souris_;
    // While the card's typing is saved at a press on the tree (a question may be up), the
    // button let go meanwhile waits: the candidate it names is shown once the save is done.
    bool enregistrementAuClic_ = false;
    std::optional<QString> clicDiffere_;
    PanierCV panier_;
    filtres_cv::RechercheRapide recherche_;
    QString CVConsultes_;
    QFrame* CadreCV_ = nullptr;
    QFrame* PageCV_ = nullptr;
    QFrame* CadreAO_ = nullptr;
    QWidget* Frame7_ = nullptr;
    QLineEdit* RechercheCV_ = nullptr;
    QPushButton* LoupeCV_ = nullptr;
    QListWidget* ListeTermes_ = nullptr;
    QFrame* Frame6_ = nullptr;
    QObject* filtreSuggestions_ = nullptr;  // watches clicks and keys while they are shown
    QLabel* Label10_ = nullptr;
    QLabel* Label14_ = nullptr;
    QLabel* ToutAfficher_ = nullptr;
    QLabel* NbContacts_ = nullptr;
    QLabel* LPage_[3] = {};
    QLabel* NbContactsFiltre_ = nullptr;
    QFrame* FramePanier_ = nullptr;
    QLabel* LibPanier_ = nullptr;
    QButtonGroup* Tri_ = nullptr;
    QRadioButton* TriBoutons_[5] = {};
    QMenu* menuCandidat_ = nullptr;
    QMenu* menuParent_ = nullptr;
    QMenu* menuKO_ = nullptr;
    QMenu* menuStatut_ = nullptr;
    QMenu* menuParamCV_ = nullptr;
    QMenu* menuFiltre_ = nullptr;
    QMenu* menuChampCat_ = nullptr;
    QMenu* dernierMenu_ = nullptr;
    QTimer* Timer1_ = nullptr;
    QPlainTextEdit* VueFichier_ = nullptr;
    bool apresDoubleClic_ = false;
    int fondPage_[3] = {FondPageRepos, FondPageRepos, FondPageRepos};
    bool menusModaux_ = true;
    bool vtridefEC_ = false;
};

// Registers the screen as icon 5 of the main window and installs the candidate-list refresh
// of the other windows.
void installFormCV();
// The screen once made, or null.
FormCV* formCV();

}
