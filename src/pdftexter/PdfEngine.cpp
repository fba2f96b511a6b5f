#include "PdfEngine.h"

#include "PageWords.h"

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-font.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-page.h>

#include <PDFDoc.h>
#include <Stream.h>
#include <TextOutputDev.h>
#include <goo/GooString.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orv::pdftexter {

// A page's engine text, and what the look at its lines on the way found.
struct EngineText {
    Text text;
    bool doubtful = false;        // some line may hold a doubtful run
    bool hyphenatedLine = false;  // some line ends with a hyphen
    // Three lines in a row hold a word each: maybe one line of the page cut in pieces; and
    // one of them a word the document reader would drop for its shortness.
    bool oneWordLines = false;
    bool shortWordAlone = false;
};

namespace {

// poppler reports every syntax problem of a damaged file on the standard error; the
// extractor has its own messages, so that chatter is dropped.
void quietPoppler(const std::string&, void*) {}

struct QuietPopplerOnce {
    QuietPopplerOnce() { poppler::set_debug_error_function(quietPoppler, nullptr); }
};

Text fromUstring(const poppler::ustring& text)
{
    return Text(text.begin(), text.end());
}

// poppler's UTF-8 as poppler-cpp converts it (through iconv, a conversion opened at each call,
// which costs more than a word's place): the same UTF-16 for well-formed UTF-8, which is all
// poppler writes; anything else goes through poppler-cpp itself. The text stops at a NUL, as
// there.
Text fromPopplerUtf8(const char* bytes)
{
    if (std::optional<Text> text = FromWellFormedUtf8(bytes))
        return *std::move(text);
    return fromUstring(poppler::ustring::from_utf8(bytes));
}

// poppler ends lines with LF and a page with a form feed; the extractor's lines end with
// CR LF and the text stops after its last line. Written in place, once its size is known:
// every character of every page passes here, and the look at each line for doubtful runs and
// hyphenated ends is taken on the way.

EngineText withCrLf(TextView text)
{
    std::size_t end = text.size();
    while (end > 0 && (text[end - 1] == u'\n' || text[end - 1] == u'\f' || text[end - 1] == u'\r'))
        --end;
    const char16_t* in = text.data();
    std::size_t size = end;
    for (std::size_t i = 0; i < end; ++i)
        size += in[i] == u'\n' ? 1 : in[i] == u'\f' ? std::size_t(-1) : 0;
    EngineText out;
    out.text.assign(size, u'\0');
    char16_t* o = out.text.data();
    LineLook look;
    // Lines of a word each, the blank lines between blocks aside.
    std::size_t oneWordRun = 0;
    bool shortInRun = false;
    auto countOneWordLine = [&] {
        if (look.isBlank())
            return;
        if (!look.isOneWord()) {
            oneWordRun = 0;
            shortInRun = false;
            return;
        }
        shortInRun = shortInRun || look.isShortWord();
        if (++oneWordRun >= 3) {
            out.oneWordLines = true;
            out.shortWordAlone = out.shortWordAlone || shortInRun;
        }
    };
    for (std::size_t i = 0; i < end; ++i) {
        const char16_t ch = in[i];
        if (ch == u'\n') {
            *o++ = u'\r';
            *o++ = u'\n';
            countOneWordLine();
            out.hyphenatedLine = out.hyphenatedLine || look.endsWithHyphen();
            out.doubtful = look.mayHoldDoubtfulRun() || out.doubtful;
        } else if (ch != u'\f') {
            *o++ = ch;
            look.add(ch);
        }
    }
    countOneWordLine();
    out.doubtful = look.mayHoldDoubtfulRun() || out.doubtful;
    return out;
}

void appendNumber(Text& out, double value)
{
    out.append(FixedNumber(value, 3));
}

// A quoted record field: the splitter of the position modes takes "\" as its escape.
void appendQuoted(Text& out, TextView text)
{
    out.push_back(u'"');
    for (char16_t c : text) {
        if (c == u'"' || c == u'\\')
            out.push_back(u'\\');
        // A line break inside a field would cut the record in two.
        if (c == u'\r' || c == u'\n' || c == 0x2028 || c == 0)
            c = u' ';
        out.push_back(c);
    }
    out.push_back(u'"');
}

// The page's text boxes in reading order, in the page's space as shown.
std::vector<TextBox> textBoxes(const poppler::page& page, bool withFonts, bool withWidths)
{
    const std::vector<poppler::text_box> list = page.text_list(withFonts ? poppler::page::text_list_include_font : 0);
    std::vector<TextBox> boxes;
    boxes.reserve(list.size());
    for (const poppler::text_box& box : list) {
        const poppler::rectf r = box.bbox();
        TextBox b;
        b.text = fromUstring(box.text());
        b.left = r.left();
        b.top = r.top();
        b.right = r.right();
        b.bottom = r.bottom();
        b.rotation = box.rotation();
        if (withFonts && box.has_font_info()) {
            b.font = FromLatin1(box.get_font_name());
            b.fontSize = box.get_font_size();
        }
        if (withWidths) {
            // One box per character, counting a surrogate pair once.
            std::size_t glyph = 0;
            for (const char16_t ch : b.text)
                if (ch < 0xDC00 || ch > 0xDFFF)
                    b.widths.push_back(box.char_bbox(glyph++).width());
        }
        boxes.push_back(std::move(b));
    }
    return boxes;
}

// The words of a page poppler's layer read in reading order, as `textBoxes` gives them
// without fonts and widths: poppler-cpp makes a box of each word of the same list, its text
// converted and its rectangle given by corner and size.
std::vector<TextBox> wordBoxes(TextPage& page)
{
    const std::unique_ptr<TextWordList> list = page.makeWordList(false);
    std::vector<TextBox> boxes;
    boxes.reserve(std::size_t(list->getLength()));
    for (int i = 0; i < list->getLength(); ++i) {
        const TextWord* word = list->get(i);
        const std::unique_ptr<GooString> text(word->getText());
        double xMin, yMin, xMax, yMax;
        word->getBBox(&xMin, &yMin, &xMax, &yMax);
        const poppler::rectf r(xMin, yMin, xMax - xMin, yMax - yMin);
        TextBox b;
        b.text = fromPopplerUtf8(text->c_str());
        b.left = r.left();
        b.top = r.top();
        b.right = r.right();
        b.bottom = r.bottom();
        b.rotation = word->getRotation();
        boxes.push_back(std::move(b));
    }
    return boxes;
}

void appendToGooString(void* stream, const char* text, int length)
{
    static_cast<GooString*>(stream)->append(text, length);
}

// Whether some line of an engine text holds words its spacing may have got wrong.
bool hasDoubtfulLines(TextView text)
{
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(u"\r\n", start);
        if (HasDoubtfulWords(text.substr(start, end == TextView::npos ? TextView::npos : end - start)))
            return true;
        if (end == TextView::npos)
            return false;
        start = end + 2;
    }
}

} // namespace

PdfEngine::PdfEngine()
{
    static QuietPopplerOnce quiet;
}

PdfEngine::~PdfEngine() = default;

void PdfEngine::ReleaseTextPage::operator()(TextPage* page) const
{
    page->decRefCnt();
}

namespace {

// The file whole, when it is not larger than `limit`; nothing when it cannot be read, or is
// larger (then `tooLarge`).
std::optional<std::pair<std::unique_ptr<char[]>, std::size_t>> readWhole(const std::string& file, std::size_t limit,
                                                                      bool& tooLarge)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    if (std::size_t(st.st_size) > limit) {
        ::close(fd);
        tooLarge = true;
        return std::nullopt;
    }
    const std::size_t size = std::size_t(st.st_size);
    std::unique_ptr<char[]> bytes(new char[size + 1]);
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, bytes.get() + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += std::size_t(n);
    }
    ::close(fd);
    if (got != size)
        return std::nullopt;
    return std::make_pair(std::move(bytes), size);
}

}

bool PdfEngine::load(TextView path, TextView password)
{
    m_page.reset();
    m_boxLines.reset();
    m_readingPage.reset();
    m_pdfDoc.reset();
    m_document.reset();
    m_bytes.reset();
    m_lastError = NoError;

    const std::string file = ToUtf8(path);
    const std::string utf8 = ToUtf8(password);
    // poppler reads a file in small blocks, a system call each (nearly 400 for a document of
    // 30 KB), which costs more than the text of its pages: a document up to this size is read
    // at once and parsed from memory. A larger one is read as poppler reads it, in the
    // memory of its pages only.
    constexpr std::size_t inMemory = 64 << 20;
    bool tooLarge = false;
    auto whole = readWhole(file, inMemory, tooLarge);
    std::unique_ptr<poppler::document> doc;
    if (whole) {
        doc.reset(poppler::document::load_from_raw_data(whole->first.get(), int(whole->second), utf8, utf8));
    } else if (tooLarge) {
        doc.reset(poppler::document::load_from_file(file, utf8, utf8));
    }
    std::string opening = utf8;
    // Older encryption takes its password in Latin-1 rather than UTF-8.
    if (doc && doc->is_locked() && !password.empty() && utf8.size() != password.size()) {
        std::string latin1;
        for (const char16_t c : password)
            latin1.push_back(c < 0x100 ? char(c) : '?');
        if (!doc->unlock(latin1, latin1))
            opening = latin1;
    }
    if (doc && !doc->is_locked()) {
        m_document = std::move(doc);
        // Looking at a page's fonts builds each of them, as much as a sixth of reading the page.
        // A font's name stands in the file as it is written, unless the file packs its objects
        // in compressed streams: a file read whole that names no OCR font has no page of one.
        m_mayUseOcrFont = !whole || memmem(whole->first.get(), whole->second, "GlyphLessFont", 13)
                          || memmem(whole->first.get(), whole->second, "/ObjStm", 7);
        const std::optional<GooString> key{GooString(opening)};
        if (whole)
            m_pdfDoc = std::make_unique<PDFDoc>(new MemStream(whole->first.get(), 0, Goffset(whole->second), Object(objNull)),
                                                key, key);
        else
            m_pdfDoc = std::make_unique<PDFDoc>(std::make_unique<GooString>(file), key, key);
        // Without it, the reading order is poppler-cpp's, its words read again.
        if (!m_pdfDoc->isOk() || m_pdfDoc->getNumPages() != m_document->pages())
            m_pdfDoc.reset();
        if (whole)
            m_bytes = std::move(whole->first);
        return true;
    }

    if (doc) {
        m_lastError = PasswordRequired;
        return false;
    }
    if (!whole && !tooLarge) {
        // Missing, unreadable, or a folder.
        m_lastError = CannotOpen;
        return false;
    }
    // Readers accept the header anywhere in the first kilobyte.
    char head[1024];
    std::size_t n = 0;
    if (whole) {
        n = std::min(sizeof head, whole->second);
        std::memcpy(head, whole->first.get(), n);
    } else if (std::FILE* f = std::fopen(file.c_str(), "rb")) {
        n = std::fread(head, 1, sizeof head, f);
        std::fclose(f);
    }
    m_lastError = memmem(head, n, "%PDF-", 5) ? Damaged : NotPdf;
    return false;
}

int PdfEngine::selectedDocument() const
{
    return m_document ? 1 : 0;
}

void PdfEngine::removeDocument(int handle)
{
    if (handle == selectedDocument() && handle != 0) {
        m_page.reset();
        m_boxLines.reset();
        m_readingPage.reset();
        m_pdfDoc.reset();
        m_document.reset();
        m_bytes.reset();
    }
}

void PdfEngine::leaveToTheProcess()
{
    (void)m_page.release();
    (void)m_readingPage.release();
    (void)m_document.release();
    (void)m_pdfDoc.release();
    (void)m_bytes.release();
}

void PdfEngine::KeepLibraryTables()
{
    // One empty page; the bytes stay where poppler reads them for as long as the document.
    static constexpr char bytes[] =
        "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
        "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 1 1]>>endobj\nxref\n0 4\n0000000000 65535 f \n"
        "0000000009 00000 n \n0000000052 00000 n \n0000000101 00000 n \ntrailer<</Size 4/Root 1 0 R>>\n"
        "startxref\n160\n%%EOF\n";
    static QuietPopplerOnce quiet;
    // Never closed: the process gives it back as it ends.
    static poppler::document* const kept = poppler::document::load_from_raw_data(bytes, int(sizeof bytes - 1));
    (void)kept;
}

int PdfEngine::pageCount() const
{
    return m_document ? m_document->pages() : 0;
}

bool PdfEngine::selectPage(int pageNumber)
{
    m_page.reset();
    m_boxLines.reset();
    m_readingPage.reset();
    if (!m_document || pageNumber < 1 || pageNumber > m_document->pages())
        return false;
    m_page.reset(m_document->create_page(pageNumber - 1));
    m_pageIndex = pageNumber - 1;
    m_ocrLayer.reset();
    return m_page != nullptr;
}

Text PdfEngine::pageText(TextOption option) const
{
    if (!m_page)
        return {};
    switch (option) {
    case Runs:
        return positionRecords(false);
    case WordsWithWidths:
        return positionRecords(true);
    case ContentOrder: {
        EngineText raw = withCrLf(layoutText(poppler::page::raw_order_layout));
        const bool hyphenated = raw.hyphenatedLine;
        // A CV's contact block (a page holding an "@") is where a name or a title set in
        // letters apart stands, which the content order cuts where one gap is a little wider
        // ("Technicienne de lab oratoire"): nothing in the text tells it, the boxes do.
        const bool contactBlock = raw.text.find(u'@') != Text::npos;
        Text text = withGlyphGaps(std::move(raw), false, false, contactBlock);
        if (ocrLayer())
            text = SplitColumnGaps(text, boxLines());
        return hyphenated ? JoinHyphenatedLines(text) : text;
    }
    case PhysicalLayout:
        return withGlyphGaps(withCrLf(layoutText(poppler::page::physical_layout)), true, false);
    case ReadingOrder:
        // An OCR engine's text layer (a scanned CV) places each word where the engine saw it,
        // at gaps wider than a space of the size it gives the text, and the reading order
        // takes each word for a block of its own: the words of a line come one a line, short
        // ones among them ("LE" of "Frédéric LE FLOCH") that the document reader drops, and a
        // column's lines run between them. The engine found the page's columns itself and
        // wrote its layer in its own reading order: that order is the one read.
        if (ocrLayer())
            return pageText(ContentOrder);
        break;
    }
    // The reading order alone cuts a line into pieces where a column's lines run beside it.
    EngineText read = withCrLf(layoutText(poppler::page::non_raw_non_physical_layout));
    const bool hyphenated = read.hyphenatedLine;
    Text text = withGlyphGaps(std::move(read), false, true);
    // The contact block of a CV (a page holding an "@") is where a side column stands: its
    // boxes tell whether the reading went across between the column and the body.
    if (text.find(u'@') == Text::npos)
        return hyphenated ? JoinHyphenatedLines(text, true) : text;
    const std::vector<PageLine>& lines = boxLines();
    // A name cut at its hyphen is whole before the addresses are joined: an address cut at the
    // same hyphen keeps it when the page writes the compound whole.
    if (Text again = ReadSideColumnFirst(lines); !again.empty())
        return JoinHyphenatedLines(KeepCutNames(again, lines));
    text = KeepCutNames(PartGluedWords(JoinSplitWords(text, lines, false), lines), lines);
    if (hyphenated)
        text = JoinHyphenatedLines(text, true);
    return MayHoldCutAddress(text) ? JoinCutAddresses(text, lines) : text;
}

Text PdfEngine::withGlyphGaps(EngineText&& text, bool keepWidths, bool joinCutLines, bool readBoxes) const
{
    // Most pages' words and lines are right as they come: only a page with doubtful runs, or
    // with lines of a word each that may be one line cut and lose a short word, is read a
    // second time, for the places of its glyphs. Lines of a word each are common in CVs
    // ("Formation", "2010", "2007"), and a second reading costs a third to three fifths more.
    const bool respace = text.doubtful && hasDoubtfulLines(text.text);
    const bool join = joinCutLines && (text.shortWordAlone || (respace && text.oneWordLines));
    if (!respace && !join && !readBoxes)
        return std::move(text.text);
    const std::vector<PageLine>& lines = boxLines();
    Text out = JoinSplitWords(respace ? RespaceDoubtfulRuns(text.text, lines, keepWidths) : std::move(text.text), lines,
                              keepWidths);
    out = PartGluedWords(out, lines);
    return join ? JoinCutLines(out, lines) : out;
}

bool PdfEngine::ocrLayer() const
{
    if (!m_ocrLayer) {
        m_ocrLayer = false;
        if (!m_mayUseOcrFont)
            return false;
        // The invisible font tesseract (and what builds on it, OCRmyPDF) writes its layer in.
        if (const std::unique_ptr<poppler::font_iterator> fonts(m_document->create_font_iterator(m_pageIndex));
            fonts && fonts->has_next()) {
            for (const poppler::font_info& f : fonts->next())
                if (f.name().find("GlyphLessFont") != std::string::npos)
                    m_ocrLayer = true;
        }
    }
    return *m_ocrLayer;
}

Text PdfEngine::layoutText(int layout) const
{
    const auto mode = poppler::page::text_layout_enum(layout);
    if (!m_pdfDoc)
        return fromUstring(m_page->text(poppler::rectf(), mode));
    // As poppler-cpp reads it: the page's crop box at 72 dpi.
    GooString text;
    TextOutputDev device(&appendToGooString, &text, mode == poppler::page::physical_layout, 0,
                         mode == poppler::page::raw_order_layout, false);
    m_pdfDoc->displayPage(&device, m_pageIndex + 1, 72, 72, 0, false, true, false);
    // The reading order's words are the boxes' (a raw or laid-out page's are not).
    if (mode == poppler::page::non_raw_non_physical_layout)
        m_readingPage.reset(device.takeText());
    return fromPopplerUtf8(text.c_str());
}

const std::vector<PageLine>& PdfEngine::boxLines() const
{
    // The words of the page's reading, when it was read so: a second interpretation of the
    // page, fonts included, costs as much as the first.
    if (!m_boxLines)
        m_boxLines = BuildLines(m_readingPage ? wordBoxes(*m_readingPage) : textBoxes(*m_page, false, false));
    return *m_boxLines;
}

Text PdfEngine::positionRecords(bool wordsWithWidths) const
{
    const std::vector<TextBox> boxes = textBoxes(*m_page, true, wordsWithWidths);

    // Boxes are in poppler's space of the page as shown: origin at the upper left corner.
    const poppler::rectf crop = m_page->page_rect(poppler::crop_box);
    const auto orientation = m_page->orientation();
    const bool sideways = orientation == poppler::page::landscape || orientation == poppler::page::seascape;
    const double height = sideways ? crop.width() : crop.height();

    // A record is a word (POSITION2) or a run of the words of one line in one font (POSITION).
    struct Record {
        Text text;
        const TextBox* box;  // the first box: font, size and rotation
        double left, top, right, bottom;
        std::size_t first, last;  // boxes
    };
    std::vector<Record> records;
    records.reserve(boxes.size());
    for (const PageLine& line : BuildLines(boxes)) {
        for (const PageWord& word : line.words) {
            const TextBox& box = boxes[word.first];
            if (!wordsWithWidths && !records.empty() && records.back().last + 1 == word.first) {
                Record& run = records.back();
                const TextBox& runBox = *run.box;
                if (&line.words.front() != &word && runBox.font == box.font && runBox.fontSize == box.fontSize
                    && runBox.rotation == box.rotation) {
                    run.text.push_back(u' ');
                    run.text += word.text;
                    run.left = std::min(run.left, word.left);
                    run.top = std::min(run.top, word.top);
                    run.right = std::max(run.right, word.right);
                    run.bottom = std::max(run.bottom, word.bottom);
                    run.last = word.last;
                    continue;
                }
            }
            records.push_back({word.text, &box, word.left, word.top, word.right, word.bottom, word.first, word.last});
        }
    }

    Text out;
    out.reserve(records.size() * (wordsWithWidths ? 160 : 110));
    for (const Record& run : records) {
        if (!out.empty())
            out.append(u"\r\n");
        appendQuoted(out, run.box->font);
        out.push_back(u',');
        appendNumber(out, run.box->fontSize);
        out.push_back(u',');
        out.append(Number(run.box->rotation * 90));
        const double lower = height - run.bottom;
        const double upper = height - run.top;
        for (const auto& [x, y] : {std::pair{run.left, lower}, {run.left, upper}, {run.right, upper}, {run.right, lower}}) {
            out.push_back(u',');
            appendNumber(out, x);
            out.push_back(u',');
            appendNumber(out, y);
        }
        out.push_back(u',');
        appendQuoted(out, run.text);
        if (wordsWithWidths) {
            out.append(u"\r\n");
            bool firstWidth = true;
            for (std::size_t k = run.first; k <= run.last; ++k) {
                for (const double width : boxes[k].widths) {
                    if (!firstWidth)
                        out.push_back(u',');
                    appendNumber(out, width);
                    firstWidth = false;
                }
            }
        }
    }
    return out;
}

}
