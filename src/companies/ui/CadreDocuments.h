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

// The company card's documents and links, for FormProspect to host. The documents area shows
// the company's folder PJ/S<n> as a list of its files (file store: files open with their
// program, and are added by dropping, pasting or the "ajouter" label), or the page
// ficpjsoc.html of its stored documents whose links add, open, repair and delete them
// (database store). The links panel (CadreLiens) lists the web-link templates the shown
// company can fill.
class CadreDocuments : public QWidget {
    Q_OBJECT
public:
    explicit CadreDocuments(QWidget* parent = nullptr);

    // The files chosen in the file dialog (empty: cancelled); tests replace it.
    std::function<QStringList()> choisirFichiers;

    // The "Documents" tab: the shown company's documents.
    void afficher();
    // A company display blanks the area.
    void vider();
    void AjoutPJ_Click();
    // Files dropped or pasted on the area.
    void deposer(const QStringList& chemins);
    // A link of the page (database store).
    void lienPage(const QString& adresse);
    void ouvrirFichier(const QString& nom);

    QListWidget* listeFichiers() const { return Fichiers_; }
    platform::HtmlView* page() const { return Page_; }
    QLabel* ajoutPJ() const { return AjoutPJ_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void rafraichir();
    qint32 numSoc() const;

    QStackedLayout* pile_ = nullptr;
    QListWidget* Fichiers_ = nullptr;
    platform::HtmlView* Page_ = nullptr;
    QLabel* AjoutPJ_ = nullptr;
};

class CadreLiens : public QWidget {
    Q_OBJECT
public:
    explicit CadreLiens(QWidget* parent = nullptr);

    // Opens a filled address in the web prospecting window; tests replace it.
    std::function<void(const QString& adresse)> ouvrirAdresse;

    // The "Internet" tab: the templates the shown company can fill.
    void remplir();
    void ListeLiens_Click(int ligne);
    void GererLiens_Click();

    QListWidget* listeLiens() const { return ListeLiens_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QListWidget* ListeLiens_ = nullptr;
    QLabel* GererLiens_ = nullptr;
};

}
