#pragma once
#include <QMargins>
#include <QRect>
#include <QString>

class QWidget;

// Window queries and small window operations. They see the top-level windows of this
// program only: a Linux desktop offers no portable list of other programs' windows.
namespace orv {

// Number of top-level windows, shown or hidden, whose title equals the text exactly.
int CompterFenetres(const QString& titre);

// Whether a top-level window's title holds the text, both compared in their upper-case
// search form. An empty text matches the first window that has a title.
bool FenetreOuverte(const QString& texte);

// Sets the window's opacity, 1 to 255 (255 = opaque); 0 leaves it as it is.
void FixerOpacite(QWidget* fenetre, int opacite);

// Translation hook of a window at the end of its loading; it changes nothing today.
void TraduireFormulaire(QWidget* fenetre);

// The main window (the top-level window named "Principale"), null when there is none.
QWidget* fenetrePrincipale();

// Shows a top-level window in front of the user: owned by its parent window (so the window
// manager keeps it above that window), centred on it the first time it opens (within the
// parent's screen), brought out of a minimised state, raised and made the active window. A
// window its opener already showed keeps its native window as it is (it is not unmapped to
// change owners) and is owned from its next showing.
// Without a parent, the main window is the parent, else the active window unless that is a
// menu or another pop-up.
void montrerDevant(QWidget* fenetre, QWidget* parent = nullptr);
// The window montrerDevant brought in front last (null once it is gone), and how many times it
// was called: a window that opens another while it loads (a question answered "Oui" opening
// the settings) leaves that one in front.
QWidget* derniereFenetreDevant();
quint64 appelsMontrerDevant();

// The size a window's inside may take so that its frame (the inside plus the window manager's
// `marges`) lies within `dispo`, the available area of its screen: `taille` itself when it fits.
QSize tailleDansEcran(QSize taille, QMargins marges, const QRect& dispo);

// Fits each window of the program to its screen the first time it shows, however it is opened
// (shrunk to the available area, its content scrolled when it cannot shrink that far, its frame
// inside the area); the main window, menus, tool panels and message boxes place themselves.
void installerFenetresDansEcran();

}
