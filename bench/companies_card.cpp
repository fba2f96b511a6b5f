// The company card's display (AfficherItem without its pauses and widgets) over a generated
// embedded base of 50,000 companies and 100,000 contacts, one of the companies holding 100
// contacts and 2,000 events: the company read, checked, its fields published, its summary,
// cards and lists built and its cross placed. Also an ordinary company of two contacts.
//
// The same display on the companies screen itself, pauses off, with the card's pages hosted
// (the follow-up tree of the 2,000 events built into its widget, the contact cards drawn).
//
// The base is made once under $TMPDIR/orv-bench-companies-card and reused.
#include "companies/AffichageSociete.h"
#include "companies/ui/CadreSuivi.h"
#include "companies/ui/FormProspect.h"
#include "companies/ui/PagesCarte.h"
#include "database/Database.h"
#include "database/SharedDatabase.h"
#include "shared/FormProspectFields.h"
#include "shared/ProgramState.h"

#include "BenchApp.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

using namespace orv;

namespace {

// Read only when the base is made: a base already on disk keeps its old size after a change here.
// Half of this value also names the ordinary company of the benchmarks, number 25,000.
constexpr int kSocietesBench = 50000;

// The fill draws an index below 8, so the list must keep at least eight names.
const char* const PrenomsCarte[] = {"Jean", "Marie", "Luc", "Anne", "Paul", "Léa", "Hugo", "Inès"};

QString dossierCarte() { return QDir::tempPath() + QStringLiteral("/orv-bench-companies-card"); }

Database baseCarte()
{
    const QString dossier = dossierCarte();
    const QString fichier = dossier + QStringLiteral("/Lumacontact.dat");
    // Looked up before the open, because createIfMissing makes the file and the test would then
    // always find it. A file found here is returned as it stands, with no insert.
    const bool existe = QFile::exists(fichier);
    QDir().mkpath(dossier + QStringLiteral("/PJ"));
    SqliteTarget t;
    t.path = fichier;
    t.createIfMissing = true;
    Database db = Database::sqlite(t);
    if (!db.open() || existe)
        return db;
    // The constant seed gives the same first names and surname numbers each time the base is made.
    QRandomGenerator rnd(11);
    // One transaction holds all the inserts; left to itself, SQLite would commit each of the
    // 150,000 or so rows on its own.
    db.beginTransaction();
    for (int i = 1; i <= kSocietesBench; ++i) {
        db.execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie, CP, Ville, Pays, Telephone, Email, "
                                  "Adresse1, Proprietaire) values (?, ?, ?, 'Lyon', 'France', '04 78 00 00 00', ?, "
                                  "'1 place Bellecour', '')"),
                   {QStringLiteral("Société %1").arg(i), i % 3 ? QStringLiteral("PROSPECTS") : QStringLiteral("CLIENTS"),
                    QStringLiteral("%1000").arg(10 + i % 85), QStringLiteral("contact%1@exemple.fr").arg(i)});
        // Company 1 gets 100 contacts and the other 49,999 get two each, 100,098 in all. Contacts
        // point to their company by i, which counts on a new base numbering the companies from 1
        // in insert order.
        const int contacts = i == 1 ? 100 : 2;
        for (int c = 0; c < contacts; ++c)
            db.execute(QStringLiteral("insert into Contacts (NumSoc, Prenom, Nom, Fonction, Service, Telephone, Mobile, "
                                      "Email, Remarques) values (?, ?, ?, 'Resp. achats', 'Achats', '04 78 11 22 33', "
                                      "'06 39 98 12 34', ?, '')"),
                       {i, QString::fromUtf8(PrenomsCarte[rnd.bounded(8)]), QStringLiteral("NOM%1").arg(rnd.bounded(100000)),
                        QStringLiteral("p%1.%2@exemple.fr").arg(i).arg(c)});
    }
    for (int e = 0; e < 2000; ++e)
        db.execute(QStringLiteral("insert into Evenements (NumSoc, Detail, Utilisateur) values (1, ?, 'Anne')"),
                   {QStringLiteral("Appel numéro %1").arg(e)});
    db.commit();
    return db;
}

// Times lireAffichageSociete alone, without a window: the base and the shared state are set up
// before the loop, and the card count of the last turn is reported after it.
void AfficherItem(benchmark::State& s)
{
    Database db = baseCarte();
    if (db.isNull()) {
        s.SkipWithError("no base");
        return;
    }
    state().Utilisateur = QStringLiteral("Anne");
    state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;0;1;1");
    const qint32 n = static_cast<qint32>(s.range(0));
    int cartes = 0;
    for (auto _ : s) {
        const AffichageSociete a = lireAffichageSociete(db, n, {15000, 3800});
        cartes = static_cast<int>(a.cartes.size());
        benchmark::DoNotOptimize(a.listeContacts.size());
    }
    s.counters["cartes"] = cartes;
}
// Company 1 is the heavy one; 25,000 has two contacts and no event.
BENCHMARK(AfficherItem)->Arg(1)->Arg(kSocietesBench / 2)->Unit(benchmark::kMillisecond);

// Shares its base, user and Droits with AfficherItem so that the two times can be compared. The
// state, the common base and the page hosts are set before the window is first built and loaded.
void AfficherItem_Ecran(benchmark::State& s)
{
    Database db = baseCarte();
    if (db.isNull()) {
        s.SkipWithError("no base");
        return;
    }
    state().Chemin = dossierCarte();
    state().Utilisateur = QStringLiteral("Anne");
    state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;0;1;1");
    BaseCommune() = db;
    FormProspect::setAnimations(false);
    CadreSuivi::setAnimations(false);
    installFormProspect();
    installPagesCarte();
    // Google Benchmark calls this function again for each argument and while it looks for an
    // iteration count. The static window is built and loaded on the first call only, outside the
    // timed loop, and lives until the process ends.
    static FormProspect* ecran = nullptr;
    if (!ecran) {
        ecran = new FormProspect;
        ecran->resize(1600, 1000);
        ecran->show();
        QApplication::processEvents();
        ecran->Form_Load();
    }
    const qint32 n = static_cast<qint32>(s.range(0));
    for (auto _ : s) {
        ecran->AfficherItem(n);
        // Runs the events the display has queued, such as repaints, so that their cost falls
        // within the measured turn.
        QApplication::processEvents();
    }
    // The screen returns no result here, so the count is read back from the published field; text
    // that is not a number would give 0.
    s.counters["cartes"] = state().fieldText(fields::FormProspect::NbCartes).toDouble();
}
BENCHMARK(AfficherItem_Ecran)->Arg(1)->Arg(kSocietesBench / 2)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    return orv::bench::runWithApplication(argc, argv);
}
