// Transactions the base takes back under the program. A server rolls a transaction back for a
// deadlock or a cluster's conflict (1213) and then runs the next statement on its own: a write
// meant to go with the others must never stand alone, and a commit after a failed statement
// must never say "done". The tests' seam makes the n-th statement fail as such a server makes
// it fail, on both engines; a real deadlock on the server shows the server's own answer is read
// the same way.
#include "DbTestSupport.h"

#include <QSemaphore>
#include <QThread>
#include <atomic>

#include "database/FautesTransaction.h"
#include "database/TransactionEntiere.h"

using namespace orv;

namespace {

class Transactions : public test::EngineTest {
protected:
    void TearDown() override
    {
        dbtest::sansFauteTransaction();
        EngineTest::TearDown();
    }
    int compter(const QString& where = QString())
    {
        return db.scalar(QStringLiteral("Select count(*) from Evenements") + where).toInt();
    }
    // A write of four statements: two events, the first changed, a read of both.
    static bool ecrire(Database& d, int essai)
    {
        Q_UNUSED(essai);
        if (!d.execute(QStringLiteral("Insert into Evenements (NumSoc, Detail) values (?, ?)"), {7, QStringLiteral("a")}))
            return false;
        const qint64 premier = d.lastInsertId();
        return d.execute(QStringLiteral("Insert into Evenements (NumSoc, Detail) values (?, ?)"), {7, QStringLiteral("b")})
               && d.execute(QStringLiteral("Update Evenements set Detail = ? where Num = ?"), {QStringLiteral("a2"), premier})
               && d.scalar(QStringLiteral("Select count(*) from Evenements where NumSoc = 7")).toInt() == 2;
    }
    static ReglageReprise sansPause()
    {
        ReglageReprise r;
        r.attendre = [](int) {};
        return r;
    }
};

// The write fails at each of its statements in turn, its commit included: run again, it ends
// whole, once; never half, never twice.
TEST_P(Transactions, AWriteTheBaseTookBackAtAnyStatementIsRunAgainWhole)
{
    dbtest::echouerInstruction(0);
    ASSERT_TRUE(executerTransaction(db, ecrire, sansPause()).ok);
    const int instructions = dbtest::instructionsComptees();
    ASSERT_EQ(instructions, 5) << "four statements and the commit";
    for (int n = 1; n <= instructions; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(db.execute(QStringLiteral("Delete from Evenements")));
        dbtest::echouerInstruction(n);
        const IssueTransaction issue = executerTransaction(db, ecrire, sansPause());
        EXPECT_EQ(dbtest::fautesProvoquees(), 1);
        EXPECT_TRUE(issue.ok) << issue.erreur.description.toStdString();
        EXPECT_EQ(issue.essais, 2);
        EXPECT_FALSE(db.inTransaction());
        EXPECT_EQ(compter(), 2);
        EXPECT_EQ(compter(QStringLiteral(" where Detail = 'a2'")), 1);
    }
}

// A conflict at every try: the write is given up after its tries, nothing of it in the base,
// and the caller told it was a conflict.
TEST_P(Transactions, AConflictThatNeverLetsGoGivesTheWriteUpAndWritesNothing)
{
    for (int n : {1, 3, 5}) {
        SCOPED_TRACE(n);
        dbtest::echouerInstruction(n, true);
        int pauses = 0;
        ReglageReprise r;
        r.attendre = [&](int ms) {
            ++pauses;
            EXPECT_GT(ms, 0);
        };
        const IssueTransaction issue = executerTransaction(db, ecrire, r);
        EXPECT_FALSE(issue.ok);
        EXPECT_TRUE(issue.erreur.isRetryable());
        EXPECT_EQ(issue.essais, r.essais);
        EXPECT_EQ(pauses, r.essais - 1);
        EXPECT_EQ(compter(), 0);
        EXPECT_FALSE(db.inTransaction());
    }
}

// The intake's old way, the result of a statement dropped: after the base took the transaction
// back, nothing later runs on its own, and the commit says it failed.
TEST_P(Transactions, NoStatementRunsAfterTheBaseTookTheTransactionBack)
{
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(db.execute(QStringLiteral("Delete from Evenements")));
        dbtest::echouerInstruction(n);
        ASSERT_TRUE(db.beginTransaction());
        for (const char* d : {"a", "b", "c"})
            db.execute(QStringLiteral("Insert into Evenements (NumSoc, Detail) values (?, ?)"), {1, QString::fromLatin1(d)});
        EXPECT_TRUE(db.inTransaction());
        EXPECT_FALSE(db.execute(QStringLiteral("Update Evenements set NumSoc = 2")));
        EXPECT_TRUE(db.lastError().isRetryable()) << db.lastError().description.toStdString();
        EXPECT_FALSE(db.openRecordset(QStringLiteral("Select * from Evenements")).isOpen());
        EXPECT_FALSE(db.commit());
        EXPECT_TRUE(db.lastError().isRetryable());
        EXPECT_FALSE(db.inTransaction());
        EXPECT_EQ(compter(), 0);
        dbtest::sansFauteTransaction();
        // The connection writes again once the transaction is over.
        EXPECT_TRUE(db.execute(QStringLiteral("Insert into Evenements (NumSoc, Detail) values (1, 'd')")));
        EXPECT_EQ(compter(), 1);
    }
}

// A statement the base refuses (a key already there) leaves the engine's transaction open but
// ends it for the program: the writes before it go with it at the rollback, the commit fails;
// a unit of a lot goes back to its savepoint and the lot goes on.
TEST_P(Transactions, ARefusedStatementEndsTheTransactionUnlessItsUnitGoesBackToItsSavepoint)
{
    ASSERT_TRUE(db.execute(QStringLiteral("Insert into MessagesIndexes (NumMessage, MotsLongs) values (1, 0)")));
    ASSERT_TRUE(db.beginTransaction());
    ASSERT_TRUE(db.execute(QStringLiteral("Insert into MessagesIndexes (NumMessage, MotsLongs) values (2, 0)")));
    EXPECT_FALSE(db.execute(QStringLiteral("Insert into MessagesIndexes (NumMessage, MotsLongs) values (1, 0)")));
    const int refus = db.lastError().number;
    EXPECT_FALSE(db.execute(QStringLiteral("Insert into MessagesIndexes (NumMessage, MotsLongs) values (3, 0)")));
    EXPECT_EQ(db.lastError().number, refus) << "the failure told is the statement's";
    EXPECT_FALSE(db.commit());
    EXPECT_EQ(db.scalar(QStringLiteral("Select count(*) from MessagesIndexes")).toInt(), 1);

    ASSERT_TRUE(db.beginTransaction());
    ASSERT_TRUE(db.execute(QStringLiteral("Insert into MessagesIndexes (NumMessage, MotsLongs) values (2, 0)")));
    ASSERT_TRUE(db.execute(QStringLiteral("SAVEPOINT unite")));
    EXPECT_FALSE(db.execute(QStringLiteral("Insert into MessagesIndexes (NumMessage, MotsLongs) values (1, 0)")));
    ASSERT_TRUE(db.execute(QStringLiteral("ROLLBACK TO SAVEPOINT unite")));
    EXPECT_TRUE(db.execute(QStringLiteral("Insert into MessagesIndexes (NumMessage, MotsLongs) values (3, 0)")));
    EXPECT_TRUE(db.commit());
    EXPECT_EQ(db.scalar(QStringLiteral("Select count(*) from MessagesIndexes")).toInt(), 3);

    // A failure its caller passes over on purpose (a probe of what an older base lacks) lets the
    // transaction go on; a conflict passed over does not.
    ASSERT_TRUE(db.beginTransaction());
    EXPECT_FALSE(db.scalar(QStringLiteral("Select Absente from MessagesIndexes")).isValid());
    db.clearError();
    EXPECT_TRUE(db.execute(QStringLiteral("Insert into MessagesIndexes (NumMessage, MotsLongs) values (5, 0)")));
    EXPECT_TRUE(db.commit());
    dbtest::echouerInstruction(1);
    ASSERT_TRUE(db.beginTransaction());
    EXPECT_FALSE(db.execute(QStringLiteral("Insert into MessagesIndexes (NumMessage, MotsLongs) values (6, 0)")));
    db.clearError();
    EXPECT_FALSE(db.execute(QStringLiteral("Insert into MessagesIndexes (NumMessage, MotsLongs) values (7, 0)")));
    EXPECT_FALSE(db.commit());
    EXPECT_EQ(db.scalar(QStringLiteral("Select count(*) from MessagesIndexes")).toInt(), 4);

    // A conflict takes the savepoints with the transaction: going back to one fails, and the
    // lot's earlier units are told gone.
    dbtest::echouerInstruction(2);
    ASSERT_TRUE(db.beginTransaction());
    ASSERT_TRUE(db.execute(QStringLiteral("SAVEPOINT unite")));
    EXPECT_FALSE(db.execute(QStringLiteral("Insert into MessagesIndexes (NumMessage, MotsLongs) values (4, 0)")));
    EXPECT_FALSE(db.execute(QStringLiteral("ROLLBACK TO SAVEPOINT unite")));
    EXPECT_TRUE(db.lastError().isRetryable());
    EXPECT_TRUE(db.rollback());
    EXPECT_EQ(db.scalar(QStringLiteral("Select count(*) from MessagesIndexes")).toInt(), 4);
}

class DeadlockServeur : public test::EngineTest {};

// Two workstations each holding a row the other wants: the server takes one transaction back
// (its own 1213). The loser's next statements are refused, its try run again, and both writes
// end whole.
TEST_P(DeadlockServeur, TheServersOwnDeadlockIsReadAsATransactionTakenBack)
{
    if (GetParam() == Engine::SQLite)
        GTEST_SKIP() << "the embedded base takes its writers in turn: no deadlock";
    ASSERT_TRUE(db.execute(QStringLiteral("Insert into Evenements (NumSoc, Detail) values (1, 'x')")));
    const qint64 un = db.lastInsertId();
    ASSERT_TRUE(db.execute(QStringLiteral("Insert into Evenements (NumSoc, Detail) values (2, 'y')")));
    const qint64 deux = db.lastInsertId();
    QSemaphore tenuParLAutre, tenuIci;
    std::atomic<int> conflitsAutre{0};
    std::atomic<bool> autreOk{false};
    const QString base = pooled->name();
    // The other workstation: its own connection, made and used in its own thread.
    QThread* autre = QThread::create([&] {
        Database propre = Database::mysql(test::mysqlTarget(base));
        if (!propre.open()) {
            tenuParLAutre.release();
            return;
        }
        ReglageReprise r;
        r.attendre = [](int) {};
        const IssueTransaction issue = executerTransaction(
            propre,
            [&](Database& c, int essai) {
                if (!c.execute(QStringLiteral("Update Evenements set Detail = Detail where Num = ?"), {deux}))
                    return false;
                if (essai == 1) {
                    tenuParLAutre.release();
                    tenuIci.acquire();
                }
                if (!c.execute(QStringLiteral("Update Evenements set Detail = 'autre' where Num = ?"), {un})) {
                    if (c.lastError().isRetryable())
                        ++conflitsAutre;
                    return false;
                }
                return true;
            },
            r);
        autreOk = issue.ok;
        propre.close();
    });
    autre->start();
    ReglageReprise r;
    r.attendre = [](int) {};
    int conflitsIci = 0;
    const IssueTransaction issue = executerTransaction(
        db,
        [&](Database& c, int essai) {
            if (!c.execute(QStringLiteral("Update Evenements set Detail = Detail where Num = ?"), {un}))
                return false;
            if (essai == 1) {
                tenuParLAutre.acquire();
                tenuIci.release();
                QThread::msleep(200);  // the other now waits for this row
            }
            if (!c.execute(QStringLiteral("Update Evenements set Detail = 'ici' where Num = ?"), {deux})) {
                if (c.lastError().isRetryable())
                    ++conflitsIci;
                return false;
            }
            return true;
        },
        r);
    autre->wait();
    delete autre;
    EXPECT_TRUE(issue.ok) << issue.erreur.description.toStdString();
    EXPECT_TRUE(autreOk);
    EXPECT_EQ(conflitsIci + conflitsAutre.load(), 1) << "one of the two taken back by the server";
    EXPECT_EQ(db.scalar(QStringLiteral("Select Detail from Evenements where Num = ?"), {deux}).toString(), u"ici");
}

ORV_BOTH_ENGINES(Transactions);
ORV_BOTH_ENGINES(DeadlockServeur);

}
