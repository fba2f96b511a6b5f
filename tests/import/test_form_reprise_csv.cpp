// The import window driven as a user does: the file typed, the separator confirmed, the hover
// box over the mapping list, a target chosen from the list, the run and its interruption.
#include "DbTestSupport.h"
#include "WindowInput.h"
#include "TestEnv.h"

#include "import/ui/FormRepriseCSV.h"
#include "shared/Clock.h"
#include "shared/MessageBox.h"
#include "shared/ui/BoutonOrv.h"
#include "shell/ui/Navigation.h"

#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QApplication>
#include <QScreen>

#include "QtPrint.h"

using namespace orv;
using namespace orv::import;

namespace {

// A button is clicked on its caption, where the pointer lands.
void cliquerRepriseCSV(BoutonOrv* b)
{
    QCoreApplication::processEvents();
    input::mouseClick(b->caption(), Qt::LeftButton, {}, b->caption()->rect().center());
}

class ImportFormRepriseCSV : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        if (GetParam() == Engine::MySQL)
            GTEST_SKIP() << "the window is driven on one engine";
        ASSERT_FALSE(db.isNull());
        chemin = dir.filePath(QStringLiteral("Clients.csv"));
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Societe;Nom;Prenom;Email\r\n");
        for (int i = 1; i <= 30; ++i)
            f.write(QStringLiteral("Societe %1;Martin%1;Zoé;z%1@exemple-%1.fr\r\n").arg(i).toUtf8());
        f.close();
        w = std::make_unique<FormRepriseCSV>();
        w->setBase(&db);
        w->resize(1000, 820);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    }
    void TearDown() override
    {
        w.reset();
        test::EngineTest::TearDown();
    }

    // The path typed, the separator box edited and confirmed: the analysis.
    void analyserParLaFenetre()
    {
        input::keyClicks(w->fic(), chemin);
        w->sepaCols()->selectAll();
        input::keyClicks(w->sepaCols(), QStringLiteral(";"));
        ASSERT_TRUE(w->valideSepa()->isVisible());
        cliquerRepriseCSV(w->valideSepa());
        ASSERT_FALSE(w->valideSepa()->isVisible());
    }

    QTemporaryDir dir;
    QString chemin;
    std::unique_ptr<FormRepriseCSV> w;
};

}

TEST_P(ImportFormRepriseCSV, AnalysisHoverBoxAndTargetChoice)
{
    MessageRecorder boites;
    analyserParLaFenetre();
    EXPECT_EQ(w->nbCols()->text(), QStringLiteral("3"));
    EXPECT_EQ(w->enteteCols()->text(), QStringLiteral("Oui"));
    EXPECT_FALSE(w->previsu()->toPlainText().isEmpty());
    ASSERT_EQ(w->mappage()->count(), 4);
    EXPECT_EQ(w->categorie()->text(), QStringLiteral("CLIENTS"));

    // The hover box follows the line under the pointer and leaves with it.
    const QRect r = w->mappage()->visualItemRect(w->mappage()->item(1));
    input::mouseMove(w->mappage()->viewport(), r.center());
    QTRY_VERIFY(w->cadreSurvol()->isVisible());
    EXPECT_TRUE(w->texteSurvol()->text().contains(w->definition().cible(1).isEmpty() ? QStringLiteral("non importée")
                                                                                       : w->definition().cible(1)));
    EXPECT_EQ(w->cadreSurvol()->geometry().top(), r.top());

    // A double click opens the targets; a click on one maps the column.
    const QPoint ligne3 = input::pointDeLigne(w->mappage()->viewport(), w->mappage()->visualItemRect(w->mappage()->item(3)));
    input::mouseClick(w->mappage()->viewport(), Qt::LeftButton, {}, ligne3);
    input::mouseDClick(w->mappage()->viewport(), Qt::LeftButton, {}, ligne3);
    ASSERT_TRUE(w->listeChamps()->isVisible());
    const QList<QListWidgetItem*> items = w->listeChamps()->findItems(QStringLiteral("EMAIL CONTACT"), Qt::MatchExactly);
    ASSERT_FALSE(items.isEmpty()) << w->definition().listeChamps.join(u'|').toStdString();
    w->listeChamps()->scrollToItem(items[0]);
    input::mouseClick(w->listeChamps()->viewport(), Qt::LeftButton, {}, input::pointDeLigne(w->listeChamps()->viewport(), w->listeChamps()->visualItemRect(items[0])));
    EXPECT_FALSE(w->listeChamps()->isVisible());
    EXPECT_EQ(w->definition().cible(3), QStringLiteral("EMAIL CONTACT"));
    EXPECT_TRUE(w->mappage()->item(3)->text().contains(QStringLiteral("EMAIL CONTACT")));
    EXPECT_TRUE(boites.shown.isEmpty());
}

TEST_P(ImportFormRepriseCSV, RunShowsProgressAndStopsOnRequest)
{
    MessageRecorder boites;
    analyserParLaFenetre();
    // Interrupted at its first look at the window's events.
    QCoreApplication::processEvents();
    QTimer::singleShot(0, w.get(), [this] {
        input::mouseClick(w->interrompre()->caption(), Qt::LeftButton, {}, w->interrompre()->caption()->rect().center());
    });
    input::mouseClick(w->integrer()->caption(), Qt::LeftButton, {}, w->integrer()->caption()->rect().center());
    const int apresInterruption = db.scalar(QStringLiteral("select count(*) from Societes")).toInt();
    EXPECT_LT(apresInterruption, 30);
    ASSERT_FALSE(boites.shown.isEmpty());

    // A full run: every company, the progress label written, the file box emptied.
    boites.shown.clear();
    w->fic()->selectAll();
    input::keyClicks(w->fic(), chemin);
    input::mouseClick(w->majI(), Qt::LeftButton);
    cliquerRepriseCSV(w->integrer());
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Societes")).toInt(), 30);
    EXPECT_FALSE(w->label1()->text().isEmpty());
    EXPECT_TRUE(w->fic()->text().isEmpty());
    // A completed run asks for a new file: Intégrer is put away.
    EXPECT_FALSE(w->integrer()->isVisible());
    ASSERT_FALSE(boites.shown.isEmpty());
}

// Workbooks of every BIFF version a spreadsheet library writes, analysed through the window as
// a recruiter types their path: the sheet's titles are read and mapped, no box opens.
TEST_P(ImportFormRepriseCSV, EveryBiffVersionIsAnalysedThroughTheWindow)
{
    if (!lectureXlsDisponible())
        GTEST_SKIP() << "this build has no orvelle-xls (libgsf-1-dev)";
    for (const char* nom : {"sheetjs-biff2.xls", "sheetjs-biff4.xls", "sheetjs-excel95.xls", "sheetjs-petit.xls",
                            "sheetjs-400-rangs.xls"}) {
        SCOPED_TRACE(nom);
        chemin = dir.filePath(QString::fromLatin1(nom));
        QFile::remove(chemin);
        ASSERT_TRUE(QFile::copy(QStringLiteral(ORV_CLASSEURS_MONDE_DIR "/") + QString::fromLatin1(nom), chemin));
        MessageRecorder boites;
        w->fic()->selectAll();
        analyserParLaFenetre();
        EXPECT_TRUE(boites.shown.isEmpty()) << (boites.shown.isEmpty() ? std::string() : boites.shown[0].texte.toStdString());
        EXPECT_EQ(w->fic()->text(), chemin);
        const QString apercu = w->previsu()->toPlainText();
        for (const char* ligne : {"NOM = Nom\n", "VILLE = Ville\nCP = CP\n"})
            EXPECT_TRUE(apercu.contains(QLatin1String(ligne))) << ligne << apercu.toStdString();
        EXPECT_GE(w->mappage()->count(), 8);
    }
}

// The window after an analysis, with the hover box shown and the category list dropped down,
// at its size on two screens (ORV_SCREENSHOT_DIR=<folder>).
TEST_P(ImportFormRepriseCSV, Screenshots)
{
    const QString dossier = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
    if (dossier.isEmpty())
        GTEST_SKIP() << "ORV_SCREENSHOT_DIR not set";
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie) values ('A', 'CLIENTS'), "
                                          "('B', 'PROSPECTS'), ('C', 'FOURNISSEURS'), ('D', 'CANDIDATS'), "
                                          "('E', 'SALON DE L''EMPLOI 2026')")));
    MessageRecorder boites;
    analyserParLaFenetre();
    input::mouseClick(w->image2(), Qt::LeftButton);
    ASSERT_TRUE(w->listeCategories()->isVisible());
    for (const QSize ecran : {QSize(1600, 1000), QSize(1366, 768)}) {
        // The screen's free area less a task bar.
        w->resize(tailleRepriseCSV(ecran - QSize(0, 40)));
        QApplication::processEvents();
        input::mouseClick(w->image2(), Qt::LeftButton);
        input::mouseClick(w->image2(), Qt::LeftButton);
        input::mouseMove(w->mappage()->viewport(), input::pointDeLigne(w->mappage()->viewport(), w->mappage()->visualItemRect(w->mappage()->item(2))));
        QApplication::processEvents();
        QTest::qWait(50);
        EXPECT_TRUE(w->listeCategories()->isVisible());
        EXPECT_LE(w->listeCategories()->geometry().bottom(), w->height());
        w->grab().save(dossier + QStringLiteral("/reprise-csv-%1x%2.png").arg(ecran.width()).arg(ecran.height()));
    }
}

TEST(ImportFenetreRepriseCSV, RegisteredUnderItsName)
{
    installFormRepriseCSV();
    EXPECT_TRUE(fenetreEnregistree(QStringLiteral("FormRepriseCSV")));
}

ORV_BOTH_ENGINES(ImportFormRepriseCSV);
