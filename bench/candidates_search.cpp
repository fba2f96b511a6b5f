// The CV search over a generated embedded base of 100,000 CVs of about 350 words each (common
// and rare words), indexed in the word index's own layout: 2- and 3-keyword searches from
// `Soumettre` to the clause handed over (first page), and the indexing of one more CV
// (`MajLexique`) in that base.
//
// The base is made once under $TMPDIR/orv-bench-cvsearch-<n> and reused (a few minutes the
// first time). ORV_BENCH_CVS changes the number of CVs.
//   bench_candidates_search --benchmark_report_aggregates_only=true   (medians of 5 and 3 runs)
#include "BaseRechercheCV.h"
#include "candidates/FiltreCV.h"
#include "candidates/ListeCV.h"
#include "cvanalysis/Lexique.h"
#include "cvanalysis/NormaliserTermes.h"
#include "database/Database.h"
#include "shared/ProgramState.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>

#include <vector>

using namespace orv;

namespace {

using namespace orv::bench;

struct Contexte {
    Contexte() : db(base(nombreCV()))
    {
        state().reset();
        state().Chemin = dossierBase(nombreCV());
        r.setBase([this] { return db; });
        r.setEcran({&etat, {}, {}, {}});
    }
    Database db;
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

void chercher(benchmark::State& st, int mots)
{
    Contexte& c = contexte();
    const QStringList textes = recherches(mots);
    qsizetype i = 0;
    qint64 trouves = 0;
    // One search of each set first, so that the base is read from memory as in daily use.
    for (const QString& t : textes) {
        c.r.criteres.Competences = t;
        RechercheCV::setValDepart(QStringLiteral("-1"));
        c.r.Soumettre();
    }
    for (auto _ : st) {
        c.r.criteres.Competences = textes[i++ % textes.size()];
        RechercheCV::setDernier(QStringLiteral("-1"));
        RechercheCV::setValDepart(QStringLiteral("-1"));
        c.r.Soumettre();
        benchmark::DoNotOptimize(c.etat.Filtre.size());
        trouves += c.r.NbCorrespondances;
    }
    st.counters["CV_trouves"] = benchmark::Counter(double(trouves), benchmark::Counter::kAvgIterations);
}

void BM_Recherche2Mots(benchmark::State& st) { chercher(st, 2); }
void BM_Recherche3Mots(benchmark::State& st) { chercher(st, 3); }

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
// CVs indexed a second as the intake waits for them, writes to the base included.
BENCHMARK(BM_MajLexiqueUnCV)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3)->UseRealTime();
