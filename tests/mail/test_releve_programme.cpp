// The program itself in its background run ("orvelle Auto"), picking up applications through a
// connection that the test POP3 server's relay cuts inside each message: the run ends as failed
// and says why and what waits on its error output and in its progress file, keeps nothing, and
// the next run over a sound connection takes every application whole, each a candidate.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include "PosteProgramme.h"
#include "MailTestSupport.h"
#include "RelaisPop3.h"

using namespace orv;
using namespace orv::test;

namespace {

// Holds one workstation for a whole test: the mailbox, the relay before it, a folder tree of its
// own and the process object. The tests start the program several times on the same tree, so what
// one run stores is there for the next.
class ReleveProgramme : public ::testing::Test {
protected:
    void SetUp() override
    {
        ORV_REQUIRE_POP3();
        box = std::make_unique<Pop3Mailbox>();
        ASSERT_TRUE(box->ok());
        // The relay forwards to the mailbox's STLS port, so the mailbox must exist first; TearDown
        // takes them down in the reverse order, once the program no longer runs.
        relais = std::make_unique<RelaisPop3>(box->stlsPort());
        ASSERT_TRUE(relais->ok());
        root = freshFolder(QStringLiteral("releve"));
        QDir(root).mkpath(QStringLiteral("run"));
        QFile::setPermissions(root + QStringLiteral("/run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        proc.setProcessEnvironment(
            environnementPoste(root + QStringLiteral("/data"), root + QStringLiteral("/run"), root + QStringLiteral("/config")));
        proc.setProgram(QStringLiteral(ORV_BIN_DIR "/orvelle"));
        proc.setArguments({QStringLiteral("Auto")});
    }
    void TearDown() override
    {
        if (proc.state() != QProcess::NotRunning) {
            proc.kill();
            proc.waitForFinished(5000);
        }
        relais.reset();
        box.reset();
    }
    // One background run; its exit status, its error output in `sortie`.
    int lancer(QString& sortie)
    {
        // Gives -1 for a run that exceeds 120 s or crashes, which no expected status (0 or 1) can
        // be mistaken for. On a timeout `sortie` keeps its former text and the process is left to
        // TearDown.
        proc.start();
        if (!proc.waitForFinished(120000))
            return -1;
        sortie = QString::fromUtf8(proc.readAllStandardError());
        return proc.exitStatus() == QProcess::NormalExit ? proc.exitCode() : -1;
    }
    Database base()
    {
        // Opens the very file the program writes, so the test uses it between runs, not during
        // one.
        SqliteTarget t;
        t.path = root + QStringLiteral("/data/Lumacontact.dat");
        return Database::sqlite(t);
    }
    QString suivi() const
    {
        QString s;
        // Searches the whole tree and joins each match, so the test does not depend on the folder
        // the program chooses.
        for (QDirIterator it(root, {QStringLiteral("SuiviProcessLC.txt")}, QDir::Files, QDirIterator::Subdirectories);
             it.hasNext();)
            s += QString::fromLatin1(readAll(it.next()));  // written in Windows-1252
        return s;
    }
    std::unique_ptr<Pop3Mailbox> box;
    std::unique_ptr<RelaisPop3> relais;
    QString root;
    QProcess proc;
};

}

TEST_F(ReleveProgramme, ABackgroundRunCutInsideEachMessageKeepsNothingAndTheNextOneTakesEveryApplication)
{
    // The first run makes the data folder, the base and this workstation's user.
    QString sortie;
    ASSERT_EQ(lancer(sortie), 0) << sortie.toStdString();
    {
        Database db = base();
        ASSERT_TRUE(db.open());
        // The text starts with a line end because it is appended to the stored settings: without
        // it the first key would run on from their last line. The login and password go in with
        // one arg call, so a "%3" inside the login is not taken for a marker.
        const QString reglages = QStringLiteral("\r\nInterroPOP3=1\r\nPOP3=localhost\r\nPorPOP=%1\r\nPop3SSL=0\r\n"
                                                "CodeUtilisateur=%2\r\nMotDePasse=%3\r\nMonEmail=recrutement@cabinet.fr\r\n"
                                                "RecupPJ=1\r\nMAJsuivi=1\r\n")
                                     .arg(relais->port())
                                     .arg(box->user(), box->password());
        const QString avant =
            db.scalar(QStringLiteral("select Parametres from Utilisateurs where UserName <> 'Systeme'")).toString();
        ASSERT_TRUE(db.execute(QStringLiteral("update Utilisateurs set Parametres = ? where UserName <> 'Systeme'"),
                               {avant + reglages}));
        db.close();
    }
    const QStringList noms = {QStringLiteral("Julie Morel"), QStringLiteral("Paul Durand"), QStringLiteral("Anne Petit"),
                              QStringLiteral("Marc Lefèvre"), QStringLiteral("Sophie Girard")};
    const QDateTime recu = QDateTime::currentDateTime().addSecs(-3600);
    for (int i = 0; i < noms.size(); ++i) {
        const QString prenom = noms[i].section(u' ', 0, 0), nom = noms[i].section(u' ', 1);
        const QString adresse = QStringLiteral("%1.%2@mail.fr").arg(prenom.toLower(), QStringLiteral("candidat%1").arg(i));
        box->add(messageMime(noms[i] + QStringLiteral(" <") + adresse + u'>', QStringLiteral("recrutement@cabinet.fr"),
                             QStringLiteral("Candidature comptable"), recu.addSecs(60 * i),
                             QStringLiteral("Bonjour, veuillez trouver ci-joint mon CV pour le poste de comptable."),
                             {{QStringLiteral("CV %1.pdf").arg(noms[i]), cvPdf(prenom, nom, adresse), "application/pdf"}}));
    }

    relais->couper("RETR", 2000);
    // Status 1, not the -1 of lancer: the program must end by itself and report the failure.
    EXPECT_EQ(lancer(sortie), 1) << sortie.toStdString();
    EXPECT_TRUE(sortie.contains(QStringLiteral("a coupé la connexion pendant l'envoi d'un message"))) << sortie.toStdString();
    EXPECT_TRUE(sortie.contains(QStringLiteral("5 messages (n° 1 à 5) restent sur le serveur : la prochaine relève les "
                                               "reprendra.")))
        << sortie.toStdString();
    EXPECT_TRUE(suivi().contains(QStringLiteral("a coupé la connexion"))) << suivi().toStdString();
    {
        Database db = base();
        ASSERT_TRUE(db.open());
        // No row in either table: a message received in part must not leave a trace that would
        // make the next run skip it.
        EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Messages")).toInt(), 0);
        EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from CV")).toInt(), 0);
    }

    relais->sansFaute();
    EXPECT_EQ(lancer(sortie), 0) << sortie.toStdString();
    Database db = base();
    ASSERT_TRUE(db.open());
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Messages")).toInt(), 5);
    // An empty Type takes a message out of the intake's queue, which holds those of Type 'CAND'.
    // All 5 rows must also bear the mark of a treated application.
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Messages where Contenu like '%CANDIDATURE TRAITEE%' and "
                                       "Type = ''"))
                  .toInt(),
              5);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from CV")).toInt(), 5);
    // The first names are all different, so one row for each, with 5 in total, excludes both a
    // missing and a doubled candidate.
    for (const QString& n : noms)
        EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from CV where Prenom = ?"), {n.section(u' ', 0, 0)}).toInt(), 1)
            << n.toStdString();
}
