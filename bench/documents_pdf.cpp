// The PDF extractor as the CV intake runs it: the 32 one-page CVs of the test documents, each
// extracted by the resident extractor ("pdftexter --service", the program's own path through
// extraireParLeService), and for comparison each by a fresh pdftexter process, as a command of
// the setting is run. Time per CV; the resident form costs a small part of a process's start
// (the same library loaded once instead of at each document).
// The extractor against Debian's pdftotext, process for process: bench/pdftexter_vs_pdftotext.sh.
#include "documents/ExtracteurResident.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

using namespace orv;

namespace {

QStringList cvsPdf()
{
    const QDir dossier(QDir::cleanPath(QStringLiteral(ORV_BENCH_DATA) + QStringLiteral("/../../tests/data/documents/entetes")));
    QStringList cvs;
    for (const QString& f : dossier.entryList({QStringLiteral("cv*.pdf")}, QDir::Files, QDir::Name))
        cvs << dossier.filePath(f);
    return cvs;
}

QString extracteur()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + QStringLiteral("/pdftexter");
}

const QStringList kArguments{QStringLiteral("cv.pdf"), QStringLiteral("cv.txt"), QStringLiteral("-Osmart")};

// The folder of one extraction: the CV copied as cv.pdf, no output yet.
bool preparer(const QString& dossier, const QString& cv)
{
    QFile::remove(dossier + QStringLiteral("/cv.pdf"));
    QFile::remove(dossier + QStringLiteral("/cv.txt"));
    return QFile::copy(cv, dossier + QStringLiteral("/cv.pdf"));
}

bool extrait(const QString& dossier) { return QFileInfo(dossier + QStringLiteral("/cv.txt")).size() > 100; }

double msParProcessus(const QStringList& cvs, const QString& dossier)
{
    QElapsedTimer t;
    qint64 ns = 0;
    for (const QString& cv : cvs) {
        if (!preparer(dossier, cv))
            return -1;
        QProcess p;
        p.setProgram(extracteur());
        p.setArguments(kArguments);
        p.setWorkingDirectory(dossier);
        p.setStandardInputFile(QProcess::nullDevice());
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
        t.start();
        p.start();
        if (!p.waitForFinished(60000) || !extrait(dossier))
            return -1;
        ns += t.nsecsElapsed();
    }
    return ns / 1e6 / double(cvs.size());
}

void BM_CVParLExtracteurResident(benchmark::State& st)
{
    static int argc = 1;
    static char nom[] = "bench_documents_pdf";
    static char* argv[] = {nom, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    Q_UNUSED(app);
    const QStringList cvs = cvsPdf();
    if (cvs.isEmpty() || !QFileInfo(extracteur()).isExecutable()) {
        st.SkipWithError("no CV PDFs in tests/data/documents/entetes, or pdftexter not built");
        return;
    }
    QTemporaryDir dossier;
    // The resident process started, as after the first CV of a folder.
    if (!preparer(dossier.path(), cvs[0])
        || extraireParLeService(extracteur(), kArguments, dossier.path(), 60000, {}) != IssueExtraction::Terminee) {
        st.SkipWithError("the resident extractor did not serve");
        return;
    }
    qsizetype i = 0;
    qint64 ns = 0;
    QElapsedTimer t;
    for (auto _ : st) {
        st.PauseTiming();
        const bool pret = preparer(dossier.path(), cvs[i++ % cvs.size()]);
        st.ResumeTiming();
        t.start();
        const bool fait = pret && extraireParLeService(extracteur(), kArguments, dossier.path(), 60000, {})
                                      == IssueExtraction::Terminee;
        ns += t.nsecsElapsed();
        st.PauseTiming();
        const bool ok = fait && extrait(dossier.path());
        st.ResumeTiming();
        if (!ok) {
            st.SkipWithError("an extraction gave no text");
            return;
        }
    }
    const double resident = ns / 1e6 / double(st.iterations());
    const double processus = msParProcessus(cvs, dossier.path());
    if (processus < 0) {
        st.SkipWithError("a fresh process gave no text");
        return;
    }
    st.counters["resident_ms_per_cv"] = resident;
    st.counters["process_ms_per_cv"] = processus;
    st.counters["process_over_resident"] = processus / resident;
    // About 3 ms a CV when it landed; a regression towards a process's start shows here.
    st.counters["target_max_resident_ms_per_cv"] = 5;
    // The resident extractor within a fifth of a fresh process's time.
    st.counters["target_min_process_over_resident"] = 5;
}

}

BENCHMARK(BM_CVParLExtracteurResident)->Unit(benchmark::kMillisecond)->Iterations(320)->UseRealTime();
