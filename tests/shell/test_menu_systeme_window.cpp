/*
 * Drives the system menu as a user would and checks which entries are enabled, what a click runs
 * and how the menu goes away. The fixture registers entries whose callbacks only count, and
 * records settings pages and messages in its own members, where the tests read the outcome.
 * Rights, settings and the candidate screen's visibility live in the global state, so a test
 * changes them first and then calls AfficherMenuSysteme again to see their effect. A click on an
 * enabled entry closes the menu, which is why the tests show it again before the next one.
 */
#include <QApplication>
#include "WindowInput.h"
#include <QTest>
#include <gtest/gtest.h>

#include "../common/TestEnv.h"
#include "platform/Paths.h"
#include "shared/FormCVFields.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shell/ShellServices.h"
#include "shell/ui/MenuSysteme.h"
#include "shell/ui/Navigation.h"
#include "cvanalysis/NomsFenetres.h"
#include "database/FormSynchronisationFields.h"
#include "reports/NomsFenetres.h"
#include "shell/FormAssistImportFields.h"

using namespace orv;

namespace {

// The registered callbacks capture this fixture, so whatever SetUp installs in a global table has
// to be taken out again in TearDown, before the counters they write to are gone.
class MenuSystemeWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        state().reset();
        state().Chemin = test::freshFolder(QStringLiteral("menusys"));
        state().setSetting(QStringLiteral("ModeRapide"), QStringLiteral("1"));  // no probe of a base
        // Rights are positions in this list, counted from zero: a 0 after thirteen 1s withdraws
        // right 13. Everything is granted here, so an entry greyed in the first check is greyed
        // for another reason.
        droits(QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1"));
        state().setField(fields::FormCV::Visible, true);
        // The entries the modules above the shell register, with windows of the test's own;
        // the synchronisation window and the dictionary editor are not there.
        using namespace menusys;
        // This entry depends on right 5 and on a registered window, with no screen condition, so
        // it stays enabled when the candidate screen is closed.
        enregistrerFenetre(fenetre::Reporting, [this] { ++reporting; },
                           EntreeMenu(QStringLiteral("rapports"), Groupe::ExportRapports,
                                      QStringLiteral("Edition de rapports et export des données"), 5)
                               .avecNumero(16));
        // One call supplies both the opener and the menu entry. The entry also needs right 13 and
        // a readable candidate screen.
        enregistrerFenetre(fenetre::AssistImport, [this] { ++assistant; },
                           EntreeMenu(QStringLiteral("reprise-cv"), Groupe::ImportReprise, QStringLiteral("Création reprise de CV"),
                                      13, Action::importCV(0), EcranCandidatsLisible)
                               .avecNumero(23));
        enregistrerEntree(EntreeMenu(QStringLiteral("reprise-v4"), Groupe::ImportReprise, QStringLiteral("Reprise d'une base Orvelle V4"),
                                     13, Action::importCV(4), EcranCandidatsLisible | HorsModeSynchro)
                              .avecNumero(21));
        // Only the entry is registered: its action names a window that has no opener here, so it
        // is drawn but greyed.
        enregistrerEntree(EntreeMenu(QStringLiteral("reprise-lumacontact"), Groupe::ImportReprise,
                                     QStringLiteral("Reprise d'une base Lumacontact / Orvelle"), 13,
                                     Action{Action::Fenetre, 0, fenetre::Synchronisation, 0}, HorsModeSynchro)
                              .avecNumero(0));
        enregistrerEntree(EntreeMenu(QStringLiteral("referentiels"), Groupe::ParametrageFonctionnel, QStringLiteral("Référentiel de données"),
                                     0, Action{Action::Fenetre, 0, fenetre::Referentiels, 0}, EcranCandidatsLisible | HorsModeSynchro)
                              .avecNumero(4));
        // Page numbers are recorded in click order instead of a settings window being opened.
        shellServices().afficherParam = [this](int p) { pages.append(p); };
        // Answering at once keeps a message from blocking the test. The previous handler is kept
        // so that TearDown can put it back.
        messages = setMessageHandler([this](const QString& t, int) {
            dits.append(t);
            return 1;
        });
    }
    void TearDown() override
    {
        // A test may end with the menu still open; it is deleted directly because no event loop
        // will run here to carry out a deferred deletion.
        if (MenuSysteme* m = menuSysteme())
            delete m;
        // An empty function takes the opener's place, so no callback into this fixture is left
        // behind.
        enregistrerFenetre(fenetre::Reporting, {});
        enregistrerFenetre(fenetre::AssistImport, {});
        // These are the numbers given with avecNumero in SetUp; an entry added there needs its
        // number here too, or it stays in the menu for later tests.
        for (int n : {16, 23, 21, 0, 4})
            menusys::retirerEntree(n);
        shellServices().afficherParam = {};
        setMessageHandler(messages);
        state().reset();
    }
    static void droits(const QString& d) { state().Droits = d; }
    // The assertion leaves only this helper, not the calling test, so a missing entry is reported
    // with its number and the test goes on without the click.
    static void cliquer(MenuSysteme* m, int n)
    {
        QLabel* l = m->texteMenu(n);
        ASSERT_TRUE(l) << n;
        input::mouseClick(l, Qt::LeftButton, {}, l->rect().center());
    }

    int reporting = 0;
    int assistant = 0;
    QList<int> pages;
    QStringList dits;
    MessageHandler messages;
};

}

TEST_F(MenuSystemeWindow, EntriesFollowRightsScreenAndWhatIsInstalled)
{
    MenuSysteme* m = AfficherMenuSysteme();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m));
    EXPECT_TRUE(m->texteMenu(16)->isEnabled());  // FormReporting registered
    EXPECT_TRUE(m->texteMenu(23)->isEnabled());
    EXPECT_FALSE(m->texteMenu(0)->isEnabled());  // no synchronisation window here
    EXPECT_FALSE(m->texteMenu(4)->isEnabled());  // nor the dictionary editor
    EXPECT_FALSE(m->texteMenu(2)->isEnabled());  // no remote-access program installed

    // Without right 13 and with the candidate screen closed.
    droits(QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;0;1"));
    // Entry 23 needs both the right and the screen, so this case shows the two missing together,
    // while 16 depends on neither.
    state().setField(fields::FormCV::Visible, false);
    m = AfficherMenuSysteme();
    EXPECT_FALSE(m->texteMenu(23)->isEnabled());
    EXPECT_FALSE(m->texteMenu(21)->isEnabled());
    EXPECT_TRUE(m->texteMenu(16)->isEnabled());

    // In synchronised mode the users' page is greyed.
    state().setSetting(QStringLiteral("ModeSynchro"), QStringLiteral("1"));
    // The reduced rights and the closed screen still apply here, so entry 10 is shown to depend on
    // none of the three.
    m = AfficherMenuSysteme();
    EXPECT_FALSE(m->texteMenu(12)->isEnabled());
    EXPECT_FALSE(m->texteMenu(8)->isEnabled());
    EXPECT_TRUE(m->texteMenu(10)->isEnabled());
}

TEST_F(MenuSystemeWindow, ClicksOpenTheirWindowsAndCloseTheMenu)
{
    MenuSysteme* m = AfficherMenuSysteme();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m));
    cliquer(m, 16);
    EXPECT_EQ(reporting, 1);
    // The closed menu is destroyed by a deferred delete, which has to be sent explicitly because
    // the test runs outside an event loop; only then does menuSysteme() return null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(menuSysteme(), nullptr);

    m = AfficherMenuSysteme();
    cliquer(m, 25);  // the bold header opens settings page 6
    m = AfficherMenuSysteme();
    cliquer(m, 9);   // another header only closes the menu
    m = AfficherMenuSysteme();
    cliquer(m, 12);
    // Three clicks leave two pages: 6 from entry 25 and 18 from entry 12. Entry 9 adds nothing.
    EXPECT_EQ(pages, (QList<int>{6, 18}));

    // The CV import runs in this copy for a data folder on a local disk.
    m = AfficherMenuSysteme();
    cliquer(m, 23);
    EXPECT_EQ(assistant, 1);

    // The help viewer missing beside the program: the message, nothing started.
    platform::setProgramFolder(test::freshFolder(QStringLiteral("sans-aide")));
    m = AfficherMenuSysteme();
    cliquer(m, 14);
    // The folder is reset before the assertion, since a failing ASSERT leaves the test at once and
    // would carry the changed folder into later tests.
    platform::setProgramFolder(QString());
    ASSERT_EQ(dits.size(), 1);
    EXPECT_TRUE(dits[0].startsWith(QStringLiteral("Impossible de lancer l'aide.")));

    // A greyed entry does nothing.
    droits(QStringLiteral("0;0;0;0;0;0;0;0;0;0;0;0;0;0"));
    m = AfficherMenuSysteme();
    cliquer(m, 16);
    // The count is still the 1 of the first click; a second run would make it 2.
    EXPECT_EQ(reporting, 1);
}

TEST_F(MenuSystemeWindow, EscapeAndAClickElsewhereCloseTheMenu)
{
    QWidget ailleurs;
    ailleurs.setGeometry(50, 400, 300, 200);
    ailleurs.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ailleurs));

    for (int maniere = 0; maniere < 2; ++maniere) {
        SCOPED_TRACE(maniere == 0 ? "Escape" : "click elsewhere");
        MenuSysteme* m = AfficherMenuSysteme();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m));
        if (maniere == 0)
            input::keyClick(m, Qt::Key_Escape);
        else
            // Through the window system, as a real click comes.
            QTest::mouseClick(ailleurs.windowHandle(), Qt::LeftButton, {}, QPoint(20, 20));
        // The window system's click arrives as an event, so it must be processed first; only then
        // is there a deferred delete to send.
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(menuSysteme(), nullptr);
        // Nothing was run on the way out.
        EXPECT_EQ(reporting, 0);
        EXPECT_TRUE(pages.isEmpty());
    }
}
