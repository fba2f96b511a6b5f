#pragma once
#include <QMap>
#include <QStringList>
#include <QWidget>

#include "platform/TextControl.h"
#include "reports/DocumentFinance.h"

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QAction;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QToolButton;
class QVBoxLayout;

// The finance document editor "Détail élément financier": one quote, order form, proposal,
// invoice, pro-forma invoice or credit note of the company the company card shows. Its fields
// are named after the columns of `Finance` and published as "FormDetailFinance.<name>" (and
// "FormDetailFinance.Visible") for the template merges, which also read them through
// `mergeWindows().financeControls`. The totals run every second; "Valider" saves, refreshes
// the card and closes; "Plus ..." opens the document menu (invoice, credit note, cancel,
// delete, output, batch printing of invoices). The logic lives in DocumentFinance,
// FinanceTotaux, ArticlesFinance and SortieFinance.
namespace orv::reports {

class FormDetailFinance : public QWidget {
    Q_OBJECT
public:
    explicit FormDetailFinance(QWidget* parent = nullptr);
    ~FormDetailFinance() override;

    // The one editor, or null.
    static FormDetailFinance* instance();
    // A new document for the company on the card (an open editor is closed first).
    static FormDetailFinance* nouveau();
    // A stored document (an open editor is closed first).
    static FormDetailFinance* ouvrirDocument(qint32 num);

    // A field's text, and setting it as a user or a loader would (its change rule runs).
    QString texte(const QString& champ) const;
    void setTexte(const QString& champ, const QString& texte);
    finance::Champs champs() const;
    void appliquer(const finance::Champs& c);
    QWidget* champ(const QString& nom) const { return champs_.value(nom); }

    // The totals every second; the box being typed in keeps its text unless `laisserSaisie`
    // is false (a save or an output shows every number as it counts first).
    void CalculerTotaux(bool laisserSaisie = true);
    // The save; true when the document is stored.
    bool EnregistrerFinance();
    void Valider_Click();
    // The fields as a save now stores them are those last loaded or saved: what "Fermer" asks
    // about is measured from here. The openers call it once their fields are set.
    void retenirEnregistre();
    bool modifie();
    void MenuCreerFacture_Click();
    void MenuCreerAvoir_Click();
    void MenuAnnulerElement_Click();
    void MenuSupprimerFinance_Click();
    void MenuImprimerElement_Click();
    void Imprimer_Click();
    void MenuConvertirPDF_Click();
    void MenuEnvoiItemPDF_Click(int index);
    void MenuImprimerToutesFactures_Click();
    // Fills the document menu's entries for the type shown and the company's contacts.
    void preparerMenu();

    QListWidget* listeTypeDoc() const { return ListeTypeDoc_; }
    QListWidget* listeModes() const { return ListeModes_; }
    QListWidget* listeArticles() const { return ListeArticles_; }
    QToolButton* image1() const { return Image1_; }
    QToolButton* image2() const { return Image2_; }
    QToolButton* image3() const { return Image3_; }
    QToolButton* boutonListe() const { return BoutonListe_; }
    QToolButton* imprimer() const { return Imprimer_; }
    QPushButton* envoyerPJ() const { return EnvoyerPJ_; }
    QPushButton* valider() const { return Valider_; }
    QPushButton* fermer() const { return Fermer_; }
    QMenu* menuFacture() const { return MenuFacture_; }
    QMenu* menuEnvoyerPDF() const { return MenuEnvoyerPDF_; }
    QAction* action(const QString& nom) const { return actions_.value(nom); }
    QTimer* timer() const { return Timer2_; }
    // The contact numbers behind the items of the PDF submenu, in their order.
    const QList<qint32>& contactsEnvoi() const { return NumContactsEnvoi_; }

    // Merges the document with the template of its type: an HTML template into the page
    // file, a word-processing one into MyTX. False when no template fits (the user was asked
    // whether to make one).
    bool PreparerDocumentFinance();
    // No template fits the document: the user is told which one to make (its type and name)
    // and, on "Oui", the template manager is ready to make it.
    void proposerModeleACreer();
    // Where a word-processing document is printed: the default printer, or (tests) a PDF
    // file per print job made by this function from the job's number.
    static std::function<QString(int job)>& sortieImpression();

    // Output state kept for the life of the window.
    QString ContenuModeleFinance;
    int TypeModeleFinance = 0;
    qint32 NumContactChoisi = 0;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    // "Fermer", the title bar and a document opened over this one: changes not saved are
    // asked about first ("Oui" saves, "Non" leaves them, the box closed keeps the window).
    void closeEvent(QCloseEvent* e) override;

private:
    void construire();
    // The window top to bottom, then its menu and the wiring of its pick lists.
    void construireEntete(QVBoxLayout* v);
    void construireObjet(QVBoxLayout* v);
    void construireLignes(QVBoxLayout* v);
    void construireTotaux(QVBoxLayout* v);
    QLabel* construirePaiement(QVBoxLayout* v);
    void construireBarre(QVBoxLayout* v);
    void construireMenuFacture();
    void relierListes(QLabel* siFacture);
    QLineEdit* ligne(const QString& nom, bool gris = false, bool lectureSeule = false);
    void champModifie(const QString& nom, const QString& texte);
    void chargerDocument();
    void choisirArticle(int index);
    void placerListeArticles(QWidget* sous);
    bool avecMontantRegle_ = true;

    QMap<QString, QWidget*> champs_;
    QMap<QString, QAction*> actions_;
    QListWidget* ListeTypeDoc_ = nullptr;
    QListWidget* ListeDevises_ = nullptr;
    QListWidget* ListeModes_ = nullptr;
    QListWidget* ListeArticles_ = nullptr;
    QStringList articles_;
    int ligneArticle_ = 1;
    QToolButton* Image1_ = nullptr;
    QToolButton* Image2_ = nullptr;
    QToolButton* Image3_ = nullptr;
    QToolButton* BoutonListe_ = nullptr;
    QToolButton* Imprimer_ = nullptr;
    QPushButton* EnvoyerPJ_ = nullptr;
    QPushButton* Valider_ = nullptr;
    QPushButton* Fermer_ = nullptr;
    QMenu* MenuFacture_ = nullptr;
    QMenu* MenuEnvoyerPDF_ = nullptr;
    QTimer* Timer2_ = nullptr;
    QList<qint32> NumContactsEnvoi_;
    std::unique_ptr<platform::TextControl> MyTX_;
    std::unique_ptr<platform::TextControl> MyTxTemp_;
    bool ownFirmCheck();
    // MyTX on the current printer. Inside a run that the caller began (`dansUneSerie`, the
    // invoices of a period), the pages join the run's output and nothing is told here.
    bool imprimerTraitementTexte(bool dansUneSerie = false);
    bool chargement_ = false;
    // Saves, refreshes the company card; false when nothing was stored (the window stays).
    bool validerEtRafraichir();
    finance::Champs enregistre_;
    bool fermetureSansQuestion_ = false;
};

// Registers the editor with the company card, the template merges and the window registry.
void installFormDetailFinance();

}
