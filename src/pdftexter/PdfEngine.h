#pragma once
#include "PageWords.h"
#include "Text.h"

#include <memory>
#include <optional>
#include <vector>

namespace poppler {
class document;
class page;
}
class PDFDoc;
class TextPage;

namespace orv::pdftexter {

struct EngineText;

// The PDF engine of the extractor: one loaded document at a time, one selected page, and the
// page's text in the forms the layout modes need. A thin layer over poppler-cpp.
class PdfEngine {
public:
    // Error codes of `lastErrorCode()` after a failed load.
    enum ErrorCode : int {
        NoError = 0,
        CannotOpen = 1,        // the file cannot be opened for reading
        NotPdf = 2,            // the file holds no PDF header
        Damaged = 3,           // a PDF file whose structure cannot be read
        PasswordRequired = 4,  // the document is encrypted and the password is missing or wrong
    };

    // Page text options, by the numbers the layout modes ask for.
    enum TextOption : int {
        // Text in the order of the page's content stream, lines as they come.
        ContentOrder = 0,
        // One record line per text run: words of one line in one font, joined by a space.
        Runs = 3,
        // One record line per word, each followed by a line of its characters' widths.
        WordsWithWidths = 6,
        // Text rearranged by position: columns and blocks one after the other, lines inside.
        ReadingOrder = 7,
        // Text laid out as on the page: columns side by side, spacing kept with blanks.
        PhysicalLayout = 8,
    };

    PdfEngine();
    ~PdfEngine();
    PdfEngine(const PdfEngine&) = delete;
    PdfEngine& operator=(const PdfEngine&) = delete;

    // Loads a document, replacing the one loaded before. The password opens an encrypted
    // document (as its user or its owner password). False on failure, see lastErrorCode().
    bool load(TextView path, TextView password = {});
    int lastErrorCode() const { return m_lastError; }

    // Handle of the loaded document (0 when none), and its release.
    int selectedDocument() const;
    void removeDocument(int handle);

    // The document and page stay in memory for the process to give back as it ends: the
    // engine forgets them without taking them apart.
    void leaveToTheProcess();

    // poppler builds its global tables (character maps, encodings, the names of glyphs) when
    // its first document opens and drops them when its last one closes: a process that reads
    // one document after another keeps a small document open so that they are built once.
    static void KeepLibraryTables();

    int pageCount() const;

    // Selects a page by number (1 = first). False when there is no such page.
    bool selectPage(int pageNumber);

    // Text of the selected page. Lines end with CR LF; the text has no line break after its
    // last line. Positions of the record options are in points (1/72 inch) from the lower left
    // corner of the page as shown, with "." as decimal point; a record is a line of twelve
    // fields separated by ",":
    //   0 font name (in double quotes), 1 font size, 2 rotation in degrees,
    //   3-4 lower left corner X, Y, 5-6 upper left, 7-8 upper right, 9-10 lower right,
    //   11 the text (in double quotes).
    // In the quoted fields a double quote or a backslash is preceded by a backslash.
    // The widths line of WordsWithWidths holds one width per character, separated by ",".
    Text pageText(TextOption option) const;

private:
    Text positionRecords(bool wordsWithWidths) const;
    // The selected page's lines of text boxes (no fonts, no widths), read once: each reading
    // of the boxes displays the page again, as long as its text took.
    const std::vector<PageLine>& boxLines() const;
    // An engine text whose doubtful runs get the word breaks of the glyphs' places, and, when
    // `joinCutLines`, whose lines cut in pieces are whole again. A page read for its boxes
    // anyway, or one `readBoxes` asks for, also gets back the words of letters set apart that
    // the text cut in two.
    Text withGlyphGaps(EngineText&& text, bool keepWidths, bool joinCutLines, bool readBoxes = false) const;

    // The selected page's text in one of poppler-cpp's layouts (its text_layout_enum); the
    // reading order's words stay for boxLines().
    Text layoutText(int layout) const;

    struct ReleaseTextPage {
        void operator()(TextPage* page) const;
    };

    // The file's bytes the document is parsed from; declared first, so it goes last.
    std::unique_ptr<char[]> m_bytes;
    std::unique_ptr<poppler::document> m_document;
    // The same document for poppler's own layer, under poppler-cpp, which gives a page's text
    // and its words from two interpretations of the page: the texts are read there, and the
    // reading order keeps the words it was made of. Declared after m_document, so they go
    // first: poppler-cpp drops poppler's global tables with its last document.
    std::unique_ptr<PDFDoc> m_pdfDoc;
    mutable std::unique_ptr<TextPage, ReleaseTextPage> m_readingPage;
    std::unique_ptr<poppler::page> m_page;
    mutable std::optional<std::vector<PageLine>> m_boxLines;
    // Whether the selected page's text is an OCR engine's invisible layer over its picture.
    bool ocrLayer() const;
    int m_pageIndex = 0;
    mutable std::optional<bool> m_ocrLayer;
    // Whether the document may name the OCR engine's font.
    bool m_mayUseOcrFont = true;
    int m_lastError = NoError;
};

}
