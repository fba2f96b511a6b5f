/*
 * Builds the decoration of three panels out of child widgets: FrameRect rectangles for frames and
 * lines, and labels that stretch small shared pictures. Each panel's constructor creates the
 * pieces back to front, because Qt stacks later siblings above earlier ones, and its resizeEvent
 * then places them from the current size. Distances are written in twips and converted to pixels.
 * The decoration lets mouse input through, except for the background picture of CadreBleu, whose
 * events a filter turns into signals.
 */
#include "shared/ui/FramedPanels.h"

#include "shared/Twips.h"
#include "shared/ui/ControlSupport.h"

#include <QMouseEvent>
#include <QPainter>

namespace orv {

using ui::placeTwips;
using ui::rgb;

namespace {

// Only the Window role changes, so Base keeps its value for windowColour to read. A plain QWidget
// paints the colour only because autoFillBackground is switched on as well.
void setBackground(QWidget* w, const QColor& colour)
{
    // Every colour group: the white panel is disabled and must still look the same.
    QPalette pal = w->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setColor(group, QPalette::Window, colour);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

// The label scales the pixmap to its own size, so a gradient 2 pixels wide fills whatever
// rectangle the layout gives it. The parent owns the label.
QLabel* stretchedPicture(QWidget* parent, const char* name, const QPixmap& pixmap)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setScaledContents(true);
    l->setPixmap(pixmap);
    return l;
}

QColor windowColour(const QWidget* w) { return w->palette().color(QPalette::Base); }

}

FrameRect::FrameRect(const QColor& f, const QColor& b, QWidget* parent)
    : QWidget(parent)
    , fill(f)
    , border(b)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FrameRect::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // An invalid colour means that part is not drawn; line1_ uses this to have a fill without a
    // border.
    if (fill.isValid())
        p.fillRect(rect(), fill);
    if (border.isValid()) {
        p.setPen(border);
        p.setBrush(Qt::NoBrush);
        // A one-pixel pen also draws on the far edges: for a widget 100 pixels wide the rectangle
        // must be 99 wide to cover columns 0 to 99, or the right and bottom lines would fall
        // outside.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

// ---------------------------------------------------------------------------------------

NouveauCadre::NouveauCadre(QWidget* parent)
    : QWidget(parent)
{
    setBackground(this, rgb(0xC0C9FF));
    // Back to front.
    cadre_ = new FrameRect(windowColour(this), rgb(0x6688CC), this);
    cadre_->setObjectName(QStringLiteral("Cadre"));
    imageFond_ = stretchedPicture(this, "ImageFond", ui::pictures::panelGradient());
    entete_ = stretchedPicture(this, "Entete", ui::pictures::panelGradient());
    line1_ = new FrameRect(rgb(0x6688CC), QColor(), this);
    line1_->setObjectName(QStringLiteral("Line1"));
    // FrameRect sets this for itself; the plain labels need it here.
    for (QWidget* w : {static_cast<QWidget*>(imageFond_), static_cast<QWidget*>(entete_)})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Design size; the body picture starts at its design height.
    imageFondHeight_ = 2400 - 255 - 45;
    resize(ui::twipsRect(0, 0, 3600, 2400).size());
}

void NouveauCadre::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const double w = ui::widthTwips(this);
    const double h = ui::heightTwips(this);
    // The header ends at 330 while the body starts at 255. entete_ was created after imageFond_,
    // so it covers the overlap.
    placeTwips(entete_, 30, 15, w - 75, 315);
    placeTwips(cadre_, 0, 0, w - 15, h - 15);
    // At 300 twips or less nothing would be left for the body, so its last height stays. A panel
    // 2400 high gives 2100, and the picture ends at 2355.
    if (h - 255 - 45 > 0)
        imageFondHeight_ = h - 255 - 45;
    placeTwips(imageFond_, 30, 255, w - 75, imageFondHeight_);
    line1_->setGeometry(0, twipsToPixels(315), width(), 1);
}

// ---------------------------------------------------------------------------------------

CadreBleu::CadreBleu(QWidget* parent)
    : QWidget(parent)
{
    setBackground(this, rgb(0xC0C9FF));
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8.25);
    setFont(f);
    cadre1_ = new FrameRect(Qt::white, rgb(0x88AAFF), this);
    cadre1_->setObjectName(QStringLiteral("Cadre1"));
    imageFond_ = stretchedPicture(this, "ImageFond", ui::pictures::panelGradient());
    // Without tracking, Qt would report moves only while a button is held.
    imageFond_->setMouseTracking(true);
    imageFond_->installEventFilter(this);
    libelle_ = new QLabel(this);
    libelle_->setObjectName(QStringLiteral("Libelle"));
    libelle_->setTextFormat(Qt::PlainText);
    libelle_->setStyleSheet(QStringLiteral("color: #404040; background: transparent;"));
    // The title lies over imageFond_. Letting the mouse through keeps moves and clicks on the text
    // arriving at the picture, where the filter sees them.
    libelle_->setAttribute(Qt::WA_TransparentForMouseEvents);
    image1_ = stretchedPicture(this, "Image1", ui::pictures::panelGradient());
    image1_->setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(ui::twipsRect(0, 0, 3600, 2400).size());
}

QString CadreBleu::text() const { return libelle_->text(); }

void CadreBleu::setText(const QString& text) { libelle_->setText(text); }

void CadreBleu::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const double w = ui::widthTwips(this);
    const double h = ui::heightTwips(this);
    placeTwips(libelle_, 75, 90, w - 100, 240);
    placeTwips(cadre1_, 0, 0, w - 15, h - 15);
    placeTwips(imageFond_, 30, 30, w - 80, h - 80);
    const QRect fond = imageFond_->geometry();
    const int width1 = twipsToPixels(180);
    // A strip 180 twips wide, flush with the right edge of the background. The edge is x plus
    // width, since QRect::right() would be one pixel less.
    image1_->setGeometry(fond.x() + fond.width() - width1, twipsToPixels(15), width1, fond.height());
}

bool CadreBleu::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == imageFond_) {
        if (event->type() == QEvent::MouseMove) {
            auto* me = static_cast<QMouseEvent*>(event);
            emit MouseMove(ui::mouseButtonCode(me->buttons()), ui::shiftCode(me->modifiers()),
                           float(pixelsToTwips(qRound(me->position().x()))),
                           float(pixelsToTwips(qRound(me->position().y()))));
        } else if (event->type() == QEvent::MouseButtonRelease) {
            auto* me = static_cast<QMouseEvent*>(event);
            // A release counts as a click only over the picture, so dragging off it before letting
            // go cancels the click. Which button was released is not looked at.
            if (imageFond_->rect().contains(me->position().toPoint()))
                emit Click();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------

CadreBlanc::CadreBlanc(QWidget* parent)
    : QWidget(parent)
{
    using ui::pictures::WhitePiece;
    // Disabling a widget also disables its children, so controls meant to stay usable must be
    // siblings placed over this panel.
    setEnabled(false);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The panel is already disabled here, so the Active group is named to get the colour of an
    // enabled widget.
    setBackground(this, palette().color(QPalette::Active, QPalette::Base));
    // The edges first, so that the corners lie in front of them.
    const struct {
        int number;
        WhitePiece piece;
    } order[] = {
        {3, WhitePiece::Top},      {1, WhitePiece::Left},        {2, WhitePiece::Right},
        {4, WhitePiece::Bottom},   {5, WhitePiece::TopLeft},     {6, WhitePiece::TopRight},
        {8, WhitePiece::BottomLeft}, {7, WhitePiece::BottomRight},
    };
    for (const auto& o : order) {
        const QByteArray name = "Image" + QByteArray::number(o.number);
        pieces_[o.number - 1] = stretchedPicture(this, name.constData(), ui::pictures::whitePanel(o.piece));
    }
    // Design places.
    placeTwips(piece(5), -15, 0, 285, 255);
    placeTwips(piece(6), 0, 0, 285, 255);
    placeTwips(piece(8), -15, 0, 285, 240);
    placeTwips(piece(7), 0, 0, 285, 240);
    // The zero sizes are only starting values: resizeEvent stretches the edges along these sides
    // and keeps their thickness.
    placeTwips(piece(3), 120, 0, 0, 255);
    placeTwips(piece(1), 0, 120, 270, 0);
    placeTwips(piece(2), 0, 120, 285, 0);
    placeTwips(piece(4), 120, 0, 0, 240);
    resize(ui::twipsRect(0, 0, 3600, 2400).size());
}

void CadreBlanc::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    const int px15 = twipsToPixels(15);
    // In the order of the design; each step may read a place set by an earlier one.
    auto move = [](QLabel* l, int x, int y) { l->move(x, y); };
    auto size = [](QLabel* l, int width, int height) { l->resize(width, height); };
    size(piece(3), w, piece(3)->height());
    size(piece(1), piece(1)->width(), h);
    move(piece(6), w - piece(6)->width(), piece(6)->y());
    move(piece(2), w - piece(2)->width(), piece(2)->y());
    // The lower pieces hang 15 twips below the panel and are clipped there: at a height of 2400, a
    // piece 240 high starts at 2175.
    move(piece(8), piece(8)->x(), h - piece(8)->height() + px15);
    move(piece(4), piece(4)->x(), h - piece(4)->height() + px15);
    size(piece(4), w, piece(4)->height());
    size(piece(2), piece(2)->width(), h + px15);
    // This corner takes its x from the right edge and its y from the bottom edge, so both must
    // have been moved before.
    move(piece(7), piece(2)->x(), piece(4)->y());
}

}
