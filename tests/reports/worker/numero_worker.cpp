// A second workstation saving invoices: numbers each one through the numbering of the finance
// documents and prints the number it got, so the test can check that two savers at once never
// share a number.
//   orv_finance_numero_worker (--sqlite FILE | --mysql BASE) --count N [--go FILE]
#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <cstdio>

#include "database/Database.h"
#include "reports/NumerotationFinance.h"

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
    const int count = arg("--count").toInt();
    const QString go = arg("--go");
    for (int i = 0; !go.isEmpty() && !QFile::exists(go) && i < 6000; ++i)
        QThread::msleep(5);

    for (int i = 0; i < count; ++i) {
        const std::optional<qint64> n = finance::numeroterFacture(db, [&](qint64 numero) {
            return db.execute(QStringLiteral("INSERT INTO Finance (NumSoc, TypeDocument, Numero) VALUES (?, ?, ?)"),
                              {i, QStringLiteral("Facture"), numero});
        });
        if (!n) {
            std::fprintf(stderr, "numero: %s\n", qPrintable(db.lastError().description));
            return 3;
        }
        std::printf("%lld\n", static_cast<long long>(*n));
    }
    return 0;
}
