// The vacancy tree over a generated embedded base: the build of 5,000 vacancies of 500
// companies with the default selection groups (about 45,000 nodes), and the expansion of a
// vacancy holding 2,000 candidate links, in memory and in the pane's widget tree (KeyedTree,
// offscreen). The base is made once under $TMPDIR/orv-bench-vacancies and reused.
#include "database/Database.h"
#include "database/SharedDatabase.h"
#include "shared/Clock.h"
#include "shared/ProgramState.h"
#include "shared/ui/KeyedTree.h"
#include "vacancies/ListeAO.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

using namespace orv;

namespace {

// The draw in base() uses bounded(8), the length of this array: change both together. "Magasinier
// cariste" is the entry that the search text "cariste lyon" aims at.
const char* const Fonctions[] = {"Comptable", "Chef de projet informatique", "Magasinier cariste", "Commercial terrain",
                                 "Assistante de direction", "Technicien de maintenance", "Soudeur", "Acheteur"};

// Generates the data only when the file is missing. The dates are relative to the day of
// generation and are not refreshed when the base is reused, so they grow older with it.
Database base()
{
    const QString dossier = QDir::tempPath() + QStringLiteral("/orv-bench-vacancies");
    const QString fichier = dossier + QStringLiteral("/Lumacontact.dat");
    // Has to come before the open, which creates the file.
    const bool existe = QFile::exists(fichier);
    QDir().mkpath(dossier + QStringLiteral("/PJ"));
    SqliteTarget t;
    t.path = fichier;
    t.createIfMissing = true;
    Database db = Database::sqlite(t);
    if (!db.open() || existe)
        return db;
    // The fixed seed gives the same draws at each generation. The braced lists below are evaluated
    // left to right, so adding or moving a draw shifts all the values after it.
    QRandomGenerator rnd(11);
    const QDateTime maintenant = QDateTime::currentDateTime();
    db.beginTransaction();
    for (int i = 0; i < 500; ++i)
        db.execute(QStringLiteral("insert into Societes (RaisonSociale) values (?)"), {QStringLiteral("SOCIETE %1").arg(i)});
    // Companies are drawn from 1 to 500, matching the rows just inserted in a new base. About one
    // vacancy in five is "Clos". Creation dates go back up to 399 days, and limit dates run from
    // 30 days past to 29 days ahead.
    for (int i = 0; i < 5000; ++i)
        db.execute(QStringLiteral("insert into AO (NumSoc, ReferenceAO, Fonction, EtatAO, Utilisateur, DateCreation, DateLimite, "
                                  "TexteOriginal, Lieu) values (?, ?, ?, ?, 'Tous', ?, ?, ?, 'Lyon')"),
                   {1 + static_cast<int>(rnd.bounded(500)), QStringLiteral("REF-%1").arg(i),
                    QString::fromUtf8(Fonctions[rnd.bounded(8)]), rnd.bounded(5) == 0 ? QStringLiteral("Clos") : QStringLiteral("Ouvert"),
                    maintenant.addDays(-static_cast<int>(rnd.bounded(400))),
                    maintenant.addDays(static_cast<int>(rnd.bounded(60)) - 30),
                    QStringLiteral("Annonce %1 : poste en CDI, expérience souhaitée, permis B").arg(i)});
    // All 2,000 candidates are linked to vacancy 1. Multiples of 3 become "Candidats Placés" (667
    // links), the others "Pressentis" (1,333).
    for (int i = 0; i < 2000; ++i) {
        // Padded to five digits, as in NOM00007, so that alphabetical order is also numeric order.
        db.execute(QStringLiteral("insert into CV (NumSoc, Nom, Prenom, Fonction) values (1, ?, 'Prenom', 'Comptable')"),
                   {QStringLiteral("NOM%1").arg(i, 5, 10, QLatin1Char('0'))});
        db.execute(QStringLiteral("insert into CVAO (NumCV, NumAO, Categorie, DateLien) values (?, 1, ?, ?)"),
                   {i + 1, i % 3 ? QStringLiteral("Pressentis") : QString::fromUtf8("Candidats Placés"),
                    maintenant.addDays(-static_cast<int>(rnd.bounded(100)))});
    }
    db.commit();
    return db;
}

// Sets the process-wide state and the shared base; both benchmarks call it before they make their
// list.
void preparer(Database db)
{
    state().Utilisateur = QStringLiteral("Anne");
    state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;0;1;1;1");
    // Groups are separated by "|". Both categories written by base() are among the names, and the
    // last entries hold nothing but a semicolon.
    state().setSetting(QStringLiteral("ListeGroupes"),
                       QString::fromUtf8("Pressentis;|Rejetés;Cand - Rejet|Retenus;|Mise en réserve;|Convoqués;|"
                                         "CV Présentés;|Candidats Présentés;|Candidats Placés;|;|;|;|;|;|;\r\n"));
    BaseCommune() = db;
}

// Made at the first call and kept until the process ends. Both benchmarks call it first, because a
// widget such as KeyedTree cannot be constructed before the QApplication.
QApplication& appli()
{
    static QApplication* app = [] {
        // Qt reads the platform name while the application is constructed, so it must be set
        // before that.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Static because QApplication keeps a reference to argc and uses argv for as long as it
        // lives.
        static int argc = 1;
        static char nom[] = "bench_vacancies_tree";
        static char* argv[] = {nom, nullptr};
        return new QApplication(argc, argv);
    }();
    return *app;
}

// The same build over either kind of tree: the gap between the two results is the cost of the
// widget.
template <class Arbre>
void BM_InitListeAO(benchmark::State& s)
{
    appli();
    Database db = base();
    preparer(db);
    Arbre arbre;
    ListeAO liste(arbre);
    liste.setBase([db] { return db; });
    liste.etat().MenuAOClos = true;
    // Set on the class, not on this list, so argument 0 writes an empty text to clear the search
    // of an earlier run.
    ListeAO::setRechercheAO(s.range(0) ? QStringLiteral("cariste lyon") : QString());
    // All passes share one tree, so from the second on a build starts from the nodes of the
    // previous one.
    for (auto _ : s)
        liste.InitListeAO();
    s.counters["noeuds"] = arbre.count();
    s.counters["postes"] = liste.etat().nbPostes;
}
BENCHMARK_TEMPLATE(BM_InitListeAO, MemoryTreeNodes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(false);
BENCHMARK_TEMPLATE(BM_InitListeAO, KeyedTree)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(false);

template <class Arbre>
void BM_ExpansionAO(benchmark::State& s)
{
    appli();
    Database db = base();
    preparer(db);
    Arbre arbre;
    ListeAO liste(arbre);
    liste.setBase([db] { return db; });
    liste.etat().MenuAOClos = true;
    // The vacancy nodes must exist before one can be expanded; this build is not timed.
    liste.InitListeAO();
    for (auto _ : s) {
        liste.ListeAO_Expand(QStringLiteral("s1"));
        // Only the expansion of s1, the vacancy with the 2,000 links, is measured. Without this
        // untimed step the next pass would find its candidates already there.
        s.PauseTiming();
        // The candidates go with the next expansion of another vacancy.
        liste.ListeAO_Expand(QStringLiteral("s2"));
        s.ResumeTiming();
    }
    // Read after the last expansion of s2, so the candidates of s1 are no longer in this count.
    s.counters["noeuds"] = arbre.count();
}
BENCHMARK_TEMPLATE(BM_ExpansionAO, MemoryTreeNodes)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(false);
BENCHMARK_TEMPLATE(BM_ExpansionAO, KeyedTree)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(false);

}
