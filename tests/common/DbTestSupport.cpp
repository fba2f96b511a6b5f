#include "DbTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <atomic>

#include "TestEnv.h"
#include "database/Schema.h"
#include "shared/ProgramState.h"

namespace orv::test {

namespace {
QString env(const char* name) { return qEnvironmentVariable(name); }
}

bool mysqlAvailable()
{
    return !env("ORV_TEST_MYSQL_HOST").isEmpty() && !env("ORV_TEST_MYSQL_USER").isEmpty();
}

MySqlTarget mysqlTarget(const QString& database)
{
    MySqlTarget t;
    t.host = env("ORV_TEST_MYSQL_HOST");
    t.port = env("ORV_TEST_MYSQL_PORT").toInt();
    t.user = env("ORV_TEST_MYSQL_USER");
    t.password = env("ORV_TEST_MYSQL_PASSWORD");
    t.database = database;
    return t;
}

QString mysqlConnectionText(const QString& database)
{
    return QStringLiteral("ODBC;DRIVER=MariaDB;SERVER=%1;PORT=%2;DATABASE=%3;UID=%4;PWD=%5;OPTION=3")
        .arg(env("ORV_TEST_MYSQL_HOST"), env("ORV_TEST_MYSQL_PORT"), database,
             env("ORV_TEST_MYSQL_USER"), env("ORV_TEST_MYSQL_PASSWORD"));
}

ScratchMySqlBase::ScratchMySqlBase()
{
    static std::atomic<int> counter{0};
    name_ = QStringLiteral("orvt_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    Database admin = Database::mysql(mysqlTarget(env("ORV_TEST_MYSQL_DATABASE")));
    if (!admin.open())
        return;
    admin.execute(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(name_), {},
                  StatementForm::Native);
    ok_ = admin.execute(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(name_),
                        {}, StatementForm::Native);
    admin.close();
}

ScratchMySqlBase::~ScratchMySqlBase()
{
    Database admin = Database::mysql(mysqlTarget(env("ORV_TEST_MYSQL_DATABASE")));
    if (admin.open())
        admin.execute(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(name_), {},
                      StatementForm::Native);
}

PooledMySqlBase::PooledMySqlBase()
{
    lock_ = Database::mysql(mysqlTarget(env("ORV_TEST_MYSQL_DATABASE")));
    if (!lock_.open())
        return;
    for (int n = 0; n < 64; ++n) {
        const QString candidate = QStringLiteral("orvpool_%1").arg(n);
        const QVariant got = lock_.scalar(QStringLiteral("SELECT GET_LOCK(?, 0)"), {candidate},
                                          StatementForm::Native);
        if (got.toInt() == 1) {
            name_ = candidate;
            return;
        }
    }
}

PooledMySqlBase::~PooledMySqlBase()
{
    // Closing the connection gives the lock back.
    lock_.close();
}

Database PooledMySqlBase::open()
{
    if (name_.isEmpty())
        return {};
    lock_.execute(QStringLiteral("CREATE DATABASE IF NOT EXISTS `%1` CHARACTER SET utf8mb4").arg(name_),
                  {}, StatementForm::Native);
    Database db = Database::mysql(mysqlTarget(name_));
    const auto echec = [&](const char* etape) {
        error_ = QString::fromLatin1(etape) + QStringLiteral(": ") + db.lastError().description;
        return Database();
    };
    if (!db.open() || !createSchema(db))
        return echec("schema");
    // A pool base made before a column joined the schema gets it, as an older base does at
    // the interactive start: a server kept running between builds stays usable.
    if (!ensureSchemaKeys(db) || !ensureSchemaColumns(db))
        return echec("columns");
    // Tables that tests add are dropped; the schema's own are emptied. A table with the
    // server's key columns is made anew rather than emptied row by row: the rows a test
    // deletes stay in the key columns' index until the server's purge gets to them, and the
    // next test, inserting the same numbers and reading through that index, was seen to miss
    // its own rows for a while (one run of the candidates label in five, the whole label at
    // once).
    for (const QString& t : db.tableNames())
        if (!findTableSpec(t))
            db.execute(QStringLiteral("DROP TABLE `%1`").arg(t), {}, StatementForm::Native);
    for (const TableSpec& t : schemaTables()) {
        const QString vider = t.serverKeys.empty() ? QStringLiteral("DELETE FROM `%1`") : QStringLiteral("TRUNCATE TABLE `%1`");
        if (!db.execute(vider.arg(t.name), {}, StatementForm::Native))
            return echec("empty");
    }
    // The first rows a new base has (the word index's stamp, saying the empty index is whole).
    if (!ensureSchemaAfter(db))
        return echec("after");
    return db;
}

void EngineTest::SetUp()
{
    state().reset();
    if (GetParam() == Engine::MySQL) {
        ORV_REQUIRE_MYSQL();
        pooled = std::make_unique<PooledMySqlBase>();
        db = pooled->open();
        ASSERT_TRUE(db.isOpen()) << "no MySQL base for the test: " << pooled->error().toStdString();
    } else {
        sqlitePath = QDir(freshFolder(QStringLiteral("db"))).filePath(QStringLiteral("Lumacontact.dat"));
        SqliteTarget t;
        t.path = sqlitePath;
        t.createIfMissing = true;
        db = Database::sqlite(t);
        ASSERT_TRUE(db.open()) << db.lastError().description.toStdString();
    }
}

Database EngineTest::autrePoste() const
{
    if (GetParam() == Engine::MySQL)
        return Database::mysql(mysqlTarget(pooled->name()));
    SqliteTarget t;
    t.path = sqlitePath;
    return Database::sqlite(t);
}

void EngineTest::TearDown()
{
    db.close();
    db = Database();
    pooled.reset();
    state().reset();
}

std::string engineParamName(const ::testing::TestParamInfo<Engine>& info)
{
    return info.param == Engine::MySQL ? "MySQL" : "SQLite";
}

}
