// The company tree over a generated embedded base (n companies, 2n contacts, 4n events):
// the build of each sort mode from the database with its alert symbols, a search, the build
// that opens a heavy group of 5,000 companies, and the build read back from the cache file.
//
// The bases are made once under $TMPDIR/orv-bench-companies2-<n> and reused. Run each size in
// its own process to compare the peak memory ("peak_rss_kb") of mode 1:
//   bench_companies_tree --benchmark_filter='InitListe/1/10000$'
//   bench_companies_tree --benchmark_filter='InitListe/1/50000$'
#include "BenchBases.h"
#include "companies/ListeSocietes.h"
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

// One heavy category of exactly 5,000 companies ("GRANDS COMPTES"), a few large ones and a
// hundred small ones of about ten companies.
const char* const Categories[] = {"PROSPECTS", "CLIENTS", "FOURNISSEURS", "PARTENAIRES", "ANCIENS CLIENTS",
                                  "A RELANCER", "SALONS 2026", "CONCURRENTS"};
const char* const Prenoms[] = {"Jean", "Marie", "Luc", "Anne", "Paul", "Léa", "Hugo", "Inès"};

QString dossierBase(int n)
{
    return QDir::tempPath() + QStringLiteral("/orv-bench-companies2-") + QString::number(n);
}

Database base(int n)
{
    const QString dossier = dossierBase(n);
    bool nouvelle = false;
    Database db = bench::baseConservee(dossier, QStringLiteral("PJ"), nouvelle);
    if (!db.isOpen() || !nouvelle)
        return db;
    QRandomGenerator rnd(7);
    const QDateTime maintenant = QDateTime::currentDateTime();
    db.beginTransaction();
    for (int i = 0; i < n; ++i) {
        QString cat;
        if (i < 5000)
            cat = QStringLiteral("GRANDS COMPTES");
        else if (rnd.bounded(50) == 0)
            cat = QStringLiteral("SECTEUR %1").arg(rnd.bounded(100));
        else
            cat = QString::fromUtf8(Categories[rnd.bounded(8)]);
        const int dep = 1 + static_cast<int>(rnd.bounded(95));
        db.execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie, CP, Ville, Pays, Proprietaire, "
                                  "Telephone, NomContact, DateCreation) values (?, ?, ?, 'Ville', 'FRANCE', '', ?, ?, ?)"),
                   {QStringLiteral("%1 SOCIETE %2").arg(QChar('A' + static_cast<char>(rnd.bounded(26)))).arg(i), cat,
                    QStringLiteral("%1%2").arg(dep, 2, 10, QLatin1Char('0')).arg(rnd.bounded(1000), 3, 10, QLatin1Char('0')),
                    QStringLiteral("01%1").arg(rnd.bounded(100000000), 8, 10, QLatin1Char('0')),
                    QStringLiteral("Contact %1").arg(i), maintenant.addDays(-static_cast<int>(rnd.bounded(2000)))});
    }
    for (int i = 0; i < 2 * n; ++i)
        db.execute(QStringLiteral("insert into Contacts (NumSoc, Nom, Prenom, Fonction, Email) values (?, ?, ?, "
                                  "'Acheteur', ?)"),
                   {1 + static_cast<int>(rnd.bounded(n)),
                    QStringLiteral("%1NOM%2").arg(QChar('A' + static_cast<char>(rnd.bounded(26)))).arg(rnd.bounded(90000)),
                    QString::fromUtf8(Prenoms[rnd.bounded(8)]), QStringLiteral("c%1@exemple.fr").arg(i)});
    for (int i = 0; i < 4 * n; ++i) {
        // Mostly history, some scheduled actions around today, some logged e-mails.
        const int decalage = static_cast<int>(rnd.bounded(400)) - 380;
        const QDateTime date = maintenant.addDays(decalage);
        const bool action = decalage > -2 && rnd.bounded(2) == 0;
        db.execute(QStringLiteral("insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, Detail) "
                                  "values (?, ?, ?, 'Anne', ?)"),
                   {1 + static_cast<int>(rnd.bounded(n)), date, action ? date.addDays(-3) : date,
                    rnd.bounded(10) == 0 ? QStringLiteral("Réception E-mail de : x@y.fr")
                                         : QStringLiteral("Contact téléphonique")});
    }
    db.commit();
    return db;
}

struct Contexte {
    explicit Contexte(int n) : db(base(n))
    {
        state().reset();
        state().Chemin = dossierBase(n);
        state().Utilisateur = QStringLiteral("Anne");
        liste.setBase([this] { return db; });
    }
    void viderCache()
    {
        for (int m = 1; m <= 3; ++m)
            QFile::remove(ListeSocietes::cheminCache(m));
    }
    Database db;
    MemoryTreeNodes arbre{true};
    ListeSocietes liste{arbre};
};

void fin(benchmark::State& st, Contexte& c)
{
    st.counters["noeuds"] = c.arbre.count();
    st.counters["peak_rss_kb"] = static_cast<double>(peakRssKb());
}

// The live build of a mode, symbols included.
void BM_InitListe(benchmark::State& st)
{
    Contexte c(static_cast<int>(st.range(1)));
    c.liste.etat().ModeTri = static_cast<int>(st.range(0));
    for (auto _ : st) {
        c.viderCache();
        c.liste.etat().GroupeOuvert.clear();
        c.liste.InitListe();
        benchmark::DoNotOptimize(c.arbre.count());
    }
    fin(st, c);
}

void BM_Recherche(benchmark::State& st)
{
    Contexte c(static_cast<int>(st.range(0)));
    c.liste.etat().ModeTri = 1;
    for (auto _ : st) {
        c.liste.etat().Recherche = QStringLiteral("B SOCIETE 1");
        c.liste.InitListe();
        benchmark::DoNotOptimize(c.arbre.count());
    }
    fin(st, c);
}

// The heavy group of 5,000 companies opened by a click on its placeholder.
void BM_GroupeOuvert(benchmark::State& st)
{
    Contexte c(static_cast<int>(st.range(0)));
    c.liste.etat().ModeTri = 1;
    for (auto _ : st) {
        c.liste.etat().GroupeOuvert = QStringLiteral("GRANDS COMPTES");
        c.liste.InitListe();
        benchmark::DoNotOptimize(c.arbre.count());
    }
    fin(st, c);
}

void BM_DepuisCache(benchmark::State& st)
{
    Contexte c(static_cast<int>(st.range(0)));
    c.liste.etat().ModeTri = 1;
    c.viderCache();
    c.liste.InitListe();  // writes the cache
    for (auto _ : st) {
        c.liste.InitListe();
        benchmark::DoNotOptimize(c.arbre.count());
    }
    st.counters["depuis_cache"] = c.liste.etat().DepuisCache ? 1 : 0;
    fin(st, c);
}

}

BENCHMARK(BM_InitListe)
    ->Args({1, 10000})
    ->Args({1, 50000})
    ->Args({2, 50000})
    ->Args({3, 50000})
    ->Args({4, 50000})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Recherche)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupeOuvert)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DepuisCache)->Arg(50000)->Unit(benchmark::kMillisecond);
