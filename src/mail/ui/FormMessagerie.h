#pragma once
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "mail/EtatMessagerie.h"
#include "shared/Outcome.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QToolButton;
class QUrl;

namespace orv {

class SeamList;

class BoutonOrv;
class CadreBlanc;
namespace platform {
class HtmlView;
}

struct VueAffichee;
struct ReponseMail;

// What the mailbox asks of windows built by other modules. Each is installed by its module
// when it is there; an empty one leaves the entry that needs it disabled.
struct CrochetsMessagerie {
    // The settings window on a page (1 identity, 5 telephony, 6 fax and SMS, 9 mail server,
    // 10 incoming mail analysis), with the focus in the field named (none: "").
    std::function<void(int page, const QString& champ)> afficherParam;
    // The contact window on a contact.
    std::function<void(qint64 numContact)> afficherContact;
    // The compose window filled for a reply or a forward.
    std::function<void(const ReponseMail& reponse)> composer;
    // The background copy of the fast mode's retrieval: a copy of the program started with
    // these arguments (a failure's `errorText` says why, for the log).
    std::function<Outcome(const QStringList& arguments)> demarrerCopie;

    void seams(SeamList& l) const;
};
CrochetsMessagerie& crochetsMessagerie();

// The mailbox window "Messagerie / Echanges téléphoniques": the folders, the users whose
// exchanges are listed, the toolbar, the list of the chosen folder and the view of the
// chosen item. The list and the view are browser views of pages the headless operations
// write; a click on a list row (a link "#<Num>") selects the item, a right click on a
// message row opens the item menu. Registered as "FormMessagerie"; it publishes
// "FormMessagerie.Visible".
class FormMessagerie : public QWidget {
    Q_OBJECT
public:
    explicit FormMessagerie(QWidget* parent = nullptr);
    ~FormMessagerie() override;

    // The window, created and shown when there is none, brought to the front; null when the
    // user closed it while it loaded (its loading waits on window events). A window made
    // here lists `dossier` first.
    static FormMessagerie* obtain(int dossier = 1);
    static FormMessagerie* instance();

    // A click on folder label `index` (0-18).
    void LibDossiers_Click(int index);
    // The list of the current folder, built again.
    void InitListe();
    // The item of a list address ("...#<Num>", "...#<Num>contextmenu").
    void selectionner(const QUrl& adresse, bool menuContextuel);
    // Toolbar image n (1-8).
    void MenuM_Click(int n);
    void RepondreEMail(bool transfert);
    void ImprimerMessage();

    EtatMessagerie& etat() { return etat_; }
    QLabel* libDossier(int index) const { return libDossiers_[index]; }
    QToolButton* menuM(int n) const { return menuM_[n - 1]; }
    platform::HtmlView* listeMails() const { return listeMails_; }
    platform::HtmlView* webBrowser1() const { return webBrowser1_; }
    QLineEdit* recherche() const { return recherche_; }
    QCheckBox* modeHTML() const { return modeHtml_; }
    QListWidget* listeUtilisateurs() const { return utilisateurs_; }
    QLabel* consulterContact() const { return consulterContact_; }
    QLabel* consulterSoc() const { return consulterSoc_; }
    BoutonOrv* boutonOrv1() const { return boutonOrv1_; }
    BoutonOrv* boutonOrv2() const { return boutonOrv2_; }
    QMenu* menuMessage() const { return menuMessage_; }
    QTimer* timer1() { return &timer1_; }
    // The page file the view shows ("" for a blank view).
    QString pageVue() const { return pageVue_; }
    // The number of the last list build (tests wait for a new one).
    int constructions() const { return constructions_; }

signals:
    // The list page or the view page has been given to its browser view.
    void listeAffichee();
    void vueAffichee();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void construire();
    // The window's parts, made in this order; disposer() places them.
    void construireFond();
    void construireDossiers();
    void construireUtilisateurs();
    void construireRecherche();
    void construireVues();
    void construireConsultation();
    void construireMenuParametres();
    void construireMenuMessage();
    void disposer();
    void chargerUtilisateurs();
    void construireListe(int dossier);
    // The selection marker beside folder label `index`.
    void marquerDossier(int index);
    void montrerVue(const VueAffichee& v);
    void viderVue();
    void lienVue(const QUrl& adresse);
    void relever();
    void suivreTraitement();
    void consulterContactClick();
    void consulterSocieteClick();
    // "Consulter la société" and "Fiche Société": the company screen in front in the main
    // window; the mailbox minimised when it stands over the main window's left part.
    void amenerEcranSocietes();
    void degagerPrincipale();
    void toutDecocherClick();
    void adressesSansSuiviClick();
    void integrerTexte();
    void reanalyser();
    void ficheSociete();
    void actualiserLegendes();
    // The question asked when neither address is set; true when it was asked (nothing is
    // listed nor picked up then). "Oui" opens the page that holds the user's address.
    bool demanderAdresse(const QString& question);

    EtatMessagerie etat_;
    QLabel* libDossiers_[19] = {};
    QWidget* marqueur_ = nullptr;     // Shape3
    QWidget* bande_ = nullptr;        // Shape5
    QToolButton* menuM_[8] = {};
    QLabel* entetes_[3] = {};
    QListWidget* utilisateurs_ = nullptr;
    QLabel* legendeUtilisateurs_ = nullptr;
    QLabel* toutDecocher_ = nullptr;
    QLabel* label7_ = nullptr;
    QLineEdit* recherche_ = nullptr;
    QToolButton* loupe_ = nullptr;
    platform::HtmlView* listeMails_ = nullptr;
    CadreBlanc* cadreBlanc1_ = nullptr;
    platform::HtmlView* webBrowser1_ = nullptr;
    QCheckBox* modeHtml_ = nullptr;
    QLabel* consultation_ = nullptr;
    QLabel* consulterContact_ = nullptr;
    QLabel* consulterSoc_ = nullptr;
    BoutonOrv* boutonOrv1_ = nullptr;
    BoutonOrv* boutonOrv2_ = nullptr;
    QMenu* menuParametres_ = nullptr;
    QMenu* menuMessage_ = nullptr;
    QTimer timer1_;
    bool autoVu_ = false;            // the background run was seen running
    qint64 debutSuivi_ = 0;          // when the follow-up started (ms since epoch)
    bool utilisateursActifs_ = false;
    QString pageVue_;
    int constructions_ = 0;
};

// Registers the window as "FormMessagerie" (and "FormMessagerie.AppelsRecus", which opens
// it on the received calls) for the footer and the menus.
void installFormMessagerie();

}
