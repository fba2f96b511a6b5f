#pragma once
#include <QWidget>
#include <functional>

class QLabel;
class QListWidget;
class QStackedLayout;

namespace orv {

namespace platform {
class HtmlView;
}

// The vacancy card's documents panel "Documents joints" with its label "Ajouter": the files
// of the vacancy's folder PJ/AO<n> (folder store, a double click opens one), or the page
// ficpjao.html of its stored documents, whose links add, open and delete them (database
// store). The card refreshes it when it shows or saves a vacancy, through
// crochetsFicheAO().rafraichirDocuments, which the panel installs.
class DocumentsAOPanel : public QWidget {
    Q_OBJECT
public:
    // `numero` gives the card's number field as it stands.
    DocumentsAOPanel(std::function<QString()> numero, QWidget* parent = nullptr);
    ~DocumentsAOPanel() override;

    // The file dialogs (empty: cancelled); tests replace them.
    std::function<QString()> choisirFichier;
    std::function<QStringList()> choisirFichiers;

    // Shows the vacancy's documents as they are now.
    void rafraichir(const QString& num);
    void AjouterPJ_Click();
    // A link followed in the page.
    void lienPage(const QString& adresse);

    QLabel* AjouterPJ() const { return ajouterPJ_; }
    QListWidget* listeFichiers() const { return fichiers_; }
    platform::HtmlView* WebBrowser1() const { return page_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    std::function<QString()> numero_;
    QStackedLayout* pile_ = nullptr;
    QListWidget* fichiers_ = nullptr;
    platform::HtmlView* page_ = nullptr;
    QLabel* ajouterPJ_ = nullptr;
};

}
