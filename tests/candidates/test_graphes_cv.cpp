// The selection charts: counts on a small fixture on both engines, the clauses the clicks
// add, the term chart and its export; then the window driven by real mouse events.
#include "DbTestSupport.h"
#include "WindowInput.h"
#include "TestEnv.h"

#include "candidates/list/GraphesCV.h"
#include "candidates/list/ListeCV.h"
#include "candidates/ui/FormCV.h"
#include "candidates/list/ui/FormGraph.h"
#include "cvanalysis/NormaliserTermes.h"
#include "database/SharedDatabase.h"
#include "database/SqlDialect.h"
#include "shared/Clock.h"
#include "shared/ProgramState.h"
#include "shared/ui/BoutonOrv.h"

#include <QApplication>
#include <QChartView>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>

using namespace orv;

namespace {

// The clock is fixed to this same day, so the ages computed from the birth dates do not drift with
// the day the tests run.
const QDate Aujourdhui(2026, 12, 15);

// Candidates of known ages, levels and sexes, and a dictionary family with its index rows.
void remplir(Database& db)
{
    // The rows are inserted in this order and numbered from 1; the index rows below refer to
    // candidates by those numbers, so a new row belongs at the end.
    struct Cv {
        int jours;  // days before today of the birth date, 0 for none
        QVariant niveau;
        const char* sexe;
    } cvs[] = {
        {6000, 0, "F"},      // band 0
        {9000, 2, "M"},      // band 1
        {9200, 2, "H"},      // band 2
        {12000, 5, "F"},     // band 3
        {12100, 7, "M"},     // band 3
        {7305, QVariant(), "X"},  // 20 years old today: band 1
        {0, QVariant(), "F"},     // no birth date
    };
    for (const Cv& c : cvs) {
        // Stays null when jours is 0, which stores a candidate without a birth date.
        QVariant naissance;
        if (c.jours) {
            const QDateTime d(Aujourdhui.addDays(-c.jours), QTime(0, 0));
            // SQLite receives the date as text in the form sqliteDateTimeText gives, MySQL as a
            // real date and time value.
            naissance = db.engine() == Engine::SQLite ? QVariant(sqliteDateTimeText(d)) : QVariant(d);
        }
        EXPECT_TRUE(db.execute(QStringLiteral("insert into CV (Nom, NumSoc, NumContact, DateNaissance, NiveauBac, Sexe) "
                                              "values ('X', 0, 0, ?, ?, ?)"),
                               {naissance, c.niveau, QString::fromUtf8(c.sexe)}))
            << db.lastError().description.toStdString();
    }
    const auto terme = [&](const char* t, const char* syn) {
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Referentiel (Activite, Famille, Terme, synonymes, Champ) "
                                              "values ('INFORMATIQUE', 'Langages', ?, ?, 'Compétences')"),
                               {QString::fromUtf8(t), QString::fromUtf8(syn)}));
    };
    terme("Java", "");
    terme("Python", "");
    terme("Cobol", "");                       // not in the index: no bar
    terme("Gestion stock", "Logistique,Stocks");  // two words: counted under its first synonym
    db.execute(QStringLiteral("insert into Referentiel (Activite, Famille, Terme, synonymes, Champ) values "
                              "('COMMERCE', 'Vente', 'Négociation', '', 'Compétences')"));
    // NumCV holds candidate numbers separated by spaces, and one word may have several rows. Java
    // has "1 2 3" and "4", which makes four candidates over two rows; the large-base count depends
    // on that difference.
    const auto lexique = [&](const QString& mot, const char* nums) {
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Lexique (Mot, NumCV) values (?, ?)"),
                               {mot, QString::fromUtf8(nums)}));
    };
    // Words are stored in their normalised form, as the term lookup expects to find them.
    lexique(NormaliserTermes(QStringLiteral("Java"), false), "1 2 3");
    lexique(NormaliserTermes(QStringLiteral("Java"), false), "4");
    lexique(NormaliserTermes(QStringLiteral("Python"), false), "2");
    lexique(NormaliserTermes(QStringLiteral("Logistique"), false), "5");
}

// Runs the chart logic without a window, once per engine. The test body talks to g, which reads
// the base filled in SetUp.
class Graphes : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        ASSERT_FALSE(db.isNull());
        // Restarts the numbering at 1, because the index rows name candidates 1 to 5 and the
        // expected filters contain those numbers.
        if (GetParam() == Engine::MySQL)
            db.execute(QStringLiteral("ALTER TABLE `CV` AUTO_INCREMENT = 1"), {}, StatementForm::Native);
        state().reset();
        // Must be in place before anything computes an age; TearDown drops it again so that the
        // fixed date does not leak into other tests.
        horloge = std::make_unique<FixedClock>(QDateTime(Aujourdhui, QTime(10, 0)));
        remplir(db);
        // g receives a function rather than a connection and gets the base by calling it.
        g.setBase([this] { return db; });
    }
    void TearDown() override
    {
        horloge.reset();
        state().reset();
        test::EngineTest::TearDown();
    }
    std::unique_ptr<FixedClock> horloge;
    GraphesCV g;
};

}

TEST_P(Graphes, CountsOfTheSelection)
{
    g.CalculerGraphes();
    // Bands are five years wide from 15. For example 9000 days is 24 completed years, band 1, and
    // 9200 days is 25, band 2. The candidate born 7305 days ago turns 20 today and joins band 1,
    // which makes 2 there.
    const qint32 ages[9] = {1, 2, 1, 2, 0, 0, 0, 0, 0};
    for (int b = 0; b < 9; ++b)
        EXPECT_EQ(g.ages[b], ages[b]) << "band " << b;
    // Six of the seven candidates: the one without a birth date is in no band.
    EXPECT_EQ(g.TotalAges, 6);
    // Years completed, as the CV search counts them: a bar's last age is its own.
    EXPECT_EQ(g.LibAge[0], QStringLiteral("15 à 19"));
    EXPECT_EQ(g.LibAge[8], QStringLiteral("55 à 59"));
    // Levels 0 to 5 have a bar each. The candidate of level 7 and the two without a level are in
    // none of them, so the bars add up to 4.
    const qint32 niveaux[6] = {1, 0, 2, 0, 0, 1};
    for (int n = 0; n < 6; ++n)
        EXPECT_EQ(g.niveaux[n], niveaux[n]) << "level " << n;
    // The three women include the one without a birth date. The candidate whose sex is "X" is
    // counted on neither side.
    EXPECT_EQ(g.femmes, 3);
    EXPECT_EQ(g.hommes, 3);  // "H" counts as a man in the dial
    EXPECT_EQ(g.LibSex[0], QStringLiteral("Hommes 50%"));
    // Half of the full circle, for 3 men out of 6.
    EXPECT_EQ(g.angle, 180.0);
    EXPECT_EQ(g.NbContacts, QStringLiteral("6"));
    EXPECT_EQ(g.NbRes, QStringLiteral("6"));
}

TEST_P(Graphes, ClicksAddTheirClausesAndEstimate)
{
    g.CalculerGraphes();
    ASSERT_TRUE(g.clicAge(3));
    // Band 3 is 30 to 34 years on 15 December 2026. Someone born on 16 December 1991 turns 35
    // tomorrow and is still in; someone born on 16 December 1996 turns 30 tomorrow and is not in
    // yet.
    EXPECT_EQ(g.FiltreGraphe, QStringLiteral(" where DateNaissance >= #1991-12-16# and DateNaissance < #1996-12-16# "));
    // The count of bar 3, known exactly, hence not greyed.
    EXPECT_EQ(g.NbRes, QStringLiteral("2"));
    EXPECT_FALSE(g.NbResGris);
    // Two or fewer: the next clicks do nothing.
    EXPECT_FALSE(g.clicSexe(1));
    EXPECT_FALSE(g.clicNiveau(5));

    g.Reinitialiser(false);
    EXPECT_EQ(g.FiltreGraphe, QString());
    EXPECT_EQ(g.NbRes, QStringLiteral("6"));
    ASSERT_TRUE(g.clicSexe(0));
    ASSERT_TRUE(g.clicSexe(1));
    EXPECT_EQ(g.FiltreGraphe, QStringLiteral(" where sexe = 'F' and sexe = 'F'"));
    EXPECT_EQ(g.NbRes, QStringLiteral("3"));
    ASSERT_TRUE(g.clicNiveau(2));
    EXPECT_EQ(g.FiltreGraphe, QStringLiteral(" where sexe = 'F' and sexe = 'F' and NiveauBac = 2"));
    // The 4 is the sum of the level bars, 1 + 2 + 1, and the result of 1.5 is cut down to 1.
    EXPECT_EQ(g.NbRes, QStringLiteral("1"));  // 3 × 2 ÷ 4, estimated
    EXPECT_TRUE(g.NbResGris);
    EXPECT_EQ(g.ListeCriteres, (QStringList{"Sexe : Homme", "Sexe : Femme", "Niveau d'étude : Bac +2"}));

    // The clauses read on the engine.
    g.Reinitialiser(false);
    // The filter keeps its dates between # signs, which must be turned into something each engine
    // accepts when the counts are read. Of the two candidates in band 3 only the woman passes.
    g.FiltreGraphe = QStringLiteral(" where DateNaissance >= #1991-12-16# and DateNaissance < #1996-12-16#  and sexe = 'F'");
    g.CalculerGraphes();
    EXPECT_EQ(g.femmes, 1);
    EXPECT_EQ(g.ages[3], 1);
}

TEST_P(Graphes, TermChartExportAndTermClicks)
{
    const auto familles = g.ChargerFamilles();
    // The activities come back in alphabetical order, COMMERCE before INFORMATIQUE, although they
    // were inserted the other way round.
    ASSERT_EQ(familles.size(), 2);
    EXPECT_EQ(familles[1].first, QStringLiteral("INFORMATIQUE"));
    EXPECT_EQ(familles[1].second, QStringList{"Langages"});

    g.CalculerTermes(QStringLiteral("INFORMATIQUE"), QStringLiteral("Langages"), 100);
    EXPECT_EQ(g.Titregraph, QStringLiteral("Informatique, Langages"));
    // Four terms in the family, three bars: Cobol has no index row.
    ASSERT_EQ(g.termes.size(), 3);
    EXPECT_EQ(g.NbBarres, 3);
    // The numbers of both Java rows are put together, 1 2 3 and 4.
    EXPECT_EQ(g.termes[0].compte, 4);
    EXPECT_EQ(g.plusGrand, 4);
    const QString csv = QStringLiteral("Données;Nombre de CV\r\nJava;4\r\nPython;1\r\nGestion stock;1\r\n");
    EXPECT_EQ(g.TexteCSV, csv);
    const QString fichier = QDir(test::freshFolder(QStringLiteral("export"))).filePath(QStringLiteral("GraphOrv5.csv"));
    ASSERT_TRUE(g.exporter(fichier));
    ASSERT_TRUE(g.exporter(fichier));  // a second export replaces the file
    // The file is in a single-byte encoding, with é as the byte E9, and ends with one more line
    // break than TexteCSV. The literal is cut after \xE9 because the following "e" would be read
    // as another hexadecimal digit.
    EXPECT_EQ(test::readAll(fichier), QByteArray("Donn\xE9" "es;Nombre de CV\r\nJava;4\r\nPython;1\r\nGestion stock;1\r\n\r\n"));

    g.CalculerGraphes();
    QString gras;
    // The second argument tells whether the term is added to the filter or replaces it; false
    // starts a new filter.
    ASSERT_TRUE(g.clicTerme(0, false, &gras));
    EXPECT_EQ(g.FiltreGraphe, QStringLiteral(" where Num in (1,2,3,4) "));
    EXPECT_EQ(gras, QStringLiteral("Java"));
    EXPECT_EQ(g.NbRes, QStringLiteral("4"));
    // Candidates 1 and 4 are the women among the four, so the charts were recounted by the click
    // itself.
    EXPECT_EQ(g.femmes, 2);  // recomputed under the term's candidates
    ASSERT_TRUE(g.clicTerme(1, true));
    EXPECT_EQ(g.FiltreGraphe, QStringLiteral(" where Num in (1,2,3,4)  and Num in (2) "));
    // Only candidate 2 is in both lists.
    EXPECT_EQ(g.NbRes, QStringLiteral("1"));
    EXPECT_EQ(g.ListeCriteres, (QStringList{"Java", "Python"}));
    ASSERT_TRUE(g.clicTerme(2, false));
    // A click without adding drops the Java and Python clauses and their criteria. Candidate 5 is
    // found through the synonym Logistique.
    EXPECT_EQ(g.FiltreGraphe, QStringLiteral(" where Num in (5) "));
    EXPECT_EQ(g.ListeCriteres, QStringList{"Gestion stock"});

    // A large base: one grouped count of index rows, no export rows; a click reads the
    // term's numbers instead of an empty list.
    g.CalculerTermes(QStringLiteral("INFORMATIQUE"), QStringLiteral("Langages"), 40000);
    EXPECT_EQ(g.TexteCSV, QStringLiteral("Données;Nombre de CV\r\n"));
    // Only Java and Python are left here; the term counted through its synonym has no bar in this
    // mode.
    ASSERT_EQ(g.termes.size(), 2);
    // The order of the two bars is not taken for granted, so Java is found by its word.
    int java = g.termes[0].mot.compare(QLatin1String("java"), Qt::CaseInsensitive) == 0 ? 0 : 1;
    // This is the number of index rows, not of candidates: two rows for Java, where the small base
    // gave 4. The click below still finds all four candidates.
    EXPECT_EQ(g.termes[java].compte, 2);
    ASSERT_TRUE(g.clicTerme(java, false));
    EXPECT_EQ(g.FiltreGraphe, QStringLiteral(" where Num in (1,2,3,4) "));
}

ORV_BOTH_ENGINES(Graphes);

namespace {

// Drives the real window over the program's shared base, in a fresh data folder, with the same
// fixture rows as the tests above.
class FenetreGraph : public ::testing::Test {
protected:
    void SetUp() override
    {
        state().reset();
        // The folder has to be set before OuvrirBase, so that the base belongs to this test alone.
        state().Chemin = test::freshFolder(QStringLiteral("data"));
        QDir().mkpath(state().Chemin + QStringLiteral("/PJ"));
        horloge = std::make_unique<FixedClock>(QDateTime(Aujourdhui, QTime(10, 0)));
        db = OuvrirBase();
        ASSERT_FALSE(db.isNull());
        remplir(db);
        ecran = std::make_unique<FormCV>();
        // Installs the hook called on the next line; formGraph then gives the window that the hook
        // opened.
        installFormGraph();
        FormCV::crochets().FormGraph();
        w = formGraph();
        ASSERT_TRUE(w);
        // Records the path instead of opening the exported file, so no outside program is started.
        w->ouvrirFichier = [this](const QString& c) { ouvert = c; };
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    }
    void TearDown() override
    {
        // The window goes first, while the list screen, the base and the clock it relies on still
        // exist. If SetUp stopped early w is null, and deleting it does nothing.
        delete w;
        ecran.reset();
        BaseCommune().close();
        horloge.reset();
        state().reset();
    }
    void cliquerBarre(const char* graphe, int index, Qt::KeyboardModifiers touches = {})
    {
        // A chart view receives its mouse events on the viewport, so the three events are sent
        // there, at the point the window gives for the bar. The key modifiers go with both press
        // and release.
        QChartView* v = w->controle<QChartView>(QString::fromUtf8(graphe));
        const QPoint p = w->pointBarre(QString::fromUtf8(graphe), index);
        input::mouseMove(v->viewport(), p);
        input::mousePress(v->viewport(), Qt::LeftButton, touches, p);
        input::mouseRelease(v->viewport(), Qt::LeftButton, touches, p);
    }
    std::unique_ptr<FixedClock> horloge;
    Database db;
    std::unique_ptr<FormCV> ecran;
    FormGraph* w = nullptr;
    QString ouvert;
};

}

TEST_F(FenetreGraph, ClicksOnBarsNarrowTheSelectionAndShowIt)
{
    EXPECT_EQ(w->graphes().NbContacts, QStringLiteral("6"));
    QTreeWidget* arbre = w->controle<QTreeWidget>(QStringLiteral("TreeView1"));
    ASSERT_EQ(arbre->topLevelItemCount(), 2);
    // Item 1 is INFORMATIQUE, after COMMERCE, and its first child is the family Langages.
    QTreeWidgetItem* langages = arbre->topLevelItem(1)->child(0);
    // Needed before visualItemRect: an item under a closed parent has no rectangle to click.
    arbre->expandAll();
    input::mouseClick(arbre->viewport(), Qt::LeftButton, {}, input::pointDeLigne(arbre->viewport(), arbre->visualItemRect(langages)));
    ASSERT_EQ(w->graphes().NbBarres, 3);

    // The first term (Java), then Python with Ctrl held: the two clauses, and the full count.
    cliquerBarre("Barre", 2);  // bars are drawn bottom-up: the first term is the top bar
    EXPECT_EQ(w->graphes().FiltreGraphe, QStringLiteral(" where Num in (1,2,3,4) "));
    // Bar 1 is Python, just below Java; bar 0 would be Gestion stock.
    cliquerBarre("Barre", 1, Qt::ControlModifier);
    EXPECT_EQ(w->graphes().FiltreGraphe, QStringLiteral(" where Num in (1,2,3,4)  and Num in (2) "));
    EXPECT_EQ(w->controle<QLabel>(QStringLiteral("NbRes"))->text(), QStringLiteral("1"));

    // A plain term click, then an age bar and the education bar of level 2.
    cliquerBarre("Barre", 2);
    EXPECT_EQ(w->graphes().NbRes, QStringLiteral("4"));
    cliquerBarre("ImageBac", 2);
    // The education bar adds its clause to the term filter instead of replacing it.
    EXPECT_EQ(w->graphes().FiltreGraphe, QStringLiteral(" where Num in (1,2,3,4)  and NiveauBac = 2"));
    EXPECT_TRUE(w->controle<QLabel>(QStringLiteral("Estimation"))->isVisible());

    BoutonOrv* afficher = w->controle<BoutonOrv>(QStringLiteral("Afficher"));
    input::mouseClick(afficher->caption(), Qt::LeftButton, {}, afficher->caption()->rect().center());
    // Afficher hands the chart filter over to the candidate list.
    EXPECT_TRUE(ecran->liste().etat().Filtre.contains(QLatin1String("NiveauBac = 2")));

    // Each export is a file of its own: a second one leaves the first as it was.
    const QString premier = GraphesCV::cheminExport();
    w->Image7_Click();
    EXPECT_EQ(ouvert, premier);
    EXPECT_TRUE(test::readAll(ouvert).startsWith("Donn\xE9" "es;Nombre de CV\r\nJava;4\r\n"));
    QFile modifie(premier);
    ASSERT_TRUE(modifie.open(QIODevice::Append));
    // Marks the first file, so that an overwrite by the second export would show.
    modifie.write("Note;1\r\n");
    modifie.close();
    w->Image7_Click();
    EXPECT_NE(ouvert, premier);
    EXPECT_TRUE(ouvert.endsWith(QStringLiteral("/GraphOrv5 (2).csv"))) << ouvert.toStdString();
    EXPECT_TRUE(test::readAll(premier).endsWith("Note;1\r\n"));

    const QString dossier = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
    // The picture is taken only when the environment variable names a folder; an ordinary run
    // skips this part.
    if (!dossier.isEmpty()) {
        const QSize taille = QGuiApplication::primaryScreen()->size();
        w->move(0, 0);
        // Kept within the screen, with 40 pixels of height left free.
        w->resize(qMin(1200, taille.width()), qMin(700, taille.height() - 40));
        // Gives the resized charts time to be drawn before the whole screen is captured.
        QTest::qWait(300);
        EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(
            QDir(dossier).filePath(QStringLiteral("formgraph-%1x%2.png").arg(taille.width()).arg(taille.height()))));
    }
}
