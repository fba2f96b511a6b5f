// The program itself, started as a user would, on a data folder of its own.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

#include "../common/TestEnv.h"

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

TEST_F(ProgramTest, LowerCaseAutoIsAnOrdinaryStartKeptHidden)
{
    proc.setArguments({QStringLiteral("auto")});
    proc.start();
    ASSERT_TRUE(waitForGreeting(30000)) << proc.readAllStandardError().toStdString();
    EXPECT_FALSE(proc.waitForFinished(3000));
    ::kill(pid_t(proc.processId()), SIGTERM);
    ASSERT_TRUE(proc.waitForFinished(5000));
    EXPECT_EQ(proc.exitCode(), 0);
}
