#include "companies/ui/ImageCarte.h"

#include "shared/Twips.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace orv {

namespace {

// A ring cut at the 180th meridian (eastern Russia) jumps from one edge of the world map to
// the other, which drew a line across the whole map. Its longitudes are made continuous and
// the ring is drawn twice, a turn of the globe apart, each copy clipped by the picture's edge.
// A ring that goes round the globe (Antarctica) stays as it is: its closing edge is its own.
QList<QList<QPointF>> anneauxSansAntimeridien(const QList<QPointF>& anneau)
{
    QList<QPointF> suivi;
    suivi.reserve(anneau.size());
    double decalage = 0;
    bool saut = false;
    for (qsizetype i = 0; i < anneau.size(); ++i) {
        if (i > 0) {
            const double ecart = anneau[i].x() - anneau[i - 1].x();
            if (ecart > 180) {
                decalage -= 360;
                saut = true;
            } else if (ecart < -180) {
                decalage += 360;
                saut = true;
            }
        }
        suivi.append(QPointF(anneau[i].x() + decalage, anneau[i].y()));
    }
    if (!saut || decalage != 0)
        return {anneau};
    QList<QPointF> autre = suivi;
    double minimum = 0, maximum = 0;
    for (const QPointF& pt : suivi) {
        minimum = std::min(minimum, pt.x());
        maximum = std::max(maximum, pt.x());
    }
    const double tour = maximum > 180 ? -360 : minimum < -180 ? 360 : 0;
    for (QPointF& pt : autre)
        pt.rx() += tour;
    return {suivi, autre};
}

QPointF pointEurope(const ContoursCartes& c, const QPointF& lonLat, double echelle)
{
    const QPointF coin = coinCroix(c.grille(lonLat.x(), lonLat.y()));
    return QPointF((coin.x() - kGaucheImageCarte + kMilieuCroix) * echelle, (coin.y() + kMilieuCroix) * echelle);
}

}

ImageCarte::ImageCarte(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Image2"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ImageCarte::setFond(FondCarte fond)
{
    if (fond == fond_ && !cache_.isNull())
        return;
    fond_ = fond;
    cache_ = QPixmap();
    update();
}

QPixmap ImageCarte::dessiner(FondCarte fond, const QSize& taille, const ContoursCartes& contours)
{
    QPixmap p(taille);
    p.fill(QColor(0xDC, 0xEA, 0xF6));
    if (!contours.valide() || taille.isEmpty())
        return p;
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // Pixels per twip of this picture: the map is 3900 twips wide.
    const double echelle = taille.width() / 3900.0;
    QPainterPath terres;
    if (fond == FondCarte::Europe) {
        for (const QList<QPointF>& anneau : contours.europe) {
            QPolygonF poly;
            poly.reserve(anneau.size());
            for (const QPointF& pt : anneau)
                poly << pointEurope(contours, pt, echelle);
            terres.addPolygon(poly);
            terres.closeSubpath();
        }
    } else {
        for (const QList<QPointF>& anneau : contours.monde)
            for (const QList<QPointF>& morceau : anneauxSansAntimeridien(anneau)) {
                QPolygonF poly;
                poly.reserve(morceau.size());
                for (const QPointF& pt : morceau)
                    poly << pointMonde(pt.x(), pt.y(), taille);
                terres.addPolygon(poly);
                terres.closeSubpath();
            }
    }
    terres.setFillRule(Qt::WindingFill);
    g.setPen(QPen(QColor(0xB4, 0xAE, 0x9E), 0.6));
    g.setBrush(QColor(0xF5, 0xF2, 0xE8));
    g.drawPath(terres);
    return p;
}

void ImageCarte::paintEvent(QPaintEvent*)
{
    if (cache_.size() != size())
        cache_ = dessiner(fond_, size(), contoursCartes());
    QPainter g(this);
    g.drawPixmap(0, 0, cache_);
}

void ImageCarte::resizeEvent(QResizeEvent* e)
{
    cache_ = QPixmap();
    QWidget::resizeEvent(e);
}

}
