// A background "Auto" copy started on a server base that holds no table yet (a base made for
// the program and never opened by an interactive start): it does no work it cannot do, says
// why in French on its error output and in its progress file, and ends with the failure status.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include "PosteProgramme.h"
#include "../common/DbTestSupport.h"
#include "../common/TestEnv.h"
#include "shared/Files.h"
#include "shared/Helpers.h"

TEST(AutoBaseSansTables, TheCopySaysWhyItCannotWorkAndEndsWithTheFailureStatus)
{
    ORV_REQUIRE_MYSQL();
    orv::test::ScratchMySqlBase base;
    ASSERT_TRUE(base.ok());
    const QString root = orv::test::freshFolder(QStringLiteral("auto-vide"));
    const QString donnees = root + QStringLiteral("/donnees"), run = root + QStringLiteral("/run");
    QDir().mkpath(donnees);
    QDir().mkpath(run);
    QFile::setPermissions(run, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    orv::EcrireFichier(donnees + QStringLiteral("/ConnexionODBC.txt"), orv::Brouiller(orv::test::mysqlConnectionText(base.name())), 0);
    QProcess p;
    p.setProcessEnvironment(orv::test::environnementPoste(donnees, run, root + QStringLiteral("/config")));
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(ORV_BIN_DIR "/orvelle"), {QStringLiteral("Auto")});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString sortie = QString::fromLocal8Bit(p.readAll());
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 1);
    // Why, naming the base, and what to do.
    EXPECT_TRUE(sortie.contains(QStringLiteral("La base MySQL « %1 »").arg(base.name()))) << sortie.toStdString();
    EXPECT_TRUE(sortie.contains(QStringLiteral("ne contient pas les tables d'Orvelle"))) << sortie.toStdString();
    const QString suivi = QString::fromLatin1(orv::test::readAll(run + QStringLiteral("/orvelle/SuiviProcessLC.txt")));
    EXPECT_TRUE(suivi.contains(QStringLiteral("ne contient pas les tables d'Orvelle"))) << suivi.toStdString();
    // No step ran against the empty base.
    const QString journal = QString::fromUtf8(orv::test::readAll(run + QStringLiteral("/orvelle/OrvLog/") +
                                                                 QDir(run + QStringLiteral("/orvelle/OrvLog")).entryList(QDir::Files).value(0)));
    EXPECT_FALSE(journal.contains(QStringLiteral("Table introuvable"))) << journal.toStdString();
}
