// .xls workbooks built to exhaust the reader: a BIFF8 stream of about 250 MB (the most the helper
// takes is 256 MB) filled with one kind of record, read through the import's cell reader, which
// runs the helper orvelle-xls. Each run is a child process of its own, and the peak is the
// largest of the child and the helper it waited for; the files are made once in the temporary
// folder ($TMPDIR/orv-bench-classeurs) and kept for the next runs.
//   cells:    MULRK records of 1,370 numbers each, 42 million cells, past what a sheet holds:
//             refused ("plus de cellules"), the cells kept to the sheet's limit;
//   strings:  a shared string table of 31 million one-letter strings over its CONTINUE
//             records (125 MB), and 9 million cells naming them: read, one string a cell.
//   seconds, peak_MB   the reading to its end, start of the child to its end
//   told               1 when a refusal was told (cells), 1 when the rows came (strings)
#include "import/Sources.h"

#include "BenchProcessus.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <string>

namespace {

constexpr double kSecondesMax = 20;
constexpr double kPicMoMax = 800;
constexpr qint64 kTailleFlux = 250ll * 1024 * 1024;

std::string mot(uint16_t v) { return {char(v & 0xFF), char(v >> 8)}; }
std::string double_mot(uint32_t v) { return mot(uint16_t(v)) + mot(uint16_t(v >> 16)); }
std::string enr(uint16_t type, const std::string& donnees) { return mot(type) + mot(uint16_t(donnees.size())) + donnees; }

// A BIFF8 stream by itself (no compound file), as the helper takes one too.
QString fluxGeant(bool chaines)
{
    const QString dossier = QDir::temp().filePath(QStringLiteral("orv-bench-classeurs"));
    QDir().mkpath(dossier);
    const QString chemin = dossier + (chaines ? QStringLiteral("/chaines-250Mo.xls") : QStringLiteral("/cellules-250Mo.xls"));
    if (QFile::exists(chemin))
        return chemin;
    QFile f(chemin + QStringLiteral(".tmp"));
    if (!f.open(QIODevice::WriteOnly))
        return {};
    auto ecrire = [&](const std::string& s) { f.write(s.data(), qint64(s.size())); };
    const std::string bof = enr(0x0809, mot(0x0600) + mot(0x0005) + std::string(12, '\0'));
    const std::string bofFeuille = enr(0x0809, mot(0x0600) + mot(0x0010) + std::string(12, '\0'));
    const std::string eof = enr(0x000A, {});
    ecrire(bof);
    uint32_t n = 0;
    if (chaines) {
        // Strings of one letter: 2 bytes of count, a flags byte, the letter; 2,056 a record.
        std::string morceau;
        for (int i = 0; i < 2056; ++i)
            morceau += mot(1) + '\0' + char('a' + i % 26);
        const qint64 records = kTailleFlux / 2 / qint64(morceau.size() + 4);
        n = uint32_t(records * 2056);
        ecrire(enr(0x00FC, double_mot(n) + double_mot(n) + morceau.substr(0, morceau.size() - 8)));
        for (qint64 r = 1; r < records; ++r)
            ecrire(enr(0x003C, morceau));
    }
    ecrire(eof);
    ecrire(bofFeuille);
    if (chaines) {
        // One LABELSST a string, row by row over 256 columns, up to the stream's size.
        std::string bloc;
        for (uint32_t i = 0; i < n && f.pos() + qint64(bloc.size()) < kTailleFlux; ++i) {
            bloc += enr(0x00FD, mot(uint16_t(i / 256)) + mot(uint16_t(i % 256)) + mot(0) + double_mot(i));
            if (bloc.size() > (1 << 20)) {
                ecrire(bloc);
                bloc.clear();
            }
            if (i / 256 >= 65535)
                break;
        }
        ecrire(bloc);
    } else {
        std::string mulrk = mot(0) + mot(0);
        for (int c = 0; c < 1370; ++c)
            mulrk += mot(0) + double_mot(uint32_t(c) << 2 | 0x02);
        mulrk += mot(1369);
        for (uint32_t r = 0; f.pos() < kTailleFlux; ++r) {
            mulrk[0] = char(r & 0xFF);
            mulrk[1] = char(r >> 8 & 0xFF);
            ecrire(enr(0x00BD, mulrk));
        }
    }
    ecrire(eof);
    f.close();
    if (!QFile::rename(chemin + QStringLiteral(".tmp"), chemin))
        return {};
    return chemin;
}

void lireFluxGeant(benchmark::State& st, bool chaines)
{
    // The helper is found beside the program, which the application object names.
    static int argc = 1;
    static char nom[] = "bench_import_xls_hostile";
    static char* argv[] = {nom, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    (void)app;
    if (!orv::import::lectureXlsDisponible()) {
        st.SkipWithError("this build has no orvelle-xls");
        return;
    }
    const QString chemin = fluxGeant(chaines);
    if (chemin.isEmpty()) {
        st.SkipWithError("the workbook could not be written");
        return;
    }
    orv::bench::MesureFils m;
    for (auto _ : st) {
        m = orv::bench::mesurerDansUnFils([&](QString& sortie) {
            QString erreur;
            qint64 rangs = 0;
            auto source = orv::import::ouvrirSource(chemin, QStringLiteral(";"), 1, &erreur);
            if (source) {
                orv::import::LigneSource ligne;
                while (source->suivante(ligne))
                    ++rangs;
                erreur = source->erreur();
            }
            sortie = QString::number(rangs) + u' ' + erreur;
            return true;
        });
        st.SetIterationTime(m.secondes);
    }
    if (!m.ok) {
        st.SkipWithError("the reading failed in its process");
        return;
    }
    st.counters["seconds"] = m.secondes;
    st.counters["target_max_seconds"] = kSecondesMax;
    st.counters["peak_MB"] = double(m.picKo) / 1024.0;
    st.counters["target_max_peak_MB"] = kPicMoMax;
    st.counters["told"] = chaines ? (m.sortie.section(u' ', 0, 0).toLongLong() >= 30000 && m.sortie.section(u' ', 1).isEmpty() ? 1 : 0)
                                  : (m.sortie.contains(QStringLiteral("plus de cellules")) ? 1 : 0);
    st.counters["target_min_told"] = 1;
    st.counters["file_MB"] = double(QFile(chemin).size()) / (1024.0 * 1024.0);
}

void BM_XlsTropDeCellules(benchmark::State& st) { lireFluxGeant(st, false); }
BENCHMARK(BM_XlsTropDeCellules)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_XlsChainesPartagees(benchmark::State& st) { lireFluxGeant(st, true); }
BENCHMARK(BM_XlsChainesPartagees)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}
