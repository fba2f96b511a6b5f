/*
 * Turns the companies' postcodes into dots on the map, and a pointer position back into a
 * departement and its companies. The rows of `dept`, read as "code;column;row", serve both ways:
 * InitCarte goes from the code to the cell, decrireCase from a cell key made by cleCase to the
 * code. The title decrireCase returns is the text detailDepartement takes apart again, so the two
 * must keep the same wording.
 */
#include "reports/CarteStatistiques.h"

#include "database/Database.h"
#include "database/FilterLiteral.h"

#include <QRandomGenerator>

#include <cmath>

namespace orv::stats {

namespace {

const QStringList kIleDeFrance = {QStringLiteral("92"), QStringLiteral("75"), QStringLiteral("78"),
                                  QStringLiteral("95"), QStringLiteral("93"), QStringLiteral("77")};

}

// Split once, at the first call. decrireCase finds an entry by its code in parentheses, so that
// form must stay.
const QStringList& nomsDepartements()
{
    static const QStringList l = QStringLiteral(
        "Ain (01)|Aisne (02)|Allier (03)|Alpes-Maritimes (06)|Ardennes (08)|Ariège (09)|Aube (10)|Aude (11)|"
        "Aveyron (12)|Bas-Rhin (67)|Bouches-du-Rhône (13)|Calvados (14)|Charente (16)|Charente-Maritime (17)|"
        "Cher (18)|Corse-du-Sud (20 A)|Corse-du-Sud (20A)|Côte-d’Or (21)|Côtes-d’Armor (22)|Dordogne (24)|"
        "Doubs (25)|Drôme (26)|Essonne (91)|Finistère (29)|Gard (30)|Gironde (33)|Haute-Corse (20 B)|"
        "Haute-Corse (20B)|Haute-Garonne (31)|Hautes-Alpes (05)|Haute-Saône (70)|Haute-Savoie (74)|"
        "Hautes-Pyrénées (65)|Haute-Vienne (87)|Haut-Rhin (68)|Hauts-de-Seine (92)|Hérault (34)|"
        "Ille-et-Vilaine (35)|Indre (36)|Indre-et-Loire (37)|Isère (38)|Jura (39)|Landes (40)|Loire (42)|"
        "Loire-Atlantique (44)|Loiret (45)|Loir-et-Cher (41)|Lot (46)|Lot-et-Garonne (47)|Maine-et-Loire (49)|"
        "Manche (50)|Marne (51)|Mayenne (53)|Meurthe-et-Moselle (54)|Morbihan (56)|Moselle (57)|Nièvre (58)|"
        "Nord (59)|Oise (60)|Paris (75)|Pas-de-Calais (62)|Puy-de-Dôme (63)|Pyrénées-Atlantiques (64)|"
        "Pyrénées-Orientales (66)|Rhône (69)|Saône-et-Loire (71)|Sarthe (72)|Savoie (73)|Seine-et-Marne (77)|"
        "Seine-Maritime (76)|Seine-Saint-Denis (93)|Somme (80)|Tarn (81)|Territoire de Belfort (90)|"
        "Val-d’Oise (95)|Val-de-Marne (94)|Var (83)|Vaucluse (84)|Vendée (85)|Vienne (86)|Vosges (88)|"
        "Yonne (89)|Yvelines (78)").split(u'|');
    return l;
}

QList<PointCarte> InitCarte(Database& db, const QStringList& dept)
{
    QList<PointCarte> points;
    // One dot per pair of postcode and category, however many companies share it; the pairs
    // in postcode order, so the ones left out past the last dot are always the same.
    Recordset rs = db.openRecordset(
        QStringLiteral("Select CP, Categorie from Societes where CP <> '' group by CP, Categorie order by CP, Categorie"),
        {}, ReadOnly | ForwardOnly);
    // A fixed seed: the map of the same companies is drawn the same at every opening.
    QRandomGenerator alea(0x4f525645u);
    // Counts the dots placed, not the rows read, so a postcode without a cell does not use up the
    // limit.
    int k = 1;
    for (; rs.isOpen() && !rs.Eof() && k <= kMaxPoints; rs.MoveNext()) {
        const QString code = rs.text(0).left(2);
        QStringList champs;
        for (const QString& ligne : dept)
            if (ligne.left(2) == code) {
                champs = ligne.split(u';');
                break;
            }
        // An unknown code leaves the list empty. Skipping it before the generator is asked keeps
        // the following dots where they would be without that row.
        if (champs.size() < 3)
            continue;
        // Column 10 gives 1595, which is 95 twips right of the cell's left edge: 600 + 1700 on the
        // image, less 800, is 1500 in the frame.
        const double x = champs[1].toInt() * kCase - 105;
        double y = champs[2].toInt() * kCase - 380;
        if (code == QLatin1String("75") || code == QLatin1String("92"))
            y -= 60;
        // The spread grows from 21 twips for the first dot to 120 for the hundredth, then stays
        // there.
        const double r = k <= 100 ? k + 20 : 120;
        PointCarte p;
        // The vertical place takes the first random number and the horizontal one the second;
        // swapping the two lines would move the dots.
        p.haut = 1.03 * y + r * alea.generateDouble();
        p.gauche = x + r * alea.generateDouble();
        p.client = rs.text(1).contains(QLatin1String("CLIENT"));
        p.code = code;
        points << p;
        ++k;
    }
    return points;
}

// Rounds down with floor, as a plain cast would put points just left of or above the grid into
// cell 0: x = 500 gives column -1, x = 1000 gives column 2.
QString cleCase(double x, double y)
{
    const int colonne = int(std::floor((x - 600) / kCase));
    const int rangee = int(std::floor((y - 1600) / kCase));
    return QString::number(colonne) + QLatin1Char(';') + QString::number(rangee);
}

DescriptionCase decrireCase(const QString& cle, const QStringList& dept, const QString& nomPrecedent)
{
    DescriptionCase d;
    d.nom = nomPrecedent;
    // The leading semicolon keeps the key "2;5" from matching a row that ends in "12;5".
    const QString fin = QLatin1Char(';') + cle;
    for (const QString& ligne : dept) {
        if (!ligne.endsWith(fin) || ligne.count(u';') != 2)
            continue;
        const QString code = ligne.left(2);
        d.titre = QStringLiteral("Département :") + code;
        const QString marque = QLatin1Char('(') + code + QLatin1Char(')');
        for (const QString& nom : nomsDepartements())
            if (nom.contains(marque))
                d.nom = nom;
        if (code == QLatin1String("95"))
            d.nom = QStringLiteral("Ile de France");
        else if (code == QLatin1String("LU"))
            d.nom = QStringLiteral("Luxembourg");
        else if (code == QLatin1String("CH"))
            d.nom = QStringLiteral("Suisse");
        else if (code == QLatin1String("BE"))
            d.nom = QStringLiteral("Belgique");
    }
    // Replaces the numbered title by the exact text that detailDepartement compares with.
    if (d.titre.endsWith(QLatin1String("95")))
        d.titre = QStringLiteral("Ile de France");
    return d;
}

Detail detailDepartement(Database& db, const QString& departementSurvole)
{
    Detail d;
    if (departementSurvole.isEmpty())
        return d;
    Recordset rs;
    if (departementSurvole == QLatin1String("Ile de France")) {
        d.requete = QStringLiteral("Select Num,Categorie,CP,Ville,RaisonSociale from Societes where left(CP,2) in "
                                   "('92','75','78','95','93','77') order by Ville");
        rs = db.openRecordset(d.requete, {}, ReadOnly | ForwardOnly);
    } else {
        const QString code = departementSurvole.right(2);
        // The text handed back carries the code as a literal while the query run below binds it;
        // both must select the same companies.
        d.requete = QStringLiteral("Select num,Categorie,CP,Ville,RaisonSociale from Societes where left(CP,2) = %1 order by Ville")
                        .arg(filterLiteral(code));
        rs = db.openRecordset(QStringLiteral("Select num,Categorie,CP,Ville,RaisonSociale from Societes where left(CP,2) = ? "
                                             "order by Ville"),
                              {code}, ReadOnly | ForwardOnly);
    }
    int n = 0;
    for (; rs.isOpen() && !rs.Eof(); rs.MoveNext()) {
        LigneDetail l;
        l.numSoc = rs.value(0).toLongLong();
        ++n;
        // The row counter keeps the key unique within the list: company 12 in the third row gives
        // "n12n3".
        l.cle = QStringLiteral("n%1n%2").arg(l.numSoc).arg(n);
        l.texte = rs.text(QStringLiteral("Ville"));
        l.sous1 = rs.text(QStringLiteral("RaisonSociale"));
        d.lignes << l;
    }
    return d;
}

}
