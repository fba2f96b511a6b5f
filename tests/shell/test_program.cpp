// The program itself, started as a user would, on a data folder of its own.
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QDirIterator>
#include <QTcpServer>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>
#include <iostream>
#include <memory>

#include "../common/BaseFautes.h"
#include "../common/TestEnv.h"
#include "database/Database.h"

namespace {

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = orv::test::freshFolder(QStringLiteral("prog"));
        QDir(root).mkpath(QStringLiteral("run"));
        QFile::setPermissions(root + QStringLiteral("/run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // A screen as wide as an office one, so that the start asks nothing.
        QFile cfg(root + QStringLiteral("/screen.json"));
        ASSERT_TRUE(cfg.open(QIODevice::WriteOnly));
        cfg.write(R"({"screens":[{"name":"ecran","x":0,"y":0,"width":1600,"height":1000,)"
                  R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})");
        cfg.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ORVELLE_DATA"), root + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/run"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"),
                   QStringLiteral("offscreen:configfile=") + root + QStringLiteral("/screen.json"));
        proc.setProcessEnvironment(env);
        proc.setProgram(QStringLiteral(ORV_BIN_DIR "/orvelle"));
    }
    void TearDown() override
    {
        if (proc.state() != QProcess::NotRunning) {
            proc.kill();
            proc.waitForFinished(5000);
        }
    }
    QString notices() const { return QString::fromLatin1(orv::test::readAll(root + QStringLiteral("/data/Luma.dat"))); }
    bool waitForGreeting(int ms)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            if (notices().contains(QStringLiteral(", bonjour.")))
                return true;
            if (proc.state() == QProcess::NotRunning)
                return false;
            proc.waitForFinished(100);
        }
        return false;
    }
    QString root;
    QProcess proc;
};

}

TEST_F(ProgramTest, InteractiveStartShowsTheMainWindowAndStopsThroughTerminer)
{
    proc.start();
    ASSERT_TRUE(proc.waitForStarted(5000));
    // The greeting is written once the main window is shown.
    ASSERT_TRUE(waitForGreeting(30000)) << proc.readAllStandardError().toStdString();
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/data/Lumacontact.dat")));
    EXPECT_TRUE(QDir(root + QStringLiteral("/data")).exists(QStringLiteral("PJ/CVaIntegrer")));
    // The copy stays: its footer is shown, so the 15-second rule does not end it.
    EXPECT_FALSE(proc.waitForFinished(16000));
    // Closing the main window sets Terminer; the next tick ends the process.
    ::kill(pid_t(proc.processId()), SIGTERM);
    ASSERT_TRUE(proc.waitForFinished(5000));
    EXPECT_EQ(proc.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(proc.exitCode(), 0);
}

// Started in a session without a runtime folder (a bare console, a display server started by
// hand): the program gives itself a private one and the terminal hears nothing of it from Qt.
TEST_F(ProgramTest, AStartWithoutARuntimeFolderMakesAPrivateOneAndSaysNothing)
{
    QProcessEnvironment env = proc.processEnvironment();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    QDir(root).mkpath(QStringLiteral("tmp"));
    env.insert(QStringLiteral("TMPDIR"), root + QStringLiteral("/tmp"));
    proc.setProcessEnvironment(env);
    proc.start();
    ASSERT_TRUE(proc.waitForStarted(5000));
    ASSERT_TRUE(waitForGreeting(30000)) << proc.readAllStandardError().toStdString();
    ::kill(pid_t(proc.processId()), SIGTERM);
    ASSERT_TRUE(proc.waitForFinished(5000));
    const QString erreurs = QString::fromUtf8(proc.readAllStandardError());
    EXPECT_FALSE(erreurs.contains(QStringLiteral("QStandardPaths"))) << erreurs.toStdString();
    const QString prive = root + QStringLiteral("/tmp/orvelle-run-") + QString::number(::getuid());
    EXPECT_TRUE(QFileInfo(prive).isDir());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(prive).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(QFileInfo(prive + QStringLiteral("/orvelle")).isDir()) << "the private temporary folder lies in it";
}

TEST_F(ProgramTest, AutoRunsHiddenAndEndsByItself)
{
    proc.setArguments({QStringLiteral("Auto")});
    proc.start();
    ASSERT_TRUE(proc.waitForFinished(30000));
    EXPECT_EQ(proc.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(proc.exitCode(), 0);
    // Nothing of the interactive start: no greeting in the notices.
    EXPECT_FALSE(notices().contains(QStringLiteral("bonjour")));
}

// A mail server that takes the connection and then says nothing (a firewall that swallows
// the session, a server hung): the background run gives the pick-up up, says why in its
// progress file and ends. Each exchange waits at most 15 s to connect and 30 s for an answer,
// so the run ends well within a minute and a half; it never waited less than for ever before.
TEST_F(ProgramTest, AutoEndsWhenTheMailServerTakesTheConnectionAndSaysNothing)
{
    // The first run makes the data folder, the base and this workstation's user.
    proc.setArguments({QStringLiteral("Auto")});
    proc.start();
    ASSERT_TRUE(proc.waitForFinished(30000));
    QTcpServer muet;  // the system accepts for it; it never reads nor writes
    ASSERT_TRUE(muet.listen(QHostAddress::LocalHost));
    {
        orv::SqliteTarget t;
        t.path = root + QStringLiteral("/data/Lumacontact.dat");
        orv::Database db = orv::Database::sqlite(t);
        ASSERT_TRUE(db.open());
        const QString reglages = QStringLiteral("\r\nInterroPOP3=1\r\nPOP3=localhost\r\nPorPOP=%1\r\n"
                                                "CodeUtilisateur=recrutement\r\n")
                                     .arg(muet.serverPort());
        ASSERT_GT(db.scalar(QStringLiteral("select count(*) from Utilisateurs where UserName <> 'Systeme'")).toInt(), 0);
        const QString avant =
            db.scalar(QStringLiteral("select Parametres from Utilisateurs where UserName <> 'Systeme'")).toString();
        ASSERT_TRUE(db.execute(QStringLiteral("update Utilisateurs set Parametres = ? where UserName <> 'Systeme'"),
                               {avant + reglages}));
        db.close();
    }
    QElapsedTimer chrono;
    chrono.start();
    proc.start();
    ASSERT_TRUE(proc.waitForFinished(120000)) << "the background run still waits after two minutes";
    EXPECT_LT(chrono.elapsed(), 90000);
    // The pick-up failed: the run says so by its status, and its progress file says why in
    // French, naming the server.
    EXPECT_EQ(proc.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(proc.exitCode(), 1);
    QString suivi;
    for (QDirIterator it(root, {QStringLiteral("SuiviProcessLC.txt")}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();)
        suivi += QString::fromLatin1(orv::test::readAll(it.next()));  // written in Windows-1252
    EXPECT_TRUE(suivi.contains(QStringLiteral("Récupération des Emails POP"))) << suivi.toStdString();
    EXPECT_TRUE(suivi.contains(QStringLiteral("Ouverture Session pop (2). Le serveur POP3 localhost:%1 n'a pas répondu dans le délai")
                                   .arg(muet.serverPort())))
        << suivi.toStdString();
    EXPECT_FALSE(suivi.contains(QStringLiteral("timed out"))) << suivi.toStdString();
}

// A base that the background run cannot work on ends it with a failure status and the reason
// on its error output, file and cause named, and the file keeps every byte.
TEST_F(ProgramTest, AutoOnAFaultyBaseSaysWhyAndEndsWithAFailure)
{
    enum class Faute { Endommagee, LectureSeule, Immuable, DisquePlein, PlusDeFichier };
    const struct {
        Faute faute;
        const char* nom;
        const char* cause;
    } cas[] = {
        {Faute::Endommagee, "endommagée", "est endommagé"},
        {Faute::LectureSeule, "lecture seule", "est en lecture seule (les droits du fichier"},
        {Faute::Immuable, "immuable", "est en lecture seule (il est protégé contre toute modification"},
        {Faute::DisquePlein, "disque plein", "est plein (il ne reste"},
        {Faute::PlusDeFichier, "plus un fichier de libre", "est plein (il ne peut plus y être créé aucun fichier"},
    };
    const QString programme = proc.program();
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        const QString dossier = orv::test::freshFolder(QStringLiteral("faute"));
        std::unique_ptr<orv::test::DisquePlein> disque;
        if (c.faute == Faute::DisquePlein || c.faute == Faute::PlusDeFichier) {
            disque = c.faute == Faute::DisquePlein
                ? std::make_unique<orv::test::DisquePlein>(dossier)
                : std::make_unique<orv::test::DisquePlein>(dossier, 64 * 1024 * 1024, 200);
            if (!disque->monte()) {
                std::cout << "[ SKIPPED  ] no tmpfs for a full disk here\n";
                continue;
            }
        }
        const QString donnees = QDir(dossier).filePath(QStringLiteral("data"));
        QProcessEnvironment env = proc.processEnvironment();
        env.insert(QStringLiteral("ORVELLE_DATA"), donnees);
        proc.setProcessEnvironment(env);
        proc.setProgram(programme);
        proc.setArguments({QStringLiteral("Auto")});
        proc.start();
        ASSERT_TRUE(proc.waitForFinished(30000));
        ASSERT_EQ(proc.exitCode(), 0) << proc.readAllStandardError().toStdString();
        const QString base = QDir(donnees).filePath(QStringLiteral("Lumacontact.dat"));
        std::unique_ptr<orv::test::FichierImmuable> immuable;
        switch (c.faute) {
        case Faute::Endommagee:
            ASSERT_TRUE(orv::test::endommagerTable(base, QStringLiteral("Utilisateurs")));
            break;
        case Faute::LectureSeule:
            ASSERT_TRUE(QFile::setPermissions(base, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
            break;
        case Faute::Immuable:
            immuable = std::make_unique<orv::test::FichierImmuable>(base);
            if (!immuable->pose()) {
                std::cout << "[ SKIPPED  ] no immutable attribute here\n";
                continue;
            }
            break;
        case Faute::DisquePlein:
            QFile::remove(base + QStringLiteral("-wal"));
            QFile::remove(base + QStringLiteral("-shm"));
            disque->remplir();
            break;
        case Faute::PlusDeFichier:
            QFile::remove(base + QStringLiteral("-wal"));
            QFile::remove(base + QStringLiteral("-shm"));
            disque->remplirFichiers();
            break;
        }
        const QByteArray avant = orv::test::readAll(base);
        orv::test::lancerCommeUnUtilisateur(proc, programme, {QStringLiteral("Auto")});
        proc.start();
        ASSERT_TRUE(proc.waitForFinished(30000));
        EXPECT_EQ(proc.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(proc.exitCode(), 1);
        const QString erreurs = QString::fromUtf8(proc.readAllStandardError());
        EXPECT_TRUE(erreurs.contains(base)) << erreurs.toStdString();
        EXPECT_TRUE(erreurs.contains(QString::fromUtf8(c.cause))) << erreurs.toStdString();
        EXPECT_EQ(orv::test::readAll(base), avant);
        immuable.reset();
        if (c.faute == Faute::LectureSeule)
            QFile::setPermissions(base, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

// A copy that would have no window and nothing to do ends at once, saying why.
TEST_F(ProgramTest, ACopyWithNothingToDoEnds)
{
    const QString dossier = root + QStringLiteral("/un dossier");
    ASSERT_TRUE(QDir().mkpath(dossier));
    const struct {
        QString argument;
        int code;
        const char* sortie;  // in the standard output, or in the error output when the code is 2
    } cas[] = {
        {root + QStringLiteral("/absent.docx"), 2, "introuvable"},
        {dossier, 2, "est un dossier"},
        {QStringLiteral("auto"), 2, "introuvable"},  // the modes are written with their case
        {QStringLiteral("--bavard"), 2, "option inconnue"},
        {QStringLiteral("--help"), 0, "Utilisation : orvelle"},
        {QStringLiteral("--version"), 0, "orvelle "},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.argument.toStdString());
        proc.setArguments({c.argument});
        proc.start();
        ASSERT_TRUE(proc.waitForFinished(5000));
        EXPECT_EQ(proc.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(proc.exitCode(), c.code);
        const QString sortie = QString::fromLocal8Bit(c.code == 0 ? proc.readAllStandardOutput()
                                                                  : proc.readAllStandardError());
        EXPECT_TRUE(sortie.contains(QString::fromUtf8(c.sortie))) << sortie.toStdString();
        // Nothing was started: no data folder, no notice.
        EXPECT_FALSE(QFile::exists(root + QStringLiteral("/data/Lumacontact.dat")));
    }
}

TEST_F(ProgramTest, SigtermEndsTheProgramWhileAMessageBoxWaits)
{
    // A narrow screen: the start asks whether to go on and waits for the answer.
    QFile cfg(root + QStringLiteral("/screen.json"));
    ASSERT_TRUE(cfg.open(QIODevice::WriteOnly | QIODevice::Truncate));
    cfg.write(R"({"screens":[{"name":"ecran","x":0,"y":0,"width":800,"height":600,)"
              R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})");
    cfg.close();
    proc.start();
    ASSERT_TRUE(proc.waitForStarted(5000));
    // The question comes before the data folder is made, and waits: the start goes no further.
    EXPECT_FALSE(proc.waitForFinished(4000));
    EXPECT_FALSE(QFile::exists(root + QStringLiteral("/data/Lumacontact.dat")));
    ::kill(pid_t(proc.processId()), SIGTERM);
    ASSERT_TRUE(proc.waitForFinished(5000));
    EXPECT_EQ(proc.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(proc.exitCode(), 0);
}
