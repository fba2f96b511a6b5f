#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "shell/EntreesPanneaux.h"
#include "shell/MenuSystemeEntrees.h"

// The main screens reached by the navigation icons of the main window. A module that builds
// one of them registers it here (before the main window is made); an icon without a screen is
// not shown, so the bar offers only what exists.
namespace orv {

struct EcranPrincipal {
    // Brings the screen to the front, creating it in the main window's work area when needed.
    std::function<void(QWidget* zone)> amenerDevant;
    // Unloads the screen (a change of base): the next amenerDevant builds it anew.
    std::function<void()> decharger;
};

// Icons: 0 companies, 1 calendar, 2 campaigns, 3 web prospecting, 4 statistics,
// 5 candidates, 6 the system menu. A screen with neither function takes the icon's away.
void enregistrerEcran(int icone, EcranPrincipal ecran);
bool ecranEnregistre(int icone);
const EcranPrincipal* ecranPrincipal(int icone);
// Main screen `icone` in front of the work area, as its icon brings it (the underline moved
// under the icon and EcranEnCours set), without the icon's cover window; false when that
// screen is not built in this program.
bool amenerEcran(int icone);

// The home page FormAccueil, brought to the front at the end of the start; closed by icon
// clicks.
struct PageAccueil {
    std::function<void(QWidget* zone)> amenerDevant;
    std::function<void()> fermer;
};
void enregistrerAccueil(PageAccueil page);
const PageAccueil& pageAccueil();

// Windows opened from several places (menus, assistants, other windows). The module that
// builds one registers how to open it, under the window's name; an entry whose window is not
// registered is shown disabled.
void enregistrerFenetre(const QString& nom, std::function<void()> ouvrir);
// The same, with the window's entry in the system menu: one registration in the module that
// owns the window gives both. An entry left without action opens that window.
void enregistrerFenetre(const QString& nom, std::function<void()> ouvrir, menusys::EntreeMenu entree,
                        SeamSite ou = SeamSite::current());
// Everything wrong with the menu entries registered by files under `dossier` ("src/reports/"),
// the windows looked up in this registry; empty when all is right.
QStringList defautsEntreesMenu(const QString& dossier = QString());
// The same, with the window's entry in an icon's drop-down panel.
void enregistrerFenetre(const QString& nom, std::function<void()> ouvrir, panneaux::EntreePanneau entree,
                        SeamSite ou = SeamSite::current());
// Everything wrong with the panel entries registered by files under `dossier`, the windows
// and screens looked up in these registries; empty when all is right.
QStringList defautsEntreesPanneaux(const QString& dossier = QString());
// A panel entry's state and click against these registries: an entry left without action
// brings its screen forward, then opens its window.
bool entreePanneauDisponible(const panneaux::EntreePanneau& e);
void agirEntreePanneau(const panneaux::EntreePanneau& e);
bool fenetreEnregistree(const QString& nom);
// The names registered, in order.
QStringList fenetresEnregistrees();
// Opens the window; false when none is registered under that name.
bool ouvrirFenetre(const QString& nom);


// Captions of the icons and the right each one needs (-1: none).
QString legendeIcone(int icone);
int droitIcone(int icone);

}
