#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <functional>
#include <map>
#include <memory>

class QPainter;
class QPaintDevice;
class QTextDocument;

// The word-processing document every letter, template and finance document is made of, with
// no window: the main text and the header and footer parts (each a document of its own), the
// caret and selection of the active part, merge fields and links as fields, tables known by
// an id, pictures, and the page set-up. Documents are read and written as plain text, RTF
// (our own reader and writer, so that letters travel to and from office suites) and our own
// format. The window that shows and edits it (`TextControlView`) sits in the ui library;
// the merge logic of the templates works on this class alone.
namespace orv::platform {

// Page set-up in twips (1/1440 inch); A4 portrait with 2.5 cm margins by default.
struct PageSetup {
    int width = 11906;
    int height = 16838;
    int marginLeft = 1417;
    int marginRight = 1417;
    int marginTop = 1417;
    int marginBottom = 1417;
    bool landscape = false;
    bool operator==(const PageSetup&) const = default;
};

class TextControl {
public:
    // Document parts, numbered as the templates number them.
    enum Part {
        MainText = 0,
        Header = 1,
        FirstHeader = 2,
        Footer = 4,
        FirstFooter = 8,
        EvenHeader = 128,
        EvenFooter = 256,
    };
    static const QList<int>& headerFooterParts();

    // Formats by number.
    enum Format { Text = 1, Own = 3, Html = 4, Rtf = 5, Word97 = 9, Pdf = 12, Docx = 13 };

    // Field types: 0 a merge field, 1 a link (its type data is the target).
    enum FieldType { MergeFieldType = 0, LinkFieldType = 1 };

    // `Find` options: the bit 4 asks for the case to match; 16 and 88 search without regard
    // to case from the start position.
    enum FindOption { FindMatchCase = 4 };

    TextControl();
    ~TextControl();
    TextControl(const TextControl&) = delete;
    TextControl& operator=(const TextControl&) = delete;

    // Empties every part and resets the page set-up.
    void clear();

    // A window showing the control (not owned) is told when the control has replaced its
    // documents (a load, clear, a part removed: the new ones exist, the old ones are still
    // there) and when the control goes, so that it never holds a document that is gone.
    class Observer {
    public:
        virtual ~Observer() = default;
        virtual void documentsReplaced() = 0;
        virtual void controlDestroyed() = 0;
    };
    void addObserver(Observer* observer);
    void removeObserver(Observer* observer);

    // ---- parts
    // Adds (true) or removes (false) a header/footer part; the main text always exists.
    void setHeaderFooter(int part, bool present);
    bool hasPart(int part) const;
    // Makes a part active; false (and nothing changes) for a part the document lacks.
    bool headerFooterActivate(int part);
    int activePart() const { return active_; }
    // The part's document (nullptr when absent); the active part when `part` is -1.
    QTextDocument* document(int part = -1) const;

    // ---- text of the active part (positions count characters; a paragraph end is one "\n")
    QString text() const;
    int textLength() const;
    int selStart() const { return selStart_; }
    int selLength() const { return selLength_; }
    void setSelStart(int pos);   // clears the selection; -1 or beyond the end: the end
    void setSelLength(int length);
    QString selText() const;
    // Replaces the selection by plain text (never inside a field's formats); the caret ends after it.
    void setSelText(const QString& text);
    void insertPageBreak();
    // Position of the first occurrence of `what` at or after `start`, -1 when there is none.
    int find(const QString& what, int start = 0, int options = 16) const;
    // Paragraphs stand for display lines in the control without a window.
    int getLineFromChar(int pos) const;
    int getCharFromLine(int line) const;

    // ---- fields of the active part (ids are 16-bit, unique in the control, 0 never used)
    // Inserts a field showing `shownText` in place of the selection; it becomes the current field.
    bool fieldInsert(const QString& shownText);
    int fieldCurrent() const { return currentField_; }
    // The field at the caret: the one of the character after it, else of the character
    // before it (the caret just after a field's last character); 0 when there is none.
    int fieldAtInputPos() const;
    void setFieldCurrent(int id);
    // The next field after `id` in the active part (0: from the first), 0 when there is none.
    int fieldNext(int id, int group = 0) const;
    QList<int> fieldIds() const;
    QString fieldData(int id) const;
    void setFieldData(int id, const QString& data);
    int fieldType(int id) const;
    void setFieldType(int id, int type);
    QString fieldTypeData(int id) const;
    void setFieldTypeData(int id, const QString& data);
    // The attributes below act on the current field.
    bool fieldChangeable() const;
    void setFieldChangeable(bool on);
    bool fieldDeleteable() const;
    void setFieldDeleteable(bool on);
    QString fieldText() const;
    void setFieldText(const QString& text);
    int fieldStart() const;
    int fieldEnd() const;   // just after the field's last character
    // Removes the current field: `total` removes its text too, else the text stays as plain text.
    bool fieldDelete(bool total);

    // ---- pictures
    static QString imageFilters();
    // Inserts the picture of a file at `textPos` (-1: the caret) at the given scale in percent.
    bool imageInsert(const QString& fileName, int textPos = -1, int scaleX = 100, int scaleY = 100);
    // The placement of a picture as the word processor's ImageInsert takes it: alignment (0
    // at posX from the paragraph's left, 1 left, 2 right, 3 centred), position (twips), text
    // flow (1 in the line as a character, 2 text above and below, 3 text round it) and the
    // distances kept free on each side (twips). A picture that the text flows round floats on
    // its side of the page (a centred one stays in its line); the distances keep the text
    // away from it on screen, in print and in files.
    struct ImagePlacement {
        int alignment = 0;
        int posX = 0;
        int posY = 0;
        int textflow = 1;
        int distanceLeft = 0;
        int distanceTop = 0;
        int distanceRight = 0;
        int distanceBottom = 0;
        bool operator==(const ImagePlacement&) const = default;
    };
    bool imageInsert(const QString& fileName, int textPos, int scaleX, int scaleY, const ImagePlacement& placement);
    int imageCount() const;
    // The placement and scale (percent) of the n-th picture of the document (from 1, in text
    // order); nothing when there is no such picture.
    struct ImageProperties {
        ImagePlacement placement;
        int scaleX = 100;
        int scaleY = 100;
    };
    std::optional<ImageProperties> imageProperties(int index) const;

    // ---- tables of the active part, by id (widths in twips)
    // Inserts a table at the caret; id 0 gives the next free id. Returns the id, 0 on failure.
    int tableInsert(int rows, int columns, int id = 0);
    QList<int> tableIds() const;
    int tableRows(int id) const;
    int tableColumns(int id) const;
    QString tableCellText(int id, int row, int column) const;
    bool setTableCellText(int id, int row, int column, const QString& text);
    int tableColumnWidth(int id, int column) const;
    bool setTableColumnWidth(int id, int column, int twips);
    // The table around the caret (innermost), 0 outside any table; its row and column from 0,
    // -1 outside.
    int tableAtInputPos() const;
    int tableRowAtInputPos() const;
    int tableColumnAtInputPos() const;
    // Rows and columns inserted before `at` (the count itself appends) or deleted from `at`;
    // deleting every row deletes the table.
    bool tableInsertRows(int id, int at, int count = 1);
    bool tableDeleteRows(int id, int at, int count = 1);
    bool tableInsertColumns(int id, int at, int count = 1);
    bool tableDeleteColumns(int id, int at, int count = 1);
    bool tableDelete(int id);
    // Merges a rectangle of cells into its top-left one (their texts join it); splitting gives
    // a merged cell back its single cells.
    bool tableMergeCells(int id, int row, int column, int rows, int columns);
    bool tableSplitCell(int id, int row, int column);
    // Splits a table in two at a row: the rows from `row` on (above: the cut in front of it) or
    // after it (below) move into a new table just under the first, an empty paragraph between
    // them. Refused at the table's edge and when a merged cell spans the cut. Returns the new
    // table's id, 0 when refused.
    enum SplitWhere { SplitAbove = 1, SplitBelow = 2 };
    int tableSplit(int id, int row, SplitWhere where);
    int tableRowSpan(int id, int row, int column) const;
    int tableColumnSpan(int id, int row, int column) const;
    // Row height in twips, 0 when the row takes the height of its text.
    int tableRowHeight(int id, int row) const;
    bool setTableRowHeight(int id, int row, int twips);
    // Cell attributes by number, in twips: the width of a cell (the columns it spans) and
    // the height of its row. Writing a width changes the cell's last column.
    enum CellAttribute { CellWidth = 1, CellHeight = 14 };
    int tableCellAttribute(int id, int row, int column, int attribute) const;
    bool setTableCellAttribute(int id, int row, int column, int attribute, int value);
    // HTML as Qt reads it, tables numbered, font sizes in points (TextControlMerge.cpp).
    bool loadHtmlMarkup(const QString& html);
    // The ids and data of the active part's fields in order, read in one pass (TextControlMerge.cpp).
    QList<std::pair<int, QString>> fieldDataList() const;

    // ---- page set-up and pages
    const PageSetup& pageSetup() const { return page_; }
    void setPageSetup(const PageSetup& page) { page_ = page; }
    // 0 portrait, 1 landscape.
    int pageOrientation() const { return page_.landscape ? 1 : 0; }
    // Pages of the main text laid out on the page set-up, with the header and footer parts in
    // the margins (a taller header pushes the text down on every page).
    int currentPages() const;
    // The zoom in per cent at which `printPage` draws; values outside 1..1000 are refused.
    int printZoom() const { return printZoom_; }
    bool setPrintZoom(int percent);
    // Draws page `page` (from 1), with its header and footer, onto a device at the print zoom,
    // its top-left corner at the device's origin. False for a page that does not exist.
    bool printPage(QPaintDevice* device, int page) const;
    // The same through a painter already open on a device (several pages of one PDF), at the
    // print zoom or at a zoom of its own.
    bool printPage(QPainter& painter, int page) const;
    bool printPage(QPainter& painter, int page, int zoom) const;
    // The page (from 1) the caret's position falls on, and the first position of a page.
    int pageOfPosition(int pos) const;
    int pageStartPosition(int page) const;
    // Moves the caret to a page's first line, an empty selection.
    void goToPage(int page);

    // ---- formats (the whole document, or the selection of the active part)
    // HTML is read with its scripts dropped and only local pictures (files, data: addresses);
    // relative paths are taken from the folder of the file `load` reads. PDF is written only.
    bool loadFromMemory(const QByteArray& data, int format, bool atSelection = false);
    QByteArray saveToMemory(int format, bool selectionOnly = false) const;
    bool load(const QString& fileName, int format, bool atSelection = false);
    bool save(const QString& fileName, int format, bool selectionOnly = false) const;
    static bool supportsFormat(int format);

    // The id the next new field gets (used by the readers).
    int newFieldId();

    // Reads a Word 97 document as text (format 9); main() plugs the document reader in.
    // Without it, format 9 is refused.
    using Word97Reader = std::function<QString(const QByteArray& data)>;
    static void setWord97Reader(Word97Reader reader);

private:
    struct Range {
        int start = -1;
        int end = -1;
    };
    Range fieldRange(int id) const;
    void clampSelection();
    struct Pages;
    const Pages& pages() const;
    void watch(QTextDocument* doc);
    void documentsReplaced();

    std::map<int, std::unique_ptr<QTextDocument>> parts_;
    int active_ = MainText;
    int selStart_ = 0;
    int selLength_ = 0;
    int currentField_ = 0;
    int lastFieldId_ = 0;
    PageSetup page_;
    int printZoom_ = 100;
    QString htmlFolder_;
    // Edits of any part since the pages were last laid out.
    int generation_ = 0;
    mutable std::shared_ptr<Pages> pages_;
    // Fields whose text was set to nothing keep their place until they are deleted.
    struct EmptyField;
    std::map<int, std::unique_ptr<EmptyField>> emptyFields_;
    QList<Observer*> observers_;
};

}
