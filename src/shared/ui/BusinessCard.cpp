/*
 * Shows a name over a stretched card picture and keeps the card's proportions. Each resize takes
 * the width as given, derives the height and the name's font size from it, and stretches the
 * picture over the whole widget.
 */
#include "shared/ui/BusinessCard.h"

#include "shared/Twips.h"
#include "shared/ui/ControlSupport.h"

#include <cmath>

namespace orv {

int businessCardFontSize(double heightTwips)
{
    // The starting height of 1710 twips gives 11.79, so 12 points.
    return static_cast<int>(std::nearbyint(heightTwips / 145.0));  // default rounding: halves to even
}

UCVcard::UCVcard(QWidget* parent)
    : QWidget(parent)
{
    image_ = new QLabel(this);
    image_->setObjectName(QStringLiteral("ImageVCard"));
    image_->setScaledContents(true);
    image_->setPixmap(ui::pictures::businessCard());
    nom_ = new QLabel(this);
    nom_->setObjectName(QStringLiteral("Nom"));
    nom_->setTextFormat(Qt::PlainText);
    nom_->setWordWrap(true);
    nom_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    nom_->setStyleSheet(QStringLiteral("color: #808080; background: transparent;"));
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8.25);
    nom_->setFont(f);
    ui::placeTwips(nom_, 135, 105, 3465, 1410);
    resize(ui::twipsRect(0, 0, 3750, 1710).size());
}

QString UCVcard::text() const { return nom_->text(); }

void UCVcard::setText(const QString& text) { nom_->setText(text); }

void UCVcard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (layingOut_)
        return;
    // setFixedHeight() can send a nested resize event before it returns; the flag ends that one
    // early.
    layingOut_ = true;
    const double w = ui::widthTwips(this);
    const double h = w * 0.456;
    const int hpx = twipsToPixels(h);
    if (height() != hpx)
        setFixedHeight(hpx);
    image_->setGeometry(0, 0, width(), hpx);
    QFont f = nom_->font();
    const int size = businessCardFontSize(h);
    // Heights up to 72.5 twips round to 0, which is no valid point size, so the font keeps its
    // size.
    if (size > 0)
        f.setPointSize(size);
    nom_->setFont(f);
    layingOut_ = false;
}

}
