// A delimited-text import run with its company-and-contact block: N generated rows (two rows
// per company, each its own contact) into a fresh embedded base, the source read to its end
// first and then one transaction per row. Counters: rows a second and the process's peak
// resident memory (ru_maxrss) after the run.
//
// IntegrerCsvMySQL: the same on the test MariaDB server (ORV_TEST_MYSQL_* as scripts/test sets
// them; skipped without), in a base "orvbench_import" made afresh.
//
// Peak memory is the process's high-water mark, so compare runs of one size each:
//   bench_import_csv --benchmark_filter='/10000'  then  --benchmark_filter='/100000'
#include "database/Database.h"
#include "database/Schema.h"
#include "import/Colonnes.h"
#include "import/Execution.h"
#include "import/LignesSocietes.h"
#include "shared/MessageBox.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>

using namespace orv;
using namespace orv::import;

namespace {

long picMemoireImportKo()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

QString fichierImportBench(const QString& dossier, int lignes)
{
    const QString chemin = dossier + QStringLiteral("/import.csv");
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write("Raison sociale;Adresse;CP;Ville;Nom;Prénom;Email;Téléphone\r\n");
    for (int i = 0; i < lignes; ++i) {
        const int societe = i / 2;
        f.write(QStringLiteral("Société %1;%2 rue des Lilas;%3;Lyon;Nom%4;Jean;p%4@societe%1.fr;04 78 %5 %6 00\r\n")
                    .arg(societe)
                    .arg(i % 90 + 1)
                    .arg(69000 + societe % 9)
                    .arg(i)
                    .arg(10 + i % 89)
                    .arg(10 + (i / 89) % 89)
                    .toUtf8());
    }
    return chemin;
}

Database baseSqliteImportBench(const QTemporaryDir& dossier)
{
    SqliteTarget t;
    t.path = dossier.filePath(QStringLiteral("Lumacontact.dat"));
    t.createIfMissing = true;
    Database db = Database::sqlite(t);
    if (!db.open() || !createSchema(db))
        return {};
    return db;
}

QString envImportBench(const char* nom)
{
    return qEnvironmentVariable(nom);
}

Database baseMySqlImportBench(const QTemporaryDir&)
{
    if (envImportBench("ORV_TEST_MYSQL_HOST").isEmpty())
        return {};
    MySqlTarget t;
    t.host = envImportBench("ORV_TEST_MYSQL_HOST");
    t.port = envImportBench("ORV_TEST_MYSQL_PORT").toInt();
    t.user = envImportBench("ORV_TEST_MYSQL_USER");
    t.password = envImportBench("ORV_TEST_MYSQL_PASSWORD");
    t.database = envImportBench("ORV_TEST_MYSQL_DATABASE");
    Database admin = Database::mysql(t);
    if (!admin.open())
        return {};
    admin.execute(QStringLiteral("DROP DATABASE IF EXISTS orvbench_import"), {}, StatementForm::Native);
    if (!admin.execute(QStringLiteral("CREATE DATABASE orvbench_import"), {}, StatementForm::Native))
        return {};
    admin.close();
    t.database = QStringLiteral("orvbench_import");
    Database db = Database::mysql(t);
    if (!db.open() || !createSchema(db))
        return {};
    return db;
}

void integrerCsvBench(benchmark::State& s, Database (*base)(const QTemporaryDir&))
{
    const int lignes = int(s.range(0));
    MessageRecorder boites;
    double total = 0;
    for (auto _ : s) {
        s.PauseTiming();
        QTemporaryDir dossier;
        const QString fic = fichierImportBench(dossier.path(), lignes);
        Database db = base(dossier);
        if (db.isNull() || !db.isOpen()) {
            s.SkipWithError("no base");
            return;
        }
        DefinitionImport d;
        d.fic = fic;
        d.separateur = QStringLiteral(";");
        d.enteteCols = QStringLiteral("Oui");
        const QStringList cibles = {"RAISONSOCIALE", "ADRESSE1", "CP", "VILLE", "NOM", "PRENOM", "EMAIL", "TELEPHONE"};
        d.nbCols = int(cibles.size()) - 1;
        for (int i = 0; i < cibles.size(); ++i)
            d.correspondances[size_t(i)] = cibles[i];
        CalculerColonnesCles(d);
        d.categorie = QStringLiteral("Prospects");
        BlocsSocietes blocs;
        s.ResumeTiming();
        const BilanImport b = IntegrerImport(d, db, blocs);
        s.PauseTiming();
        total += b.lues;
        if (b.lues != lignes || db.scalar(QStringLiteral("select count(*) from Societes")).toInt() != lignes / 2)
            s.SkipWithError("rows missing");
        db.close();
        s.ResumeTiming();
    }
    s.counters["lignes_par_s"] = benchmark::Counter(total, benchmark::Counter::kIsRate);
    s.counters["pic_memoire_Mo"] = double(picMemoireImportKo()) / 1024.0;
}

void IntegrerCsv(benchmark::State& s)
{
    integrerCsvBench(s, baseSqliteImportBench);
}

void IntegrerCsvMySQL(benchmark::State& s)
{
    integrerCsvBench(s, baseMySqlImportBench);
}

}

BENCHMARK(IntegrerCsv)->Arg(10000)->Arg(100000)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(IntegrerCsvMySQL)->Arg(10000)->Arg(100000)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
