// The company card over a generated embedded base: 50,000 companies, one of them with 100
// contacts and 2,000 events (texts of one to five lines, some wider than the tree, process
// runs and tasks, e-mails). The follow-up build of that company with the whole history
// (ToutEvenement), headless and into the card's tree widget, and the usual build of 22 rows.
//
// The base is made once under $TMPDIR/orv-bench-companies-suivi and reused.
#include "BenchBases.h"
#include "companies/SuiviSociete.h"
#include "companies/ui/CadreSuivi.h"
#include "database/Database.h"
#include "database/SharedDatabase.h"
#include "shared/FormProspectFields.h"
#include "shared/ProgramState.h"

#include "BenchApp.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTreeWidget>

using namespace orv;

namespace {

constexpr int kSocietes = 50000;
// The fill gives this company the contacts and the long history, and the benchmarks display it. It
// must be the number the new base gives to the first company inserted.
constexpr int kNumCarte = 1;

QString dossierCarte() { return QDir::tempPath() + QStringLiteral("/orv-bench-companies-suivi"); }

// Fills the base only when baseConservee reports a new one; a kept base returns at once, so
// changes to the fill show only after its folder is removed.
Database baseCarte()
{
    const QString dossier = dossierCarte();
    bool nouvelle = false;
    Database db = bench::baseConservee(dossier, QStringLiteral("PJ"), nouvelle);
    if (!db.isOpen() || !nouvelle)
        return db;
    QRandomGenerator rnd(11);
    const QDateTime debut(QDate(2019, 1, 1), QTime(9, 0));
    // Groups 152,100 inserts into one commit instead of one for each row.
    db.beginTransaction();
    // The postal code is 69 and the remainder padded to three digits: company 7 gets 69007,
    // company 50,000 gets 69000.
    for (int i = 1; i <= kSocietes; ++i)
        db.execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie, CP, Ville, Pays) values (?, ?, ?, 'LYON', 'FRANCE')"),
                   {QStringLiteral("SOCIETE %1").arg(i), i % 3 ? QStringLiteral("PROSPECTS") : QStringLiteral("CLIENTS"),
                    QStringLiteral("69%1").arg(i % 1000, 3, 10, QLatin1Char('0'))});
    for (int i = 0; i < 100; ++i)
        db.execute(QStringLiteral("insert into Contacts (NumSoc, Nom, Prenom, Fonction, Email) values (?, ?, 'Jean', 'Achats', ?)"),
                   {kNumCarte, QStringLiteral("DURAND%1").arg(i), QStringLiteral("jean%1@exemple.fr").arg(i)});
    // The events take these six texts in turn, so the first two are used 334 times and the others
    // 333. The number added to each makes every text different and lands on its last line.
    const QStringList textes{
        QStringLiteral("(Contact téléphonique) Appel de M. Durand au sujet du devis"),
        QStringLiteral("Réception E-mail de : Jean Durand <jean@exemple.fr>\r\nSujet : Commande de mars\r\nBonjour, veuillez "
                       "trouver ci-joint notre commande pour le mois de mars avec les quantités révisées et les délais souhaités."),
        QStringLiteral("(Rendez-vous / Entretien) RDV avec la direction des achats\r\nPoints : tarifs\r\nPoints : délais\r\nSuite à donner"),
        QStringLiteral("Processus automatique (PRC2) Relance client"),
        QStringLiteral("Processus (PRC2) (TRC1)\r\nAppeler : le directeur commercial"),
        QStringLiteral("(Facturation / Règlement) Facture 2024-118 réglée\r\nTâche exécutée le 01/02/2024 par Anne"),
    };
    for (int i = 0; i < 2000; ++i) {
        // Steps of 17 hours spread the events over all hours of the day, from January 2019 to
        // November 2022.
        const QDateTime quand = debut.addSecs(static_cast<qint64>(i) * 3600 * 17);
        // Events 0, 7, 14 and so on are created three days before their date, the others at that
        // date. As 7 and 6 share no divisor, each of the six texts occurs in both cases.
        const QDateTime creation = i % 7 == 0 ? quand.addDays(-3) : quand;
        db.execute(QStringLiteral("insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, Detail) values (?, ?, ?, "
                                  "'Anne', ?)"),
                   {kNumCarte, quand, creation, textes[i % textes.size()] + QStringLiteral(" n°%1").arg(i)});
    }
    // The draw runs from 0 to 49,998, which gives companies 2 to 50,000. Company 1 thus keeps
    // exactly 2,000 events, to be found among 102,000.
    for (int i = 0; i < 100000; ++i)
        db.execute(QStringLiteral("insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, Detail) values (?, ?, ?, "
                                  "'Paul', 'Note')"),
                   {2 + static_cast<int>(rnd.bounded(kSocietes - 1)), debut, debut});
    db.commit();
    return db;
}

// Must run before the tree widget builds: CadreSuivi is handed neither base nor company, so both
// go through the shared state set here.
void preparerCarte(Database& db)
{
    state().Chemin = dossierCarte();
    BaseCommune() = db;
    state().setField(fields::FormProspect::Num, QString::number(kNumCarte));
}

// The first argument asks for the whole history, the second sets anteChrono. The base is passed
// directly, and the result is built and destroyed within each timed turn.
void BM_InitSuivi_Tete(benchmark::State& s)
{
    Database db = baseCarte();
    preparerCarte(db);
    suivi_soc::OptionsSuivi o;
    o.toutEvenement = s.range(0) != 0;
    o.anteChrono = s.range(1) != 0;
    size_t noeuds = 0;
    for (auto _ : s) {
        const suivi_soc::ResultatSuivi r = suivi_soc::InitSuivi(db, kNumCarte, o);
        noeuds = r.noeuds.size();
        benchmark::DoNotOptimize(r.opportunites.size());
    }
    s.counters["noeuds"] = static_cast<double>(noeuds);
}
// Whole history in both orders, then the usual short build.
BENCHMARK(BM_InitSuivi_Tete)->Args({1, 0})->Args({1, 1})->Args({0, 0})->Unit(benchmark::kMillisecond);

// The same build shown in the card's tree widget.
void BM_InitSuivi_Arbre(benchmark::State& s)
{
    Database db = baseCarte();
    preparerCarte(db);
    CadreSuivi cadre;
    cadre.resize(500, 600);
    cadre.show();
    // Set before the loop, so that whatever the change of the box sets off stays out of the
    // measure.
    cadre.toutEvenement()->setChecked(s.range(0) != 0);
    for (auto _ : s)
        cadre.InitSuivi();
    // Counts top-level rows only; rows nested under others are left out, so the figure need not
    // equal the one of the headless build.
    s.counters["noeuds"] = static_cast<double>(cadre.listeSuivi()->topLevelItemCount());
}
BENCHMARK(BM_InitSuivi_Arbre)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}

// Widgets need a QApplication before the first of them is made, hence this main in place of the
// one Google Benchmark provides.
int main(int argc, char** argv)
{
    return orv::bench::runWithApplication(argc, argv);
}
