#pragma once
// The shared set-up of the vacancy windows' tests: every vacancy hook kept and put back, the
// program state emptied, a fresh data folder, the user Anne with the rights given, the test's
// base (an SQLite file of the folder, or either engine's) made the program's common base, and
// the message boxes recorded and answered from a list of answers (then from a default answer).
#include "CrochetsSauvesAO.h"
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "database/SharedDatabase.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <type_traits>

namespace orv::test {

// Every right of the user.
inline QString tousDroitsAO()
{
    return QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1");
}

// A test on an SQLite base of its own, opened by ouvrirBaseCarteAO().
class TestSqliteAO : public ::testing::Test {
protected:
    Database db;
};

template <class Base>
class CarteAOSur : public Base {
protected:
    // Keeps the hooks, empties the state and gives the user Anne a fresh folder named `dossier`.
    // An empty `service` leaves the user's service unset.
    void preparerCarteAO(const QString& dossier, const QString& droits = tousDroitsAO(), const QString& service = {})
    {
        // The windows' installs put in the hooks of every vacancy window: all put back after.
        crochets_ = std::make_unique<CrochetsSauvesAO>();
        state().reset();
        state().Chemin = freshFolder(dossier);
        state().Utilisateur = QStringLiteral("Anne");
        if (!service.isEmpty())
            state().MonService = service;
        state().Droits = droits;
    }
    // The base of the folder, created, made the common base.
    void ouvrirBaseCarteAO()
    {
        SqliteTarget t;
        t.path = state().Chemin + QStringLiteral("/Lumacontact.dat");
        t.createIfMissing = true;
        this->db = Database::sqlite(t);
        ASSERT_TRUE(this->db.open());
        BaseCommune() = this->db;
    }
    // Boxes recorded; each answered by the first of `reponses`, else by `reponse`, or by
    // `repondre` from the box's buttons code when it is given.
    void ecouterMessagesCarteAO(std::function<int(int boutons)> repondre = {})
    {
        ecoute_ = true;
        ancienMessages_ = setMessageHandler([this, repondre](const QString& m, int boutons) {
            messages << m;
            if (!reponses.isEmpty())
                return reponses.takeFirst();
            return repondre ? repondre(boutons) : reponse;
        });
    }
    // Whether preparerCarteAO() ran (a skipped test's set-up stops before it).
    bool carteAOPreparee() const { return crochets_ != nullptr; }
    // The boxes' handler, the common base, the hooks and the state as they were.
    void fermerCarteAO()
    {
        if (ecoute_)
            setMessageHandler(ancienMessages_);
        ecoute_ = false;
        ancienMessages_ = {};
        BaseCommune() = Database();
        // An engine's base is closed by its own fixture.
        if constexpr (std::is_base_of_v<TestSqliteAO, Base>)
            this->db.close();
        crochets_.reset();
        state().reset();
    }

    QStringList messages;
    QList<int> reponses;
    int reponse = ReponseNon;

private:
    MessageHandler ancienMessages_;
    std::unique_ptr<CrochetsSauvesAO> crochets_;
    bool ecoute_ = false;
};

// On the folder's SQLite base.
using CarteAOFixture = CarteAOSur<TestSqliteAO>;
// On either engine's base (the test's parameter).
using CarteAOEngineFixture = CarteAOSur<EngineTest>;

}
