#pragma once
#include <QTimer>
#include <QWidget>
#include <functional>

#include "users/Bascule.h"

class QCheckBox;
class QFrame;
class QLineEdit;
class QListWidget;

namespace orv {

class LienParametres;

// Page 8 of the settings window, "Connexion base de données": which base is in use (the
// marked line pulses), the local base, the shared-base link, a collaborative base chosen in
// a file dialog, the bases used before (a double-click reconnects), and the way to the MySQL
// page. The switches themselves are Bascule.h; the page tells its window to show another
// page (afficherPage), to connect again to the MySQL base (connecterMySQL), or to close after
// a switch (baseChangee).
class PageConnexionBase : public QWidget {
    Q_OBJECT
public:
    explicit PageConnexionBase(QWidget* parent = nullptr);

    // Test seam: the file the dialog of "Se connecter à une base collaborative" returns.
    std::function<QString()> choisirFichier;

    // Reads the base in use and the history again (the window's loading code).
    void charger();
    // Marks the base in use (AfficherBaseActuelle).
    void afficherBaseActuelle();
    // A collaborative base picked in the file dialog, then the switch to it (ChoisirBaseAccess);
    // also the settings window's "désigner le nouvel emplacement" link.
    void choisirBaseCollaborative();

    QLineEdit* BaseActuelle() const { return baseActuelle_; }
    QListWidget* ListeBases() const { return liste_; }
    QCheckBox* ModeSynchro() const { return modeSynchro_; }
    LienParametres* Label5(int index) const;
    LienParametres* Label17() const { return label17_; }
    LienParametres* Effacer() const { return effacer_; }
    QFrame* Line5() const { return line5_; }
    QFrame* Line10() const { return line10_; }
    QFrame* Line7() const { return line7_; }

signals:
    void afficherPage(int page);
    void baseChangee();
    // The shared-base link in MySQL mode: the window connects again through the MySQL
    // page (ConnecterBaseMySQL with that page's fields).
    void connecterMySQL();

private:
    void apres(ResultatBascule r);
    void marquer(QFrame* ligne, bool actif);

    QLineEdit* baseActuelle_;
    QListWidget* liste_;
    QCheckBox* modeSynchro_;
    LienParametres* locale_;
    LienParametres* partagee_;
    LienParametres* collaborative_;
    LienParametres* creer_;
    LienParametres* mysql_;
    LienParametres* label17_;
    LienParametres* effacer_;
    QFrame* line5_;
    QFrame* line10_;
    QFrame* line7_;
    QFrame* line8_;
    QTimer pulsation_;
    int largeur_ = 3;
    AffichageBase affichage_;
};

}
