#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <gtest/gtest.h>

#include "../common/TestEnv.h"
#include "database/SharedDatabase.h"
#include "shared/FormCVFields.h"
#include "shared/FormProspectFields.h"
#include "shared/MessageBox.h"
#include "shared/Phone.h"
#include "shared/ProgramState.h"
#include "shell/ui/Navigation.h"
#include "shell/ui/Principale.h"

using namespace orv;

namespace {

class PrincipaleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        state().reset();
        state().Chemin = test::freshFolder(QStringLiteral("principale"));
    }
    void TearDown() override { state().reset(); }
};

}

TEST_F(PrincipaleTest, IconsOnlyForScreensThatExistAndRightsAtTheClick)
{
    QStringList ouverts;
    enregistrerEcran(2, {[&](QWidget*) { ouverts << QStringLiteral("campagnes"); }});
    enregistrerEcran(3, {[&](QWidget*) { ouverts << QStringLiteral("prospects"); }});
    Principale w;
    w.resize(1400, 900);
    w.ChargerMenus();
    EXPECT_FALSE(w.icone(0)->isVisibleTo(&w));
    EXPECT_TRUE(w.icone(2)->isVisibleTo(&w));
    EXPECT_FALSE(w.icone(5)->isVisibleTo(&w));

    // Right 6 (campaigns) missing, right 10 held.
    state().Droits = QStringLiteral("1;1;1;1;1;1;0;1;1;1;1;1;1;1;1;1;1;1");
    MessageRecorder boxes;
    w.cliquerIcone(2);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].texte, QStringLiteral("Vous n'avez pas accès à cette fonctionnalité"));
    EXPECT_TRUE(ouverts.isEmpty());

    w.cliquerIcone(3);
    EXPECT_EQ(ouverts, QStringList{QStringLiteral("prospects")});
    EXPECT_EQ(state().fieldText(QStringLiteral("Principale.EcranEnCours")), QStringLiteral("3"));
    EXPECT_FALSE(state().fieldOn(QStringLiteral("Principale.FormCVPremPlan")));
}

TEST_F(PrincipaleTest, ClosingSetsTerminerAndTheNextTickEnds)
{
    Principale w;
    w.show();
    EXPECT_FALSE(w.close());  // refused: the timer ends the process
    QCoreApplication::processEvents();
    EXPECT_TRUE(state().Terminer);
    EXPECT_TRUE(w.isHidden());
    // Closed again while stopping: the window unloads.
    w.show();
    EXPECT_TRUE(w.close());
}

// The main window says which screen is in front; the phone formatter reads it to take the
// country of the candidate card rather than the company card's.
TEST_F(PrincipaleTest, TheCandidateScreenInFrontGivesNumbersTheCandidateCardsCountry)
{
    enregistrerEcran(3, {[](QWidget*) {}});
    enregistrerEcran(5, {[](QWidget*) {}});
    state().setField(fields::FormCV::CPays, QStringLiteral("SUISSE"));
    state().setField(fields::FormProspect::Pays, QStringLiteral("BELGIQUE"));
    Principale w;
    w.resize(1400, 900);
    w.ChargerMenus();
    w.cliquerIcone(5);
    EXPECT_EQ(phoneCountryCode(), QStringLiteral("CH"));
    EXPECT_EQ(FormaterTelephone(QStringLiteral("022 123 45 67"), 1), QStringLiteral("0041221234567"));
    w.cliquerIcone(3);
    EXPECT_EQ(phoneCountryCode(), QStringLiteral("BE"));
    // The candidate screen opened the shared base: closed before Qt's database layer goes.
    BaseCommune().close();
    BaseCommune() = Database();
}
