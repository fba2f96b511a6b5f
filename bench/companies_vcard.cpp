// The import of an address book exported whole: a .vcf of N cards (each a new contact of its
// own company) into a new base, embedded or on the test MariaDB server (ORV_TEST_MYSQL_*, as
// scripts/bench sets them; skipped without), every card taken, in a child process of its own so
// that its peak memory is its own. The reading alone is bench_platform_lecteurs_hostiles'.
//   cards_per_s        cards imported a second (a company, its creation event and the contact
//                      each, in lots of a transaction); 100,000 cards within 5 s into the
//                      embedded base, 10 s into a server base that syncs its log at each commit
//   peak_MB            the child's peak resident memory, whatever the number of cards
//   created            contacts created: every card
//   client_cpu_ms_per_item, server_*_per_item  what each card cost the program's process and
//                      the server (BenchServeur.h): its exchanges, commits, syncs, processor time
#include "companies/VCardContact.h"
#include "database/SharedDatabase.h"
#include "shared/ProgramState.h"

#include "BenchBases.h"
#include "BenchProcessus.h"
#include "BenchServeur.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

namespace {

constexpr double kPicMoMax = 200;
constexpr double kCartesParSecondeMin = 20000;
constexpr double kCartesParSecondeMinServeur = 10000;

QString carnet(const QTemporaryDir& dossier, int n)
{
    const QString chemin = dossier.filePath(QStringLiteral("carnet.vcf"));
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    QByteArray b;
    for (int i = 0; i < n; ++i) {
        const QByteArray k = QByteArray::number(i);
        b += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Martin" + k + ";Claire;;;\r\nFN:Claire Martin" + k + "\r\nORG:Société " + k
             + "\r\nTITLE:Responsable RH\r\nTEL;TYPE=CELL:06 12 34 56 78\r\nEMAIL:claire" + k
             + "@exemple.fr\r\nADR;TYPE=WORK:;;12 rue des Lilas;Lyon;;69003;France\r\nEND:VCARD\r\n";
        if (b.size() > (1 << 20)) {
            f.write(b);
            b.clear();
        }
    }
    f.write(b);
    return chemin;
}

void importerCarnet(benchmark::State& st, bool serveur)
{
    const int n = int(st.range(0));
    if (serveur && qEnvironmentVariable("ORV_TEST_MYSQL_HOST").isEmpty()) {
        st.SkipWithError("no test MariaDB server (ORV_TEST_MYSQL_*)");
        return;
    }
    QTemporaryDir dossier;
    const QString chemin = carnet(dossier, n);
    orv::bench::MesureFils m;
    for (auto _ : st) {
        m = orv::bench::mesurerDansUnFils([&](QString& sortie) {
            orv::Database db = serveur ? orv::bench::baseServeur(QStringLiteral("orvbench_vcard"))
                                       : orv::bench::baseFichier(dossier.path());
            if (!db.isOpen() || (!serveur && !orv::createSchema(db)))
                return false;
            orv::state().Chemin = dossier.path();
            orv::state().Utilisateur = QStringLiteral("Bench");
            // The import alone is timed: a server base's schema takes seconds to make.
            orv::bench::CompteursServeur compteurs(serveur);
            compteurs.demarrer();
            const double cpu = orv::bench::cpuProcessusMs();
            QElapsedTimer chrono;
            chrono.start();
            const orv::ResultatImportVCard r = orv::importerFichierVCard(db, chemin);
            const qint64 ns = chrono.nsecsElapsed();
            compteurs.arreter();
            sortie = QString::number(r.crees) + u' ' + QString::number(ns) + u' '
                     + QString::number(orv::bench::cpuProcessusMs() - cpu, 'f', 0) + u' ' + compteurs.enTexte();
            return r.ok;
        });
        st.SetIterationTime(m.sortie.section(u' ', 1, 1).toDouble() / 1e9);
    }
    if (!m.ok) {
        st.SkipWithError("the import failed in its process");
        return;
    }
    const double secondes = m.sortie.section(u' ', 1, 1).toDouble() / 1e9;
    st.counters["cards_per_s"] = secondes > 0 ? double(n) / secondes : 0;
    if (n >= 100000)
        st.counters["target_min_cards_per_s"] = serveur ? kCartesParSecondeMinServeur : kCartesParSecondeMin;
    st.counters["peak_MB"] = double(m.picKo) / 1024.0;
    st.counters["target_max_peak_MB"] = kPicMoMax;
    st.counters["created"] = m.sortie.section(u' ', 0, 0).toDouble();
    st.counters["client_cpu_ms_per_item"] = m.sortie.section(u' ', 2, 2).toDouble() / n;
    orv::bench::CompteursServeur::depuisTexte(m.sortie.section(u' ', 3)).rapporter(st, n);
    st.counters["target_min_created"] = n;
}

void BM_ImportVCardCarnet(benchmark::State& st) { importerCarnet(st, false); }
void BM_ImportVCardCarnetMySQL(benchmark::State& st) { importerCarnet(st, true); }

BENCHMARK(BM_ImportVCardCarnet)->Arg(10000)->Arg(100000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportVCardCarnetMySQL)->Arg(10000)->Arg(100000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}
