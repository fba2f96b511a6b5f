#pragma once
// Mouse and keys as the platform delivers them, for every window test and journey.
//
// Each event goes to the top-level window (the QWindow) that holds the widget, at the widget's
// place in that window, as the window system hands a person's click or key press to the
// program. Qt then routes it as it routes a real one: an open pop-up takes the click (and
// closes when it lands outside it), the widget on top at that point gets it (a sibling lying
// over the one aimed at takes it, as it does from a real hand), the implicit grab of a press
// sends the release to the same widget, a window behind a modal one gets nothing, and keys go
// to the focus widget of the window. QTest's QWidget overloads skip all of that: they hand
// the event straight to the widget, so a click can pass in a test while it is dead for users.
//
// The calls mirror QTest's (same arguments), so `input::mouseClick(w)` reads as
// `QTest::mouseClick(w)` did:
//   input::mouseClick(bouton);                      // at the centre of a button
//   input::mouseClick(libelle);                     // on the words of a label, where one clicks
//   input::keyClicks(champ, "Élodie");              // accented letters as a keyboard sends them
//   input::keyClick(fenetre, Qt::Key_Escape);       // to whichever widget of it has the focus
//
// A click whose point lies under another widget than the one aimed at fails the test with
// both names: that is the trap a person meets (a marker drawn over a menu entry took every
// click), and its message says where the click went instead.
#include <QKeySequence>
#include <QPoint>
#include <QRect>
#include <QString>
#include <Qt>

class QWidget;
class QWindow;

namespace orv::test::input {

// Where a person clicks on `w`: the middle of a label's words, else the middle of the widget.
QPoint pointDeClic(QWidget* w);

// Where a person clicks on a row of a list or tree whose rectangle (in its viewport) is
// `ligne`: the middle of the part of it that the viewport shows (a row may run wider than
// the list, and its middle lie beyond the list's edge).
QPoint pointDeLigne(QWidget* viewport, const QRect& ligne);

// The widget that a click at `pos` of `w` reaches (the topmost one there that takes the mouse).
QWidget* widgetSousLePoint(QWidget* w, QPoint pos);

void mouseMove(QWidget* w, QPoint pos = QPoint(), int delay = -1);
void mousePress(QWidget* w, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = Qt::NoModifier,
                QPoint pos = QPoint(), int delay = -1);
void mouseRelease(QWidget* w, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = Qt::NoModifier,
                  QPoint pos = QPoint(), int delay = -1);
void mouseClick(QWidget* w, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = Qt::NoModifier,
                QPoint pos = QPoint(), int delay = -1);
void mouseDClick(QWidget* w, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = Qt::NoModifier,
                 QPoint pos = QPoint(), int delay = -1);
// Keys go to the window of `w`; when the focus of that window is not on `w` (or inside it),
// `w` takes it first, as a click or a Tab would have given it.
void keyClick(QWidget* w, Qt::Key key, Qt::KeyboardModifiers m = Qt::NoModifier, int delay = -1);
void keyClick(QWidget* w, char key, Qt::KeyboardModifiers m = Qt::NoModifier, int delay = -1);
void keyPress(QWidget* w, Qt::Key key, Qt::KeyboardModifiers m = Qt::NoModifier, int delay = -1);
void keyPress(QWidget* w, char key, Qt::KeyboardModifiers m = Qt::NoModifier, int delay = -1);
void keyRelease(QWidget* w, Qt::Key key, Qt::KeyboardModifiers m = Qt::NoModifier, int delay = -1);
void keyRelease(QWidget* w, char key, Qt::KeyboardModifiers m = Qt::NoModifier, int delay = -1);
// The letters of `texte`, accented ones included (a key event carrying the letter).
void keyClicks(QWidget* w, const QString& texte, Qt::KeyboardModifiers m = Qt::NoModifier, int delay = -1);
void keySequence(QWidget* w, const QKeySequence& sequence);

// Keys to the window that has the focus (a modal dialog, a pop-up), whoever it is.
void keyClickFocused(Qt::Key key, Qt::KeyboardModifiers m = Qt::NoModifier);

// The top-level window that receives the events meant for `w` (null when it is not shown).
QWindow* fenetreDe(QWidget* w);

}

// Tests write `input::mouseClick(...)`.
namespace input = orv::test::input;
