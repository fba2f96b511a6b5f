// Writes made on lanes of their own: each whole or absent, told to the caller in the order they
// were handed over, and none begun once one failed.
#include "DbTestSupport.h"

#include "database/EcrituresEnFond.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <numeric>

using namespace orv;

namespace {

class EcrituresEnFondTest : public test::EngineTest {};

int societes(Database& db, const QString& prefixe)
{
    return db.scalar(QStringLiteral("select count(*) from Societes where RaisonSociale like ?"), {prefixe + u'%'}).toInt();
}

// A write of two companies named after `n`, the second refused when `echoue`.
EcrituresEnFond::Ecriture deuxSocietes(int n, bool echoue = false)
{
    return [n, echoue](Database& base) {
        return base.execute(QStringLiteral("insert into Societes (RaisonSociale) values (?)"),
                            {QStringLiteral("LOT %1 A").arg(n)})
               && base.execute(echoue ? QStringLiteral("insert into TableAbsente (X) values (1)")
                                      : QStringLiteral("insert into Societes (RaisonSociale) values (?)"),
                               echoue ? QVariantList{} : QVariantList{QStringLiteral("LOT %1 B").arg(n)});
    };
}

}

TEST_P(EcrituresEnFondTest, WritesOnTheirLanesAreToldInTheOrderTheyWereHandedOver)
{
    std::vector<int> faits;
    {
        EcrituresEnFond voies(db, 3);
        EXPECT_EQ(voies.voies(), db.isMySql() ? 3 : 1);  // the embedded base takes one writer
        for (int i = 0; i < 12; ++i)
            ASSERT_TRUE(voies.confier(i, deuxSocietes(i), [&faits, i] { faits.push_back(i); }));
        EXPECT_TRUE(voies.attendre());
        EXPECT_FALSE(voies.echec().isError());
        // Once told, every row is seen by the caller's connection.
        EXPECT_EQ(societes(db, QStringLiteral("LOT ")), 24);
    }
    std::vector<int> ordre(12);
    std::iota(ordre.begin(), ordre.end(), 0);
    EXPECT_EQ(faits, ordre);
}

TEST_P(EcrituresEnFondTest, AFailedWriteLeavesNoneOfItsRowsAndStopsTheWritesAfterIt)
{
    std::vector<int> faits;
    EcrituresEnFond voies(db, 3);
    ASSERT_TRUE(voies.confier(0, deuxSocietes(1), [&] { faits.push_back(1); }));
    ASSERT_TRUE(voies.confier(0, deuxSocietes(2, true), [&] { faits.push_back(2); }));
    voies.confier(0, deuxSocietes(3), [&] { faits.push_back(3); });  // refused or never begun
    EXPECT_FALSE(voies.attendre());
    EXPECT_TRUE(voies.echec().isError());
    EXPECT_FALSE(voies.confier(0, deuxSocietes(4)));
    EXPECT_EQ(faits, std::vector<int>{1});
    EXPECT_EQ(societes(db, QStringLiteral("LOT 1 ")), 2);
    EXPECT_EQ(societes(db, QStringLiteral("LOT 2 ")), 0);  // whole or absent
    EXPECT_EQ(societes(db, QStringLiteral("LOT 3 ")), 0);
    EXPECT_EQ(societes(db, QStringLiteral("LOT 4 ")), 0);
}

// What each write's lane hears of it: committed, failed, never begun; heard once, before the
// caller's wait ends, and after the commit, so that a write on another lane that waits for it
// finds its rows.
TEST_P(EcrituresEnFondTest, EachWriteIsHeardOnItsLaneOnceCommittedOrNot)
{
    std::mutex m;
    std::condition_variable entendu;
    std::map<int, std::vector<bool>> issues;
    const auto issue = [&](int n) {
        return [&, n](bool commise) {
            {
                const std::lock_guard<std::mutex> verrou(m);
                issues[n].push_back(commise);
            }
            entendu.notify_all();
        };
    };
    EcrituresEnFond voies(db, 2);
    // The second write, on the other lane, goes on once the first is heard, and sees its rows.
    int vues = -1;
    ASSERT_TRUE(voies.confier(0, deuxSocietes(1), {}, issue(1)));
    ASSERT_TRUE(voies.confier(1,
                              [&](Database& base) {
                                  {
                                      std::unique_lock<std::mutex> verrou(m);
                                      entendu.wait(verrou, [&] { return issues.count(1) != 0; });
                                  }
                                  vues = societes(base, QStringLiteral("LOT 1 "));
                                  return deuxSocietes(2)(base);
                              },
                              {}, issue(2)));
    EXPECT_TRUE(voies.attendre());
    EXPECT_EQ(vues, 2);
    // A failed write, then one after it on the same lane, which is never begun.
    ASSERT_TRUE(voies.confier(0, deuxSocietes(3, true), {}, issue(3)));
    ASSERT_TRUE(voies.confier(0, deuxSocietes(4), {}, issue(4)));
    EXPECT_FALSE(voies.attendre());
    // Refused: nothing to hear.
    EXPECT_FALSE(voies.confier(0, deuxSocietes(5), {}, issue(5)));
    const std::map<int, std::vector<bool>> attendues = {{1, {true}}, {2, {true}}, {3, {false}}, {4, {false}}};
    const std::lock_guard<std::mutex> verrou(m);
    EXPECT_EQ(issues, attendues);
    EXPECT_EQ(societes(db, QStringLiteral("LOT 4 ")), 0);
}

ORV_BOTH_ENGINES(EcrituresEnFondTest);
