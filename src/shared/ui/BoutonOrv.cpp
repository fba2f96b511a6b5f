#include "shared/ui/BoutonOrv.h"

#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QMouseEvent>
#include <QPointer>
#include <QThread>

#include <algorithm>

namespace orv {

namespace {

constexpr int kTextHeight = 300;
constexpr int kIconHeight = 615;

QFont captionFont()
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8.25);
    return f;
}

// The grey of a disabled button: each picture's brightness, faded towards light grey, with
// its transparency kept.
const QPixmap& greyed(const QPixmap& source)
{
    static QHash<qint64, QPixmap> cache;
    auto it = cache.find(source.cacheKey());
    if (it != cache.end())
        return it.value();
    QImage image = source.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int g = 150 + qGray(line[x]) * 80 / 255;
            line[x] = qRgba(g, g, g, qAlpha(line[x]));
        }
    }
    return cache.insert(source.cacheKey(), QPixmap::fromImage(image)).value();
}

const QString kCaptionStyle = QStringLiteral("color: #24345C; background: transparent;");
const QString kDisabledCaptionStyle = QStringLiteral("color: #6E6E6E; background: transparent;");

bool webdingsInstalled()
{
    static const bool installed = QFontDatabase::families().contains(QStringLiteral("Webdings"));
    return installed;
}

}

QString iconGlyph(QChar c)
{
    switch (c.unicode()) {
    case '0': return QStringLiteral("\u2013");       // minimise
    case '1': return QStringLiteral("\u25A1");       // maximise
    case '2': return QStringLiteral("\u2750");       // restore
    case '3': return QStringLiteral("\u25C0");       // left
    case '4': return QStringLiteral("\u25B6");       // right
    case '5': return QStringLiteral("\u25B2");       // up
    case '6': return QStringLiteral("\u25BC");       // down
    case '7': return QStringLiteral("\u25C0\u25C0"); // rewind
    case '8': return QStringLiteral("\u25B6\u25B6"); // fast forward
    case '9': return QStringLiteral("\u258C\u25C0"); // to the start
    case ':': return QStringLiteral("\u25B6\u2590"); // to the end
    case ';': return QStringLiteral("\u258C\u2590"); // pause
    case '=': return QStringLiteral("\u25CF");       // record
    case 'a': return QStringLiteral("\u2714");       // tick
    case 'i': return QStringLiteral("\u2139");       // information
    case 'q': return QStringLiteral("\u21BB");       // refresh
    case 'r': return QStringLiteral("\u2716");       // cross
    default: return QString(c);
    }
}

BoutonOrv::BoutonOrv(QWidget* parent)
    : BoutonOrv(QString(), parent)
{
}

BoutonOrv::BoutonOrv(const QString& libelle, QWidget* parent)
    : QWidget(parent)
{
    setAutoFillBackground(false);
    setAttribute(Qt::WA_StyledBackground, false);
    setFont(captionFont());
    // Created back to front: later children lie in front.
    image1_ = new QLabel(this);
    image2_ = new QLabel(this);
    image3_ = new QLabel(this);
    for (QLabel* l : {image1_, image2_, image3_}) {
        l->setScaledContents(true);
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    image1_->setObjectName(QStringLiteral("Image1"));
    image2_->setObjectName(QStringLiteral("Image2"));
    image3_->setObjectName(QStringLiteral("Image3"));

    label1_ = new QLabel(this);
    label1_->setObjectName(QStringLiteral("Label1"));
    label3_ = new QLabel(this);
    label3_->setObjectName(QStringLiteral("Label3"));
    for (QLabel* l : {label1_, label3_}) {
        l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        l->setFont(captionFont());
        l->setTextFormat(Qt::PlainText);
    }
    label1_->setStyleSheet(kCaptionStyle);
    label3_->setStyleSheet(QStringLiteral("color: #C04000; background: transparent;"));
    label3_->hide();
    label3_->setAttribute(Qt::WA_TransparentForMouseEvents);
    label1_->setMouseTracking(true);
    label1_->setCursor(ui::pointingHandCursor());
    label1_->installEventFilter(this);
    setMouseTracking(true);
    setCursor(ui::pointingHandCursor());

    showPictures();
    connect(&timer_, &QTimer::timeout, this, &BoutonOrv::fadeStep);
    resize(ui::twipsRect(0, 0, 1515, kTextHeight).size());
    setLibelle(libelle);
}

void BoutonOrv::setLibelle(const QString& libelle)
{
    libelle_ = libelle;
    label3_->setText(libelle);
    layoutChildren();
    // A layout gives the button the width of its new caption.
    updateGeometry();
}

QSize BoutonOrv::sizeHint() const
{
    QSize size = ui::twipsRect(0, 0, 1515, iconLook_ ? kIconHeight : kTextHeight).size();
    if (!iconLook_) {
        // The caption sits centred between the end caps: a longer one than the design
        // width ("Ré-analyser CV (brut(2))") would lose its two ends.
        const int texte = QFontMetrics(captionFont()).horizontalAdvance(libelle_);
        const int marges = ui::twipsRect(0, 0, 60 + 60, 0).width();
        size.setWidth(std::max(size.width(), texte + marges));
    }
    return size;
}

void BoutonOrv::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

void BoutonOrv::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The fade runs from the first time the button is shown.
    if (!timer_.isActive())
        timer_.start(200);
}

void BoutonOrv::layoutChildren()
{
    if (layingOut_)
        return;
    layingOut_ = true;
    const bool icon = libelle_.size() == 1 && !QStringLiteral("NS<>+-").contains(libelle_);
    iconLook_ = icon;
    const int h = icon ? kIconHeight : kTextHeight;
    const int hpx = ui::twipsRect(0, 0, 0, h).height();
    if (height() != hpx)
        setFixedHeight(hpx);
    const double w = ui::widthTwips(this);

    if (icon) {
        QFont f = webdingsInstalled() ? QFont(QStringLiteral("Webdings")) : captionFont();
        f.setPointSizeF(18);
        label1_->setFont(f);
        label1_->setText(webdingsInstalled() ? libelle_ : iconGlyph(libelle_.at(0)));
        if (captionTop_ == 45 || captionTop_ == 60)
            captionTop_ = 90;
    } else {
        label1_->setFont(captionFont());
        label1_->setText(libelle_);
        if (captionTop_ == 90)
            captionTop_ = 45;
    }
    ui::placeTwips(image1_, 0, 0, 30, h);
    ui::placeTwips(image3_, 30, 0, w - 60, h);
    ui::placeTwips(image2_, w - 30, 0, 30, h);
    ui::placeTwips(label1_, 15, captionTop_, w - 60, icon ? 600 : 225);
    // The busy caption keeps its design font and place whatever the look.
    ui::placeTwips(label3_, 15, 45, w - 60, 225);
    layingOut_ = false;
}

void BoutonOrv::setLook(Look look)
{
    look_ = look;
    image3_->setPixmap(isEnabled() ? ui::pictures::buttonState(look) : greyed(ui::pictures::buttonState(Look::Rest)));
}

void BoutonOrv::showPictures()
{
    const bool on = isEnabled();
    auto shown = [on](const QPixmap& p) -> const QPixmap& { return on ? p : greyed(p); };
    image1_->setPixmap(shown(ui::pictures::buttonCapLeft()));
    image2_->setPixmap(shown(ui::pictures::buttonCapRight()));
    image3_->setPixmap(shown(ui::pictures::buttonState(on ? look_ : Look::Rest)));
    label1_->setStyleSheet(on ? kCaptionStyle : kDisabledCaptionStyle);
    label1_->setCursor(on ? ui::pointingHandCursor() : QCursor(Qt::ArrowCursor));
    setCursor(on ? ui::pointingHandCursor() : QCursor(Qt::ArrowCursor));
}

void BoutonOrv::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        // A disabled button rests: no light left over from the pointer.
        if (!isEnabled())
            look_ = Look::Rest;
        showPictures();
    }
}

void BoutonOrv::fadeStep()
{
    if (look_ == Look::Fade2)
        setLook(Look::Rest);
    else if (look_ == Look::Fade1)
        setLook(Look::Fade2);
    else if (look_ == Look::Hover)
        setLook(Look::Fade1);
}

bool BoutonOrv::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != label1_)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseMove:
        survoler();
        return true;
    case QEvent::MouseButtonPress:
        presser();
        return true;
    case QEvent::MouseButtonRelease:
        release();
        return true;
    default:
        return false;
    }
}

// The rim around the caption (the caps, the strips above and below it) is the button too: a
// click there used to reach the bar itself, which did nothing with it.
void BoutonOrv::mouseMoveEvent(QMouseEvent*)
{
    survoler();
}

void BoutonOrv::mousePressEvent(QMouseEvent*)
{
    presser();
}

void BoutonOrv::mouseReleaseEvent(QMouseEvent*)
{
    release();
}

void BoutonOrv::survoler()
{
    setLook(Look::Hover);
    // A short pause keeps a fast pointer from repainting the bar at every pixel.
    QThread::msleep(10);
}

void BoutonOrv::presser()
{
    if (captionTop_ == 45) {
        captionTop_ = 60;
        layoutChildren();
    }
    setLook(Look::Hover);
}

void BoutonOrv::release()
{
    timer_.start(200);
    if (captionTop_ == 60) {
        captionTop_ = 45;
        layoutChildren();
    }
    label1_->setCursor(Qt::WaitCursor);
    label1_->hide();
    label3_->show();
    busy_ = true;
    repaint();
    // The handler may close the window that holds the button.
    QPointer<BoutonOrv> self(this);
    emit Click();
    if (!self)
        return;
    busy_ = false;
    label1_->show();
    label3_->hide();
    label1_->setCursor(ui::pointingHandCursor());
}

}
