// Word files as a hostile or broken sender makes them, each about 44 MB (two streams of
// 22 MB, under the reader's 48 MB): allocation chains that loop on themselves or leave the
// file, a directory or an extra list that loops, a stream declaring 4 GB, a piece table
// outside its stream, a password; then the same file whole, and one past the reader's size.
// Each is read by the document reader in a child process of its own, so that its peak
// memory is its own.
//   seconds, peak_MB   what reading the file cost, start of the child to its end
//   refused            1 when the reader said why it did not read the file (in French)
#include "documents/LectureDoc.h"
#include "shared/MessageBox.h"

#include "BenchProcessus.h"
#include "DocumentWord97.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <cstdio>
#include <QTemporaryDir>

namespace {

constexpr double kSecondesMax = 5;
constexpr double kPicMoMax = 200;
constexpr qsizetype kOctetsFlux = 22 * 1024 * 1024;

const QString kTexte = QStringLiteral("Marie DURAND\rChargée de recrutement\r12 rue des Lilas, 69003 Lyon\r"
                                      "Dix ans de recrutement dans l'industrie et les services.\r");

void lire(benchmark::State& st, orv::test::AvarieWord97 avarie, qsizetype octetsFlux = kOctetsFlux)
{
    QTemporaryDir dossier;
    const QString fichier = dossier.filePath(QStringLiteral("cv.doc"));
    {
        QFile f(fichier);
        if (!f.open(QIODevice::WriteOnly) || f.write(orv::test::documentWord97(kTexte, avarie, octetsFlux)) < 0) {
            st.SkipWithError("the file could not be written");
            return;
        }
    }
    orv::bench::MesureFils m;
    for (auto _ : st) {
        m = orv::bench::mesurerDansUnFils([&](QString& sortie) {
            orv::MessageRecorder boites;
            const QString texte = orv::LectureDoc(fichier);
            for (const auto& b : boites.shown)
                sortie += b.texte + u'\n';
            sortie += QStringLiteral("texte=%1").arg(texte.size());
            return true;
        });
        st.SetIterationTime(m.secondes);
    }
    if (!m.ok) {
        st.SkipWithError("the reading failed in its process");
        return;
    }
    const bool refuse = m.sortie.contains(QStringLiteral("n'est pas lu : "));
    if (qEnvironmentVariableIsSet("ORV_BENCH_SORTIE"))
        std::fprintf(stderr, "%s\n", qPrintable(m.sortie));
    st.counters["seconds"] = m.secondes;
    st.counters["target_max_seconds"] = kSecondesMax;
    st.counters["peak_MB"] = double(m.picKo) / 1024.0;
    st.counters["target_max_peak_MB"] = kPicMoMax;
    st.counters["refused"] = refuse ? 1 : 0;
    if (avarie == orv::test::AvarieWord97::Aucune && octetsFlux == kOctetsFlux)
        st.counters["target_max_refused"] = 0;
    else
        st.counters["target_min_refused"] = 1;
}

void BM_DocAvarie(benchmark::State& st)
{
    const auto avaries = orv::test::avariesWord97();
    const auto& [nom, avarie] = avaries[st.range(0)];
    st.SetLabel(nom);
    lire(st, avarie);
}
BENCHMARK(BM_DocAvarie)->DenseRange(0, 8)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_DocEntier(benchmark::State& st) { lire(st, orv::test::AvarieWord97::Aucune); }
BENCHMARK(BM_DocEntier)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_DocTropGrand(benchmark::State& st) { lire(st, orv::test::AvarieWord97::Aucune, 30 * 1024 * 1024); }
BENCHMARK(BM_DocTropGrand)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}
