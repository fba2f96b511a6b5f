#pragma once
// A start of the program as workstation "poste1" of Windows user "claire" on a test's base:
// the shared base object and its record set let go, the state and the settings reset, the
// user's row registered and the settings read, as a start does. On MySQL the connection file
// names the pooled base (`texteMySql`) and the data folder is `dossier`; on SQLite the data
// folder is the base file's folder.
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <gtest/gtest.h>

#include "DbTestSupport.h"
#include "database/SharedDatabase.h"
#include "shared/ProgramState.h"
#include "users/SecretBox.h"
#include "users/Settings.h"
#include "users/Users.h"

namespace orv::test {

inline void demarrerPoste(Engine moteur, const QString& dossier, const QString& texteMySql, const QString& sqlitePath)
{
    EnregCommun().Close();
    BaseCommune().close();
    BaseCommune() = Database();
    state().reset();
    reinitialiserParametres();
    state().UserName = QStringLiteral("claire");
    state().ComputerName = QStringLiteral("poste1");
    state().Commande = QStringLiteral("Auto");
    if (moteur == Engine::MySQL) {
        state().Chemin = dossier;
        state().setSetting(QStringLiteral("ODBCconnexion"), texteMySql);
        QFile f(connexionOdbcFilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x\r\n");
    } else {
        state().Chemin = QFileInfo(sqlitePath).absolutePath();
    }
    ChargerUtilisateurs();
    // The load reads the settings, the connection's among them: the test's stands.
    if (moteur == Engine::MySQL)
        state().setSetting(QStringLiteral("ODBCconnexion"), texteMySql);
}

// What the start left for the next test: the shared base object, the connection file, the
// key paths.
inline void arreterPoste()
{
    EnregCommun().Close();
    BaseCommune().close();
    BaseCommune() = Database();
    QFile::remove(connexionOdbcFilePath());
    setKeyPathsForTests({}, {});
}

}
