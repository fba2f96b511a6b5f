// The candidate screen driven by real mouse events on its tree: Ctrl and Shift selections, a
// drop onto a status group, the menus a right click prepares and the large group's question.
// With ORV_SCREENSHOT_DIR set it also draws the screen with a grouped tree (formcv.png).
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "candidates/ui/FormCV.h"
#include "shared/Clock.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/Triggers.h"
#include "shared/ui/KeyedTree.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

using namespace orv;

namespace {

class EcranCV : public ::testing::Test {
protected:
    void SetUp() override
    {
        state().reset();
        state().Chemin = test::freshFolder(QStringLiteral("data"));
        QDir().mkpath(state().Chemin + QStringLiteral("/PJ"));
        SqliteTarget t;
        t.path = state().Chemin + QStringLiteral("/Lumacontact.dat");
        t.createIfMissing = true;
        db = Database::sqlite(t);
        ASSERT_TRUE(db.open());
        form = std::make_unique<FormCV>();
        form->liste().setBase([this] { return db; });
        form->souris().base = [this] { return db; };
        form->setMenusModaux(false);
        form->resize(1400, 800);
    }
    void TearDown() override
    {
        form.reset();
        setProcessTrigger({});
        db.close();
        state().reset();
    }
    void candidat(const QString& nom, const QString& statut, int numSoc = 0)
    {
        ASSERT_TRUE(db.execute(QStringLiteral("insert into CV (Nom, Prenom, StatutCV, Fonction, CP, NumSoc, NumContact) "
                                              "values (?, 'Jean', ?, 'Comptable', '69003', ?, 0)"),
                               {nom, statut, numSoc}));
    }
    void montrer()
    {
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->InitListeCV();
        QApplication::processEvents();
    }
    QWidget* vue() { return form->ListeCV()->viewport(); }
    QPoint at(const QString& cle) { return form->ListeCV()->centreNoeud(cle); }
    void glisser(const QString& de, const QString& vers)
    {
        QTest::mouseMove(vue(), at(de));
        QTest::mousePress(vue(), Qt::LeftButton, Qt::NoModifier, at(de));
        QMouseEvent move(QEvent::MouseMove, at(vers), vue()->mapToGlobal(at(vers)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(vue(), &move);
        QTest::mouseRelease(vue(), Qt::LeftButton, Qt::NoModifier, at(vers));
    }

    FixedClock horloge{QDateTime(QDate(2026, 3, 15), QTime(10, 0))};
    Database db;
    std::unique_ptr<FormCV> form;
};

}

TEST_F(EcranCV, CtrlAndShiftClicksSelectCandidates)
{
    for (int i = 1; i <= 4; ++i)
        candidat(QStringLiteral("NOM%1").arg(i), QStringLiteral("Placé"));
    montrer();
    QTest::mouseClick(vue(), Qt::LeftButton, Qt::NoModifier, at(QStringLiteral("s1")));
    EXPECT_EQ(state().fieldText(QStringLiteral("FormCV.Num")), QStringLiteral("1"));
    QTest::mouseClick(vue(), Qt::LeftButton, Qt::ControlModifier, at(QStringLiteral("s3")));
    EXPECT_EQ(form->liste().etat().SelectionCV, QStringLiteral("1 3 "));
    QTest::mouseClick(vue(), Qt::LeftButton, Qt::NoModifier, at(QStringLiteral("s2")));
    EXPECT_TRUE(form->liste().etat().SelectionCV.isEmpty());
    QTest::mouseClick(vue(), Qt::LeftButton, Qt::ShiftModifier, at(QStringLiteral("s4")));
    EXPECT_EQ(form->liste().etat().SelectionCV, QStringLiteral("2 3 4 "));
    EXPECT_EQ(form->ListeCV()->backColor(QStringLiteral("s3")), couleurRGB(192, 192, 192));
}

TEST_F(EcranCV, ADropOntoAStatusGroupWritesOneEventPerCandidateAndFiresTrigger7)
{
    candidat(QStringLiteral("UN"), QStringLiteral("Brouillon"), 21);
    candidat(QStringLiteral("DEUX"), QStringLiteral("Brouillon"), 22);
    candidat(QStringLiteral("TROIS"), QStringLiteral("Placé"), 23);
    montrer();
    int declenchements = 0;
    setProcessTrigger([&](int d, const QString&) { declenchements += d == 7; });
    QTest::mouseClick(vue(), Qt::LeftButton, Qt::NoModifier, at(QStringLiteral("s1")));
    QTest::mouseClick(vue(), Qt::LeftButton, Qt::ControlModifier, at(QStringLiteral("s2")));
    MessageRecorder oui(6);
    glisser(QStringLiteral("s1"), QStringLiteral("s3"));
    ASSERT_EQ(oui.shown.size(), 1);
    EXPECT_EQ(declenchements, 2);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Evenements where Detail like 'Changement de StatutCV de : Brouillon vers Placé'")).toInt(), 2);
    EXPECT_EQ(form->ListeCV()->parentKey(QStringLiteral("s2")), QStringLiteral("Placé"));
}

TEST_F(EcranCV, RightClicksPrepareTheirMenusAndALargeGroupAsksFirst)
{
    db.beginTransaction();
    for (int i = 0; i < 701; ++i)
        candidat(QStringLiteral("A%1").arg(i), QStringLiteral("Vivier"));
    candidat(QStringLiteral("B"), QStringLiteral("Placé"));
    db.commit();
    montrer();
    QTest::mouseClick(vue(), Qt::RightButton, Qt::NoModifier, at(QStringLiteral("s702")));
    ASSERT_EQ(form->dernierMenu(), form->MenuCandidat());
    QMenu* statut = form->MenuCandidat()->findChild<QMenu*>(QStringLiteral("MenuStatutDeb"));
    ASSERT_TRUE(statut);
    bool coche = false;
    for (QAction* a : statut->actions())
        coche = coche || (a->isChecked() && a->text() == QStringLiteral("Placé"));
    EXPECT_TRUE(coche);
    QTest::mouseClick(vue(), Qt::RightButton, Qt::NoModifier, at(QStringLiteral("Placé")));
    EXPECT_EQ(form->dernierMenu(), form->MenuParent());
    {
        MessageRecorder non(7);
        QTest::mouseClick(vue(), Qt::LeftButton, Qt::NoModifier, at(QStringLiteral("sVivier")));
        EXPECT_EQ(non.shown.size(), 1u);
        EXPECT_EQ(form->ListeCV()->childCount(QStringLiteral("Vivier")), 1);
    }
    MessageRecorder oui(6);
    QTest::mouseClick(vue(), Qt::LeftButton, Qt::NoModifier, at(QStringLiteral("sVivier")));
    EXPECT_EQ(form->ListeCV()->childCount(QStringLiteral("Vivier")), 701);
}

TEST_F(EcranCV, Screenshot)
{
    const QString out = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_SCREENSHOT_DIR not set";
    const char* statuts[] = {"Brouillon", "Brouillon - Cand. indirecte", "Contacté", "Entretien", "Placé", "Vivier"};
    db.beginTransaction();
    for (int i = 0; i < 60; ++i)
        candidat(QStringLiteral("CANDIDAT%1").arg(i, 2, 10, QLatin1Char('0')), QString::fromUtf8(statuts[i % 6]));
    db.commit();
    for (const QSize s : {QSize(1600, 900), QSize(1366, 700)}) {
        form->resize(s);
        montrer();
        QApplication::processEvents();
        form->grab().save(out + QStringLiteral("/formcv-%1.png").arg(s.width()));
    }
}
