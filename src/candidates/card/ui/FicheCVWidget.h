#pragma once
#include <QWidget>
#include <functional>
#include <memory>

#include "candidates/card/FicheCV.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QAction;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QFrame;
class QGridLayout;
class QUrl;
class QHBoxLayout;
class QVBoxLayout;

namespace orv::platform {
class HtmlView;
class TextControl;
class TextControlView;
}

// The candidate card of the candidate screen, in FormCV's PageCV slot: identity, diploma
// line, education and age gauges, sector bars, language flags, contact buttons, the panel
// "Autres informations" (saved automatically when the card is left) and, below them, the
// view's toolbar frame and the CV view: the browser WebBrowser1 or the read-only
// word-processing view TTView(0). The logic lives in FicheCV, ChampsCV, VueCV, DrapeauxCV
// and SuppressionCV; this window mirrors it.
//
// Other parts of the screen reach the card through ficheCV() and its public members: the
// toolbar goes into Frame3(), the pages of the view through WebBrowser1(), and the windows
// of later parts through crochets() (an entry without its hook is disabled).
namespace orv {

class SeamList;

class ActionsCarteCV;
class FormCV;
class CurseurEtude;

class FicheCVWidget : public QWidget {
    Q_OBJECT
public:
    struct Crochets {
        // Toolbar commands by number (run by the first view: 1 documents, 2 follow-up).
        std::function<void(int)> ToolCV;
        // The contact buttons Bouton(0) to Bouton(6), after the change test.
        std::function<void(int)> Bouton_Click;
        // A link clicked in the view's pages (documents, follow-up, web CV, events).
        std::function<void(const QUrl&)> lienVue;
        // The settings window on a page (3 custom fields, 15 CV layout).
        std::function<void(int)> AfficherParam;
        // The template manager on the word-processing documents ("Personnaliser les modèles").
        std::function<void()> DefinirModeles;
    
        void seams(SeamList& l) const;
    };
    static Crochets& crochets();

    explicit FicheCVWidget(FormCV* form, QWidget* parent = nullptr);
    ~FicheCVWidget() override;

    FicheCV& fiche() { return fiche_; }

    // Puts the screen's view toolbar in Frame3 and its follow-up and documents pages in the
    // view's place, and answers what they ask of the card (render, print, hide the CV face,
    // the layout menu, save the document); the card's buttons, links and identity labels act
    // through them.
    void relierActions(ActionsCarteCV& actions);
    // The screen's view of a CV file left out of the base: placed where the CV view is, and
    // when it shows, the CV view and the pages step aside.
    void placerVueFichier(QWidget* vueFichier);

    // Shows a candidate (every window's way to open one) and empties the card.
    void AfficherItem(qint64 num);
    // Shows a CV found on the web, from its result node's key (the page address) and
    // caption, without storing it; its "#CV" link imports it (FicheCVWidgetWeb.cpp).
    void AfficherCVWeb(const QString& cle, const QString& legende);
    void ViderFicheCV();
    // The status badge follows the shown candidate's stored status once the screen changed it.
    void suivreStatut();
    // Blanks the view: no CV, page or file shown.
    void viderVue();
    // Renders the CV view from what the card holds.
    void AfficherImageCV();
    QString GetTxHtml() const;
    bool loadTx(const QString& codeHTML);
    // The change test of the panel: stores it when it changed since the last display or save.
    void testerChangement();

    // The layout menu of the view.
    QMenu* MenuVisuel() const { return menuVisuel_; }
    void ChargerMenuModelesCV();
    void MenuAucunModele_Click();
    void MenuModele_Click(int index);
    void MenuAfficherAlertes_Click();
    void BarreSecteur_Click(int index);
    void Drapeau_Click(int index);
    void LibDiplome_Click(int index);

    // Deletions from the candidate and group menus.
    void MenuSupprimerCand_Click();
    void MenuSupprimerCat_Click();

    // What other parts of the screen use.
    platform::HtmlView* WebBrowser1();
    platform::TextControlView* TTView0() const { return ttView_; }
    QWidget* Frame3() const { return frame3_; }
    QWidget* Frame5() const { return frame5_; }
    QPushButton* Bouton(int i) const { return boutons_[i]; }
    QLineEdit* champ(const QString& nom) const;
    QPlainTextEdit* Free4() const { return free4_; }
    QLabel* LibSecteur(int i) const { return libSecteur_[i]; }
    QLabel* LibLangue(int i) const { return libLangue_[i]; }
    QLabel* Drapeau(int i) const { return drapeau_[i]; }
    QLabel* LibDiplome(int i) const { return libDiplome_[i]; }
    QFrame* BarreSecteur(int i) const { return barreSecteur_[i]; }
    QToolButton* Picture1() const { return picture1_; }
    QListWidget* ListeValeurs() const { return listeValeurs_; }
    QListWidget* ListeSecteurs() const { return listeSecteurs_; }
    QWidget* Image6() const;
    QFrame* Frame2() const { return frame2_; }
    // The page the browser shows, as given to it (the merge reads its body).
    QString pageAffichee() const { return pageAffichee_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void construire();
    // The card's left column top to bottom, the panel beside it, then the view under both.
    void construireIdentite(QVBoxLayout* gauche);
    void construireJauges(QVBoxLayout* gauche);
    void construireLangues(QVBoxLayout* gauche);
    void construireBoutons(QVBoxLayout* gauche);
    void construireAutresInformations(QHBoxLayout* haut);
    void construireVue(QVBoxLayout* v);
    void construireMenuVisuel();
    void afficherFiche(const ResultatAffichage& r);
    // The panel's boxes from the card's fields; the read-only Situation box shows its wording.
    void remplirChamps();
    // The sector bars and the education and age gauges from the card's values.
    void montrerJauges();
    // The note where the card's display placed it: a long note takes its caption's room.
    void placerFree4();
    // The card's answer to the web CV view's import link.
    void installerCVWeb();
    void Picture1_Click();
    void choisirValeur();
    void placerBouton(QWidget* champ);
    void LibSecteur_Click(int index);
    void choisirSecteur();
    void montrerMenuVue(const QPoint& global);
    // Hides the CV view's faces (a page or a file takes their place).
    void masquerVueCV();
    // The toolbar over the view's bottom right corner, above whatever face shows.
    void placerBarre();
    Database base() const;

    FormCV* form_;
    FicheCV fiche_;
    QString pageAffichee_;
    QString champListeValeurs_;
    QLabel* nom_ = nullptr;
    QLabel* identite_[4] = {};
    QLabel* statut_ = nullptr;
    QLabel* label2_ = nullptr;
    QLabel* libDiplome_[2] = {};
    QLabel* image10_ = nullptr;
    QLabel* libSecteur_[2] = {};
    QFrame* barreSecteur_[2] = {};
    QLabel* libLangue_[4] = {};
    QLabel* drapeau_[4] = {};
    QPushButton* boutons_[fiche_cv::NbBoutons] = {};
    QFrame* cadreExp_ = nullptr;
    QFrame* cadreEtude_ = nullptr;
    QFrame* image23_ = nullptr;
    CurseurEtude* curseur_ = nullptr;
    QFrame* frame2_ = nullptr;
    QLabel* libelleFree_[5] = {};
    QList<QLineEdit*> champs_;
    QPlainTextEdit* free4_ = nullptr;
    QGridLayout* grilleAutres_ = nullptr;
    int ligneFree4_ = 0;
    QToolButton* picture1_ = nullptr;
    QListWidget* listeValeurs_ = nullptr;
    QListWidget* listeSecteurs_ = nullptr;
    QWidget* frame3_ = nullptr;
    QWidget* frame5_ = nullptr;
    QWidget* vue_ = nullptr;
    platform::HtmlView* browser_ = nullptr;
    platform::TextControlView* ttView_ = nullptr;
    std::unique_ptr<platform::TextControl> tx_;
    ActionsCarteCV* actions_ = nullptr;
    QWidget* vueFichier_ = nullptr;
    QMenu* menuVisuel_ = nullptr;
    QAction* aucunModele_ = nullptr;
    QAction* alertes_ = nullptr;
    QAction* separateurModeles_ = nullptr;
    QAction* separateurEnvoi_ = nullptr;
    QList<QAction*> modeles_;
    bool menuCharge_ = false;
};

// The card once made, or null.
FicheCVWidget* ficheCV();

}
