#pragma once
#include <QString>
#include <QStringList>

#include <functional>

// The built-in PDF extractor kept running between documents ("pdftexter --service"): a folder
// of hundreds of PDF CVs would otherwise start hundreds of processes, each loading poppler.
namespace orv {

enum class IssueExtraction {
    Terminee,     // the run ended; its output file, if any, is in the folder
    Echouee,      // the extractor died on the document
    Expiree,      // no answer in time: the extractor was killed
    NonServie,    // this extractor does not serve: run it once for the document instead
};

// Runs the extractor at `extractor` with `arguments` in `folder` through its resident process,
// started on the first call, started again when it has ended (a run of its own that died, or a
// minute without work), and killed when a run exceeds `timeoutMs`. `pendant` runs about every
// 50 ms of the wait with the milliseconds waited so far. A program that does not answer the
// service's greeting is remembered (by path, size and date) and never asked again.
IssueExtraction extraireParLeService(const QString& extractor, const QStringList& arguments, const QString& folder,
                                     int timeoutMs, const std::function<void(qint64)>& pendant);

// The resident process's id, 0 when none runs (tests).
qint64 pidExtracteurResident();

}
