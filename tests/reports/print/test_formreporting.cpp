// The report window driven as a user drives it: clicks in the builder, typing, the tree, the
// parameter box; the result page read back from the browser view.
#include "DbTestSupport.h"
#include "WindowInput.h"
#include "TestEnv.h"

#include "database/SharedDatabase.h"
#include "platform/ui/HtmlView.h"
#include "reports/ListeRequetes.h"
#include "reports/ui/FormReporting.h"
#include "shared/Files.h"
#include "shared/MessageBox.h"
#include "shared/PagePrinter.h"
#include "shared/ProgramState.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

using namespace orv;
using namespace orv::reports;

namespace {

// Picks `texte` in the next pop-up menu, as a user would with the keyboard.
void choisirDansMenu(const QString& texte)
{
    // Call this before the click that opens the menu, because an open menu can hold the caller in
    // its own event loop until it closes. The timer fires inside that loop, 100 ms later.
    QTimer::singleShot(100, [texte] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* a : menu->actions()) {
            if (a->text() == texte) {
                menu->setActiveAction(a);
                input::keyClick(menu, Qt::Key_Return);
                return;
            }
        }
        // The text was not found: closing the menu lets the test go on and fail on its own checks
        // instead of waiting for a choice.
        menu->close();
    });
}

// Clicks the one item with exactly this text. It is scrolled into view first, since a click
// outside the visible area would miss it, and the click goes to the viewport because item
// rectangles are given in its coordinates. A failed ASSERT leaves this helper only, not the test.
void cliquerItem(QListWidget* l, const QString& texte)
{
    const auto items = l->findItems(texte, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << texte.toStdString();
    l->scrollToItem(items[0]);
    input::mouseClick(l->viewport(), Qt::LeftButton, {}, input::pointDeLigne(l->viewport(), l->visualItemRect(items[0])));
}

// Searches all levels of the tree and returns the first exact match, or null. The pointer belongs
// to the tree, so look the node up again after anything that may refill it.
QTreeWidgetItem* noeud(QTreeWidget* t, const QString& titre)
{
    const auto items = t->findItems(titre, Qt::MatchExactly | Qt::MatchRecursive);
    return items.isEmpty() ? nullptr : items[0];
}

void captures(QWidget* w, const QString& nom)
{
    // Without this variable nothing is saved and the window keeps its size. With it, the window is
    // left at 1366 x 768, and the files get names such as reporting-resultat-1600x1000.png.
    const QString dir = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    for (const QSize& s : {QSize(1600, 1000), QSize(1366, 768)}) {
        w->resize(s);
        QTest::qWait(400);
        w->grab().save(QDir(dir).filePath(QStringLiteral("%1-%2x%3.png").arg(nom).arg(s.width()).arg(s.height())));
    }
}

// The links of the result page's first line of links (the one above the table), left to right,
// as points to click: found on screen by their colour, the way a user finds them.
QList<QPoint> liensDuHaut(platform::HtmlView* vue)
{
    QList<QPoint> out;
    // A loaded page may not be painted yet, so up to 20 pictures are taken, 100 ms apart, until
    // links show. An empty result means that none appeared.
    for (int essai = 0; essai < 20 && out.isEmpty(); ++essai) {
        QTest::qWait(100);
        const QImage image = vue->grab().toImage();
        // Strong blue with little red and green: pure blue passes, while black lacks the blue and
        // white has too much of the other two.
        auto bleu = [&](int x, int y) {
            const QColor c = image.pixelColor(x, y);
            return c.blue() > 150 && c.red() < 90 && c.green() < 90;
        };
        // The underline: the first row of link colour that runs longest.
        int meilleure = -1, longueur = 0;
        bool vu = false;
        // Only the top 300 rows are scanned. The strict comparison keeps the first of equally long
        // rows, and the scan stops at the first row without link colour once some was seen, so
        // links further down the page are never taken.
        for (int y = 0; y < std::min(image.height(), 300); ++y) {
            int n = 0;
            for (int x = 0; x < image.width(); ++x)
                n += bleu(x, y);
            if (n > longueur) {
                longueur = n;
                meilleure = y;
            }
            if (n == 0 && vu)
                break;
            vu = vu || n > 0;
        }
        if (meilleure < 0)
            continue;
        int debut = -1;
        // Runs one step past the last column, where b is false, so that a link touching the right
        // edge is closed too.
        for (int x = 0; x <= image.width(); ++x) {
            const bool b = x < image.width() && bleu(x, meilleure);
            if (b && debut < 0)
                debut = x;
            if (!b && debut >= 0) {
                // Letters a few pixels apart belong to one link; links lie further apart.
                int suite = x;
                // Looks ahead for link colour within three pixels after x. If the blue stops at 49
                // and starts again at 53, the gap of three is bridged; if it starts again at 54,
                // the link ends at 50.
                while (suite < image.width() && suite < x + 4 && !bleu(suite, meilleure))
                    ++suite;
                if (suite < image.width() && suite < x + 4)
                    continue;
                // The middle of the run, a few pixels above the underline so that the click falls
                // on the letters: a run from 20 to 59 ends at x = 60 and gives 40.
                out << QPoint((debut + x) / 2, meilleure - 5);
                debut = -1;
            }
        }
    }
    return out;
}

class FenetreReporting : public test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (GetParam() == Engine::MySQL)
            GTEST_SKIP() << "the window's runs are covered on both engines by the logic tests";
        BaseCommune() = db;
        state().Utilisateur = QStringLiteral("Anne");
        state().Droits.clear();
        // Each test gets its own data folder. One test expects no saved query list at its start,
        // and another compares the whole list file, so a list left by an earlier test would break
        // both.
        state().Chemin = test::freshFolder(QStringLiteral("donnees"));
        QDir().mkpath(state().Chemin + QStringLiteral("/PJ"));
        // Three companies in the same city and category: the 3 counted in the result page and the
        // 3 that must survive the refused delete.
        for (const char* n : {"Alpha", "Beta", "Gamma"})
            db.execute(QStringLiteral("Insert into Societes (RaisonSociale, Ville, Categorie) values (?, 'Paris', 'CLIENT')"),
                       {QString::fromUtf8(n)});
        fenetre = std::make_unique<FormReporting>();
        // The unique_ptr owns the window. If closing deleted it as well, it would be destroyed
        // twice.
        fenetre->setAttribute(Qt::WA_DeleteOnClose, false);
        fenetre->show();
        QTest::qWait(50);
    }
    void TearDown() override
    {
        // The window is destroyed before the shared database handle is emptied, so it never
        // outlives the data it works on.
        fenetre.reset();
        BaseCommune() = Database();
        EngineTest::TearDown();
    }
    std::unique_ptr<FormReporting> fenetre;
};

TEST_P(FenetreReporting, BuildSaveReloadAndRunAReport)
{
    FormReporting& f = *fenetre;
    // The first action opens the builder with an empty statement; further down the same click is
    // used to wipe the editor.
    input::mouseClick(f.ImageActions[0], Qt::LeftButton);
    ASSERT_TRUE(f.Constructeur_->isVisible());
    choisirDansMenu(QStringLiteral("Societes"));
    // Drop-downs are picked by their position among the children of the builder: 0 belongs to
    // Table 1 and 2 to the first condition column. Adding a button before them shifts these
    // numbers.
    input::mouseClick(f.Table1->parentWidget()->findChildren<QToolButton*>().value(0), Qt::LeftButton);
    // The first drop-down of the builder is the one of Table 1.
    QTest::qWait(300);
    ASSERT_EQ(f.Table1->text(), QStringLiteral("Societes"));
    // The columns enter the statement in the order they are clicked.
    cliquerItem(f.ListeChampsT1, QStringLiteral("RaisonSociale"));
    cliquerItem(f.ListeChampsT1, QStringLiteral("Ville"));
    EXPECT_EQ(f.Requete->toPlainText(), QStringLiteral("Select RaisonSociale, Ville from Societes"));
    // A typed condition column rebuilds the statement at each key.
    input::keyClicks(f.ChampCond1, QStringLiteral("Ville"));
    // 'parametre' is a placeholder for the text of the parameter box. Left as it is, it matches no
    // category and the report finds 0 rows; with CLIENT typed in the box it finds 3.
    EXPECT_EQ(f.Requete->toPlainText(),
              QStringLiteral("Select RaisonSociale, Ville from Societes where Societes.Ville = 'parametre'"));
    // Chosen from its drop-down, the column also becomes the parameter's label.
    choisirDansMenu(QStringLiteral("Categorie"));
    input::mouseClick(f.Table1->parentWidget()->findChildren<QToolButton*>().value(2), Qt::LeftButton);
    QTest::qWait(300);
    EXPECT_EQ(f.LParam->text(), QStringLiteral("Categorie"));
    EXPECT_EQ(f.Requete->toPlainText(),
              QStringLiteral("Select RaisonSociale, Ville from Societes where Societes.Categorie = 'parametre'"));
    captures(&f, QStringLiteral("reporting-constructeur"));

    input::keyClicks(f.TitreReq, QStringLiteral("Clients par ville"));
    input::mouseClick(f.Valider, Qt::LeftButton);
    QTreeWidgetItem* n = noeud(f.TreeView1, QStringLiteral("Clients par ville"));
    ASSERT_TRUE(n);
    // Saved queries are grouped under the name of their table, in capitals.
    EXPECT_EQ(n->parent()->text(0), QStringLiteral("SOCIETES"));

    // Again with the title: the line is rewritten in place with its nine fields.
    input::mouseClick(f.Valider, Qt::LeftButton);
    // Compares the whole file, so a second save that added a line instead of replacing it would
    // fail. The first three fields are title, parameter label and statement; empty fields keep
    // their semicolons, so that positions do not move.
    EXPECT_EQ(LireFichier(cheminListeRequetes()),
              QStringLiteral("Clients par ville;Categorie;Select RaisonSociale, Ville from Societes where Societes.Categorie = "
                             "'parametre';;Societes;;Categorie;;Categorie"));

    input::mouseClick(f.ImageActions[0], Qt::LeftButton);
    // The editor is empty at this point, so the title and label checked after the click on the
    // tree can only come from the saved line.
    EXPECT_TRUE(f.Requete->toPlainText().isEmpty());
    n = noeud(f.TreeView1, QStringLiteral("Clients par ville"));
    ASSERT_TRUE(n);
    input::mouseClick(f.TreeView1->viewport(), Qt::LeftButton, {}, input::pointDeLigne(f.TreeView1->viewport(), f.TreeView1->visualItemRect(n)));
    EXPECT_EQ(f.TitreReq->text(), QStringLiteral("Clients par ville"));
    EXPECT_EQ(f.LParam->text(), QStringLiteral("Categorie"));
    // The load is awaited before the text is read, or the text could be that of the page shown
    // before.
    ASSERT_TRUE(f.WebBrowser1->waitForLoad());
    QString texte = f.WebBrowser1->waitForText();
    EXPECT_TRUE(texte.contains(QLatin1String("Nombre d'occurrences : 0"))) << texte.toStdString();

    f.Param->clear();
    input::keyClicks(f.Param, QStringLiteral("CLIENT"));
    input::keyClick(f.Param, Qt::Key_Return);
    ASSERT_TRUE(f.WebBrowser1->waitForLoad());
    texte = f.WebBrowser1->waitForText();
    EXPECT_TRUE(texte.contains(QLatin1String("Reporting. Clients par ville")));
    EXPECT_TRUE(texte.contains(QLatin1String("Nombre d'occurrences : 3"))) << texte.toStdString();
    captures(&f, QStringLiteral("reporting-resultat"));
}

TEST_P(FenetreReporting, RefusedStatementsAndRights)
{
    FormReporting& f = *fenetre;
    // Answers yes to every question for the whole test, including the confirmation of the deletion
    // at the end.
    MessageRecorder messages(ReponseOui);
    input::mouseClick(f.ImageActions[0], Qt::LeftButton);
    input::keyClicks(f.Requete, QStringLiteral("DELETE from Societes"));
    input::keyClicks(f.TitreReq, QStringLiteral("Piege"));
    input::mouseClick(f.Soumettre, Qt::LeftButton);
    input::mouseClick(f.Valider, Qt::LeftButton);
    // One refusal for running the statement and one for saving it. The absent file below shows
    // that the second refusal stored nothing.
    ASSERT_EQ(messages.shown.size(), 2);
    EXPECT_EQ(messages.shown[0].texte, QStringLiteral("Requête non autorisée"));
    EXPECT_FALSE(QFile::exists(cheminListeRequetes()));

    // A shared list edited by hand: its line runs unchecked from the tree, and changes nothing.
    EcrireFichier(cheminListeRequetes(), QStringLiteral("Vider;;Delete from Societes"), 0);
    // The list was written behind the window's back, so the tree has to be filled again. The line
    // has three fields instead of nine and is still accepted.
    f.InitListReq();
    QTreeWidgetItem* n = noeud(f.TreeView1, QStringLiteral("Vider"));
    ASSERT_TRUE(n);
    input::mouseClick(f.TreeView1->viewport(), Qt::LeftButton, {}, input::pointDeLigne(f.TreeView1->viewport(), f.TreeView1->visualItemRect(n)));
    EXPECT_EQ(messages.shown.last().texte, QStringLiteral("Requête non autorisée"));
    // The message alone would not prove that nothing ran, so the three companies are counted as
    // well.
    EXPECT_EQ(db.scalar(QStringLiteral("Select count(*) from Societes")).toInt(), 3);

    // Printing needs right 5.
    state().Droits = QStringLiteral("1;1;1;1;1;0;1;1;1;1;1;1;1;");
    // Rights are counted from 0: entry 5 is the sixth value and the only 0 in the list above, so
    // it alone explains the refusal.
    input::mouseClick(f.LabelImprimer, Qt::LeftButton, {}, QPoint(5, f.LabelImprimer->height() / 2));
    EXPECT_EQ(messages.shown.last().texte,
              QStringLiteral("Vous n'avez pas les habilitations suffisantes pour effectuer cette opération"));
    state().Droits.clear();
    // The recorder of messages goes on from the earlier steps, so the check is that its count does
    // not grow.
    const int avant = messages.shown.size();
    auto rec = std::make_unique<PagePrintRecorder>();
    PagePrintRecorder* r = rec.get();
    // Takes over printing until the end of the test; r is a view of the recorder that the scope
    // now owns.
    ScopedPagePrinter scope(std::move(rec));
    input::mouseClick(f.LabelImprimer, Qt::LeftButton, {}, QPoint(5, f.LabelImprimer->height() / 2));
    EXPECT_EQ(messages.shown.size(), avant);
    EXPECT_EQ(r->previews, 1);
    // Deleting asks first, then removes every line of the title.
    f.TitreReq->setText(QStringLiteral("Vider"));
    f.Requete->setPlainText(QStringLiteral("x"));
    input::mouseClick(f.ImageActions[2], Qt::LeftButton);
    EXPECT_EQ(messages.shown.last().texte, QStringLiteral("Confirmez-vous la suppression de cette requête ?"));
    // The node is looked up by title after the deletion, and null means that the tree was
    // refreshed as well as the file.
    EXPECT_FALSE(noeud(f.TreeView1, QStringLiteral("Vider")));
}

}

TEST_P(FenetreReporting, ALongResultIsShownInPartsAndPrintedWhole)
{
    FormReporting& f = *fenetre;
    // All rows go in as one transaction, which avoids a commit for each of the 1001 inserts.
    db.beginTransaction();
    // 1001 rows make two full parts of 500 and a last one with a single row, which tests the
    // uneven end.
    for (int i = 1; i <= 1001; ++i)
        db.execute(QStringLiteral("Insert into Finance (NumSoc, Reference, TotalHT) values (1, ?, 10)"), {QStringLiteral("F-%1").arg(i)});
    db.commit();
    input::mouseClick(f.ImageActions[0], Qt::LeftButton);
    input::keyClicks(f.TitreReq, QStringLiteral("Factures"));
    // The order by Num ties references to parts: F-1 to F-500 come first, then F-501 to F-1000,
    // then F-1001.
    input::keyClicks(f.Requete, QStringLiteral("Select Reference, TotalHT from Finance order by Num"));
    input::mouseClick(f.Soumettre, Qt::LeftButton);
    ASSERT_TRUE(f.WebBrowser1->waitForLoad(60000));
    QString texte = f.WebBrowser1->waitForText();
    const QString note = QStringLiteral("(l'impression et l'export donnent toutes les lignes)");
    EXPECT_TRUE(texte.contains(QStringLiteral("Lignes 1 à 500 sur 1001 ") + note)) << texte.left(400).toStdString();
    EXPECT_TRUE(texte.contains(QLatin1String("F-500")));
    EXPECT_FALSE(texte.contains(QLatin1String("F-501")));
    // The row count is written on the last part only, and the first part has no link backwards.
    EXPECT_FALSE(texte.contains(QLatin1String("Nombre d'occurrences")));
    EXPECT_FALSE(texte.contains(QStringLiteral("‹ Précédentes")));
    EXPECT_TRUE(texte.contains(QLatin1String("Suivantes >")));
    captures(&f, QStringLiteral("reporting-parties"));
    // Gives the window one known size whether or not screenshots were taken, since they leave it
    // resized.
    f.resize(1200, 780);

    // "Suivantes >" twice, then "‹ Précédentes", clicked on the page.
    struct Pas {
        bool suivante;
        // Counted from 0, so part 1 is the second one, rows 501 to 1000.
        int partie;
        const char* libelle;
    };
    for (const Pas& pas : {Pas{true, 1, "Lignes 501 à 1000 sur 1001"}, Pas{true, 2, "Lignes 1001 à 1001 sur 1001"},
                           Pas{false, 1, "Lignes 501 à 1000 sur 1001"}}) {
        SCOPED_TRACE(pas.libelle);
        const QList<QPoint> liens = liensDuHaut(f.WebBrowser1);
        ASSERT_FALSE(liens.isEmpty());
        // The link backwards stands left of the one forwards, hence last for next and first for
        // previous. On the first and last part there is a single link, and both calls give the
        // same point.
        input::mouseClick(f.WebBrowser1->inputWidget(), Qt::LeftButton, {}, pas.suivante ? liens.last() : liens.first());
        // The part number is awaited before the load, because a click takes effect later and the
        // wait for a load could otherwise be met by the page still on screen.
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.partieAffichee() == pas.partie; }, 10000));
        ASSERT_TRUE(f.WebBrowser1->waitForLoad(60000));
        texte = f.WebBrowser1->waitForText();
        EXPECT_TRUE(texte.contains(QString::fromUtf8(pas.libelle))) << texte.left(400).toStdString();
        EXPECT_EQ(texte.contains(QLatin1String("Nombre d'occurrences : 1001")), pas.partie == 2);
        EXPECT_EQ(texte.contains(QLatin1String("F-1001")), pas.partie == 2);
        // F-777 lies between 501 and 1000, so it must appear on the middle part both times, going
        // forwards and coming back.
        EXPECT_EQ(texte.contains(QLatin1String("F-777")), pas.partie == 1);
        EXPECT_TRUE(texte.contains(QStringLiteral("‹ Précédentes")));
        EXPECT_EQ(texte.contains(QLatin1String("Suivantes >")), pas.partie < 2);
    }

    // Printing takes the whole page, every row and the totals.
    auto rec = std::make_unique<PagePrintRecorder>();
    PagePrintRecorder* r = rec.get();
    ScopedPagePrinter scope(std::move(rec));
    input::mouseClick(f.LabelImprimer, Qt::LeftButton, {}, QPoint(5, f.LabelImprimer->height() / 2));
    ASSERT_EQ(r->pages.size(), 1);
    const QByteArray imprimee = r->pages[0].bytes;
    // Counts the cells that open with a reference, one per row, in the raw bytes of the page. 1001
    // shows that printing does not stop at the part on screen, which at this point is rows 501 to
    // 1000.
    EXPECT_EQ(imprimee.count("<td><FONT SIZE=2>F-"), 1001);
    EXPECT_TRUE(imprimee.contains("Nombre d'occurrences : 1001"));
    EXPECT_FALSE(imprimee.contains("partie:"));

    // A short result afterwards is shown whole, without links between parts.
    f.Requete->setPlainText(QStringLiteral("Select Reference from Finance where Num <= 3"));
    input::mouseClick(f.Soumettre, Qt::LeftButton);
    ASSERT_TRUE(f.WebBrowser1->waitForLoad(60000));
    texte = f.WebBrowser1->waitForText();
    EXPECT_TRUE(texte.contains(QLatin1String("Nombre d'occurrences : 3")));
    EXPECT_FALSE(texte.contains(QLatin1String("Lignes ")));
    // Three rows stay under the limit of a part, and the state left by the long result must be
    // gone.
    EXPECT_FALSE(f.pages().decoupee());
}

ORV_BOTH_ENGINES(FenetreReporting);
