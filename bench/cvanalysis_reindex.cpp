// The rebuild of the CV word index of the settings window ("Recalcul de l'index des CV") over
// an embedded base of 10,000 CVs of about 2,500 characters each, with the program's own
// indexer. The base is made once under $TMPDIR/orv-bench-reindex-<n> and reused; each run
// empties the index and indexes every CV again. Goal: under 3 minutes for 10,000 CVs.
#include "cvanalysis/Lexique.h"
#include "database/Database.h"
#include "database/SharedDatabase.h"
#include "shared/ProgramState.h"
#include "users/MaintenanceParametres.h"
#include "users/ParametresHooks.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

using namespace orv;

namespace {

const char* const Mots[] = {"commercial", "ingénieur", "logistique", "comptable", "anglais", "allemand",
                            "gestion", "projet", "équipe", "client", "vente", "industrie", "qualité",
                            "production", "maintenance", "informatique", "réseau", "développeur", "java",
                            "python", "responsable", "assistant", "marketing", "achats", "export",
                            "Lyon", "Paris", "Marseille", "Toulouse", "Nantes", "stage", "licence", "master"};

QString dossierBase(int n) { return QDir::tempPath() + QStringLiteral("/orv-bench-reindex-") + QString::number(n); }

bool preparer(int n)
{
    const QString dossier = dossierBase(n);
    const QString fichier = dossier + QStringLiteral("/Lumacontact.dat");
    const bool existe = QFile::exists(fichier);
    QDir().mkpath(dossier + QStringLiteral("/PJ"));
    state().Chemin = dossier;
    state().Commande = QStringLiteral("Auto");
    if (existe)
        return true;
    SqliteTarget t;
    t.path = fichier;
    t.createIfMissing = true;
    Database db = Database::sqlite(t);
    if (!db.open())
        return false;
    QRandomGenerator rnd(11);
    db.beginTransaction();
    for (int i = 0; i < n; ++i) {
        QString texte;
        while (texte.size() < 2500) {
            texte += QString::fromUtf8(Mots[rnd.bounded(int(std::size(Mots)))]);
            texte += (rnd.bounded(12) == 0) ? QStringLiteral("\r\n") : QStringLiteral(" ");
            if (rnd.bounded(20) == 0)
                texte += QStringLiteral("mot%1 ").arg(rnd.bounded(20000));
        }
        db.execute(QStringLiteral("Insert into CV (Nom, ContenuCV) values (?, ?)"), {QStringLiteral("CV%1").arg(i), texte});
    }
    db.commit();
    db.close();
    return true;
}

void BM_RecalculIndex(benchmark::State& s)
{
    const int n = int(s.range(0));
    if (!preparer(n)) {
        s.SkipWithError("base");
        return;
    }
    parametresHooks().majLexique = [](Database& db, const QString& texte, qint64 num) { MajLexique(db, texte, num, {}, true); };
    int indexes = 0;
    for (auto _ : s)
        indexes = recalculerIndexCV(false);
    s.counters["cvs"] = indexes;
    s.counters["mots"] = OuvrirBase().scalar(QStringLiteral("Select count(*) from Lexique")).toDouble();
    BaseCommune().close();
}
BENCHMARK(BM_RecalculIndex)->Arg(1000)->Arg(10000)->Unit(benchmark::kSecond)->Iterations(1);

}
