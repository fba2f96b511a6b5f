// The candidate screen's tree: a real click on "Lancer la recherche..." of a network runs the
// web CV search with the screen's search box and shows the new count.
#include <QApplication>
#include "WindowInput.h"
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QUrlQuery>
#include <gtest/gtest.h>

#include "DbTestSupport.h"
#include "QtPrint.h"
#include "ServeurWebTest.h"
#include "TestEnv.h"
#include "candidates/ui/FormCV.h"
#include "database/Database.h"
#include "platform/Paths.h"
#include "shared/ProgramState.h"
#include "shared/ui/KeyedTree.h"

using namespace orv;
using orv::test::ReponseTest;
using orv::test::ServeurWebTest;

// The sites file written here points the standard engine at the local server, so the click travels
// through form, tree and fetcher and ends on this machine. The results are checked straight after
// the click with no wait, so the whole search has to run inside it.
TEST(CVWebFenetre, ClickOnTheLauncherFillsTheNetworkRoot)
{
    ServeurWebTest serveur;
    // Profiles are numbered from the page's own first parameter: first=11 gives profiles 11 to 20,
    // so pages 1, 11, 21 and 31 give 40 different addresses.
    serveur.gestionnaire = [](const QString& chemin) {
        const int p = QUrlQuery(chemin.section(QLatin1Char('?'), 1)).queryItemValue(QStringLiteral("first")).toInt();
        QString page = QStringLiteral("<a href=\"http://m/1\"><a href=\"http://m/2\">");
        for (int i = p; i < p + 10; ++i)
            page += QStringLiteral("<a href=\"https://fr.linkedin.com/in/profil-%1\">Profil Numero %1 - Chef de projet</a>")
                        .arg(i);
        return ReponseTest{200, page.toUtf8()};
    };
    const QString prog = test::freshFolder(QStringLiteral("prog"));
    {
        // The block ends before the search starts, so the file is closed and its content is on
        // disk when it is read.
        QFile f(prog + QStringLiteral("/SitesWeb.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("MoteurStandard=%1/search?q=\n").arg(serveur.base()).toUtf8());
    }
    // The program folder is a process-wide setting, put back to an empty path at the end of the
    // test.
    platform::setProgramFolder(prog);
    state().reset();
    state().Chemin = test::freshFolder(QStringLiteral("data"));
    QDir().mkpath(state().Chemin + QStringLiteral("/PJ"));
    SqliteTarget t;
    t.path = state().Chemin + QStringLiteral("/Lumacontact.dat");
    t.createIfMissing = true;
    Database db = Database::sqlite(t);
    ASSERT_TRUE(db.open());
    {
        // The form lives in an inner block because its callbacks hold db by reference: it must be
        // gone before db is closed below.
        FormCV form;
        form.liste().setBase([&db] { return db; });
        form.souris().base = [&db] { return db; };
        form.setMenusModaux(false);
        form.resize(1400, 800);
        form.show();
        // The mouse clicks go to real positions in the viewport, which needs a window that is on
        // screen and laid out.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        input::keyClicks(form.RechercheCV(), QStringLiteral("chef de projet"));
        input::keyClick(form.RechercheCV(), Qt::Key_Return);
        KeyedTree* arbre = form.ListeCV();
        ASSERT_TRUE(arbre->contains(QStringLiteral("CVdet4")));
        // CVdet4 has no clickable place until its branch is open. The pending events are run so
        // the layout is done before its centre is asked for.
        arbre->setExpanded(QStringLiteral("CVroot0"), true);
        QApplication::processEvents();
        const QPoint p = arbre->centreNoeud(QStringLiteral("CVdet4"));
        input::mouseClick(arbre->viewport(), Qt::LeftButton, Qt::NoModifier, p);
        const QString q = QStringLiteral("/search?q=chef+de+projet+site%3Afr.linkedin.com/in/&first=");
        EXPECT_EQ(serveur.chemins(), (QStringList{q + "1", q + "11", q + "21", q + "31"}));
        // Four pages of ten profiles make 40, and the more node makes 41. That node keeps the
        // launcher's key, CVdet4, and only its text changes.
        EXPECT_EQ(arbre->childCount(QStringLiteral("CVroot4")), 41);
        EXPECT_EQ(arbre->text(QStringLiteral("https://fr.linkedin.com/in/profil-7")),
                  QStringLiteral("Profil Numero 7 - Chef de projet"));
        EXPECT_EQ(arbre->text(QStringLiteral("CVdet4")), QStringLiteral("Afficher la suite ..."));
        EXPECT_EQ(form.NbContacts()->text(), QString::number(arbre->count()) + QStringLiteral(" CV"));
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);

        // With the search window shown: its skills and its places, both encoded.
        state().setField(QStringLiteral("FormFiltreCV.Visible"), true);
        state().setField(QStringLiteral("FormFiltreCV.Competences"), QStringLiteral("comptable"));
        state().setField(QStringLiteral("FormFiltreCV.ChefLieu"), QStringLiteral("Saint Étienne"));
        serveur.journal.clear();
        // The first search added 40 rows, so the tree goes back to the top to bring CVdet2 into
        // the part that can be clicked.
        arbre->scrollToTop();
        QApplication::processEvents();
        input::mouseClick(arbre->viewport(), Qt::LeftButton, Qt::NoModifier, arbre->centreNoeud(QStringLiteral("CVdet2")));
        // Put back before the ASSERT, which leaves the test at once when it fails.
        state().setField(QStringLiteral("FormFiltreCV.Visible"), false);
        ASSERT_EQ(serveur.journal.size(), 4);
        // The search box still holds "chef de projet", yet the request carries "comptable" and the
        // place: the filter fields win while that window is marked visible.
        EXPECT_EQ(serveur.chemins().value(0),
                  QStringLiteral("/search?q=comptable+Saint+%C3%89tienne+site%3Awww.doyoubuzz.com&first=1"));
        // With ORV_SCREENSHOT_DIR set, the screen with the network's results (webcv-recherche.png).
        const QString out = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
        if (!out.isEmpty()) {
            for (const QSize taille : {QSize(1600, 900), QSize(1366, 700)}) {
                form.resize(taille);
                arbre->ensureVisible(QStringLiteral("https://fr.linkedin.com/in/profil-1"));
                QApplication::processEvents();
                form.grab().save(QStringLiteral("%1/webcv-recherche-%2.png").arg(out).arg(taille.width()));
            }
        }
    }
    db.close();
    state().reset();
    platform::setProgramFolder(QString());
}
