// Matching a vacancy to candidates over the CV search's generated base of 100,000 CVs of about
// 350 words each (the base of bench_candidates_search, same seeds and folder, made once under
// $TMPDIR/orv-bench-cvsearch-<n> and reused): 20 generated vacancies of 3 to 12 keywords with
// a place, a sector and an education level, each matched from `Matching` until the candidate
// list holds its first page.
//   bench_vacancies_matching --benchmark_report_aggregates_only=true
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

int nombreCV()
{
    const int n = qEnvironmentVariableIntValue("ORV_BENCH_CVS");
    return n > 0 ? n : 100000;
}

QString dossierBase(int n) { return QDir::tempPath() + QStringLiteral("/orv-bench-cvsearch-") + QString::number(n); }

// The generator of the CV search benchmark, kept identical so both reuse one base.
QStringList vocabulaire(int n, quint32 graine)
{
    static const char lettres[] = "BCDFGHJKLMNPRTVW";
    QRandomGenerator rnd(graine);
    QStringList out;
    QSet<QString> vus;
    while (out.size() < n) {
        QString w;
        const int len = 4 + int(rnd.bounded(5));
        for (int i = 0; i < len; ++i)
            w += QLatin1Char(lettres[rnd.bounded(16)]);
        if (vus.contains(w) || NormaliserTermes(w, false) != w)
            continue;
        vus.insert(w);
        out << w;
    }
    return out;
}
const QStringList& communs()
{
    static const QStringList v = vocabulaire(200, 7);
    return v;
}
const QStringList& rares()
{
    static const QStringList v = vocabulaire(20000, 11);
    return v;
}
QString texteCV(QRandomGenerator& rnd)
{
    QString t;
    t.reserve(350 * 8);
    for (int i = 0; i < 350; ++i) {
        if (rnd.bounded(2) == 0) {
            t += communs()[int(rnd.bounded(communs().size()))];
        } else {
            const double x = rnd.generateDouble();
            t += rares()[int(x * x * x * (rares().size() - 1))];
        }
        t += QLatin1Char(' ');
    }
    return t;
}
void rangees(const std::vector<int>& nums, QStringList& out)
{
    QString r;
    for (int n : nums) {
        const QString s = QString::number(n);
        if (r.isEmpty()) {
            r = s;
        } else if (r.size() < 250) {
            r = (r + QLatin1Char(' ') + s).trimmed() + QLatin1Char(' ');
        } else {
            out << r;
            r = s;
        }
    }
    if (!r.isEmpty())
        out << r;
}
Database base(int n)
{
    const QString dossier = dossierBase(n);
    const QString fichier = dossier + QStringLiteral("/Lumacontact.dat");
    const bool existe = QFile::exists(fichier);
    QDir().mkpath(dossier + QStringLiteral("/PJ"));
    SqliteTarget t;
    t.path = fichier;
    t.createIfMissing = true;
    Database db = Database::sqlite(t);
    if (!db.open())
        return {};
    if (existe)
        return db;
    QRandomGenerator rnd(42);
    QHash<QString, std::vector<int>> index;
    db.beginTransaction();
    for (int i = 1; i <= n; ++i) {
        const QString texte = texteCV(rnd);
        db.execute(QStringLiteral("insert into CV (Num, NumSoc, NumContact, Nom, Prenom, StatutCV, ContenuCV) "
                                  "values (?, ?, 0, ?, 'Prénom', 'Brouillon', ?)"),
                   {i, i, QStringLiteral("NOM%1").arg(i), texte});
        QSet<QStringView> vus;
        for (QStringView w : QStringView(texte).split(u' ', Qt::SkipEmptyParts))
            if (!vus.contains(w)) {
                vus.insert(w);
                index[w.toString()].push_back(i);
            }
    }
    for (auto it = index.cbegin(); it != index.cend(); ++it) {
        QStringList r;
        rangees(it.value(), r);
        for (const QString& x : r)
            db.execute(QStringLiteral("insert into Lexique (Mot, NumCV) values (?, ?)"), {it.key(), x});
    }
    db.commit();
    return db;
}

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
