#pragma once
#include <QCursor>
#include <QHash>
#include <QWidget>
#include <memory>

#include "users/EditionParametres.h"

class QLabel;
class QStackedWidget;
class QFrame;
class QFormLayout;
class QVBoxLayout;

namespace orv {

class BoutonOrv;
class PageConnexionBase;
class PageMySQL;

// The settings window "Paramètres et préférences": the list of pages `Parametre` down the
// left side with the selection marker `ImageSel`, the title `TitreParam`, the 21 pages
// `FrameParam(0)` to `FrameParam(20)`, and the buttons `BoutonOrv1` (close without saving)
// and `BoutonOrv2` (save). Every control bears the name of its settings key as its object
// name; the values and handlers are EditionParametres, which this window shows.
class FormParametres : public QWidget {
    Q_OBJECT
public:
    explicit FormParametres(QWidget* parent = nullptr);
    ~FormParametres() override;

    EditionParametres& edition() { return *edition_; }
    // AfficherParam: the page switch, then the marker beside the page's entry.
    void AfficherParam(int page);
    // The control of that name (nullptr when it has none).
    QWidget* controle(const QString& nom) const { return widgets_.value(nom.toCaseFolded()); }
    QLabel* entree(int page) const { return entrees_.value(page); }
    QLabel* titre() const { return titre_; }
    QLabel* marqueur() const { return imageSel_; }
    QFrame* page(int n) const;
    BoutonOrv* boutonFermer() const { return fermer_; }
    BoutonOrv* boutonEnregistrer() const { return enregistrer_; }
    PageConnexionBase* pageBase() const { return pageBase_; }
    PageMySQL* pageMySQL() const { return pageMySQL_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void construirePage(int n);
    // The three pages that are not lists of controls, the order of a page's controls, and a
    // control with the companions that share its row.
    void construirePageBase(QFrame* f, QVBoxLayout* v);
    void construirePageMySQL(QFrame* f, QVBoxLayout* v);
    void construirePageGroupes(QFrame* f, QVBoxLayout* v);
    QStringList ordreDeLaPage(int n) const;
    QWidget* rangeeDeControles(QWidget* w, const Controle& c, const QStringList& compagnons, QFrame* f);
    QWidget* creerControle(const Controle& c, QWidget* parent);
    void montrer(const QString& nom);
    void montrerPage();
    void placerMarqueur(int page);
    void placerListeModeles();

    std::unique_ptr<EditionParametres> edition_;
    QHash<QString, QWidget*> widgets_;  // folded name -> control
    QHash<QString, QFormLayout*> formes_;  // the form that holds a labelled field
    QHash<QString, QWidget*> lignes_;      // a field shown with its button: the row's field
    QHash<int, QLabel*> entrees_;
    QHash<QString, QCursor> curseursRetenus_;  // a control's pointer while it shows the hourglass
    QLabel* titre_ = nullptr;
    QLabel* imageSel_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QList<QFrame*> frames_;
    BoutonOrv* fermer_ = nullptr;
    BoutonOrv* enregistrer_ = nullptr;
    PageConnexionBase* pageBase_ = nullptr;
    PageMySQL* pageMySQL_ = nullptr;
    bool synchronisation_ = false;  // widgets being set from the model
};

// The one window of the program (created on first use), opened on a page; with a field
// named, the focus goes there, where the user has something to type.
void AfficherParam(int page);
void AfficherParam(int page, const QString& champ);
FormParametres* formParametres();

}
