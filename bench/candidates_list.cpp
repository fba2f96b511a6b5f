// The candidate list over a generated embedded base of 10,000 or 100,000 candidates: the
// unfiltered build from the database (grouped by status), the same build read back from the
// cache file, and one page of a CV search (" where Num in (…)" with 300 numbers).
//
// The bases are made once under $TMPDIR/orv-bench-cvlist-<n> and reused. Run each size in its
// own process to compare the peak memory ("peak_rss_kb"), which follows the page, not the base:
//   bench_candidates_list --benchmark_filter='/10000$'
//   bench_candidates_list --benchmark_filter='/100000$'
#include "BenchBases.h"
#include "candidates/list/ListeCV.h"
#include "database/Database.h"
#include "shared/Clock.h"
#include "shared/ProgramState.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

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

// The base of n candidates, generated the first time.
Database base(int n)
{
    const QString dossier = dossierBase(n);
    bool nouvelle = false;
    Database db = bench::baseConservee(dossier, QStringLiteral("PJ"), nouvelle);
    if (!db.isOpen() || !nouvelle)
        return db;
    QRandomGenerator rnd(42);
    db.beginTransaction();
    const QString texte = QStringLiteral("COMPTABLE CONFIRME SAGE EXCEL ANGLAIS GESTION FOURNISSEURS ").repeated(8);
    const QDateTime origine(QDate(2016, 1, 1), QTime(9, 0));
    for (int i = 0; i < n; ++i) {
        // A few large statuses and a long tail, as in a real base.
        const int s = std::min<int>(11, static_cast<int>(rnd.bounded(100) * rnd.bounded(100) / 800));
        // One candidate in two hundred has one of 150 rare statuses: groups small enough to list.
        const bool rare = rnd.bounded(200) == 0;
        db.execute(QStringLiteral("insert into CV (NumSoc, NumContact, Nom, Prenom, CP, Fonction, StatutCV, Secteur1, "
                                  "DateIntegration, DateModification, NiveauBac, NbExp, ContenuCV) "
                                  "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {i + 1, i + 1, QStringLiteral("NOM%1").arg(rnd.bounded(50000)), QStringLiteral("Prénom"),
                    QStringLiteral("%1").arg(rnd.bounded(1000, 96000), 5, 10, QLatin1Char('0')),
                    QStringLiteral("Comptable fournisseurs"), rare ? QStringLiteral("Statut rare %1").arg(rnd.bounded(150)) : QString::fromUtf8(Statuts[s]),
                    QString::fromUtf8(Secteurs[rnd.bounded(10)]), origine.addDays(rnd.bounded(3650)),
                    origine.addDays(rnd.bounded(3650)), rnd.bounded(6), rnd.bounded(20), texte});
    }
    db.commit();
    return db;
}

// The list is ready within a tenth of a second over 100,000 candidates, however it is built.
void cibleListe(benchmark::State& st)
{
    if (st.range(0) == 100000)
        st.counters["target_max_real_time"] = 100;
}

struct Contexte {
    explicit Contexte(int n) : db(base(n))
    {
        state().reset();
        state().Chemin = dossierBase(n);
        liste.setBase([this] { return db; });
    }
    Database db;
    MemoryTreeNodes arbre;
    ListeCandidats liste{arbre};
};

void BM_ListeDepuisBase(benchmark::State& st)
{
    Contexte c(static_cast<int>(st.range(0)));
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
    Contexte c(static_cast<int>(st.range(0)));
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
    const int n = static_cast<int>(st.range(0));
    Contexte c(n);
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

BENCHMARK(BM_ListeDepuisBase)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListeDepuisCache)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageRecherche)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
