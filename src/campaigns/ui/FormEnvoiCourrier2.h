#pragma once
#include <QKeySequence>
#include <functional>
#include <memory>

#include "campaigns/DocumentCourrier.h"
#include "campaigns/ui/FenetreLettre.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPrinter;
class QToolBar;

namespace orv::platform {
class TextControl;
class TextControlView;
class TextEditorChrome;
}

// The letter and document window: a stored template filled for a company, contact, candidate
// or finance document and shown in the word-processing control, where the user edits it; then
// printed through the preview, saved as DOCX or PDF among the company's documents and opened,
// or mailed as a PDF attachment. Registered under "FormEnvoiCourrier2"; no window opens it.
namespace orv::campagnes {

class FormEnvoiCourrier2 : public FenetreLettre {
    Q_OBJECT
public:
    explicit FormEnvoiCourrier2(QWidget* parent = nullptr);
    ~FormEnvoiCourrier2() override;

    // The template filled for these records; a non-empty `pContenuHTML` is shown as it is.
    void GenerateDoc(qint32 pNumSoc, qint32 pNumContact, qint32 pNumCv, const QString& pNomModele, qint32 pNumAO,
                     const QString& pNomFichier, const QString& pContenuHTML = QString());
    void GenerateFinance(const QString& pNomModele, qint32 pNumSoc, qint32 pNumContact, qint32 pNumCv,
                         qint32 pNumFinance, qint32 pNumAO, const QString& pNomFichier);
    void clearTX();
    // The document as RTF.
    QString GetTx() const;
    bool loadTx(const QString& TxContent);

    // "Ouvrir dans Word": false (nothing opened) without a company or after a failed save.
    bool OuvrirDansWord();
    // "Associer en PJ": the PDF written and opened, or an empty text.
    QString EnregistrerPdf();
    // "Envoyer par email": the PDF in the compose window's attachment folder; its path.
    QString envoyerParEmail();

    // Word-processing commands: the pop-up menu of a caption of the menu bar ("Fichier",
    // "Edition", "Affichage", "Insertion", "Mise en Forme", "Tableau"; any other text shows
    // nothing), and the printing of the document after the printer dialog.
    void ShowMenu(const QString& caption);
    void FilePrint();
    // The printer dialog (tests give their own): confirmed, and the pages chosen.
    using DialogueImpression = std::function<bool(QPrinter& printer, QWidget* parent, int pages, int& de, int& a)>;
    static DialogueImpression& dialogueImpression();
    // The formatting marks shown: 16 (anchors only) or 1023 (every control character).
    int marquesMiseEnForme() const { return marques_; }
    QToolBar* TBMenuTx() const { return TBMenuTx_; }
    QToolBar* TbTX() const { return TbTX_; }
    QMenu* menu(int i) const { return menus_[i]; }
    platform::TextControlView* vue() const { return vue_; }
    QAction* action(const QString& nom) const;
    QMenu* menuAffiche() const { return menuAffiche_; }

    QLineEdit* txtNomFichier() const { return txtNomFichier_; }
    QLabel* lblNomModele() const { return lblNomModele_; }
    QLabel* MEF() const { return MEF_; }
    QLabel* Imprimer() const { return Imprimer_; }
    QLabel* Envoyer() const { return Envoyer_; }
    QLabel* ConvertirPDF() const { return ConvertirPDF_; }
    QLabel* lblSendByMail() const { return lblSendByMail_; }
    platform::TextControl& MyTX() const { return *tx_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ChargerModele();
    void imprimer();
    void construireCommandes();
    // The editor's toolbar and its menus, one function each.
    void construireBarreCommandes();
    void construireMenuFichier();
    void construireMenuEdition();
    void construireMenuAffichage();
    void construireMenuInsertion();
    void construireMenuMiseEnForme();
    void construireMenuTableau();
    QAction* entree(QMenu* m, const char* nom, const QString& texte, std::function<void()> f,
                    const QKeySequence& raccourci = {});
    void ActualiserBarreOutils();
    void ActualiserMenuEdition();
    void ActualiserMenuTableau();
    void basculerMarques();
    void sautDePage();
    void allerEnTete();
    void modifierModele();

    SourceDocument source_;
    std::unique_ptr<platform::TextControl> tx_, brouillon_, scratch_;
    platform::TextEditorChrome* chrome_ = nullptr;
    platform::TextControlView* vue_ = nullptr;
    QLineEdit* txtNomFichier_ = nullptr;
    QLabel* lblNomModele_ = nullptr;
    QLabel* lblSwitchHtml_ = nullptr;
    QLabel* MEF_ = nullptr;
    QLabel* Imprimer_ = nullptr;
    QLabel* Envoyer_ = nullptr;
    QLabel* ConvertirPDF_ = nullptr;
    QLabel* Label7_ = nullptr;
    QLabel* lblSendByMail_ = nullptr;
    QLabel* lblSendDetail_ = nullptr;
    QToolBar* TBMenuTx_ = nullptr;
    QToolBar* TbTX_ = nullptr;
    QMenu* menus_[6] = {};
    QMenu* menuAffiche_ = nullptr;
    int marques_ = 0;
};

FormEnvoiCourrier2* formEnvoiCourrier2();
FormEnvoiCourrier2* ouvrirFormEnvoiCourrier2();

}
