// pdftexter: the text of a PDF file into a text file, page by page, in one of five layouts.
#include "Extractor.h"
#include "Service.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#include <sys/mman.h>
#endif

int main(int argc, char** argv)
{
    using namespace orv::pdftexter;

#ifdef __GLIBC__
    // Laying out a page allocates and frees large blocks; by default glibc maps and unmaps
    // them and trims its heap after every page, which costs a third of the run. The
    // process keeps what it took (the resident form gives it back when it falls idle).
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);

    // Extracting a document touches about 2 MB of heap, and each first touch of a memory page
    // is a trap into the kernel (dear on a virtual machine: 1,130 traps a run became 650 on
    // the benchmark's documents). The heap grows by 2 MB at once and its pages are made in
    // one call; a kernel without MADV_POPULATE_WRITE refuses it and nothing changes.
    constexpr std::size_t heapReserve = 2 << 20;
    mallopt(M_TOP_PAD, int(heapReserve));
    const auto start = reinterpret_cast<std::uintptr_t>(sbrk(0));
    void* volatile grow = std::malloc(512 << 10);  // volatile: the pair is not optimised away
    std::free(grow);
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const std::uintptr_t first = (start + 4095) & ~std::uintptr_t(4095);
#ifdef MADV_POPULATE_WRITE
    if (start != std::uintptr_t(-1) && end > first)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#endif
#endif

    // The resident form the main program keeps between documents; it ends with its caller
    // (its input closes) or after a minute without work.
    if (argc == 2 && std::strcmp(argv[1], "--service") == 0)
        _exit(Serve(STDIN_FILENO, STDOUT_FILENO, 60000));

    TextList arguments;
    arguments.reserve(std::size_t(argc));
    for (int i = 1; i < argc; ++i)
        arguments.push_back(FromUtf8(argv[i]));

    StdoutConsole console;
    RunContext context;
    context.processEnds = true;
    const int code = Run(arguments, console, context);
    console.flush();
    std::fclose(stdout);
    // The output file is closed and the document released: the process ends at once, without
    // running the libraries' finalisation (poppler's global tables), which only gives memory
    // back to a process that is going away.
    _exit(code);
}
