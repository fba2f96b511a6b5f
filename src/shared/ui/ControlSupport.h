#pragma once
#include <QColor>
#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <Qt>

class QLabel;
class QWidget;

// What the shared screen controls have in common: their small pictures (drawn here from the
// colours of their design rather than shipped as files), the pointing-hand cursor, places
// given in twips, and the mouse codes that their events pass on to hosts.
namespace orv::ui {

// A rectangle given in twips, in pixels.
QRect twipsRect(double left, double top, double width, double height);
// Places a child widget by twips.
void placeTwips(QWidget* child, double left, double top, double width, double height);
// Width and height of a widget in twips.
double widthTwips(const QWidget* w);
double heightTwips(const QWidget* w);

// The mouse codes of the events (the button: 1 left, 2 right, 4 middle; the keys held:
// 1 Shift, 2 Ctrl, 4 Alt).
short mouseButtonCode(Qt::MouseButtons buttons);
short shiftCode(Qt::KeyboardModifiers modifiers);

// Colours #RRGGBB.
inline QColor rgb(unsigned v) { return QColor((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF); }

namespace pictures {
// Image button: the four state pictures (1 x 20) and the left cap (2 x 20); the right cap is
// its mirror image.
enum class ButtonState { Rest, Hover, Fade1, Fade2 };
const QPixmap& buttonState(ButtonState state);
const QPixmap& buttonCapLeft();
const QPixmap& buttonCapRight();

// The blue gradient of the framed panels (2 x 66).
const QPixmap& panelGradient();

// Pieces of the white rounded panel.
enum class WhitePiece { TopLeft, TopRight, BottomLeft, BottomRight, Top, Left, Right, Bottom };
const QPixmap& whitePanel(WhitePiece piece);

// Backgrounds of the event box: the design's grey one and the four colour codes.
enum class EventPicture { Grey, Rouge, Vert, Bleu, Jaune };
const QPixmap& eventBackground(EventPicture picture);

// The business card (170 x 77).
const QPixmap& businessCard();

// The three pictures of the message box (44 x 44).
enum class MessagePicture { Question, Information, Warning };
const QPixmap& messagePicture(MessagePicture picture);

// Experience and education bars of the candidate card.
const QPixmap& cardBar();
}

// The pointing hand of the image buttons (32 x 32, hot spot at the top-left corner).
const QCursor& pointingHandCursor();

// The orange marker that a menu of labels moves to the entry under the pointer, hidden until
// then. It is only drawn: sized to its sign and transparent for the mouse, because it lies
// over the entry it marks, and a marker that took the mouse took the very click it invited.
QLabel* selectionMarker(QWidget* parent, const QString& signe, const QString& nom);

}
