// Two programs inserting into the same table at once: every row kept, every key distinct,
// and each program told the key of its own row.
#include "DbTestSupport.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSet>

#include "TestEnv.h"

using namespace orv;

namespace {

// The parameter from EngineTest chooses the engine; the test then names the same base to the
// workers, by file path for SQLite or by pooled base name for MySQL.
class TwoWriters : public test::EngineTest {};

}

TEST_P(TwoWriters, TwoThousandRowsTwoThousandKeys)
{
    const int perWriter = 1000;
    const QString go = QDir(test::freshFolder(QStringLiteral("go"))).filePath(QStringLiteral("go"));
    QStringList target;
    if (GetParam() == Engine::SQLite)
        target << QStringLiteral("--sqlite") << sqlitePath;
    else
        target << QStringLiteral("--mysql") << pooled->name();

    QProcess writers[2];
    for (int w = 0; w < 2; ++w) {
        writers[w].start(QStringLiteral(ORV_BIN_DIR "/orv_db_insert_worker"),
                         target + QStringList{QStringLiteral("--tag"), QStringLiteral("w%1").arg(w),
                                              QStringLiteral("--count"), QString::number(perWriter),
                                              QStringLiteral("--go"), go});
        ASSERT_TRUE(writers[w].waitForStarted(10000));
    }
    // The file appears only after waitForStarted has succeeded for both processes, so neither
    // worker can find it while the other is still to be launched.
    QFile(go).open(QIODevice::WriteOnly);

    QHash<qint64, QString> reported;  // key -> the row its writer wrote
    for (QProcess& p : writers) {
        ASSERT_TRUE(p.waitForFinished(240000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        // A worker prints one "key, tab, text" line per row; the piece after the last newline is
        // empty and is skipped below.
        const QList<QByteArray> lines = p.readAllStandardOutput().split('\n');
        for (const QByteArray& line : lines) {
            if (line.isEmpty())
                continue;
            const QList<QByteArray> parts = line.split('\t');
            ASSERT_EQ(parts.size(), 2);
            const qint64 key = parts[0].toLongLong();
            // Checked before the insert, since QHash::insert would silently replace the first
            // writer's row under a repeated key.
            ASSERT_FALSE(reported.contains(key)) << "key given twice: " << key;
            reported.insert(key, QString::fromUtf8(parts[1]));
        }
    }
    EXPECT_EQ(reported.size(), 2 * perWriter);

    Recordset rs = db.openRecordset(QStringLiteral("Select Num, Detail from Evenements"));
    int rows = 0;
    for (; !rs.Eof(); rs.MoveNext()) {
        ++rows;
        const qint64 key = rs.toLong(QStringLiteral("Num"));
        ASSERT_TRUE(reported.contains(key)) << key;
        // If w0 were told key 7 while row 7 holds w1's text, both keys would still be distinct and
        // present; only this comparison shows the exchange.
        EXPECT_EQ(reported.value(key), rs.text(QStringLiteral("Detail"))) << "keys swapped at " << key;
    }
    // Catches a key that a worker reported but whose row is not in the table, which the loop alone
    // cannot notice.
    EXPECT_EQ(rows, 2 * perWriter);
}

ORV_BOTH_ENGINES(TwoWriters);
