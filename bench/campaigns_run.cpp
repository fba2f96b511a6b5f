// The e-mail run of a campaign of 1,000 recipients over an embedded base, the mail engine
// replaced by a sender that accepts every message at once: what the run itself costs per
// recipient (tree walk, contact lookup, the committed mark before the send and its
// confirmation after) with the merge left as it is (a token replaced), and the save of the
// campaign's 1,000 events. The SMTP figures belong to a run against the tests' receiver.
//
// Each iteration uses a fresh base under $TMPDIR/orv-bench-campaigns-run.
#include "campaigns/ArbreDestinataires.h"
#include "campaigns/CreationCampagne.h"
#include "campaigns/ExecutionCampagne.h"
#include "campaigns/TextesCampagne.h"
#include "database/Database.h"
#include "shared/Clock.h"
#include "shared/TreeNodes.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>

using namespace orv;
using namespace orv::campagnes;

namespace {

constexpr int kDestinataires = 1000;

Database nouvelleBase()
{
    const QString dossier = QDir::tempPath() + QStringLiteral("/orv-bench-campaigns-run");
    QDir().mkpath(dossier);
    const QString fichier = dossier + QStringLiteral("/Lumacontact.dat");
    for (const char* s : {"", "-wal", "-shm"})
        QFile::remove(fichier + QString::fromLatin1(s));
    SqliteTarget t;
    t.path = fichier;
    t.createIfMissing = true;
    Database db = Database::sqlite(t);
    if (!db.open())
        return {};
    db.beginTransaction();
    for (int s = 1; s <= 100; ++s)
        db.execute(QStringLiteral("insert into Societes (Num, RaisonSociale, Categorie) values (?, ?, 'Clients')"),
                   {s, QStringLiteral("Société %1").arg(s)});
    for (int i = 1; i <= kDestinataires; ++i)
        db.execute(QStringLiteral("insert into Contacts (NumSoc, Prenom, Nom, Fonction, Email) values (?, ?, 'Nom', 'DRH', ?)"),
                   {(i - 1) / 10 + 1, QStringLiteral("Prenom%1").arg(i), QStringLiteral("contact%1@exemple.fr").arg(i)});
    db.commit();
    return db;
}

qint64 enregistrer(Database& db, MemoryTreeNodes& arbre)
{
    MemoryTreeNodes sel;
    construireArbreSelection(db, sel, TypeEmail, QString(), false);
    for (const QString& k : sel.topKeys())
        propagerCoche(sel, k, true);
    const ResultatCreation r = CreerCampagne(
        db, sel, {QString::number(compterDestinataires(sel)), QStringLiteral("M"), TypeEmail, QStringLiteral("Mailing"), QString(),
                  QStringLiteral("Jean Dupont")});
    construireArbreCampagne(db, arbre, r.numCampagne.value_or(0), QStringLiteral("Mailing"), Clock::today());
    return r.numCampagne.value_or(0);
}

void BM_SaveCampaign(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Database db = nouvelleBase();
        MemoryTreeNodes arbre;
        state.ResumeTiming();
        benchmark::DoNotOptimize(enregistrer(db, arbre));
    }
    state.SetItemsProcessed(state.iterations() * kDestinataires);
}
BENCHMARK(BM_SaveCampaign)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EmailRun(benchmark::State& state)
{
    ServicesEnvoi s;
    s.fusionner = [](const QString& t, qint32, qint32 contact, bool) {
        return QString(t).replace(QStringLiteral("#num#"), QString::number(contact));
    };
    int envoyes = 0;
    s.envoyerEmail = [&](const QString&, const QString&, const QString&, const QString&, const QString&) {
        ++envoyes;
        return true;
    };
    for (auto _ : state) {
        state.PauseTiming();
        Database db = nouvelleBase();
        MemoryTreeNodes arbre;
        ParametresRun p;
        p.numCampagne = enregistrer(db, arbre);
        p.typeModele = TypeEmail;
        p.corps = QStringLiteral("<html><body><p>Bonjour #num#</p></body></html>");
        p.sujet = QStringLiteral("Offre");
        p.expediteur = QStringLiteral("moi@exemple.fr");
        state.ResumeTiming();
        benchmark::DoNotOptimize(executerEnvoi(db, arbre, p, s));
    }
    state.SetItemsProcessed(envoyes);
}
BENCHMARK(BM_EmailRun)->Unit(benchmark::kMillisecond)->Iterations(3);

}
