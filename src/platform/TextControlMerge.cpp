// What the merge of templates needs beyond the control's own members: the fields with their
// data in one pass, and HTML values put into a document the way the merge needs them: Qt's HTML reading, with the
// tables given ids and column widths in twips, the HTML font sizes turned into point sizes
// and local pictures kept with their bytes, so that the result goes on to RTF whole.
#include "platform/TextControl.h"
#include "platform/TextControlFormats.h"

#include <QFile>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

namespace orv::platform {

namespace {

// Walks the frames depth first and lists a table before the tables nested in its cells. Frames
// that are not tables are searched too.
void collect(QTextFrame* frame, QList<QTextTable*>& out)
{
    for (QTextFrame* child : frame->childFrames()) {
        if (auto* t = qobject_cast<QTextTable*>(child))
            out.append(t);
        collect(child, out);
    }
}

// HTML's seven font sizes in points.
double htmlSizePoints(int adjustment)
{
    static const double points[] = {8, 10, 12, 14, 18, 24, 36};
    // Adjustment 0 is HTML size 3, so n = 3 gives 12 points; -2 gives 8 and +4 gives 36. Values
    // beyond these are held at the ends of the table.
    const int n = std::clamp(adjustment + 3, 1, 7);
    return points[n - 1];
}

}

// Lists each field once, at its first appearance, with the data of its first fragment. A field
// with mixed formatting spans several fragments: `last` skips direct repeats cheaply, and the
// search through the list catches a field that resumes after another, so the ids 5, 5, 7, 5 give
// 5, 7.
QList<std::pair<int, QString>> TextControl::fieldDataList() const
{
    QList<std::pair<int, QString>> list;
    int last = 0;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            const int id = f.intProperty(txprop::FieldId);
            if (!id || id == last)
                continue;
            last = id;
            bool seen = false;
            for (const auto& e : list)
                seen = seen || e.first == id;
            if (!seen)
                list.append({id, f.stringProperty(txprop::FieldData)});
        }
    return list;
}

// Replaces the whole content of the control; the result is true even when a picture could not be
// read.
bool TextControl::loadHtmlMarkup(const QString& html)
{
    clear();
    QTextDocument* doc = document(MainText);
    doc->setHtml(html);

    QList<QTextTable*> tables;
    collect(doc->rootFrame(), tables);
    int next = 10;
    // clear() has reset the page set-up, so this is the text width of the default page: 11906 - 2
    // * 1417 = 9072 twips.
    const int usable = page_.width - page_.marginLeft - page_.marginRight;
    for (QTextTable* t : tables) {
        QTextTableFormat tf = t->format();
        tf.setProperty(txprop::TableId, next++);
        QList<int> widths;
        const QList<QTextLength> constraints = tf.columnWidthConstraints();
        for (int c = 0; c < t->columns(); ++c) {
            const QTextLength l = c < constraints.size() ? constraints.at(c) : QTextLength();
            // A column without a usable width gets an equal share, 3024 twips for one of three. A
            // fixed width of 100 becomes 2000 twips and 25 percent becomes 2268; no column goes
            // below 300.
            int w = usable / std::max(1, t->columns());
            if (l.type() == QTextLength::FixedLength)
                w = qRound(l.rawValue() * 20);
            else if (l.type() == QTextLength::PercentageLength)
                w = qRound(usable * l.rawValue() / 100);
            widths.append(std::max(300, w));
        }
        // Only the widths in twips are added; the constraints Qt read from the HTML stay in the
        // format for the layout.
        tf.setProperty(txprop::TableWidths, QVariant::fromValue(widths));
        t->setFormat(tf);
    }

    // Sizes written as HTML steps become points; local pictures keep their bytes.
    struct Change {
        int pos, len;
        QTextCharFormat f;
    };
    // Changes are collected first and applied after the walk, because setting a format can regroup
    // the fragments the iterator stands on. They alter no text, so the positions stay right.
    QList<Change> changes;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            QTextCharFormat f = fr.charFormat();
            bool changed = false;
            if (f.isImageFormat()) {
                QTextImageFormat img = f.toImageFormat();
                const QUrl url(img.name());
                // A name without a scheme is used as a path as it stands, a relative one counting
                // from the working directory. Other schemes, data: among them, give an empty path
                // and the picture is left unchanged.
                const QString path = url.isLocalFile() ? url.toLocalFile() : (url.scheme().isEmpty() ? img.name() : QString());
                QFile file(path);
                if (!path.isEmpty() && file.open(QIODevice::ReadOnly)) {
                    const QByteArray bytes = file.readAll();
                    QImage image;
                    if (image.loadFromData(bytes)) {
                        doc->addResource(QTextDocument::ImageResource, QUrl(img.name()), image);
                        img.setProperty(txprop::ImageBytes, bytes);
                        if (img.width() <= 0)
                            img.setWidth(image.width());
                        // Runs after the width is settled, since it scales by it: a 400 x 200
                        // picture with only the width 100 gets the height 50.
                        if (img.height() <= 0)
                            img.setHeight(image.height() * img.width() / std::max(1, image.width()));
                        f = img;
                        changed = true;
                    }
                }
            } else if (f.hasProperty(QTextFormat::FontSizeAdjustment) && f.fontPointSize() <= 0) {
                f.setFontPointSize(htmlSizePoints(f.intProperty(QTextFormat::FontSizeAdjustment)));
                f.clearProperty(QTextFormat::FontSizeAdjustment);
                changed = true;
            }
            if (changed)
                changes.append({fr.position(), fr.length(), f});
        }
    for (const Change& c : changes) {
        QTextCursor cur(doc);
        cur.setPosition(c.pos);
        cur.setPosition(c.pos + c.len, QTextCursor::KeepAnchor);
        // setCharFormat replaces the format where a merge would only add to it, so the cleared
        // size step really goes. The other properties survive because c.f began as a copy of the
        // fragment's format.
        cur.setCharFormat(c.f);
    }
    setSelStart(0);
    return true;
}

}
