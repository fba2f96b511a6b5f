// Invoice numbers: the largest number of any row plus 1, and each number once when two
// workstations save invoices at the same moment, on both engines.
#include "DbTestSupport.h"

#include "reports/NumerotationFinance.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>

using namespace orv;

namespace {

class FinanceNumerotation : public test::EngineTest {
protected:
    bool inserer(const QString& type, const QVariant& numero)
    {
        return db.execute(QStringLiteral("INSERT INTO Finance (NumSoc, TypeDocument, Numero) VALUES (1, ?, ?)"),
                          {type, numero});
    }
    std::optional<qint64> numeroter(bool accepter = true)
    {
        return finance::numeroterFacture(db, [&](qint64 n) {
            return accepter && inserer(QStringLiteral("Facture"), n);
        });
    }
    // The number a save would be given, the save then refused.
    qint64 numeroPropose()
    {
        qint64 propose = 0;
        finance::numeroterFacture(db, [&](qint64 n) {
            propose = n;
            return false;
        });
        return propose;
    }
};

}

TEST_P(FinanceNumerotation, NextNumberFollowsTheLargestOfAnyRow)
{
    EXPECT_EQ(numeroPropose(), 1);
    // Rows without a number yet: the first invoice gets 1.
    ASSERT_TRUE(inserer(QStringLiteral("Devis"), QVariant()));
    ASSERT_TRUE(inserer(QStringLiteral("Devis"), 0));
    EXPECT_EQ(numeroter(), 1);
    // The largest number counts rows of every type.
    ASSERT_TRUE(inserer(QStringLiteral("Avoir"), 41));
    EXPECT_EQ(numeroter(), 42);
    EXPECT_EQ(numeroPropose(), 43);
    // A refused write leaves nothing behind and the number free.
    EXPECT_EQ(numeroter(false), std::nullopt);
    EXPECT_EQ(db.scalar(QStringLiteral("Select count(*) from Finance")).toInt(), 5);
    EXPECT_EQ(numeroter(), 43);
}

TEST_P(FinanceNumerotation, TwoWorkstationsNeverShareANumber)
{
    const int perWriter = 500;
    const QString go = QDir(test::freshFolder(QStringLiteral("go"))).filePath(QStringLiteral("go"));
    QStringList target;
    if (GetParam() == Engine::SQLite)
        target << QStringLiteral("--sqlite") << sqlitePath;
    else
        target << QStringLiteral("--mysql") << pooled->name();
    QProcess writers[2];
    for (QProcess& w : writers) {
        w.start(QStringLiteral(ORV_BIN_DIR "/orv_finance_numero_worker"),
                target + QStringList{QStringLiteral("--count"), QString::number(perWriter), QStringLiteral("--go"), go});
        ASSERT_TRUE(w.waitForStarted(10000));
    }
    QFile(go).open(QIODevice::WriteOnly);
    QSet<qint64> reported;
    for (QProcess& w : writers) {
        ASSERT_TRUE(w.waitForFinished(240000));
        ASSERT_EQ(w.exitCode(), 0) << w.readAllStandardError().toStdString();
        for (const QByteArray& line : w.readAllStandardOutput().split('\n')) {
            if (line.isEmpty())
                continue;
            const qint64 n = line.toLongLong();
            ASSERT_FALSE(reported.contains(n)) << "number given twice: " << n;
            reported.insert(n);
        }
    }
    ASSERT_EQ(reported.size(), 2 * perWriter);
    for (qint64 n = 1; n <= 2 * perWriter; ++n)
        EXPECT_TRUE(reported.contains(n)) << n;
    EXPECT_EQ(db.scalar(QStringLiteral("Select count(distinct Numero) from Finance")).toInt(), 2 * perWriter);
    EXPECT_EQ(db.scalar(QStringLiteral("Select max(Numero) from Finance")).toInt(), 2 * perWriter);
}

ORV_BOTH_ENGINES(FinanceNumerotation);
