/*
 * Gives the controls their shared geometry, mouse codes and pictures. Sizes arrive in twips and
 * are turned into pixels here. The pictures are painted in code, mostly pixel by pixel from a few
 * colours, at the first call that asks for them, and later calls return the same object. They are
 * allocated once and not deleted, so no pixmap is destroyed after the application object; the
 * first call must likewise come after that object exists.
 */
#include "shared/ui/ControlSupport.h"

#include "shared/Twips.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>
#include <array>
#include <functional>
#include <cmath>

namespace orv::ui {

// Two children that share an edge convert the same number for it, so rounding opens no gap between
// them. A negative width or height gives a size of 0, which lets callers subtract margins without
// checking.
QRect twipsRect(double left, double top, double width, double height)
{
    const int x = twipsToPixels(left);
    const int y = twipsToPixels(top);
    // The far edges are converted, not the sizes, so that neighbours stay adjacent.
    return QRect(x, y, qMax(0, twipsToPixels(left + width) - x), qMax(0, twipsToPixels(top + height) - y));
}

void placeTwips(QWidget* child, double left, double top, double width, double height)
{
    if (child)
        child->setGeometry(twipsRect(left, top, width, height));
}

double widthTwips(const QWidget* w) { return pixelsToTwips(w->width()); }
double heightTwips(const QWidget* w) { return pixelsToTwips(w->height()); }

// The codes are bits and add up: left and middle held together give 1 + 4 = 5. Other buttons count
// for nothing.
short mouseButtonCode(Qt::MouseButtons buttons)
{
    short code = 0;
    if (buttons & Qt::LeftButton)
        code |= 1;
    if (buttons & Qt::RightButton)
        code |= 2;
    if (buttons & Qt::MiddleButton)
        code |= 4;
    return code;
}

// Bits again: Ctrl with Alt gives 2 + 4 = 6.
short shiftCode(Qt::KeyboardModifiers modifiers)
{
    short code = 0;
    if (modifiers & Qt::ShiftModifier)
        code |= 1;
    if (modifiers & Qt::ControlModifier)
        code |= 2;
    if (modifiers & Qt::AltModifier)
        code |= 4;
    return code;
}

namespace pictures {
namespace {

QColor mix(const QColor& a, const QColor& b, double t)
{
    // Clamped so that a position outside the run gives an end colour and no channel leaves 0 to
    // 255. Halfway from 0 to 255 is 127.5, rounded to 128.
    t = qBound(0.0, t, 1.0);
    return QColor(int(std::lround(a.red() + (b.red() - a.red()) * t)),
                  int(std::lround(a.green() + (b.green() - a.green()) * t)),
                  int(std::lround(a.blue() + (b.blue() - a.blue()) * t)),
                  int(std::lround(a.alpha() + (b.alpha() - a.alpha()) * t)));
}

// A run of `count` rows from `from` to `to`, both ends included.
void gradientRows(QImage& img, int first, int count, const QColor& from, const QColor& to)
{
    for (int i = 0; i < count; ++i) {
        // Dividing by count - 1 makes the last row exactly `to`: with 7 rows the steps are 0, 1/6
        // and so on up to 1. A single row would divide by zero, so it takes `from`.
        const QColor c = mix(from, to, count > 1 ? double(i) / (count - 1) : 0.0);
        for (int x = 0; x < img.width(); ++x)
            img.setPixelColor(x, first + i, c);
    }
}

QPixmap stateRows(unsigned light, unsigned a, unsigned b, unsigned c, unsigned d)
{
    // One pixel wide, as the colour changes only from row to row. Counted from 0, the rows are
    // border, light, 2 to 8, 9 to 17, light, border: 1 + 1 + 7 + 9 + 1 + 1 = 20.
    QImage img(1, 20, QImage::Format_RGB32);
    const QColor border = rgb(0x527BCB);
    img.setPixelColor(0, 0, border);
    img.setPixelColor(0, 1, rgb(light));
    gradientRows(img, 2, 7, rgb(a), rgb(b));    // rows 3 to 9
    gradientRows(img, 9, 9, rgb(c), rgb(d));    // rows 10 to 18
    img.setPixelColor(0, 18, rgb(light));
    img.setPixelColor(0, 19, border);
    return QPixmap::fromImage(img);
}

// A diagonal gradient from the top-left corner to the bottom-right one.
QPixmap diagonal(int w, int h, unsigned from, unsigned to, double vertical = 0.5)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // `vertical` is the share of the height in the blend. At 0.8 the bottom-left pixel
            // stands at 0.8 and the top-right one at 0.2; the two opposite corners are exactly
            // `from` and `to`.
            const double t = (1.0 - vertical) * (w > 1 ? double(x) / (w - 1) : 0.0)
                             + vertical * (h > 1 ? double(y) / (h - 1) : 0.0);
            img.setPixelColor(x, y, mix(rgb(from), rgb(to), t));
        }
    return QPixmap::fromImage(img);
}

// The white rounded panel drawn once at a small size, cut into its eight pieces. The white
// area is a rounded rectangle; around it an 8-pixel shadow fades out to the pale ground,
// darker on the bottom and right sides.
QImage whitePanelSource()
{
    constexpr int size = 48;
    // The white area runs from 9 to 40 across and from 8 to 39 down, which leaves 8 or 9 pixels
    // around it for the shadow.
    constexpr double left = 9, top = 8, right = size - 8, bottom = size - 9, radius = 5;
    constexpr double shadow = 8;
    const QColor ground = rgb(0xDFE9FE);
    const QColor light = rgb(0xA3AAB9);
    const QColor dark = rgb(0x858B97);
    QImage img(size, size, QImage::Format_RGB32);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            // Distance to the rounded rectangle, and the side it lies on.
            const double cx = qBound(left + radius, px, right - radius);
            // The nearest point is taken in the rectangle shrunk by the radius, so the distance to
            // it less the radius is the distance to the rounded edge, negative inside. This
            // handles sides and corners alike.
            const double cy = qBound(top + radius, py, bottom - radius);
            double dx = px - cx, dy = py - cy;
            const double len = std::hypot(dx, dy);
            const double d = len - radius;
            if (d <= 0) {
                img.setPixelColor(x, y, Qt::white);
                continue;
            }
            if (len > 0) {
                dx /= len;
                dy /= len;
            }
            // The direction away from the panel picks the shade: straight right or down gives 1,
            // the dark one, straight left or up gives 0, and the bottom-left diagonal gives 0.5.
            const double side = qBound(0.0, 0.5 + 0.5 * (dx + dy), 1.0);
            const QColor edge = mix(light, dark, side);
            // The first pixel outside a straight side has its centre at 0.5, so it gets the full
            // edge colour. The power makes the fade quick near the panel: halfway out, 0.5 becomes
            // about 0.66.
            const double t = std::pow(qBound(0.0, (d - 0.5) / shadow, 1.0), 0.6);
            QColor c = mix(edge, ground, t);
            // From a distance of 8.5 on, the shadow has ended and the ground itself lightens a
            // little towards the bottom right.
            if (t >= 1.0)
                c = mix(ground, rgb(0xE0EAFF), double(x + y) / (2 * size));
            img.setPixelColor(x, y, c);
        }
    return img;
}

QPixmap drawn(int w, int h, const std::function<void(QPainter&)>& paint)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new image holds undefined pixels, so what the painting leaves uncovered must be made
    // transparent first.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    paint(p);
    // The painter must let go of the image before it is converted.
    p.end();
    return QPixmap::fromImage(img);
}

void glyph(QPainter& p, const QRectF& r, const QString& text, const QColor& colour, int pixelSize)
{
    QFont f(QStringLiteral("Arial"));
    f.setBold(true);
    f.setPixelSize(pixelSize);
    p.setFont(f);
    p.setPen(colour);
    p.drawText(r, Qt::AlignCenter, text);
}

}

const QPixmap& buttonState(ButtonState state)
{
    // The enum's value is the index, so the entries must keep the order of ButtonState and cover
    // each value; the other picture arrays here work the same way.
    static const auto& pics = *new std::array<QPixmap, 4>{
        stateRows(0xFFFFFF, 0xDCEAF0, 0xC8DBEE, 0x92B2DD, 0xB9D4F1),
        stateRows(0xFFFEFE, 0xFFF5D5, 0xFBE6CF, 0xDFA872, 0xF1D0A9),
        stateRows(0xFFFEFE, 0xF7F4E7, 0xEEE4D9, 0xC9AB96, 0xE7DBCD),
        stateRows(0xFFFFFF, 0xEDF1EE, 0xD9DFE6, 0xA4ABBE, 0xD5DBE1),
    };
    return pics[size_t(state)];
}

const QPixmap& buttonCapLeft()
{
    static const QPixmap& pic = *new QPixmap([] {
        QImage img(2, 20, QImage::Format_RGB32);
        const QColor ground = rgb(0xD6E2F4), border = rgb(0x527BCB);
        for (int y = 0; y < 20; ++y) {
            // The corner is cut in steps: the end rows are ground only, the next ones have the
            // border in the inner column, and the rest have it in the outer one.
            if (y == 0 || y == 19) {
                img.setPixelColor(0, y, ground);
                img.setPixelColor(1, y, ground);
            } else if (y == 1 || y == 18) {
                img.setPixelColor(0, y, ground);
                img.setPixelColor(1, y, border);
            } else {
                img.setPixelColor(0, y, border);
                img.setPixelColor(1, y, Qt::white);
            }
        }
        return QPixmap::fromImage(img);
    }());
    return pic;
}

const QPixmap& buttonCapRight()
{
    static const QPixmap& pic =
        *new QPixmap(QPixmap::fromImage(buttonCapLeft().toImage().mirrored(true, false)));
    return pic;
}

const QPixmap& panelGradient()
{
    static const QPixmap& pic = *new QPixmap([] {
        QImage img(2, 66, QImage::Format_RGB32);
        // The halves meet in the same colour, so rows 32 and 33 match and no seam shows.
        gradientRows(img, 0, 33, rgb(0xECF1FF), rgb(0xD9E4FB));
        gradientRows(img, 33, 33, rgb(0xD9E4FB), rgb(0xC8D9F7));
        return QPixmap::fromImage(img);
    }());
    return pic;
}

const QPixmap& whitePanel(WhitePiece piece)
{
    static const auto& pics = *new std::array<QPixmap, 8>([] {
        // The corner pieces must hold the whole curve and shadow: on the left 9 + 5 = 14 of 19
        // pixels, at the bottom 14 of 16. The edge strips are cut at the middle, 24, where the
        // sides are straight, so they can be repeated or stretched.
        const QImage src = whitePanelSource();
        const int s = src.width();
        // The left pieces start one pixel in: the corners stand one pixel left of the panel.
        auto cut = [&](int x, int y, int w, int h) { return QPixmap::fromImage(src.copy(x, y, w, h)); };
        return std::array<QPixmap, 8>{
            cut(0, 0, 19, 17),           // top-left
            cut(s - 19, 0, 19, 17),      // top-right
            cut(0, s - 16, 19, 16),      // bottom-left
            cut(s - 19, s - 16, 19, 16), // bottom-right
            cut(s / 2, 0, 1, 17),        // top
            cut(1, s / 2, 18, 2),        // left
            cut(s - 19, s / 2, 19, 1),   // right
            cut(s / 2, s - 16, 1, 16),   // bottom
        };
    }());
    return pics[size_t(piece)];
}

const QPixmap& eventBackground(EventPicture picture)
{
    static const auto& pics = *new std::array<QPixmap, 5>{
        diagonal(32, 24, 0xF7F7F7, 0xD9D9D9, 0.8),
        diagonal(24, 19, 0xFAF4F4, 0xEACACA),
        diagonal(32, 25, 0xF6FBF6, 0xE1F3E3),
        diagonal(23, 16, 0xEFF3FB, 0xBCCEEB),
        diagonal(24, 19, 0xF9F7E8, 0xEAE2A3),
    };
    return pics[size_t(picture)];
}

const QPixmap& businessCard()
{
    static const QPixmap& pic = *new QPixmap(drawn(170, 77, [](QPainter& p) {
        QLinearGradient g(0, 0, 170, 77);
        g.setColorAt(0, rgb(0xE6EEFF));
        g.setColorAt(1, rgb(0xF8FAFF));
        p.setBrush(g);
        p.setPen(QPen(rgb(0xC1CADC), 1));
        // The half-pixel offset centres the one-pixel pen on whole pixels, which keeps the
        // straight sides sharp.
        p.drawRoundedRect(QRectF(0.5, 0.5, 169, 76), 4, 4);
    }));
    return pic;
}

const QPixmap& messagePicture(MessagePicture picture)
{
    static const auto& pics = *new std::array<QPixmap, 3>{
        drawn(44, 44, [](QPainter& p) {
            // The centre lies up and left of the disc's own, 22, 22, so the light seems to come
            // from there.
            QRadialGradient g(16, 14, 30);
            g.setColorAt(0, rgb(0x7FA6EE));
            g.setColorAt(1, rgb(0x2F5DC0));
            p.setBrush(g);
            p.setPen(QPen(rgb(0x24458F), 1.5));
            p.drawEllipse(QRectF(3, 3, 38, 38));
            glyph(p, QRectF(3, 3, 38, 38), QStringLiteral("?"), Qt::white, 28);
        }),
        drawn(44, 44, [](QPainter& p) {
            QRadialGradient g(16, 14, 30);
            g.setColorAt(0, rgb(0x8FC0F5));
            g.setColorAt(1, rgb(0x3376CC));
            p.setBrush(g);
            p.setPen(QPen(rgb(0x2A5C9E), 1.5));
            p.drawEllipse(QRectF(3, 3, 38, 38));
            glyph(p, QRectF(3, 3, 38, 38), QStringLiteral("i"), Qt::white, 28);
        }),
        drawn(44, 44, [](QPainter& p) {
            QPainterPath tri;
            tri.moveTo(22, 3);
            tri.lineTo(42, 40);
            tri.lineTo(2, 40);
            tri.closeSubpath();
            QLinearGradient g(0, 3, 0, 40);
            g.setColorAt(0, rgb(0xFFE36B));
            g.setColorAt(1, rgb(0xF0B400));
            p.setBrush(g);
            p.setPen(QPen(rgb(0x9C7200), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPath(tri);
            // The box starts at 12, below the tip, where the triangle is wide enough for the sign.
            glyph(p, QRectF(2, 12, 40, 28), QStringLiteral("!"), rgb(0x202020), 24);
        }),
    };
    return pics[size_t(picture)];
}

const QPixmap& cardBar()
{
    static const QPixmap& pic = *new QPixmap([] {
        QImage img(2, 16, QImage::Format_RGB32);
        // The colour jumps between rows 5 and 6, which gives the bar its glossy edge. Columns are
        // alike, so the bar can be stretched to any width.
        gradientRows(img, 0, 6, rgb(0xC9DAF6), rgb(0x8FB0E8));
        gradientRows(img, 6, 10, rgb(0x6F97DE), rgb(0x4A76C6));
        return QPixmap::fromImage(img);
    }());
    return pic;
}

}

const QCursor& pointingHandCursor()
{
    // Kept for the whole run: pictures and cursors must not outlive the application object.
    static const QCursor& cursor = *new QCursor([] {
        const QPixmap hand = pictures::drawn(32, 32, [](QPainter& p) {
            // drawn() turns smoothing on; the cursor needs hard edges, so it is turned off again.
            p.setRenderHint(QPainter::Antialiasing, false);
            QPainterPath path;
            // Index finger up from the top-left corner, the other fingers folded, the thumb
            // out on the left.
            path.addRoundedRect(QRectF(1, 0, 5, 14), 2.5, 2.5);
            path.addRoundedRect(QRectF(5, 7, 4, 8), 2, 2);
            path.addRoundedRect(QRectF(8, 8, 4, 8), 2, 2);
            path.addRoundedRect(QRectF(11, 9, 4, 8), 2, 2);
            path.addRoundedRect(QRectF(1, 11, 14, 11), 3, 3);
            path.addRoundedRect(QRectF(0, 12, 3, 6), 1.5, 1.5);
            // The shapes overlap, and the default odd-even rule would leave holes there. It must
            // be set before simplified(), which merges them into one outline without inner lines.
            path.setFillRule(Qt::WindingFill);
            p.setPen(QPen(Qt::black, 1));
            p.setBrush(Qt::white);
            p.drawPath(path.simplified());
        });
        return QCursor(hand, 0, 0);
    }());
    return cursor;
}

// The marker starts hidden and belongs to the parent; the caller places and shows it. Clicks on it
// go to the widget beneath.
QLabel* selectionMarker(QWidget* parent, const QString& signe, const QString& nom)
{
    auto* l = new QLabel(signe, parent);
    l->setObjectName(nom);
    l->setStyleSheet(QStringLiteral("color: rgb(255, 153, 17); font-weight: bold;"));
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Sized after the style sheet is set, as bold text is wider.
    l->adjustSize();
    l->hide();
    return l;
}

}
