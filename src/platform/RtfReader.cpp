/*
 * Turns RTF bytes into the documents of a TextControl. The scanner in run() copies the state at an
 * opening brace and restores it at the closing one, so formats and destinations end with their
 * group. Control words are offered first to the current destination, then to the words that open
 * one, then to the formats. Plain characters collect in a buffer that must be flushed before the
 * state changes; the destination then decides whether they reach a document, a table of fonts or
 * colours, a field or a shape. A sink keeps the cursor and open table of one document part.
 */
#include "platform/Cp1252.h"
#include "platform/TextControl.h"
#include "platform/TextControlFormats.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QPointer>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <vector>

// The RTF reader: the structure of documents written by office suites and by our writer
// (fonts, character and paragraph formats, tabs, tables with widths, pictures, page set-up,
// header and footer parts, page breaks, Unicode, MERGEFIELD and HYPERLINK fields). It reads
// outside input: every count is bounded and unknown destinations are skipped.
namespace orv::platform {
namespace {

// Decides what text and control words mean until the group ends. Body writes to a document and
// Skip drops what comes; the others fill the reader's own tables and contexts.
enum class Dest { Body, Skip, FontTable, ColorTable, FieldInst, OrvField, Pict, ListTable, ListOverrides, ShapeProps,
                  ShapeName, ShapeValue };

// Cell merge marks of a row definition.
enum CellMerge { MergeFirst = 1, MergeNext = 2, VMergeFirst = 4, VMergeNext = 8 };

// Paragraph properties of a list item until the paragraph is placed.
constexpr int ListOverrideProp = QTextFormat::UserProperty + 131;
constexpr int ListLevelProp = QTextFormat::UserProperty + 132;

// The writing position in one document part. row and col name the cell being filled, and col may
// stand one past the last column after a cell end. cellx and cellFlags run in parallel and
// describe the current row definition; rowHeights and rowFlags hold an entry per finished row
// until closeTable uses them. rowDone says that the row has ended, so the next cell content opens
// a new one.
struct Sink {
    QTextDocument* doc = nullptr;
    QTextCursor cur;
    QTextTable* table = nullptr;
    int row = 0, col = 0;
    bool rowDone = false;
    QList<int> cellx;
    QList<int> cellFlags;
    int pendingFlags = 0;
    int rowHeight = 0;
    QList<int> rowHeights;
    QList<QList<int>> rowFlags;
    bool pageBreak = false;
    // Keyed by override number and level, so paragraphs naming the same pair join one list. The
    // QPointer turns null when Qt deletes a list, and prepareBlock then makes a new one.
    std::map<std::pair<int, int>, QPointer<QTextList>> lists;
};

// A field between its instruction and its result. type and data count only when hasAttrs is set;
// otherwise both come from the instruction text. id stays 0 until a result needs one.
struct FieldCtx {
    QString instr;
    QString data;
    bool hasAttrs = false;
    int type = 0;
    bool changeable = true, deleteable = true;
    int id = 0;
};

// A picture being collected: its hexadecimal digits, its wanted size in twips (0 means the image's
// own size) and its scale in percent.
struct PictCtx {
    QByteArray hex;
    int wgoal = 0, hgoal = 0, scalex = 100, scaley = 100;
    // The properties of its \picprop (an inline picture's distances, our placement).
    QMap<QString, QString> props;
};

// A shape being read: its box and wrapping, its properties (`{\sp{\sn name}{\sv value}}`)
// and the picture of its "pib" property, inserted when the shape's group closes.
struct ShapeCtx {
    int left = 0, top = 0, right = 0, bottom = 0;
    int wrap = 2;
    QMap<QString, QString> props;
    QString name, value;
    bool hasPicture = false;
    PictCtx pict;
};

// Copied whole at an opening brace, so inner groups inherit the field, sink and destination. The
// two owner marks are cleared in the copy: otherwise the end of a nested group would insert the
// picture or the shape too early.
struct State {
    Dest dest = Dest::Body;
    bool owner = false;   // the group that opened the destination
    QTextCharFormat cf;
    QTextBlockFormat bf;
    bool inTable = false;
    int uc = 1;
    int sink = 0;
    int field = -1;
    bool fieldGroup = false;
    bool inShape = false;      // inside a shape's group
    bool shapeOwner = false;   // the group that opened the shape
};

// Bounds the state stack: an opening brace met with 1000 groups already open makes run() return
// false.
constexpr int maxDepth = 1000;

class Reader {
public:
    Reader(TextControl& control) : ctl_(control) {}

    bool run(const QByteArray& in);

private:
    TextControl& ctl_;
    QByteArray in_;
    qsizetype pos_ = 0;
    std::vector<State> stack_;
    State st_;
    // References into a std::map survive later insertions, so a Sink& stays good while another
    // part's sink is added.
    std::map<int, Sink> sinks_;   // part -> sink
    std::vector<FieldCtx> fields_;
    PictCtx pict_;
    ShapeCtx shape_;
    QMap<int, QString> fonts_;
    int fontNum_ = 0;
    int defaultFont_ = 0;
    QString fontName_;
    QList<QColor> colors_;
    // -1 means that no component came since the last semicolon; such an entry is stored as an
    // invalid colour.
    int red_ = -1, green_ = -1, blue_ = -1;
    int skipChars_ = 0;
    int tableIds_ = 10;
    int images_ = 0;
    // Lists: number formats of each list's levels, and the overrides paragraphs name.
    QMap<int, QList<int>> listLevels_;
    int listId_ = 0;
    QList<int> levelNfc_;
    int overrideList_ = 0;
    QMap<int, int> overrides_;

    Sink& sink() { return sinks_[st_.sink]; }
    void text(const QString& s);
    void control(const QByteArray& word, bool hasParam, int param);
    bool destinationWord(const QByteArray& word, int param);
    bool groupWord(const QByteArray& word, int param);
    bool closeGroup();
    void readWord(QByteArray& word, bool& hasParam, long long& param);
    void finish();
    void formatWord(const QByteArray& word, bool hasParam, int param);
    void endGroup();
    void closeTable(Sink& k);
    void ensureCell(Sink& k);
    Sink& prepareBlock();
    void endParagraph();
    void endCell();
    void insertPicture();
    void insertPicture(const PictCtx& pict, const std::optional<TextControl::ImageProperties>& placed);
    void endShape();
    void endShapeValue();
    QMap<QString, QString>* shapeProperties();
    void startFieldResult();
    QTextCharFormat plainFormat() const
    {
        QTextCharFormat f;
        if (fonts_.contains(defaultFont_))
            f.setFontFamilies({fonts_.value(defaultFont_)});
        f.setFontPointSize(12);
        return f;
    }
};

// Ends the sink's table, if one is open, and moves the cursor to the end of the document for the
// text that follows. Heights and merges are applied only now because rows and columns can be added
// up to this point.
void Reader::closeTable(Sink& k)
{
    if (!k.table)
        return;
    QTextTable* t = k.table;
    k.table = nullptr;
    QTextTableFormat tf = t->format();
    QList<int> heights = k.rowHeights;
    // Rows that never met a \row get height 0, so the list matches the table's row count.
    heights.resize(t->rows(), 0);
    tf.setProperty(txprop::TableRowHeights, QVariant::fromValue(heights));
    t->setFormat(tf);
    // Merged cells: runs across a row first, then runs down a column of the cells they start.
    k.rowFlags.resize(t->rows());
    // A row may have declared fewer cells than the table has columns; the cells beyond its flags
    // count as unmerged.
    auto flag = [&](int r, int c) { return c < k.rowFlags[r].size() ? k.rowFlags[r][c] : 0; };
    for (int r = 0; r < t->rows(); ++r)
        for (int c = 0; c < t->columns(); ++c) {
            if (!(flag(r, c) & MergeFirst))
                continue;
            // Flags 1, 2, 2, 0 across a row give n = 3: the first three cells become one and the
            // fourth stays alone.
            int n = 1;
            while (c + n < t->columns() && (flag(r, c + n) & MergeNext))
                ++n;
            if (n > 1)
                t->mergeCells(r, c, 1, n);
        }
    for (int c = 0; c < t->columns(); ++c)
        for (int r = 0; r < t->rows(); ++r) {
            // After the row pass a position may lie inside a merged run. Its cell then reports the
            // run's first column, and only that column may start a downward merge.
            if (!(flag(r, c) & VMergeFirst) || t->cellAt(r, c).column() != c)
                continue;
            int n = 1;
            while (r + n < t->rows() && (flag(r + n, c) & VMergeNext))
                ++n;
            const int span = t->cellAt(r, c).columnSpan();
            // A merge must cover a rectangle. Cells below have to start in the same column and be
            // no wider than the top one: under a span of 2, spans of 1 or 2 pass and a span of 3
            // leaves the cells unmerged.
            bool square = true;
            for (int i = 1; i < n; ++i)
                square = square && t->cellAt(r + i, c).column() == c && t->cellAt(r + i, c).columnSpan() <= span;
            if (n > 1 && square)
                t->mergeCells(r, c, n, span);
        }
    k.rowHeights.clear();
    k.rowFlags.clear();
    k.cur.movePosition(QTextCursor::End);
}

// Puts the cursor into the cell that the next content belongs to. Without a table it makes one
// with a single row; past the last column it adds a column; after a finished row it adds a row. In
// the middle of a cell it does nothing, so it can be called before each piece of content.
void Reader::ensureCell(Sink& k)
{
    const int wanted = std::clamp(int(k.cellx.size()), 1, 63);
    if (!k.table) {
        QTextTableFormat tf;
        tf.setProperty(txprop::TableId, tableIds_++);
        tf.setBorder(1);
        tf.setCellPadding(2);
        QList<int> widths;
        int x = 0;
        // cellx holds right edges, not widths: edges 1440 and 4320 give widths 1440 and 2880. An
        // edge that does not advance gives the minimum of 1.
        for (int c : k.cellx) {
            widths.append(std::max(1, c - x));
            x = c;
        }
        if (widths.isEmpty())
            widths.append(1440);
        setTableWidths(tf, widths);
        k.table = k.cur.insertTable(1, wanted, tf);
        k.row = 0;
        k.col = 0;
        k.rowDone = false;
        k.cur = k.table->cellAt(0, 0).firstCursorPosition();
        return;
    }
    if (!k.rowDone && k.col >= k.table->columns()) {
        // More cells than the row declared: the table grows a column.
        if (k.table->columns() >= 63) {
            // At 63 columns nothing is added. The cursor still stands in the last cell, which
            // takes the surplus content.
            k.col = k.table->columns() - 1;
        } else {
            k.table->appendColumns(1);
            k.cur = k.table->cellAt(k.row, k.col).firstCursorPosition();
        }
        return;
    }
    if (k.rowDone) {
        // At 10000 rows the cursor stays where it is, so further content gathers in the cell last
        // filled.
        if (k.table->rows() >= 10000)
            return;
        k.table->appendRows(1);
        // A row declaring more cells than the table has widens it; a shorter row leaves its last
        // cells empty.
        if (wanted > k.table->columns())
            k.table->appendColumns(wanted - k.table->columns());
        k.row = k.table->rows() - 1;
        k.col = 0;
        k.rowDone = false;
        k.cur = k.table->cellAt(k.row, 0).firstCursorPosition();
    }
}

// Delivers decoded text to the current destination. The collected strings are bounded, so a broken
// file cannot grow a name or an instruction without end; only Body goes on to the document.
void Reader::text(const QString& s)
{
    if (s.isEmpty())
        return;
    switch (st_.dest) {
    case Dest::Skip:
    case Dest::Pict:
    case Dest::ListTable:
    case Dest::ListOverrides:
    case Dest::ShapeProps:
        return;
    case Dest::ShapeName:
        if (shape_.name.size() < 200)
            shape_.name += s;
        return;
    case Dest::ShapeValue:
        if (shape_.value.size() < 4000)
            shape_.value += s;
        return;
    case Dest::FontTable:
        // The name may arrive in several pieces, so it is gathered until the semicolon, which
        // files it under the number the last \f gave.
        for (QChar c : s) {
            if (c == u';') {
                // A font without a name is no font: its runs keep the default one, as they
                // will when this document is read again.
                if (const QString nom = fontName_.trimmed(); !nom.isEmpty())
                    fonts_[fontNum_] = nom;
                fontName_.clear();
            } else if (fontName_.size() < 200) {
                fontName_ += c;
            }
        }
        return;
    case Dest::ColorTable:
        for (QChar c : s)
            if (c == u';') {
                // A table starting with a bare semicolon gets an invalid colour at index 0, and
                // naming that index clears the colour. Values outside 0 to 255 are clamped, and a
                // missing green or blue becomes 0.
                colors_.append(red_ < 0 ? QColor() : QColor(std::clamp(red_, 0, 255), std::clamp(green_, 0, 255), std::clamp(blue_, 0, 255)));
                red_ = green_ = blue_ = -1;
            }
        return;
    case Dest::FieldInst:
        if (st_.field >= 0 && fields_[st_.field].instr.size() < 4000)
            fields_[st_.field].instr += s;
        return;
    case Dest::OrvField:
        if (st_.field >= 0 && fields_[st_.field].data.size() < 4000)
            fields_[st_.field].data += s;
        return;
    case Dest::Body:
        break;
    }
    Sink& k = prepareBlock();
    k.cur.insertText(s, st_.cf);
}

// Text and paragraph ends both land in the current paragraph: it closes a table the text has
// left, opens the cell it is in, and takes the paragraph format and any pending page break.
Sink& Reader::prepareBlock()
{
    Sink& k = sink();
    // Text without \intbl after table content means that the table is over; it must be closed
    // first or the text would land in its last cell.
    if (k.table && !st_.inTable)
        closeTable(k);
    if (st_.inTable)
        ensureCell(k);
    QTextBlockFormat bf = st_.bf;
    // setBlockFormat replaces the whole format. The break already on the block is therefore
    // carried over, or the second run of text in a paragraph would erase it.
    if (k.pageBreak || (k.cur.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore))
        bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    k.pageBreak = false;
    // The two list marks are taken out before the format reaches the document; they serve only to
    // carry \ls and \ilvl to this point.
    const int ls = bf.intProperty(ListOverrideProp);
    const int level = std::clamp(bf.intProperty(ListLevelProp), 0, 8);
    bf.clearProperty(ListOverrideProp);
    bf.clearProperty(ListLevelProp);
    if (ls > 0) {
        // List items carry their indent in the list; the paragraph's own would count twice.
        bf.setIndent(0);
        bf.clearProperty(QTextFormat::BlockLeftMargin);
        bf.clearProperty(QTextFormat::TextIndent);
    }
    // A paragraph without \ls must leave a list that its block still belongs to.
    if (QTextList* current = k.cur.currentList(); current && ls <= 0)
        current->remove(k.cur.block());
    k.cur.setBlockFormat(bf);
    if (ls > 0) {
        QPointer<QTextList>& list = k.lists[{ls, level}];
        if (list && list->document() == k.doc) {
            if (k.cur.currentList() != list)
                list->add(k.cur.block());
        } else {
            // The way to a number format is override number, then list identifier, then level.
            // With override 1 naming list 5, level 0 takes the first format of list 5. A gap
            // anywhere on that way falls back to 23, a bullet.
            const QList<int> nfcs = listLevels_.value(overrides_.value(ls, -1));
            const int nfc = level < nfcs.size() ? nfcs[level] : 23;
            QTextListFormat lf;
            switch (nfc) {
            case 0: lf.setStyle(QTextListFormat::ListDecimal); break;
            case 1: lf.setStyle(QTextListFormat::ListUpperRoman); break;
            case 2: lf.setStyle(QTextListFormat::ListLowerRoman); break;
            case 3: lf.setStyle(QTextListFormat::ListUpperAlpha); break;
            case 4: lf.setStyle(QTextListFormat::ListLowerAlpha); break;
            default: lf.setStyle(QTextListFormat::ListDisc);
            }
            // Levels count from 0 but list indents from 1, so level 0 gets indent 1.
            lf.setIndent(level + 1);
            list = k.cur.createList(lf);
        }
    }
    return k;
}

void Reader::endParagraph()
{
    if (st_.dest != Dest::Body)
        return;
    // An empty paragraph needs prepareBlock as well: it gets its format, and a pending page break
    // is used up by it. The new block starts with a plain format and receives its own when its
    // content comes.
    Sink& k = prepareBlock();
    k.cur.insertBlock(QTextBlockFormat(), st_.cf);
}

void Reader::endCell()
{
    if (st_.dest != Dest::Body)
        return;
    Sink& k = sink();
    // Called even when no text came, so that an empty cell still takes its column. Past the last
    // column the cursor stays put until a new row or a surplus cell moves it.
    ensureCell(k);
    if (!k.table)
        return;
    k.cur.setBlockFormat(st_.bf);
    ++k.col;
    if (k.col < k.table->columns())
        k.cur = k.table->cellAt(k.row, k.col).firstCursorPosition();
}

namespace {

// A number of a shape property, 0 for a text that is none.
int shapeNumber(const QMap<QString, QString>& props, const char* name, int standard = 0)
{
    // Parsed as 64 bits and clamped before narrowing, so 9999999999 becomes 100000000 and does not
    // wrap. A missing or unreadable value gives the standard one.
    bool ok = false;
    const qint64 n = props.value(QString::fromLatin1(name)).trimmed().toLongLong(&ok);
    return ok ? int(std::clamp<qint64>(n, -100000000, 100000000)) : standard;
}

// Twips from EMU (635 a twip), bounded.
int twipsFromEmu(int emu) { return std::clamp(emu / 635, 0, 31680); }

// The placement of a picture as our own property gives it, or as a shape (`inShape`: its box
// and wrapping) or an inline picture's properties do.
std::optional<TextControl::ImageProperties> placementFrom(const QMap<QString, QString>& props, bool inShape,
                                                          const ShapeCtx& shape, const PictCtx& pict)
{
    TextControl::ImageProperties p;
    p.scaleX = std::clamp(pict.scalex, 1, 1000);
    p.scaleY = std::clamp(pict.scaley, 1, 1000);
    const QStringList own = props.value(QStringLiteral("orvPlacement")).split(u',');
    // An absent property splits into a single empty piece, so it fails this count and the shape or
    // inline properties are used. A complete one wins over them, because it returns before they
    // are looked at.
    if (own.size() == 8) {
        int v[8];
        bool ok = true;
        for (int i = 0; i < 8; ++i)
            v[i] = std::clamp(own[i].trimmed().toInt(&ok), -31680, 31680);
        if (ok) {
            p.placement = {std::clamp(v[0], 0, 3), v[1], v[2], std::clamp(v[3], 1, 3), v[4], v[5], v[6], v[7]};
            return p;
        }
    }
    // An inline picture without properties gets no placement at all, so insertPicture leaves the
    // placement properties unset.
    if (!inShape && props.isEmpty())
        return std::nullopt;
    TextControl::ImagePlacement& pl = p.placement;
    if (inShape) {
        // Word's shapes keep 1/8 inch to the left and the right unless told otherwise.
        pl.distanceLeft = twipsFromEmu(shapeNumber(props, "dxWrapDistLeft", 114300));
        pl.distanceRight = twipsFromEmu(shapeNumber(props, "dxWrapDistRight", 114300));
        pl.distanceTop = twipsFromEmu(shapeNumber(props, "dyWrapDistTop"));
        pl.distanceBottom = twipsFromEmu(shapeNumber(props, "dyWrapDistBottom"));
        pl.textflow = shape.wrap == 1 ? 2 : 3;
        // The two numberings differ: 2 and 3 change places. Only without a named alignment does
        // the left edge of the shape's box set the horizontal position.
        switch (shapeNumber(props, "posh")) {
        case 1: pl.alignment = 1; break;
        case 2: pl.alignment = 3; break;
        case 3: pl.alignment = 2; break;
        default: pl.alignment = 0; pl.posX = std::clamp(shape.left, 0, 31680);
        }
        pl.posY = std::clamp(shape.top, 0, 31680);
    } else {
        pl.distanceLeft = twipsFromEmu(shapeNumber(props, "dxWrapDistLeft"));
        pl.distanceRight = twipsFromEmu(shapeNumber(props, "dxWrapDistRight"));
        pl.distanceTop = twipsFromEmu(shapeNumber(props, "dyWrapDistTop"));
        pl.distanceBottom = twipsFromEmu(shapeNumber(props, "dyWrapDistBottom"));
    }
    return p;
}

}

void Reader::insertPicture()
{
    // A shape's picture waits for the shape's properties, which may come after it.
    if (st_.inShape && !shape_.hasPicture) {
        shape_.pict = pict_;
        shape_.hasPicture = true;
        return;
    }
    insertPicture(pict_, placementFrom(pict_.props, false, shape_, pict_));
}

// Decodes a collected picture and puts it at the sink's cursor. Data that Qt cannot load is left
// out without failing the read, and so are pictures after the first 1000; the count is tested
// first, which spares decoding them.
void Reader::insertPicture(const PictCtx& pict, const std::optional<TextControl::ImageProperties>& placed)
{
    const QByteArray bytes = QByteArray::fromHex(pict.hex);
    QImage image;
    if (images_ >= 1000 || !image.loadFromData(bytes) || st_.sink < 0)
        return;
    Sink& k = sink();
    if (k.table && !st_.inTable)
        closeTable(k);
    if (st_.inTable)
        ensureCell(k);
    // The counter keeps two copies of the same image apart under different names.
    const QString name = QStringLiteral("orvimg:r%1-%2").arg(++images_).arg(qHash(bytes));
    k.doc->addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat f;
    f.setName(name);
    // There are 15 twips to a pixel at 96 dots per inch: a goal of 2880 gives 192 pixels, and a
    // scale of 50 makes that 96.
    const double w = pict.wgoal > 0 ? pict.wgoal / 15.0 : image.width();
    const double h = pict.hgoal > 0 ? pict.hgoal / 15.0 : image.height();
    f.setWidth(w * std::clamp(pict.scalex, 1, 1000) / 100.0);
    f.setHeight(h * std::clamp(pict.scaley, 1, 1000) / 100.0);
    QByteArray keep = bytes;
    // PNG and JPEG data are kept byte for byte; another format that Qt could load is stored as
    // PNG.
    if (!bytes.startsWith("\x89PNG") && !bytes.startsWith("\xFF\xD8")) {
        keep.clear();
        QBuffer buffer(&keep);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    f.setProperty(txprop::ImageBytes, keep);
    if (placed)
        setPictureProperties(f, placed->placement, placed->scaleX, placed->scaleY);
    insertPlacedImage(k.cur, f);
}

// Inside a shape, the properties of its picture go into the shape's map too, where endShape looks
// for them.
QMap<QString, QString>* Reader::shapeProperties() { return st_.inShape ? &shape_.props : &pict_.props; }

void Reader::endShapeValue()
{
    QMap<QString, QString>* props = shapeProperties();
    const QString name = shape_.name.trimmed();
    // The limit keeps the map at 64 entries. Name and value are emptied either way, so the next
    // pair does not add to this one.
    if (!name.isEmpty() && props->size() < 64)
        props->insert(name, shape_.value);
    shape_.name.clear();
    shape_.value.clear();
}

// Runs from closeGroup while the shape's state is still current, so the picture lands in the right
// part and table cell. A shape without a picture inserts nothing, and the context is reset for the
// next shape.
void Reader::endShape()
{
    if (shape_.hasPicture) {
        st_.inShape = false;
        insertPicture(shape_.pict, placementFrom(shape_.props, true, shape_, shape_.pict));
    }
    shape_ = ShapeCtx();
}

// Takes the first argument of a field instruction: "Nom client" \* MERGEFORMAT gives Nom client,
// and an unquoted Nom \* Upper gives Nom. Without a closing quote the rest of the text is taken.
QString unquote(QString s)
{
    s = s.trimmed();
    if (s.startsWith(u'"')) {
        const int end = s.indexOf(u'"', 1);
        return s.mid(1, end < 0 ? -1 : end - 1);
    }
    const int sp = s.indexOf(u' ');
    return sp < 0 ? s : s.left(sp);
}

// Turns the instruction collected so far into properties of the character format, so the
// instruction group must come before the result group. Text inserted in the result then carries
// the field, and the closing brace drops the properties again.
void Reader::startFieldResult()
{
    st_.dest = Dest::Body;
    if (st_.field < 0)
        return;
    FieldCtx& fc = fields_[st_.field];
    const QString instr = fc.instr.trimmed();
    const QString word = instr.section(u' ', 0, 0).toUpper();
    const QString rest = instr.section(u' ', 1);
    int type;
    QString data, typeData;
    if (word == u"MERGEFIELD") {
        type = TextControl::MergeFieldType;
        data = unquote(rest);
    } else if (word == u"HYPERLINK") {
        type = TextControl::LinkFieldType;
        QString r = rest.trimmed();
        // \l names a place inside the document: HYPERLINK \l "top" becomes #top.
        if (r.startsWith(u"\\l"))
            r = u'#' + unquote(r.mid(2));
        else
            r = unquote(r);
        typeData = r;
    } else {
        return;   // other fields (page numbers, dates) keep only their result
    }
    // Attributes from an orvfld group override the type and data derived from the instruction; the
    // link target in typeData is kept.
    if (fc.hasAttrs) {
        type = fc.type;
        data = fc.data;
    }
    // A second result group of the same field reuses the identifier, so both pieces stay one
    // field.
    if (!fc.id)
        fc.id = ctl_.newFieldId();
    st_.cf.setProperty(txprop::FieldId, fc.id);
    st_.cf.setProperty(txprop::FieldData, data);
    st_.cf.setProperty(txprop::FieldType, type);
    st_.cf.setProperty(txprop::FieldTypeData, typeData);
    st_.cf.setProperty(txprop::FieldChangeable, fc.changeable);
    st_.cf.setProperty(txprop::FieldDeleteable, fc.deleteable);
    if (type == TextControl::LinkFieldType) {
        st_.cf.setAnchor(true);
        st_.cf.setAnchorHref(typeData);
    }
}

// Maps a header or footer word to its document part, -1 for other words. run() also uses it to
// recognise header and footer groups marked with \*.
int partOf(const QByteArray& w)
{
    if (w == "header" || w == "headerr")
        return TextControl::Header;
    if (w == "headerf")
        return TextControl::FirstHeader;
    if (w == "headerl")
        return TextControl::EvenHeader;
    if (w == "footer" || w == "footerr")
        return TextControl::Footer;
    if (w == "footerf")
        return TextControl::FirstFooter;
    if (w == "footerl")
        return TextControl::EvenFooter;
    return -1;
}

// A word inside a destination (a picture, a shape, a table of lists, fonts or colours, a
// field's attributes) belongs to it; true when it did.
bool Reader::destinationWord(const QByteArray& w, int n)
{
    // Words in a skipped group are swallowed, so nothing inside can switch the destination back;
    // only the closing brace does.
    if (st_.dest == Dest::Skip)
        return true;
    if (st_.dest == Dest::Pict) {
        if (w == "picwgoal") pict_.wgoal = n;
        else if (w == "pichgoal") pict_.hgoal = n;
        else if (w == "picscalex") pict_.scalex = n;
        else if (w == "picscaley") pict_.scaley = n;
        else if (w == "picprop") st_.dest = Dest::ShapeProps;
        else if (w == "bin") st_.dest = Dest::Skip;
        return true;
    }
    // A shape's or a picture's properties.
    if (st_.dest == Dest::ShapeProps || st_.dest == Dest::ShapeName || st_.dest == Dest::ShapeValue) {
        if (w == "sn") {
            st_.dest = Dest::ShapeName;
            shape_.name.clear();
        } else if (w == "sv") {
            st_.dest = Dest::ShapeValue;
            // Marks this group as the one whose end stores the pair. A name group needs no mark:
            // its text simply waits in shape_.name for the value.
            st_.owner = true;
            shape_.value.clear();
        } else if (w == "pict" && st_.dest == Dest::ShapeValue) {
            // A picture given as a property value takes over the group's destination. At its end
            // insertPicture stores it with the shape and does not place it yet.
            st_.dest = Dest::Pict;
            st_.owner = true;
            pict_ = PictCtx{};
        } else if (st_.inShape && st_.dest == Dest::ShapeProps) {
            if (w == "shpleft") shape_.left = n;
            else if (w == "shptop") shape_.top = n;
            else if (w == "shpright") shape_.right = n;
            else if (w == "shpbottom") shape_.bottom = n;
            else if (w == "shpwr") shape_.wrap = n;
        }
        return true;
    }
    if (st_.dest == Dest::ListTable) {
        // The levels of a list come before its \listid, so their formats gather in levelNfc_ and
        // are filed once the identifier is known. A level starts as 23 and a later \levelnfc
        // corrects the last one. Level texts and list names are skipped because they are not
        // document text.
        if (w == "list") { listId_ = 0; levelNfc_.clear(); }
        else if (w == "listlevel") levelNfc_.append(23);
        else if (w == "levelnfc" || w == "levelnfcn") { if (!levelNfc_.isEmpty()) levelNfc_.last() = n; }
        else if (w == "listid") { listId_ = n; if (listLevels_.size() < 1000) listLevels_[n] = levelNfc_; }
        else if (w == "leveltext" || w == "levelnumbers" || w == "listname") st_.dest = Dest::Skip;
        return true;
    }
    if (st_.dest == Dest::ListOverrides) {
        // The list identifier comes before the override number: \listid5\ls1 records that override
        // 1 means list 5.
        if (w == "listid") overrideList_ = n;
        else if (w == "ls" && overrides_.size() < 1000) overrides_[n] = overrideList_;
        return true;
    }
    if (st_.dest == Dest::FontTable) {
        // In this table \f numbers the entry and does not select a font. Alternative names are
        // skipped, or they would be added to the font's own name.
        if (w == "f") fontNum_ = n;
        else if (w == "falt" || w == "panose") st_.dest = Dest::Skip;
        return true;
    }
    if (st_.dest == Dest::ColorTable) {
        if (w == "red") red_ = n;
        else if (w == "green") green_ = n;
        else if (w == "blue") blue_ = n;
        return true;
    }
    if (st_.dest == Dest::OrvField) {
        if (st_.field < 0) return true;
        FieldCtx& fc = fields_[st_.field];
        fc.hasAttrs = true;
        if (w == "orvtype") fc.type = n;
        else if (w == "orvchg") fc.changeable = n != 0;
        else if (w == "orvdel") fc.deleteable = n != 0;
        else if (w == "u") {
            // Destination words do not reach formatWord, so Unicode characters in field data are
            // handled here; text() adds them to the data.
            text(QString(QChar(char16_t(n < 0 ? n + 65536 : n))));
            skipChars_ = st_.uc; // the stand-in character after it is not part of the data
        }
        return true;
    }
    return false;
}

// A word that opens a group of its own: a shape, a table, a skipped destination, a picture, a
// header or footer, a field; true when it was one.
bool Reader::groupWord(const QByteArray& w, int n)
{
    if (w == "shp") {
        // A shape inside a shape (a group of shapes) is read as its first one's part.
        if (!st_.inShape) {
            // Only the outermost shape resets the context and becomes the owner, so the end of an
            // inner one does not insert the picture early.
            shape_ = ShapeCtx();
            st_.inShape = true;
            st_.shapeOwner = true;
        }
        return true;
    }
    if (w == "shpinst" && st_.inShape) { st_.dest = Dest::ShapeProps; return true; }
    // The stand-in an office suite writes for readers without shapes: the picture is read.
    if (w == "shprslt" && st_.inShape && shape_.hasPicture) { st_.dest = Dest::Skip; return true; }
    if (w == "fonttbl") { st_.dest = Dest::FontTable; return true; }
    if (w == "colortbl") { st_.dest = Dest::ColorTable; return true; }
    if (w == "listtable") { st_.dest = Dest::ListTable; return true; }
    if (w == "listoverridetable") { st_.dest = Dest::ListOverrides; return true; }
    // Groups whose text must not show up in the document. Some repeat what is read elsewhere:
    // listtext and pntext hold the bullet or number that the list draws itself, and nonshppict is
    // a second copy of a picture.
    static const QList<QByteArray> skipped{"stylesheet", "info", "listtext", "revtbl",
        "rsidtbl", "generator", "xmlnstbl", "pgdsctbl", "latentstyles", "themedata", "colorschememapping",
        "datastore", "footnote", "annotation", "nonshppict", "ftnsep", "ftnsepc", "aftnsep", "aftnsepc",
        "pntext", "pntxta", "pntxtb", "objdata", "fldtype", "template", "filetbl", "mmathPr"};
    if (skipped.contains(w)) { st_.dest = Dest::Skip; return true; }
    if (w == "pict") {
        st_.dest = Dest::Pict;
        st_.owner = true;
        pict_ = PictCtx{};
        return true;
    }
    if (const int part = partOf(w); part >= 0) {
        ctl_.setHeaderFooter(part, true);
        Sink& k = sinks_[part];
        // The part is emptied at its first mention only. \header and \headerr share a part, so the
        // second of them is added to the first.
        if (!k.doc) {
            k.doc = ctl_.document(part);
            k.doc->clear();
            k.cur = QTextCursor(k.doc);
        }
        st_.sink = part;
        // The surrounding text may be in a table cell, but the header or footer starts outside
        // one.
        st_.inTable = false;
        return true;
    }
    if (w == "field") {
        if (fields_.size() < 100000) {
            // The instruction and result groups lie inside this one and inherit the index, which
            // is how both find the same field.
            fields_.push_back({});
            st_.field = int(fields_.size()) - 1;
        }
        return true;
    }
    if (w == "fldinst") { st_.dest = Dest::FieldInst; return true; }
    if (w == "fldrslt") { startFieldResult(); return true; }
    if (w == "orvfld") { st_.dest = Dest::OrvField; return true; }
    return false;
}

// Characters, character and paragraph formats, tables and the page set-up.
void Reader::formatWord(const QByteArray& w, bool has, int n)
{
    // A toggle word without a parameter switches on: \b is bold, \b0 ends it.
    const int v = has ? n : 1;
    QTextCharFormat& cf = st_.cf;
    QTextBlockFormat& bf = st_.bf;
    auto pt = [](int twips) { return twips / 15.0; };
    // An index outside the table gives an invalid colour, which the callers treat as clearing the
    // colour.
    auto color = [&](int i) { return i >= 0 && i < colors_.size() ? colors_[i] : QColor(); };
    // Characters.
    if (w == "par") endParagraph();
    else if (w == "line") text(QString(QChar(QChar::LineSeparator)));
    else if (w == "tab") text(QStringLiteral("\t"));
    else if (w == "emdash") text(QString(QChar(0x2014)));
    else if (w == "endash") text(QString(QChar(0x2013)));
    else if (w == "bullet") text(QString(QChar(0x2022)));
    else if (w == "lquote") text(QString(QChar(0x2018)));
    else if (w == "rquote") text(QString(QChar(0x2019)));
    else if (w == "ldblquote") text(QString(QChar(0x201C)));
    else if (w == "rdblquote") text(QString(QChar(0x201D)));
    else if (w == "u") {
        text(QString(QChar(char16_t(n < 0 ? n + 65536 : n))));
        skipChars_ = st_.uc;
    } else if (w == "uc") st_.uc = std::clamp(n, 0, 10);
    else if (w == "page") {
        if (st_.dest == Dest::Body) {
            // Ends a paragraph that already has text, so the break falls after it. The mark must
            // be set afterwards, because endParagraph runs prepareBlock, which would use it up.
            if (!sink().cur.block().text().isEmpty())
                endParagraph();
            sink().pageBreak = true;
        }
    }
    // Character formats.
    else if (w == "plain") {
        QTextCharFormat f = plainFormat();
        // \plain resets the look of the text, not its field. Without this copy, the rest of a
        // result would fall out of its field or link at the first \plain.
        for (int p : {txprop::FieldId, txprop::FieldData, txprop::FieldType, txprop::FieldTypeData,
                      txprop::FieldChangeable, txprop::FieldDeleteable, int(QTextFormat::AnchorHref), int(QTextFormat::IsAnchor)})
            if (cf.hasProperty(p))
                f.setProperty(p, cf.property(p));
        cf = f;
    } else if (w == "b") cf.setFontWeight(v ? QFont::Bold : QFont::Normal);
    else if (w == "i") cf.setFontItalic(v != 0);
    else if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw") cf.setFontUnderline(v != 0);
    else if (w == "ulnone") cf.setFontUnderline(false);
    else if (w == "strike") cf.setFontStrikeOut(v != 0);
    else if (w == "fs") { if (n > 0 && n < 4000) cf.setFontPointSize(n / 2.0); }
    else if (w == "f") { if (fonts_.contains(n)) cf.setFontFamilies({fonts_.value(n)}); }
    else if (w == "cf") { const QColor c = color(n); if (c.isValid()) cf.setForeground(c); else cf.clearForeground(); }
    else if (w == "cb" || w == "chcbpat" || w == "highlight") { const QColor c = color(n); if (c.isValid()) cf.setBackground(c); else cf.clearBackground(); }
    else if (w == "super") cf.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (w == "sub") cf.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    else if (w == "nosupersub") cf.setVerticalAlignment(QTextCharFormat::AlignNormal);
    else if (w == "deff") defaultFont_ = n;
    // Paragraph formats.
    else if (w == "pard") { bf = QTextBlockFormat(); st_.inTable = false; }
    else if (w == "ql") bf.setAlignment(Qt::AlignLeft);
    else if (w == "qc") bf.setAlignment(Qt::AlignHCenter);
    else if (w == "qr") bf.setAlignment(Qt::AlignRight);
    else if (w == "qj") bf.setAlignment(Qt::AlignJustify);
    else if (w == "li") bf.setLeftMargin(pt(n));
    else if (w == "ri") bf.setRightMargin(pt(n));
    else if (w == "fi") bf.setTextIndent(pt(n));
    else if (w == "sb") bf.setTopMargin(pt(n));
    else if (w == "sa") bf.setBottomMargin(pt(n));
    else if (w == "tx" || w == "tb") {
        QList<QTextOption::Tab> tabs = bf.tabPositions();
        if (tabs.size() < 100) {
            QTextOption::TabType type = QTextOption::LeftTab;
            // The alignment word comes before the position: \tqr\tx9000 gives a right tab at 9000
            // / 15 = 600. The waiting type is removed once used, so the next tab is a left one
            // again.
            if (bf.hasProperty(QTextFormat::UserProperty + 130))
                type = QTextOption::TabType(bf.intProperty(QTextFormat::UserProperty + 130));
            tabs.append(QTextOption::Tab(pt(n), type));
            bf.clearProperty(QTextFormat::UserProperty + 130);
            bf.setTabPositions(tabs);
        }
    } else if (w == "tqr") bf.setProperty(QTextFormat::UserProperty + 130, int(QTextOption::RightTab));
    else if (w == "tqc") bf.setProperty(QTextFormat::UserProperty + 130, int(QTextOption::CenterTab));
    else if (w == "pagebb") bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    else if (w == "ls") bf.setProperty(ListOverrideProp, n);
    else if (w == "ilvl") bf.setProperty(ListLevelProp, n);
    else if (w == "intbl") st_.inTable = true;
    // Tables.
    else if (w == "trowd") { sink().cellx.clear(); sink().cellFlags.clear(); sink().pendingFlags = 0; sink().rowHeight = 0; }
    else if (w == "cellx") {
        // The merge words come before the \cellx they belong to, so their flags are collected and
        // attached here. They are reset even when the limit of 63 drops the cell.
        Sink& k = sink();
        if (k.cellx.size() < 63) {
            k.cellx.append(n);
            k.cellFlags.append(k.pendingFlags);
        }
        k.pendingFlags = 0;
    }
    else if (w == "clmgf") sink().pendingFlags |= MergeFirst;
    else if (w == "clmrg") sink().pendingFlags |= MergeNext;
    else if (w == "clvmgf") sink().pendingFlags |= VMergeFirst;
    else if (w == "clvmrg") sink().pendingFlags |= VMergeNext;
    else if (w == "trrh") sink().rowHeight = std::min(std::abs(n), 31680);
    else if (w == "cell") endCell();
    else if (w == "row") {
        Sink& k = sink();
        // Only marks the end of the row. ensureCell adds the next one when content comes, so the
        // last \row of a table leaves no empty row behind.
        k.rowDone = true;
        if (k.table && k.row < 10000) {
            k.rowHeights.resize(k.row + 1, 0);
            k.rowHeights[k.row] = k.rowHeight;
            k.rowFlags.resize(k.row + 1);
            k.rowFlags[k.row] = k.cellFlags;
        }
    }
    // Page set-up.
    else if (w == "paperw" || w == "paperh" || w == "margl" || w == "margr" || w == "margt" || w == "margb"
             || w == "landscape") {
        // Reads the whole set-up and writes it back with one value changed, so the words may come
        // in any order. Sizes are in twips, held between 0 and 31680.
        PageSetup p = ctl_.pageSetup();
        const int t = std::clamp(n, 0, 31680);
        if (w == "paperw") p.width = t;
        else if (w == "paperh") p.height = t;
        else if (w == "margl") p.marginLeft = t;
        else if (w == "margr") p.marginRight = t;
        else if (w == "margt") p.marginTop = t;
        else if (w == "margb") p.marginBottom = t;
        else p.landscape = true;
        ctl_.setPageSetup(p);
    }
}

// The order matters: the same word can mean something else inside a destination, as \f does in the
// font table, so formats come last.
void Reader::control(const QByteArray& w, bool has, int n)
{
    // Destinations first.
    if (destinationWord(w, n) || groupWord(w, n))
        return;
    formatWord(w, has, n);
}

// The end of a group: its picture, shape value or shape is made, and the state before it comes
// back. False when the document's outer group ended.
bool Reader::closeGroup()
{
    if (stack_.empty())
        return false;
    // These three need the state of the group that is closing, so they run before the outer state
    // is restored.
    if (st_.owner && st_.dest == Dest::Pict)
        insertPicture();
    if (st_.owner && st_.dest == Dest::ShapeValue)
        endShapeValue();
    if (st_.shapeOwner)
        endShape();
    const State inner = st_;
    st_ = stack_.back();
    stack_.pop_back();
    // Leaving a header or footer closes a table still open there; its sink remains for a later
    // group of the same part.
    if (inner.sink != st_.sink && sinks_.count(inner.sink))
        closeTable(sinks_[inner.sink]);
    // An empty stack means that the outermost group has closed. run() stops there and ignores what
    // follows.
    return !stack_.empty();
}

// A control word and its parameter, at pos_ just after the backslash; the blank that ends it
// is part of it.
void Reader::readWord(QByteArray& word, bool& has, long long& n)
{
    const qsizetype size = in_.size();
    qsizetype s = pos_;
    // At most 32 letters are taken for a word, which bounds it on broken input.
    while (pos_ < size && pos_ - s < 32 && ((in_[pos_] >= 'a' && in_[pos_] <= 'z') || (in_[pos_] >= 'A' && in_[pos_] <= 'Z')))
        ++pos_;
    word = in_.mid(s, pos_ - s);
    has = false;
    n = 0;
    bool neg = false;
    if (pos_ < size && in_[pos_] == '-') {
        neg = true;
        ++pos_;
    }
    int digits = 0;
    while (pos_ < size && in_[pos_] >= '0' && in_[pos_] <= '9') {
        // Digits after the tenth are consumed but not counted, so the 64-bit value cannot
        // overflow. The clamp below is symmetric, so the result can be negated as an int: "\li-720
        // x" gives li and -720, with the blank taken along.
        if (digits++ < 10)
            n = n * 10 + (in_[pos_] - '0');
        has = true;
        ++pos_;
    }
    n = std::clamp(neg ? -n : n, -2147483647LL, 2147483647LL);
    if (pos_ < size && in_[pos_] == ' ')
        ++pos_;
}

// Closes what is open and drops the empty paragraph a final paragraph mark leaves.
void Reader::finish()
{
    for (auto& [part, k] : sinks_) {
        closeTable(k);
        QTextDocument* doc = k.doc;
        if (!doc)
            continue;
        QTextBlock last = doc->lastBlock();
        QTextBlock prev = last.previous();
        // Length 1 is a block holding nothing but its separator. It stays when it is the only
        // block or follows a table, where deleting backwards would reach into the table.
        if (last.length() == 1 && prev.isValid() && !QTextCursor(prev).currentTable()) {
            QTextCursor c(doc);
            c.movePosition(QTextCursor::End);
            c.deletePreviousChar();
        }
    }
}

// Scans the input once and drives the rest of the reader. The signature is tested before the
// control is cleared, so input that is not RTF leaves it untouched. Input that ends before its
// closing braces still counts as read.
bool Reader::run(const QByteArray& in)
{
    in_ = in;
    if (!in_.startsWith("{\\rtf"))
        return false;
    ctl_.clear();
    Sink& main = sinks_[TextControl::MainText];
    main.doc = ctl_.document(TextControl::MainText);
    main.cur = QTextCursor(main.doc);
    st_.cf = plainFormat();
    bool pendingStar = false;
    const qsizetype size = in_.size();
    QByteArray run;
    // Bytes are collected so that a run is decoded and inserted in one piece. Whatever changes the
    // state has to flush first, or earlier text would take the later format.
    auto flush = [&] {
        if (!run.isEmpty()) {
            text(fromCp1252(run));
            run.clear();
        }
    };
    while (pos_ < size) {
        const char c = in_[pos_];
        if (c == '{') {
            flush();
            if (stack_.size() >= maxDepth)
                return false;
            stack_.push_back(st_);
            // The copied state must not own what the outer group opened.
            st_.owner = false;
            st_.shapeOwner = false;
            ++pos_;
        } else if (c == '}') {
            flush();
            ++pos_;
            if (!closeGroup())
                break;
        } else if (c == '\\') {
            ++pos_;
            if (pos_ >= size)
                break;
            const char d = in_[pos_];
            if ((d >= 'a' && d <= 'z') || (d >= 'A' && d <= 'Z')) {
                QByteArray word;
                bool has;
                long long n;
                readWord(word, has, n);
                if (skipChars_ > 0 && word != "u") {
                    --skipChars_;
                    continue;
                }
                flush();
                if (pendingStar) {
                    pendingStar = false;
                    static const QList<QByteArray> known{"fldinst", "orvfld", "shppict", "pict", "listtable", "listoverridetable",
                                                         "shpinst", "picprop"};
                    // \* marks a destination that a reader may skip when it does not know it; the
                    // group is then ignored to its closing brace.
                    if (!known.contains(word) && partOf(word) < 0) {
                        st_.dest = Dest::Skip;
                        continue;
                    }
                }
                // The bytes after \bin may hold braces and backslashes, so exactly n are jumped
                // over, at most to the end of the input.
                if (word == "bin" && has && n > 0) {
                    pos_ += std::min<qsizetype>(n, size - pos_);   // binary data is not read
                    continue;
                }
                control(word, has, int(n));
            } else if (d == '\'') {
                ++pos_;
                if (pos_ + 1 < size + 1) {
                    // \'e9 gives byte E9, which joins the buffer and is decoded as Windows-1252
                    // with its neighbours.
                    const QByteArray hx = in_.mid(pos_, 2);
                    pos_ += hx.size();
                    bool ok = false;
                    const int b = hx.toInt(&ok, 16);
                    if (skipChars_ > 0) {
                        --skipChars_;
                        continue;
                    }
                    if (ok && st_.dest == Dest::Pict)
                        continue;
                    if (ok)
                        run += char(b);
                }
            } else {
                ++pos_;
                if (skipChars_ > 0) {
                    --skipChars_;
                    continue;
                }
                if (d == '*') {
                    flush();
                    pendingStar = true;
                } else if (d == '~') {
                    // The no-break space goes to text() directly, so the bytes before it must
                    // leave the buffer first.
                    flush();
                    text(QString(QChar(QChar::Nbsp)));
                } else if (d == '_') {
                    run += '-';
                } else if (d == '\\' || d == '{' || d == '}') {
                    run += d;
                } else if (d == '\n' || d == '\r') {
                    // A backslash before a line end is another way to write \par; bare line ends
                    // only break up the file and are ignored below.
                    flush();
                    endParagraph();
                }
            }
        } else if (c == '\r' || c == '\n') {
            ++pos_;
        } else {
            if (st_.dest == Dest::Pict) {
                // Picture digits bypass the text buffer and stop growing at 64 MiB.
                if (pict_.hex.size() < 64 * 1024 * 1024)
                    pict_.hex += c;
            } else if (skipChars_ > 0) {
                --skipChars_;
            } else {
                run += c;
            }
            ++pos_;
        }
    }
    flush();
    finish();
    return true;
}

}

// Replaces the whole content, or inserts the main text at the selection. Insertion reads into a
// scratch control first, so a failed read leaves the target as it was; the scratch control's
// headers, footers and page set-up are not carried over.
bool readRtf(TextControl& control, const QByteArray& rtf, bool atSelection)
{
    if (!atSelection) {
        Reader r(control);
        return r.run(rtf);
    }
    TextControl scratch;
    Reader r(scratch);
    if (!r.run(rtf))
        return false;
    QTextDocument* src = scratch.document(TextControl::MainText);
    // Fields coming in get ids of this control.
    QMap<int, int> ids;
    for (int id : scratch.fieldIds())
        ids[id] = 0;
    for (auto it = ids.begin(); it != ids.end(); ++it)
        it.value() = control.newFieldId();
    // The pieces are gathered before any is changed, because setting a format can split or join
    // the fragments being walked.
    QList<QPair<QPair<int, int>, QTextCharFormat>> pieces;
    for (QTextBlock b = src->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            QTextCharFormat f = it.fragment().charFormat();
            const int id = f.intProperty(txprop::FieldId);
            if (id) {
                // The identifier is held 100000 higher while it waits and lowered again when
                // written: a new identifier 7 is stored as 100007 and ends as 7.
                f.setProperty(txprop::FieldId, ids.value(id) + 100000);
                pieces.append({{it.fragment().position(), it.fragment().length()}, f});
            }
        }
    for (auto& p : pieces) {
        p.second.setProperty(txprop::FieldId, p.second.intProperty(txprop::FieldId) - 100000);
        QTextCursor c(src);
        c.setPosition(p.first.first);
        c.setPosition(p.first.first + p.first.second, QTextCursor::KeepAnchor);
        c.setCharFormat(p.second);
    }
    QTextDocument* dst = control.document();
    for (QTextBlock b = src->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                // An image format holds only the name of its picture, so the picture itself must
                // be registered under that name in the target document.
                const QString name = it.fragment().charFormat().toImageFormat().name();
                dst->addResource(QTextDocument::ImageResource, QUrl(name),
                                 src->resource(QTextDocument::ImageResource, QUrl(name)));
            }
    QTextCursor c(dst);
    c.setPosition(control.selStart());
    // The cursor spans the current selection, which the inserted fragment replaces; afterwards the
    // selection starts behind the new text.
    c.setPosition(control.selStart() + control.selLength(), QTextCursor::KeepAnchor);
    c.insertFragment(QTextDocumentFragment(src));
    control.setSelStart(c.position());
    // A fragment brings its pictures' formats; their floats come anew.
    placeFloats(dst);
    return true;
}

}
