#include "shared/ui/CadreEvt.h"

#include "shared/Twips.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>

namespace orv {

using ui::rgb;
using EventPicture = ui::pictures::EventPicture;

namespace {

// The background and the text stay children, for the mouse and their places, but the box
// paints them with its frame in one painter: a month shows a hundred and fifty boxes, and a
// painter for each child of each was the most of its drawing.
class PeintParLaBoite : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent*) override {}
};

// The background picture at one size, as a label with scaled contents makes it; the boxes of a
// view share a few sizes and colours.
QPixmap fondALaTaille(const QPixmap& source, QSize taille, qreal dpr)
{
    const QString cle = QStringLiteral("CadreEvt:%1:%2x%3:%4")
                            .arg(source.cacheKey())
                            .arg(taille.width())
                            .arg(taille.height())
                            .arg(dpr);
    QPixmap p;
    if (QPixmapCache::find(cle, &p))
        return p;
    p = QPixmap::fromImage(source.toImage().scaled(taille * dpr, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    p.setDevicePixelRatio(dpr);
    QPixmapCache::insert(cle, p);
    return p;
}

}

CadreEvt::CadreEvt(QWidget* parent)
    : QWidget(parent)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    // Back to front: background, text, frame.
    imagefond_ = new PeintParLaBoite(this);
    imagefond_->setObjectName(QStringLiteral("Imagefond"));
    imagefond_->setScaledContents(true);
    imagefond_->setPixmap(ui::pictures::eventBackground(EventPicture::Grey));
    label1_ = new PeintParLaBoite(this);
    label1_->setObjectName(QStringLiteral("Label1"));
    label1_->setTextFormat(Qt::PlainText);
    label1_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8.25);
    label1_->setFont(f);
    applyTextColour(rgb(0x404040));
    frameColour_ = rgb(0x808080);

    for (QLabel* l : {label1_, imagefond_}) {
        l->setMouseTracking(true);
        l->installEventFilter(this);
    }
    resize(ui::twipsRect(0, 0, 1500, 600).size());
}

QString CadreEvt::text() const { return label1_->text(); }

void CadreEvt::setText(const QString& text)
{
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    label1_->setText(shown);
    update();
}

void CadreEvt::applyTextColour(const QColor& colour)
{
    // A style sheet costs a fresh polish of the label: a month view sets hundreds of them.
    if (colour == textColour_)
        return;
    textColour_ = colour;
    QPalette pal = label1_->palette();
    pal.setColor(QPalette::WindowText, colour);
    label1_->setPalette(pal);
    update();
}

QColor CadreEvt::frameColour() const { return frameColour_; }

void CadreEvt::setBackColor(const QString& code)
{
    backColor_ = code;
    const QString c = code.toUpper();
    struct Entry {
        const char* code;
        EventPicture picture;
        unsigned colour;
    };
    static const Entry table[] = {
        {"R", EventPicture::Rouge, 0x901010},
        {"V", EventPicture::Vert, 0x109010},
        {"B", EventPicture::Bleu, 0x101090},
        {"J", EventPicture::Jaune, 0x606010},
    };
    for (const Entry& e : table) {
        if (c == QLatin1String(e.code)) {
            setBackground(e.picture);
            applyTextColour(rgb(e.colour));
            break;
        }
    }
    frameColour_ = textColour_;
    update();
}

void CadreEvt::restoreDesignColours()
{
    setBackground(EventPicture::Grey);
    applyTextColour(rgb(0x404040));
    frameColour_ = rgb(0x808080);
    update();
}

void CadreEvt::setBackground(EventPicture picture)
{
    if (picture == background_ && !imagefond_->pixmap().isNull())
        return;
    background_ = picture;
    imagefond_->setPixmap(ui::pictures::eventBackground(picture));
    update();
}

void CadreEvt::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const double w = ui::widthTwips(this);
    const double h = ui::heightTwips(this);
    const double labelWidth = w - 100 > 0 ? w - 100 : pixelsToTwips(label1_->width());
    ui::placeTwips(label1_, 60, 15, labelWidth, h >= 500 ? 390 : 180);
    ui::placeTwips(imagefond_, 30, 30, w - 30, h - 30);
}

// Back to front as the children lay: the background picture (the white of the box around it),
// the text, the frame. Each as its label would draw it.
void CadreEvt::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPixmap& source = imagefond_->pixmap();
    if (!imagefond_->isHidden() && !source.isNull() && !imagefond_->size().isEmpty()) {
        QPixmap fond = fondALaTaille(source, imagefond_->size(), devicePixelRatio());
        QStyleOption opt;
        opt.initFrom(imagefond_);
        if (!imagefond_->isEnabled())
            fond = imagefond_->style()->generatedIconPixmap(QIcon::Disabled, fond, &opt);
        p.save();
        p.translate(imagefond_->pos());
        p.setClipRect(imagefond_->rect());
        imagefond_->style()->drawItemPixmap(&p, imagefond_->rect(),
                                            int(QStyle::visualAlignment(imagefond_->layoutDirection(), imagefond_->alignment())), fond);
        p.restore();
    }
    const QString texte = label1_->text();
    if (!label1_->isHidden() && !texte.isEmpty()) {
        const Qt::LayoutDirection sens = texte.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
        const int flags = int(QStyle::visualAlignment(sens, label1_->alignment()))
                          | (sens == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft);
        QStyleOption opt;
        opt.initFrom(label1_);
        p.save();
        p.translate(label1_->pos());
        p.setClipRect(label1_->rect());
        p.setFont(label1_->font());
        p.setPen(label1_->palette().color(label1_->foregroundRole()));
        label1_->style()->drawItemText(&p, label1_->rect(), flags, opt.palette, label1_->isEnabled(), texte,
                                       label1_->foregroundRole());
        p.restore();
    }
    // The two-pixel frame inside the edge. From 4 pixels up it is filled as the bands its
    // stroke covers (the stroke leaves the two left corners' outer pixels), without the
    // stroker a hundred and fifty boxes would each go through.
    const int w = width(), h = height();
    if (w >= 4 && h >= 4) {
        p.fillRect(1, 0, w - 1, 1, frameColour_);
        p.fillRect(0, 1, w, 1, frameColour_);
        p.fillRect(0, h - 2, w, 1, frameColour_);
        p.fillRect(1, h - 1, w - 1, 1, frameColour_);
        p.fillRect(0, 2, 2, h - 4, frameColour_);
        p.fillRect(w - 2, 2, 2, h - 4, frameColour_);
    } else {
        p.setPen(QPen(frameColour_, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

bool CadreEvt::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != label1_ && watched != imagefond_)
        return QWidget::eventFilter(watched, event);
    auto args = [](QMouseEvent* me, bool changedButton) {
        const short button = ui::mouseButtonCode(changedButton ? Qt::MouseButtons(me->button()) : me->buttons());
        return std::tuple{button, ui::shiftCode(me->modifiers()),
                          float(pixelsToTwips(qRound(me->position().x()))),
                          float(pixelsToTwips(qRound(me->position().y())))};
    };
    switch (event->type()) {
    case QEvent::MouseMove: {
        auto [b, s, x, y] = args(static_cast<QMouseEvent*>(event), false);
        emit MouseMove(b, s, x, y);
        return true;
    }
    case QEvent::MouseButtonPress: {
        auto [b, s, x, y] = args(static_cast<QMouseEvent*>(event), true);
        emit MouseDown(b, s, x, y);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto [b, s, x, y] = args(static_cast<QMouseEvent*>(event), true);
        emit MouseUp(b, s, x, y);
        return true;
    }
    case QEvent::MouseButtonDblClick:
        emit DblClick();
        return true;
    default:
        return false;
    }
}

}
