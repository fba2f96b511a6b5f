// The database layer against raw Qt SQL on the embedded base: 10,000 rows inserted in one
// transaction with bound values, then read back whole. The layer adds the rewriting of the
// statement, the conversion of values, the record set's rows and fields by name; it should
// cost at most 10 % more than the raw calls.
#include <QCoreApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "database/Database.h"
#include "database/SqliteFunctions.h"

using namespace orv;

namespace {

// Measures inserting rows into the Contacts table, through plain Qt SQL and through the layer, and
// reading them back in the first two of the three benchmarks. They take the same rows from rows()
// and work on a new base from freshBase, held in a temporary folder that must outlive the
// connection. A pass empties the table with the timer stopped, then fills it in one transaction.
// The ids and text lengths go into a checksum handed to DoNotOptimize, so the compiler can't drop
// the reads as unused.
int appArgc = 1;
char appName[] = "bench_database_layer";
char* appArgv[] = {appName, nullptr};
// Built before the benchmarks start, since Qt loads its SQL drivers as plugins and expects an
// application object. It keeps references to appArgc and appArgv, which therefore live at
// namespace scope.
QCoreApplication* const app = new QCoreApplication(appArgc, appArgv);

constexpr int kRows = 10000;

struct Row {
    int numSoc;
    QString nom, prenom, email, remarques;
};

// The rows are built once, on the first call, and the reference stays valid until the program
// ends. numSoc wraps at 500: row 499 gets 499, row 500 gets 0, so 10,000 rows give 20 contacts to
// each number.
const std::vector<Row>& rows()
{
    static const std::vector<Row> r = [] {
        std::vector<Row> v;
        v.reserve(kRows);
        for (int i = 0; i < kRows; ++i)
            v.push_back({i % 500, QStringLiteral("Nom%1").arg(i), QStringLiteral("Prénom%1").arg(i),
                         QStringLiteral("contact%1@exemple.fr").arg(i),
                         QStringLiteral("Remarques sur le contact %1, rencontré au salon.").arg(i)});
        return v;
    }();
    return r;
}

// A fresh embedded base with the schema, as the program makes it.
QString freshBase(QTemporaryDir& dir)
{
    const QString path = QDir(dir.path()).filePath(QStringLiteral("Lumacontact.dat"));
    SqliteTarget t;
    t.path = path;
    t.createIfMissing = true;
    Database db = Database::sqlite(t);
    if (!db.open())
        std::abort();
    // Closed here so that the caller opens its own connection, raw or through the layer, on a base
    // made the same way.
    db.close();
    return path;
}

// The order of the columns fixes the bind positions 0 to 4 in the raw benchmark and the order of
// the value list in BM_Layer.
const QString kInsert = QStringLiteral(
    "Insert into Contacts (NumSoc, Nom, Prenom, Email, Remarques) values (?, ?, ?, ?, ?)");
const QString kSelect = QStringLiteral("Select * from Contacts order by Num");

}

static void BM_RawQtSql(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = freshBase(dir);
    // A named connection leaves Qt's default one alone, and the name is what removeDatabase needs
    // at the end.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=15000"));
    db.open();
    registerSqliteFunctions(db);
    {
        QSqlQuery p(db);
        // WAL with synchronous NORMAL spares a disk sync at each commit; synchronous holds for
        // this connection only, so it is set after opening.
        p.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        p.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    }
    qint64 checksum = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Without this untimed delete, the second pass would read back 20,000 rows instead of
        // 10,000.
        QSqlQuery(db).exec(QStringLiteral("DELETE FROM Contacts"));
        state.ResumeTiming();

        // Takes the write lock at once, and keeps SQLite from committing after each insert.
        QSqlQuery(db).exec(QStringLiteral("BEGIN IMMEDIATE"));
        QSqlQuery insert(db);
        insert.prepare(kInsert);
        for (const Row& r : rows()) {
            insert.bindValue(0, r.numSoc);
            insert.bindValue(1, r.nom);
            insert.bindValue(2, r.prenom);
            insert.bindValue(3, r.email);
            insert.bindValue(4, r.remarques);
            insert.exec();
            checksum += insert.lastInsertId().toLongLong();
        }
        QSqlQuery(db).exec(QStringLiteral("COMMIT"));

        QSqlQuery select(db);
        // Has to come before exec; it lets Qt drop rows already passed instead of caching them.
        select.setForwardOnly(true);
        select.exec(kSelect);
        // These positions follow the column order of Contacts: a column added ahead of one of them
        // shifts the reads without an error.
        const int num = 0, nom = 3, email = 10, remarques = 11;  // by position: no name lookups
        while (select.next()) {
            checksum += select.value(num).toLongLong();
            checksum += select.value(nom).toString().size();
            checksum += select.value(email).toString().size();
            checksum += select.value(remarques).toString().size();
        }
    }
    benchmark::DoNotOptimize(checksum);
    db.close();
    // removeDatabase wants no handle left on the connection, so db is emptied first; the queries
    // went with the loop. The name must be free again because the library may call this function
    // several times.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    // A row inserted and read back counts as one item: 3 passes give 30,000.
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_RawQtSql)->Unit(benchmark::kMillisecond)->MinTime(2.0);

static void BM_Layer(benchmark::State& state)
{
    QTemporaryDir dir;
    SqliteTarget t;
    t.path = freshBase(dir);
    Database db = Database::sqlite(t);
    db.open();
    qint64 checksum = 0;
    for (auto _ : state) {
        state.PauseTiming();
        db.execute(QStringLiteral("Delete from Contacts"));
        state.ResumeTiming();

        db.beginTransaction();
        for (const Row& r : rows()) {
            // The statement text is passed again for each row, so its handling by the layer is
            // part of the measured cost; the raw side prepares once.
            db.execute(kInsert, {r.numSoc, r.nom, r.prenom, r.email, r.remarques});
            checksum += db.lastInsertId();
        }
        db.commit();

        Recordset rs = db.openRecordset(kSelect);
        for (; !rs.Eof(); rs.MoveNext()) {
            // The same four fields as in the raw loop, here looked up by name, so that the two
            // timings compare.
            checksum += rs.toLong(QStringLiteral("Num"));
            checksum += rs.text(QStringLiteral("Nom")).size();
            checksum += rs.text(QStringLiteral("Email")).size();
            checksum += rs.text(QStringLiteral("Remarques")).size();
        }
    }
    benchmark::DoNotOptimize(checksum);
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_Layer)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Rows added the way the Parts add them: AddNew, field by field, Update, key read back.
static void BM_LayerAddNew(benchmark::State& state)
{
    QTemporaryDir dir;
    SqliteTarget t;
    t.path = freshBase(dir);
    Database db = Database::sqlite(t);
    db.open();
    qint64 checksum = 0;
    for (auto _ : state) {
        state.PauseTiming();
        db.execute(QStringLiteral("Delete from Contacts"));
        state.ResumeTiming();
        db.beginTransaction();
        // The condition is never true: the set opens with no rows and serves only to add to, once
        // for the whole pass.
        Recordset rs = db.openRecordset(QStringLiteral("Select * from Contacts where 1 = -1"));
        for (const Row& r : rows()) {
            rs.AddNew();
            rs.setValue(QStringLiteral("NumSoc"), r.numSoc);
            rs.setValue(QStringLiteral("Nom"), r.nom);
            rs.setValue(QStringLiteral("Prenom"), r.prenom);
            rs.setValue(QStringLiteral("Email"), r.email);
            rs.setValue(QStringLiteral("Remarques"), r.remarques);
            rs.Update();
            checksum += rs.lastInsertId();
        }
        db.commit();
    }
    benchmark::DoNotOptimize(checksum);
    // This rate covers insertion alone, so it doesn't compare directly with the two benchmarks
    // that also read the rows back.
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_LayerAddNew)->Unit(benchmark::kMillisecond)->MinTime(2.0);
