#pragma once
// The program's own composition for the tests of this folder: brancherModules() once per
// process (each CTest entry is a process of its own), over a fresh base on either engine, for
// a user who holds every right.
#include "DbTestSupport.h"
#include "FenetresLaissees.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "app/Composition.h"
#include "database/SharedDatabase.h"
#include "platform/Paths.h"
#include "shared/Clock.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"

namespace orv::test {

// The program's own composition, as main() runs it (once per process).
inline void composer()
{
    brancherModules();
}

// Tests that need more set their fields after ProgrammeComplet::SetUp() (the clock, the user,
// settings) and put their windows away before ProgrammeComplet::TearDown().
class ProgrammeComplet : public EngineTest {
protected:
    void SetUp() override
    {
        ASSERT_EQ(fenetresAffichees(), QStringList()) << "left open by an earlier test";
        fenetresAvant_ = fenetresExistantes();
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (GetParam() == Engine::MySQL && !mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        composer();
        state().reset();
        setOpenRetryDelays(0, 0);
        state().Utilisateur = QStringLiteral("Alice Martin");
        state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1");
        QDir().mkpath(platform::commonDataFolder());
        QFile::remove(connexionOdbcFilePath());
        donnees = freshFolder(QStringLiteral("donnees"));
        if (GetParam() == Engine::MySQL) {
            state().setSetting(QStringLiteral("ODBCconnexion"), mysqlConnectionText(pooled->name()));
            state().setSetting(QStringLiteral("ODBCcheminPJ"), donnees + QStringLiteral("/PJ(MySQL)"));
            QFile f(connexionOdbcFilePath());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("x\r\n");
        } else {
            donnees = QFileInfo(sqlitePath).absolutePath();
        }
        state().Chemin = donnees;
        QDir().mkpath(donnees + QStringLiteral("/PJ"));
        ancienMessages = setMessageHandler([this](const QString& t, int b) {
            messages << t;
            return b == 4 ? reponse : autreReponse;
        });
    }
    void TearDown() override
    {
        // The windows the test opened, closed or not: the next test's program makes new ones.
        detruireFenetresDepuis(fenetresAvant_);
        setMessageHandler(ancienMessages);
        EnregCommun().Close();
        BaseCommune().close();
        BaseCommune() = Database();
        QFile::remove(connexionOdbcFilePath());
        Clock::useSystem();
        state().reset();
        EngineTest::TearDown();
    }
    QString donnees;
    QStringList messages;
    int reponse = 6;      // "Oui" to a yes/no question
    int autreReponse = 1;  // "OK" to any other box
    MessageHandler ancienMessages;
    QList<QPointer<QWidget>> fenetresAvant_;
};

}
