#pragma once
#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <functional>

class QFrame;
class QLabel;
class QListWidget;

namespace orv {
namespace platform {
class HtmlView;
}
struct LienPieceJointe;

// The browser face of the candidate card's CV view: the follow-up page with its quick entry
// and the candidate's documents (the attachments page in database mode, the list of the
// candidate's folder in file mode, with "+ Ajouter un fichier"). Every in-page link of the
// card's views comes through `suivreLien`, which does what the link names: a document
// viewed, deleted (only one of the candidate shown) or repaired, files added, an event, a
// vacancy or another candidate opened, a web CV imported, the layout menu. The card places
// the widget and says how its own CV view hides and shows again.
class PagesCV : public QWidget {
    Q_OBJECT
public:
    explicit PagesCV(QWidget* parent = nullptr);
    ~PagesCV() override;

    // What the card does for these pages: hide its CV view (the pages take its place), show a
    // candidate, pop the layout menu up.
    std::function<void()> masquerVueCV;
    std::function<void(qint64 num)> afficherCandidat;
    std::function<void(const QPoint& position)> menuVisuel;
    // Saves the card's edited fields, done before a link of a view is followed.
    std::function<void()> enregistrerCarte;
    // The file dialogs (tests replace them): several files, or one.
    std::function<QStringList()> choisirFichiers;
    std::function<QString()> choisirFichier;

    // The follow-up page of the candidate on the card.
    void AfficherSuiviCV();
    // The candidate's documents.
    void afficherDocuments();
    // Hides the add frame (every toolbar command starts so).
    void masquerAjout();
    // A link followed in one of the card's views.
    void suivreLien(const QUrl& adresse);
    // Files dropped on the candidate's name: asked once, then added.
    void ajouterFichiersDeposes(const QStringList& chemins);
    // "+ Ajouter un fichier".
    void Label6_Click();

    platform::HtmlView* navigateurPages();
    // The page file the browser shows, empty while it shows none (or the folder list).
    QString fichierAffiche() const;
    QListWidget* Dossier() const { return dossier_; }
    QFrame* Frame5() const { return frame5_; }
    QLabel* Label6() const { return label6_; }

signals:
    // The page shown changed (the card may hide its other face).
    void pageAffichee();

private:
    void montrer(QWidget* face);
    void rafraichirDocuments();
    void remplirDossier();
    void saisieEnvoyee(const QUrl& adresse);
    void actionPieceJointe(const LienPieceJointe& pj);

    platform::HtmlView* navigateur_ = nullptr;
    QListWidget* dossier_ = nullptr;
    QFrame* frame5_ = nullptr;
    QLabel* label6_ = nullptr;
};

}
