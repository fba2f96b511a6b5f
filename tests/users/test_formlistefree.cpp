// The editor window of the lists kept in the database, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>

#include "TestEnv.h"
#include "database/SharedDatabase.h"
#include "shared/ProgramState.h"
#include "users/ListesFree.h"
#include "users/ui/FormListeFree.h"

using namespace orv;

namespace {

// Each test starts from a reset state, an empty folder and an open base, with database mode forced
// on, so that editerListesFree() leads to the window that installFormListeFree() plugs in. The
// tests then press the window's own buttons and read the result from the state and the Documents
// table.
class FormListeFreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        state().reset();
        // The shared connection is replaced before the folder changes, so that OuvrirBase() below
        // does not carry on with the base of an earlier test.
        BaseCommune() = Database();
        state().Chemin = test::freshFolder(QStringLiteral("formlistefree"));
        setListeFreeModeBase([] { return true; });
        ASSERT_TRUE(OuvrirBase());
        installFormListeFree();
    }
    void TearDown() override
    {
        // topLevelWidgets() returns a list of its own, so deleting a window inside the loop does
        // not disturb the iteration. The search goes by object name and not by visibility, which
        // also catches a window that was hidden but still exists.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("FormListeFree"))
                delete w;
        setListeFreeEditor({});
        setListeFreeModeBase({});
        BaseCommune().close();
        BaseCommune() = Database();
        state().reset();
    }
    // Returns the editor only while it is visible. The tests therefore use it both to reach the
    // window and, through a null result, to check that a button closed it.
    FormListeFree* window()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<FormListeFree*>(w); f && f->isVisible())
                return f;
        return nullptr;
    }
    int rows()
    {
        return OuvrirBase()
            .scalar(QStringLiteral("Select Count(*) from Documents where NumSoc = -4 and NomDocument = ?"), {kNomListeFree})
            .toInt();
    }
};

}

TEST_F(FormListeFreeTest, NewListsThenValiderStoresAndLoads)
{
    editerListesFree();
    FormListeFree* w = window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Edition contenu liste free"));
    EXPECT_EQ(w->BoutonOrv1()->text(), QStringLiteral("Valider"));
    EXPECT_EQ(w->BoutonOrv2()->text(), QStringLiteral("Annuler"));
    EXPECT_TRUE(w->NumDoc.isEmpty());
    // toPlainText() gives LF line ends, so the headers are compared with "\n" here although the
    // template itself is built with CRLF.
    EXPECT_EQ(w->texteListeFree()->toPlainText(),
              QStringLiteral("ListeFree1Soc:\n\nListeFree1CV:\n\nListeFree2CV:\n\nListeFree3CV:\n\n"));
    EXPECT_TRUE(state().fieldOn(QStringLiteral("FormListeFree.Visible")));

    w->texteListeFree()->setPlainText(QStringLiteral("ListeFree1Soc:\nBTP\nCommerce\n\nListeFree1CV:\nAnglais\n"));
    w->BoutonOrv1()->click();
    EXPECT_EQ(window(), nullptr);
    EXPECT_FALSE(state().fieldOn(QStringLiteral("FormListeFree.Visible")));
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(state().field(kChampListeFree1Soc).toStringList(),
              (QStringList{QStringLiteral("BTP"), QStringLiteral("Commerce")}));
    EXPECT_EQ(state().field(kChampListeFree1CV).toStringList(), QStringList{QStringLiteral("Anglais")});

    // Opened again: the stored text and its Num.
    editerListesFree();
    // The window is looked up again because the pointer from the first opening belongs to a window
    // that has since been closed.
    w = window();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->NumDoc.isEmpty());
    EXPECT_TRUE(w->texteListeFree()->toPlainText().startsWith(QStringLiteral("ListeFree1Soc:\nBTP\nCommerce\n")));
}

TEST_F(FormListeFreeTest, AnnulerStoresNothing)
{
    editerListesFree();
    FormListeFree* w = window();
    ASSERT_NE(w, nullptr);
    w->texteListeFree()->setPlainText(QStringLiteral("ListeFree1Soc:\nBTP\n"));
    w->BoutonOrv2()->click();
    EXPECT_EQ(window(), nullptr);
    EXPECT_EQ(rows(), 0);
}

TEST(FormListeFreePlacement, CentredOnTheMainWindow)
{
    // Half of the space left on each side is added to the corner: x = 100 + (1000 - 400) / 2 = 400
    // and y = 50 + (800 - 300) / 2 = 300.
    EXPECT_EQ(FormListeFree::placement(QRect(100, 50, 1000, 800), QSize(400, 300)), QPoint(400, 300));
    // A window larger than the main one gets a negative offset, (300 - 400) / 2 = -50 and (200 -
    // 300) / 2 = -50, and the result is not pulled back to zero.
    EXPECT_EQ(FormListeFree::placement(QRect(0, 0, 300, 200), QSize(400, 300)), QPoint(-50, -50));
}
