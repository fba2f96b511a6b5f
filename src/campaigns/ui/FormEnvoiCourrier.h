#pragma once
#include <optional>

#include "campaigns/ui/FenetreLettre.h"

class QLabel;

namespace orv::platform {
class HtmlView;
}

// The postal letter window: an HTML letter template merged for the company and contact of the
// company card, completed by the user in the form page, then printed through the preview
// (logged as an action of the company), opened in the word processor or saved among the
// company's documents. Registered under "FormEnvoiCourrier"; no window opens it.
namespace orv::campagnes {

class FormEnvoiCourrier : public FenetreLettre {
    Q_OBJECT
public:
    explicit FormEnvoiCourrier(QWidget* parent = nullptr);
    ~FormEnvoiCourrier() override;

    QLabel* Imprimer() const { return Imprimer_; }
    QLabel* Envoyer() const { return Envoyer_; }
    QLabel* ConvertirPDF() const { return ConvertirPDF_; }
    platform::HtmlView* HTMLED() const { return HTMLED_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chargerModele();
    void afficherPage(const QString& contenu);
    // The print file from the page; false (the user told) when it cannot be written.
    bool PreparerFichierImpression();
    std::optional<QString> LireContenuEditeur();
    void imprimer();
    void ouvrirDansWord();
    void sauvegarder();

    QString dossierPages_;
    QString contenu_;  // the letter the page shows
    platform::HtmlView* HTMLED_ = nullptr;
    QLabel* Imprimer_ = nullptr;
    QLabel* Envoyer_ = nullptr;
    QLabel* ConvertirPDF_ = nullptr;
};

FormEnvoiCourrier* ouvrirFormEnvoiCourrier();

}
