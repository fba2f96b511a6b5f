/*
 * Works out where a company's location cross goes on the map. codeCroix draws a code from
 * postcode, phone and domains, PlacerCroixCarte looks up its first two characters in the grid
 * table, and croixSurFond carries that position over to the world map when choisirFondCarte picks
 * it. The carrying over relies on the fit read from the outline file. The grid table and the
 * outlines are built at first use and then shared for the life of the program.
 */
#include "CarteSociete.h"

#include "companies/FenetresSocietes.h"
#include "shared/ProgramState.h"
#include "shared/TextForms.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

namespace orv {

const QList<ItemDept>& DepartementCarte()
{
    // An entry is a two-character code, a colon, then column and row: "01:12,10" gives code 01, x
    // 12, y 10. mid(3) relies on that code length.
    static const QList<ItemDept> items = [] {
        static const char* const texte =
            "01:12,10 02:10,5 03:10,10 04:13,13 05:13,12 06:14,13 07:11,12 08:11,5 09:8,15 10:11,7 "
            "11:9,15 12:9,13 13:12,14 14:7,6 15:9,12 16:7,11 17:6,11 18:9,9 19:8,12 21:11,8 22:4,7 "
            "23:9,10 24:7,12 26:12,12 27:8,6 28:8,7 29:3,7 30:11,13 31:8,14 33:6,12 34:10,14 35:5,7 "
            "36:8,9 37:7,8 38:10,12 39:12,9 40:6,13 41:8,8 42:11,11 43:10,12 44:5,8 45:9,8 46:8,12 "
            "47:7,13 48:10,12 49:6,8 50:6,6 51:11,6 52:12,7 53:6,7 54:12,6 55:12,6 56:4,8 57:13,6 "
            "58:10,9 59:9,4 60:9,6 61:7,7 62:9,4 63:10,11 64:6,14 65:7,14 66:9,15 67:14,6 68:14,7 "
            "69:11,11 70:12,8 71:11,9 72:7,7 73:13,11 74:13,10 75:9,7 76:8,5 77:9,7 78:9,7 79:6,9 "
            "80:9,5 81:9,13 82:8,13 83:13,14 84:12,13 85:5,9 86:7,9 87:8,11 88:13,7 89:10,8 90:13,8 "
            "91:9,7 92:9,7 93:9,7 94:9,7 95:9,6 1G:5,2 1E:3,16 1S:14,10 1B:12,3 1R:20,12 1A:16,3 "
            "1I:18,16 CH:14,10 BE:11,4 WS:7,2 SW:7,2 LU:13,6";
        QList<ItemDept> l;
        for (const QString& t : QString::fromLatin1(texte).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QStringList xy = t.mid(3).split(QLatin1Char(','));
            l.append({t.left(2), xy.value(0).toInt(), xy.value(1).toInt()});
        }
        return l;
    }();
    return items;
}

QStringList listeDept()
{
    QStringList l;
    for (const ItemDept& i : DepartementCarte())
        l << i.code + QLatin1Char(';') + QString::number(i.x) + QLatin1Char(';') + QString::number(i.y);
    return l;
}

namespace {

// The foreign domains the cross knows, in the order they are tried, with the code of the
// area and the prefix of a foreign postcode.
struct DomaineCroix {
    // Compared with the last three characters of the e-mail, so an extension must be exactly three
    // characters long.
    const char* extension;
    const char* zone;
    const char* prefixe;
};
constexpr DomaineCroix kDomainesCroix[] = {
    {".ch", "CH", "CH-"}, {".uk", "WS", "UK-"}, {".lu", "LU", "LU-"}, {".be", "BE", "BE-"}};

bool domaineCroixTrouve(const ChampsCroix& c, const char* extension)
{
    const QString ext = QString::fromLatin1(extension);
    return c.Email.right(3) == ext || c.SiteWeb.contains(ext);
}

// A number read the way the system reads a typed value, written back without spaces.
QString nombreCroixTexte(double v)
{
    // A whole value is written without decimals, so 75.0 becomes "75" and can match a
    // two-character code.
    if (v == static_cast<double>(static_cast<qint64>(v)))
        return QString::number(static_cast<qint64>(v));
    return QString::number(v, 'g', 15);
}

}

QString codeCroix(const ChampsCroix& c)
{
    QString k = c.CP;
    k.remove(QLatin1Char(' '));
    if (k.isEmpty()) {
        // The phone serves only when there is no postcode, and a known domain then overrides it: a
        // number starting 00334 gives 69, but with a .be e-mail the code ends as BE.
        const QString t = NormaliserMajuscules(c.Telephone).left(5);
        if (t == QLatin1String("00331"))
            k = QStringLiteral("75");
        else if (t == QLatin1String("00334"))
            k = QStringLiteral("69");
        else if (t == QLatin1String("00333"))
            k = QStringLiteral("57");
        else if (t == QLatin1String("00335"))
            k = QStringLiteral("33");
        for (const DomaineCroix& d : kDomainesCroix)
            if (domaineCroixTrouve(c, d.extension))
                k = QString::fromLatin1(d.zone);
    }
    // A short foreign postcode would otherwise pass for a département: 1200 with a .ch domain
    // becomes "CH-1200", which finds CH instead of 12.
    if (valeurVal(k) > 0 && k.size() < 5)
        for (const DomaineCroix& d : kDomainesCroix)
            if (domaineCroixTrouve(c, d.extension))
                k = QString::fromLatin1(d.prefixe) + k;
    return k;
}

std::optional<QPoint> PlacerCroixCarte(const ChampsCroix& c)
{
    QString k = codeCroix(c);
    // Tested before the town is read, so a number in the town places no cross by itself.
    if (k.isEmpty())
        return std::nullopt;
    const double ville = valeurVal(c.Ville);
    if (ville > 0)
        k = nombreCroixTexte(ville);
    // "F-69003" becomes "69003", so that the lookup sees 69 and not "F-".
    if (k.size() > 3 && k.startsWith(QLatin1String("F-")))
        k = k.mid(2);
    std::optional<QPoint> croix;
    if (k.size() < 2)
        return croix;
    // There is no early exit, so the last matching item would win. For 69003 the cell is 11,11,
    // giving left 11 × 85 + 5500 = 6435 and top 11 × 85 + 765 = 1700.
    for (const ItemDept& i : DepartementCarte())
        if (i.code == k.left(2))
            croix = QPoint(gaucheCroix(i.x), hautCroix(i.y));
    return croix;
}

FondCarte choisirFondCarte(const QString& pays, bool paysNul, const QString& cp)
{
    // A country with no value and an empty one differ: the first takes the world map, the second
    // the Europe map below.
    if (paysNul)
        return FondCarte::Monde;
    const QString p = pays.toUpper();
    if (pays == QLatin1String("LUXEMBOURG") || pays.isEmpty() || p == QLatin1String("SUISSE")
        || p == QLatin1String("BELGIQUE") || p == QLatin1String("FR"))
        return FondCarte::Europe;
    // The postcodes are compared as text: "75001" sorts before "97000" and stays on the Europe
    // map, "97400" goes to the world map. An empty postcode sorts first.
    if (p == QLatin1String("FRANCE") && cp < QLatin1String("97000"))
        return FondCarte::Europe;
    return FondCarte::Monde;
}

QPointF pointMonde(double lon, double lat, const QSizeF& taille)
{
    // One scale serves both directions, so the map is not stretched. For 3900 × 3000 it is about
    // 10.83 per degree; 150 degrees take 1625, leaving 687.5 above and below.
    const double parDegre = taille.width() / 360.0;
    const double haut = (taille.height() - 150 * parDegre) / 2;
    return {(lon + 180) * parDegre, haut + (85 - lat) * parDegre};
}

std::optional<QPoint> croixSurFond(FondCarte fond, const std::optional<QPoint>& croixEurope,
                                   const ContoursCartes& contours)
{
    if (!croixEurope || fond == FondCarte::Europe)
        return croixEurope;
    // lonLat divides by ax and ay, which valide guarantees are not zero.
    if (!contours.valide())
        return std::nullopt;
    const QPointF lieu = contours.lonLat(celluleCroix(*croixEurope));
    const QPointF p = pointMonde(lieu.x(), lieu.y(), QSizeF(kLargeurImageCarte, kHauteurImageCarte));
    // The picture's left edge is added across but nothing down, and half the cross is taken off so
    // that its centre marks the place. Longitude 0, latitude 0 gives 7043, 1541.
    return QPoint(qRound(p.x()) + kGaucheImageCarte - kMilieuCroix, qRound(p.y()) - kMilieuCroix);
}

ContoursCartes lireContoursCartes(const QString& chemin)
{
    ContoursCartes c;
    QFile f(chemin);
    // The default result has a zero fit, so valide is false for it.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return c;
    QTextStream in(&f);
    // Points to the list that receives the "L " lines; outlines found before a EUROPE or MONDE
    // heading are skipped.
    QList<QList<QPointF>>* section = nullptr;
    while (!in.atEnd()) {
        const QString ligne = in.readLine();
        if (ligne.startsWith(QLatin1String("L ")) && section) {
            QList<QPointF> anneau;
            const QStringList pts = ligne.mid(2).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            anneau.reserve(pts.size());
            for (const QString& p : pts) {
                const int virgule = p.indexOf(QLatin1Char(','));
                anneau.append(QPointF(p.left(virgule).toDouble(), p.mid(virgule + 1).toDouble()));
            }
            section->append(anneau);
        } else if (ligne == QLatin1String("EUROPE")) {
            section = &c.europe;
        } else if (ligne == QLatin1String("MONDE")) {
            section = &c.monde;
        } else if (ligne.startsWith(QLatin1String("AJUST "))) {
            const QStringList v = ligne.split(QLatin1Char(' '));
            // The word and four numbers, separated by single spaces. With another count the fit
            // stays zero and the outlines remain invalid.
            if (v.size() == 5) {
                c.ax = v[1].toDouble();
                c.bx = v[2].toDouble();
                c.ay = v[3].toDouble();
                c.by = v[4].toDouble();
            }
        } else if (ligne.startsWith(QLatin1String("P "))) {
            const QStringList v = ligne.split(QLatin1Char(' '));
            if (v.size() == 4)
                c.prefectures.append({v[1], v[2].toDouble(), v[3].toDouble()});
        }
    }
    return c;
}

const ContoursCartes& contoursCartes()
{
    // CheminInitial must be set before the first call. A file missing at that moment is not looked
    // for again.
    static const ContoursCartes c = lireContoursCartes(
        QDir(state().CheminInitial).filePath(QStringLiteral("CartesContours.txt")));
    return c;
}

}
