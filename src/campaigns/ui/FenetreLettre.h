#pragma once
#include <QPointer>
#include <QList>
#include <QString>
#include <QWidget>

class QGridLayout;
class QListWidget;
class QVBoxLayout;

// The frame of the two letter windows: "Courrier postal - Documents", the letter templates on
// the left above the action links, sized after the main window. The HTML letter
// (FormEnvoiCourrier, an editor page) and the word-processing letter (FormEnvoiCourrier2, a
// text control with its menus) differ by their editor, the kinds of templates they list and
// their action links; each places the two frames beside its editor.
namespace orv::campagnes {

class FenetreLettre : public QWidget {
    Q_OBJECT
public:
    QListWidget* ListeModeles() const { return ListeModeles_; }

protected:
    // `nom` is the window's registered name; `typesModeles` the `TypeModele` values listed.
    FenetreLettre(const QString& nom, const QList<int>& typesModeles, QWidget* parent);

    QGridLayout* grille() const { return grille_; }
    QWidget* cadreModeles() const { return cadreModeles_; }
    QWidget* cadreActions() const { return cadreActions_; }
    // The layout of the actions frame, below its heading: the window adds its links.
    QVBoxLayout* actions() const { return actions_; }

    // The size the main window gives, centred on it.
    void dimensionner();
    void ChargerListeModeles();
    QString modeleSelectionne() const;
    // The template a printed letter is recorded under: the one selected, else the first.
    QString modeleImprime() const;

private:
    QList<int> typesModeles_;
    QGridLayout* grille_ = nullptr;
    QWidget* cadreModeles_ = nullptr;
    QWidget* cadreActions_ = nullptr;
    QVBoxLayout* actions_ = nullptr;
    QListWidget* ListeModeles_ = nullptr;
};

// The window `instance` keeps, made when there is none, shown and raised.
template <class Fenetre>
Fenetre* ouvrirFenetreLettre(QPointer<Fenetre>& instance)
{
    Fenetre* f = instance;
    if (!f) {
        f = new Fenetre;
        instance = f;
    }
    f->show();
    f->raise();
    return f;
}

}
