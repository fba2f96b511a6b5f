/*
 * Checks the footer's two texts: the notices that workstations exchange through a file in the data
 * folder, and the status line. A notice written here shows directly, while one added to the file
 * by another workstation is picked up by rafraichir() and starts a fade that fondu() carries on
 * step by step. Until the background is white again, the poll leaves the file alone. The tests
 * call both methods themselves, in a fresh folder set before the footer is loaded.
 */
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "../common/TestEnv.h"
#include "shared/Footer.h"
#include "shared/ProgramState.h"
#include "shell/NoticeFile.h"
#include "shell/ui/FormBasDePage.h"

using namespace orv;

namespace {

class FooterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        state().reset();
        state().Chemin = test::freshFolder(QStringLiteral("pied"));
        state().Utilisateur = QStringLiteral("Marie Dupont");
    }
    void TearDown() override { state().reset(); }
    // White is the resting colour, so this tells whether a fade is over.
    static bool white(QLineEdit* l) { return l->palette().color(QPalette::Base) == QColor(255, 255, 255); }
};

}

TEST_F(FooterTest, PollShowsAnotherWorkstationsNoticeAndEmptiesALargeFile)
{
    FormBasDePage f;
    f.charger();
    f.show();
    EXPECT_TRUE(state().fieldOn(QStringLiteral("FormBasDePage.Visible")));
    EXPECT_EQ(f.log()->text(), QStringLiteral("Bonjour"));

    // Its own notice shows at once, without a fade, and is not read again.
    EcrireLog(QStringLiteral("Nouveau client"));
    EXPECT_TRUE(f.log()->text().endsWith(QStringLiteral("MD : Nouveau client")));
    EXPECT_TRUE(white(f.log()));
    f.rafraichir();
    EXPECT_TRUE(white(f.log()));

    // Another workstation's notice: shown with the fade's first colour.
    ASSERT_TRUE(ajouterNotice(f.fichier(), QStringLiteral("11:00 PD : Paul Durand, bonjour.")));
    f.rafraichir();
    EXPECT_EQ(f.log()->text(), QStringLiteral("11:00 PD : Paul Durand, bonjour."));
    EXPECT_EQ(f.log()->palette().color(QPalette::Base), QColor(255, 153, 17));

    // While it fades, the poll waits; once white, a file over 3000 bytes is emptied.
    QFile file(f.fichier());
    ASSERT_TRUE(file.open(QIODevice::Append));
    // These 3002 bytes alone exceed the limit, whatever the notices before them take.
    file.write(QByteArray(3000, 'x') + "\r\n");
    file.close();
    f.rafraichir();
    EXPECT_GT(QFileInfo(f.fichier()).size(), 3000);
    // Six steps are enough to bring the first colour back to white.
    for (int i = 0; i < 6; ++i)
        f.fondu();
    EXPECT_TRUE(white(f.log()));
    f.rafraichir();
    EXPECT_EQ(QFileInfo(f.fichier()).size(), 0);
}

TEST_F(FooterTest, StatusLineAndAutoRuns)
{
    FormBasDePage f;
    f.charger();
    AfficherInfo(QStringLiteral("Import 3/40"));
    EXPECT_EQ(f.infoSysteme()->text(), QStringLiteral("Import 3/40"));
    EXPECT_EQ(state().fieldText(QStringLiteral("FormBasDePage.InfoSysteme")), QStringLiteral("Import 3/40"));
    // In a background run AfficherInfo() must leave the line as it was, so the earlier text is
    // still expected.
    state().Commande = QStringLiteral("Auto");
    AfficherInfo(QStringLiteral("rien"));
    EXPECT_EQ(f.infoSysteme()->text(), QStringLiteral("Import 3/40"));
}
