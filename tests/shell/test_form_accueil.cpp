// The home page as a user meets it: the dashboard's lines and clicks, the guide per screen,
// and the guide's links opening windows, all through real clicks.
#include <QApplication>
#include "WindowInput.h"
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "../common/TestEnv.h"
#include "database/SharedDatabase.h"
#include "platform/ui/HtmlView.h"
#include "shared/Clock.h"
#include "shared/FormProspectFields.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/ui/BoutonOrv.h"
#include "shell/ShellServices.h"
#include "shell/ui/FormAccueil.h"
#include "shared/Twips.h"
#include "shell/ui/Navigation.h"
#include "shell/ui/Principale.h"
#include "shell/NomsFenetres.h"

using namespace orv;

namespace {

// Replaces the whole content of the file. A failed ASSERT leaves only this function, not the test
// that called it.
void ecrire(const QString& chemin, const QByteArray& texte)
{
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(texte);
}

// Every window or service the page can open is replaced by a counter or a list, so a test can
// click for real and then compare what was asked for. The data and program folders are new for
// each test, which means an empty base and no guide or tips until the test writes them.
class FormAccueilTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        state().reset();
        qputenv("SESSIONNAME", "RDP-Tcp#0");  // no fades: the page shows at once
        state().Chemin = test::freshFolder(QStringLiteral("accueil-base"));
        state().CheminInitial = test::freshFolder(QStringLiteral("accueil-prog"));
        state().Utilisateur = QStringLiteral("Paul O'Neil");
        // Three companies and screen 5 lead to the dashboard; the tests that want the guide or an
        // empty page change one of these two fields before opening it.
        state().setField(fields::Principale::NbSoc, QStringLiteral("3"));
        state().setField(fields::Principale::EcranEnCours, QStringLiteral("5"));
        // The day decides which events count as today's, and the seconds choose the tip, so both
        // must be fixed for the expected texts to hold.
        Clock::setFixed(QDateTime(QDate(2026, 3, 18), QTime(10, 0, 59)));
        installFormAccueil();
        enregistrerFenetre(QStringLiteral("FormJourCalendrier"), [this] { ++jour; });
        enregistrerFenetre(QStringLiteral("FormAssistImportSoc"), [this] { ++assistant; });
        shellServices().rafraichirCandidatsTri = [this](const QString& f, int tri) {
            filtres.append(f + QStringLiteral(" | tri %1").arg(tri));
        };
        shellServices().afficherParam = [this](int p) { pages.append(p); };
        shellServices().choisirSourceImportSoc = [this](int s) { sources.append(s); };
    }
    void TearDown() override
    {
        // The page is unloaded while its hooks still exist, and the event loop gets 20 ms to
        // finish with it. The hooks cleared below capture this fixture.
        FormAccueil::decharger();
        QTest::qWait(20);
        enregistrerFenetre(QStringLiteral("FormJourCalendrier"), {});
        enregistrerFenetre(QStringLiteral("FormAssistImportSoc"), {});
        shellServices() = ShellServices();
        enregistrerAccueil({});
        // The shared connection belongs to this test's folder. It is closed and replaced by a new
        // object so that the next test does not go on using the old base.
        BaseCommune().close();
        BaseCommune() = Database();
        Clock::useSystem();
        qunsetenv("SESSIONNAME");
        state().reset();
    }
    // Sends the click to the middle of the widget through the window, as a user would, instead of
    // calling its slot.
    static void cliquer(QWidget* w)
    {
        input::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }

    int jour = 0;
    int assistant = 0;
    QStringList filtres;
    QList<int> pages;
    QList<int> sources;
};

}

TEST_F(FormAccueilTest, DashboardShowsTheUsersDayAndItsLinesAct)
{
    {
        // The block closes this connection object before the page is opened and reads the rows.
        Database db = OuvrirBase();
        ASSERT_TRUE(db.isOpen());
        const QDateTime now = Clock::now();
        // All events share this old creation date, so that only the event date and the user make a
        // difference between them.
        const QDateTime avant = now.addDays(-60);
        const auto evt = [&](const QString& u, const QDateTime& quand) {
            ASSERT_TRUE(db.execute(QStringLiteral("Insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, "
                                                  "Utilisateur, Detail) values (1, ?, ?, ?, 'x')"),
                                   {quand, avant, u}));
        };
        // Two events for the user, at 11:00:59 and 12:00:59 on the fixed day. Anne's falls on the
        // same day but belongs to someone else, so the page must announce 2 actions and not 3.
        evt(state().Utilisateur, now.addSecs(3600));
        evt(state().Utilisateur, now.addSecs(7200));
        evt(QStringLiteral("Anne"), now.addSecs(3600));
        for (int i = 1; i <= 3; ++i)
            evt(state().Utilisateur, now.addDays(-i));  // five events this week: a rising trend
        // Integrated one day ago, inside the five days that the page counts.
        ASSERT_TRUE(db.execute(QStringLiteral("Insert into CV (Nom, DateIntegration) values ('N', ?)"), {now.addDays(-1)}));
    }
    QByteArray astuces;
    for (int i = 1; i <= 10; ++i)
        astuces += "Astuce " + QByteArray::number(i) + "\r\n";
    ecrire(QDir(state().CheminInitial).filePath(QStringLiteral("tooltips.txt")), astuces);

    FormAccueil* page = FormAccueil::amenerDevant();
    ASSERT_TRUE(page);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page));
    EXPECT_EQ(page->choix().sorte, accueil::Choix::Tableau);
    EXPECT_EQ(page->label6()->text(), QStringLiteral("Vous avez 2 actions programmées pour aujourd'hui"));
    EXPECT_EQ(page->label2()->text(),
              QStringLiteral("1 nouvelle candidature reçue/intégrée durant les 5 derniers jours."));
    // 1 goes with a rising trend; the next test shows 2 when there are too few actions and 0 when
    // nothing is counted.
    EXPECT_EQ(page->meteo(), 1);
    EXPECT_EQ(page->label5()->text(), QStringLiteral("Calcul de tendance sur les actions des 30 derniers jours"));
    EXPECT_EQ(page->astuce()->text(), QStringLiteral("Astuce 10"));  // 11 × 59 / 60 → slot 10
    EXPECT_EQ(page->label1(1)->text(), QStringLiteral("Nous sommes le 18 mars 2026"));
    EXPECT_EQ(page->adresseBase()->text(), QStringLiteral("Actuellement connecté sur ") + state().Chemin);
    EXPECT_FALSE(page->navigateur());  // no guide on the dashboard

    // The click must pass on the same five days as the text of the line, so that the list opened
    // shows the candidates that were counted, with sort 4.
    cliquer(page->label2());
    EXPECT_EQ(filtres, QStringList{QStringLiteral("  where DateIntegration >= Now() - 5 | tri 4")});
    cliquer(page->label6());
    EXPECT_EQ(jour, 1);

    // The click goes to the caption inside the button. The page disappears through the event loop,
    // hence the wait until there is no instance left.
    cliquer(page->fermer()->caption());
    EXPECT_TRUE(QTest::qWaitFor([] { return !FormAccueil::instance(); }, 2000));
}

TEST_F(FormAccueilTest, FastModeKeepsTheInitialTextsAndAnEmptyBaseShowsNothingOnTheCalendar)
{
    // In fast mode the page keeps its initial sentences, and meteo() its value for too few
    // actions.
    state().setSetting(QStringLiteral("ModeRapide"), QStringLiteral("1"));
    FormAccueil* page = FormAccueil::amenerDevant();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->label6()->text(), QStringLiteral("Vous n'avez aucune action programmée pour aujourd'hui"));
    EXPECT_EQ(page->label2()->text(), QStringLiteral("Vous n'avez aucune nouvelle candidature"));
    EXPECT_EQ(page->label5()->text(), QStringLiteral("Trop peu d'actions pour dégager une tendance"));
    EXPECT_EQ(page->meteo(), 2);
    FormAccueil::decharger();

    state().setSetting(QStringLiteral("ModeRapide"), QStringLiteral("0"));
    state().setField(fields::Principale::NbSoc, QStringLiteral("0"));
    // No company and screen 1: the page then has neither dashboard nor guide to show, and its
    // frame stays hidden.
    state().setField(fields::Principale::EcranEnCours, QStringLiteral("1"));
    page = FormAccueil::amenerDevant();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->choix().sorte, accueil::Choix::Rien);
    EXPECT_FALSE(page->navigateur());
    EXPECT_FALSE(page->frame1()->isVisible());
    EXPECT_EQ(page->meteo(), 0);  // nothing counted
}

// The start-up counted no company: the candidate screen opens on the guide for an empty
// base while the base is empty, and on the dashboard once candidates are in it, whether
// they came with their company rows (CVs integrated since) or without them.
TEST_F(FormAccueilTest, TheEmptyBaseGuideOnlyOnABaseStillEmpty)
{
    // The screen remains 5 from SetUp; only the count of companies is put to zero, as a start on
    // an empty base would leave it.
    state().setField(fields::Principale::NbSoc, QStringLiteral("0"));
    FormAccueil* page = FormAccueil::amenerDevant();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->choix().sorte, accueil::Choix::Guide);
    EXPECT_EQ(page->choix().page, QStringLiteral("GuideOrv.html"));
    FormAccueil::decharger();
    // Lets the unloaded page go completely before another one is opened.
    QTest::qWait(20);

    {
        Database db = OuvrirBase();
        // A candidate without a company row: this alone must bring the dashboard, although the
        // count of companies stays at 0.
        ASSERT_TRUE(db.execute(QStringLiteral("Insert into CV (Nom, DateIntegration) values ('N', ?)"), {Clock::now()}));
    }
    page = FormAccueil::amenerDevant();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->choix().sorte, accueil::Choix::Tableau);
    EXPECT_EQ(state().fieldText(fields::Principale::NbSoc), QStringLiteral("0"));  // still no company
    FormAccueil::decharger();
    QTest::qWait(20);

    {
        Database db = OuvrirBase();
        // With a company in the base as well, opening the page must also refresh the stored count,
        // which goes from "0" to "1" without a new start.
        ASSERT_TRUE(db.execute(QStringLiteral("Insert into Societes (RaisonSociale, Categorie) values ('PARTICULIER N', 'CANDIDATS')")));
    }
    page = FormAccueil::amenerDevant();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->choix().sorte, accueil::Choix::Tableau);
    EXPECT_EQ(state().fieldText(fields::Principale::NbSoc), QStringLiteral("1"));
}

// A guide whose links fill bands of 50 pixels from the top, so that a click lands on one.
TEST_F(FormAccueilTest, GuideLinksOpenTheirWindowsOnlyForTheirExactKeys)
{
    // The position in this array is the band number used in the cases below: the link at index 3,
    // for instance, lies from 150 to 190 pixels and is clicked at 170.
    const char* const liens[] = {"Guide.html#FormParamTel", "Guide.html#FormNouveau", "Guide.html#formweb",
                                 "#rSE", "Guide.html#FormRepriseOutlook", "Guide.html#FormWeb"};
    QByteArray html = "<html><body style='margin:0'><h1 id='rB'>Campagnes</h1>";
    for (int i = 0; i < 6; ++i)
        html += "<a href=\"" + QByteArray(liens[i]) + "\" style=\"position:absolute;left:0;top:" + QByteArray::number(i * 50)
                + "px;width:300px;height:40px;display:block\">lien</a>";
    // Placed far below the links so that following "#rSE" really scrolls the page.
    html += "<p id='rSE' style='margin-top:900px'>Fiche</p></body></html>";
    ecrire(QDir(state().CheminInitial).filePath(QStringLiteral("Guide.html")), html);

    static int web;  // outlives the test: the window stays registered
    // Reset here because a static variable keeps its value if the test is run several times in one
    // process.
    web = 0;
    enregistrerFenetre(fenetre::NewWeb, [] { ++web; });
    // The campaigns screen always shows the guide's campaign section.
    state().setField(fields::Principale::EcranEnCours, QStringLiteral("2"));
    FormAccueil* page = FormAccueil::amenerDevant();
    ASSERT_TRUE(page);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page));
    ASSERT_TRUE(page->navigateur());
    // Loading goes on in the background: the address and the links can be relied on only once it
    // has ended.
    ASSERT_TRUE(page->navigateur()->waitForLoad());
    EXPECT_TRUE(page->navigateurVisible());
    EXPECT_EQ(page->navigateur()->url().fragment(), QStringLiteral("rB"));
    QTest::qWait(300);

    // What one click must cause: the settings pages asked for, the import sources chosen and the
    // number of times the assistant opened. Empty lists and 0 mean that the link opens nothing.
    struct Cas {
        int bande;
        QList<int> pages, sources;
        int assistant;
    } cas[] = {
        {0, {5}, {}, 0},     // FormParamTel: settings page 5
        {1, {}, {3}, 1},     // FormNouveau: the company assistant, source 3
        {2, {}, {}, 0},      // the key in lower case opens nothing
        {3, {}, {}, 0},      // a section anchor opens nothing
        {4, {}, {1}, 1},     // FormRepriseOutlook: source 1
        {5, {}, {}, 0},      // FormWeb: the web prospecting browser (below)
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(liens[c.bande]);
        // The three recorders are emptied before each click so that a case sees only its own
        // effects. The web counter is not, which works because its link is the last one.
        pages.clear();
        sources.clear();
        assistant = 0;
        // The click goes to the view's input widget, 20 pixels below the top of the band and so in
        // the middle of a link 40 pixels high.
        input::mouseClick(page->navigateur()->inputWidget(), Qt::LeftButton, {}, QPoint(150, c.bande * 50 + 20));
        (void)QTest::qWaitFor([&] { return pages == c.pages && sources == c.sources && assistant == c.assistant
                                   && web == (c.bande == 5 ? 1 : 0); }, 3000);
        QTest::qWait(200);  // nothing more comes
        EXPECT_EQ(pages, c.pages);
        EXPECT_EQ(sources, c.sources);
        EXPECT_EQ(assistant, c.assistant);
        EXPECT_EQ(web, c.bande == 5 ? 1 : 0);
        // The page scrolled to a section: back to the top for the next band.
        page->navigateur()->load(QUrl::fromLocalFile(QDir(state().CheminInitial).filePath(QStringLiteral("Guide.html"))));
        // The next click is only meaningful on a loaded page, since its position is computed from
        // an unscrolled one.
        page->navigateur()->waitForLoad(3000);
        QTest::qWait(200);
    }
}

TEST_F(FormAccueilTest, PageFollowsTheMainWindowSizeWithinItsBounds)
{
    // 1.8th of the main window, at least 9000 × 5500 twips, at most 14600 wide, and never
    // more than 0.7 of the main window.
    const struct {
        // Size of the main window, then the size expected for the page, all in twips.
        double l, h, pl, ph;
    } cas[] = {
        {21600, 14400, 12000, 8000},
        {30000, 14400, 14600, 8000},
        {18000, 9000, 10000, 5500},
        {12000, 7000, 8400, 4900},
    };
    // 21600 / 1.8 gives 12000 as it is, while 30000 / 1.8 gives 16667, cut to 14600. In the last
    // case 12000 / 1.8 gives 6667, raised to 9000, then brought down to 0.7 × 12000 = 8400: the
    // share of the main window is applied last and wins over the minimum.
    for (const auto& c : cas) {
        const accueil::Taille t = accueil::taillePage(c.l, c.h);
        EXPECT_DOUBLE_EQ(t.largeur, c.pl) << c.l;
        EXPECT_DOUBLE_EQ(t.hauteur, c.ph) << c.h;
    }
}

TEST_F(FormAccueilTest, OnTheConsoleAScreenChangedDuringTheFadeHidesThePage)
{
    // Without this variable the page fades in, which SetUp avoids for the other tests.
    qunsetenv("SESSIONNAME");
    // Leaves out the counting, which this test has no need of.
    state().setSetting(QStringLiteral("ModeRapide"), QStringLiteral("1"));
    FormAccueil* page = FormAccueil::amenerDevant();
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->isVisible());  // faded in, screen unchanged
    FormAccueil::decharger();

    // An icon clicked while the page fades in: the page ends hidden.
    QTimer::singleShot(60, [] { state().setField(fields::Principale::EcranEnCours, QStringLiteral("1")); });
    // The timer set above fires while this call is still running the fade, so the screen is no
    // longer the one the page was opened for. The call still returns the page, but hidden.
    page = FormAccueil::amenerDevant();
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->isVisible());
}

TEST_F(FormAccueilTest, PageFollowsTheMainWindowWhenItIsResizedAndMoved)
{
    state().setSetting(QStringLiteral("ModeRapide"), QStringLiteral("1"));
    // A real main window is needed here, because the page takes its size and its position from it.
    Principale w;
    w.setGeometry(20, 30, 1500, 900);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    FormAccueil* page = FormAccueil::amenerDevant();
    ASSERT_TRUE(page);
    // Computes the size again from the window's present dimensions at each call, so the same check
    // serves before and after the resize.
    const auto attendu = [&] {
        const accueil::Taille t = accueil::taillePage(pixelsToTwips(w.width()), pixelsToTwips(w.height()));
        return QSize(twipsToPixels(t.largeur), twipsToPixels(t.hauteur));
    };
    EXPECT_EQ(page->size(), attendu());
    // The page keeps a fixed offset in twips from the top left corner of the window's inner area,
    // whatever the size of the window.
    EXPECT_EQ(page->pos(), w.geometry().topLeft() + QPoint(twipsToPixels(3910), twipsToPixels(2590)));

    w.resize(1240, 860);
    // The page follows through the event loop and not within resize() itself, so it is given up to
    // a second.
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->size() == attendu(); }, 1000));
    // Moving alone must be followed too: the size does not change here, only the position.
    w.move(60, 50);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return page->pos() == w.geometry().topLeft() + QPoint(twipsToPixels(3910), twipsToPixels(2590));
    }, 1000));
    // Unloaded before the main window it follows is destroyed at the end of the test.
    FormAccueil::decharger();
    state().Terminer = true;
}
