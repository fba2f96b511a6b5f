#include "DbTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>
#include <atomic>

#include "TestEnv.h"
#include "database/Schema.h"
#include "shared/ProgramState.h"

namespace orv::test {

namespace {
QString env(const char* name) { return qEnvironmentVariable(name); }

// A server error that says "try again": a lock waited for too long, a deadlock, a table whose
// definition changed under the statement, a link lost or refused, too many connections at
// once. A busy machine gives them; a test's set-up takes them as the wait they are.
bool passager(const DbError& e)
{
    static const QStringList codes = {QStringLiteral("1205"), QStringLiteral("1213"), QStringLiteral("1412"),
                                      QStringLiteral("2002"), QStringLiteral("2003"), QStringLiteral("2006"),
                                      QStringLiteral("2013"), QStringLiteral("1040"), QStringLiteral("1203")};
    return codes.contains(e.nativeCode) || e.number == DbErr::ConnectionFailed || e.number == DbErr::ObjectClosed;
}

// The set-up's own steps are tried again while the server says to, for up to 20 s: a busy
// moment passes in that time, and a server gone for good fails each test in bounded time.
constexpr int kEssaisPassagers = 20;

// Opens `db`, waiting for a server that refuses or drops the connection at a busy moment.
bool ouvrirEnAttendant(Database& db)
{
    for (int essai = 1;; ++essai) {
        if (db.open())
            return true;
        if (essai >= kEssaisPassagers || !passager(db.lastError()))
            return false;
        QThread::msleep(1000);
    }
}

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
    if (!ouvrirEnAttendant(admin))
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
    if (!ouvrirEnAttendant(lock_)) {
        error_ = QStringLiteral("the test server: ") + lock_.lastError().description;
        return;
    }
    // Every base taken by the tests running beside this one: one is waited for.
    for (int tour = 0; tour < kEssaisPassagers; ++tour) {
        for (int n = 0; n < 64; ++n) {
            const QString candidate = QStringLiteral("orvpool_%1").arg(n);
            const QVariant got = lock_.scalar(QStringLiteral("SELECT GET_LOCK(?, 0)"), {candidate},
                                              StatementForm::Native);
            if (got.toInt() == 1) {
                name_ = candidate;
                return;
            }
        }
        QThread::msleep(1000);
    }
    error_ = QStringLiteral("every pool base stayed taken");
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
    // Each step names itself and the base's reason; one the server says to try again is tried
    // again from the start, as the busy moment passes.
    for (int essai = 1;; ++essai) {
        DbError erreur;
        const char* etape = nullptr;
        Database db = preparer(erreur, etape);
        if (db.isOpen())
            return db;
        error_ = QString::fromLatin1(etape) + QStringLiteral(": ")
                 + (erreur.isError() ? erreur.description + QStringLiteral(" (") + erreur.nativeCode + u')'
                                     : QStringLiteral("(the base gave no reason)"));
        if (essai >= kEssaisPassagers || !passager(erreur))
            return {};
        QThread::msleep(1000);
    }
}

Database PooledMySqlBase::preparer(DbError& erreur, const char*& etape)
{
    lock_.execute(QStringLiteral("CREATE DATABASE IF NOT EXISTS `%1` CHARACTER SET utf8mb4").arg(name_),
                  {}, StatementForm::Native);
    Database db = Database::mysql(mysqlTarget(name_));
    const auto echec = [&](const char* e) {
        etape = e;
        erreur = db.lastError();
        // A link the server dropped is closed at once: the steps after it only find it closed.
        if (!erreur.isError() && !db.isOpen())
            erreur = DbError::make(DbErr::ObjectClosed, QStringLiteral("the connection closed under the set-up"));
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
