/*
 * Gives each candidate card test a program state of its own, plus helpers that insert candidates
 * and read back their company, status and history. SetUp prepares the base first, then the
 * settings that lead the shared database object to it, then the handlers that record triggers and
 * messages. Tests act through the program's own code and check the result through the fixture's
 * connection and the recorded lists. State, clock, handlers and shared connection are global to
 * the process, so TearDown has to undo them before the next test.
 */
#pragma once
// A shared base for the candidate card's actions on either engine: the program's one
// database object (OuvrirBase) opens the test's base, the data folder is fresh, the user
// holds every right, the clock is fixed and the process triggers are recorded.
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "database/SharedDatabase.h"
#include "platform/Paths.h"
#include "shared/Clock.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/Triggers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orv::test {

class CarteBase : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip or fatal failure in the parent's SetUp only returns from that function, so it
        // must be tested here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        if (GetParam() == Engine::MySQL && !mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        // The reset comes before the assignments below, which it would otherwise wipe.
        state().reset();
        Clock::setFixed(QDateTime(QDate(2026, 12, 17), QTime(10, 0)));
        setOpenRetryDelays(0, 0);
        state().Utilisateur = QStringLiteral("Alice Martin");
        state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1");
        QDir().mkpath(platform::commonDataFolder());
        // A connection file left by a MySQL run must not be there for a SQLite run; only the MySQL
        // branch writes it again.
        QFile::remove(connexionOdbcFilePath());
        donnees = freshFolder(QStringLiteral("donnees"));
        if (GetParam() == Engine::MySQL) {
            state().setSetting(QStringLiteral("ODBCconnexion"), mysqlConnectionText(pooled->name()));
            state().setSetting(QStringLiteral("ODBCcheminPJ"), donnees + QStringLiteral("/PJ(MySQL)"));
            QFile f(connexionOdbcFilePath());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("x\r\n");
        } else {
            // On SQLite the data folder has to be the one holding the base file, so the fresh
            // folder chosen above is replaced.
            donnees = QFileInfo(sqlitePath).absolutePath();
        }
        state().Chemin = donnees;
        QDir().mkpath(donnees + QStringLiteral("/PJ"));
        // Each trigger is kept as "number:value:company", with the company number read as an
        // integer.
        setProcessTrigger([this](int d, const QString&) {
            declenchements << QStringLiteral("%1:%2:%3")
                                  .arg(d)
                                  .arg(contexteDeclencheur().ValeurDeclencheur)
                                  .arg(contexteDeclencheur().NumSocDeclencheur.toInt());
        });
        ancienMessages = setMessageHandler([this](const QString& t, int b) {
            messages << t;
            // A box with button code 4 gets the answer held in reponse, which a test may change;
            // other boxes get 1.
            return b == 4 ? reponse : 1;
        });
    }
    void TearDown() override
    {
        // Both handlers capture this fixture, so they must be gone before it is destroyed.
        setMessageHandler(ancienMessages);
        setProcessTrigger({});
        // The shared recordset is closed before its connection, and the empty Database makes the
        // next test start without the old one.
        EnregCommun().Close();
        BaseCommune().close();
        BaseCommune() = Database();
        QFile::remove(connexionOdbcFilePath());
        Clock::useSystem();
        state().reset();
        EngineTest::TearDown();
    }
    // A candidate with its own company row; its CV number.
    qint64 candidat(const QString& nom, const QString& statut, const QString& prenom = QStringLiteral("Jean"))
    {
        // The company goes in first because the CV row stores its number. Each number is read back
        // as the highest Num straight after the insert.
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie) values (?, 'CANDIDATS')"),
                               {QStringLiteral("PARTICULIER ") + prenom + QLatin1Char(' ') + nom}));
        const qint64 soc = db.scalar(QStringLiteral("select max(Num) from Societes")).toLongLong();
        EXPECT_TRUE(db.execute(QStringLiteral("insert into CV (Nom, Prenom, StatutCV, NumSoc, NumContact) values (?, ?, ?, ?, 0)"),
                               {nom, prenom, statut, soc}));
        return db.scalar(QStringLiteral("select max(Num) from CV")).toLongLong();
    }
    qint32 societeDe(qint64 cv) { return db.scalar(QStringLiteral("select NumSoc from CV where Num = ?"), {cv}).toInt(); }
    QString statutDe(qint64 cv) { return db.scalar(QStringLiteral("select StatutCV from CV where Num = ?"), {cv}).toString(); }
    QStringList historique()
    {
        QStringList h;
        Recordset rs = db.openRecordset(QStringLiteral("select NumSoc, Detail from Evenements order by Num"));
        for (; !rs.Eof(); rs.MoveNext())
            h << QString::number(rs.toInt(QStringLiteral("NumSoc"))) + QLatin1Char(' ') + rs.text(QStringLiteral("Detail"));
        return h;
    }

    QString donnees;
    QStringList declenchements;
    QStringList messages;
    int reponse = 6;
    MessageHandler ancienMessages;
};

}
