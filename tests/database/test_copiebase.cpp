// Copies of the embedded base by SQLite's online backup.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include "TestEnv.h"
#include "database/CopieBase.h"
#include "database/Database.h"

using namespace orv;

namespace {

Database base(const QString& path, bool create = false)
{
    SqliteTarget t;
    t.path = path;
    t.createIfMissing = create;
    return Database::sqlite(t);
}

}

// A copy taken while another program keeps writing is a whole base: it passes SQLite's
// integrity check and holds what was committed before it started, WAL pages included.
TEST(CopieBase, ConsistentWhileAnotherProgramWrites)
{
    const QString dir = test::freshFolder(QStringLiteral("copie"));
    const QString src = QDir(dir).filePath(QStringLiteral("Lumacontact.dat"));
    Database db = base(src, true);
    ASSERT_TRUE(db.open());
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(db.execute(QStringLiteral("Insert into Evenements (NumSoc, Detail) values (?,?)"), {i, QStringLiteral("avant")}));
    // Committed rows still in the write-ahead journal, the connection open.
    const qint64 avant = db.scalar(QStringLiteral("Select count(*) from Evenements")).toLongLong();

    QProcess writer;
    writer.start(QStringLiteral(ORV_BIN_DIR "/orv_db_insert_worker"),
                 {QStringLiteral("--sqlite"), src, QStringLiteral("--tag"), QStringLiteral("w"), QStringLiteral("--count"),
                  QStringLiteral("3000")});
    ASSERT_TRUE(writer.waitForStarted(10000));
    QThread::msleep(50);
    const QString copie = QDir(dir).filePath(QStringLiteral("Lumacontact-15-12-2026.dat"));
    for (int n = 0; n < 3; ++n) {
        QString erreur;
        ASSERT_TRUE(copierBaseSqlite(src, copie, &erreur)) << erreur.toStdString();
        Database c = base(copie);
        ASSERT_TRUE(c.open());
        EXPECT_EQ(c.scalar(QStringLiteral("PRAGMA integrity_check"), {}, StatementForm::Native).toString(), QStringLiteral("ok"));
        EXPECT_GE(c.scalar(QStringLiteral("Select count(*) from Evenements")).toLongLong(), avant);
        c.close();
    }
    ASSERT_TRUE(writer.waitForFinished(120000));
    EXPECT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
    db.close();
}

// A file that is no base gives no copy, and an older copy of the day stays as it was.
TEST(CopieBase, NotABaseLeavesOlderCopy)
{
    const QString dir = test::freshFolder(QStringLiteral("copie2"));
    const QString faux = QDir(dir).filePath(QStringLiteral("Lumacontact.dat"));
    {
        QFile f(faux);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'z'));
    }
    const QString copie = QDir(dir).filePath(QStringLiteral("copie.dat"));
    {
        QFile f(copie);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ancienne");
    }
    QString erreur;
    EXPECT_FALSE(copierBaseSqlite(faux, copie, &erreur));
    EXPECT_FALSE(erreur.isEmpty());
    EXPECT_EQ(test::readAll(copie), QByteArray("ancienne"));
    EXPECT_FALSE(copierBaseSqlite(QDir(dir).filePath(QStringLiteral("absent.dat")), copie, &erreur));
    EXPECT_EQ(QDir(dir).entryList(QDir::Files).size(), 2) << "no temporary file left behind";
}
