#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include "reports/Statistiques.h"

// The dashboard's map by departement without its window: one dot per pair of postcode and
// category among the companies (orange for a client category, blue otherwise), at the grid cell
// of the postcode's first two characters in the companies screen's table `Dept`, spread by a
// seeded generator so that a map drawn twice looks the same; the name of the cell under the
// pointer; the companies of a departement (or of Ile-de-France). Places are twips of the map
// frame; the map picture lies at (-800, -2000) in it, a grid cell is 170 twips.
namespace orv {
class Database;
}

namespace orv::stats {

constexpr int kMaxPoints = 299;
constexpr int kCase = 170;
constexpr int kDecalageImageX = -800;
constexpr int kDecalageImageY = -2000;

struct PointCarte {
    double gauche = 0;  // twips in the map frame
    double haut = 0;
    bool client = false;
    QString code;
};

// The dots of the companies, at most 299.
QList<PointCarte> InitCarte(Database& db, const QStringList& dept);

// The key "column;row" of the cell under a point of the map image (twips from its corner).
QString cleCase(double x, double y);

// The departement names of the hidden list List1: "Ain (01)" and so on.
const QStringList& nomsDepartements();

// What the tooltip shows over a cell: the title ("Département :94", "Ile de France", or empty
// when no row of Dept lies in the cell) and the name line (unchanged when no row names one).
struct DescriptionCase {
    QString titre;
    QString nom;
};
DescriptionCase decrireCase(const QString& cle, const QStringList& dept, const QString& nomPrecedent);

// The companies of the departement last hovered ("Département :75", "Ile de France").
Detail detailDepartement(Database& db, const QString& departementSurvole);

}
