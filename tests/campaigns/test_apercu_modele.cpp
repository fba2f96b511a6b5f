// What picking a campaign template does before any recipient is known, on both engines: the
// open vacancy's tokens filled (names, case, line breaks, the "AO" ending kept), nothing read
// without a vacancy or without its tokens, and the letter warning for absolute frames.
#include "DbTestSupport.h"

#include "campaigns/ApercuModele.h"
#include "campaigns/TextesCampagne.h"

using namespace orv;
using namespace orv::campagnes;

TEST(ApercuModele, AbsoluteFramesWarnLettersOnly)
{
    EXPECT_TRUE(avertirCadresAbsolus(TypeCourrier, QStringLiteral("<div style=\"padding-bottom: 3px\">")));
    EXPECT_FALSE(avertirCadresAbsolus(TypeEmail, QStringLiteral("<div style=\"padding-bottom: 3px\">")));
    EXPECT_FALSE(avertirCadresAbsolus(TypeCourrier, QStringLiteral("<div style=\"padding: 3px\">")));
}

namespace {
class ApercuBase : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        ASSERT_TRUE(db.execute(QStringLiteral("insert into AO (Num, NumSoc, ReferenceAO, Fonction, Lieu, Competences) "
                                              "values (4, 7, 'REF-12', 'Comptable', NULL, ?)"),
                               {QStringLiteral("Paie\r\nBilan")}));
    }
};
}

TEST_P(ApercuBase, VacancyTokensFilled)
{
    const QString modele =
        QStringLiteral("#ReferenceAO# #fonctionAO# #NumAO# #CompetencesAO# #LieuAO# [#DateDebutAO#][#datefinAO#]");
    EXPECT_EQ(preFusionOffre(db, modele, 4),
              QStringLiteral("REF-12 Comptable 4 Paie<br>Bilan #LieuAO# [][]"));
    EXPECT_EQ(preFusionOffre(db, modele, 0), modele) << "no vacancy open";
    const QString sansJeton = QStringLiteral("#NumAO# #datefinAO#");
    EXPECT_EQ(preFusionOffre(db, sansJeton, 4), sansJeton) << "no reference or function token: nothing read";
    EXPECT_EQ(preFusionOffre(db, modele, 99), QStringLiteral("#ReferenceAO# #fonctionAO# #NumAO# #CompetencesAO# #LieuAO# [][]"))
        << "a missing vacancy leaves its tokens; the date tokens go";
}

ORV_BOTH_ENGINES(ApercuBase);
