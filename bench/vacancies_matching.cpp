// Matching a vacancy to candidates over the CV search's generated base of 100,000 CVs of about
// 350 words each (the base of bench_candidates_search, same seeds and folder, made once under
// $TMPDIR/orv-bench-cvsearch-<n> and reused): 20 generated vacancies of 3 to 12 keywords with
// a place, a sector and an education level, each matched from `Matching` until the candidate
// list holds its first page.
//   bench_vacancies_matching --benchmark_report_aggregates_only=true
#include "BaseRechercheCV.h"
#include "candidates/FiltreCV.h"
#include "candidates/ListeCV.h"
#include "cvanalysis/NormaliserTermes.h"
#include "database/Database.h"
#include "shared/ProgramState.h"
#include "shared/TreeNodes.h"
#include "vacancies/ListeAO.h"
#include "vacancies/Matching.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>

#include <algorithm>
#include <chrono>
#include <vector>

using namespace orv;

namespace {

using namespace orv::bench;

struct Contexte {
    Contexte() : db(base(nombreCV()))
    {
        state().reset();
        state().Chemin = dossierBase(nombreCV());
        rechercheCV().setBase([this] { return db; });
        rechercheCV().setEcran({&etat, {}, {}, {}});
        liste.setBase([this] { return db; });
        // The 20 vacancies, written afresh: 3 to 12 keywords, a place, a sector, a level.
        db.execute(QStringLiteral("delete from AO where Num > 900000"));
        db.execute(QStringLiteral("delete from Societes where Num = 900000"));
        db.execute(QStringLiteral("insert into Societes (Num, RaisonSociale) values (900000, 'Client')"));
        QRandomGenerator rnd(5);
        const QStringList lieux = {QStringLiteral("75"), QStringLiteral("6"), QStringLiteral("Bretagne"),
                                   QStringLiteral("69,38"), QStringLiteral("Lyon")};
        // 900001 to 900020 with a language, a place, a sector and a level; 900021 to 900040 the
        // same keywords alone (the generated CVs have no place, sector or level, so only these
        // find candidates and hand a page over).
        for (int i = 0; i < 40; ++i) {
            const int n = 3 + (i % 20) % 10;
            if (i == 20)
                rnd.seed(5);
            QStringList mots;
            for (int k = 0; k < n; ++k)
                mots << (k % 4 == 3 ? rares()[int(rnd.bounded(400))] : communs()[int(rnd.bounded(communs().size()))]);
            db.execute(QStringLiteral("insert into AO (Num, NumSoc, ReferenceAO, Fonction, Competences, Langues, Lieu, DomaineAO, "
                                      "NiveauEtude, EtatAO) values (?, 900000, ?, ?, ?, ?, ?, ?, ?, 'Ouvert')"),
                       {900001 + i, QStringLiteral("AO-%1").arg(900001 + i), mots.first() + QStringLiteral(" H/f"),
                        mots.mid(1).join(QLatin1Char(' ')),
                        i < 20 ? QStringLiteral("Anglais,Français") : QStringLiteral(",Français"), i < 20 ? lieux[i % lieux.size()] : QString(),
                        i < 20 ? SecteursCarteCV().value(i % 8) : QString(), i < 20 ? QString::number(1 + i % 5) : QString()});
        }
        CrochetsMatching& h = crochetsMatching();
        h.Reinitialiser = [] { rechercheCV().ReinitialiserValeurs(false); };
        h.Soumettre = [] {
            RechercheCV::setDernier(QStringLiteral("-1"));
            RechercheCV::setValDepart(QStringLiteral("-1"));
            rechercheCV().Soumettre();
        };
        h.Attendre = {};
    }
    Database db;
    EtatListeCV etat;
    MemoryTreeNodes arbre;
    ListeAO liste{arbre};
    MatchingAO matching{liste};
};

Contexte& contexte()
{
    static Contexte c;
    return c;
}

void matcher(benchmark::State& st, int premier)
{
    Contexte& c = contexte();
    // Each vacancy once first, so that the base is read from memory as in daily use.
    for (int i = 0; i < 20; ++i)
        c.matching.Matching(premier + i);
    int i = 0;
    qint64 trouves = 0;
    double pire = 0;
    for (auto _ : st) {
        const auto t0 = std::chrono::steady_clock::now();
        c.matching.Matching(premier + (i++ % 20));
        pire = std::max(pire, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        benchmark::DoNotOptimize(c.etat.Filtre.size());
        trouves += rechercheCV().NbCorrespondances;
    }
    st.counters["CV_trouves"] = benchmark::Counter(double(trouves), benchmark::Counter::kAvgIterations);
    st.counters["pire_ms"] = pire;
}

void BM_MatchingPosteComplet(benchmark::State& st) { matcher(st, 900001); }
void BM_MatchingMotsClesSeuls(benchmark::State& st) { matcher(st, 900021); }

}

#define ORV_MATCHING(b)                                                                                               \
    BENCHMARK(b)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5)->ComputeStatistics(                  \
        "max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); })
ORV_MATCHING(BM_MatchingPosteComplet);
ORV_MATCHING(BM_MatchingMotsClesSeuls);
