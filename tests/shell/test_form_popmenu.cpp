// The navigation icons' drop-down panels through real clicks, key presses and pointer moves.
#include <QApplication>
#include "WindowInput.h"
#include <QCursor>
#include <QDir>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include "../common/TestEnv.h"
#include "EntreesPanneauxModules.h"
#include "database/SharedDatabase.h"
#include "shared/FormProspectFields.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/ReportHooks.h"
#include "shared/Twips.h"
#include "shell/NomsFenetres.h"
#include "shell/PanneauxNavigation.h"
#include "shell/ShellServices.h"
#include "shell/ui/FormPopMenu.h"
#include "shell/ui/FormVide.h"
#include "shell/ui/Navigation.h"
#include "shell/ui/Principale.h"
#include "reports/NomsFenetres.h"

using namespace orv;

namespace {

// Fixture for the drop-down panels. What an entry would open or refresh is replaced by lambdas
// that append to the lists at the end of the class, so a test clicks and then compares whole
// lists. Those lambdas capture this, and the registries and services that hold them outlive the
// fixture, so whatever SetUp installs TearDown has to take away.
class FormPopMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        state().reset();
        state().Chemin = test::freshFolder(QStringLiteral("popmenu"));
        // Every position holds 1, so an entry found greyed in these tests is not greyed for want
        // of a right.
        state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1");
        // Screen "0" counts as the one in front. CoverWindowOnlyWhenTheCompanyScreenIsNotInFront
        // changes this value to compare both cases.
        state().setField(fields::Principale::EcranEnCours, QStringLiteral("0"));
        // The entries the modules above the shell register, with windows of the test's own
        // for some; the others are greyed.
        test::enregistrerEntreesPanneauxDesModules();
        // nom is captured by value: the loop variable refers into a temporary list that is gone by
        // the time a click runs the opener.
        for (const QString& nom : fenetresEssai())
            enregistrerFenetre(nom, [this, nom] { ouvertes.append(nom); });
        // The screen's opener writes to the same list as the windows, so a case can check that the
        // screen comes before the window.
        enregistrerEcran(0, {[this](QWidget*) { ouvertes.append(QStringLiteral("ecran0")); }, {}});
        ShellServices& s = shellServices();
        s.afficherParam = [this](int p) { pages.append(p); };
        s.rafraichirCandidats = [this](const QString& f) { textes.append(f); };
        // This service receives no text, so the filter is read from the shared state at the moment
        // of the call. The presence of the cover window is noted at the same moment because it is
        // gone again once the click has been handled.
        s.rafraichirSocietes = [this] {
            textes.append(state().fieldText(fields::Principale::Filtre));
            couvert.append(formVide() != nullptr);
        };
        s.saisieRapideSociete = [this](const QString& t) { textes.append(QStringLiteral("societe:") + t); };
        s.saisieRapideEvenement = [this](const QString& t) { textes.append(QStringLiteral("evenement:") + t); };
        s.ouvrirPageWeb = [this](const QString& t) { textes.append(t); };
    }
    void TearDown() override
    {
        // The windows go first, and the event loop then runs for 10 ms so that anything unloading
        // left pending is handled while the entries and services are still in place.
        FormPopMenu::decharger();
        dechargerFormVide();
        QTest::qWait(10);
        // An empty opener replaces each lambda, which would otherwise keep a pointer to a
        // destroyed fixture.
        for (const QString& nom : fenetresEssai())
            enregistrerFenetre(nom, {});
        test::retirerEntreesPanneauxDesModules();
        enregistrerEcran(0, {});  // its opener pointed into this fixture
        shellServices() = ShellServices();
        reportHooks() = ReportHooks();
        // The shared connection is closed and replaced by a default one, so the next fixture,
        // which has its own folder, does not go on with this one's base.
        BaseCommune().close();
        BaseCommune() = Database();
        state().reset();
    }
    static QStringList fenetresEssai()
    {
        return {fenetre::Reporting, fenetre::JourCalendrier, fenetre::Contact, fenetre::RepriseCSV};
    }
    // Shows panel n in the window that obtenir() hands out and returns that window. The caller
    // does not delete it; TearDown or decharger() does.
    FormPopMenu* ouvrir(int n)
    {
        FormPopMenu* m = FormPopMenu::obtenir();
        m->setNumMenu(n);
        return m;
    }
    // Clicks the middle of w, which must not be null. For an entry below the reduced height,
    // deplier() has to come first.
    static void cliquer(QWidget* w) { input::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
    // A panel opened at its reduced height shows its lower entries once the pointer passes
    // over its "more" bar, as a person's does.
    static void deplier(FormPopMenu* m, int panneau, QLabel* entree)
    {
        // The entry's lower edge in the window's own coordinates: an entry at y 90 that is 20 high
        // gives 110, which does not fit in a window 100 high, so the bar is needed.
        const int bas = entree->mapTo(m, QPoint(0, entree->height())).y();
        QLabel* plus = m->plus(panneau);
        // Nothing to do when the entry already fits, or when the panel has no visible bar to pass
        // over.
        if (bas <= m->height() || !plus || !plus->isVisible())
            return;
        input::mouseMove(plus);
        QApplication::processEvents();
        EXPECT_GE(m->height(), bas) << "the more bar did not unfold the panel";
    }

    // Window names and "ecran0", in the order they were opened.
    QStringList ouvertes;
    QList<int> pages;
    QStringList textes;
    // One value per company refresh: true if the cover window existed during the call.
    QList<bool> couvert;
};

}

TEST_F(FormPopMenuTest, NegativeNumbersShowNothingAndAPanelShowsOnlyItsFrame)
{
    FormPopMenu* m = FormPopMenu::obtenir();
    // Any negative number must hide the window, not just the -1 that numMenu() gives after an
    // action.
    for (int n : {-1, -7}) {
        m->setNumMenu(n);
        EXPECT_FALSE(m->isVisible()) << n;
    }
    m->setNumMenu(0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m));
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(m->frameMenu(k)->isVisible(), k == 0) << k;
    // Panel 0 opens at a reduced height; the pointer on its "more" picture unfolds it.
    const int reduite = m->height();
    // At 1440 twips to the inch, 1600 twips are about 107 pixels on a 96 dpi screen.
    EXPECT_LE(reduite, twipsToPixels(1600));
    QLabel* plus = m->plus(0);
    ASSERT_TRUE(plus->isVisible());
    input::mouseMove(plus, plus->rect().center());
    // The bar disappears once the panel is unfolded, so its going is the signal to wait for before
    // the height and the last entry are checked.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !plus->isVisible(); }, 1000));
    EXPECT_GT(m->height(), reduite);
    EXPECT_TRUE(m->menu(14)->isVisible());
}

// A panel opened at its reduced height shows each entry whole or not at all: the "more" bar
// at its bottom begins where an entry begins, never across one.
TEST_F(FormPopMenuTest, TheMoreBarOfAReducedPanelNeverCoversPartOfAnEntry)
{
    // Panel numbers with the indexes of their entries, as menu() takes them.
    const struct {
        int panneau;
        QList<int> entrees;
    } cas[] = {{0, {0, 1, 2, 3, 10, 13, 14}}, {1, {4, 5, 7, 15, 16, 17}}, {5, {18, 19, 20, 21, 22, 23, 24}}};
    // The pointer away from where the panels open: over the bar, it would unfold them.
    QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight());
    for (const auto& c : cas) {
        SCOPED_TRACE(c.panneau);
        FormPopMenu* m = ouvrir(c.panneau);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m));
        QLabel* plus = m->plus(c.panneau);
        ASSERT_TRUE(plus->isVisible());
        // Bar and entries sit in nested widgets, so both are mapped to the window before they are
        // compared.
        const QRect barre(plus->mapTo(m, QPoint(0, 0)), plus->size());
        // QRect::bottom() is top + height - 1, so the last row of a window 106 high is 105; hence
        // the - 1 here and the strict comparison with the bar's top below.
        EXPECT_GE(barre.bottom(), m->height() - 1);  // the bar closes the panel
        EXPECT_LE(m->height(), twipsToPixels(c.panneau == 0 ? 1600 : 1700));
        int entieres = 0;
        for (int i : c.entrees) {
            const QRect e(m->menu(i)->mapTo(m, QPoint(0, 0)), m->menu(i)->size());
            // With a bar starting at 90, an entry on rows 70-89 is whole and one on 90-109 is
            // wholly hidden, while one on 80-99 would be cut and fails.
            EXPECT_TRUE(e.bottom() < barre.top() || e.top() >= barre.top())
                << i << ": entry " << e.top() << "-" << e.bottom() << ", bar from " << barre.top();
            // The comparison adds 1 for each entry wholly above the bar. Without this count, a
            // panel showing no entry at all would pass.
            entieres += e.bottom() < barre.top();
        }
        EXPECT_GE(entieres, 4);
        // Pictures are written only when the environment variable names a folder, for example
        // panneau_reduit_0.png for panel 0.
        if (const QString dossier = qEnvironmentVariable("ORV_SCREENSHOT_DIR"); !dossier.isEmpty())
            m->grab().save(QDir(dossier).filePath(QStringLiteral("panneau_reduit_%1.png").arg(c.panneau)));
        // Unloaded so that the next case does not start from a window already sized for this
        // panel.
        FormPopMenu::decharger();
        QTest::qWait(10);
    }
}

TEST_F(FormPopMenuTest, EntriesDoTheirActionsAndGreyedOnesNothing)
{
    // Each case gives the full contents expected in the three lists, so an empty list also proves
    // that the click did nothing of that kind.
    const struct {
        int panneau, entree;
        QStringList ouvertes;
        QList<int> pages;
        QStringList textes;
    } cas[] = {
        {1, 7, {}, {7}, {}},
        {0, 10, {}, {10}, {}},
        {5, 18, {}, {10}, {}},
        {4, 12, {fenetre::Reporting}, {}, {}},
        {1, 15, {fenetre::JourCalendrier}, {}, {}},
        {0, 0, {QStringLiteral("ecran0"), fenetre::RepriseCSV}, {}, {}},  // its screen, then its window
        {5, 24, {}, {}, {panneaux::kFiltreAnniversaires}},
        {0, 1, {}, {}, {QStringLiteral("societe:")}},
        {0, 13, {QStringLiteral("ecran0")}, {}, {panneaux::kFiltreMessages}},
        {0, 14, {QStringLiteral("ecran0")}, {}, {panneaux::kFiltreAppels}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.entree);
        // The recorders only append, so they are emptied before each case.
        ouvertes.clear();
        pages.clear();
        textes.clear();
        FormPopMenu* m = ouvrir(c.panneau);
        QLabel* l = m->menu(c.entree);
        ASSERT_TRUE(l);
        deplier(m, c.panneau, l);
        ASSERT_TRUE(l->isEnabled());
        cliquer(l);
        EXPECT_EQ(ouvertes, c.ouvertes);
        EXPECT_EQ(pages, c.pages);
        EXPECT_EQ(textes, c.textes);
        // An entry that has acted closes its panel: the window is hidden and its number goes back
        // to -1.
        EXPECT_FALSE(m->isVisible());
        EXPECT_EQ(m->numMenu(), -1);
    }

    // Entry 2: a company on the card gets a new contact; no company gives the manual entry.
    ouvertes.clear();
    textes.clear();
    state().setField(fields::FormProspect::Num, QStringLiteral("12"));
    cliquer(ouvrir(0)->menu(2));
    EXPECT_EQ(ouvertes, QStringList{fenetre::Contact});
    // The window receives its values through state fields named after it. The company number is
    // passed on and Num stays empty, which makes it a new contact rather than an existing one.
    EXPECT_EQ(state().fieldText(fenetre::Contact + QStringLiteral(".NumSoc")), QStringLiteral("12"));
    EXPECT_EQ(state().fieldText(fenetre::Contact + QStringLiteral(".Num")), QString());
    // "0" counts as no company, so the click goes to the quick company entry with an empty text,
    // recorded as the bare prefix.
    state().setField(fields::FormProspect::Num, QStringLiteral("0"));
    cliquer(ouvrir(0)->menu(2));
    EXPECT_EQ(textes, QStringList{QStringLiteral("societe:")});

    // Not installed here: greyed, and a click leaves the panel open.
    FormPopMenu* m = ouvrir(5);
    // Unfolding for entry 24, further down the panel, brings entry 21 into view too.
    deplier(m, 5, m->menu(24));
    EXPECT_FALSE(m->menu(21)->isEnabled());
    cliquer(m->menu(21));
    EXPECT_TRUE(m->isVisible());
    EXPECT_EQ(m->numMenu(), 5);
}

TEST_F(FormPopMenuTest, CoverWindowOnlyWhenTheCompanyScreenIsNotInFront)
{
    Principale w;
    w.resize(1300, 800);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Entry 13 refreshes the companies both times; only the screen said to be in front changes.
    for (const char* ecran : {"0", "1"}) {
        state().setField(fields::Principale::EcranEnCours, QString::fromLatin1(ecran));
        FormPopMenu* m = ouvrir(0);
        deplier(m, 0, m->menu(13));
        cliquer(m->menu(13));
    }
    // Screen 0 in front gives false and screen 1 gives true. The window exists only during the
    // refresh, so none is left afterwards.
    EXPECT_EQ(couvert, (QList<bool>{false, true}));
    EXPECT_FALSE(formVide());
    // Set while w still exists; w is destroyed at the end of this scope.
    state().Terminer = true;
}

TEST_F(FormPopMenuTest, QuickEntriesHandTheirTextOverAndUnloadThePanel)
{
    FormPopMenu* m = ouvrir(0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m));
    const int avant = m->text1()->height();
    input::keyClicks(m->text1(), QStringLiteral("Durand SA"));
    // Shift+Return adds a line to the text, while Return alone hands the text over.
    input::keyClick(m->text1(), Qt::Key_Return, Qt::ShiftModifier);
    input::keyClicks(m->text1(), QStringLiteral("Jean Durand"));
    EXPECT_GT(m->text1()->height(), avant);  // past 7 characters the box grows
    input::keyClick(m->text1(), Qt::Key_Return);
    EXPECT_EQ(textes, QStringList{QStringLiteral("societe:Durand SA\nJean Durand")});
    // The text arrives at once but the panel may only go when events run, hence the wait. m must
    // not be used after this until ouvrir() gives it a new value.
    EXPECT_TRUE(QTest::qWaitFor([] { return !FormPopMenu::instance(); }, 1000));

    textes.clear();
    m = ouvrir(1);
    // Full frame height without passing over the bar, so that the second text box lies inside the
    // window.
    m->resize(m->width(), m->frameMenu(1)->height());
    input::keyClicks(m->text2(), QStringLiteral("rappeler Durand mardi"));
    input::keyClick(m->text2(), Qt::Key_Return);
    EXPECT_EQ(textes, QStringList{QStringLiteral("evenement:rappeler Durand mardi")});
    EXPECT_TRUE(QTest::qWaitFor([] { return !FormPopMenu::instance(); }, 1000));
}

TEST_F(FormPopMenuTest, CompanyWebSearchListsTheTemplatesAndOpensTheAddress)
{
    {
        // The inner block lets go of this connection object before the panel reads the templates.
        Database db = OuvrirBase();
        ASSERT_TRUE(db.isOpen());
        const auto lien = [&](const QString& t, const QString& l) {
            // ASSERT_TRUE inside a lambda leaves only the lambda: a failed insert marks the test
            // as failed but the lines after the call still run.
            ASSERT_TRUE(db.execute(QStringLiteral("Insert into Liens (TitreLien, Lien) values (?, ?)"), {t, l}));
        };
        // The token is replaced by the encoded company name, with + for spaces and %26 for the
        // ampersand: "Durand & Fils" becomes Durand+%26+Fils.
        lien(QStringLiteral("Annuaire"), QStringLiteral("https://annuaire.test/?q=#raisonsociale#+"));
        lien(QStringLiteral("Cartes"), QStringLiteral("https://cartes.test/"));  // no name token
    }
    state().setField(fields::FormProspect::RaisonSociale, QStringLiteral("Durand & Fils"));
    FormPopMenu* m = ouvrir(3);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m));
    EXPECT_EQ(m->recherche()->text(), QStringLiteral("Durand & Fils"));
    QListWidget* l = m->listeSites();
    // Two templates are stored but one is listed, since the other has no place for a name. Its
    // title is shown in capitals.
    ASSERT_EQ(l->count(), 1);
    EXPECT_EQ(l->item(0)->text(), QStringLiteral("ANNUAIRE"));
    EXPECT_TRUE(l->isEnabled());
    const QRect r = l->visualItemRect(l->item(0));
    // visualItemRect() is in viewport coordinates, so the click goes to the viewport and not to
    // the list widget itself.
    input::mouseClick(l->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(textes, QStringList{QStringLiteral("https://annuaire.test/?q=Durand+%26+Fils")});
    EXPECT_TRUE(m->isVisible());  // the panel stays open

    // Two characters or fewer: the list is disabled.
    m->recherche()->clear();
    input::keyClicks(m->recherche(), QStringLiteral("Du"));
    EXPECT_FALSE(l->isEnabled());
    input::keyClicks(m->recherche(), QStringLiteral("r"));
    EXPECT_TRUE(l->isEnabled());
}

TEST_F(FormPopMenuTest, LowerPartOfAnIconOpensItsPanelInsteadOfItsScreen)
{
    Principale w;
    w.resize(1300, 800);
    w.show();
    w.ChargerMenus();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QWidget* icone = w.icone(0);
    ASSERT_TRUE(icone && icone->isVisible());
    const int bas = icone->height() - 2;  // more than 600 twips below the top
    // The pointer first enters the upper part, 4 pixels down, so that the later change of
    // pointeurBas() from false to true comes from the second move alone.
    input::mouseMove(icone, QPoint(icone->width() / 2, 4));
    EXPECT_TRUE(QTest::qWaitFor([&] { return state().fieldText(QStringLiteral("Principale.PrecIndex")) == QLatin1String("0"); }, 1000));
    EXPECT_FALSE(w.pointeurBas());
    input::mouseMove(icone, QPoint(icone->width() / 2, bas));
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.pointeurBas(); }, 1000));
    // Each move is waited for before the click, because the click's effect depends on which part
    // of the icon the pointer is in.
    input::mouseClick(icone, Qt::LeftButton, {}, QPoint(icone->width() / 2, bas));
    ASSERT_TRUE(FormPopMenu::instance());
    EXPECT_TRUE(FormPopMenu::instance()->isVisible());
    EXPECT_EQ(FormPopMenu::instance()->numMenu(), 0);
    EXPECT_TRUE(ouvertes.isEmpty());  // the screen was not brought forward
    // Back in the upper part: the click left PrecIndex at -1, so the move closes the panel.
    input::mouseMove(icone, QPoint(icone->width() / 2, 4));
    EXPECT_TRUE(QTest::qWaitFor([] { return !FormPopMenu::instance(); }, 1000));
    // The same icon clicked in its upper part opens screen 0, the only opening recorded in the
    // whole test.
    input::mouseClick(icone, Qt::LeftButton, {}, QPoint(icone->width() / 2, 4));
    EXPECT_EQ(ouvertes, QStringList{QStringLiteral("ecran0")});
    state().Terminer = true;
}
