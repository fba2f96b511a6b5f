#pragma once
#include <QString>
#include <gtest/gtest.h>

#include "database/Database.h"
#include "database/Engine.h"

// What the database tests share: the MariaDB server that scripts/test starts (found through
// the ORV_TEST_MYSQL_* variables), a fresh base per test on either engine, and the name of
// each engine for parametrised tests.
namespace orv::test {

bool mysqlAvailable();
// Connection of the test server to `database`.
MySqlTarget mysqlTarget(const QString& database);
// The connection text of the settings for the test server and `database`.
QString mysqlConnectionText(const QString& database);

// A MySQL base of its own for one test: created empty, dropped at the end.
class ScratchMySqlBase {
public:
    ScratchMySqlBase();
    ~ScratchMySqlBase();
    const QString& name() const { return name_; }
    bool ok() const { return ok_; }

private:
    QString name_;
    bool ok_ = false;
};

// A MySQL base with the schema and no rows, for one test. Creating the schema costs the
// server a second or two, so the tests share a pool of bases ("orvpool_<n>"): each test
// takes a free one (a named server lock held while it runs), empties its tables and uses it.
class PooledMySqlBase {
public:
    PooledMySqlBase();
    ~PooledMySqlBase();
    const QString& name() const { return name_; }
    // An open connection to the base, its tables empty; null on failure.
    Database open();
    // Why open() failed: the base's error.
    const QString& error() const { return error_; }

private:
    Database preparer(DbError& erreur, const char*& etape);

    Database lock_;
    QString name_;
    QString error_;
};

// A base with the schema and no rows on the engine of the test's parameter.
class EngineTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override;
    void TearDown() override;
    // A second connection to the test's base, as another workstation holds it (not open).
    Database autrePoste() const;
    Database db;
    QString sqlitePath;
    std::unique_ptr<PooledMySqlBase> pooled;
};

std::string engineParamName(const ::testing::TestParamInfo<Engine>& info);

}

// Skips the test when the MariaDB server was not started (CI always starts it).
#define ORV_REQUIRE_MYSQL()                                                                  \
    do {                                                                                     \
        if (!::orv::test::mysqlAvailable())                                                  \
            GTEST_SKIP() << "no test MariaDB server (ORV_TEST_MYSQL_* unset)";               \
    } while (0)

#define ORV_BOTH_ENGINES(Suite)                                                              \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite,                                                 \
                             ::testing::Values(::orv::Engine::SQLite, ::orv::Engine::MySQL), \
                             ::orv::test::engineParamName)

// Readable texts in failure messages.
#include <ostream>
#include "QtPrint.h"
