// Matching a vacancy to candidates over the CV search's generated base of 100,000 CVs of about
// 350 words each (the base of bench_candidates_search, same seeds and folder, made once under
// $TMPDIR/orv-bench-cvsearch-<n> and reused): 20 generated vacancies of two common keywords with
// a place, a sector and an education level, and 20 of 3 to 5 keywords alone (two to four common
// words and one of the rarer ones), each matched from `Matching` until the candidate list holds
// its first page. Both kinds find hundreds of candidates and are checked against their true hit
// count, counted once from the CV texts and the rows themselves: a search that finds the wrong
// number (or nothing) fails instead of reporting a speed.
//   bench_vacancies_matching --benchmark_report_aggregates_only=true
#include "BaseRechercheCV.h"
#include "candidates/search/FiltreCV.h"
#include "candidates/list/ListeCV.h"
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
        // 900001 to 900020 with a place, a sector and a level; 900021 to 900040 the same keywords
        // alone. The generated CVs get a department (Num mod 95, plus 1), a sector (Num mod 8)
        // and a level (Num mod 6), so that both kinds find candidates and are checked.
        for (int i = 0; i < 40; ++i) {
            const int n = 2 + (i % 20) % 3;
            if (i == 20)
                rnd.seed(5);
            QStringList mots;
            while (mots.size() < n) {
                const QString& w = communs()[int(rnd.bounded(communs().size()))];
                if (!mots.contains(w))
                    mots << w;
            }
            mots << rares()[100 + int(rnd.bounded(1400))];
            // A complete vacancy asks for two common words: its place, sector and level narrow it.
            if (i < 20)
                mots = mots.mid(0, 2);
            motsCles.append(mots);
            db.execute(QStringLiteral("insert into AO (Num, NumSoc, ReferenceAO, Fonction, Competences, Langues, Lieu, DomaineAO, "
                                      "NiveauEtude, EtatAO) values (?, 900000, ?, ?, ?, ?, ?, ?, ?, 'Ouvert')"),
                       {900001 + i, QStringLiteral("AO-%1").arg(900001 + i), mots.first() + QStringLiteral(" H/f"),
                        mots.mid(1).join(QLatin1Char(' ')),
                        QStringLiteral(",Français"), i < 20 ? lieux[i % lieux.size()] : QString(),
                        i < 20 ? SecteursCarteCV().value(i % 8) : QString(), i < 20 ? QString::number(1 + i % 5) : QString()});
        }
        QVariantList secteurs;
        QString cas;
        for (int k = 0; k < 8; ++k) {
            cas += QStringLiteral(" when %1 then ?").arg(k);
            secteurs << SecteursCarteCV().value(k);
        }
        db.execute(QStringLiteral("update CV set CP = substr('0' || (Num % 95 + 1), -2) || '000', NiveauBac = Num % 6, Secteur1 = case Num % 8") + cas
                       + QStringLiteral(" end"),
                   secteurs, StatementForm::Native);
        CrochetsMatching& h = crochetsMatching();
        h.Reinitialiser = [] { rechercheCV().ReinitialiserValeurs(false); };
        h.Soumettre = [] {
            RechercheCV::setDernier(QStringLiteral("-1"));
            RechercheCV::setValDepart(QStringLiteral("-1"));
            rechercheCV().Soumettre();
        };
        h.Attendre = {};
        compterAttendus();
    }

    // The true hit count of each keyword-only vacancy: the CVs whose text holds every one of
    // its words, read from the texts (not from the word index the search uses).
    void compterAttendus()
    {
        QHash<QString, int> ids;
        QList<QList<int>> parAO;
        for (const QStringList& mots : std::as_const(motsCles)) {
            QList<int> l;
            for (const QString& w : mots) {
                if (!ids.contains(w))
                    ids.insert(w, int(ids.size()));
                l << ids.value(w);
            }
            parAO << l;
        }
        attendus = QList<qint64>(parAO.size(), 0);
        Recordset rs = db.openRecordset(QStringLiteral("select Num, ContenuCV from CV"), {}, ReadOnly | ForwardOnly);
        std::vector<char> present(size_t(ids.size()));
        for (; rs.isOpen() && !rs.Eof(); rs.MoveNext()) {
            const qint64 num = rs.toLong(QStringLiteral("Num"));
            const QString texte = rs.text(1);
            std::fill(present.begin(), present.end(), 0);
            for (QStringView w : QStringView(texte).split(u' ', Qt::SkipEmptyParts)) {
                const auto it = ids.constFind(w.toString());
                if (it != ids.constEnd())
                    present[size_t(*it)] = 1;
            }
            quint64 masque = 0;
            for (qsizetype k = 0; k < parAO.size(); ++k)
                if (std::all_of(parAO[k].cbegin(), parAO[k].cend(), [&](int id) { return present[size_t(id)] != 0; })) {
                    ++attendus[k];
                    masque |= quint64(1) << k;
                }
            if (masque)
                parMots.push_back({num, masque});
        }
    }

    // The true hit count of complete vacancy k for the departments its place gave: its
    // keywords, sector k mod 8, the level of its number n (1 + k mod 5) or the next one
    // (level 1 stored as 0), and a postcode in one of those departments.
    qint64 attenduComplet(int k, const QString& departements) const
    {
        const QStringList d = departements.split(QLatin1Char(','), Qt::SkipEmptyParts);
        auto niveauStocke = [](int n) { return n == 1 ? 0 : n; };
        const int n = 1 + k % 5;
        qint64 total = 0;
        for (const auto& [num, masque] : parMots) {
            const int niveau = int(num % 6);
            const QString dep = QStringLiteral("%1").arg(num % 95 + 1, 2, 10, QLatin1Char('0'));
            if ((masque >> k & 1) && num % 8 == k % 8
                && (niveau == niveauStocke(n) || (n < 5 && niveau == niveauStocke(n + 1)))
                && (d.isEmpty() || d.contains(dep)))
                ++total;
        }
        return total;
    }

    Database db;
    QList<QStringList> motsCles;
    QList<qint64> attendus;
    std::vector<std::pair<qint64, quint64>> parMots;  // CVs holding vacancy 900001+k's keywords: bit k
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

// What a recruiter waits for at most: the first page of a vacancy's candidates in 2 s.
constexpr double kPireMsCible = 2000;

void matcher(benchmark::State& st, int premier, bool complet)
{
    Contexte& c = contexte();
    // Each vacancy once first, so that the base is read from memory as in daily use; the
    // departments its place gives are taken then.
    QList<qint64> voulus;
    for (int i = 0; i < 20; ++i) {
        c.matching.Matching(premier + i);
        voulus << (complet ? c.attenduComplet(i, rechercheCV().criteres.Departements) : c.attendus.value(20 + i));
    }
    int i = 0;
    qint64 trouves = 0, attendus = 0;
    double pire = 0;
    QString ecart;
    for (auto _ : st) {
        const int k = i++ % 20;
        const auto t0 = std::chrono::steady_clock::now();
        c.matching.Matching(premier + k);
        pire = std::max(pire, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        benchmark::DoNotOptimize(c.etat.Filtre.size());
        const qint64 n = rechercheCV().NbCorrespondances;
        trouves += n;
        const qint64 voulu = voulus.value(k);
        attendus += voulu;
        if (n != voulu && ecart.isEmpty())
            ecart = QStringLiteral("vacancy %1 found %2 CVs, the base holds %3").arg(premier + k).arg(n).arg(voulu);
    }
    st.counters["CV_trouves"] = benchmark::Counter(double(trouves), benchmark::Counter::kAvgIterations);
    st.counters["pire_ms"] = pire;
    st.counters["target_max_pire_ms"] = kPireMsCible;
    st.counters["CV_attendus"] = benchmark::Counter(double(attendus), benchmark::Counter::kAvgIterations);
    if (!ecart.isEmpty())
        st.SkipWithError(ecart.toUtf8().constData());
    else if (trouves == 0)
        st.SkipWithError("the vacancies found no candidate");
}

void BM_MatchingPosteComplet(benchmark::State& st) { matcher(st, 900001, true); }
void BM_MatchingMotsClesSeuls(benchmark::State& st) { matcher(st, 900021, false); }

}

#define ORV_MATCHING(b)                                                                                               \
    BENCHMARK(b)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5)->ComputeStatistics(                  \
        "max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); })
ORV_MATCHING(BM_MatchingPosteComplet);
ORV_MATCHING(BM_MatchingMotsClesSeuls);
