// The CV search over a generated embedded base of 100,000 CVs of about 350 words each (common
// and rare words), indexed in the word index's own layout: 2- and 3-keyword searches from
// `Soumettre` to the clause handed over (first page), and the indexing of one more CV
// (`MajLexique`) in that base.
//
// Each search runs side by side with SQLite's full-text index (FTS5) over the same texts and
// the same words, in turns, and must find as many CVs: "FTS5_ms" is that index's time and
// "rapport_FTS5" the search's time over it (goal: at most 1). The search keeps the word lists
// it read in memory until the index changes; "ApresMaj" measures the first search after a
// change, which reads them from the base again (FTS5 keeps its own pages meanwhile).
//
// The base is made once under $TMPDIR/orv-bench-cvsearch-<n> and reused (a few minutes the
// first time, one more for the FTS5 index). ORV_BENCH_CVS changes the number of CVs.
//   bench_candidates_search --benchmark_report_aggregates_only=true   (medians of 5 and 3 runs)
#include "AncreFts5.h"
#include "BaseRechercheCV.h"
#include "candidates/FiltreCV.h"
#include "candidates/ListeCV.h"
#include "cvanalysis/Lexique.h"
#include "cvanalysis/LexiqueLists.h"
#include "cvanalysis/NormaliserTermes.h"
#include "database/Database.h"
#include "shared/ProgramState.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>

#include <chrono>
#include <vector>

using namespace orv;

namespace {

using namespace orv::bench;

struct Contexte {
    Contexte() : db(base(nombreCV())), fts(db, dossierBase(nombreCV()))
    {
        state().reset();
        state().Chemin = dossierBase(nombreCV());
        r.setBase([this] { return db; });
        r.setEcran({&etat, {}, {}, {}});
    }
    Database db;
    AncreFts5 fts;
    EtatListeCV etat;
    RechercheCV r;
};

Contexte& contexte()
{
    static Contexte c;
    return c;
}

// Keyword sets: common words (in about half the CVs each), frequent rare words, rare words.
QStringList recherches(int mots)
{
    QStringList out;
    const QStringList& c = communs();
    const QStringList& r = rares();
    for (int i = 0; i < 8; ++i) {
        QStringList m;
        m << c[i * 3] << (mots == 2 ? r[i * 40] : c[i * 3 + 1]);
        if (mots == 3)
            m << r[i * 50 + 5];
        out << m.join(QLatin1Char(' '));
    }
    return out;
}

// The search as fast as SQLite's own full-text index at least.
constexpr double kRapportFts5Cible = 1.0;

void chercher(benchmark::State& st, int mots, bool froid = false)
{
    Contexte& c = contexte();
    if (!c.fts.erreur().isEmpty()) {
        st.SkipWithError(("FTS5: " + c.fts.erreur()).toUtf8().constData());
        return;
    }
    const QStringList textes = recherches(mots);
    qsizetype i = 0;
    qint64 trouves = 0;
    std::vector<qint64> nums;
    // One search of each set first, so that the base is read from memory as in daily use.
    for (const QString& t : textes) {
        c.r.criteres.Competences = t;
        RechercheCV::setValDepart(QStringLiteral("-1"));
        c.r.Soumettre();
        c.fts.chercher(t.split(QLatin1Char(' ')), nums);
    }
    using Horloge = std::chrono::steady_clock;
    Horloge::duration tempsRecherche{}, tempsFts{};
    QString ecart;
    for (auto _ : st) {
        const QString& texte = textes[i % textes.size()];
        // In turns, so that neither always finds the caches as the other left them.
        const bool ftsAvant = i++ % 2 == 1;
        auto ancre = [&] {
            st.PauseTiming();
            const auto t0 = Horloge::now();
            if (!c.fts.chercher(texte.split(QLatin1Char(' ')), nums))
                ecart = QStringLiteral("FTS5: ") + c.fts.erreur();
            tempsFts += Horloge::now() - t0;
            st.ResumeTiming();
        };
        if (froid) {
            st.PauseTiming();
            forgetLexiqueLists();
            st.ResumeTiming();
        }
        if (ftsAvant)
            ancre();
        const auto t0 = Horloge::now();
        c.r.criteres.Competences = texte;
        RechercheCV::setDernier(QStringLiteral("-1"));
        RechercheCV::setValDepart(QStringLiteral("-1"));
        c.r.Soumettre();
        benchmark::DoNotOptimize(c.etat.Filtre.size());
        tempsRecherche += Horloge::now() - t0;
        if (!ftsAvant)
            ancre();
        trouves += c.r.NbCorrespondances;
        if (qsizetype(nums.size()) != c.r.NbCorrespondances && ecart.isEmpty())
            ecart = QStringLiteral("\"%1\": the search found %2 CVs, FTS5 %3")
                        .arg(texte)
                        .arg(c.r.NbCorrespondances)
                        .arg(nums.size());
    }
    st.counters["CV_trouves"] = benchmark::Counter(double(trouves), benchmark::Counter::kAvgIterations);
    const double ms = std::chrono::duration<double, std::milli>(tempsFts).count();
    st.counters["FTS5_ms"] = benchmark::Counter(ms, benchmark::Counter::kAvgIterations);
    st.counters["rapport_FTS5"] = ms > 0 ? std::chrono::duration<double, std::milli>(tempsRecherche).count() / ms : 0;
    if (!froid)
        st.counters["target_max_rapport_FTS5"] = kRapportFts5Cible;
    if (!ecart.isEmpty())
        st.SkipWithError(ecart.toUtf8().constData());
}

void BM_Recherche2Mots(benchmark::State& st) { chercher(st, 2); }
void BM_Recherche3Mots(benchmark::State& st) { chercher(st, 3); }
// The same after a change of the index (here or on another workstation): the lists of the
// words are read from the base again.
void BM_Recherche2MotsApresMaj(benchmark::State& st) { chercher(st, 2, true); }
void BM_Recherche3MotsApresMaj(benchmark::State& st) { chercher(st, 3, true); }

// One more CV indexed in the full base, then taken out again (outside the timing).
void BM_MajLexiqueUnCV(benchmark::State& st)
{
    Contexte& c = contexte();
    QRandomGenerator rnd(99);
    qint64 num = nombreCV() + 1;
    // The first indexing of a base adds the index on the lists' lengths: not timed.
    MajLexique(c.db, texteCV(rnd), num, {}, true);
    RetirerCVLexique(c.db, QString::number(num));
    for (auto _ : st) {
        st.PauseTiming();
        const QString texte = texteCV(rnd);
        st.ResumeTiming();
        if (!MajLexique(c.db, texte, num, {}, true))
            st.SkipWithError("MajLexique");
        st.PauseTiming();
        RetirerCVLexique(c.db, QString::number(num));
        st.ResumeTiming();
    }
    st.SetItemsProcessed(st.iterations());
    st.counters["target_min_items_per_second"] = 30;
}

}

BENCHMARK(BM_Recherche2Mots)->Unit(benchmark::kMillisecond)->Iterations(16)->Repetitions(5);
BENCHMARK(BM_Recherche3Mots)->Unit(benchmark::kMillisecond)->Iterations(16)->Repetitions(5);
BENCHMARK(BM_Recherche2MotsApresMaj)->Unit(benchmark::kMillisecond)->Iterations(16)->Repetitions(5);
BENCHMARK(BM_Recherche3MotsApresMaj)->Unit(benchmark::kMillisecond)->Iterations(16)->Repetitions(5);
// CVs indexed a second as the intake waits for them, writes to the base included.
BENCHMARK(BM_MajLexiqueUnCV)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3)->UseRealTime();
