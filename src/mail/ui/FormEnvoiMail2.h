#pragma once
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

#include "mail/CompositionAdresses.h"

class QCheckBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTimer;
class QToolButton;
class QVBoxLayout;

namespace orv {

class SeamList;
class BoutonOrv;
namespace platform {
class HtmlView;
}

// What the compose window asks of windows above the mail module (installed by the program;
// an empty function leaves its command without effect).
struct CrochetsComposition {
    // The template manager in management mode; with a name, on the "E-mails" branch with
    // that name ready to be created.
    std::function<void(const QString& nomModele)> gererModeles;
    // The settings window on a page (1 identity, 9 mail server).
    std::function<void(int page)> AfficherParam;

    void seams(SeamList& l) const;
};
CrochetsComposition& crochetsComposition();

// The compose window (caption "Message"): sender, recipients, subject, the HTML body in the
// editor page, the attachments of the folder PjMail and the e-mail templates. One window
// for the program, reached through composeWindow() (shared/ComposeWindow.h). In the
// campaign-body mode it only edits a body that "Prêt pour mailing" hands back.
class FormEnvoiMail2 : public QWidget {
    Q_OBJECT
public:
    // The one window: loaded (normal mode, or the campaign-body mode when `ModifMailing` is
    // -1) on first use.
    static FormEnvoiMail2* instance();
    static FormEnvoiMail2* existing();
    // Set before the access that loads the window.
    static inline int ModifMailing = 0;

    ~FormEnvoiMail2() override;

    // ---- public operations
    bool CleanPjMail();
    void SetEditorHtml(const QString& contenu);
    void AfficherRepondre();
    void InitListe();
    bool AfficherModele(const QString& nomModele);
    void SendMailto(qint32 numSoc, qint32 numContact, const QString& chemin);
    void ImageBouton_Click(int index);
    void Repondre_Click();
    void btnViewForm_Click();
    void AjouterPJ_Click();
    void BtnPjCand_Click();
    void MailingRdy_Click();
    void UtiliserMailSoc_Click();
    void Image1_Click(int index);
    bool isLoaded() const { return isLoaded_; }
    bool modeVueFormulaire() const { return ModeVueFormulaire_; }
    int OutlookEnvoiIndirect = 0;
    qint32 DestNumSoc = 0;
    // The campaign window's hand-back of "Prêt pour mailing".
    std::function<void(const QString& corps)> renduCampagne;

    // The body as edited: the form view's filled-in page or the editor's HTML; nothing when
    // the page did not answer (the error logged under "FromModele.CkGetHtml").
    std::optional<QString> LireHtmlEditeur();

    // The file dialog of the attachment buttons (tests replace it): start folder -> files.
    std::function<QStringList(const QString& dossier)> choisirFichiers;

    // ---- controls, named as the system names them
    QLineEdit* Emetteur = nullptr;
    QPushButton* UtiliserMailSoc = nullptr;
    QLineEdit* Destinataire = nullptr;
    QLineEdit* Copie = nullptr;
    QLineEdit* CopieI = nullptr;
    QLineEdit* Sujet = nullptr;
    QLineEdit* NumSoc = nullptr;
    QLineEdit* NumContact = nullptr;
    QLineEdit* NumCV = nullptr;
    QLineEdit* Nom = nullptr;
    QLineEdit* Prenom = nullptr;
    QListWidget* List1 = nullptr;
    QListWidget* List2 = nullptr;
    QToolButton* Image1[3] = {};  // pictures 0 (Destinataire), 7 (Copie), 2 (CopieI)
    QCheckBox* HautePriorite = nullptr;
    QCheckBox* AvisLecture = nullptr;
    QCheckBox* AccuseReception = nullptr;
    QCheckBox* Outlookavantenvoi = nullptr;
    platform::HtmlView* CKEditor = nullptr;
    QListWidget* WebBrowser1 = nullptr;  // the attachment folder's view (File1)
    BoutonOrv* AjouterPJ = nullptr;
    BoutonOrv* BtnPjCand = nullptr;
    QListWidget* ListeModeles = nullptr;
    QToolButton* ImageBouton[6] = {};
    QPushButton* btnViewForm = nullptr;
    BoutonOrv* MailingRdy = nullptr;
    QFrame* Frame1 = nullptr;
    QFrame* Frame2 = nullptr;
    QFrame* Frame3 = nullptr;
    QTimer* Timer1 = nullptr;

    // The attachment folder's files as the send attaches them.
    QStringList fichiersJoints() const;
    void rafraichirPj();
    // The field the completion list serves.
    composition::ChampAdresse champList1() const { return champList1_; }
    bool tousEnCopie() const { return TousEnCopie_; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    FormEnvoiMail2();
    void construire();
    // The company the message is written for: its own NumSoc, else the company screen's.
    QString societeDuMessage() const;
    // The toolbar band, the template list, then the right column top to bottom, the completion
    // lists, the tooltip panel and the editor's page.
    void construireBarre(QVBoxLayout* racine);
    void construireModeles(QHBoxLayout* corps);
    void construireChampsHaut(QVBoxLayout* droite);
    void construireChampsCaches();
    void construirePiecesJointes(QVBoxLayout* droite);
    void construireEditeur(QVBoxLayout* droite);
    void construireCompletion();
    void construireBulle();
    void relierEditeur();
    QLineEdit* texte(const char* nom);  // a box known by its name
    void chargerNormal();
    void chargerCampagne();
    void appliquerBtnPjCand();
    void ChoisirPiecesJointes(QString dossier);
    void joindre(const QStringList& fichiers);
    void EnvoyerMessage();
    void InsererSignature();
    void AfficherVueFormulaire(const QString& contenu);
    void afficherEditeur();
    QVariant executer(const QString& script, bool* ok);
    void completer(composition::ChampAdresse champ);
    void placerSous(QListWidget* liste, QWidget* champ);
    void List1_Click(QListWidgetItem* item);
    void List2_ItemCheck(QListWidgetItem* item);
    void ListeModeles_Click(QListWidgetItem* item);
    QLineEdit* champ(composition::ChampAdresse c) const;

    QString dossierPages_;
    QString pageEnAttente_;  // body for the editor page once it has loaded
    bool attenteCorps_ = false;
    QString contenuFormulaire_;
    bool isLoaded_ = false;
    bool ModeVueFormulaire_ = false;
    bool TousEnCopie_ = false;
    bool TousEnCopieI_ = false;
    bool remplissage_ = false;  // ticks set by the program, not by the user
    int BoutonSurvole = -1;
    composition::ChampAdresse champList1_ = composition::ChampAdresse::Destinataire;
    composition::ChampAdresse champList2_ = composition::ChampAdresse::Copie;
    QLabel* ToolTip = nullptr;
    QWidget* champsHaut_ = nullptr;
};

// Installs the window as composeWindow() and registers it as "FormEnvoiMail2".
void installFormEnvoiMail2();

}
