// A long query list cut into the report window's parts of 500 rows: every row in exactly one
// part, the links between the parts, the totals only on the last part, group headings repeated
// where a part starts inside a group; the page file itself stays whole.
#include "ReportFixture.h"

#include "reports/PagesResultat.h"
#include "reports/RequeteSql.h"

#include <QRegularExpression>

using namespace orv;
using namespace orv::reports;

namespace {

class PagesReport : public test::ReportTest {
protected:
    // `n` numbered rows in three groups: A up to 450, B up to 700, C after.
    ResultatRequete ecrire(int n)
    {
        return imprimerRequeteSur(
            QStringLiteral("Reporting. Lignes"),
            QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                           "select case when i <= 450 then 'A' when i <= 700 then 'B' else 'C' end as Rupture, "
                           "i as Numero from n order by i")
                .arg(n),
            Database());
    }
};

// The row numbers of a page, in order.
QList<int> numeros(const QString& page)
{
    static const QRegularExpression cellule(QStringLiteral("<td><FONT SIZE=2>(\\d+)</td>"));
    QList<int> out;
    for (auto it = cellule.globalMatch(page); it.hasNext();)
        out << it.next().captured(1).toInt();
    return out;
}

QList<int> suite(int de, int a)
{
    QList<int> out;
    for (int i = de; i <= a; ++i)
        out << i;
    return out;
}

}

TEST_P(PagesReport, PartsOfFiveHundredAtTheBoundaries)
{
    struct Cas {
        int lignes;
        QStringList libelles;
        QStringList entetesRepetees;  // the heading a part opens with, "" when its first row starts a group
    };
    const std::vector<Cas> cas = {
        {500, {}, {}},
        {501, {QStringLiteral("Lignes 1 à 500 sur 501"), QStringLiteral("Lignes 501 à 501 sur 501")}, {QString(), QStringLiteral("B")}},
        {1000, {QStringLiteral("Lignes 1 à 500 sur 1000"), QStringLiteral("Lignes 501 à 1000 sur 1000")}, {QString(), QStringLiteral("B")}},
        {1001,
         {QStringLiteral("Lignes 1 à 500 sur 1001"), QStringLiteral("Lignes 501 à 1000 sur 1001"), QStringLiteral("Lignes 1001 à 1001 sur 1001")},
         {QString(), QStringLiteral("B"), QStringLiteral("C")}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.lignes);
        const ResultatRequete r = ecrire(c.lignes);
        ASSERT_TRUE(r.ok) << r.errorText.toStdString();
        ASSERT_EQ(r.enregistrements, c.lignes);
        const QByteArray entiere = test::readAll(cheminPageRapport());
        const PagesResultat pages(entiere, r.plan);
        // The page file keeps every row for printing and export.
        EXPECT_EQ(numeros(platform::fromCp1252(entiere)), suite(1, c.lignes));
        if (c.libelles.isEmpty()) {
            EXPECT_FALSE(pages.decoupee());
            EXPECT_EQ(pages.nombreParties(), 1);
            EXPECT_EQ(pages.partie(0), entiere);
            continue;
        }
        ASSERT_EQ(pages.nombreParties(), c.libelles.size());
        QList<int> vues;
        for (int k = 0; k < pages.nombreParties(); ++k) {
            SCOPED_TRACE(k);
            const bool derniere = k + 1 == pages.nombreParties();
            EXPECT_EQ(pages.libelle(k), c.libelles[k]);
            const QByteArray octets = pages.partie(k);
            ASSERT_TRUE(octets.endsWith("\r\n"));
            const QString p = platform::fromCp1252(octets);
            const QList<int> ici = numeros(p);
            EXPECT_EQ(ici, suite(pages.premiere(k), pages.derniere(k)));
            vues += ici;
            // Above and below the rows: where the reader is, and the way to the others.
            EXPECT_EQ(p.count(c.libelles[k] + QStringLiteral(" <i>(l'impression et l'export donnent toutes les lignes)</i>")), 2);
            EXPECT_EQ(p.count(QStringLiteral("<a href='partie:%1'>‹ Précédentes</a>").arg(k - 1)), k > 0 ? 2 : 0);
            EXPECT_EQ(p.count(QStringLiteral("<a href='partie:%1'>Suivantes &gt;</a>").arg(k + 1)), derniere ? 0 : 2);
            EXPECT_EQ(p.count(QStringLiteral("href='partie:")), (k > 0 ? 2 : 0) + (derniere ? 0 : 2));
            // Totals, count and edition line on the last part only.
            EXPECT_EQ(p.contains(QStringLiteral("Nombre d'occurrences : %1").arg(c.lignes)), derniere);
            EXPECT_EQ(p.contains(QStringLiteral("<td><FONT SIZE=2><hr></td>")), derniere);
            EXPECT_EQ(p.contains(QStringLiteral("Edité le")), derniere);
            EXPECT_TRUE(p.startsWith(QStringLiteral("<html><body>\r\n<font face='Arial' size=5><b>Reporting. Lignes</b><hr>")));
            EXPECT_EQ(p.count(QStringLiteral("<table bgcolor=#D0D0D0")), 1);
            EXPECT_EQ(p.count(QStringLiteral("</table>")), 1);
            // The first heading of the part: its own group's, repeated when it starts inside it.
            static const QRegularExpression entete(QStringLiteral("<br>&nbsp;([A-C])</td></tr>\r\n"));
            const auto m = entete.match(p);
            const QString premiereCellule = QStringLiteral("<td><FONT SIZE=2>%1</td>").arg(pages.premiere(k));
            if (c.entetesRepetees[k].isEmpty()) {
                EXPECT_EQ(m.captured(1), QStringLiteral("A"));
            } else {
                ASSERT_TRUE(m.hasMatch());
                EXPECT_EQ(m.captured(1), c.entetesRepetees[k]);
                EXPECT_LT(m.capturedStart(), p.indexOf(premiereCellule));
                EXPECT_EQ(p.count(QStringLiteral("&nbsp;") + c.entetesRepetees[k] + QStringLiteral("</td></tr>")), 1);
            }
        }
        // Every row once, none lost at a boundary.
        EXPECT_EQ(vues, suite(1, c.lignes));
        // Past the ends: the nearest part.
        EXPECT_EQ(pages.partie(-3), pages.partie(0));
        EXPECT_EQ(pages.partie(99), pages.partie(pages.nombreParties() - 1));
    }
}

TEST_P(PagesReport, APageThatDoesNotMatchItsPlanIsShownWhole)
{
    const ResultatRequete r = ecrire(1200);
    const QByteArray entiere = test::readAll(cheminPageRapport());
    for (const QByteArray& autre : {entiere.left(entiere.size() / 2), QByteArray()}) {
        const PagesResultat pages(autre, r.plan);
        EXPECT_FALSE(pages.decoupee());
        EXPECT_EQ(pages.partie(1), autre);
    }
    // A failed run has no plan: its error page is shown as it is.
    const ResultatRequete erreur = imprimerRequeteSur(QStringLiteral("Reporting. x"), QStringLiteral("Select x from Absente"), Database());
    const QByteArray page = test::readAll(cheminPageRapport());
    EXPECT_FALSE(PagesResultat(page, erreur.plan).decoupee());
}

ORV_BOTH_ENGINES(PagesReport);
