#pragma once
#include <QPointer>
#include <QWidget>
#include <memory>

#include "campaigns/CampagneAffichee.h"
#include "campaigns/ExecutionCampagne.h"
#include "campaigns/PhoningCampagne.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace orv {
class BoutonOrv;
class KeyedTree;
class Modele;
namespace platform {
class HtmlView;
class TextControl;
class TextControlView;
}
}

// The campaign screen (navigation icon 2): the list of campaigns on the left, the campaign
// shown with its template list and its recipient tree in the middle, the template's subject
// and body on the right, the command bar at the bottom. The campaign itself lives in a
// CampagneAffichee; the window shows its fields and hands the user's gestures to it.
namespace orv::campagnes {

class SuiviLettres;

class FormMailing : public QWidget {
    Q_OBJECT
public:
    explicit FormMailing(QWidget* zone = nullptr);
    ~FormMailing() override;

    // Starting a new campaign.
    void TypeMail();
    void TypeMailCV();
    void TypePhone();
    void TypeAdr();
    void TypeSms();
    // A start by the callers' names ("Mailing"/"Mail", "MailCV", "Phoning"/"Phone",
    // "Courrier"/"Adr", "SMS"); false for another name.
    bool demarrerType(const QString& type);

    // The recipient tree rebuilt from the fields (the selection of Principale.Filtre for a
    // new campaign, the events of a saved one).
    void InitListe();
    void InitListeModeles();
    void InitListeCampagnes();
    // Activation of the screen: the filter window shown comes forward in campaign mode and
    // the candidate information card closes.
    void Form_Activate();
    // The body edited in the compose window, taken back.
    void setNewHTML(const QString& codeHTML);

    // The mail engine the runs use (tests give their own); empty: the program's.
    static std::function<ServicesEnvoi()>& servicesRun();
    // Prints one word-processing letter (tests give their own); empty: one job on the
    // program's current printer.
    static std::function<void(platform::TextControl& lettre)>& imprimerLettre();

    const CampagneAffichee& campagne() const { return c_; }
    const PhoningCampagne& phoning() const { return ph_; }
    const QString& corpsCampagne() const { return corps_; }

    // Controls, for the tests' gestures.
    QLabel* imageMenu(int i) const { return imageMenu_[i]; }
    KeyedTree* TreeView1() const { return TreeView1_; }
    KeyedTree* liste() const { return liste_; }
    QListWidget* Modele() const { return Modele_; }
    QLineEdit* Sujet() const { return Sujet_; }
    QLineEdit* Expediteur() const { return Expediteur_; }
    QLabel* Label1() const { return Label1_; }
    QLabel* GererMessages() const { return GererMessages_; }
    QLineEdit* champ(const QString& nom) const;
    BoutonOrv* ImageSave() const { return ImageSave_; }
    BoutonOrv* ImageStart() const { return ImageStart_; }
    BoutonOrv* ImageStop() const { return ImageStop_; }
    BoutonOrv* Supprimer() const { return Supprimer_; }
    BoutonOrv* Statistiques() const { return Statistiques_; }
    BoutonOrv* Filtrer() const { return Filtrer_; }
    QComboBox* comboPrinters() const { return comboPrinters_; }
    platform::HtmlView* WebBrowser1() const { return WebBrowser1_; }
    platform::TextControlView* TXViewer() const { return TXViewer_; }
    // The phoning panel.
    QWidget* CadrePhoning() const { return CadrePhoning_; }
    BoutonOrv* Appeler() const { return Appeler_; }
    BoutonOrv* Suivant() const { return Suivant_; }
    BoutonOrv* Precedent() const { return Precedent_; }
    BoutonOrv* BoutonResultat(int i) const { return resultats_[i]; }
    QLineEdit* TexteSaisi() const { return TexteSaisi_; }
    QPlainTextEdit* Detail() const { return Detail_; }
    QLabel* Societe() const { return Societe_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void construire();
    // The window's frames, each made by its own function and placed by construire().
    QWidget* construireListe();
    QWidget* construireCampagne();
    QWidget* construireDestinataires();
    QWidget* construireContenu();
    QWidget* construireCommandes();
    void nouvelle(const QString& typeModele, const QString& compteur, bool montrerExpediteur);
    void afficher();
    void lireSaisie();
    void changerType(const QString& ancienType);
    void montrerExpediteur(bool oui);
    void pageVide();

    void ouvrirCampagne(const QString& cle);
    void caseCochee(const QString& cle, bool coche);
    void clicDestinataire(const QString& cle);
    // The template selected in the list, read and shown; `avertir` false when it is the same
    // template read again after a save (its warning was given at the pick).
    void choisirModele(bool avertir = true);
    void enregistrer();
    void demarrer();
    void arreter();
    void supprimer();
    void filtrer();
    void modifierMail();
    void gererModeles();
    void executerCampagne(bool lettresAEnregistrer = false);
    // Letters printed: the campaign saved first when it was not, then their count stored.
    void noterLettres(campagnes::SuiviLettres& suivi);
    void runEmailSms(Database db);
    // Phoning panel.
    void construirePhoning(QWidget* parent);
    void montrerPhoning();
    void chargerDestinataire(bool suivant);
    void afficherDestinataire();
    void resultat(int index);
    void noteRapide();
    void consulterFiche();
    CampagneAffichee c_;
    PhoningCampagne ph_;
    QString corps_;  // CorpsCampagne
    std::unique_ptr<orv::Modele> modeleChoisi_;
    bool remplissage_ = false;    // the tree is being built: its tick changes are not the user's
    bool cocheRecente_ = false;   // the gesture that ends now ticked a box
    bool runEnCours_ = false;
    int nonConfirmesLaisses_ = 0;  // sends in doubt the user chose not to send again
    bool surFleche_ = false;  // the gesture began on a node's branch arrow

    QLabel* imageMenu_[4] = {};
    KeyedTree* TreeView1_ = nullptr;
    KeyedTree* liste_ = nullptr;
    QListWidget* Modele_ = nullptr;
    QLineEdit* TypeCampagne_ = nullptr;
    QLineEdit* DateCampagne_ = nullptr;
    QLineEdit* Utilisateur_ = nullptr;
    QLineEdit* EtatCampagne_ = nullptr;
    QLineEdit* NbDestinataires_ = nullptr;
    QLineEdit* NbRealise_ = nullptr;
    QLineEdit* NumCampagne_ = nullptr;
    QLabel* lblExpediteur_ = nullptr;
    QLineEdit* Expediteur_ = nullptr;
    QLineEdit* Sujet_ = nullptr;
    platform::HtmlView* WebBrowser1_ = nullptr;
    platform::TextControlView* TXViewer_ = nullptr;
    std::unique_ptr<platform::TextControl> txViewer_, txHidden_, txHidden2_;
    QLabel* Label1_ = nullptr;
    QLabel* GererMessages_ = nullptr;
    QLabel* Action1_ = nullptr;
    QLabel* Action2_ = nullptr;
    BoutonOrv* ImageSave_ = nullptr;
    BoutonOrv* ImageStart_ = nullptr;
    BoutonOrv* ImageStop_ = nullptr;
    BoutonOrv* Statistiques_ = nullptr;
    BoutonOrv* Supprimer_ = nullptr;
    BoutonOrv* Filtrer_ = nullptr;
    QComboBox* comboPrinters_ = nullptr;
    QWidget* CadrePhoning_ = nullptr;
    BoutonOrv* Appeler_ = nullptr;
    BoutonOrv* Suivant_ = nullptr;
    BoutonOrv* Precedent_ = nullptr;
    BoutonOrv* resultats_[6] = {};
    QLineEdit* TexteSaisi_ = nullptr;
    QPlainTextEdit* Detail_ = nullptr;
    QLabel* Societe_ = nullptr;
    QLabel* ConsulterFiche_ = nullptr;
};

// The campaign screen when it is loaded.
FormMailing* formMailing();
// Loads it in the main window's work area (or as a window of its own without one) and brings
// it to the front.
FormMailing* ouvrirFormMailing(QWidget* zone = nullptr);

// Registers the screen of icon 2, the phone-call and SMS windows, and answers the other
// windows' campaign, call and SMS entries (communicationWindows() and their own hooks).
void installFormMailing();

}
