// The first start on an empty data folder, then the next morning's start on what it left.
#include "ParcoursSupport.h"

#include <QFile>

#include "shared/ProgramState.h"
#include "shell/ui/Principale.h"

using namespace orv;

namespace {

class Demarrage : public test::Parcours {};

TEST_P(Demarrage, FirstStartOnAnEmptyFolderThenAgainTheNextMorning)
{
    demarrer();
    ASSERT_TRUE(principale());
    EXPECT_TRUE(QFile::exists(donnees() + QStringLiteral("/Lumacontact.dat")));
    // The start's user is in the base.
    const QString utilisateur = state().Utilisateur;
    EXPECT_FALSE(utilisateur.isEmpty());
    EXPECT_EQ(base().scalar(QStringLiteral("select count(*) from Utilisateurs where Utilisateur = ?"),
                            {utilisateur}).toInt(),
              1);
    capture(principale(), QStringLiteral("premier_demarrage"));

    redemarrer();
    ASSERT_TRUE(principale());
    EXPECT_TRUE(principale()->isVisible());
    EXPECT_EQ(state().Utilisateur, utilisateur);
    capture(principale(), QStringLiteral("second_demarrage"));
}

ORV_BOTH_ENGINES(Demarrage);

}
