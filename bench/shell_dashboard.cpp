// The home page's dashboard counts (today's actions, new candidates, four weekly counts) on a
// base of 200,000 events of 20 users over two years and 5,000 candidates, embedded engine.
// Target: the whole dashboard under 100 ms.
#include "database/Database.h"
#include "shell/TableauAccueil.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

using namespace orv;

namespace {

constexpr int kEvenements = 200000;
// A fixed present, passed to every dashboard call and used to place the data, so the counts don't
// change with the day of the run.
const QDateTime kMaintenant(QDate(2026, 3, 18), QTime(10, 0));

// The base stays in the temporary folder and is filled only when its file was absent. The test
// comes before the opening, which creates the file. After a change to the data below, delete the
// folder, or the old base is used again.
Database baseTableau()
{
    const QString dossier = QDir::tempPath() + QStringLiteral("/orv-bench-shell-dashboard");
    const QString fichier = dossier + QStringLiteral("/Lumacontact.dat");
    const bool existe = QFile::exists(fichier);
    QDir().mkpath(dossier);
    SqliteTarget t;
    t.path = fichier;
    t.createIfMissing = true;
    Database db = Database::sqlite(t);
    if (!db.open() || existe)
        return db;
    QRandomGenerator rnd(7);
    const QDateTime debut = kMaintenant.addDays(-700);
    db.beginTransaction();
    for (int i = 0; i < kEvenements; ++i) {
        // Hours 0 to 17519 from a start 700 days back: dates run to almost 30 days after
        // kMaintenant, so the counts also meet future events.
        const QDateTime quand = debut.addSecs(qint64(rnd.bounded(730 * 24)) * 3600);
        // Every third event is created two days before its date. With i % 20, each user gets
        // 10,000 of the 200,000 events.
        db.execute(QStringLiteral("insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, Detail) "
                                  "values (?, ?, ?, ?, 'Note')"),
                   {int(rnd.bounded(50000)), quand, i % 3 ? quand : quand.addDays(-2),
                    QStringLiteral("Utilisateur %1").arg(i % 20)});
    }
    for (int i = 0; i < 5000; ++i)
        db.execute(QStringLiteral("insert into CV (Nom, DateIntegration) values ('N', ?)"),
                   {debut.addSecs(qint64(rnd.bounded(730 * 24)) * 3600)});
    db.commit();
    return db;
}

void BM_TableauAccueil(benchmark::State& state)
{
    Database db = baseTableau();
    if (!db) {
        state.SkipWithError("base");
        return;
    }
    const QString utilisateur = QStringLiteral("Utilisateur 7");
    for (auto _ : state) {
        const qint64 jour = accueil::actionsDuJour(db, utilisateur, kMaintenant);
        const qint64 cv = accueil::nouvellesCandidatures(db, kMaintenant);
        const accueil::Semaines s = accueil::activiteHebdomadaire(db, utilisateur, kMaintenant);
        // The sum uses all three results, so none of the calls can be optimised away.
        benchmark::DoNotOptimize(jour + cv + s.total());
    }
}
BENCHMARK(BM_TableauAccueil)->Unit(benchmark::kMillisecond);

}
