// The program itself in its "Auto" mode against the tests' SMTP receiver: a due e-mail task
// is sent once, by one copy even when two start together, on both engines.
#include "PosteProgramme.h"
#include "DbTestSupport.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QUuid>

#include "database/Database.h"
#include "platform/Paths.h"
#include "processes/Definitions.h"
#include "shared/Files.h"
#include "shared/Helpers.h"

using namespace orv;

namespace {

QString env(const char* nom) { return qEnvironmentVariable(nom); }

// The program runs as a separate process, so the fixture prepares a data folder and database the
// child can open, starts it, and judges the result from outside: the receiver's mail folder, the
// task row and the trace file.
class AutoRun : public test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip or fatal failure in the base class only returns from the base SetUp, so it has to
        // be checked again here before its connection is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        if (env("ORV_TEST_SMTP_PLAIN_PORT").isEmpty())
            GTEST_SKIP() << "no test SMTP server (ORV_TEST_SMTP_* unset)";
        root = test::freshFolder(QStringLiteral("auto"));
        data = root + QStringLiteral("/data");
        QDir(root).mkpath(QStringLiteral("run"));
        QDir(root).mkpath(QStringLiteral("data/PJ"));
        // Only the owner may read, write or enter this folder, which demarrer() hands to the child
        // and under which the trace file is later found.
        QFile::setPermissions(root + QStringLiteral("/run"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // On SQLite the test opens its own connection to the database file in the child's data
        // folder. On MySQL it works through the fixture's connection, and the connection file
        // written below names that same database.
        if (GetParam() == Engine::SQLite) {
            base = Database::sqlite({data + QStringLiteral("/Lumacontact.dat"), false, true});
            ASSERT_TRUE(base.open());
        } else {
            base = db;
            ASSERT_TRUE(EcrireFichier(data + QStringLiteral("/ConnexionODBC.txt"),
                                      Brouiller(test::mysqlConnectionText(pooled->name())), 0));
        }
        // This workstation's user, sending through the test receiver without login.
        const QString reglages = QStringLiteral("TypeEnvoi=2\r\nSMTP=") + env("ORV_TEST_SMTP_HOST")
                                 + QStringLiteral("\r\nPorSMTP=") + env("ORV_TEST_SMTP_PLAIN_PORT")
                                 + QStringLiteral("\r\nUseSSL=0\r\nCDOAuth=0\r\nMonEmail=paul@agence.fr\r\n");
        ASSERT_TRUE(base.execute(QStringLiteral("Insert into Utilisateurs (UserName, ComputerName, Utilisateur, Droits, "
                                                "Parametres) values (?, ?, ?, ?, ?)"),
                                 {platform::loginName(), platform::hostName(), QStringLiteral("Paul Martin"),
                                  QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1"), reglages}));
        ASSERT_TRUE(base.execute(QStringLiteral("Insert into Societes (RaisonSociale, NomContact, Email) values (?, ?, ?)"),
                                 {QStringLiteral("Lumière SA"), QStringLiteral("Marie Curie"), QStringLiteral("mc@lumiere.fr")}));
        // To be read before the next insert replaces it: this is the company's key, which the
        // event below stores as NumSoc.
        const qint64 soc = base.lastInsertId();
        ASSERT_TRUE(base.execute(QStringLiteral("Insert into Modeles (NomModele, TypeModele, Sujet, Contenu) values (?, ?, ?, ?)"),
                                 {QStringLiteral("Relance"), QStringLiteral("0"), QStringLiteral("Votre projet"),
                                  QStringLiteral("<p>Bonjour #raisonsociale#</p>")}));
        // Unique per test: the receiver files messages by their first recipient.
        destinataire = QStringLiteral("auto-%1-%2@client.fr")
                           .arg(GetParam() == Engine::SQLite ? QStringLiteral("sqlite") : QStringLiteral("mysql"))
                           .arg(QUuid::createUuid().toString(QUuid::Id128));
        // The child runs on the real clock, so the due date has to be the real present, not a
        // fixed test date.
        const QDateTime maintenant = QDateTime::currentDateTime();
        // Same layout as a fired task event: a header with the PRC and TRC numbers, then the label
        // and template name, then the recipient. "Relance" must equal the NomModele stored above.
        ASSERT_TRUE(base.execute(
            QStringLiteral("Insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, Detail) "
                           "values (?, ?, ?, ?, ?)"),
            {soc, maintenant, maintenant, QStringLiteral("Systeme"),
             QStringLiteral("Processus (PRC1) (TRC4)\r\n") + processus::libelleTache(4)
                 + QStringLiteral(":Relance\r\ndest:") + destinataire}));
        tache = base.lastInsertId();
    }
    void TearDown() override
    {
        // A failed ASSERT leaves its test with children still running. They are killed and waited
        // for before the database they use is closed or torn down.
        for (QProcess* p : procs) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
            delete p;
        }
        // On MySQL base was assigned from the fixture's db, whose end belongs to EngineTest.
        if (GetParam() == Engine::SQLite)
            base.close();
        EngineTest::TearDown();
    }
    // Returns without waiting, so that two copies can overlap. Every child gets the same data, run
    // and config folders and so competes for the same task; the pointer stays owned by procs and
    // is deleted in TearDown.
    QProcess* demarrer()
    {
        auto* p = new QProcess;
        p->setProcessEnvironment(test::environnementPoste(data, root + QStringLiteral("/run"), root + QStringLiteral("/config")));
        p->setProgram(QStringLiteral(ORV_BIN_DIR "/orvelle"));
        p->setArguments({QStringLiteral("Auto")});
        p->start();
        procs << p;
        return p;
    }
    // Counts what the receiver stored for this test's recipient. A folder that does not exist
    // lists nothing and gives 0.
    int messages()
    {
        const QDir dossier(QDir(env("ORV_TEST_SMTP_MAILROOT")).filePath(destinataire));
        return int(dossier.entryList({QStringLiteral("*.eml")}, QDir::Files).size());
    }
    QString detail()
    {
        return base.scalar(QStringLiteral("Select Detail from Evenements where Num = ?"), {tache}).toString();
    }

    QString root, data, destinataire;
    Database base;
    qint64 tache = 0;
    QList<QProcess*> procs;
};

TEST_P(AutoRun, SendsADueTaskOnceAndMarksIt)
{
    QProcess* p = demarrer();
    ASSERT_TRUE(p->waitForFinished(90000));
    EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    EXPECT_EQ(messages(), 1);
    EXPECT_TRUE(detail().contains(QStringLiteral("\r\nTâche exécutée le "))) << detail().toStdString();
    const QString suivi = LireFichier(root + QStringLiteral("/run/orvelle/SuiviProcessLC.txt"));
    EXPECT_TRUE(suivi.contains(QStringLiteral(" : processus exec taches"))) << suivi.toStdString();
    // A later run finds it done.
    QProcess* q = demarrer();
    ASSERT_TRUE(q->waitForFinished(90000));
    // The folder keeps the first run's message, so this is the total of both runs: 2 would mean a
    // second sending.
    EXPECT_EQ(messages(), 1);
    EXPECT_EQ(detail().count(QStringLiteral("Tâche exécutée")), 1);
}

TEST_P(AutoRun, TwoCopiesStartedTogetherSendItOnce)
{
    QProcess* a = demarrer();
    // Started with no wait in between. The test does not care which copy wins, only that the total
    // is one message and one mark.
    QProcess* b = demarrer();
    ASSERT_TRUE(a->waitForFinished(90000));
    ASSERT_TRUE(b->waitForFinished(90000));
    EXPECT_EQ(messages(), 1);
    EXPECT_EQ(detail().count(QStringLiteral("Tâche exécutée")), 1) << detail().toStdString();
}

ORV_BOTH_ENGINES(AutoRun);

}
