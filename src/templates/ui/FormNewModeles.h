#pragma once
#include "templates/GestionModeles.h"

#include <QKeySequence>
#include <QPointer>
#include <QWidget>
#include <memory>

class QLabel;
class QVBoxLayout;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolBar;
class QAction;
class QFrame;

namespace orv {
class KeyedTree;
namespace platform {
class HtmlView;
class TextEditorChrome;
class TextControlView;
}

// The template manager window: the templates of the base by kind in a tree, the three
// editors (HTML page, word processing, SMS) with the variable list, and, in its generation
// view, the document made from a template for the company, contact, candidate or finance
// document on screen, saved as PDF, Word or HTML, printed or mailed. One window for the
// program; other windows set its public state (`gestion()`) and call its operations.
// Publishes "FormNewModeles.Visible".
class FormNewModeles : public QWidget, public VueModeles {
    Q_OBJECT
public:
    // The one window, made on first use.
    static FormNewModeles* instance();
    static FormNewModeles* existing();
    ~FormNewModeles() override;

    GestionModeles& gestion() { return *g_; }

    // Public operations of the window.
    void Nouveau_Click() { g_->Nouveau_Click(); }
    void ComposerModele() { g_->ComposerModele(); }
    void Evidence(const QString& type) { g_->Evidence(type); }
    void ShowMenu(const QString& caption);
    void selectionnerOption(int index);
    void ImpressionAperçu();
    void ImpressionSansAperçu();
    // The company a generated document was made for (its print is noted there), 0 in the
    // management view.
    qint32 numSocDocument() const;
    // Shows the window in front.
    void afficher();

    // ---- VueModeles
    void CkSetHtml(const QString& html) override;
    QString CkGetHtml() override;
    QString CkGetPlainText() override;
    QString texteSms() const override;
    void setTexteSms(const QString& texte) override;
    QString nomSaisi() const override;
    void setNomSaisi(const QString& nom) override;
    QString sujetSaisi() const override;
    void setSujetSaisi(const QString& sujet) override;
    QString nomFichierSaisi() const override;
    void setNomFichierSaisi(const QString& nom) override;
    void setNomModeleAffiche(const QString& nom) override;
    void setSujetVisible(bool visible) override;
    void setOffreMiseAJour(bool visible) override;
    void setCurseurAttente(bool on) override;
    void focusNom() override;
    void focusSujet() override;
    void DisposerEditeurs() override;
    void documentRecharge() override;
    void effacerOptions() override;
    void marquerOption(int option) override;
    void selectionnerFeuille(const QString& key) override;
    void afficherPageFormulaire(const QString& chemin) override;
    void afficherPageEditeur() override;
    QString lireFormulaire() override;
    void setLienFormulaire(bool visible, const QString& texte) override;
    void setExportsPdf(bool visible) override;
    void setLibelleExport(const QString& texte) override;

    // Controls, by the names the window gives them (tests drive them).
    KeyedTree* ListeModeles = nullptr;
    QListWidget* ListeModelesGen = nullptr;
    QListWidget* ListeVariables = nullptr;
    QLineEdit* RechercheVar = nullptr;
    QRadioButton* TypesDeModeles[5] = {};
    QLineEdit* Modele = nullptr;
    QLineEdit* Sujet = nullptr;
    QPushButton* Nouveau = nullptr;
    QPushButton* ValiderOk = nullptr;
    QPushButton* lblSuppr = nullptr;
    QPushButton* lblUpgradeModel = nullptr;
    QPushButton* lblInsImg = nullptr;
    QPushButton* lblInsImgUrl = nullptr;
    QPushButton* lbFormView = nullptr;
    platform::HtmlView* CKEditor = nullptr;
    platform::TextEditorChrome* MyTXChrome = nullptr;
    platform::TextControlView* MyTX = nullptr;
    QToolBar* TBMenuTx = nullptr;
    QToolBar* TbTX = nullptr;
    QPlainTextEdit* SmsEditor = nullptr;
    QLabel* lblSmsCounter = nullptr;
    QLineEdit* txtNomFichier = nullptr;
    QLabel* lblNomModele = nullptr;
    QPushButton* DeleteFieldBtn = nullptr;
    QPushButton* ImgSavePdf = nullptr;
    QPushButton* ImgSendByMail = nullptr;
    QPushButton* ConvertirPDF = nullptr;
    QPushButton* Imprimer = nullptr;
    QPushButton* Envoyer = nullptr;
    QLabel* Label7 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    FormNewModeles();
    void construire();
    // The left column (templates, variables, actions), then the right one (bar, name, subject,
    // editors), then the wiring.
    void construireListeModeles(QVBoxLayout* gauche);
    void construireVariables(QVBoxLayout* gauche);
    void construireActions(QVBoxLayout* gauche);
    void construireBarre(QVBoxLayout* droite);
    void construireCadreNom(QVBoxLayout* droite);
    void construireSujet(QVBoxLayout* droite);
    void construireEditeurs(QVBoxLayout* droite);
    void relier();
    // The word processor's menus, one function each.
    void construireMenus();
    void construireMenuFichier();
    void construireMenuEdition();
    void construireMenuAffichage();
    void construireMenuInsertion();
    void construireMenuMiseEnForme();
    void construireMenuTableau();
    template <class F>
    QAction* item(QMenu* m, const QString& texte, F action, const QKeySequence& raccourci = {});
    void construireBarreTx();
    void remplirVariables(bool initiale);
    void insererVariable();
    void insererImageFichier();
    void insererImageUrl();
    void TxUpdateToolbar();
    void TxUpdateEditMenu();
    void TxUpdateTableMenu();
    void champClique(int id);
    void TxClickField();
    void TxCheckFieldLeft();
    void TxDeleteField();
    void TxInsertField(const QString& nom);
    QVariant executer(const QString& script, bool* ok = nullptr);

    std::unique_ptr<GestionModeles> g_;
    QStackedWidget* listes_ = nullptr;
    QStackedWidget* editeurs_ = nullptr;
    QWidget* groupeTx_ = nullptr;
    QWidget* groupeSms_ = nullptr;
    QWidget* groupeSujet_ = nullptr;
    QWidget* newTB_ = nullptr;
    QWidget* cadreBleu_ = nullptr;
    QWidget* cadreVar_ = nullptr;
    QWidget* cadreActions_ = nullptr;
    QLabel* label5_ = nullptr;
    QAction* tbPrint_ = nullptr;
    QAction* tbPreview_ = nullptr;
    QMenu* menus_[6] = {};
    QAction* mPrint_ = nullptr;
    QAction* mPPreview_ = nullptr;
    QAction* mImport_ = nullptr;
    QAction* mMarks_ = nullptr;
    QAction* mShowGrid_ = nullptr;
    QList<QAction*> editionActions_;
    QMap<QString, QAction*> tableActions_;
    QMap<QString, QAction*> toolActions_;
    QString dossierPages_;
    bool pageChargee_ = false;
    bool fieldJustClicked_ = false;
    int attente_ = 0;
};

// Installs the opener of the template manager (OuvrirGestionModeles) and the window's hooks.
void installFormNewModeles();

}
