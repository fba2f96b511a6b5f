// The analysis of an import file (separator, titles, columns and their targets, the preview)
// on files of 100 MB: one line without any line end, which is no list and must be refused at
// once; a list of short records ending CR LF; the same ending LF alone, analysed through its
// converted copy. The analysis looks at the start of a file only, so the size of the file must
// not show in its cost, save the copy's writing. Each run is a child process of its own, so that
// its peak memory is its own.
//   seconds, peak_MB   what the analysis cost, start of the child to its end
//   refused            1 when the analysis said why it did not take the file (its name and the
//                      limit in the message): expected of the one-line file only
#include "import/Analyse.h"
#include "import/Colonnes.h"
#include "shared/Files.h"
#include "shared/MessageBox.h"

#include "BenchProcessus.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

constexpr double kSecondesMax = 5;
constexpr double kPicMoMax = 200;
constexpr qint64 kTaille = 100LL * 1024 * 1024;

enum class Forme { UneLigne, LignesCrLf, LignesLf };

bool ecrireSource(const QString& chemin, Forme forme)
{
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray fin = forme == Forme::LignesCrLf ? QByteArray("\r\n") : forme == Forme::LignesLf ? "\n" : ";";
    QByteArray bloc = "Nom;Prenom;Email;Telephone;Ville" + fin;
    for (int i = 0; bloc.size() < 1024 * 1024; ++i)
        bloc += "Dupont" + QByteArray::number(i) + ";Jean;jean.dupont" + QByteArray::number(i)
                + "@exemple.fr;06 12 34 56 78;Paris" + fin;
    qint64 reste = kTaille;
    while (reste > 0) {
        const qint64 n = qMin<qint64>(reste, bloc.size());
        if (f.write(bloc.constData(), n) != n)
            return false;
        reste -= n;
    }
    return true;
}

void analyser(benchmark::State& st, Forme forme)
{
    QTemporaryDir dossier;
    const QString fichier = dossier.filePath(QStringLiteral("contacts.csv"));
    if (!ecrireSource(fichier, forme)) {
        st.SkipWithError("the file could not be written");
        return;
    }
    orv::bench::MesureFils m;
    for (auto _ : st) {
        m = orv::bench::mesurerDansUnFils([&](QString& sortie) {
            orv::MessageRecorder boites;
            orv::import::DefinitionImport def;
            def.fic = fichier;
            def.sepaCols = QString();
            def.listeChamps = orv::import::champsImportInitiaux();
            const bool apercu = orv::import::AnalyserFichier(def);
            for (const auto& b : boites.shown)
                sortie += b.texte + u'\n';
            sortie += QStringLiteral("apercu=%1 colonnes=%2").arg(apercu).arg(def.nbCols + 1);
            return true;
        });
        st.SetIterationTime(m.secondes);
    }
    if (!m.ok) {
        st.SkipWithError("the analysis failed in its process");
        return;
    }
    const bool refuse = m.sortie.contains(QFileInfo(fichier).fileName()) && m.sortie.contains(QStringLiteral("200 000"));
    if (forme != Forme::UneLigne && !m.sortie.contains(QStringLiteral("apercu=1 colonnes=5")))
        st.SkipWithError("the list was not analysed into its five columns");
    st.counters["seconds"] = m.secondes;
    st.counters["target_max_seconds"] = kSecondesMax;
    st.counters["peak_MB"] = double(m.picKo) / 1024.0;
    st.counters["target_max_peak_MB"] = kPicMoMax;
    st.counters["refused"] = refuse ? 1 : 0;
    if (forme == Forme::UneLigne)
        st.counters["target_min_refused"] = 1;
    else
        st.counters["target_max_refused"] = 0;
}

void BM_AnalyseUneLigne100Mo(benchmark::State& st) { analyser(st, Forme::UneLigne); }
BENCHMARK(BM_AnalyseUneLigne100Mo)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_AnalyseLignesCrLf100Mo(benchmark::State& st) { analyser(st, Forme::LignesCrLf); }
BENCHMARK(BM_AnalyseLignesCrLf100Mo)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_AnalyseLignesLf100Mo(benchmark::State& st) { analyser(st, Forme::LignesLf); }
BENCHMARK(BM_AnalyseLignesLf100Mo)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}
