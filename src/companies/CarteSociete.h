#pragma once
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>

// The map of the companies screen: the grid items of the hidden list Dept (départements,
// a few foreign areas), the location cross worked out from a company's postcode, phone and
// domains, the choice between the Europe and the world map, and the outlines both maps are
// drawn from (read from the program folder; never from the network).
namespace orv {

struct ItemDept {
    QString code;  // two characters
    int x = 0;     // map column
    int y = 0;     // map row
};

// The 104 items of Dept, in list order.
const QList<ItemDept>& DepartementCarte();
// The same as the list's texts: code, ";", x, ";", y.
QStringList listeDept();

// Position of the cross in the window, in twips, for a grid cell.
constexpr int kPasGrille = 85;
constexpr int kGaucheGrille = 5500;
constexpr int kHautGrille = 765;
inline int gaucheCroix(int x) { return x * kPasGrille + kGaucheGrille; }
inline int hautCroix(int y) { return y * kPasGrille + kHautGrille; }
// The same for a fractional cell, and the (fractional) cell of a cross's corner.
inline QPointF coinCroix(const QPointF& cellule)
{
    return {cellule.x() * kPasGrille + kGaucheGrille, cellule.y() * kPasGrille + kHautGrille};
}
inline QPointF celluleCroix(const QPoint& coin)
{
    return {(coin.x() - kGaucheGrille) / double(kPasGrille), (coin.y() - kHautGrille) / double(kPasGrille)};
}

// What the cross reads of the card.
struct ChampsCroix {
    QString CP;
    QString Telephone;
    QString Email;
    QString SiteWeb;
    QString Ville;
};

// The code K the cross looks up (the postcode, or what the phone and domains give), before
// the town's number and "F-" are applied; empty when nothing gives one.
QString codeCroix(const ChampsCroix& c);

// The cross's top-left corner in window twips (Left, Top), or nothing when no item matches.
std::optional<QPoint> PlacerCroixCarte(const ChampsCroix& c);

// Which picture the map takes for a company.
enum class FondCarte { Europe, Monde };
// `paysNul`: the row's country has no value (not even an empty text).
FondCarte choisirFondCarte(const QString& pays, bool paysNul, const QString& cp);

// The outlines of both maps, in degrees (longitude, latitude), and the fit that places the
// Europe map on the grid: column = ax × longitude + bx, row = ay × latitude + by.
struct ContoursCartes {
    double ax = 0, bx = 0, ay = 0, by = 0;
    QList<QList<QPointF>> europe;
    QList<QList<QPointF>> monde;
    struct Prefecture {
        QString code;
        double lon = 0, lat = 0;
    };
    QList<Prefecture> prefectures;
    bool valide() const { return ax != 0 && ay != 0 && !europe.isEmpty(); }
    // Grid cell (fractional) of a point of the Europe map.
    QPointF grille(double lon, double lat) const { return {ax * lon + bx, ay * lat + by}; }
    // The point (longitude, latitude) of a grid cell: the same fit the other way.
    QPointF lonLat(const QPointF& cellule) const { return {(cellule.x() - bx) / ax, (cellule.y() - by) / ay}; }
};

// The world map's projection: plate carrée over the picture's whole width, the inhabited
// latitudes (85° N to 65° S) in the middle of its height; in the picture's own unit.
QPointF pointMonde(double lon, double lat, const QSizeF& taille);

// The map picture in the window, in twips: its top-left corner and size.
constexpr int kGaucheImageCarte = 5160;
constexpr int kLargeurImageCarte = 3900;
constexpr int kHauteurImageCarte = 3000;
// The cross is 135 twips square; its centre is the place it marks.
constexpr int kMilieuCroix = 67;

// Where the cross goes on the picture shown. The département grid belongs to the Europe map;
// on the world map the same place is marked through its longitude and latitude (nothing when
// the outlines that give the fit are missing).
std::optional<QPoint> croixSurFond(FondCarte fond, const std::optional<QPoint>& croixEurope,
                                   const ContoursCartes& contours);

// Reads the outline file ("CartesContours.txt"); an invalid result when it is missing or
// unreadable.
ContoursCartes lireContoursCartes(const QString& chemin);
// The file of the program folder, read once.
const ContoursCartes& contoursCartes();

}
