// pdftexter: the text of a PDF file into a text file, page by page, in one of five layouts.
#include "Extractor.h"
#include "Settings.h"

#include <QFileInfo>
#include <QStringList>

#include <cstdio>
#include <optional>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// The settings of the windowed edition. Nothing of the extraction reads them, and opening
// QSettings (with the first QObject) costs more than the text of a page, so they are read
// on first use only.
[[maybe_unused]] const orv::pdftexter::TAPPSettings& appSettings()
{
    static const orv::pdftexter::TAPPSettings settings(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget());
    return settings;
}

[[maybe_unused]] const orv::pdftexter::TSettings& extractionSettings()
{
    static const orv::pdftexter::TSettings settings = orv::pdftexter::TSettings::load();
    return settings;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace orv::pdftexter;

#ifdef __GLIBC__
    // Laying out a page allocates and frees large blocks; by default glibc maps and unmaps
    // them and trims its heap after every page, which costs a third of the run. The
    // process is short: it keeps what it took.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif

    QStringList arguments;
    arguments.reserve(argc);
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    StdoutConsole console;
    const int code = Run(arguments, console);
    console.flush();
    std::fclose(stdout);
    // The output file is closed and the document released: the process ends at once, without
    // running the libraries' finalisation (poppler's global tables, Qt's statics), which
    // only gives memory back to a process that is going away.
    _exit(code);
}
