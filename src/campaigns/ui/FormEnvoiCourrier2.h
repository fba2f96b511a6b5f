#pragma once
#include <QWidget>
#include <memory>

#include "campaigns/DocumentCourrier.h"

class QLabel;
class QLineEdit;
class QListWidget;

namespace orv::platform {
class TextControl;
class TextControlView;
}

// The letter and document window: a stored template filled for a company, contact, candidate
// or finance document and shown in the word-processing control, where the user edits it; then
// printed through the preview, saved as DOCX or PDF among the company's documents and opened,
// or mailed as a PDF attachment. Registered under "FormEnvoiCourrier2"; no window opens it.
namespace orv::campagnes {

class FormEnvoiCourrier2 : public QWidget {
    Q_OBJECT
public:
    explicit FormEnvoiCourrier2(QWidget* parent = nullptr);
    ~FormEnvoiCourrier2() override;

    void SelectModele(const QString& nomModele);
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

    QListWidget* ListeModeles() const { return ListeModeles_; }
    QLineEdit* txtNomFichier() const { return txtNomFichier_; }
    QLabel* lblNomModele() const { return lblNomModele_; }
    QLabel* Imprimer() const { return Imprimer_; }
    QLabel* Envoyer() const { return Envoyer_; }
    QLabel* ConvertirPDF() const { return ConvertirPDF_; }
    QLabel* lblSendByMail() const { return lblSendByMail_; }
    platform::TextControl& MyTX() const { return *tx_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ChargerListeModeles();
    void ChargerModele();
    void imprimer();

    SourceDocument source_;
    std::unique_ptr<platform::TextControl> tx_, brouillon_, scratch_;
    platform::TextControlView* vue_ = nullptr;
    QListWidget* ListeModeles_ = nullptr;
    QLineEdit* txtNomFichier_ = nullptr;
    QLabel* lblNomModele_ = nullptr;
    QLabel* lblSwitchHtml_ = nullptr;
    QLabel* Imprimer_ = nullptr;
    QLabel* Envoyer_ = nullptr;
    QLabel* ConvertirPDF_ = nullptr;
    QLabel* Label7_ = nullptr;
    QLabel* lblSendByMail_ = nullptr;
    QLabel* lblSendDetail_ = nullptr;
};

FormEnvoiCourrier2* formEnvoiCourrier2();
FormEnvoiCourrier2* ouvrirFormEnvoiCourrier2();

}
