// The import assistant window drives a folder intake offscreen.
#include "IntakeTestSupport.h"
#include "WindowInput.h"

#include <QApplication>
#include <QListWidget>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include "candidates/intake/ui/FormAssistImport.h"
#include "candidates/card/ui/FormModifCV.h"
#include <QFrame>
#include <QLineEdit>
#include "shared/ui/BoutonOrv.h"

using namespace orv;
using test::IntakeTest;
using test::texteCV;

namespace {
// Runs the event loop for at least ms milliseconds. The time is tested after the body, so 0 still
// gives one round of event processing. The 1 ms sleep keeps the loop from using a whole core while
// it waits.
void attendreAssist(int ms)
{
    QElapsedTimer t;
    t.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    } while (t.elapsed() < ms);
}
}

// One "Suivant" lists the folder and takes its files in: before, the list showed and nothing
// moved until a second "Suivant" nobody was asked for.
TEST_F(IntakeTest, AssistantListsAFolderThenIntegratesItWithButtonsLockedDuringThePass)
{
    // One file sits in a subfolder and the other at the root, so a count of two lines below means
    // the listing went down into subfolders.
    ecrire(QStringLiteral("a/morvan.txt"), texteCV(QStringLiteral("Anne"), QStringLiteral("MORVAN"),
                                                   QStringLiteral("anne.morvan@orange.fr"), QStringLiteral("35000 Rennes")));
    ecrire(QStringLiteral("lebrun.txt"), texteCV(QStringLiteral("Paul"), QStringLiteral("LEBRUN"),
                                                 QStringLiteral("paul.lebrun@free.fr"), QStringLiteral("44000 Nantes")));
    FormAssistImport w;
    // The folder question is answered by this hook with the fixture's source folder, so the test
    // needs nobody at a dialog.
    w.choisirDossier = [&] { return sources; };
    w.show();
    EXPECT_FALSE(w.boutonInterrompre()->isEnabled());

    w.choisirSource(SourceDossier);
    w.BoutonOrv2_Click();  // the listing, then the pass run from the event loop
    ASSERT_EQ(w.Resultat()->count(), 2);
    // The click has returned with both files listed and neither counted as done: the title still
    // reads 0 out of 2.
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Intégration 0/2"));
    EXPECT_FALSE(w.boutonSuivant()->isEnabled()) << "a second click would start a second pass";

    bool verrouille = false;
    // A single round of events lets the queued pass begin before the first look at the buttons.
    attendreAssist(0);
    // Up to 200 waits of at least 10 ms, about two seconds, cut short as soon as both candidates
    // are in the table.
    for (int i = 0; i < 200 && compter(QStringLiteral("select count(*) from CV")) < 2; ++i) {
        // The locked state is "Suivant" disabled together with the interrupt button enabled. It is
        // sampled between waits, so a quick pass can finish without being seen in it.
        if (!w.boutonSuivant()->isEnabled() && w.boutonInterrompre()->isEnabled())
            verrouille = true;
        attendreAssist(10);
    }
    // The second row can be in the table before the window has finished its own update, hence one
    // more short wait.
    attendreAssist(20);
    // Either the lock was seen, or the pass had already ended and hidden the button, which covers
    // a pass too quick to sample.
    EXPECT_TRUE(verrouille || !w.boutonSuivant()->isVisible());
    EXPECT_EQ(compter(QStringLiteral("select count(*) from CV")), 2);
    // The root file comes first in the list and the one from the subfolder second, which is why
    // MORVAN is looked for at index 1.
    EXPECT_TRUE(w.Resultat()->item(0)->text().endsWith(statut::Cree)) << w.Resultat()->item(0)->text().toStdString();
    EXPECT_TRUE(w.Resultat()->item(1)->text().contains(QStringLiteral("MORVAN Anne")));
    EXPECT_FALSE(w.boutonSuivant()->isVisible());
}

TEST_F(IntakeTest, ManualEntrySourceOpensTheEditWindowForANewCandidate)
{
    FormAssistImport w;
    w.show();
    EXPECT_TRUE(FormAssistImport::sourceOfferte(SourceSaisieManuelle));
    EXPECT_TRUE(FormAssistImport::sourceOfferte(SourceOutlook));
    w.choisirSource(SourceSaisieManuelle);
    w.BoutonOrv2_Click();
    FormModifCV* edition = nullptr;
    // The click hands back no window, so the edit window is found among the visible top-level
    // widgets by its type.
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<FormModifCV*>(t); f && f->isVisible())
            edition = f;
    ASSERT_NE(edition, nullptr);
    EXPECT_TRUE(edition->champ(QStringLiteral("Num"))->text().isEmpty());
    EXPECT_EQ(w.ouvrirSaisieManuelle(), edition) << "the open window is reused";
    // The invitation follows the window's timer: wait for it rather than for a fixed time,
    // which a loaded machine overruns.
    EXPECT_TRUE(QTest::qWaitFor([&] { return edition->invitationCollage()->isVisible(); }, 5000))
        << "a new record invites a paste";
    edition->Annuler_Click();
    attendreAssist(50);

    // With this setting at 1 the plain files source stays on offer, while the folder and manual
    // entry sources are withdrawn.
    state().setSetting(QStringLiteral("ModeSynchro"), QStringLiteral("1"));
    EXPECT_TRUE(FormAssistImport::sourceOfferte(SourceFichiers));
    EXPECT_FALSE(FormAssistImport::sourceOfferte(SourceDossier));
    EXPECT_FALSE(FormAssistImport::sourceOfferte(SourceSaisieManuelle));
}

TEST_F(IntakeTest, AfterAPassPrecedentLeadsToASecondImportWithoutARestart)
{
    ecrire(QStringLiteral("a/morvan.txt"), texteCV(QStringLiteral("Anne"), QStringLiteral("MORVAN"),
                                                   QStringLiteral("anne.morvan@orange.fr"), QStringLiteral("35000 Rennes")));
    ecrire(QStringLiteral("b/lebrun.txt"), texteCV(QStringLiteral("Paul"), QStringLiteral("LEBRUN"),
                                                   QStringLiteral("paul.lebrun@free.fr"), QStringLiteral("44000 Nantes")));
    FormAssistImport w;
    QString dossier = QStringLiteral("a");
    // The hook captures dossier by reference: changing the variable later in the test sends the
    // next listing to another folder.
    w.choisirDossier = [&] { return QDir(sources).filePath(dossier); };
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // A BoutonOrv is clicked through its caption widget, and the position is given in that
    // widget's own coordinates.
    auto cliquer = [](BoutonOrv* b) { input::mouseClick(b->caption(), Qt::LeftButton, {}, b->caption()->rect().center()); };
    QWidget* optionDossier = w.findChild<QWidget*>(QStringLiteral("SourceCV7"));
    input::mouseClick(optionDossier, Qt::LeftButton, {}, QPoint(8, optionDossier->height() / 2));

    cliquer(w.boutonSuivant());  // the listing and the pass
    attendreAssist(300);
    // One row shows that only folder "a" was read. Had the listing taken the parent folder, both
    // files would have come in.
    ASSERT_EQ(compter(QStringLiteral("select count(*) from CV")), 1);
    EXPECT_FALSE(w.boutonSuivant()->isVisible());

    cliquer(w.boutonPrecedent());
    EXPECT_FALSE(w.Resultat()->isVisible());
    EXPECT_TRUE(optionDossier->isVisible()) << "the source page is back";
    ASSERT_TRUE(w.boutonSuivant()->isVisible());

    // The same source again: the used-up list is not run a second time, a new folder is listed.
    dossier = QStringLiteral("b");
    cliquer(w.boutonSuivant());
    // The count is 1 and not 2, so the line of the first import was replaced instead of being kept
    // above the new one.
    ASSERT_EQ(w.Resultat()->count(), 1);
    attendreAssist(300);
    EXPECT_EQ(compter(QStringLiteral("select count(*) from CV")), 2);
    EXPECT_TRUE(w.Resultat()->item(0)->text().contains(QStringLiteral("LEBRUN Paul")));
}
