#include "shared/ui/CadreEvt.h"

#include "shared/Twips.h"
#include "shared/ui/FramedPanels.h"

#include <QMouseEvent>
#include <QPainter>

namespace orv {

using ui::rgb;
using EventPicture = ui::pictures::EventPicture;

namespace {

// The frame: a two-pixel outline over the whole box, letting the mouse through.
class Outline : public FrameRect {
public:
    using FrameRect::FrameRect;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(QPen(border, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
};

}

CadreEvt::CadreEvt(QWidget* parent)
    : QWidget(parent)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    // Back to front: background, text, frame.
    imagefond_ = new QLabel(this);
    imagefond_->setObjectName(QStringLiteral("Imagefond"));
    imagefond_->setScaledContents(true);
    imagefond_->setPixmap(ui::pictures::eventBackground(EventPicture::Grey));
    label1_ = new QLabel(this);
    label1_->setObjectName(QStringLiteral("Label1"));
    label1_->setTextFormat(Qt::PlainText);
    label1_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8.25);
    label1_->setFont(f);
    cadre1_ = new Outline(QColor(), rgb(0x808080), this);
    cadre1_->setObjectName(QStringLiteral("Cadre1"));
    applyTextColour(rgb(0x404040));
    cadre1_->border = rgb(0x808080);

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
}

QColor CadreEvt::frameColour() const { return cadre1_->border; }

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
    cadre1_->border = textColour_;
    cadre1_->update();
}

void CadreEvt::restoreDesignColours()
{
    setBackground(EventPicture::Grey);
    applyTextColour(rgb(0x404040));
    cadre1_->border = rgb(0x808080);
    cadre1_->update();
}

void CadreEvt::setBackground(EventPicture picture)
{
    if (picture == background_ && !imagefond_->pixmap().isNull())
        return;
    background_ = picture;
    imagefond_->setPixmap(ui::pictures::eventBackground(picture));
}

void CadreEvt::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const double w = ui::widthTwips(this);
    const double h = ui::heightTwips(this);
    const double labelWidth = w - 100 > 0 ? w - 100 : pixelsToTwips(label1_->width());
    ui::placeTwips(label1_, 60, 15, labelWidth, h >= 500 ? 390 : 180);
    cadre1_->setGeometry(rect());
    ui::placeTwips(imagefond_, 30, 30, w - 30, h - 30);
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
