#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "DbTestSupport.h"
#include "mail/MailLock.h"
#include "shared/ProgramState.h"

using namespace orv;
using namespace orv::test;

// Several offices can keep their bases on one MariaDB server, and server locks are server-wide:
// one office's mail walk must not stop another's, while two workstations of one office exclude
// each other.
TEST(VerrouCourrier, ServerLockIsPerBase)
{
    ORV_REQUIRE_MYSQL();
    const QString cheminAvant = state().Chemin;
    PooledMySqlBase officeA, officeB;
    Database a = officeA.open();
    Database b = officeB.open();
    ASSERT_FALSE(a.isNull());
    ASSERT_FALSE(b.isNull());
    QTemporaryDir posteA, posteB, autrePosteA;

    state().Chemin = posteA.path();
    mail::VerrouCourrier verrouA(a, QStringLiteral("majbase"));
    state().Chemin = posteB.path();
    mail::VerrouCourrier verrouB(b, QStringLiteral("majbase"));
    EXPECT_TRUE(verrouA.tenu());
    EXPECT_TRUE(verrouB.tenu());

    state().Chemin = autrePosteA.path();
    Database a2 = Database::mysql(mysqlTarget(officeA.name()));
    ASSERT_TRUE(a2.open());
    mail::VerrouCourrier secondPosteA(a2, QStringLiteral("majbase"));
    EXPECT_FALSE(secondPosteA.tenu());
    state().Chemin = cheminAvant;
}
