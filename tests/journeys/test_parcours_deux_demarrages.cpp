// Two workstations of a new team started at the same moment on one fresh MariaDB base (two
// real programs, their own settings folders and computer names): what a first start creates
// (the tables, the shared settings row, each workstation's user row, every first row of a
// table) exists once, as after one workstation's start alone, round after round.
#include "DbTestSupport.h"
#include "PosteDistant.h"

#include <QElapsedTimer>
#include <QMap>
#include <QThread>
#include <gtest/gtest.h>

#include "database/Database.h"
#include "database/Schema.h"

using namespace orv;

namespace {

// Every table of the base with its rows' count.
QMap<QString, qint64> lignes(Database& db)
{
    QMap<QString, qint64> n;
    for (const QString& t : db.tableNames())
        n.insert(t, db.scalar(QStringLiteral("SELECT count(*) FROM `%1`").arg(t), {}, StatementForm::Native).toLongLong());
    return n;
}

QString texte(const QMap<QString, qint64>& n)
{
    QStringList l;
    for (auto it = n.begin(); it != n.end(); ++it)
        if (it.value())
            l << QStringLiteral("%1=%2").arg(it.key()).arg(it.value());
    return l.join(u' ');
}

}

TEST(DeuxDemarrages, WhatAFirstStartCreatesExistsOnceWhateverStartsBesideIt)
{
    if (!test::mysqlAvailable())
        GTEST_SKIP() << "no test MariaDB server";
    if (const QString pourquoi = test::PosteDistant::indisponible(); !pourquoi.isEmpty())
        GTEST_SKIP() << pourquoi.toStdString();

    // One workstation alone on an empty database: what a first start leaves.
    QMap<QString, qint64> seul;
    {
        test::ScratchMySqlBase vide;
        ASSERT_TRUE(vide.ok());
        test::PosteDistant a(QStringLiteral("poste-seul"));
        ASSERT_TRUE(a.demarrer(test::mysqlConnectionText(vide.name()))) << a.erreur().toStdString();
        a.arreterProgramme();
        Database db = Database::mysql(test::mysqlTarget(vide.name()));
        ASSERT_TRUE(db.open());
        seul = lignes(db);
        ASSERT_EQ(seul.value(QStringLiteral("Utilisateurs")), 2) << "the shared row and the user's: " << texte(seul).toStdString();
    }
    // The second workstation adds its user's row, and nothing else.
    QMap<QString, qint64> attendu = seul;
    attendu[QStringLiteral("Utilisateurs")] += 1;

    for (int tour = 1; tour <= 6; ++tour) {
        // An empty database, started as it comes; or the administrator's tables without rows,
        // where both programs are held at their first look at the users until both are there,
        // then let go together: the moment when each could find the base empty.
        const bool tables = tour % 2 == 0;
        SCOPED_TRACE(QStringLiteral("round %1 on %2")
                         .arg(tour)
                         .arg(tables ? QStringLiteral("tables without rows, both held") : QStringLiteral("an empty database"))
                         .toStdString());
        test::ScratchMySqlBase vide;
        ASSERT_TRUE(vide.ok());
        Database porte = Database::mysql(test::mysqlTarget(vide.name()));
        ASSERT_TRUE(porte.open());
        if (tables) {
            ASSERT_TRUE(createSchema(porte));
            ASSERT_TRUE(porte.execute(QStringLiteral("LOCK TABLES `Utilisateurs` WRITE"), {}, StatementForm::Native));
        }
        const QString connexion = test::mysqlConnectionText(vide.name());
        test::PosteDistant a(QStringLiteral("poste-a")), b(QStringLiteral("poste-b"));
        ASSERT_TRUE(a.preparerEcran()) << a.erreur().toStdString();
        ASSERT_TRUE(b.preparerEcran()) << b.erreur().toStdString();
        ASSERT_TRUE(a.lancer(connexion)) << a.erreur().toStdString();
        ASSERT_TRUE(b.lancer(connexion)) << b.erreur().toStdString();
        if (tables) {
            Database regard = Database::mysql(test::mysqlTarget(vide.name()));
            ASSERT_TRUE(regard.open());
            QElapsedTimer depuis;
            depuis.start();
            int attendent = 0;
            while ((attendent = regard.scalar(QStringLiteral("SELECT count(*) FROM information_schema.PROCESSLIST WHERE DB = ? "
                                                             "AND STATE LIKE 'Waiting for table%'"),
                                              {vide.name()}, StatementForm::Native)
                                    .toInt())
                       < 2
                   && depuis.elapsed() < 120000 && a.vivant() && b.vivant())
                QThread::msleep(50);
            EXPECT_EQ(attendent, 2) << "the programs did not both come to the users";
            ASSERT_TRUE(porte.execute(QStringLiteral("UNLOCK TABLES"), {}, StatementForm::Native));
        }
        ASSERT_TRUE(a.attendreDemarrage()) << a.erreur().toStdString();
        ASSERT_TRUE(b.attendreDemarrage()) << b.erreur().toStdString();
        a.arreterProgramme();
        b.arreterProgramme();
        Database db = Database::mysql(test::mysqlTarget(vide.name()));
        ASSERT_TRUE(db.open());
        EXPECT_EQ(texte(lignes(db)), texte(attendu));
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM Utilisateurs WHERE UserName = 'Systeme'")).toInt(), 1);
        for (const char* poste : {"poste-a", "poste-b"})
            EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM Utilisateurs WHERE ComputerName = ?"),
                                {QString::fromLatin1(poste)})
                          .toInt(),
                      1)
                << poste;
    }
}
