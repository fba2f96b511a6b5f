/*
 * Turns the control's text into a single HTML page, reads HTML back into a control, and draws the
 * control's pages into a PDF. Reading works on a document of its own: the markup is decoded and
 * stripped, Qt parses it, pictures are resolved, links become fields, and only then does the
 * result reach the control. Pictures have to be settled before links are gathered, because
 * dropping a picture shifts every position behind it.
 */
#include "platform/Cp1252.h"
#include "platform/TextControl.h"
#include "platform/TextControlFormats.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QUrl>

// HTML and PDF. HTML written from the control is one page with its pictures inside (data:
// addresses) and its links as links; HTML read into it never runs or fetches anything: its
// scripts and embedded objects are dropped and only pictures on this machine (files, data:
// addresses) come in. PDF is the document's pages as printed, through QPdfWriter.
namespace orv::platform {
namespace {

// A document that never loads anything by itself.
class Scratch : public QTextDocument {
protected:
    // An invalid answer keeps Qt from opening whatever the markup names. Images added with
    // addResource are still found, because the document looks in its own store before it asks
    // here.
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

// Returns the encoded bytes of a picture, or an empty array for each source it refuses; readHtml
// takes empty as the order to remove the picture.
QByteArray pictureBytes(const QString& src, const QString& folder)
{
    if (src.startsWith(u"data:", Qt::CaseInsensitive)) {
        // Only base64 data is accepted, and the word must stand in the header before the comma.
        // Percent-encoded data gives an empty result.
        const int comma = src.indexOf(u',');
        if (comma < 0 || !src.left(comma).contains(u";base64", Qt::CaseInsensitive))
            return {};
        return QByteArray::fromBase64(src.mid(comma + 1).toLatin1());
    }
    const QUrl url(src);
    QString path;
    // A Windows path such as "C:/a.png" parses as a URL with the one-letter scheme "c", hence the
    // test on the scheme's length. A relative name is percent-decoded before it is joined to the
    // folder, so "my%20logo.png" finds "my logo.png"; an absolute path is used as written.
    if (url.isLocalFile())
        path = url.toLocalFile();
    else if (url.scheme().isEmpty() || (url.scheme().size() == 1 && QDir::isAbsolutePath(src)))
        path = QDir::isAbsolutePath(src) ? src : (folder.isEmpty() ? QString() : QDir(folder).filePath(QUrl::fromPercentEncoding(src.toUtf8())));
    if (path.isEmpty())
        return {};   // pictures from the network are not fetched
    QFile f(path);
    // The size is checked before reading, so that a file above 64 MB is never pulled into memory.
    // Directories and missing files fail the isFile test.
    if (!QFileInfo(path).isFile() || QFileInfo(path).size() > 64 * 1024 * 1024 || !f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

}

// Without selectionOnly just the main text is written, not the headers and footers; with it, the
// selection of whichever part is active. The work is done on a copy, as the picture names are
// rewritten.
QByteArray writeHtml(const TextControl& control, bool selectionOnly)
{
    QTextDocument copy;
    QTextCursor in(&copy);
    const QTextDocument* src = selectionOnly ? control.document() : control.document(TextControl::MainText);
    if (selectionOnly) {
        QTextCursor c(control.document());
        c.setPosition(control.selStart());
        c.setPosition(control.selStart() + control.selLength(), QTextCursor::KeepAnchor);
        in.insertFragment(c.selection());
    } else {
        in.insertFragment(QTextDocumentFragment(src));
    }
    // Pictures go inside the page, so that it stands alone.
    QTextCursor c(&copy);
    for (QTextBlock b = copy.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            if (!fr.charFormat().isImageFormat())
                continue;
            QTextImageFormat f = fr.charFormat().toImageFormat();
            const QByteArray bytes = f.property(txprop::ImageBytes).toByteArray();
            // JPEG data starts with the bytes FF D8; anything else is labelled PNG.
            const char* type = bytes.startsWith("\xFF\xD8") ? "image/jpeg" : "image/png";
            f.setName(QStringLiteral("data:%1;base64,").arg(type) + QString::fromLatin1(bytes.toBase64()));
            c.setPosition(fr.position());
            c.setPosition(fr.position() + fr.length(), QTextCursor::KeepAnchor);
            c.setCharFormat(f);
        }
    return copy.toHtml().toUtf8();
}

bool readHtml(TextControl& control, const QByteArray& html, bool atSelection, const QString& folder)
{
    QString text = QString::fromUtf8(html);
    // fromUtf8 puts the replacement character where bytes are not valid UTF-8, so finding one
    // sends the raw bytes through the other decoder.
    if (text.contains(QChar::ReplacementCharacter))
        text = decodeUtf8OrCp1252(html);
    // Removes these elements with their contents, up to the closing tag of the same name or, when
    // there is none, to the end of the text: "a<script>x</script>b" becomes "ab", and "a<script>x"
    // becomes "a".
    static const QRegularExpression active(
        QStringLiteral("<(script|iframe|object|embed|applet|frameset)\\b.*?(</\\1\\s*>|\\z)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // Removes single tags and leaves the text around them. It covers those the first pattern does
    // not name, such as frame and base.
    static const QRegularExpression lone(QStringLiteral("<(script|iframe|object|embed|applet|frame|base|meta\\s+http-equiv)\\b[^>]*>"),
                                         QRegularExpression::CaseInsensitiveOption);
    text.remove(active);
    text.remove(lone);
    // A table written without its row ("<table><td>…</td><td>…</td></table>", as browsers
    // accept it) would open each following table inside the last cell of the one before:
    // the row is made explicit.
    static const QRegularExpression sansRangee(QStringLiteral("(<table\\b[^>]*>)(\\s*)(?=<td\\b)"),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression finSansRangee(QStringLiteral("(</td\\s*>)(\\s*)(?=</table\\s*>)"),
                                                  QRegularExpression::CaseInsensitiveOption);
    // "<table><td>a</td></table>" becomes "<table><tr><td>a</td></tr></table>". The closing
    // pattern runs only when such a table was found, and it then also closes a last row that
    // another table left open.
    if (text.contains(sansRangee)) {
        text.replace(sansRangee, QStringLiteral("\\1<tr>\\2"));
        text.replace(finSansRangee, QStringLiteral("\\1</tr>\\2"));
    }
    Scratch doc;
    doc.setHtml(text);
    // Pictures: local ones are read into the document; the others leave no trace.
    struct Pic {
        int pos;
        QTextImageFormat f;
        QByteArray bytes;
    };
    QList<Pic> pics;
    // Equal pictures side by side can share one fragment, so each character gets its own entry.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                for (int i = 0; i < it.fragment().length(); ++i)
                    pics.append({it.fragment().position() + i, it.fragment().charFormat().toImageFormat(), {}});
    int n = 0;
    // Back to front, so that removing a picture leaves the positions still to be visited valid.
    // Once 1000 pictures are kept, the remaining ones, which stand earlier in the text, are
    // removed.
    for (int i = int(pics.size()) - 1; i >= 0; --i) {
        Pic& p = pics[i];
        QByteArray bytes = n < 1000 ? pictureBytes(p.f.name(), folder) : QByteArray();
        QImage image;
        QTextCursor c(&doc);
        c.setPosition(p.pos);
        c.setPosition(p.pos + 1, QTextCursor::KeepAnchor);
        if (bytes.isEmpty() || !image.loadFromData(bytes)) {
            c.removeSelectedText();
            continue;
        }
        // The ImageBytes property holds PNG or JPEG, so a picture in another format, a BMP for
        // instance, is encoded again as PNG.
        if (!bytes.startsWith("\x89PNG") && !bytes.startsWith("\xFF\xD8")) {
            bytes.clear();
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
        }
        // The running number keeps the names apart even when two pictures have the same bytes.
        const QString name = QStringLiteral("orvimg:h%1-%2").arg(++n).arg(qHash(bytes));
        doc.addResource(QTextDocument::ImageResource, QUrl(name), image);
        QTextImageFormat f = p.f;
        f.setName(name);
        // A missing side follows from the given one in proportion: a 400 x 200 picture with only a
        // width of 100 gets the height 200 * 100 / 400 = 50. With neither side given it takes its
        // size in pixels.
        if (f.width() <= 0 && f.height() <= 0) {
            f.setWidth(image.width());
            f.setHeight(image.height());
        } else if (f.width() <= 0) {
            f.setWidth(image.width() * f.height() / std::max(1, image.height()));
        } else if (f.height() <= 0) {
            f.setHeight(image.height() * f.width() / std::max(1, image.width()));
        }
        f.setProperty(txprop::ImageBytes, bytes);
        // Replaces the selected character with exactly one new one, so no position moves.
        c.insertImage(f);
    }
    // Links become link fields.
    struct Link {
        int start, end;
        QString href;
    };
    QList<Link> links;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (!f.isAnchor() || f.anchorHref().isEmpty())
                continue;
            const int pos = it.fragment().position();
            // A link with a bold word in it comes as several fragments. Those that touch and share
            // a target are joined, so 10-14 and 14-20 become one field 10-20; a paragraph end
            // between them keeps them apart.
            if (!links.isEmpty() && links.last().end == pos && links.last().href == f.anchorHref())
                links.last().end = pos + it.fragment().length();
            else
                links.append({pos, pos + it.fragment().length(), f.anchorHref()});
        }
    // Field ids come from the control that receives the text. At a selection this is a temporary
    // one, so the content around the selection is not cleared.
    TextControl* target = &control;
    TextControl scratch;
    if (atSelection)
        target = &scratch;
    else
        control.clear();
    for (const Link& l : links) {
        const int id = target->newFieldId();
        QTextCursor c(&doc);
        c.setPosition(l.start);
        c.setPosition(l.end, QTextCursor::KeepAnchor);
        QTextCharFormat f;
        f.setProperty(txprop::FieldId, id);
        f.setProperty(txprop::FieldData, QString());
        f.setProperty(txprop::FieldType, int(TextControl::LinkFieldType));
        f.setProperty(txprop::FieldTypeData, l.href);
        f.setProperty(txprop::FieldChangeable, true);
        f.setProperty(txprop::FieldDeleteable, true);
        // Merging adds the field's properties and leaves the fonts, colours and pictures of the
        // link as they are.
        c.mergeCharFormat(f);
    }
    // Fetched only after clear(), which replaces the control's documents.
    QTextDocument* dst = target->document(TextControl::MainText);
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                const QUrl name(it.fragment().charFormat().toImageFormat().name());
                // The image formats refer to their picture by name, so dst needs each image stored
                // under that same name.
                dst->addResource(QTextDocument::ImageResource, name, doc.resource(QTextDocument::ImageResource, name));
            }
    QTextCursor(dst).insertFragment(QTextDocumentFragment(&doc));
    // The RTF reader does the insertion at the selection, and its result is the one returned.
    if (atSelection)
        return control.loadFromMemory(scratch.saveToMemory(TextControl::Rtf), TextControl::Rtf, true);
    return true;
}

QByteArray writePdf(const TextControl& control)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block ends the painter and then the writer, which completes the PDF in the
        // buffer before the bytes are returned.
        QPdfWriter pdf(&buffer);
        pdf.setCreator(QStringLiteral("Orvelle"));
        // At 1440 dots per inch one device unit is one twip, the unit of the page set-up.
        pdf.setResolution(1440);
        const PageSetup& p = control.pageSetup();
        const double w = std::max(1440, p.width) / 1440.0, h = std::max(1440, p.height) / 1440.0;
        // QPageSize takes the upright sheet, short side first, and the orientation turns it: 16838
        // x 11906 twips becomes 8.27 x 11.69 inches, landscape. The sides alone decide, not the
        // landscape flag, and each counts as at least one inch.
        pdf.setPageSize(QPageSize(QSizeF(std::min(w, h), std::max(w, h)), QPageSize::Inch));
        pdf.setPageOrientation(w > h ? QPageLayout::Landscape : QPageLayout::Portrait);
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&pdf);
        if (!painter.isActive())
            return {};
        const int pages = control.currentPages();
        for (int page = 1; page <= pages; ++page) {
            // The writer starts with its first page open, so a new one is begun only from page 2
            // on.
            if (page > 1)
                pdf.newPage();
            // The fixed zoom of 100 keeps the control's print zoom out of the PDF.
            control.printPage(painter, page, 100);
        }
    }
    return bytes;
}

}
