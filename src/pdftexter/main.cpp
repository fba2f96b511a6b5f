// pdftexter: the text of a PDF file into a text file, page by page, in one of five layouts.
#include "Extractor.h"
#include "Settings.h"

#include <QFileInfo>
#include <QStringList>

#include <cstdio>
#ifdef __GLIBC__
#include <malloc.h>
#endif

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

    // The settings of the windowed edition are read at start and used by nothing here.
    const TAPPSettings appSettings(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget());
    [[maybe_unused]] const TSettings settings = TSettings::load();

    QStringList arguments;
    arguments.reserve(argc);
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    StdoutConsole console;
    const int code = Run(arguments, console);
    console.flush();
    std::fclose(stdout);
    return code;
}
