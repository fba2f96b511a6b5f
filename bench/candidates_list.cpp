// The candidate list over a generated base of 10,000, 100,000 or 1,000,000 candidates: the
// unfiltered build from the database (grouped by status), the same build read back from the
// cache file, and one page of a CV search (" where Num in (…)" with 300 numbers). On the
// embedded base, and at 100,000 on MariaDB when the ORV_TEST_MYSQL_* variables name a server
// (scripts/servers/mariadb.start; scripts/bench starts one), in a base of its own dropped at
// the end.
//
// The embedded bases are made once under $TMPDIR/orv-bench-cvlist2-<n> and reused. Run each
// size in its own process to compare the peak memory ("peak_rss_kb"), which follows the page,
// not the base:
//   bench_candidates_list --benchmark_filter='/10000/0$'
//   bench_candidates_list --benchmark_filter='/100000/0$'
#include "BenchBases.h"
#include "candidates/ListeCV.h"
#include "database/Database.h"
#include "shared/Clock.h"
#include "shared/ProgramState.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>


#include <sys/resource.h>

using namespace orv;

namespace {

long peakRssKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

const char* const Statuts[] = {"Brouillon", "Brouillon - Cand. indirecte", "A contacter", "Contacté",
                               "Entretien", "Présenté", "Placé", "Vivier", "Refusé", "CV supprimés",
                               "Salarié", "En mission"};
const char* const Secteurs[] = {"Informatique", "Finance", "BTP", "Commerce", "Industrie", "Santé",
                                "Transport", "Juridique", "Marketing", "RH"};

QString dossierBase(int n)
{
    return QDir::tempPath() + QStringLiteral("/orv-bench-cvlist2-") + QString::number(n);
}

// The candidates' rows, the same on both engines.
bool remplir(Database& db, int n)
{
    QRandomGenerator rnd(42);
    const QString texte = QStringLiteral("COMPTABLE CONFIRME SAGE EXCEL ANGLAIS GESTION FOURNISSEURS ").repeated(8);
    const QDateTime origine(QDate(2016, 1, 1), QTime(9, 0));
    bench::InsertionEnSerie cvs(db,
                                QStringLiteral("insert into CV (NumSoc, NumContact, Nom, Prenom, CP, Fonction, StatutCV, "
                                               "Secteur1, DateIntegration, DateModification, NiveauBac, NbExp, ContenuCV) values "),
                                13);
    bool ok = db.beginTransaction();
    for (int i = 0; ok && i < n; ++i) {
        // A few large statuses and a long tail, as in a real base.
        const int s = std::min<int>(11, static_cast<int>(rnd.bounded(100) * rnd.bounded(100) / 800));
        // One candidate in two hundred has one of 150 rare statuses: groups small enough to list.
        const bool rare = rnd.bounded(200) == 0;
        ok = cvs.ajouter({i + 1, i + 1, QStringLiteral("NOM%1").arg(rnd.bounded(50000)), QStringLiteral("Prénom"),
                          QStringLiteral("%1").arg(rnd.bounded(1000, 96000), 5, 10, QLatin1Char('0')),
                          QStringLiteral("Comptable fournisseurs"),
                          rare ? QStringLiteral("Statut rare %1").arg(rnd.bounded(150)) : QString::fromUtf8(Statuts[s]),
                          QString::fromUtf8(Secteurs[rnd.bounded(10)]), origine.addDays(rnd.bounded(3650)),
                          origine.addDays(rnd.bounded(3650)), rnd.bounded(6), rnd.bounded(20), texte});
        // A server transaction of a million rows would hold its undo log to the end.
        if (ok && db.isMySql() && (i + 1) % 20000 == 0)
            ok = cvs.vider() && db.commit() && db.beginTransaction();
    }
    return ok && cvs.vider() && db.commit();
}

// The base of n candidates on one engine: the embedded one generated the first time and kept,
// the server one written for the process and dropped at its end. The data folder of the cache
// file is the kept base's, or a temporary one beside the server base.
struct BaseListe {
    QTemporaryDir dir;
    QString dossier;
    Database db;
    bool serveur = false;
    BaseListe(int n, bool mysql) : serveur(mysql)
    {
        if (mysql) {
            dossier = dir.path();
            QDir().mkpath(dossier + QStringLiteral("/PJ"));
            db = bench::baseServeur(nomServeur());
            if (db.isOpen() && !remplir(db, n))
                db.close();
            return;
        }
        dossier = dossierBase(n);
        bool nouvelle = false;
        db = bench::baseConservee(dossier, QStringLiteral("PJ"), nouvelle);
        if (db.isOpen() && nouvelle && !remplir(db, n)) {
            db.close();
            QFile::remove(dossier + QStringLiteral("/Lumacontact.dat"));
        }
    }
    ~BaseListe()
    {
        if (serveur && db.isOpen())
            bench::supprimerBaseServeur(db, nomServeur());
    }
    static QString nomServeur() { return QStringLiteral("orvbench_liste"); }
};

BaseListe& base(int n, bool mysql)
{
    // Each base a static of its own, made where it is first asked for: it then goes at the end
    // before the SQL driver it loaded, whose connection it still closes (a map made before the
    // driver would go after it).
    if (mysql) {
        static BaseListe serveur(100000, true);
        return serveur;
    }
    switch (n) {
    case 10000: {
        static BaseListe b(10000, false);
        return b;
    }
    case 100000: {
        static BaseListe b(100000, false);
        return b;
    }
    default: {
        static BaseListe b(1000000, false);
        return b;
    }
    }
}

// What a recruiter waits for at most: 20 ms over 100,000 candidates and 100 ms over a million
// in the embedded base, 30 ms over 100,000 on a server, however the list is built.
void cibleListe(benchmark::State& st)
{
    const bool serveur = st.range(1) == 1;
    const double cible = serveur ? (st.range(0) == 100000 ? 30 : 0)
                                 : (st.range(0) == 100000 ? 20 : st.range(0) == 1000000 ? 100 : 0);
    if (cible > 0)
        st.counters["target_max_real_time"] = cible;
}

struct Contexte {
    explicit Contexte(benchmark::State& st) : b(base(static_cast<int>(st.range(0)), st.range(1) == 1))
    {
        if (!b.db.isOpen())
            erreur = "the base could not be made";
        state().reset();
        state().Chemin = b.dossier;
        liste.setBase([this] { return b.db; });
    }
    bool ok(benchmark::State& st) const
    {
        if (erreur)
            st.SkipWithError(erreur);
        return !erreur;
    }
    BaseListe& b;
    const char* erreur = nullptr;
    MemoryTreeNodes arbre;
    ListeCandidats liste{arbre};
};

void BM_ListeDepuisBase(benchmark::State& st)
{
    if (st.range(1) == 1 && qEnvironmentVariable("ORV_TEST_MYSQL_PORT").isEmpty()) {
        st.SkipWithError("no MariaDB server (ORV_TEST_MYSQL_*)");
        return;
    }
    Contexte c(st);
    if (!c.ok(st))
        return;
    for (auto _ : st) {
        QFile::remove(ListeCandidats::cheminCacheLecture(1));
        c.liste.etat().Filtre.clear();
        c.liste.InitListeCV();
        benchmark::DoNotOptimize(c.arbre.count());
    }
    st.counters["noeuds"] = c.arbre.count();
    st.counters["peak_rss_kb"] = static_cast<double>(peakRssKb());
    cibleListe(st);
}

void BM_ListeDepuisCache(benchmark::State& st)
{
    if (st.range(1) == 1 && qEnvironmentVariable("ORV_TEST_MYSQL_PORT").isEmpty()) {
        st.SkipWithError("no MariaDB server (ORV_TEST_MYSQL_*)");
        return;
    }
    Contexte c(st);
    if (!c.ok(st))
        return;
    QFile::remove(ListeCandidats::cheminCacheLecture(1));
    c.liste.InitListeCV();  // writes the cache
    for (auto _ : st) {
        c.liste.InitListeCV();
        benchmark::DoNotOptimize(c.arbre.count());
    }
    st.counters["noeuds"] = c.arbre.count();
    st.counters["peak_rss_kb"] = static_cast<double>(peakRssKb());
    cibleListe(st);
}

void BM_PageRecherche(benchmark::State& st)
{
    if (st.range(1) == 1 && qEnvironmentVariable("ORV_TEST_MYSQL_PORT").isEmpty()) {
        st.SkipWithError("no MariaDB server (ORV_TEST_MYSQL_*)");
        return;
    }
    const int n = static_cast<int>(st.range(0));
    Contexte c(st);
    if (!c.ok(st))
        return;
    QStringList nums;
    for (int i = 0; i < 300; ++i)
        nums << QString::number(1 + i * (n / 300));
    const QString filtre = QStringLiteral(" where Num in (") + nums.join(QLatin1Char(',')) + QStringLiteral(") ");
    for (auto _ : st) {
        c.liste.etat().Filtre = filtre;
        c.liste.InitListeCV();
        benchmark::DoNotOptimize(c.arbre.count());
    }
    st.counters["noeuds"] = c.arbre.count();
    st.counters["peak_rss_kb"] = static_cast<double>(peakRssKb());
    cibleListe(st);
}

}

// Arguments: the candidates, and the engine (0 embedded, 1 MariaDB).
void tailles(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"candidats", "serveur"});
    for (const int n : {10000, 100000, 1000000})
        b->Args({n, 0});
    b->Args({100000, 1});
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_ListeDepuisBase)->Apply(tailles);
BENCHMARK(BM_ListeDepuisCache)->Apply(tailles);
BENCHMARK(BM_PageRecherche)->Apply(tailles);
