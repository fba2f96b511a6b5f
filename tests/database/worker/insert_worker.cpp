// A second program writing to the same base: inserts rows through the database layer and
// prints the key each insert got, so the test can check that two writers at once never
// share or swap keys.
//   orv_db_insert_worker (--sqlite FILE | --mysql BASE) --tag T --count N [--go FILE]
#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <cstdio>

#include "database/Database.h"

using namespace orv;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    auto arg = [&](const char* name) {
        const qsizetype i = args.indexOf(QLatin1String(name));
        return i >= 0 && i + 1 < args.size() ? args[i + 1] : QString();
    };
    Database db;
    if (!arg("--sqlite").isEmpty()) {
        SqliteTarget t;
        t.path = arg("--sqlite");
        db = Database::sqlite(t);
    } else {
        MySqlTarget t;
        t.host = qEnvironmentVariable("ORV_TEST_MYSQL_HOST");
        t.port = qEnvironmentVariable("ORV_TEST_MYSQL_PORT").toInt();
        t.user = qEnvironmentVariable("ORV_TEST_MYSQL_USER");
        t.password = qEnvironmentVariable("ORV_TEST_MYSQL_PASSWORD");
        t.database = arg("--mysql");
        db = Database::mysql(t);
    }
    if (!db.open()) {
        std::fprintf(stderr, "open: %s\n", qPrintable(db.lastError().description));
        return 2;
    }
    const QString tag = arg("--tag");
    const int count = arg("--count").toInt();
    const QString go = arg("--go");
    // Both writers start together.
    for (int i = 0; !go.isEmpty() && !QFile::exists(go) && i < 6000; ++i)
        QThread::msleep(5);

    Recordset rs = db.openRecordset(QStringLiteral("Select * from Evenements where 1 = -1"));
    for (int i = 0; i < count; ++i) {
        if (!rs.AddNew()) {
            std::fprintf(stderr, "addnew: %s\n", qPrintable(rs.error().description));
            return 3;
        }
        rs.setValue(QStringLiteral("NumSoc"), i);
        rs.setValue(QStringLiteral("Detail"), QStringLiteral("%1-%2").arg(tag).arg(i));
        if (!rs.Update()) {
            std::fprintf(stderr, "update: %s\n", qPrintable(rs.error().description));
            return 4;
        }
        std::printf("%lld\t%s-%d\n", static_cast<long long>(rs.lastInsertId()), qPrintable(tag), i);
    }
    std::fflush(stdout);
    return 0;
}
