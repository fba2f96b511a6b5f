/*
 * Turns the XML parts of a DOCX package into Qt text documents held by a TextControl. run() opens
 * the zip, checks the main part before clearing the control, loads styles and numbering, then
 * walks the body. container() hands on paragraphs and tables, paragraph() settles the formats, and
 * runs() sends text, pictures and field marks to the cursor of a Ctx. Table cells go back through
 * container() with a Ctx of their own; header and footer parts take the same walk afterwards. The
 * stack of open fields in the Ctx decides which text is shown and which field it belongs to.
 */
#include "platform/TextControl.h"
#include "platform/TextControlFormats.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPointer>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <map>
#include <pugixml.hpp>
#include <zip.h>

// The DOCX reader: a WordprocessingML package written by an office suite or by our writer,
// with its styles resolved into direct formats, lists, tables (widths, heights, merged cells),
// pictures, page set-up, header and footer parts, page breaks and MERGEFIELD and HYPERLINK
// fields. It reads outside input: entry sizes, counts and nesting are bounded.
namespace orv::platform {
namespace {

// Limit in bytes on an entry's unpacked size, checked before its buffer is allocated.
constexpr zip_uint64_t maxEntry = 64 * 1024 * 1024;
// Shared by container() and runs(), which call themselves for nested content: beyond this depth
// the inner content is skipped, so a deeply nested file cannot exhaust the stack.
constexpr int maxDepth = 40;

// Reads a WordprocessingML switch: the element without a value means on, so <w:b/> is bold and
// <w:b w:val="0"/> is not. "none" counts as off for w:u. A missing node also gives true, so
// callers check first that the element exists.
bool onOff(pugi::xml_node n)
{
    const pugi::xml_attribute v = n.attribute("w:val");
    if (!v)
        return true;
    const std::string s = v.value();
    return !(s == "0" || s == "false" || s == "off" || s == "none");
}

int intAttr(pugi::xml_node n, const char* name, int fallback = 0)
{
    const pugi::xml_attribute a = n.attribute(name);
    if (!a)
        return fallback;
    const long long v = std::strtoll(a.value(), nullptr, 10);
    // The clamp keeps the value inside int, and lets callers negate it or take its absolute value
    // without overflow.
    return int(std::clamp(v, -2000000000LL, 2000000000LL));
}

// QString::fromUtf8 drops a byte-order mark at the start, but in an element's text it is a
// character of the text (a zero-width no-break space), kept like any other.
QString str(const char* s)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return utf8(QByteArrayView(s));
}

// Names match by exact case. An unknown name, "none" included, gives an invalid colour, which the
// caller tests with isValid().
QColor namedHighlight(const std::string& s)
{
    static const std::map<std::string, QColor> colors{{"yellow", Qt::yellow}, {"green", Qt::green}, {"cyan", Qt::cyan},
        {"magenta", Qt::magenta}, {"blue", Qt::blue}, {"red", Qt::red}, {"darkBlue", Qt::darkBlue}, {"darkCyan", Qt::darkCyan},
        {"darkGreen", Qt::darkGreen}, {"darkMagenta", Qt::darkMagenta}, {"darkRed", Qt::darkRed}, {"darkYellow", Qt::darkYellow},
        {"darkGray", Qt::darkGray}, {"lightGray", Qt::lightGray}, {"black", Qt::black}, {"white", Qt::white}};
    auto it = colors.find(s);
    return it == colors.end() ? QColor() : it->second;
}

// One open field. It starts in its instructions, moves to its result at the separator and leaves
// the stack at its end mark; type, data and id are filled in when separateField() recognises the
// instruction.
struct FieldState {
    QString instr;
    // False while the instructions are being read; insert() drops text as long as one open field
    // is in this state.
    bool result = false;
    bool applied = false;   // this field marks its result's characters
    // Tells endField() whether the result held text or a placeholder has to be written.
    bool wroteText = false;
    int type = 0;
    QString data{}, typeData{};
    int id = 0;
};

// The writing position in one document or table cell, with what belongs to it: the relationships
// of its part, its lists and its open fields.
struct Ctx {
    QTextDocument* doc = nullptr;
    QTextCursor cur;
    // True while the cursor stands in an empty block that already exists: the next paragraph
    // formats that block instead of adding one, which would leave a blank line above it.
    bool fresh = true;
    std::map<std::string, std::string> rels;
    std::string base = "word/";
    // Keyed by numbering id and level, so that paragraphs apart in the text continue one list. The
    // QPointer turns null if the document deletes the list.
    std::map<std::pair<int, int>, QPointer<QTextList>> lists;
    std::vector<FieldState> fields;
    QTextBlockFormat block;
};

// Reads one package into one control. The style and numbering tables, the picture and table
// counters and the nesting depth are shared by the main text and the header and footer parts.
class DocxReader {
public:
    explicit DocxReader(TextControl& control) : ctl_(control) {}
    ~DocxReader()
    {
        // Discarding closes the archive without writing. It runs before the members are destroyed,
        // so data_, which the archive reads from, is still there.
        if (zip_)
            zip_discard(zip_);
    }

    bool run(const QByteArray& bytes);

private:
    TextControl& ctl_;
    zip_t* zip_ = nullptr;
    // Keeps the package's bytes alive as long as zip_ is open, because the zip source points into
    // them.
    QByteArray data_;
    // styleById_ holds handles to nodes inside styles_, so this document must stay loaded as long
    // as they are used.
    pugi::xml_document styles_, numbering_;
    std::map<std::string, pugi::xml_node> styleById_;
    std::map<int, int> numToAbstract_;
    // Abstract numbering id, then level, to the name of the number format, such as "decimal".
    std::map<int, std::map<int, std::string>> abstractFormats_;
    int tableIds_ = 10;
    int images_ = 0;
    int depth_ = 0;

    QByteArray entry(const std::string& name) const;
    std::map<std::string, std::string> relsOf(const std::string& part) const;
    void readStyles();
    void charStyle(QTextCharFormat& f, const std::string& id, int guard = 0) const;
    void paraStyle(QTextBlockFormat& bf, QTextCharFormat& cf, pugi::xml_node& numPr, const std::string& id, int guard = 0) const;
    static void applyRPr(QTextCharFormat& f, pugi::xml_node rPr);
    static void applyPPr(QTextBlockFormat& bf, pugi::xml_node pPr);

    void container(Ctx& ctx, pugi::xml_node parent);
    void paragraph(Ctx& ctx, pugi::xml_node p);
    void runs(Ctx& ctx, pugi::xml_node parent, const QTextCharFormat& base);
    void runElement(Ctx& ctx, pugi::xml_node r, const QTextCharFormat& base);
    void table(Ctx& ctx, pugi::xml_node tbl);
    void insert(Ctx& ctx, const QString& text, const QTextCharFormat& f);
    void picture(Ctx& ctx, const std::string& rid, double widthPx, double heightPx, const QTextCharFormat& f,
                 const std::optional<TextControl::ImagePlacement>& placement = std::nullopt);
    static std::optional<TextControl::ImagePlacement> drawingPlacement(pugi::xml_node drawing);
    void startField(Ctx& ctx, const QString& instr);
    void separateField(Ctx& ctx);
    void endField(Ctx& ctx);
    QTextCharFormat withField(const Ctx& ctx, QTextCharFormat f) const;
    void readPart(int part, const std::string& target, const std::map<std::string, std::string>& rels);
};

// Returns the unpacked entry, its name matched without regard to case. A missing entry, an unknown
// or too large size and a read error all give an empty array, which callers treat as an absent
// part.
QByteArray DocxReader::entry(const std::string& name) const
{
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(zip_, name.c_str(), ZIP_FL_NOCASE, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || st.size > maxEntry)
        return {};
    zip_file_t* f = zip_fopen(zip_, name.c_str(), ZIP_FL_NOCASE);
    if (!f)
        return {};
    QByteArray out(qsizetype(st.size), Qt::Uninitialized);
    const zip_int64_t n = zip_fread(f, out.data(), st.size);
    zip_fclose(f);
    if (n < 0)
        return {};
    // A read that ends early leaves the rest of the buffer uninitialised, so it is cut to the
    // bytes received.
    out.resize(qsizetype(n));
    return out;
}

// Maps the relationship ids of a part to entry names. For word/document.xml it reads
// word/_rels/document.xml.rels, where the target media/a.png becomes word/media/a.png and
// /word/media/a.png loses its slash. External targets, such as web links, stay as written. A part
// without relationships gives an empty map.
std::map<std::string, std::string> DocxReader::relsOf(const std::string& part) const
{
    std::map<std::string, std::string> rels;
    const size_t slash = part.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : part.substr(0, slash + 1);
    const std::string file = slash == std::string::npos ? part : part.substr(slash + 1);
    const QByteArray bytes = entry(dir + "_rels/" + file + ".rels");
    pugi::xml_document d;
    if (bytes.isEmpty() || !d.load_buffer(bytes.constData(), size_t(bytes.size())))
        return rels;
    for (pugi::xml_node r : d.child("Relationships").children("Relationship")) {
        std::string target = r.attribute("Target").value();
        if (std::string(r.attribute("TargetMode").value()) != "External") {
            if (!target.empty() && target[0] == '/')
                target = target.substr(1);
            else
                target = dir + target;
        }
        rels[r.attribute("Id").value()] = target;
    }
    return rels;
}

// Indexes the styles by id and the list formats by numbering id and level. Both parts are
// optional: without them the maps stay empty and paragraphs keep their direct formats.
void DocxReader::readStyles()
{
    const QByteArray s = entry("word/styles.xml");
    if (!s.isEmpty() && styles_.load_buffer(s.constData(), size_t(s.size())))
        for (pugi::xml_node st : styles_.child("w:styles").children("w:style"))
            styleById_[st.attribute("w:styleId").value()] = st;
    const QByteArray n = entry("word/numbering.xml");
    if (!n.isEmpty() && numbering_.load_buffer(n.constData(), size_t(n.size()))) {
        pugi::xml_node root = numbering_.child("w:numbering");
        for (pugi::xml_node a : root.children("w:abstractNum"))
            for (pugi::xml_node lvl : a.children("w:lvl"))
                abstractFormats_[intAttr(a, "w:abstractNumId")][intAttr(lvl, "w:ilvl")] =
                    lvl.child("w:numFmt").attribute("w:val").value();
        // A paragraph names a w:num, which points to the abstract numbering that holds the level
        // formats; this map is the step between them.
        for (pugi::xml_node num : root.children("w:num"))
            numToAbstract_[intAttr(num, "w:numId")] = intAttr(num.child("w:abstractNumId"), "w:val");
    }
}

// Lays the run properties over f. Properties not mentioned keep the value they had, which is what
// lets defaults, styles and direct formats be applied one after another.
void DocxReader::applyRPr(QTextCharFormat& f, pugi::xml_node rPr)
{
    if (!rPr)
        return;
    for (pugi::xml_node n : rPr.children()) {
        const std::string name = n.name();
        if (name == "w:rFonts") {
            // pugixml gives an empty string for a missing attribute, so the pointer can be read;
            // with neither attribute present the inherited font stays.
            const char* family = n.attribute("w:ascii") ? n.attribute("w:ascii").value() : n.attribute("w:hAnsi").value();
            if (*family)
                f.setFontFamilies({str(family)});
        } else if (name == "w:b") {
            f.setFontWeight(onOff(n) ? QFont::Bold : QFont::Normal);
        } else if (name == "w:i") {
            f.setFontItalic(onOff(n));
        } else if (name == "w:strike") {
            f.setFontStrikeOut(onOff(n));
        } else if (name == "w:u") {
            f.setFontUnderline(onOff(n));
        } else if (name == "w:sz") {
            // Sizes are in half points: 24 is 12 pt and 21 is 10.5 pt. Zero, negative and very
            // large values leave the inherited size.
            const int hp = intAttr(n, "w:val");
            if (hp > 0 && hp < 4000)
                f.setFontPointSize(hp / 2.0);
        } else if (name == "w:color") {
            // The value is six hex digits without the #. "auto" makes an invalid colour and
            // removes an inherited one, so the text returns to the default colour.
            const QColor c(QString(u'#') + str(n.attribute("w:val").value()));
            if (c.isValid())
                f.setForeground(c);
            else
                f.clearForeground();
        } else if (name == "w:shd") {
            const QColor c(QString(u'#') + str(n.attribute("w:fill").value()));
            if (c.isValid())
                f.setBackground(c);
        } else if (name == "w:highlight") {
            const QColor c = namedHighlight(n.attribute("w:val").value());
            if (c.isValid())
                f.setBackground(c);
        } else if (name == "w:vertAlign") {
            const std::string v = n.attribute("w:val").value();
            f.setVerticalAlignment(v == "superscript" ? QTextCharFormat::AlignSuperScript
                                   : v == "subscript"  ? QTextCharFormat::AlignSubScript
                                                       : QTextCharFormat::AlignNormal);
        }
    }
}

// Lays the paragraph properties over bf, in the same way as applyRPr() does for characters.
void DocxReader::applyPPr(QTextBlockFormat& bf, pugi::xml_node pPr)
{
    if (!pPr)
        return;
    // 1440 twips and 96 pixels are both one inch, hence 15 twips a pixel: an indent of 720 becomes
    // 48.
    auto px = [](int twips) { return twips / 15.0; };
    for (pugi::xml_node n : pPr.children()) {
        const std::string name = n.name();
        if (name == "w:jc") {
            const std::string v = n.attribute("w:val").value();
            if (v == "center")
                bf.setAlignment(Qt::AlignHCenter);
            else if (v == "right" || v == "end")
                bf.setAlignment(Qt::AlignRight);
            else if (v == "both" || v == "distribute")
                bf.setAlignment(Qt::AlignJustify);
            else
                bf.setAlignment(Qt::AlignLeft);
        } else if (name == "w:ind") {
            // w:start and w:end are the newer names of w:left and w:right; the older name wins
            // when both are present.
            if (n.attribute("w:left") || n.attribute("w:start"))
                bf.setLeftMargin(px(intAttr(n, n.attribute("w:left") ? "w:left" : "w:start")));
            if (n.attribute("w:right") || n.attribute("w:end"))
                bf.setRightMargin(px(intAttr(n, n.attribute("w:right") ? "w:right" : "w:end")));
            if (n.attribute("w:firstLine"))
                bf.setTextIndent(px(intAttr(n, "w:firstLine")));
            // A hanging indent is a negative first-line indent: 360 twips gives -24 pixels. It is
            // read after w:firstLine and so wins over it.
            if (n.attribute("w:hanging"))
                bf.setTextIndent(-px(intAttr(n, "w:hanging")));
        } else if (name == "w:spacing") {
            if (n.attribute("w:before"))
                bf.setTopMargin(px(intAttr(n, "w:before")));
            if (n.attribute("w:after"))
                bf.setBottomMargin(px(intAttr(n, "w:after")));
        } else if (name == "w:tabs") {
            QList<QTextOption::Tab> tabs;
            for (pugi::xml_node t : n.children("w:tab")) {
                const std::string v = t.attribute("w:val").value();
                // Bounds the number of tab stops taken from one paragraph.
                if (v == "clear" || tabs.size() >= 100)
                    continue;
                tabs.append(QTextOption::Tab(px(intAttr(t, "w:pos")), v == "right" || v == "end" ? QTextOption::RightTab
                                                                      : v == "center"             ? QTextOption::CenterTab
                                                                                                  : QTextOption::LeftTab));
            }
            bf.setTabPositions(tabs);
        } else if (name == "w:pageBreakBefore") {
            if (onOff(n))
                bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        }
    }
}

// Applies the style's ancestors first and the style itself last, so the nearest definition wins.
// An unknown id changes nothing. The guard ends a chain of styles that are based on each other in
// a circle.
void DocxReader::charStyle(QTextCharFormat& f, const std::string& id, int guard) const
{
    auto it = styleById_.find(id);
    if (it == styleById_.end() || guard > 20)
        return;
    const std::string basedOn = it->second.child("w:basedOn").attribute("w:val").value();
    if (!basedOn.empty())
        charStyle(f, basedOn, guard + 1);
    applyRPr(f, it->second.child("w:rPr"));
}

// Works like charStyle() for a paragraph style, which carries block, character and list
// properties. numPr ends up as the one of the nearest style that has it, and is left alone when
// the chain has none.
void DocxReader::paraStyle(QTextBlockFormat& bf, QTextCharFormat& cf, pugi::xml_node& numPr, const std::string& id, int guard) const
{
    auto it = styleById_.find(id);
    if (it == styleById_.end() || guard > 20)
        return;
    const std::string basedOn = it->second.child("w:basedOn").attribute("w:val").value();
    if (!basedOn.empty())
        paraStyle(bf, cf, numPr, basedOn, guard + 1);
    applyPPr(bf, it->second.child("w:pPr"));
    if (pugi::xml_node n = it->second.child("w:pPr").child("w:numPr"))
        numPr = n;
    applyRPr(cf, it->second.child("w:rPr"));
}

// Stamps the format with the field it is written in. separateField() marks no field inside a
// marked one, so there is at most one to find and the loop stops at it.
QTextCharFormat DocxReader::withField(const Ctx& ctx, QTextCharFormat f) const
{
    for (const FieldState& fs : ctx.fields) {
        if (!fs.applied)
            continue;
        f.setProperty(txprop::FieldId, fs.id);
        f.setProperty(txprop::FieldData, fs.data);
        f.setProperty(txprop::FieldType, fs.type);
        f.setProperty(txprop::FieldTypeData, fs.typeData);
        f.setProperty(txprop::FieldChangeable, true);
        f.setProperty(txprop::FieldDeleteable, true);
        if (fs.type == TextControl::LinkFieldType) {
            f.setAnchor(true);
            f.setAnchorHref(fs.typeData);
        }
        break;
    }
    return f;
}

// Writes text at the cursor with the open field's marks. One field still in its instructions, at
// whatever level, is enough to suppress the text.
void DocxReader::insert(Ctx& ctx, const QString& text, const QTextCharFormat& f)
{
    if (text.isEmpty())
        return;
    // Characters of a field's instructions are not text.
    for (const FieldState& fs : ctx.fields)
        if (!fs.result)
            return;
    // Remembered for endField(), which writes a placeholder for a field whose result had no text.
    for (FieldState& fs : ctx.fields)
        if (fs.applied)
            fs.wroteText = true;
    ctx.cur.insertText(text, withField(ctx, f));
}

// Takes the first argument of a field instruction: "First name" \* MERGEFORMAT gives First name,
// and Name \* MERGEFORMAT gives Name. If the closing quote is missing, the rest of the text is
// taken.
QString unquoted(QString s)
{
    s = s.trimmed();
    if (s.startsWith(u'"')) {
        const int end = s.indexOf(u'"', 1);
        return s.mid(1, end < 0 ? -1 : end - 1);
    }
    const int sp = s.indexOf(u' ');
    return sp < 0 ? s : s.left(sp);
}

// Opens a field in its instruction state. A w:fldChar field starts with an empty instruction that
// w:instrText elements fill; the other forms pass it whole.
void DocxReader::startField(Ctx& ctx, const QString& instr)
{
    if (ctx.fields.size() < 20)
        ctx.fields.push_back({instr});
}

// Ends the instructions of the innermost field and decides what it is. A second separator has no
// effect, since the field is already in its result.
void DocxReader::separateField(Ctx& ctx)
{
    if (ctx.fields.empty() || ctx.fields.back().result)
        return;
    FieldState& fs = ctx.fields.back();
    fs.result = true;
    for (size_t i = 0; i + 1 < ctx.fields.size(); ++i)
        if (ctx.fields[i].applied)
            return;   // a field inside a merge field or link keeps only its result
    // The instruction MERGEFIELD "Name" \* MERGEFORMAT splits into the word MERGEFIELD and the
    // rest, from which unquoted() takes Name. Skipping empty sections lets several blanks count as
    // one.
    const QString instr = fs.instr.trimmed();
    const QString word = instr.section(u' ', 0, 0, QString::SectionSkipEmpty).toUpper();
    const QString rest = instr.section(u' ', 1, -1, QString::SectionSkipEmpty);
    if (word == u"MERGEFIELD") {
        fs.type = TextControl::MergeFieldType;
        fs.data = unquoted(rest);
    } else if (word == u"HYPERLINK") {
        fs.type = TextControl::LinkFieldType;
        const QString r = rest.trimmed();
        // The switch \l names a place in the document: \l "top" becomes #top, the form that an
        // anchor in w:hyperlink gets too.
        fs.typeData = r.startsWith(u"\\l") ? u'#' + unquoted(r.mid(2)) : unquoted(r);
    } else {
        // Other fields stay unmarked; the result stored in the file is inserted as ordinary text.
        return;
    }
    fs.id = ctl_.newFieldId();
    // With an id of 0 the field is not marked, and its result is kept as plain text.
    fs.applied = fs.id != 0;
}

void DocxReader::endField(Ctx& ctx)
{
    if (ctx.fields.empty())
        return;
    // A field may end without a separator; its instructions are then evaluated here, so that it
    // can still be marked and shown.
    if (!ctx.fields.back().result)
        separateField(ctx);
    const FieldState fs = ctx.fields.back();
    // A field written without its result still shows itself.
    if (fs.applied && !fs.wroteText)
        ctx.cur.insertText(fs.type == TextControl::LinkFieldType ? fs.typeData : u'[' + fs.data + u']', withField(ctx, ctx.cur.charFormat()));
    // Removed after the placeholder is written, because withField() finds the field's marks on
    // this stack. An empty MERGEFIELD Name shows as [Name], an empty link as its target.
    ctx.fields.pop_back();
}

namespace {

// Twips from an EMU text (635 a twip), bounded.
int docxTwips(const char* emu) { return int(std::clamp<long long>(std::strtoll(emu, nullptr, 10) / 635, 0, 31680)); }

}

// Where a drawing stands: in the line (inline) or anchored to its paragraph, on its side, the
// text round it or above and below it, with its distances.
std::optional<TextControl::ImagePlacement> DocxReader::drawingPlacement(pugi::xml_node drawing)
{
    TextControl::ImagePlacement pl;
    pugi::xml_node box = drawing.child("wp:anchor");
    const bool anchored = bool(box);
    if (!anchored)
        box = drawing.child("wp:inline");
    if (!box)
        return std::nullopt;
    // A missing distance reads as an empty string and gives 0. 114300 EMU gives 180 twips.
    pl.distanceTop = docxTwips(box.attribute("distT").value());
    pl.distanceBottom = docxTwips(box.attribute("distB").value());
    pl.distanceLeft = docxTwips(box.attribute("distL").value());
    pl.distanceRight = docxTwips(box.attribute("distR").value());
    if (!anchored)
        return pl;
    // The text stands above and below the picture for 2; every other kind of wrapping is taken as
    // 3.
    pl.textflow = box.child("wp:wrapTopAndBottom") ? 2 : 3;
    const pugi::xml_node h = box.child("wp:positionH");
    // The side is given either as a named alignment or as an offset. With a name posX keeps its
    // default; without one, an offset of 914400 EMU becomes 1440 twips, and a negative one becomes
    // 0.
    const std::string side = h.child("wp:align").text().get();
    if (side == "left" || side == "inside")
        pl.alignment = 1;
    else if (side == "right" || side == "outside")
        pl.alignment = 2;
    else if (side == "center")
        pl.alignment = 3;
    else
        pl.posX = docxTwips(h.child("wp:posOffset").text().get());
    pl.posY = docxTwips(box.child("wp:positionV").child("wp:posOffset").text().get());
    return pl;
}

// Loads the picture behind a relationship id and inserts it at the cursor. An unknown id, a
// missing entry or data that Qt cannot decode inserts nothing, and after 1000 pictures in the
// package the others are left out.
void DocxReader::picture(Ctx& ctx, const std::string& rid, double w, double h, const QTextCharFormat& f,
                         const std::optional<TextControl::ImagePlacement>& placement)
{
    auto it = ctx.rels.find(rid);
    if (it == ctx.rels.end() || images_ >= 1000)
        return;
    QByteArray bytes = entry(it->second);
    QImage image;
    if (bytes.isEmpty() || !image.loadFromData(bytes))
        return;
    // PNG and JPEG data are kept byte for byte; other formats are stored again as PNG, so
    // ImageBytes holds one of these two.
    if (!bytes.startsWith("\x89PNG") && !bytes.startsWith("\xFF\xD8")) {
        bytes.clear();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    // The counter runs through all parts of the package, so two pictures never share a resource
    // name even when their bytes are equal.
    const QString name = QStringLiteral("orvimg:d%1-%2").arg(++images_).arg(qHash(bytes));
    ctx.doc->addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat img;
    // The run's format goes in first; name, size and bytes are then set on top of it.
    img.merge(f);
    img.setName(name);
    // A size of 0 means none was given, and the picture's own size in pixels is used. A picture
    // 400 wide shown at 200 gets a scale of 50 below.
    img.setWidth(w > 0 ? w : image.width());
    img.setHeight(h > 0 ? h : image.height());
    img.setProperty(txprop::ImageBytes, bytes);
    if (placement) {
        // The scale: the size shown against the picture's own.
        const int sx = image.width() > 0 ? int(std::clamp<double>(std::round(img.width() * 100 / image.width()), 1, 1000)) : 100;
        const int sy = image.height() > 0 ? int(std::clamp<double>(std::round(img.height() * 100 / image.height()), 1, 1000)) : 100;
        setPictureProperties(img, *placement, sx, sy);
    }
    QTextImageFormat placed = withField(ctx, img).toImageFormat();
    insertPlacedImage(ctx.cur, placed);
}

// Settles the run's format and then handles its children in document order, since text, breaks,
// pictures and field marks can share one run.
void DocxReader::runElement(Ctx& ctx, pugi::xml_node r, const QTextCharFormat& base)
{
    QTextCharFormat f = base;
    pugi::xml_node rPr = r.child("w:rPr");
    if (pugi::xml_node rs = rPr.child("w:rStyle"))
        charStyle(f, rs.attribute("w:val").value());
    // Direct properties come after the character style so that they override it.
    applyRPr(f, rPr);
    for (pugi::xml_node n : r.children()) {
        const std::string name = n.name();
        if (name == "w:t") {
            insert(ctx, str(n.text().get()), f);
        } else if (name == "w:tab") {
            insert(ctx, QStringLiteral("\t"), f);
        } else if (name == "w:br" || name == "w:cr") {
            if (std::string(n.attribute("w:type").value()) == "page") {
                // A page break becomes a new block that starts on a new page. Copying the current
                // block format keeps margins and alignment for the text that follows in the same
                // paragraph.
                QTextBlockFormat bf = ctx.cur.blockFormat();
                bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
                ctx.cur.insertBlock(bf, f);
            } else {
                // Other breaks stay inside the block as a line separator, so the paragraph is not
                // split.
                insert(ctx, QString(QChar(QChar::LineSeparator)), f);
            }
        } else if (name == "w:noBreakHyphen") {
            insert(ctx, QStringLiteral("-"), f);
        } else if (name == "w:fldChar") {
            const std::string kind = n.attribute("w:fldCharType").value();
            if (kind == "begin")
                startField(ctx, {});
            else if (kind == "separate")
                separateField(ctx);
            else if (kind == "end")
                endField(ctx);
        } else if (name == "w:instrText") {
            // An instruction can be spread over several runs, so the pieces are joined until the
            // separator. Once it holds 4000 characters, further pieces are dropped.
            if (!ctx.fields.empty() && !ctx.fields.back().result && ctx.fields.back().instr.size() < 4000)
                ctx.fields.back().instr += str(n.text().get());
        } else if (name == "w:drawing") {
            // The picture reference and the size lie at different depths of the drawing, so both
            // are searched in the whole subtree. At 96 pixels an inch a pixel is 9525 EMU: 952500
            // is shown as 100 pixels. Without an extent the size is 0 and picture() uses the
            // picture's own.
            const pugi::xml_node blip = n.find_node([](pugi::xml_node x) { return std::string(x.name()) == "a:blip"; });
            const pugi::xml_node ext = n.find_node([](pugi::xml_node x) { return std::string(x.name()) == "wp:extent"; });
            // An extent is a whole number of EMU, read as one (strtod would follow the user's locale).
            picture(ctx, blip.attribute("r:embed").value(), double(std::strtoll(ext.attribute("cx").value(), nullptr, 10)) / 9525,
                    double(std::strtoll(ext.attribute("cy").value(), nullptr, 10)) / 9525, f, drawingPlacement(n));
        } else if (name == "w:pict" || name == "w:object") {
            // The older VML form; no size is read from it, so the picture appears in its own size.
            const pugi::xml_node data = n.find_node([](pugi::xml_node x) { return std::string(x.name()) == "v:imagedata"; });
            if (data)
                picture(ctx, data.attribute("r:id").value(), 0, 0, f);
        }
    }
}

// Walks the inline content of a paragraph or of a wrapper inside it. Elements not named here are
// skipped, among them w:del, so text deleted under change tracking does not appear.
void DocxReader::runs(Ctx& ctx, pugi::xml_node parent, const QTextCharFormat& base)
{
    if (++depth_ > maxDepth) {
        // The count is taken back on this way out too; otherwise later siblings would be counted
        // as nested and skipped.
        --depth_;
        return;
    }
    for (pugi::xml_node n : parent.children()) {
        const std::string name = n.name();
        if (name == "w:r") {
            runElement(ctx, n, base);
        } else if (name == "w:hyperlink") {
            // A link to a relationship takes its target from the part's map; a link within the
            // document becomes # and the bookmark's name.
            QString target;
            const std::string rid = n.attribute("r:id").value();
            if (!rid.empty() && ctx.rels.count(rid))
                target = str(ctx.rels.at(rid).c_str());
            else if (n.attribute("w:anchor"))
                target = u'#' + str(n.attribute("w:anchor").value());
            // The element is replayed as a HYPERLINK field, so that links written either way get
            // the same marks, nesting rule and placeholder.
            startField(ctx, QStringLiteral("HYPERLINK \"%1\"").arg(target));
            separateField(ctx);
            runs(ctx, n, base);
            endField(ctx);
        } else if (name == "w:fldSimple") {
            startField(ctx, str(n.attribute("w:instr").value()));
            separateField(ctx);
            runs(ctx, n, base);
            // These wrappers add nothing to the text themselves; their runs are read as if they
            // stood directly in the paragraph.
            endField(ctx);
        } else if (name == "w:ins" || name == "w:smartTag" || name == "w:sdt" || name == "w:sdtContent"
                   || name == "w:customXml" || name == "w:moveTo") {
            runs(ctx, n, base);
        }
    }
    --depth_;
}

// Builds the paragraph's formats from the general to the particular: document defaults, style
// chain, direct properties. Then it places the block, joins it to its list and reads the runs.
// Each layer overwrites the one before, so the order of the calls matters.
void DocxReader::paragraph(Ctx& ctx, pugi::xml_node p)
{
    QTextBlockFormat bf;
    QTextCharFormat cf;
    if (pugi::xml_node def = styles_.child("w:styles").child("w:docDefaults")) {
        applyRPr(cf, def.child("w:rPrDefault").child("w:rPr"));
        applyPPr(bf, def.child("w:pPrDefault").child("w:pPr"));
    }
    pugi::xml_node pPr = p.child("w:pPr");
    pugi::xml_node numPr;
    std::string styleId = pPr.child("w:pStyle").attribute("w:val").value();
    // A paragraph that names no style takes the one marked as the default paragraph style, if the
    // package has one.
    if (styleId.empty())
        for (const auto& [id, st] : styleById_) {
            const std::string def = st.attribute("w:default").value();
            if (std::string(st.attribute("w:type").value()) == "paragraph" && (def == "1" || def == "true")) {
                styleId = id;
                break;
            }
        }
    paraStyle(bf, cf, numPr, styleId);
    applyPPr(bf, pPr);
    // A direct w:numPr replaces the style's as a whole. With a w:numId of 0 it takes the paragraph
    // out of a list that its style asks for.
    if (pPr.child("w:numPr"))
        numPr = pPr.child("w:numPr");
    applyRPr(cf, pPr.child("w:rPr"));
    const int numId = intAttr(numPr.child("w:numId"), "w:val");
    // Levels run from 0 to 8, the nine that WordprocessingML defines.
    const int level = std::clamp(intAttr(numPr.child("w:ilvl"), "w:val"), 0, 8);

    // The list's own indent, set below from the level, places the paragraph; margins kept here
    // would be added to it.
    if (numId > 0) {
        bf.clearProperty(QTextFormat::BlockLeftMargin);
        bf.clearProperty(QTextFormat::TextIndent);
    }
    if (ctx.fresh) {
        ctx.cur.setBlockFormat(bf);
        ctx.cur.setBlockCharFormat(cf);
        ctx.fresh = false;
    } else {
        ctx.cur.insertBlock(bf, cf);
    }
    if (numId > 0) {
        // A reference into the map, so the list created below is stored for the next paragraph
        // with the same id and level.
        QPointer<QTextList>& list = ctx.lists[{numId, level}];
        if (list) {
            list->add(ctx.cur.block());
        } else {
            // A missing format name or one not listed here gives a disc bullet.
            const std::string fmt = abstractFormats_[numToAbstract_[numId]][level];
            QTextListFormat lf;
            lf.setStyle(fmt == "decimal" || fmt == "decimalZero" ? QTextListFormat::ListDecimal
                        : fmt == "lowerLetter"                   ? QTextListFormat::ListLowerAlpha
                        : fmt == "upperLetter"                   ? QTextListFormat::ListUpperAlpha
                        : fmt == "lowerRoman"                    ? QTextListFormat::ListLowerRoman
                        : fmt == "upperRoman"                    ? QTextListFormat::ListUpperRoman
                                                                 : QTextListFormat::ListDisc);
            // Level 0 has indent 1, so each level stands one step further in.
            lf.setIndent(level + 1);
            list = ctx.cur.createList(lf);
        }
    }
    runs(ctx, p, cf);
}

// Works in three passes: the rows are collected to learn the size of the grid, then the cells are
// filled, then spans are merged. An empty table inserts nothing and leaves the cursor where it
// was.
void DocxReader::table(Ctx& ctx, pugi::xml_node tbl)
{
    QList<int> widths;
    for (pugi::xml_node g : tbl.child("w:tblGrid").children("w:gridCol"))
        if (widths.size() < 63)
            widths.append(std::max(1, intAttr(g, "w:w", 1440)));
    // A cell placed by grid column, not by its number in the row: after a cell that spans columns
    // 0 and 1, the next one has column 2.
    struct Cell {
        pugi::xml_node node;
        int column = 0, span = 1;
        int vmerge = 0;   // 1 restart, 2 continue
    };
    std::vector<std::vector<Cell>> rows;
    QList<int> heights;
    int columns = int(widths.size());
    for (pugi::xml_node tr : tbl.children("w:tr")) {
        if (rows.size() >= 10000)
            break;
        std::vector<Cell> cells;
        int c = intAttr(tr.child("w:trPr").child("w:gridBefore"), "w:val");
        for (pugi::xml_node tc : tr.children("w:tc")) {
            pugi::xml_node tcPr = tc.child("w:tcPr");
            Cell cell{tc, c, std::clamp(intAttr(tcPr.child("w:gridSpan"), "w:val", 1), 1, 63)};
            // A w:vMerge without a value continues the cell above; "restart" begins a new merged
            // cell.
            if (pugi::xml_node vm = tcPr.child("w:vMerge"))
                cell.vmerge = std::string(vm.attribute("w:val").value()) == "restart" ? 1 : 2;
            // A cell that would reach beyond column 63 ends its row; it and the cells after it are
            // left out.
            if (c + cell.span > 63)
                break;
            cells.push_back(cell);
            c += cell.span;
        }
        // Rows may be wider than w:tblGrid says; the table takes the widest, and columns without a
        // width get 1440 twips below.
        columns = std::max(columns, c);
        const pugi::xml_node h = tr.child("w:trPr").child("w:trHeight");
        // One entry for each row, so the list lines up with the table; a row without a height gets
        // 0.
        heights.append(std::clamp(intAttr(h, "w:val"), 0, 31680));
        rows.push_back(std::move(cells));
    }
    if (rows.empty() || columns < 1)
        return;
    widths.resize(columns, 1440);
    QTextTableFormat tf;
    tf.setProperty(txprop::TableId, tableIds_++);
    tf.setBorder(1);
    tf.setCellPadding(2);
    setTableWidths(tf, widths);
    tf.setProperty(txprop::TableRowHeights, QVariant::fromValue(heights));
    QTextTable* t = ctx.cur.insertTable(int(rows.size()), columns, tf);
    // All cells are filled before the merges, while every grid position is still a cell of its
    // own.
    for (int r = 0; r < int(rows.size()); ++r)
        for (const Cell& cell : rows[r]) {
            // The content of a continued cell is not read; the cell that started the merge
            // supplies the text.
            if (cell.vmerge == 2)
                continue;
            // Relationships are copied because the cell belongs to the same part. Lists and open
            // fields are not, so a list in a cell starts on its own and a field around the table
            // does not mark the cell's text.
            Ctx inner;
            inner.doc = ctx.doc;
            inner.cur = t->cellAt(r, cell.column).firstCursorPosition();
            inner.rels = ctx.rels;
            inner.base = ctx.base;
            container(inner, cell.node);
        }
    for (int r = 0; r < int(rows.size()); ++r)
        for (const Cell& cell : rows[r]) {
            int n = 1;
            // Counts the rows below that continue this cell in the same column and with the same
            // span. A restart in row 1 continued in rows 2 and 3 gives n = 3; the first row that
            // does not match ends it.
            if (cell.vmerge == 1)
                while (r + n < int(rows.size())) {
                    const auto& next = rows[r + n];
                    auto it = std::find_if(next.begin(), next.end(), [&](const Cell& x) { return x.column == cell.column; });
                    if (it == next.end() || it->vmerge != 2 || it->span != cell.span)
                        break;
                    ++n;
                }
            if (n > 1 || cell.span > 1)
                t->mergeCells(r, cell.column, n, cell.span);
        }
    // Qt keeps a block after a table. The cursor moves there and the block is marked fresh, so the
    // next paragraph uses it and no blank line appears.
    ctx.cur = t->lastCursorPosition();
    ctx.cur.movePosition(QTextCursor::NextBlock);
    ctx.fresh = true;
}

// Walks block content: the body, a table cell, or a header or footer. Content controls and
// insertion wrappers are opened and read in place. Cells come back here through table(), so nested
// tables count towards the depth limit.
void DocxReader::container(Ctx& ctx, pugi::xml_node parent)
{
    if (++depth_ > maxDepth) {
        --depth_;
        return;
    }
    for (pugi::xml_node n : parent.children()) {
        const std::string name = n.name();
        if (name == "w:p")
            paragraph(ctx, n);
        else if (name == "w:tbl")
            table(ctx, n);
        else if (name == "w:sdt")
            container(ctx, n.child("w:sdtContent"));
        else if (name == "w:customXml" || name == "w:ins")
            container(ctx, n);
    }
    --depth_;
}

// The parts that hold text keep an element's text that is only blanks: office suites write the
// blank between two words of different formats as a run of its own (`<w:t xml:space="preserve">
// </w:t>`), which pugixml's default parse drops.
constexpr unsigned kTextParse = pugi::parse_default | pugi::parse_ws_pcdata_single;

// Fills one header or footer from its own XML part, replacing what the control's document held.
void DocxReader::readPart(int part, const std::string& target, const std::map<std::string, std::string>& rels)
{
    (void)rels;
    const QByteArray bytes = entry(target);
    pugi::xml_document d;
    if (bytes.isEmpty() || !d.load_buffer(bytes.constData(), size_t(bytes.size()), kTextParse))
        return;
    // Switched on after the XML has loaded, so a missing or broken part does not produce an empty
    // header.
    ctl_.setHeaderFooter(part, true);
    Ctx ctx;
    ctx.doc = ctl_.document(part);
    ctx.doc->clear();
    ctx.cur = QTextCursor(ctx.doc);
    // Relationship ids belong to one part: the same id can name a different picture here than in
    // the main text.
    ctx.rels = relsOf(target);
    // The root element is w:hdr or w:ftr; taking the first child covers both.
    container(ctx, d.first_child());
}

// Reads the whole package into the control. Every return of false comes before ctl_.clear(), so a
// file that cannot be read leaves the control's content as it was. Missing styles, numbering or
// headers are not failures.
bool DocxReader::run(const QByteArray& bytes)
{
    data_ = bytes;
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to take over the buffer; it reads straight from data_.
    zip_source_t* src = zip_source_buffer_create(data_.constData(), zip_uint64_t(data_.size()), 0, &error);
    if (!src)
        return false;
    zip_ = zip_open_from_source(src, ZIP_RDONLY, &error);
    if (!zip_) {
        // After a failed open the source still belongs to the caller; after a successful one the
        // archive owns it.
        zip_source_free(src);
        return false;
    }
    const QByteArray main = entry("word/document.xml");
    pugi::xml_document d;
    if (main.isEmpty() || !d.load_buffer(main.constData(), size_t(main.size()), kTextParse))
        return false;
    pugi::xml_node body = d.child("w:document").child("w:body");
    if (!body)
        return false;
    ctl_.clear();
    // Must precede the walk, because paragraph() resolves styles and list formats from these
    // tables.
    readStyles();
    Ctx ctx;
    ctx.doc = ctl_.document(TextControl::MainText);
    ctx.cur = QTextCursor(ctx.doc);
    ctx.rels = relsOf("word/document.xml");
    container(ctx, body);

    // The section properties at the end of the body describe the last section. Without them the
    // first ones found inside a paragraph are used, and with none at all the control's page set-up
    // stays.
    pugi::xml_node sect = body.child("w:sectPr");
    if (!sect)
        sect = body.find_node([](pugi::xml_node x) { return std::string(x.name()) == "w:sectPr"; });
    PageSetup page = ctl_.pageSetup();
    if (pugi::xml_node sz = sect.child("w:pgSz")) {
        // Page sides are held between 1440 and 31680 twips, that is 1 to 22 inches; a missing
        // attribute keeps the control's value.
        page.width = std::clamp(intAttr(sz, "w:w", page.width), 1440, 31680);
        page.height = std::clamp(intAttr(sz, "w:h", page.height), 1440, 31680);
        page.landscape = std::string(sz.attribute("w:orient").value()) == "landscape";
    }
    if (pugi::xml_node m = sect.child("w:pgMar")) {
        // Word writes a negative top or bottom margin for one that headers must not push down. Its
        // size is what counts here: -1440 becomes 1440.
        page.marginTop = std::clamp(std::abs(intAttr(m, "w:top", page.marginTop)), 0, 31680);
        page.marginBottom = std::clamp(std::abs(intAttr(m, "w:bottom", page.marginBottom)), 0, 31680);
        page.marginLeft = std::clamp(intAttr(m, "w:left", page.marginLeft), 0, 31680);
        page.marginRight = std::clamp(intAttr(m, "w:right", page.marginRight), 0, 31680);
    }
    ctl_.setPageSetup(page);
    // The element is tested first because onOff() answers true for a missing node.
    const bool titlePage = sect.child("w:titlePg") && onOff(sect.child("w:titlePg"));
    for (pugi::xml_node ref : sect.children()) {
        const std::string name = ref.name();
        const bool header = name == "w:headerReference";
        if (!header && name != "w:footerReference")
            continue;
        // "default" or no type at all falls through to the ordinary header or footer.
        const std::string type = ref.attribute("w:type").value();
        int part = header ? TextControl::Header : TextControl::Footer;
        if (type == "first") {
            // A first-page part can remain in the file while the option is off; it is then not
            // shown and so not read.
            if (!titlePage)
                continue;
            part = header ? TextControl::FirstHeader : TextControl::FirstFooter;
        } else if (type == "even") {
            part = header ? TextControl::EvenHeader : TextControl::EvenFooter;
        }
        auto it = ctx.rels.find(ref.attribute("r:id").value());
        if (it != ctx.rels.end())
            readPart(part, it->second, ctx.rels);
    }
    return true;
}

}

// Without atSelection the document replaces the control's content; with it, the document is
// inserted at the selection.
bool readDocx(TextControl& control, const QByteArray& docx, bool atSelection)
{
    if (!atSelection) {
        DocxReader r(control);
        return r.run(docx);
    }
    // At the selection: read into a scratch control, then bring it in through our RTF, which
    // keeps every structure and gives the fields this control's ids.
    TextControl scratch;
    // The scratch control takes the whole reading, so a failure leaves the caller's control
    // unchanged.
    DocxReader r(scratch);
    if (!r.run(docx))
        return false;
    return control.loadFromMemory(scratch.saveToMemory(TextControl::Rtf), TextControl::Rtf, true);
}

}
