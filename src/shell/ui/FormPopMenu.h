#pragma once
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPlainTextEdit>
#include <QWidget>

#include "shell/EntreesPanneaux.h"

// The drop-down panels of the navigation icons FormPopMenu: a borderless window that drops
// under icon n when n is written into NumMenu, with that icon's entries (windows of the
// theme, list filters, printing, campaigns, CV import) and its quick-entry boxes. The entries
// are those the modules registered (shell/EntreesPanneaux.h) when the panel is made. An entry
// click hides the panel and acts; a quick entry unloads it. An entry whose window, screen or
// service is not installed in this program is greyed.
namespace orv {

class BoutonOrv;

class FormPopMenu : public QWidget {
    Q_OBJECT
public:
    explicit FormPopMenu(QWidget* principale = nullptr);
    ~FormPopMenu() override;

    // The panel window, loaded when needed (the main window writes NumMenu through it).
    static FormPopMenu* obtenir();
    static FormPopMenu* instance();
    // Unloads it (another icon, a resize, the main window closing, a quick entry).
    static void decharger();

    // Writing NumMenu: a number 0 to 5 opens that icon's panel; a negative one does nothing.
    void setNumMenu(int n);
    int numMenu() const { return numMenu_; }

    QFrame* frameMenu(int n) const { return frames_[n]; }
    QLabel* menu(int i) const { return menus_.value(i); }
    // The "more" pictures: Image2 (panel 0), Image3 (panel 1), Image4 (panel 5).
    QLabel* plus(int panneau) const;
    QPlainTextEdit* text1() const { return text1_; }
    BoutonOrv* boutonOrv1() const { return bouton1_; }
    QLineEdit* text2() const { return text2_; }
    QLineEdit* recherche() const { return recherche_; }
    QListWidget* listeSites() const { return sites_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    // Makes panel n with its registered entries; gives the top of what follows them, in twips.
    double nouveauCadre(int n, const QString& legendeSaisie);
    void cliquer(int i);
    bool disponible(int i) const;
    void remplirSites();
    void saisieContact();
    void saisieEvenement();
    void ouvrirSite(QListWidgetItem* item);
    void deployer(int panneau);
    void montrerPlus();

    QWidget* principale_;
    int numMenu_ = -1;
    QFrame* frames_[6] = {};
    QLabel* sel_[6] = {};
    QMap<int, QLabel*> menus_;
    QMap<int, panneaux::EntreePanneau> entrees_;
    QLabel* plus_[3] = {};  // panels 0, 1, 5
    QPlainTextEdit* text1_ = nullptr;
    BoutonOrv* bouton1_ = nullptr;
    QLineEdit* text2_ = nullptr;
    QLineEdit* recherche_ = nullptr;
    QListWidget* sites_ = nullptr;
};

// The panel entries the shell answers itself, through the hooks of `shellServices()` that the
// modules above it fill (the settings pages, the quick company entry, the company and
// candidate lists' filters; EntreesPanneauxShell.cpp). The panel registers them when it is
// made; again is harmless.
void enregistrerEntreesPanneauxShell();

}
