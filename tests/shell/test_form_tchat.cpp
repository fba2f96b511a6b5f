/*
 * Plays both ends of a chat message in one process. One user picks a recipient and types; the text
 * must reach the window's log and the notice file under state().Chemin. The window is then
 * deleted, the user name in the shared state is changed, and the footer's refresh must bring up
 * the recipient's chat from that same file. The fixture puts the same names in the shared state
 * and in the base before it installs the chat.
 */
#include <QApplication>
#include "WindowInput.h"
#include <QTest>
#include <gtest/gtest.h>

#include "../common/TestEnv.h"
#include "database/SharedDatabase.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shell/NoticeFile.h"
#include "shell/ui/FormBasDePage.h"
#include "shell/ui/FormTchat.h"
#include "shell/ui/Navigation.h"

using namespace orv;

namespace {

class FormTchatTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        state().reset();
        state().Chemin = test::freshFolder(QStringLiteral("tchat"));
        state().Utilisateur = QStringLiteral("Anne Blanc");
        state().setSetting(QStringLiteral("RaisonSociale"), QStringLiteral("ACME"));
        state().setField(fields::Principale::ListeUtilisateurs,
                         QStringList{QStringLiteral("Anne Blanc"), QStringLiteral("ACME"), QStringLiteral("Bruno Cadet")});
        // The chat takes the users as the base holds them.
        Database db = OuvrirBase();
        // Each name is bound twice, as UserName and as Utilisateur.
        for (const char* nom : {"Anne Blanc", "ACME", "Bruno Cadet"})
            db.execute(QStringLiteral("insert into Utilisateurs (UserName, ComputerName, Utilisateur) values (?, 'poste', ?)"),
                       {QString::fromUtf8(nom), QString::fromUtf8(nom)});
        installFormTchat();
    }
    void TearDown() override
    {
        // Removes the window a test leaves open, before the base is closed and the state reset.
        if (FormTchat* w = FormTchat::instance())
            delete w;
        enregistrerFenetre(QStringLiteral("FormTchat"), {});
        BaseCommune().close();
        BaseCommune() = Database();
        state().reset();
    }
};

}

TEST_F(FormTchatTest, TypedMessageGoesToTheChosenUserAndRaisesTheirChat)
{
    FormTchat* w = FormTchat::amenerDevant();
    ASSERT_TRUE(w);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    // Three names were stored and "Tous" takes the first row, so three rows mean that one of the
    // names is not offered.
    ASSERT_EQ(w->listeUtilisateurs()->count(), 3);
    EXPECT_EQ(w->listeUtilisateurs()->item(0)->text(), QStringLiteral("Tous"));
    EXPECT_EQ(w->vousEcrivez()->text(), QStringLiteral("Vous écrivez à : Tous"));

    // A click on Bruno makes him the recipient and puts the focus in the message box.
    QListWidgetItem* bruno = w->listeUtilisateurs()->item(2);
    input::mouseClick(w->listeUtilisateurs()->viewport(), Qt::LeftButton, {},
                      input::pointDeLigne(w->listeUtilisateurs()->viewport(), w->listeUtilisateurs()->visualItemRect(bruno)));
    EXPECT_EQ(w->vousEcrivez()->text(), QStringLiteral("Vous écrivez à : Bruno Cadet"));
    EXPECT_EQ(w->profil()->text(), QStringLiteral("Utilisateur"));
    EXPECT_EQ(w->derniereAction()->text(), QStringLiteral("Pas d'action effectuée aujourd'hui"));
    // Focus can only be required when the application has an active window, which some platforms
    // never give it.
    EXPECT_TRUE(w->messageInstantane()->hasFocus() || !QApplication::activeWindow());

    input::keyClicks(w->messageInstantane(), QStringLiteral("Reunion a 14h"));
    input::keyClick(w->messageInstantane(), Qt::Key_Return);
    EXPECT_TRUE(w->messageInstantane()->text().isEmpty());
    // The sender is shown by initials, Anne Blanc giving AB, and the recipient by full name. The
    // file's last line must end the same way.
    EXPECT_TRUE(w->log()->toPlainText().endsWith(QStringLiteral("AB : Bruno Cadet > Reunion a 14h\n")));
    const QString fichier = fichierNotices(state().Chemin);
    EXPECT_TRUE(derniereLigneNotices(fichier).endsWith(QStringLiteral("AB : Bruno Cadet > Reunion a 14h")));

    // On Bruno's workstation the footer's poll brings his chat forward.
    delete w;
    state().Utilisateur = QStringLiteral("Bruno Cadet");
    FormBasDePage pied;
    pied.charger();
    pied.rafraichir();
    FormTchat* chez = FormTchat::instance();
    ASSERT_TRUE(chez);
    EXPECT_TRUE(chez->isVisible());
    EXPECT_TRUE(chez->log()->toPlainText().contains(QStringLiteral("Bruno Cadet > Reunion a 14h")));

    // "cls" typed there empties the file.
    input::keyClicks(chez->messageInstantane(), QStringLiteral("cls"));
    input::keyClick(chez->messageInstantane(), Qt::Key_Return);
    EXPECT_TRUE(chez->log()->toPlainText().isEmpty());
    EXPECT_EQ(QFileInfo(fichier).size(), 0);
}
