/*
 * Turns the text of a control, or just its selection, into a DOCX zip held in memory. writeDocx
 * has PartWriter walk each Qt document from frames to tables, paragraphs and runs, building
 * pugixml trees. The walks share one Package, which gathers relationships, picture bytes and lists
 * as they turn up. Numbering, relationships and content types are built from that Package, so they
 * must come after the last walk. zipPackage then serialises the trees and hands back the archive's
 * bytes, or an empty array when it fails.
 */
#include "platform/TextControl.h"
#include "platform/TextControlFormats.h"

#include <QColor>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include <pugixml.hpp>
#include <sstream>
#include <zip.h>

// The DOCX writer: the control's parts as a WordprocessingML package that office suites open
// with its fonts, character and paragraph formats, tabs, lists, tables with their widths and
// heights, pictures, page set-up, header and footer parts, page breaks, merge fields as
// MERGEFIELD fields and links as HYPERLINK fields.
namespace orv::platform {
namespace {

// The first two are XML namespaces, the rest relationship types. Readers compare them as plain
// identifiers, so they must match the standard character for character.
constexpr char wNs[] = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr char rNs[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr char relImage[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
constexpr char relHeader[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/header";
constexpr char relFooter[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer";
constexpr char relStyles[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
constexpr char relNumbering[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/numbering";
constexpr char relSettings[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings";

// pugixml takes UTF-8 text here. Callers pass c_str() of the temporary straight into an
// assignment, which copies the text before the temporary is destroyed.
std::string u8(const QString& s) { return s.toStdString(); }
std::string num(long long n) { return std::to_string(n); }

// What the parts have in common while they are written. One Package serves the headers, the
// footers and the body, so picture names, drawing ids, list numbers and relationship ids do not
// clash between them.
struct Package {
    struct Rel {
        std::string id, type, target;
    };
    std::vector<Rel> rels;
    std::vector<std::pair<std::string, QByteArray>> media;   // name in word/media, bytes
    // Formats in the order the lists were first met, kept in step with listObjects: entry i
    // belongs to the list whose number is i + 1.
    QList<QTextListFormat> lists;
    // Used just to recognise a list by its address. The pointers may outlive their document, so
    // nothing should dereference them once the walk is over.
    QList<const QTextList*> listObjects;
    int drawingIds = 0;

    // Records a relationship and gives the id by which XML can name it. Ids start at rId10, the
    // next being rId11, which leaves the lower ones to the fixed entries that relsXml writes.
    std::string addRel(const std::string& type, const std::string& target)
    {
        const std::string id = "rId" + num(int(rels.size()) + 10);
        rels.push_back({id, type, target});
        return id;
    }
    // Gives the list's number, registering the list with a copy of its format when it is new.
    // Numbers start at 1 because a w:numId of 0 means no numbering in WordprocessingML. The first
    // list met gets 1, and later paragraphs of that same list get 1 again.
    int listIndex(const QTextList* l)
    {
        int i = int(listObjects.indexOf(l));
        if (i < 0) {
            listObjects.append(l);
            lists.append(l->format());
            i = int(listObjects.size()) - 1;
        }
        return i + 1;
    }
};

// Writes the content of one Qt document below a node the caller supplies. It keeps no state
// between paragraphs; whatever must last goes into the Package.
class PartWriter {
public:
    PartWriter(Package& pkg, const QTextDocument* doc) : pkg_(pkg), doc_(doc) {}

    // Walks a frame in document order. Tables become w:tbl, while any other child frame is
    // flattened: its paragraphs go straight into the same parent, without the frame's own look or
    // position.
    void frame(pugi::xml_node parent, QTextFrame* fr)
    {
        bool wrote = false;
        for (auto it = fr->begin(); !it.atEnd(); ++it) {
            if (QTextFrame* child = it.currentFrame()) {
                if (auto* t = qobject_cast<QTextTable*>(child))
                    table(parent, t);
                else
                    frame(parent, child);
                continue;
            }
            paragraph(parent, it.currentBlock());
            wrote = true;
        }
        // The parent must not be left without a paragraph, so an empty one is added when this
        // frame held no block of its own. Blocks inside child frames do not count here.
        if (!wrote)
            parent.append_child("w:p");
    }

private:
    Package& pkg_;
    // Looked up for picture resources. It need not be the document being walked: for a selection
    // writeDocx walks a temporary copy but passes the control's own document.
    const QTextDocument* doc_;

    // Adds an element for each property that is set and nothing for the others, so unset
    // properties fall back to the defaults from stylesXml. Run relies on this to tell whether rPr
    // stayed empty.
    static void charFormat(pugi::xml_node rPr, const QTextCharFormat& f)
    {
        // Just the first family of the list is written; value(0) gives an empty string when there
        // is none.
        const QString family = f.fontFamilies().toStringList().value(0);
        if (!family.isEmpty()) {
            auto n = rPr.append_child("w:rFonts");
            for (const char* a : {"w:ascii", "w:hAnsi", "w:cs"})
                n.append_attribute(a) = u8(family).c_str();
        }
        // WordprocessingML has bold or not bold, so weights from Bold upwards count as bold and a
        // DemiBold run is written as normal.
        if (f.fontWeight() >= QFont::Bold)
            rPr.append_child("w:b");
        if (f.fontItalic())
            rPr.append_child("w:i");
        if (f.fontStrikeOut())
            rPr.append_child("w:strike");
        // An unset brush must not be written as black, hence both tests. QColor::name gives
        // "#ff0000", from which mid(1) and toUpper make the "FF0000" that w:val expects.
        if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
            rPr.append_child("w:color").append_attribute("w:val") = u8(f.foreground().color().name().mid(1).toUpper()).c_str();
        // w:sz counts half points: 10.5 pt becomes 21. Without a point size no element is written
        // and the default size applies.
        if (f.fontPointSize() > 0)
            rPr.append_child("w:sz").append_attribute("w:val") = qRound(f.fontPointSize() * 2);
        if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush) {
            auto shd = rPr.append_child("w:shd");
            shd.append_attribute("w:val") = "clear";
            shd.append_attribute("w:color") = "auto";
            shd.append_attribute("w:fill") = u8(f.background().color().name().mid(1).toUpper()).c_str();
        }
        if (f.fontUnderline())
            rPr.append_child("w:u").append_attribute("w:val") = "single";
        if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
            rPr.append_child("w:vertAlign").append_attribute("w:val") = "superscript";
        else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
            rPr.append_child("w:vertAlign").append_attribute("w:val") = "subscript";
    }

    // Appends a run with its formatting and returns it, ready for text or a drawing. The rPr is
    // made first because it has to precede the run's content, and is taken out again if charFormat
    // added nothing.
    static pugi::xml_node run(pugi::xml_node p, const QTextCharFormat& f)
    {
        auto r = p.append_child("w:r");
        auto rPr = r.append_child("w:rPr");
        charFormat(rPr, f);
        if (!rPr.first_child())
            r.remove_child(rPr);
        return r;
    }

    // Fills a run from a fragment's text. Ordinary characters collect in pending, and tabs and
    // line breaks become elements of their own, so "a", tab, "b" gives w:t, w:tab, w:t. Object
    // replacement characters, the two values 0xfdd0 and 0xfdd1 and the remaining control
    // characters are dropped.
    static void text(pugi::xml_node r, const QString& s)
    {
        QString pending;
        // Has to run before a w:tab or w:br is added, otherwise the text collected so far would
        // land behind it. With nothing pending it adds no empty w:t.
        auto flush = [&] {
            if (pending.isEmpty())
                return;
            auto t = r.append_child("w:t");
            // Without this, readers may strip spaces at the ends of the text, and words split over
            // two runs would lose the space between them.
            t.append_attribute("xml:space") = "preserve";
            t.text() = u8(pending).c_str();
            pending.clear();
        };
        // The order of the tests matters: tab and newline also lie below 0x20 and would be lost if
        // the control character test came first.
        for (qsizetype i = 0; i < s.size(); ++i) {
            const QChar c = s.at(i);
            const char16_t u = c.unicode();
            // A full surrogate pair is copied in one step, with i moved past its second half, so
            // the next test sees just the halves that stand alone.
            if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
                pending += c;
                pending += s.at(++i);
            } else if (c.isSurrogate() || u == 0xfffe || u == 0xffff) {
                // A half pair or a non-character has no UTF-8 form: written as is it would come
                // back as a "?" that was never in the letter.
            } else if (u == u'\t') {
                flush();
                r.append_child("w:tab");
            } else if (u == QChar::LineSeparator || u == u'\n') {
                flush();
                r.append_child("w:br");
            } else if (u == QChar::ObjectReplacementCharacter || u == 0xfdd0 || u == 0xfdd1 || (u < 0x20)) {
            } else {
                pending += c;
            }
        }
        flush();
    }

    // Adds a field mark in a run of its own. A field is begin, instruction, separate, the visible
    // result, then end; fieldStart writes the first three and paragraph writes the result and the
    // end.
    static void fieldChar(pugi::xml_node p, const char* kind)
    {
        p.append_child("w:r").append_child("w:fldChar").append_attribute("w:fldCharType") = kind;
    }

    // Opens a field and leaves it open: the caller must write the result runs and then an "end"
    // mark in the same paragraph. Links become HYPERLINK, any other field type becomes MERGEFIELD.
    static void fieldStart(pugi::xml_node p, const QTextCharFormat& f)
    {
        fieldChar(p, "begin");
        QString instr;
        if (f.intProperty(txprop::FieldType) == TextControl::LinkFieldType) {
            QString target = f.stringProperty(txprop::FieldTypeData);
            // The target stands between quotes in the instruction, so a quote inside it would end
            // it early; %22 is its form in a URL.
            target.replace(u'"', QStringLiteral("%22"));
            // A target starting with # points into the document itself: "#intro" becomes HYPERLINK
            // \l "intro", without the #.
            if (target.startsWith(u'#'))
                instr = QStringLiteral(" HYPERLINK \\l \"%1\" ").arg(target.mid(1));
            else
                instr = QStringLiteral(" HYPERLINK \"%1\" ").arg(target);
        } else {
            QString name = f.stringProperty(txprop::FieldData);
            // Quotes delimit a name with spaces, so those inside the name become apostrophes
            // first. First Name is then written as MERGEFIELD "First Name", while City stays bare.
            name.replace(u'"', u'\'');
            if (name.contains(u' '))
                name = u'"' + name + u'"';
            instr = QStringLiteral(" MERGEFIELD %1 \\* MERGEFORMAT ").arg(name);
        }
        auto t = p.append_child("w:r").append_child("w:instrText");
        t.append_attribute("xml:space") = "preserve";
        t.text() = u8(instr).c_str();
        fieldChar(p, "separate");
    }

    // Writes one picture as a DrawingML drawing in a run of its own and stores its bytes in the
    // Package. A picture whose format carries no bytes is left out altogether, before a name or an
    // id is used up.
    void picture(pugi::xml_node p, const QTextCharFormat& cf)
    {
        const QTextImageFormat f = cf.toImageFormat();
        const QByteArray bytes = f.property(txprop::ImageBytes).toByteArray();
        if (bytes.isEmpty())
            return;
        // The decoded image serves just for its pixel size, for a side on which the format gives
        // no size. Width and height are decided separately.
        const QImage img = doc_->resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
        const double w = f.width() > 0 ? f.width() : img.width();
        const double h = f.height() > 0 ? f.height() : img.height();
        // The extension comes from the leading bytes, and contentTypesXml must declare it: it has
        // defaults for "png" and "jpeg", so a new extension here needs an entry there.
        const bool jpeg = bytes.startsWith("\xFF\xD8");
        const std::string name = "image" + num(int(pkg_.media.size()) + 1) + (jpeg ? ".jpeg" : ".png");
        pkg_.media.push_back({name, bytes});
        const std::string rid = pkg_.addRel(relImage, "media/" + name);
        // Pixels to EMU at 96 per inch: 914400 / 96 = 9525, so a width of 200 gives 1905000.
        const long long cx = std::llround(w * 9525), cy = std::llround(h * 9525);
        // Drawing ids come from the Package, so they stay distinct across headers, footers and
        // body.
        const int id = ++pkg_.drawingIds;
        auto r = run(p, cf);
        // A picture the text flows round is anchored to its paragraph, on its side, the text
        // wrapped round it or above and below it; the others stand in the line. Both keep
        // their distances (EMU).
        const std::optional<TextControl::ImageProperties> placed = pictureProperties(f);
        // Without placement data a default-made ImagePlacement supplies the distances, and the
        // picture stands in the line.
        const TextControl::ImagePlacement pl = placed ? placed->placement : TextControl::ImagePlacement();
        const bool anchored = placed && pl.textflow >= 2;
        auto inl = r.append_child("w:drawing").append_child(anchored ? "wp:anchor" : "wp:inline");
        // Placement values are twips, and one twip is 914400 / 1440 = 635 EMU: 180 twips give
        // 114300.
        inl.append_attribute("distT") = qint64(pl.distanceTop) * 635;
        inl.append_attribute("distB") = qint64(pl.distanceBottom) * 635;
        inl.append_attribute("distL") = qint64(pl.distanceLeft) * 635;
        inl.append_attribute("distR") = qint64(pl.distanceRight) * 635;
        if (anchored) {
            inl.append_attribute("simplePos") = 0;
            // A higher relativeHeight lies in front, so where anchored pictures overlap, the one
            // written later covers the earlier one.
            inl.append_attribute("relativeHeight") = 251658240 + id;
            inl.append_attribute("behindDoc") = 0;
            inl.append_attribute("locked") = 0;
            inl.append_attribute("layoutInCell") = 1;
            inl.append_attribute("allowOverlap") = 1;
            auto simple = inl.append_child("wp:simplePos");
            simple.append_attribute("x") = 0;
            simple.append_attribute("y") = 0;
            // Inside this block h is the XML node and hides the picture height above, which has
            // already gone into cy.
            auto h = inl.append_child("wp:positionH");
            h.append_attribute("relativeFrom") = "column";
            // Alignment 1, 2 and 3 stand for left, right and centre of the column. Other values
            // place the picture by its own offset, as the vertical position below does in every
            // case.
            if (pl.alignment >= 1 && pl.alignment <= 3)
                h.append_child("wp:align").text() = pl.alignment == 1 ? "left" : pl.alignment == 2 ? "right" : "center";
            else
                h.append_child("wp:posOffset").text() = num(qint64(pl.posX) * 635).c_str();
            auto v = inl.append_child("wp:positionV");
            v.append_attribute("relativeFrom") = "paragraph";
            v.append_child("wp:posOffset").text() = num(qint64(pl.posY) * 635).c_str();
        }
        // The schema fixes the order of these children: position, extent, effectExtent, wrapping,
        // docPr, frame properties, graphic. Keep it when adding an element.
        auto ext = inl.append_child("wp:extent");
        ext.append_attribute("cx") = cx;
        ext.append_attribute("cy") = cy;
        if (anchored) {
            auto effect = inl.append_child("wp:effectExtent");
            for (const char* a : {"l", "t", "r", "b"})
                effect.append_attribute(a) = 0;
            // Of the anchored flows, 2 keeps the text above and below the picture; higher values
            // wrap it on both sides.
            if (pl.textflow == 2)
                inl.append_child("wp:wrapTopAndBottom");
            else
                inl.append_child("wp:wrapSquare").append_attribute("wrapText") = "bothSides";
        }
        auto pr = inl.append_child("wp:docPr");
        pr.append_attribute("id") = id;
        pr.append_attribute("name") = ("Image " + num(id)).c_str();
        if (anchored)
            inl.append_child("wp:cNvGraphicFramePr");
        auto gd = inl.append_child("a:graphic").append_child("a:graphicData");
        gd.append_attribute("uri") = "http://schemas.openxmlformats.org/drawingml/2006/picture";
        auto pic = gd.append_child("pic:pic");
        auto nv = pic.append_child("pic:nvPicPr");
        auto c = nv.append_child("pic:cNvPr");
        c.append_attribute("id") = id;
        c.append_attribute("name") = name.c_str();
        nv.append_child("pic:cNvPicPr");
        auto fill = pic.append_child("pic:blipFill");
        fill.append_child("a:blip").append_attribute("r:embed") = rid.c_str();
        fill.append_child("a:stretch").append_child("a:fillRect");
        auto sp = pic.append_child("pic:spPr");
        auto xfrm = sp.append_child("a:xfrm");
        auto off = xfrm.append_child("a:off");
        off.append_attribute("x") = 0;
        off.append_attribute("y") = 0;
        // The shape repeats the size given in wp:extent; both must change together or the picture
        // would be scaled to one size within a box of another.
        auto e2 = xfrm.append_child("a:ext");
        e2.append_attribute("cx") = cx;
        e2.append_attribute("cy") = cy;
        auto geom = sp.append_child("a:prstGeom");
        geom.append_attribute("prst") = "rect";
        geom.append_child("a:avLst");
    }

    // Writes one block as w:p: first its properties, in the order the schema asks for, then its
    // fragments as runs, fields and pictures. Used for frames and for table cells alike.
    void paragraph(pugi::xml_node parent, const QTextBlock& b)
    {
        auto p = parent.append_child("w:p");
        auto pPr = p.append_child("w:pPr");
        const QTextBlockFormat bf = b.blockFormat();
        // Qt's lengths are taken as pixels at 96 per inch: 1440 / 96 = 15 twips each, so 48
        // becomes 720.
        auto twips = [](double px) { return qRound(px * 15); };
        if (bf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            pPr.append_child("w:pageBreakBefore");
        const QTextList* list = b.textList();
        if (list) {
            auto numPr = pPr.append_child("w:numPr");
            // Qt counts list indents from 1, WordprocessingML levels from 0 to 8. Indent 1 gives
            // level 0, and indent 12 is held at 8, the last level numberingXml defines.
            numPr.append_child("w:ilvl").append_attribute("w:val") = std::clamp(list->format().indent() - 1, 0, 8);
            // Asking for the number also registers the list, which is how numberingXml later knows
            // about it.
            numPr.append_child("w:numId").append_attribute("w:val") = pkg_.listIndex(list);
        }
        if (!bf.tabPositions().isEmpty()) {
            auto tabs = pPr.append_child("w:tabs");
            for (const QTextOption::Tab& t : bf.tabPositions()) {
                auto tab = tabs.append_child("w:tab");
                tab.append_attribute("w:val") = t.type == QTextOption::RightTab ? "right" : t.type == QTextOption::CenterTab ? "center" : "left";
                tab.append_attribute("w:pos") = twips(t.position);
            }
        }
        // When both margins are zero nothing is written, as stylesXml sets no default paragraph
        // spacing that would need overriding.
        if (bf.topMargin() != 0 || bf.bottomMargin() != 0) {
            auto sp = pPr.append_child("w:spacing");
            sp.append_attribute("w:before") = twips(bf.topMargin());
            sp.append_attribute("w:after") = twips(bf.bottomMargin());
        }
        // List paragraphs take their indents from their numbering level; a w:ind here would
        // override it.
        if (!list && (bf.leftMargin() != 0 || bf.rightMargin() != 0 || bf.textIndent() != 0)) {
            auto ind = pPr.append_child("w:ind");
            ind.append_attribute("w:left") = twips(bf.leftMargin());
            ind.append_attribute("w:right") = twips(bf.rightMargin());
            // A negative first-line indent is written as a positive hanging one: -20 pixels give
            // w:hanging 300.
            if (bf.textIndent() >= 0)
                ind.append_attribute("w:firstLine") = twips(bf.textIndent());
            else
                ind.append_attribute("w:hanging") = -twips(bf.textIndent());
        }
        const Qt::Alignment a = bf.alignment();
        // Left alignment needs no element, being the default. Justified text is called "both".
        const char* jc = (a & Qt::AlignHCenter) ? "center" : (a & Qt::AlignRight) ? "right" : (a & Qt::AlignJustify) ? "both" : nullptr;
        if (jc)
            pPr.append_child("w:jc").append_attribute("w:val") = jc;
        if (!pPr.first_child())
            p.remove_child(pPr);

        // Id of the field now open in this paragraph, 0 for none. It starts afresh with each
        // block, so a field that runs over two paragraphs is written as two fields.
        int openField = 0;
        // Neighbouring fragments with the same field id share one field, however often their
        // formatting changes. For ids 0, 7, 7, 9 a field begins before the first 7, ends and
        // begins again before the 9, and ends after the loop.
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            const QTextCharFormat f = fr.charFormat();
            const int id = f.intProperty(txprop::FieldId);
            if (openField && id != openField) {
                fieldChar(p, "end");
                openField = 0;
            }
            if (id && id != openField) {
                fieldStart(p, f);
                openField = id;
            }
            if (f.isImageFormat()) {
                // Qt joins equal pictures standing side by side into one fragment with one
                // character per picture, so the length tells how many to write.
                for (int i = 0; i < fr.length(); ++i)
                    picture(p, f);
                continue;
            }
            text(run(p, f), fr.text());
        }
        if (openField)
            fieldChar(p, "end");
    }

    // Writes a table with fixed column widths and single borders on all cells. Merged cells are
    // the hard part: WordprocessingML wants a w:tc in each row that a merged cell covers, whereas
    // Qt has one cell for the whole area.
    void table(pugi::xml_node parent, QTextTable* t)
    {
        const QTextTableFormat tf = t->format();
        // One width per column, in twips. The list is cut or filled to the number of columns, and
        // missing or non-positive entries become 1440, one inch, so indexing by column below stays
        // in range.
        QList<int> widths = tf.property(txprop::TableWidths).value<QList<int>>();
        widths.resize(t->columns(), 1440);
        for (int& w : widths)
            if (w <= 0)
                w = 1440;
        const QList<int> heights = tf.property(txprop::TableRowHeights).value<QList<int>>();
        auto tbl = parent.append_child("w:tbl");
        auto tblPr = tbl.append_child("w:tblPr");
        int total = 0;
        for (int w : widths)
            total += w;
        auto tw = tblPr.append_child("w:tblW");
        tw.append_attribute("w:w") = total;
        tw.append_attribute("w:type") = "dxa";
        auto borders = tblPr.append_child("w:tblBorders");
        for (const char* side : {"w:top", "w:left", "w:bottom", "w:right", "w:insideH", "w:insideV"}) {
            auto s = borders.append_child(side);
            s.append_attribute("w:val") = "single";
            s.append_attribute("w:sz") = 4;
            s.append_attribute("w:space") = 0;
            s.append_attribute("w:color") = "000000";
        }
        // With a fixed layout the widths above hold; otherwise the reader may resize columns to
        // suit their content.
        tblPr.append_child("w:tblLayout").append_attribute("w:type") = "fixed";
        auto grid = tbl.append_child("w:tblGrid");
        for (int w : widths)
            grid.append_child("w:gridCol").append_attribute("w:w") = w;
        for (int r = 0; r < t->rows(); ++r) {
            auto tr = tbl.append_child("w:tr");
            // value(r) gives 0 for a row beyond the list, and such a row gets no height of its
            // own. A stated height is a minimum, so longer text still makes the row grow.
            if (heights.value(r) > 0) {
                auto h = tr.append_child("w:trPr").append_child("w:trHeight");
                h.append_attribute("w:val") = heights.value(r);
                h.append_attribute("w:hRule") = "atLeast";
            }
            // Steps by whole cells, not columns: c moves on by the span, so a cell over columns 0
            // and 1 is written once and the next one starts at 2.
            for (int c = 0; c < t->columns();) {
                const QTextTableCell cell = t->cellAt(r, c);
                // For a row further down a merged area cellAt returns the same cell, with its
                // first row and column. Its column still equals c there, so the full column span
                // is used again.
                const int span = cell.column() == c ? cell.columnSpan() : 1;
                auto tc = tr.append_child("w:tc");
                auto tcPr = tc.append_child("w:tcPr");
                int w = 0;
                // A spanning cell is as wide as its columns together: with widths 1440, 2000 and
                // 1000, a span of 2 from column 0 gives 3440.
                for (int i = c; i < c + span; ++i)
                    w += widths[i];
                auto tcw = tcPr.append_child("w:tcW");
                tcw.append_attribute("w:w") = w;
                tcw.append_attribute("w:type") = "dxa";
                if (span > 1)
                    tcPr.append_child("w:gridSpan").append_attribute("w:val") = span;
                // The top row of a vertical merge says "restart"; the rows below carry w:vMerge
                // without a value, which means the merge goes on.
                if (cell.rowSpan() > 1) {
                    auto vm = tcPr.append_child("w:vMerge");
                    if (cell.row() == r)
                        vm.append_attribute("w:val") = "restart";
                }
                // The content belongs to the top row of the cell. Covered rows get an empty
                // paragraph, because a w:tc must contain at least one.
                if (cell.row() == r) {
                    bool wrote = false;
                    for (auto it = cell.begin(); !it.atEnd(); ++it) {
                        if (it.currentFrame())
                            continue;   // a table inside a cell is not kept
                        paragraph(tc, it.currentBlock());
                        wrote = true;
                    }
                    if (!wrote)
                        tc.append_child("w:p");
                } else {
                    tc.append_child("w:p");
                }
                c += span;
            }
        }
    }
};

// Declares the prefixes PartWriter uses. Each XML part stands alone, so the document, every header
// and every footer need them on their own root.
void declare(pugi::xml_node root)
{
    root.append_attribute("xmlns:w") = wNs;
    root.append_attribute("xmlns:r") = rNs;
    root.append_attribute("xmlns:wp") = "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
    root.append_attribute("xmlns:a") = "http://schemas.openxmlformats.org/drawingml/2006/main";
    root.append_attribute("xmlns:pic") = "http://schemas.openxmlformats.org/drawingml/2006/picture";
}

// Serialises without indentation, so no white space is added between elements. The result is a
// copy of its own and does not depend on the stream.
QByteArray xml(const pugi::xml_document& doc)
{
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    const std::string s = out.str();
    return QByteArray(s.data(), qsizetype(s.size()));
}

// Starts a tree with its own XML declaration. pugixml then writes this one when saving rather than
// adding its default.
pugi::xml_document newDoc()
{
    pugi::xml_document d;
    auto decl = d.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    decl.append_attribute("standalone") = "yes";
    return d;
}

// Maps Qt's list style to the name used in w:numFmt. Disc, circle, square and anything else become
// "bullet", a word numberingXml also compares against.
const char* numFmt(QTextListFormat::Style s)
{
    switch (s) {
    case QTextListFormat::ListDecimal: return "decimal";
    case QTextListFormat::ListLowerAlpha: return "lowerLetter";
    case QTextListFormat::ListUpperAlpha: return "upperLetter";
    case QTextListFormat::ListLowerRoman: return "lowerRoman";
    case QTextListFormat::ListUpperRoman: return "upperRoman";
    default: return "bullet";
    }
}

// Adds one file to the archive. libzip does not copy the buffer and reads it when the archive is
// closed, so the bytes go into keep, which must live until after zip_close.
bool addEntry(zip_t* z, const char* name, const QByteArray& bytes, std::vector<QByteArray>& keep)
{
    keep.push_back(bytes);
    const QByteArray& kept = keep.back();
    zip_source_t* src = zip_source_buffer(z, kept.constData(), zip_uint64_t(kept.size()), 0);
    if (!src)
        return false;
    const zip_int64_t index = zip_file_add(z, name, src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // The archive takes over the source only when the add succeeds; after a failure it still
        // belongs to this function.
        zip_source_free(src);
        return false;
    }
    // One document gives the same bytes whenever it is written.
    zip_file_set_mtime(z, zip_uint64_t(index), 315532800, 0);
    return true;
}

}

namespace {

// A finished header or footer: which part it is, its file name below word/, its relationship id
// and its serialised XML. Later steps tell headers from footers by the start of the file name, so
// that prefix has to stay.
struct PartFile {
    int part;
    std::string file, rid;
    QByteArray bytes;
};

// The headers and footers, each a part of its own that the body's section names.
std::vector<PartFile> headerFooterFiles(Package& pkg, const TextControl& control)
{
    std::vector<PartFile> partFiles;
    // Counted separately: a header, a footer and another header met in that order become
    // header1.xml, footer1.xml and header2.xml.
    int headers = 0, footers = 0;
    for (int part : TextControl::headerFooterParts()) {
        if (!control.hasPart(part))
            continue;
        const bool header = part == TextControl::Header || part == TextControl::FirstHeader || part == TextControl::EvenHeader;
        const std::string file = header ? "header" + num(++headers) + ".xml" : "footer" + num(++footers) + ".xml";
        pugi::xml_document d = newDoc();
        auto root = d.append_child(header ? "w:hdr" : "w:ftr");
        declare(root);
        PartWriter pw(pkg, control.document(part));
        pw.frame(root, control.document(part)->rootFrame());
        partFiles.push_back({part, file, pkg.addRel(header ? relHeader : relFooter, file), xml(d)});
    }
    return partFiles;
}

// The body's section: its headers and footers, the page size and margins. Gives whether the
// even pages have headers of their own.
bool writeSection(pugi::xml_node body, const TextControl& control, const std::vector<PartFile>& partFiles)
{
    const PageSetup& page = control.pageSetup();
    auto sect = body.append_child("w:sectPr");
    bool even = false;
    for (const PartFile& pf : partFiles) {
        const bool header = pf.file.rfind("header", 0) == 0;
        auto ref = sect.append_child(header ? "w:headerReference" : "w:footerReference");
        const char* type = "default";
        if (pf.part == TextControl::FirstHeader || pf.part == TextControl::FirstFooter)
            type = "first";
        else if (pf.part == TextControl::EvenHeader || pf.part == TextControl::EvenFooter) {
            type = "even";
            // A reference of type "even" has no effect by itself; the reader also needs the switch
            // in the settings part.
            even = true;
        }
        ref.append_attribute("w:type") = type;
        ref.append_attribute("r:id") = pf.rid.c_str();
    }
    auto pgSz = sect.append_child("w:pgSz");
    pgSz.append_attribute("w:w") = page.width;
    pgSz.append_attribute("w:h") = page.height;
    if (page.landscape)
        pgSz.append_attribute("w:orient") = "landscape";
    auto pgMar = sect.append_child("w:pgMar");
    pgMar.append_attribute("w:top") = page.marginTop;
    pgMar.append_attribute("w:right") = page.marginRight;
    pgMar.append_attribute("w:bottom") = page.marginBottom;
    pgMar.append_attribute("w:left") = page.marginLeft;
    // Header and footer sit at half the margin, but at most 708 twips from the edge: a margin of
    // 1440 gives 708, one of 1000 gives 500.
    pgMar.append_attribute("w:header") = std::min(708, page.marginTop / 2);
    pgMar.append_attribute("w:footer") = std::min(708, page.marginBottom / 2);
    pgMar.append_attribute("w:gutter") = 0;
    // Without w:titlePg readers ignore the references of type "first".
    if (control.hasPart(TextControl::FirstHeader) || control.hasPart(TextControl::FirstFooter))
        sect.append_child("w:titlePg");
    return even;
}

// Styles: the default font, so that text without its own font looks the same everywhere.
void stylesXml(pugi::xml_document& styles)
{
    auto s = styles.append_child("w:styles");
    s.append_attribute("xmlns:w") = wNs;
    auto rPr = s.append_child("w:docDefaults").append_child("w:rPrDefault").append_child("w:rPr");
    auto fonts = rPr.append_child("w:rFonts");
    for (const char* a : {"w:ascii", "w:hAnsi", "w:cs"})
        fonts.append_attribute(a) = "Arial";
    // Half points again, so 12 pt. This applies to runs for which charFormat found no point size.
    rPr.append_child("w:sz").append_attribute("w:val") = 24;
    auto normal = s.append_child("w:style");
    normal.append_attribute("w:type") = "paragraph";
    normal.append_attribute("w:default") = "1";
    normal.append_attribute("w:styleId") = "Normal";
    normal.append_child("w:name").append_attribute("w:val") = "Normal";
}

// The numbering of the document's lists, one abstract numbering each.
void numberingXml(pugi::xml_document& numbering, const Package& pkg)
{
    auto n = numbering.append_child("w:numbering");
    n.append_attribute("xmlns:w") = wNs;
    // The abstract numberings must all come before the first w:num, hence two loops over the same
    // lists.
    for (int i = 0; i < pkg.lists.size(); ++i) {
        auto abs = n.append_child("w:abstractNum");
        abs.append_attribute("w:abstractNumId") = i + 1;
        abs.append_child("w:multiLevelType").append_attribute("w:val") = "hybridMultilevel";
        const char* fmt = numFmt(pkg.lists[i].style());
        // All nine levels get the same format, since a Qt list has one style, and paragraph may
        // ask for any level from 0 to 8.
        for (int level = 0; level < 9; ++level) {
            auto lvl = abs.append_child("w:lvl");
            lvl.append_attribute("w:ilvl") = level;
            lvl.append_child("w:start").append_attribute("w:val") = 1;
            lvl.append_child("w:numFmt").append_attribute("w:val") = fmt;
            // %1 stands for the number at the first level, so level 0 shows "1." and level 2, with
            // "%3.", shows its own number alone.
            const std::string text = std::string(fmt) == "bullet" ? "\xE2\x80\xA2" : "%" + num(level + 1) + ".";
            lvl.append_child("w:lvlText").append_attribute("w:val") = text.c_str();
            lvl.append_child("w:lvlJc").append_attribute("w:val") = "left";
            auto ind = lvl.append_child("w:pPr").append_child("w:ind");
            // Level 0 has its text at 720 twips and its marker 360 before that; each deeper level
            // moves 720 further in.
            ind.append_attribute("w:left") = 720 * (level + 1);
            ind.append_attribute("w:hanging") = 360;
        }
    }
    for (int i = 0; i < pkg.lists.size(); ++i) {
        auto nm = n.append_child("w:num");
        // These ids are the numbers Package::listIndex handed out, so both must go on counting
        // from 1 in the same order.
        nm.append_attribute("w:numId") = i + 1;
        nm.append_child("w:abstractNumId").append_attribute("w:val") = i + 1;
    }
}

// Carries the switch that makes readers honour headers and footers for even pages, set when
// writeSection met one.
void settingsXml(pugi::xml_document& settings, bool even)
{
    auto s = settings.append_child("w:settings");
    s.append_attribute("xmlns:w") = wNs;
    if (even)
        s.append_child("w:evenAndOddHeaders");
}

// The document's relationships: styles, settings, numbering, and what the parts added.
void relsXml(pugi::xml_document& rels, const Package& pkg)
{
    auto r = rels.append_child("Relationships");
    r.append_attribute("xmlns") = "http://schemas.openxmlformats.org/package/2006/relationships";
    auto add = [&](const std::string& id, const char* type, const std::string& target) {
        auto n = r.append_child("Relationship");
        n.append_attribute("Id") = id.c_str();
        n.append_attribute("Type") = type;
        n.append_attribute("Target") = target.c_str();
    };
    // Fixed ids, all below the rId10 at which Package::addRel starts. Targets are relative to the
    // word folder.
    add("rId1", relStyles, "styles.xml");
    add("rId2", relSettings, "settings.xml");
    // The numbering part exists only when a list was met. The same test guards its content type
    // and its zip entry, and the three must agree, or the package would name a file it lacks.
    if (!pkg.lists.isEmpty())
        add("rId3", relNumbering, "numbering.xml");
    for (const Package::Rel& rel : pkg.rels)
        add(rel.id, rel.type.c_str(), rel.target);
}

// Gives the type of the files in the package: by extension for relationships and pictures, and by
// full name for the WordprocessingML parts, where the plain "xml" default would not do.
void contentTypesXml(pugi::xml_document& types, const Package& pkg, const std::vector<PartFile>& partFiles)
{
    auto t = types.append_child("Types");
    t.append_attribute("xmlns") = "http://schemas.openxmlformats.org/package/2006/content-types";
    auto def = [&](const char* ext, const char* type) {
        auto n = t.append_child("Default");
        n.append_attribute("Extension") = ext;
        n.append_attribute("ContentType") = type;
    };
    def("rels", "application/vnd.openxmlformats-package.relationships+xml");
    def("xml", "application/xml");
    def("png", "image/png");
    def("jpeg", "image/jpeg");
    auto over = [&](const std::string& part, const char* type) {
        auto n = t.append_child("Override");
        n.append_attribute("PartName") = part.c_str();
        n.append_attribute("ContentType") = type;
    };
    const std::string wml = "application/vnd.openxmlformats-officedocument.wordprocessingml.";
    over("/word/document.xml", (wml + "document.main+xml").c_str());
    over("/word/styles.xml", (wml + "styles+xml").c_str());
    over("/word/settings.xml", (wml + "settings+xml").c_str());
    if (!pkg.lists.isEmpty())
        over("/word/numbering.xml", (wml + "numbering+xml").c_str());
    for (const PartFile& pf : partFiles)
        over("/word/" + pf.file, (wml + (pf.file.rfind("header", 0) == 0 ? "header+xml" : "footer+xml")).c_str());
}

// The package's way in: readers start from this relationship to find the main document.
void rootRelsXml(pugi::xml_document& rootRels)
{
    auto r = rootRels.append_child("Relationships");
    r.append_attribute("xmlns") = "http://schemas.openxmlformats.org/package/2006/relationships";
    auto n = r.append_child("Relationship");
    n.append_attribute("Id") = "rId1";
    n.append_attribute("Type") = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
    n.append_attribute("Target") = "word/document.xml";
}

// The package's parts zipped in memory; empty when one could not be added.
QByteArray zipPackage(const Package& pkg, const pugi::xml_document& d, const std::vector<PartFile>& partFiles,
                      const pugi::xml_document& styles, const pugi::xml_document& numbering,
                      const pugi::xml_document& settings, const pugi::xml_document& rels,
                      const pugi::xml_document& types, const pugi::xml_document& rootRels)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!out)
        return {};
    // The archive takes over one reference to the source and gives it up on closing. This second
    // one keeps the buffer alive so that the finished zip can be read back from it.
    zip_source_keep(out);
    zip_t* z = zip_open_from_source(out, ZIP_TRUNCATE, &error);
    if (!z) {
        zip_source_free(out);
        return {};
    }
    // Owns the bytes of the entries until zip_close has read them, so it has to stay in this
    // scope.
    std::vector<QByteArray> keep;
    keep.reserve(16 + pkg.media.size());
    // The chain stops at the first entry that fails, and ok keeps the later ones from being tried.
    bool ok = addEntry(z, "[Content_Types].xml", xml(types), keep) && addEntry(z, "_rels/.rels", xml(rootRels), keep)
              && addEntry(z, "word/document.xml", xml(d), keep) && addEntry(z, "word/styles.xml", xml(styles), keep)
              && addEntry(z, "word/settings.xml", xml(settings), keep)
              && addEntry(z, "word/_rels/document.xml.rels", xml(rels), keep);
    if (ok && !pkg.lists.isEmpty())
        ok = addEntry(z, "word/numbering.xml", xml(numbering), keep);
    for (const PartFile& pf : partFiles)
        ok = ok && addEntry(z, ("word/" + pf.file).c_str(), pf.bytes, keep);
    for (const auto& [name, bytes] : pkg.media)
        ok = ok && addEntry(z, ("word/media/" + name).c_str(), bytes, keep);
    // Closing is what actually writes the zip. If it fails the archive is still open, so both
    // failures end in zip_discard, after which the reference kept above is released.
    if (!ok || zip_close(z) < 0) {
        zip_discard(z);
        zip_source_free(out);
        return {};
    }
    QByteArray result;
    if (zip_source_open(out) == 0) {
        // The size is found by seeking to the end, then the whole buffer is read from the start. A
        // short read gives an empty result rather than a cut-off file.
        zip_source_seek(out, 0, SEEK_END);
        const zip_int64_t size = zip_source_tell(out);
        zip_source_seek(out, 0, SEEK_SET);
        if (size > 0) {
            result.resize(qsizetype(size));
            if (zip_source_read(out, result.data(), zip_uint64_t(size)) != size)
                result.clear();
        }
        zip_source_close(out);
    }
    zip_source_free(out);
    return result;
}

}

// Entry point: returns the bytes of the .docx, empty on failure. With selectionOnly the headers
// and footers are left out, while page size and margins still come from the control.
QByteArray writeDocx(const TextControl& control, bool selectionOnly)
{
    Package pkg;

    // Parts first, so that the body's section can name them.
    const std::vector<PartFile> partFiles = selectionOnly ? std::vector<PartFile>() : headerFooterFiles(pkg, control);

    pugi::xml_document d = newDoc();
    auto root = d.append_child("w:document");
    declare(root);
    auto body = root.append_child("w:body");
    if (!selectionOnly) {
        PartWriter pw(pkg, control.document(TextControl::MainText));
        pw.frame(body, control.document(TextControl::MainText)->rootFrame());
    } else {
        QTextCursor c(control.document());
        // Setting the start and then the end with KeepAnchor selects the range between them. An
        // empty selection still gives a valid body, as frame writes an empty paragraph.
        c.setPosition(control.selStart());
        c.setPosition(control.selStart() + control.selLength(), QTextCursor::KeepAnchor);
        // The selection is copied into a document of its own so that frame can walk it like any
        // other. It is gone after this block, which is fine for lists because the Package copied
        // their formats.
        QTextDocument part;
        QTextCursor(&part).insertFragment(c.selection());
        PartWriter pw(pkg, control.document());
        pw.frame(body, part.rootFrame());
    }
    const bool even = writeSection(body, control, partFiles);

    pugi::xml_document styles = newDoc();
    stylesXml(styles);
    pugi::xml_document numbering = newDoc();
    if (!pkg.lists.isEmpty())
        numberingXml(numbering, pkg);
    pugi::xml_document settings = newDoc();
    settingsXml(settings, even);
    pugi::xml_document rels = newDoc();
    // From here on the Package is only read. Content written after this point could add
    // relationships, lists or pictures that these parts would not mention.
    relsXml(rels, pkg);
    pugi::xml_document types = newDoc();
    contentTypesXml(types, pkg, partFiles);
    pugi::xml_document rootRels = newDoc();
    rootRelsXml(rootRels);
    return zipPackage(pkg, d, partFiles, styles, numbering, settings, rels, types, rootRels);
}

}
