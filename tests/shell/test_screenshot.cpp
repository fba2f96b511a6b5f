// The main window as a user sees it, drawn under a virtual X server (screenshots.sh).
#include <QApplication>
#include "WindowInput.h"
#include "EntreesPanneauxModules.h"
#include <QDir>
#include <QScreen>
#include <QTimer>
#include <QTest>
#include <gtest/gtest.h>

#include "shared/ProgramState.h"
#include "shared/Yield.h"
#include "shared/Footer.h"
#include "shell/NoticeFile.h"
#include "database/SharedDatabase.h"
#include "platform/ui/HtmlView.h"
#include "shell/ui/Accueil.h"
#include "shell/ui/FormAccueil.h"
#include "shell/ui/FormPopMenu.h"
#include "shell/ui/FormBasDePage.h"
#include "shell/ui/FormTchat.h"
#include "shell/ui/MenuSysteme.h"
#include <QFile>
#include "shell/ui/Navigation.h"
#include "shell/ui/Principale.h"
#include <QLabel>

using namespace orv;

// Starts the real main window through demarrer() and saves the whole screen as principale.png.
TEST(ShellScreenshots, MainWindow)
{
    const QString out = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
    // Without a folder to write to, the test stops here, before it touches the shared state.
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_SCREENSHOT_DIR not set";
    state().reset();
    // Two stand-in screens, to see the icons and the underline of the screen in front.
    for (int icone : {0, 5})
        enregistrerEcran(icone, {[icone](QWidget* zone) {
                             // Both icons share one label, found by its name and made at the first
                             // call; the zone owns it. The later calls only change its text and
                             // size, so the label shows the screen last brought in front.
                             auto* l = zone->findChild<QLabel*>(QStringLiteral("ecran"));
                             if (!l) {
                                 l = new QLabel(zone);
                                 l->setObjectName(QStringLiteral("ecran"));
                                 l->setAlignment(Qt::AlignCenter);
                             }
                             l->setText(legendeIcone(icone));
                             l->setGeometry(zone->rect());
                             l->show();
                         }, {}});
    {
        // The block destroys the window before the state is reset.
        Principale w;
        w.demarrer();
        waitProcessingEvents(2500);
        ASSERT_TRUE(w.isVisible());
        // The greeting in the footer shows that the start has got that far before the picture is
        // taken.
        EXPECT_TRUE(w.basDePage()->log()->text().contains(QStringLiteral("bonjour.")));
        AfficherInfo(QStringLiteral("Mode optimisé"));
        waitProcessingEvents(300);
        // Window 0 is the whole screen, so other windows lying over the main one are in the
        // picture too.
        const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
        ASSERT_TRUE(shot.save(QDir(out).filePath(QStringLiteral("principale.png"))));
        // The main window refuses to close until Terminer is set, so it is set before w goes.
        state().Terminer = true;
    }
    state().reset();
}

// The chat window and the system menu, alone on the screen.
TEST(ShellScreenshots, ChatAndSystemMenu)
{
    const QString out = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_SCREENSHOT_DIR not set";
    state().reset();
    state().Chemin = QDir::tempPath() + QStringLiteral("/orv-shot-tchat");
    QDir().mkpath(state().Chemin);
    // The folder is the same from one run to the next: without this, the notices of an earlier run
    // would show in the chat as well.
    QFile::remove(fichierNotices(state().Chemin));
    state().Utilisateur = QStringLiteral("Anne Blanc");
    state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1");
    state().setSetting(QStringLiteral("ModeRapide"), QStringLiteral("1"));
    state().setField(QStringLiteral("Principale.ListeUtilisateurs"),
                     QStringList{QStringLiteral("Anne Blanc"), QStringLiteral("Bruno Cadet"), QStringLiteral("Claire Durand")});
    ajouterNotice(fichierNotices(state().Chemin), QStringLiteral("09:12 BC : Bonjour à tous"));
    // The first notice is for everyone; this one names its addressee before the ">", and that is
    // the current user set above.
    ajouterNotice(fichierNotices(state().Chemin), QStringLiteral("09:14 CD : Anne Blanc > Le rendez-vous de 14h est confirmé"));
    // An opener that does nothing stands in for the reporting window while the picture is taken;
    // an empty one replaces it at the end.
    enregistrerFenetre(QStringLiteral("FormReporting"), [] {});
    FormTchat* t = FormTchat::amenerDevant();
    t->move(40, 40);
    MenuSysteme* m = AfficherMenuSysteme();
    // Placed 40 pixels to the right of the chat window, so the two do not overlap.
    m->move(t->x() + t->width() + 40, 40);
    waitProcessingEvents(1200);
    ASSERT_TRUE(t->grab().save(QDir(out).filePath(QStringLiteral("tchat.png"))));
    ASSERT_TRUE(m->grab().save(QDir(out).filePath(QStringLiteral("menusysteme.png"))));
    delete m;
    delete t;
    enregistrerFenetre(QStringLiteral("FormReporting"), {});
    state().reset();
}

// The home page over the main window: the dashboard on the candidate screen, then the guide
// on the campaign screen.
TEST(ShellScreenshots, HomePage)
{
    const QString out = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_SCREENSHOT_DIR not set";
    state().reset();
    // The variable belongs to the process, not to state(), so reset() does not clear it and the
    // end of the test has to.
    qputenv("SESSIONNAME", "RDP-Tcp#0");
    state().Chemin = QDir::tempPath() + QStringLiteral("/orv-shot-accueil");
    // Starts from a new base; otherwise the rows inserted below would add to those of the last run
    // and change the dashboard's figures.
    QDir(state().Chemin).removeRecursively();
    QDir().mkpath(state().Chemin);
    state().CheminInitial = QStringLiteral(ORV_BIN_DIR);
    state().Utilisateur = QStringLiteral("Anne Blanc");
    state().setField(QStringLiteral("Principale.NbSoc"), QStringLiteral("12"));
    state().setField(QStringLiteral("Principale.EcranEnCours"), QStringLiteral("5"));
    {
        Database db = OuvrirBase();
        const QDateTime now = QDateTime::currentDateTime();
        // Nine events, all created 40 days ago: for i = 0 to 2 they fall one, two and three hours
        // from now, for i = 3 to 8 they lie three to eight days back.
        for (int i = 0; i < 9; ++i)
            db.execute(QStringLiteral("Insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, Detail) "
                                      "values (1, ?, ?, ?, 'x')"),
                       {i < 3 ? now.addSecs(3600 * (i + 1)) : now.addDays(-i), now.addDays(-40), state().Utilisateur});
        for (int i = 0; i < 4; ++i)
            db.execute(QStringLiteral("Insert into CV (Nom, DateIntegration) values ('N', ?)"), {now.addDays(-1)});
    }
    installFormAccueil();
    {
        Principale w;
        // No window manager under the virtual server: the whole screen by hand.
        w.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        w.show();
        waitProcessingEvents(600);
        FormAccueil* page = FormAccueil::amenerDevant();
        ASSERT_TRUE(page);
        waitProcessingEvents(800);
        ASSERT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(out).filePath(QStringLiteral("accueil.png"))));
        // The dashboard is unloaded before the screen number changes, so that the next call makes
        // the page again with screen 2 in front.
        FormAccueil::decharger();
        state().setField(QStringLiteral("Principale.EcranEnCours"), QStringLiteral("2"));
        page = FormAccueil::amenerDevant();
        ASSERT_TRUE(page && page->navigateur());
        // The end of the load does not mean that the guide is painted, hence the further wait
        // before the picture.
        page->navigateur()->waitForLoad();
        waitProcessingEvents(1500);
        ASSERT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(out).filePath(QStringLiteral("accueil-guide.png"))));
        FormAccueil::decharger();
        // The page and its browser go now, before the browser's engine at the program's end.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state().Terminer = true;
    }
    enregistrerAccueil({});
    // The shared base outlives the test. Closing it and putting an empty Database in its place
    // keeps a later test from working on this test's folder.
    BaseCommune().close();
    BaseCommune() = Database();
    qunsetenv("SESSIONNAME");
    state().reset();
}

// The companies icon's drop-down panel unfolded, then the splash.
TEST(ShellScreenshots, PanelAndSplash)
{
    const QString out = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_SCREENSHOT_DIR not set";
    state().reset();
    qputenv("SESSIONNAME", "RDP-Tcp#0");
    state().Chemin = QDir::tempPath() + QStringLiteral("/orv-shot-panneau");
    QDir().mkpath(state().Chemin);
    state().CheminInitial = QStringLiteral(ORV_BIN_DIR);
    // ChargerMenus() shows icons only for registered screens, so these openers must be in place
    // before it runs, even though they do nothing.
    for (int icone : {0, 1, 5})
        enregistrerEcran(icone, {[](QWidget*) {}, {}});
    {
        Principale w;
        w.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        w.show();
        w.ChargerMenus();
        waitProcessingEvents(600);
        test::enregistrerEntreesPanneauxDesModules();  // the panel as the whole program shows it
        FormPopMenu* m = FormPopMenu::obtenir();
        m->setNumMenu(0);
        // The panel unfolds when the pointer comes over the icon's "plus" control; no click is
        // needed. The panel number is set first, so that the companies panel is the one shown.
        input::mouseMove(m->plus(0), m->plus(0)->rect().center());
        waitProcessingEvents(400);
        ASSERT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(out).filePath(QStringLiteral("panneau.png"))));
        // The panel goes before the module entries it shows are withdrawn.
        FormPopMenu::decharger();
        test::retirerEntreesPanneauxDesModules();
        Accueil* s = Accueil::charger();
        ASSERT_TRUE(s);
        Accueil::setInfo(QStringLiteral("Chargement des utilisateurs"));
        waitProcessingEvents(400);
        // Grabs the splash alone, since the main window is still on the screen.
        ASSERT_TRUE(s->grab().save(QDir(out).filePath(QStringLiteral("splash.png"))));
        Accueil::decharger();
        state().Terminer = true;
    }
    BaseCommune().close();
    BaseCommune() = Database();
    qunsetenv("SESSIONNAME");
    state().reset();
}
