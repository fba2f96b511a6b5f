/*
 * Turns the control's document, or only its selection, into the bytes of an RTF file. A Writer
 * walks frames, tables and blocks and appends control words to one body buffer, gathering on the
 * way the fonts, colours and lists that the text refers to by number. writeRtf() builds that body
 * first but puts it last in the output, because the header tables are complete only once the walk
 * is over. Some groups are opened in one method and closed in another, so a brace changed in one
 * has to be matched in the other. Pixel lengths become twips at 15 to a pixel, from 1440 twips and
 * 96 pixels to the inch.
 */
#include "platform/TextControl.h"
#include "platform/TextControlFormats.h"

#include <QColor>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

// The RTF writer: each part of the control as RTF 1.9 that office suites read, with merge
// fields as MERGEFIELD fields, links as HYPERLINK fields, and the field attributes of our own
// in an ignorable destination.
namespace orv::platform {
namespace {

// Holds the state of one export. Entries in its tables are only appended, never removed or
// reordered, since numbers already written into body point at them.
class Writer {
public:
    QByteArray body;
    // The position in this list is the \f number. Arial holds 0, the number \deff0 names, so a run
    // without a family of its own falls back to it.
    QStringList fonts{QStringLiteral("Arial")};
    QList<QColor> colors;
    // Lists met in the text, numbered from 1 in the order met (their \\ls numbers).
    QList<QTextListFormat> lists;
    // Runs in step with lists: the same position holds the object and its format. The pointers
    // serve only to recognise a list met before. The formats are copies because the list table is
    // written when a selection's temporary document, and its list objects, are already gone.
    QList<const QTextList*> listObjects;
    // Shapes written, for their ids; the width of the page's text (twips), where a picture on
    // the right or centred has its left edge for readers that place shapes by their box alone.
    int shapes = 0;
    int textWidth = 9072;

    // Lists are told apart by object and not by format, so two separate lists that look the same
    // get different numbers and do not count on from each other.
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

    // Unlike lists and colours, fonts count from 0, so the result is the plain position in the
    // list.
    int fontIndex(const QString& family)
    {
        int i = fonts.indexOf(family);
        if (i < 0) {
            fonts.append(family);
            i = int(fonts.size()) - 1;
        }
        return i;
    }
    int colorIndex(const QColor& c)
    {
        // Colours are matched on red, green and blue alone: rgb() leaves the alpha out, so two
        // colours that differ only in alpha share an entry.
        const QColor rgb = c.toRgb();
        for (int i = 0; i < colors.size(); ++i)
            if (colors[i].rgb() == rgb.rgb())
                return i + 1;
        // The size after appending is the 1-based number of the new entry. Number 0 is taken by
        // the empty first entry that writeRtf() puts in the colour table.
        colors.append(rgb);
        return int(colors.size());
    }

    // Static, with the target passed in, because writeRtf() also uses it for font names, which go
    // to the header and not to body.
    static void escape(QByteArray& out, QStringView text)
    {
        for (QChar ch : text) {
            const char16_t u = ch.unicode();
            // These three characters are RTF syntax, so they need a backslash; a bare brace in the
            // text would open or close a group.
            if (u == '\\' || u == '{' || u == '}') {
                out += '\\';
                out += char(u);
            } else if (u == '\t') {
                // The space ends the control word and is swallowed by the reader. Without it, a
                // tab before "le" would read as the unknown word \table.
                out += "\\tab ";
            } else if (u == QChar::LineSeparator || u == '\n') {
                out += "\\line ";
            } else if (u == QChar::Nbsp) {
                // A control symbol, not a word, so no space may follow: it would show as text.
                out += "\\~";
            } else if (u == 0xfdd0 || u == 0xfdd1 || u == QChar::ObjectReplacementCharacter) {
            } else if (u >= 0x20 && u < 0x80) {
                out += char(u);
            } else if (u < 0x20) {
            } else {
                out += "\\u" + QByteArray::number(qint16(u)) + '?';
            }
        }
    }

    // Writes only what the format sets, relying on the \plain at the start of the paragraph and on
    // the group block() opens round the run to keep formatting from leaking in from the run
    // before.
    void charFormat(const QTextCharFormat& f)
    {
        const qsizetype before = body.size();
        const QString family = f.fontFamilies().toStringList().value(0);
        if (!family.isEmpty())
            body += "\\f" + QByteArray::number(fontIndex(family));
        // \fs counts half points, so 10.5 points becomes \fs21. A format without a point size
        // writes nothing here.
        if (f.fontPointSize() > 0)
            body += "\\fs" + QByteArray::number(qRound(f.fontPointSize() * 2));
        if (f.fontWeight() >= QFont::Bold)
            body += "\\b";
        if (f.fontItalic())
            body += "\\i";
        if (f.fontUnderline())
            body += "\\ul";
        if (f.fontStrikeOut())
            body += "\\strike";
        if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
            body += "\\super";
        else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
            body += "\\sub";
        if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
            body += "\\cf" + QByteArray::number(colorIndex(f.foreground().color()));
        if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
            body += "\\chcbpat" + QByteArray::number(colorIndex(f.background().color()));
        // The closing space parts the last control word from the text. With no control word
        // written it must stay out, or it would appear as a blank in the text.
        if (body.size() > before)
            body += ' ';
    }

    // A picture: the picture itself (its bytes, its size in pixels, the size it is shown at,
    // or its natural size and the scale when it was inserted at a scale). A picture the text
    // flows round goes inside a shape, as office suites write a floating picture: its side,
    // its offset, its wrapping and its distances (EMU) as shape properties. The placement as
    // this control has it also rides along as a shape property of our own, which other
    // readers pass over.
    void picture(const QTextImageFormat& f, const QTextDocument* doc)
    {
        QByteArray bytes = f.property(txprop::ImageBytes).toByteArray();
        const bool jpeg = bytes.startsWith("\xFF\xD8");
        const QImage img = doc->resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
        // Leaves before any group is opened, so a picture without stored bytes adds nothing and
        // the braces stay balanced.
        if (bytes.isEmpty())
            return;
        // Pixel sizes come from the loaded image; the format's size is the fallback when the
        // document has no such image.
        const int wpx = img.isNull() ? qRound(f.width()) : img.width();
        const int hpx = img.isNull() ? qRound(f.height()) : img.height();
        const int wtw = qRound((f.width() > 0 ? f.width() : wpx) * 15);
        const int htw = qRound((f.height() > 0 ? f.height() : hpx) * 15);
        const std::optional<TextControl::ImageProperties> p = pictureProperties(f);
        // The wrapping decides the form: from textflow 2 up the picture goes into a shape, below
        // that it stays in the line of text and its placement travels in \picprop instead.
        const bool shape = p && p->placement.textflow >= 2;
        if (shape)
            shapeStart(p->placement, wtw, htw);
        body += "{\\pict";
        if (p && !shape) {
            body += "{\\*\\picprop";
            placementProperties(p->placement, false);
            body += '}';
        }
        body += jpeg ? "\\jpegblip" : "\\pngblip";
        body += "\\picw" + QByteArray::number(wpx) + "\\pich" + QByteArray::number(hpx);
        if (p) {
            // The goal is the size before scaling, so the scale is divided out again: a picture
            // shown 1500 twips wide at 50 percent gives a goal of 3000 and \picscalex50.
            body += "\\picwgoal" + QByteArray::number(qRound(wtw * 100.0 / p->scaleX));
            body += "\\pichgoal" + QByteArray::number(qRound(htw * 100.0 / p->scaleY));
            body += "\\picscalex" + QByteArray::number(p->scaleX) + "\\picscaley" + QByteArray::number(p->scaleY);
        } else {
            body += "\\picwgoal" + QByteArray::number(wtw) + "\\pichgoal" + QByteArray::number(htw);
        }
        const QByteArray hex = bytes.toHex();
        // Breaks the hex into lines of 128 digits, which is 64 bytes. Readers skip the line
        // breaks, and the first one also ends the control word before the data.
        for (qsizetype i = 0; i < hex.size(); i += 128) {
            body += '\n';
            body += hex.mid(i, 128);
        }
        body += "}";
        // Closes what shapeStart() left open, from the inside out: the value, the property,
        // \shpinst and \shp.
        if (shape)
            body += "}}}}";
    }

    // The value goes in unescaped, so it must not hold braces or backslashes; the callers here
    // pass digits, signs and commas.
    void shapeProperty(const char* name, const QByteArray& value)
    {
        body += "{\\sp{\\sn ";
        body += name;
        body += "}{\\sv ";
        body += value;
        body += "}}";
    }

    // The shape properties of a placement: the distances always, the side and the offsets for
    // a shape, and the placement whole under our own name.
    void placementProperties(const TextControl::ImagePlacement& pl, bool shape)
    {
        if (shape) {
            shapeProperty("shapeType", "75");
            // Side: 1 left, 2 centred, 3 right; without it the offset from the column's left.
            if (pl.alignment >= 1 && pl.alignment <= 3)
                shapeProperty("posh", QByteArray::number(pl.alignment == 1 ? 1 : pl.alignment == 2 ? 3 : 2));
            shapeProperty("posrelh", "2");
            shapeProperty("posrelv", "2");
            shapeProperty("fLayoutInCell", "1");
        }
        // An EMU is 1/914400 inch, so a twip is 635 of them: 180 twips become 114300. The 64-bit
        // product keeps a large distance from overflowing.
        shapeProperty("dxWrapDistLeft", QByteArray::number(qint64(pl.distanceLeft) * 635));
        shapeProperty("dyWrapDistTop", QByteArray::number(qint64(pl.distanceTop) * 635));
        shapeProperty("dxWrapDistRight", QByteArray::number(qint64(pl.distanceRight) * 635));
        shapeProperty("dyWrapDistBottom", QByteArray::number(qint64(pl.distanceBottom) * 635));
        QByteArrayList v;
        // The values are told apart by their order alone, so a reader of orvPlacement depends on
        // this sequence.
        for (int n : {pl.alignment, pl.posX, pl.posY, pl.textflow, pl.distanceLeft, pl.distanceTop, pl.distanceRight,
                      pl.distanceBottom})
            v << QByteArray::number(n);
        shapeProperty("orvPlacement", v.join(','));
    }

    // Opens the shape and stops inside the value of its picture property, so that picture() can
    // write the \pict group there and then close everything.
    void shapeStart(const TextControl::ImagePlacement& pl, int wtw, int htw)
    {
        ++shapes;
        // With a text width of 9072 and a picture 1500 wide, right gives 7572 and centred 3786. A
        // picture wider than the text would come out negative, so it is held at 0.
        const int left = pl.alignment == 0   ? pl.posX
                         : pl.alignment == 2 ? std::max(0, textWidth - wtw)
                         : pl.alignment == 3 ? std::max(0, (textWidth - wtw) / 2)
                                             : 0;
        body += "{\\shp{\\*\\shpinst\\shpleft" + QByteArray::number(left) + "\\shptop" + QByteArray::number(pl.posY);
        body += "\\shpright" + QByteArray::number(left + wtw) + "\\shpbottom" + QByteArray::number(pl.posY + htw);
        body += "\\shpfhdr0\\shpbxcolumn\\shpbxignore\\shpbypara\\shpbyignore";
        // Text round the picture on both sides, or above and below it only.
        body += pl.textflow == 2 ? "\\shpwr1" : "\\shpwr2\\shpwrk0";
        // The count was raised above, so the first shape has stacking order 0 and id 1025, and no
        // two shapes of one export share either.
        body += "\\shpfblwtxt0\\shpz" + QByteArray::number(shapes - 1) + "\\shplid" + QByteArray::number(1024 + shapes);
        placementProperties(pl, true);
        body += "{\\sp{\\sn pib}{\\sv ";
    }

    // Leaves two groups open, the field and its result. The runs of the field are then written as
    // the result, and block() closes both.
    void fieldStart(const QTextCharFormat& f)
    {
        const int type = f.intProperty(txprop::FieldType);
        const QString data = f.stringProperty(txprop::FieldData);
        body += "{\\field{\\*\\fldinst ";
        if (type == TextControl::LinkFieldType) {
            QString target = f.stringProperty(txprop::FieldTypeData);
            // The address stands between quotes in the instruction, so a quote inside it would end
            // it early; %22 is its URL form.
            target.replace(u'"', QStringLiteral("%22"));
            body += "HYPERLINK \"";
            escape(body, target);
            body += "\"";
        } else {
            QString name = data;
            body += "MERGEFIELD ";
            // A name with a space has to be quoted to stay one argument, and quotes inside it
            // become apostrophes: First Name is written as "First Name". The unchanged name still
            // goes into the \orvfld group below.
            if (name.contains(u' ') || name.contains(u'"')) {
                name.replace(u'"', u'\'');
                name = u'"' + name + u'"';
            }
            escape(body, name);
            // Comes out as two backslashes in the file, which is an escaped one: the field
            // instruction itself reads \* MERGEFORMAT.
            body += " \\\\* MERGEFORMAT";
        }
        body += "}{\\*\\orvfld\\orvtype" + QByteArray::number(type);
        body += "\\orvchg" + QByteArray::number(f.boolProperty(txprop::FieldChangeable) ? 1 : 0);
        // A field without the property counts as deleteable; only an explicit false writes 0.
        body += "\\orvdel" + QByteArray::number(f.hasProperty(txprop::FieldDeleteable) && !f.boolProperty(txprop::FieldDeleteable) ? 0 : 1);
        body += ' ';
        escape(body, data);
        body += "}{\\fldrslt ";
    }

    // Writes one paragraph without its end mark. The caller adds \par, \cell or whatever has to
    // follow, since that depends on where the paragraph stands.
    void block(const QTextBlock& b, bool inTable, const QTextDocument* doc)
    {
        const QTextBlockFormat bf = b.blockFormat();
        // Clears the paragraph and character settings of the paragraph before, which RTF would
        // otherwise carry on, so only values that differ from the default need writing below.
        body += "\\pard\\plain";
        if (inTable)
            body += "\\intbl";
        const Qt::Alignment a = bf.alignment();
        if (a & Qt::AlignHCenter)
            body += "\\qc";
        else if (a & Qt::AlignRight)
            body += "\\qr";
        else if (a & Qt::AlignJustify)
            body += "\\qj";
        auto twips = [](double px) { return QByteArray::number(qRound(px * 15)); };
        if (bf.leftMargin() != 0)
            body += "\\li" + twips(bf.leftMargin());
        if (bf.rightMargin() != 0)
            body += "\\ri" + twips(bf.rightMargin());
        if (bf.textIndent() != 0)
            body += "\\fi" + twips(bf.textIndent());
        if (bf.topMargin() != 0)
            body += "\\sb" + twips(bf.topMargin());
        if (bf.bottomMargin() != 0)
            body += "\\sa" + twips(bf.bottomMargin());
        for (const QTextOption::Tab& t : bf.tabPositions()) {
            // The alignment word applies to the next \tx, so it must come first. Other tab types
            // go out as plain left tabs.
            if (t.type == QTextOption::RightTab)
                body += "\\tqr";
            else if (t.type == QTextOption::CenterTab)
                body += "\\tqc";
            body += "\\tx" + twips(t.position);
        }
        if (bf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            body += "\\pagebb";
        if (const QTextList* list = b.textList()) {
            // Qt counts list indents from 1 and RTF levels from 0, with nine levels at most:
            // indent 1 gives level 0, and anything past 9 stays at level 8.
            const int level = std::clamp(list->format().indent() - 1, 0, 8);
            body += "\\ls" + QByteArray::number(listIndex(list)) + "\\ilvl" + QByteArray::number(level);
            // Without a margin of its own the item gets the hanging indent of its level, the same
            // figures as in the list table. At level 1 that is \li1440.
            if (bf.leftMargin() == 0)
                body += "\\fi-360\\li" + QByteArray::number(720 * (level + 1));
            // The item's mark for readers without lists.
            body += " {\\listtext\\pard\\plain ";
            // Qt's list styles are negative: disc, circle and square are -1 to -3, and decimal,
            // letters and roman numerals run from -4 down, so "at most ListDecimal" picks the
            // numbered ones.
            const bool numbered = list->format().style() <= QTextListFormat::ListDecimal;
            escape(body, numbered ? list->itemText(b) : QStringLiteral("\u2022"));
            body += "\\tab}";
        } else {
            // Ends the last control word, which the text would otherwise run into.
            body += ' ';
        }
        // Id of the field whose groups are open, 0 for none. Neighbouring fragments with the same
        // id stay in one field, so a field that is half bold becomes one field with two runs.
        int openField = 0;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            const QTextCharFormat f = fr.charFormat();
            const int id = f.intProperty(txprop::FieldId);
            // The old field is closed before a new one starts, so two fields side by side do not
            // end up nested.
            if (openField && id != openField) {
                body += "}}";
                openField = 0;
            }
            if (id && id != openField) {
                fieldStart(f);
                openField = id;
            }
            if (f.isImageFormat()) {
                // Qt joins equal neighbouring images into one fragment, one character for each, so
                // the same picture inserted twice in a row has length 2 and is written twice.
                for (int i = 0; i < fr.length(); ++i)
                    picture(f.toImageFormat(), doc);
                continue;
            }
            body += '{';
            charFormat(f);
            escape(body, fr.text());
            body += '}';
        }
        // A field has to end with its paragraph, or its groups would stay open across the
        // paragraph mark.
        if (openField)
            body += "}}";
    }

    // Writes row by row, since RTF has no table group: first the definitions of the row's cells,
    // then their contents, with the same number of entries in both.
    void table(QTextTable* t, const QTextDocument* doc)
    {
        const QTextTableFormat tf = t->format();
        QList<int> widths = tf.property(txprop::TableWidths).value<QList<int>>();
        // Fits the stored widths to the present columns: surplus ones are cut off and missing ones
        // become 1440 twips, one inch.
        widths.resize(t->columns(), 1440);
        const QList<int> heights = tf.property(txprop::TableRowHeights).value<QList<int>>();
        for (int r = 0; r < t->rows(); ++r) {
            body += "\\trowd\\trgaph108\\trleft0";
            const int height = heights.value(r);
            if (height > 0)
                body += "\\trrh" + QByteArray::number(height);
            int x = 0;
            for (int c = 0; c < t->columns(); ++c) {
                // \cellx takes the right edge of the cell and not its width, so the widths are
                // summed: 1440 and 2880 give edges at 1440 and 4320.
                x += widths[c] > 0 ? widths[c] : 1440;
                const QTextTableCell cell = t->cellAt(r, c);
                // For a position covered by a merged cell, cellAt() returns that cell with its top
                // left position. A cell spanning two rows and two columns at 0,0 thus writes both
                // start words at 0,0, \clmrg at 0,1, \clvmrg at 1,0 and both of those at 1,1.
                if (cell.row() == r && cell.column() == c) {
                    if (cell.rowSpan() > 1)
                        body += "\\clvmgf";
                    if (cell.columnSpan() > 1)
                        body += "\\clmgf";
                } else {
                    if (cell.row() < r)
                        body += "\\clvmrg";
                    if (cell.column() < c)
                        body += "\\clmrg";
                }
                body += "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10";
                body += "\\cellx" + QByteArray::number(x);
            }
            body += '\n';
            for (int c = 0; c < t->columns(); ++c) {
                const QTextTableCell cell = t->cellAt(r, c);
                if (cell.row() == r && cell.column() == c) {
                    bool first = true;
                    for (auto it = cell.begin(); !it.atEnd(); ++it) {
                        if (it.currentFrame())
                            continue;   // a table inside a cell is not kept
                        // \par only parts the paragraphs of a cell; the last one is ended by
                        // \cell.
                        if (!first)
                            body += "\\par\n";
                        block(it.currentBlock(), true, doc);
                        first = false;
                    }
                } else {
                    // A covered position still needs an empty cell, or the contents would shift
                    // against the \cellx definitions.
                    body += "\\pard\\plain\\intbl ";
                }
                body += "\\cell\n";
            }
            body += "\\row\n";
        }
    }

    // Walks a frame in document order and calls itself for frames that are not tables.
    void frame(QTextFrame* fr, const QTextDocument* doc)
    {
        bool first = true;
        for (auto it = fr->begin(); !it.atEnd(); ++it) {
            if (QTextFrame* child = it.currentFrame()) {
                if (auto* t = qobject_cast<QTextTable*>(child))
                    table(t, doc);
                else
                    frame(child, doc);
                first = true;
                continue;
            }
            if (!first)
                body += "\\par\n";
            block(it.currentBlock(), false, doc);
            first = false;
        }
    }
};

// The RTF destination for a header or footer part, and nullptr for any other part, such as the
// main text.
const char* partWord(int part)
{
    switch (part) {
    case TextControl::Header: return "header";
    case TextControl::FirstHeader: return "headerf";
    case TextControl::Footer: return "footer";
    case TextControl::FirstFooter: return "footerf";
    case TextControl::EvenHeader: return "headerl";
    case TextControl::EvenFooter: return "footerl";
    }
    return nullptr;
}

}

// Expects nothing of the order in which text uses fonts, colours or lists; their numbers follow
// from the walk, with the headers and footers going ahead of the main text.
QByteArray writeRtf(const TextControl& control, bool selectionOnly)
{
    Writer w;
    const PageSetup& p = control.pageSetup();
    // A page 12240 wide with margins of 1440 leaves 9360. The lower limit of 720 keeps the width
    // positive when the margins take up the whole page.
    w.textWidth = std::max(720, p.width - p.marginLeft - p.marginRight);
    w.body += "\\paperw" + QByteArray::number(p.width) + "\\paperh" + QByteArray::number(p.height);
    w.body += "\\margl" + QByteArray::number(p.marginLeft) + "\\margr" + QByteArray::number(p.marginRight);
    w.body += "\\margt" + QByteArray::number(p.marginTop) + "\\margb" + QByteArray::number(p.marginBottom);
    if (p.landscape)
        w.body += "\\landscape";
    w.body += "\\sectd";
    if (p.landscape)
        w.body += "\\lndscpsxn";
    if (!selectionOnly) {
        // Readers use the first page's own header and footer only when \titlepg is set.
        if (control.hasPart(TextControl::FirstHeader) || control.hasPart(TextControl::FirstFooter))
            w.body += "\\titlepg";
        w.body += '\n';
        for (int part : TextControl::headerFooterParts()) {
            if (!control.hasPart(part))
                continue;
            w.body += "{\\";
            w.body += partWord(part);
            w.body += ' ';
            w.frame(control.document(part)->rootFrame(), control.document(part));
            w.body += "\\par}\n";
        }
        w.frame(control.document(TextControl::MainText)->rootFrame(), control.document(TextControl::MainText));
    } else {
        QTextCursor c(control.document());
        c.setPosition(control.selStart());
        c.setPosition(control.selStart() + control.selLength(), QTextCursor::KeepAnchor);
        // The selection is copied into a document of its own so that frame() can walk it like a
        // whole one. Pictures are still looked up in the control's document, which is why that one
        // is passed along.
        QTextDocument part;
        QTextCursor(&part).insertFragment(c.selection());
        w.frame(part.rootFrame(), control.document());
    }

    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
    for (int i = 0; i < w.fonts.size(); ++i) {
        out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 ";
        Writer::escape(out, w.fonts[i]);
        out += ";}";
    }
    // The lone semicolon is entry 0, the reader's automatic colour, which makes the first colour
    // collected number 1, as colorIndex() returned it.
    out += "}\n{\\colortbl;";
    for (const QColor& c : w.colors)
        out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue"
               + QByteArray::number(c.blue()) + ';';
    out += "}\n";
    if (!w.lists.isEmpty()) {
        out += "{\\*\\listtable";
        for (int i = 0; i < w.lists.size(); ++i) {
            const QTextListFormat& lf = w.lists[i];
            // RTF's code for a bullet, kept for disc, circle and square alike; the numbered styles
            // replace it below.
            int nfc = 23;
            switch (lf.style()) {
            case QTextListFormat::ListDecimal: nfc = 0; break;
            case QTextListFormat::ListUpperRoman: nfc = 1; break;
            case QTextListFormat::ListLowerRoman: nfc = 2; break;
            case QTextListFormat::ListUpperAlpha: nfc = 3; break;
            case QTextListFormat::ListLowerAlpha: nfc = 4; break;
            default: break;
            }
            out += "{\\list\\listtemplateid" + QByteArray::number(i + 1) + "\\listsimple0";
            // All nine levels get the list's one style and differ only in their indent, so
            // whatever level block() chose with \ilvl is defined.
            for (int level = 0; level < 9; ++level) {
                out += "{\\listlevel\\levelnfc" + QByteArray::number(nfc) + "\\levelnfcn" + QByteArray::number(nfc)
                       + "\\leveljc0\\leveljcn0\\levelfollow0\\levelstartat1";
                if (nfc == 23)
                    out += "{\\leveltext\\'01\\u8226 ?;}{\\levelnumbers;}";
                else
                    out += "{\\leveltext\\'02\\'" + QByteArray::number(level, 16).rightJustified(2, '0') + ".;}{\\levelnumbers\\'01;}";
                out += "\\fi-360\\li" + QByteArray::number(720 * (level + 1)) + "}";
            }
            out += "\\listid" + QByteArray::number(i + 1) + "}";
        }
        out += "}\n{\\*\\listoverridetable";
        // Paragraphs refer to an override and not to the list itself. Giving both the same number
        // makes the \ls that block() wrote lead to the right list.
        for (int i = 0; i < w.lists.size(); ++i)
            out += "{\\listoverride\\listid" + QByteArray::number(i + 1) + "\\listoverridecount0\\ls" + QByteArray::number(i + 1) + "}";
        out += "}\n";
    }
    out += w.body;
    out += "}\n";
    return out;
}

}
