#include "Extractor.h"

#include "PageText.h"
#include "PdfEngine.h"
#include "Regional.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <optional>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orv::pdftexter {

namespace {

constexpr const char16_t* UsageLines[] = {
    u"USAGE:",
    u"------",
    u"PDFTEXTER <Source> [<Output File>] [Options]",
    u"",
    u"Parameters:",
    u"  <Source>         : The PDF file to be extract.",
    u"  <Output File>    : The output text file.",
    u"Options:",
    u"  -W<password>              : Password of the pdf file if application.",
    u"  -B<BeginPage> and -E<EndPage>: Range of page number.",
    u"  -P<Extract option>        : Select to extract only odd pages or even pages ",
    u"                              or all pages. Default is All. Options available:",
    u"                                All, Odd, Even",
    u"  -H<Header> and -F<Footer> : Some special variants can be put at Header or ",
    u"                              Footer area of every page to display page ",
    u"                              information. Following are the variants:",
    u"                              &p        Current page number",
    u"                              &a        All page count",
    u"                              &f        PDF file name with full path.",
    u"                                        Such as c:\\pdfs\\my.pdf",
    u"                              &n        PDF file name. Such as my.pdf",
    u"                              &d        Extracting date",
    u" -O<Output type>            : Output type can be used in different situation.",
    u"                              Includes:",
    u"                                Original: Follow the inner order of PDF files.",
    u"                                Smart: Rearrange text based on the position. ",
    u"                                       This is default option.                ",
    u"                                Position: output text with positions. Format:",
    u"                                           @X=<xpos>,Y=<ypos>@<text>@ENDTEXT@",
    u"                                           The unit of X,Y is point(1/72 inch)",
    u"                                Position2: Similar to Position, but with ",
    u"                                       text character widths. Format:                                         @X=<xpos>,Y=<ypos>@<text>@widths@ENDTEXT@",
    u"                                       The unit of X,Y is point(1/72 inch)",
    u"                                Smart2: Similar to Smart, but in ",
    u"                                       human readable format",
    u" -T                         : Output the text extracted into screen, not file.",
    u"",
    u"EXAMPLES:",
    u"---------                          ",
    u"PDFTEXTER my.pdf",
    u"PDFTEXTER c:\\pdfs\\my.pdf c:\\pdfs\\out.txt -W\"motdepasse\" -B4 -E20 -Peven",
    u"PDFTEXTER \"c:\\pdfs\\my.pdf\" -H\" www.example.com\" -F\" =Page&p=\"",
    u"PDFTEXTER c:\\pdfs\\my.pdf -Oposition",
    u"",
    u"COPYRIGHT:",
    u"----------",
    u"Version 1.4.1",
    u"Brevant",
};

// The run state filled from the command line.
struct Options {
    Text password;
    Text beginText, endText, parityText;
    Text beginArgument, endArgument, parityArgument;  // the last ones, as typed
    Text header, footer;
    unsigned char mode = Smart;
    bool console = false;
};

// Reads the options; the first argument that is none is returned through `invalid`.
bool parseOptions(const TextList& arguments, std::size_t first, Options& options, Text& invalid)
{
    static constexpr TextView modeNames[] = {u"ORIGINAL", u"SMART", u"POSITION", u"POSITION2", u"SMART2"};
    for (std::size_t i = first; i < arguments.size(); ++i) {
        const Text& argument = arguments[i];
        const Text upper = UpperAscii(argument);
        const Text value(TrimControls(TextView(argument).substr(std::min<std::size_t>(2, argument.size()))));
        if (HasOptionPrefix(upper, u"-W")) {
            options.password = value;
        } else if (HasOptionPrefix(upper, u"-B")) {
            options.beginText = value;
            options.beginArgument = argument;
        } else if (HasOptionPrefix(upper, u"-E")) {
            options.endText = value;
            options.endArgument = argument;
        } else if (HasOptionPrefix(upper, u"-P")) {
            options.parityText = value;
            options.parityArgument = argument;
        } else if (HasOptionPrefix(upper, u"-H")) {
            options.header = value;
        } else if (HasOptionPrefix(upper, u"-F")) {
            options.footer = value;
        } else if (HasOptionPrefix(upper, u"-O")) {
            const TextView name = TrimControls(TextView(upper).substr(2));
            int mode = -1;
            for (int m = 0; m < int(std::size(modeNames)); ++m) {
                if (modeNames[m] == name)
                    mode = m;
            }
            if (mode < 0) {
                invalid = argument;
                return false;
            }
            options.mode = static_cast<unsigned char>(mode);
        } else if (upper == u"-T") {
            options.console = true;
        } else {
            invalid = argument;
            return false;
        }
    }
    return true;
}

std::optional<struct stat> fileStatus(TextView path)
{
    struct stat status {};
    if (::stat(ToUtf8(path).c_str(), &status) != 0)
        return std::nullopt;
    return status;
}

Text canonicalPath(TextView path)
{
    char* resolved = ::realpath(ToUtf8(path).c_str(), nullptr);
    if (!resolved)
        return {};
    Text out = FromUtf8(resolved);
    std::free(resolved);
    return out;
}

Text currentFolder()
{
    std::string buffer(4096, '\0');
    while (!::getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE)
            return u"/";
        buffer.resize(buffer.size() * 2);
    }
    return FromUtf8(buffer.c_str());
}

// Writes all the bytes; false on a failure.
bool writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= std::size_t(written);
    }
    return true;
}

// Writes the file whole, replacing what it held; errno tells a failure.
bool writeFile(const std::string& path, const std::u16string& content)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    if (!writeAll(fd, reinterpret_cast<const char*>(content.data()), content.size() * 2)) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return false;
    }
    return ::close(fd) == 0;
}

} // namespace

void StdoutConsole::write(TextView text)
{
    const std::string bytes = ToUtf8(text);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

void StdoutConsole::flush()
{
    std::fflush(stdout);
}

Text UsageText()
{
    Text text;
    for (const char16_t* line : UsageLines) {
        if (!text.empty())
            text.append(u"\r\n");
        text.append(line);
    }
    return text;
}

void ShowUsage(Console& console)
{
    console.line(UsageText());
}

Text FileNameWithoutExt(TextView path)
{
    const std::size_t slash = path.rfind(u'/');
    const TextView name = slash == TextView::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind(u'.');
    return Text(dot == TextView::npos ? name : name.substr(0, dot));
}

bool HasOptionPrefix(TextView upperArgument, TextView kind)
{
    return upperArgument.size() >= 2 && upperArgument.substr(0, 2) == kind;
}

Text ReplaceHeaderVariables(TextView templateText, int page, int pageCount, TextView sourcePath, TextView today)
{
    Text text(templateText);
    const std::size_t slash = sourcePath.rfind(u'/');
    const TextView fileName = slash == TextView::npos ? sourcePath : sourcePath.substr(slash + 1);
    ReplaceNoCase(text, u"&p", Number(page));
    ReplaceNoCase(text, u"&a", Number(pageCount));
    ReplaceNoCase(text, u"&f", sourcePath);
    ReplaceNoCase(text, u"&n", fileName);
    ReplaceNoCase(text, u"&d", today);
    return text;
}

bool CheckOutputFile(TextView outputPath, TextView sourcePath)
{
    if (outputPath.empty())
        return false;
    if (const auto status = fileStatus(outputPath); status && !S_ISDIR(status->st_mode))
        return canonicalPath(outputPath) != canonicalPath(sourcePath);
    const int fd = ::open(ToUtf8(outputPath).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

Text SaveOutputFile(TextView path, const TextList& pages)
{
    std::size_t size = 1;
    for (const Text& page : pages)
        size += page.size() + 2;
    std::u16string content;
    content.reserve(size);
    content.push_back(u'\xFEFF');
    for (const Text& page : pages) {
        content.append(page);
        content.append(u"\r\n");
    }
    if constexpr (std::endian::native == std::endian::big) {
        for (char16_t& c : content)
            c = char16_t((c >> 8) | (c << 8));
    }

    // The main program polls the file's size and reads it once it is not empty: the text
    // goes to a file beside it that then takes its name, so it is never seen half written.
    // (No flush to disk: a text made again at the next extraction is not worth the wait.)
    const std::string target = ToUtf8(path);
    const std::string temporary = target + "." + std::to_string(::getpid()) + ".tmp";
    if (writeFile(temporary, content)) {
        // The file in place goes first: ext4 writes a file's data out at once when a rename
        // replaces another file, which doubles the time of a short extraction. The main program
        // reads the file once the extractor has ended, so the moment without it is never seen.
        ::unlink(target.c_str());
        if (std::rename(temporary.c_str(), target.c_str()) == 0)
            return {};
    }
    ::unlink(temporary.c_str());
    // A folder where no other file can be made: the file itself is written.
    errno = 0;
    if (writeFile(target, content))
        return {};
    const int error = errno;
    return u"Cannot create file \"" + Text(path) + u"\". " + FromUtf8(error ? std::strerror(error) : "Unknown error");
}

Text AbsoluteCleanPath(TextView path)
{
    if (path.empty())
        return {};
    Text full = path.front() == u'/' ? Text(path) : currentFolder() + u'/' + Text(path);
    TextList parts;
    std::size_t pos = 0;
    while (pos <= full.size()) {
        std::size_t next = full.find(u'/', pos);
        if (next == Text::npos)
            next = full.size();
        const TextView part = TextView(full).substr(pos, next - pos);
        if (part == u"..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != u".") {
            parts.emplace_back(part);
        }
        pos = next + 1;
    }
    Text out;
    for (const Text& part : parts) {
        out.push_back(u'/');
        out.append(part);
    }
    return out.empty() ? Text(u"/") : out;
}

namespace {

// The page range and the parity of the options, checked against the document's pages; the
// exit code when one is wrong.
std::optional<int> readPageValues(const Options& options, int pageCount, int& beginPage, int& endPage,
                                  Console& console)
{
    if (!options.beginText.empty()) {
        const auto value = WholeNumber(TrimControls(options.beginText));
        if (!value) {
            console.line(u"Invalid parameter: " + options.beginArgument +
                         u"\r\n-B usage: -B<BeginPage>: The begin page. An example -B2.");
            return ExitUsage;
        }
        beginPage = *value;
    }
    if (!options.endText.empty()) {
        const auto value = WholeNumber(TrimControls(options.endText));
        if (!value) {
            console.line(u"Invalid parameter: " + options.endArgument +
                         u"\r\n-E usage: -E<EndPage> The end page. An example -E24.");
            return ExitUsage;
        }
        endPage = *value;
    }
    const Text parityLower = LowerAscii(options.parityText);
    if (!parityLower.empty() && parityLower != u"all" && parityLower != u"odd" && parityLower != u"even") {
        console.line(u"Invalid parameter: " + options.parityArgument +
                     u"\r\n-P usage: -P<Extract option> Select to extract only "
                     u"odd pages, even pages or all pages. Default is All.\r\nAvailable values: all,even,odd");
        return ExitUsage;
    }

    // The range, on the values as read.
    if (beginPage > pageCount || beginPage < 0) {
        console.line(u"The begin page " + Number(beginPage) + u" must be within page range 1 to " + Number(pageCount) + u".");
        return ExitUsage;
    }
    if (endPage > pageCount || endPage < 0) {
        console.line(u"The end page " + Number(endPage) + u" must be within page range 1 to " + Number(pageCount) + u".");
        return ExitUsage;
    }
    if (endPage < beginPage) {
        console.line(u"The end page must be smaller then the begin page");
        return ExitUsage;
    }
    return std::nullopt;
}

// Below this many pages a document is read by one reader: a second one's own loading of the
// document would cost more than it saves.
constexpr std::size_t kPagesParLecteur = 8;
constexpr unsigned kLecteursAuPlus = 4;

// The cores this process may run on: a machine's count overstates them where the process is
// bound to some of them (a container, taskset), and readers beyond them only share one core
// while each loads its own document.
unsigned coeursPermis()
{
    cpu_set_t permis;
    CPU_ZERO(&permis);
    if (sched_getaffinity(0, sizeof permis, &permis) == 0 && CPU_COUNT(&permis) > 0)
        return unsigned(CPU_COUNT(&permis));
    return std::max(1u, std::thread::hardware_concurrency());
}

// The pages of `wanted` read by readers of their own, each page's text into `lues` (left
// empty for a page not read), a dot of progress written per page as they come.
void readPagesAside(int pageCount, TextView source, const Options& options, const std::vector<int>& wanted,
                    char16_t decimalPoint, std::vector<std::optional<Text>>& lues, Console& console)
{
    const unsigned coeurs = coeursPermis();
    const unsigned lecteurs = unsigned(std::min<std::size_t>({coeurs, kLecteursAuPlus, wanted.size() / kPagesParLecteur}));
    if (lecteurs < 2 || pageCount <= 0)
        return;
    std::atomic<std::size_t> suivante{0};
    std::mutex verrou;
    std::condition_variable lue;
    std::size_t faites = 0, reussies = 0;
    std::vector<std::thread> fils;
    fils.reserve(lecteurs);
    for (unsigned k = 0; k < lecteurs; ++k)
        fils.emplace_back([&] {
            PdfEngine propre;
            const bool charge = propre.load(source, options.password) && propre.pageCount() == pageCount;
            for (std::size_t i; (i = suivante++) < wanted.size();) {
                std::optional<Text> t;
                if (charge && propre.selectPage(wanted[i])) {
                    try {
                        t = ExtractPageText(propre, options.mode, decimalPoint);
                    } catch (const std::exception&) {
                        // Read again by the main reader, which tells what failed.
                    }
                }
                std::lock_guard<std::mutex> l(verrou);
                reussies += t.has_value();
                lues[i] = std::move(t);
                ++faites;
                lue.notify_one();
            }
        });
    std::size_t vues = 0, ecrites = 0;
    {
        std::unique_lock<std::mutex> l(verrou);
        while (vues < wanted.size()) {
            lue.wait(l, [&] { return faites > vues; });
            vues = faites;
            const std::size_t n = reussies - ecrites;
            ecrites = reussies;
            l.unlock();
            for (std::size_t d = 0; d < n; ++d)
                console.write(u".");
            console.flush();
            l.lock();
        }
    }
    for (std::thread& t : fils)
        t.join();
}

// The text of each page asked for, between the header and the footer of the options; written
// at once to the console in console mode, with a dot of progress per page otherwise.
TextList extractPages(PdfEngine& engine, const Options& options, TextView source, int beginPage, int endPage,
                      int parity, int pageCount, Console& console, const RunContext& context)
{
    // The regional settings are read only when a page needs them.
    Text today;
    if (ContainsNoCase(options.header, u"&d") || ContainsNoCase(options.footer, u"&d"))
        today = context.today ? *context.today : TodayShortDate();
    char16_t decimalPoint = u'.';
    if (options.mode == Position || options.mode == Position2)
        decimalPoint = context.decimalPoint ? *context.decimalPoint : DecimalSeparator();

    std::vector<int> wanted;
    for (int page = beginPage; page <= endPage; ++page)
        if (!((parity == 1 && page % 2 != 1) || (parity == 2 && page % 2 != 0)))
            wanted.push_back(page);
    // Pages are read apart from each other: a long document's are read on several of the
    // machine's cores at once, each reader with a document of its own (poppler shares no
    // object of a document between threads), and written in their order as one reader would.
    // A page a second reader could not read is read here.
    std::vector<std::optional<Text>> lues(wanted.size());
    if (!options.console)
        readPagesAside(engine.pageCount(), source, options, wanted, decimalPoint, lues, console);

    TextList pages;
    pages.reserve(wanted.size());
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        const int page = wanted[i];
        Text text;
        if (!options.header.empty()) {
            text = ReplaceHeaderVariables(options.header, page, pageCount, source, today);
            text.append(u"\n\r");
        }
        if (lues[i]) {
            text.append(*lues[i]);
        } else {
            engine.selectPage(page);
            text.append(ExtractPageText(engine, options.mode, decimalPoint));
        }
        if (!options.footer.empty()) {
            text.append(u"\n\r");
            text.append(ReplaceHeaderVariables(options.footer, page, pageCount, source, today));
        }
        if (options.console) {
            console.line(text);
        } else {
            pages.push_back(std::move(text));
            if (!lues[i]) {
                console.write(u".");
                console.flush();
            }
        }
    }
    return pages;
}

} // namespace

int Run(const TextList& arguments, Console& console, const RunContext& context)
{
    // Usage.
    if (arguments.empty() || Contains(arguments.front(), u'?')) {
        ShowUsage(console);
        return ExitUsage;
    }

    try {
        // The source.
        const Text source = AbsoluteCleanPath(arguments.front());
        const auto sourceStatus = fileStatus(source);
        if (source.empty() || !sourceStatus || S_ISDIR(sourceStatus->st_mode)) {
            console.line(u"File not found: " + source);
            return ExitFileNotFound;
        }

        // The output path, and where the options begin.
        const std::size_t slash = source.rfind(u'/');
        Text output = source.substr(0, slash + 1) + FileNameWithoutExt(source) + u".txt";
        std::size_t firstOption = 1;
        if (arguments.size() > 1 && !arguments[1].starts_with(u'-')) {
            output = arguments[1];
            firstOption = 2;
        }

        // The options; page values are checked once the document is loaded.
        Options options;
        Text invalid;
        if (!parseOptions(arguments, firstOption, options, invalid)) {
            console.line(u"Invalid parameters: " + invalid + u".");
            return ExitUsage;
        }

        PdfEngine engine;
        if (!engine.load(source, options.password)) {
            console.line(u"Can not load file: " + source + u". Error code is: " + Number(engine.lastErrorCode()));
            return ExitCannotLoad;
        }
        const int pageCount = engine.pageCount();

        int beginPage = 1;
        int endPage = pageCount;
        if (!CheckOutputFile(output, source)) {
            console.line(u"Invalid output file: \"" + output + u"\".");
            return ExitInvalidOutput;
        }

        if (const std::optional<int> failure = readPageValues(options, pageCount, beginPage, endPage, console))
            return *failure;

        const int document = engine.selectedDocument();
        if (!options.console)
            console.line(u"Current file is: \"" + source + u"\"\r\nPages: " + Number(pageCount));
        if (beginPage == 0)
            beginPage = 1;
        if (endPage == 0)
            endPage = pageCount;
        const Text parityLabel = LowerAscii(options.parityText.empty() || options.parityText == u"all"
                                                ? Text(u"both odd and even")
                                                : options.parityText);
        const int parity = parityLabel == u"odd" ? 1 : parityLabel == u"even" ? 2 : 0;
        if (!options.console)
            console.line(u"Extract to \"" + output + u"\"\r\nExtract " + parityLabel + u" pages\r\nPage from " +
                         Number(beginPage) + u" to " + Number(endPage));

        const TextList pages =
            extractPages(engine, options, source, beginPage, endPage, parity, pageCount, console, context);

        // The output file, in one piece.
        if (!options.console) {
            console.line(u"");
            console.line(u"Extract complete.");
            const Text failure = SaveOutputFile(output, pages);
            if (!failure.empty()) {
                console.line(failure);
                return ExitFailure;
            }
        }

        if (context.processEnds)
            engine.leaveToTheProcess();
        else
            engine.removeDocument(document);
        return ExitDone;
    } catch (const std::exception& e) {
        console.line(FromUtf8(e.what()));
        return ExitFailure;
    }
}

}
