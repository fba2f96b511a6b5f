/*
 * Holds a rich text document as a set of QTextDocument parts (main text, headers, footers) and
 * edits the active one through a selection kept as a start and a length. Fields and tables have no
 * objects of their own here: an id stored in the character or table format marks them, and each
 * lookup walks the document to find it. Positions, the selection and the current field all refer
 * to the active part, so switching parts resets them. Loading and saving pass through byte arrays,
 * with the format readers and writers called from one switch each. Observers are told when
 * documents are replaced, while the old ones still exist.
 */
#include "platform/TextControl.h"
#include "platform/SaveFile.h"

#include "platform/Cp1252.h"
#include "platform/TextControlFormats.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

namespace orv::platform {

// A field exists as a property on its characters, so one whose text has been emptied would vanish.
// This record keeps its place and its format until text is set again or the field is deleted. The
// place is a QTextCursor because Qt moves it along with edits made before it.
struct TextControl::EmptyField {
    QTextCursor place;
    QTextCharFormat format;
};

namespace {

// Turns the separators Qt puts in selected text into newlines, one character for one, so the
// length of the string and the offsets in it stay the same.
QString plainFromSelection(QString s)
{
    for (QChar& c : s) {
        const char16_t u = c.unicode();
        if (u == QChar::ParagraphSeparator || u == QChar::LineSeparator || u == 0xfdd0 || u == 0xfdd1)
            c = u'\n';
    }
    return s;
}

// Strips the field properties from a copy of the format and leaves the look (font, colour, anchor)
// alone. Text inserted with the cursor's own format would otherwise join the field next to it.
// Callers that also want a link gone clear the anchor themselves.
QTextCharFormat withoutField(QTextCharFormat f)
{
    for (int p : {txprop::FieldId, txprop::FieldData, txprop::FieldType, txprop::FieldTypeData,
                  txprop::FieldChangeable, txprop::FieldDeleteable})
        f.clearProperty(p);
    if (f.isAnchor() && f.hasProperty(txprop::FieldId) == false) {
        // a link's anchor goes with its field
    }
    return f;
}

// Walks the frames depth first, adding a table before the tables nested in its cells, so nested
// tables are found by id as well.
void collectTables(QTextFrame* frame, QList<QTextTable*>& out)
{
    for (QTextFrame* child : frame->childFrames()) {
        if (auto* t = qobject_cast<QTextTable*>(child))
            out.append(t);
        collectTables(child, out);
    }
}

QTextTable* findTable(QTextDocument* doc, int id) { return tableById(doc, id); }

}

// Gives the first table in collectTables order that carries the id, or null when there is no
// document or no such table.
QTextTable* tableById(QTextDocument* doc, int id)
{
    if (!doc)
        return nullptr;
    QList<QTextTable*> all;
    collectTables(doc->rootFrame(), all);
    for (QTextTable* t : all)
        if (t->format().intProperty(txprop::TableId) == id)
            return t;
    return nullptr;
}

// Lengths in the parts' documents are pixels of 96 dpi (15 twips each), as the layout expects.
void setTableWidths(QTextTableFormat& tf, const QList<int>& widths)
{
    // The widths are stored twice: in twips as a property, which tableColumnWidth reads back
    // exactly, and as pixel constraints for Qt's layout. A width of 1440 twips becomes 1440 / 15 =
    // 96 pixels. Changing one without the other would make them disagree.
    tf.setProperty(txprop::TableWidths, QVariant::fromValue(widths));
    QList<QTextLength> constraints;
    for (int w : widths)
        constraints.append(QTextLength(QTextLength::FixedLength, w / 15.0));
    tf.setColumnWidthConstraints(constraints);
}

// Every document put in parts_ has to pass through here, or its edits would not advance
// generation_. The document is the context object of the connection, so the link ends when the
// document is destroyed.
void TextControl::watch(QTextDocument* doc)
{
    doc->setUndoRedoEnabled(false);
    QObject::connect(doc, &QTextDocument::contentsChanged, doc, [this] { ++generation_; });
}

// The parts setHeaderFooter accepts. MainText is left out, so it can't be removed that way.
const QList<int>& TextControl::headerFooterParts()
{
    static const QList<int> parts{Header, FirstHeader, Footer, FirstFooter, EvenHeader, EvenFooter};
    return parts;
}

TextControl::TextControl() { clear(); }

// The list is copied and emptied before the calls, so an observer that removes itself in
// controlDestroyed doesn't disturb the loop. The parts are still alive at this point, since
// members are destroyed after the destructor's body.
TextControl::~TextControl()
{
    const QList<Observer*> observers = observers_;
    observers_.clear();
    for (Observer* o : observers)
        o->controlDestroyed();
}

void TextControl::addObserver(Observer* observer)
{
    if (observer && !observers_.contains(observer))
        observers_.append(observer);
}

void TextControl::removeObserver(Observer* observer) { observers_.removeAll(observer); }

// Observers may add or remove themselves while being told. The loop runs over a copy, and the
// check against the live list skips one that an earlier observer has removed.
void TextControl::documentsReplaced()
{
    const QList<Observer*> observers = observers_;
    for (Observer* o : observers)
        if (observers_.contains(o))
            o->documentsReplaced();
}

void TextControl::clear()
{
    // The empty fields hold cursors into the old documents, so they go first.
    emptyFields_.clear();
    // The old documents go only after the views have taken the new ones.
    const std::map<int, std::unique_ptr<QTextDocument>> anciens = std::move(parts_);
    parts_.clear();
    parts_[MainText] = std::make_unique<QTextDocument>();
    watch(parts_[MainText].get());
    // A new document sends no change signal by itself, so the counter is advanced by hand.
    ++generation_;
    printZoom_ = 100;
    active_ = MainText;
    selStart_ = selLength_ = 0;
    currentField_ = 0;
    page_ = PageSetup{};
    documentsReplaced();
}

// Adds or removes one header or footer part; any other part number is ignored. Asking for a part
// that already exists keeps its content and just advances generation_.
void TextControl::setHeaderFooter(int part, bool present)
{
    if (!headerFooterParts().contains(part))
        return;
    if (present && !parts_.count(part)) {
        parts_[part] = std::make_unique<QTextDocument>();
        watch(parts_[part].get());
    }
    if (!present && parts_.count(part)) {
        // The active part must exist, because most methods use document() without testing it for
        // null. The main text therefore becomes active before the part goes.
        if (active_ == part)
            headerFooterActivate(MainText);
        // Taken out of the map but kept alive to the end of the block, so that observers can let
        // go of it in documentsReplaced before it is destroyed.
        const std::unique_ptr<QTextDocument> ancien = std::move(parts_[part]);
        parts_.erase(part);
        ++generation_;
        documentsReplaced();
        return;
    }
    ++generation_;
}

bool TextControl::hasPart(int part) const { return parts_.count(part) > 0; }

// Makes a part active, or returns false and changes nothing when it is absent. Activating the part
// that is already active keeps the selection and the current field.
bool TextControl::headerFooterActivate(int part)
{
    if (!hasPart(part))
        return false;
    if (part != active_) {
        active_ = part;
        selStart_ = selLength_ = 0;
        currentField_ = 0;
    }
    return true;
}

// A negative number stands for the active part. The result is null for a part that isn't present,
// and the control keeps ownership of the document.
QTextDocument* TextControl::document(int part) const
{
    auto it = parts_.find(part < 0 ? active_ : part);
    return it == parts_.end() ? nullptr : it->second.get();
}

QString TextControl::text() const { return document()->toPlainText(); }
// Qt counts the closing paragraph separator as a character, so a document holding "abc" has a
// count of 4 and a length of 3 here.
int TextControl::textLength() const { return document()->characterCount() - 1; }

// Brings the selection back inside the text after an edit may have shortened it. With 10
// characters, a start of 8 and a length of 5 become 8 and 2. The start is clamped first because
// the limit on the length depends on it.
void TextControl::clampSelection()
{
    const int len = textLength();
    selStart_ = std::clamp(selStart_, 0, len);
    selLength_ = std::clamp(selLength_, 0, len - selStart_);
}

// A negative position puts the caret at the end of the text. Setting the start drops the selected
// length, so a caller selecting a range sets the start first and the length second.
void TextControl::setSelStart(int pos)
{
    selStart_ = pos < 0 ? textLength() : pos;
    selLength_ = 0;
    clampSelection();
}

void TextControl::setSelLength(int length)
{
    selLength_ = std::max(0, length);
    clampSelection();
}

QString TextControl::selText() const
{
    QTextCursor c(document());
    c.setPosition(selStart_);
    c.setPosition(selStart_ + selLength_, QTextCursor::KeepAnchor);
    return plainFromSelection(c.selectedText());
}

// Replaces the selection and leaves the caret after the new text, which is never part of a field
// or a link. An empty text still gives one empty line to insert, and that insertion deletes the
// selection.
void TextControl::setSelText(const QString& text)
{
    clampSelection();
    QTextCursor c(document());
    c.setPosition(selStart_);
    c.setPosition(selStart_ + selLength_, QTextCursor::KeepAnchor);
    QTextCharFormat f = withoutField(c.charFormat());
    if (f.isAnchor()) {
        f.setAnchor(false);
        f.clearProperty(QTextFormat::AnchorHref);
    }
    // New paragraphs do not take over a page break that starts the one they come from.
    const QStringList lines = text.split(u'\n');
    // The first line continues the current paragraph and each later one opens a new paragraph:
    // "a\nb" adds "a" here and "b" in the next.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            QTextBlockFormat bf = c.blockFormat();
            bf.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
            c.insertBlock(bf, f);
        }
        c.insertText(lines[i], f);
    }
    selStart_ = c.position();
    selLength_ = 0;
}

// Splits the paragraph at the start of the selection; what follows the caret moves to the new
// page. Selected text is not deleted, though the selection is dropped.
void TextControl::insertPageBreak()
{
    QTextCursor c(document());
    c.setPosition(selStart_);
    QTextBlockFormat bf = c.blockFormat();
    bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    c.insertBlock(bf);
    selStart_ = c.position();
    selLength_ = 0;
}

// Gives the offset of the first match at or after start in the active part, or -1 for no match or
// an empty search. A negative start counts as 0, and FindMatchCase is the one option looked at.
int TextControl::find(const QString& what, int start, int options) const
{
    if (what.isEmpty())
        return -1;
    const Qt::CaseSensitivity cs = (options & FindMatchCase) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    return text().indexOf(what, std::max(0, start), cs);
}

// A line here is a paragraph, numbered from 0, not a line as laid out on the page.
int TextControl::getLineFromChar(int pos) const
{
    const QTextBlock b = document()->findBlock(std::clamp(pos, 0, textLength()));
    return b.isValid() ? b.blockNumber() : -1;
}

// A number past the last paragraph gives the end of the text.
int TextControl::getCharFromLine(int line) const
{
    const QTextBlock b = document()->findBlockByNumber(line);
    return b.isValid() ? b.position() : textLength();
}

// ---- fields

int TextControl::newFieldId()
{
    // Ids are unique among every part's fields; after 65535 the free ones are reused.
    QList<int> used;
    for (const auto& [num, doc] : parts_) {
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const int id = it.fragment().charFormat().intProperty(txprop::FieldId);
                if (id)
                    used.append(id);
            }
    }
    // Emptied fields have no characters for the walk above to find, yet their ids are still taken.
    for (const auto& e : emptyFields_)
        used.append(e.first);
    // Goes on from the last id given, wrapping within 1 to 65535: 41 leads to 42, and 65535 %
    // 65535 + 1 leads back to 1. After a full turn without a free id the result is 0, which
    // callers treat as failure.
    for (int n = 0; n < 65535; ++n) {
        lastFieldId_ = lastFieldId_ % 65535 + 1;
        if (!used.contains(lastFieldId_))
            return lastFieldId_;
    }
    return 0;
}

// Gives the positions from the field's first character to just past its last, or a negative start
// when the active part has no such field. A field with mixed formatting spans several fragments:
// pieces at 5 (length 3) and 8 (length 4) give 5 to 12.
TextControl::Range TextControl::fieldRange(int id) const
{
    Range r;
    if (id <= 0)
        return r;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            if (fr.charFormat().intProperty(txprop::FieldId) != id)
                continue;
            if (r.start < 0)
                r.start = fr.position();
            r.end = fr.position() + fr.length();
        }
    // With no characters left, the field may be an emptied one, whose range has equal ends. The
    // document test keeps out those belonging to another part.
    if (r.start < 0) {
        auto e = emptyFields_.find(id);
        if (e != emptyFields_.end() && e->second->place.document() == document())
            r.start = r.end = e->second->place.position();
    }
    return r;
}

// Ids in the order of the text, each listed once however many fragments it covers. Emptied fields
// are not listed, having no characters.
QList<int> TextControl::fieldIds() const
{
    QList<int> ids;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const int id = it.fragment().charFormat().intProperty(txprop::FieldId);
            if (id && !ids.contains(id))
                ids.append(id);
        }
    return ids;
}

// Id 0 starts the walk with the first field. A result of 0 ends it, and is also the answer for an
// id not in the list.
int TextControl::fieldNext(int id, int /*group*/) const
{
    const QList<int> ids = fieldIds();
    if (id == 0)
        return ids.isEmpty() ? 0 : ids.first();
    const int i = ids.indexOf(id);
    return (i < 0 || i + 1 >= ids.size()) ? 0 : ids.at(i + 1);
}

// Replaces the selection with a new merge field and makes it current. An empty text is refused,
// because the field lives in the format of its characters.
bool TextControl::fieldInsert(const QString& shownText)
{
    if (shownText.isEmpty())
        return false;
    clampSelection();
    const int id = newFieldId();
    if (!id)
        return false;
    // A field never goes inside another one: the caret is inside a field when the characters
    // on both sides of it belong to that field (looked at locally, so that making many fields
    // in a long document stays linear).
    if (selStart_ > 0 && selStart_ < textLength()) {
        // A cursor's charFormat is that of the character before it, so the character after the
        // caret is read from one position further on. Two different ids mean the caret lies
        // between two fields, where inserting is allowed.
        QTextCursor before(document());
        before.setPosition(selStart_);
        QTextCursor after(document());
        after.setPosition(selStart_ + 1);
        const int left = before.charFormat().intProperty(txprop::FieldId);
        if (left && left == after.charFormat().intProperty(txprop::FieldId))
            return false;
    }
    QTextCursor c(document());
    c.setPosition(selStart_);
    c.setPosition(selStart_ + selLength_, QTextCursor::KeepAnchor);
    QTextCharFormat f = withoutField(c.charFormat());
    f.setProperty(txprop::FieldId, id);
    f.setProperty(txprop::FieldData, QString());
    f.setProperty(txprop::FieldType, int(MergeFieldType));
    f.setProperty(txprop::FieldChangeable, true);
    f.setProperty(txprop::FieldDeleteable, true);
    QString shown = shownText;
    // A newline would make insertText start a new paragraph and split the field.
    shown.replace(u'\n', u' ');
    c.insertText(shown, f);
    selStart_ = c.position();
    selLength_ = 0;
    currentField_ = id;
    return true;
}

// The character after the caret is tried before the one in front of it, so between field 3 on the
// left and field 4 on the right the answer is 4.
int TextControl::fieldAtInputPos() const
{
    QTextCursor c(document());
    const int pos = std::clamp(selStart_, 0, textLength());
    if (pos < textLength()) {
        c.setPosition(pos + 1);
        if (const int id = c.charFormat().intProperty(txprop::FieldId))
            return id;
    }
    if (pos > 0) {
        c.setPosition(pos);
        if (const int id = c.charFormat().intProperty(txprop::FieldId))
            return id;
    }
    return 0;
}

// An id with no place in the active part sets the current field to 0. Emptied fields are accepted,
// since fieldRange finds them too.
void TextControl::setFieldCurrent(int id)
{
    currentField_ = (id > 0 && fieldRange(id).start >= 0) ? id : 0;
}

namespace {
// Applies `change` to the character format of every fragment of a field.
template <class F>
void changeFieldFormat(QTextDocument* doc, int id, F change)
{
    // The pieces are gathered before anything is changed, because setting a format can split or
    // merge fragments under the iterator. Their positions stay good, as formatting doesn't move
    // text.
    struct Piece {
        int pos, len;
        QTextCharFormat f;
    };
    QList<Piece> pieces;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            if (fr.charFormat().intProperty(txprop::FieldId) == id)
                pieces.append({fr.position(), fr.length(), fr.charFormat()});
        }
    for (Piece& p : pieces) {
        QTextCursor c(doc);
        c.setPosition(p.pos);
        c.setPosition(p.pos + p.len, QTextCursor::KeepAnchor);
        change(p.f);
        // The whole format is replaced rather than merged; a merge would leave in place the
        // properties that `change` has cleared.
        c.setCharFormat(p.f);
    }
}

// Reads the first fragment of the field, taken to speak for all of it. A field without characters
// gives a default format.
QTextCharFormat fieldFormat(QTextDocument* doc, int id)
{
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().intProperty(txprop::FieldId) == id)
                return it.fragment().charFormat();
    return {};
}
}

// The format of an emptied field is kept in its record, so that is looked at before the document.
QString TextControl::fieldData(int id) const
{
    auto e = emptyFields_.find(id);
    if (e != emptyFields_.end())
        return e->second->format.stringProperty(txprop::FieldData);
    return fieldFormat(document(), id).stringProperty(txprop::FieldData);
}

void TextControl::setFieldData(int id, const QString& data)
{
    auto e = emptyFields_.find(id);
    if (e != emptyFields_.end())
        e->second->format.setProperty(txprop::FieldData, data);
    changeFieldFormat(document(), id, [&](QTextCharFormat& f) { f.setProperty(txprop::FieldData, data); });
}

int TextControl::fieldType(int id) const { return fieldFormat(document(), id).intProperty(txprop::FieldType); }

void TextControl::setFieldType(int id, int type)
{
    changeFieldFormat(document(), id, [&](QTextCharFormat& f) { f.setProperty(txprop::FieldType, type); });
}

QString TextControl::fieldTypeData(int id) const
{
    return fieldFormat(document(), id).stringProperty(txprop::FieldTypeData);
}

// The type has to be set before the data: the anchor is written here only if the field is already
// a LinkFieldType.
void TextControl::setFieldTypeData(int id, const QString& data)
{
    changeFieldFormat(document(), id, [&](QTextCharFormat& f) {
        f.setProperty(txprop::FieldTypeData, data);
        // A link's target is also the anchor the view follows.
        if (f.intProperty(txprop::FieldType) == LinkFieldType) {
            f.setAnchor(true);
            f.setAnchorHref(data);
        }
    });
}

bool TextControl::fieldChangeable() const
{
    const QTextCharFormat f = fieldFormat(document(), currentField_);
    // A field that doesn't carry the property counts as changeable.
    return !f.hasProperty(txprop::FieldChangeable) || f.boolProperty(txprop::FieldChangeable);
}

void TextControl::setFieldChangeable(bool on)
{
    changeFieldFormat(document(), currentField_, [&](QTextCharFormat& f) { f.setProperty(txprop::FieldChangeable, on); });
}

bool TextControl::fieldDeleteable() const
{
    const QTextCharFormat f = fieldFormat(document(), currentField_);
    return !f.hasProperty(txprop::FieldDeleteable) || f.boolProperty(txprop::FieldDeleteable);
}

void TextControl::setFieldDeleteable(bool on)
{
    changeFieldFormat(document(), currentField_, [&](QTextCharFormat& f) { f.setProperty(txprop::FieldDeleteable, on); });
}

QString TextControl::fieldText() const
{
    const Range r = fieldRange(currentField_);
    if (r.start < 0)
        return {};
    return text().mid(r.start, r.end - r.start);
}

// Replaces the text of the current field and keeps its id and properties. An empty text turns it
// into an EmptyField record; a later non-empty one brings it back at the recorded place.
void TextControl::setFieldText(const QString& newText)
{
    const int id = currentField_;
    const Range r = fieldRange(id);
    if (r.start < 0)
        return;
    // The format must be fetched before the text is removed, since it is stored on those very
    // characters.
    QTextCharFormat f;
    auto e = emptyFields_.find(id);
    if (e != emptyFields_.end()) {
        f = e->second->format;
    } else {
        f = fieldFormat(document(), id);
    }
    QTextCursor c(document());
    c.setPosition(r.start);
    c.setPosition(r.end, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    if (newText.isEmpty()) {
        // The field keeps its place (and stays current) until it is deleted.
        auto ef = std::make_unique<EmptyField>();
        ef->place = QTextCursor(document());
        ef->place.setPosition(r.start);
        ef->format = f;
        emptyFields_[id] = std::move(ef);
        return;
    }
    emptyFields_.erase(id);
    c.insertText(newText, f);
}

int TextControl::fieldStart() const { return fieldRange(currentField_).start; }
int TextControl::fieldEnd() const { return fieldRange(currentField_).end; }

// With `total` the text goes too; without it the text stays as ordinary text, and a link loses its
// anchor. For an emptied field, dropping the record is all there is to do. False means there was
// no current field in the active part.
bool TextControl::fieldDelete(bool total)
{
    const int id = currentField_;
    const Range r = fieldRange(id);
    if (r.start < 0)
        return false;
    if (emptyFields_.erase(id) == 0) {
        if (total) {
            QTextCursor c(document());
            c.setPosition(r.start);
            c.setPosition(r.end, QTextCursor::KeepAnchor);
            c.removeSelectedText();
        } else {
            changeFieldFormat(document(), id, [](QTextCharFormat& f) {
                // Read before withoutField, which clears the type.
                const bool link = f.intProperty(txprop::FieldType) == LinkFieldType;
                f = withoutField(f);
                if (link) {
                    f.setAnchor(false);
                    f.clearProperty(QTextFormat::AnchorHref);
                }
            });
        }
    }
    currentField_ = 0;
    clampSelection();
    return true;
}

// ---- pictures

QString TextControl::imageFilters()
{
    return QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp *.gif);;PNG (*.png);;JPEG (*.jpg *.jpeg)");
}

bool TextControl::imageInsert(const QString& fileName, int textPos, int scaleX, int scaleY)
{
    return imageInsert(fileName, textPos, scaleX, scaleY, ImagePlacement());
}

bool TextControl::imageInsert(const QString& fileName, int textPos, int scaleX, int scaleY,
                              const ImagePlacement& placement)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    QImage image;
    if (!image.loadFromData(bytes))
        return false;
    // RTF carries PNG and JPEG; other pictures are kept as PNG.
    const QByteArray kind = QImageReader::imageFormat(fileName);
    if (kind != "png" && kind != "jpeg") {
        bytes.clear();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    // Numbered by the pictures already in the active part, so inserting the same file twice in a
    // row gives two resource names although the hash is equal.
    const QString name = QStringLiteral("orvimg:%1").arg(imageCount() + 1) + QStringLiteral("-%1").arg(qHash(bytes));
    document()->addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat f;
    f.setName(name);
    // Scales are percentages: an image 200 pixels wide at 50 gets a width of 100. Values below 1
    // count as 1, so the size doesn't fall to zero or below.
    f.setWidth(image.width() * std::max(1, scaleX) / 100.0);
    f.setHeight(image.height() * std::max(1, scaleY) / 100.0);
    // The encoded bytes travel with the format, so the picture's original PNG or JPEG data remains
    // at hand beside the decoded image.
    f.setProperty(txprop::ImageBytes, bytes);
    setPictureProperties(f, placement, scaleX, scaleY);
    QTextCursor c(document());
    // A negative position means the start of the selection.
    c.setPosition(textPos < 0 ? selStart_ : std::clamp(textPos, 0, textLength()));
    insertPlacedImage(c, f);
    selStart_ = c.position();
    selLength_ = 0;
    return true;
}

// Pictures are counted from 1 in text order. Past the last one the result is empty; a picture
// without readable properties gives default ones.
std::optional<TextControl::ImageProperties> TextControl::imageProperties(int index) const
{
    int n = 0;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (!f.isImageFormat())
                continue;
            // Neighbouring pictures with equal formats share one fragment, one character each, so
            // the length is added rather than 1. imageCount counts the same way.
            n += it.fragment().length();
            if (n < index)
                continue;
            return pictureProperties(f).value_or(ImageProperties());
        }
    return std::nullopt;
}

int TextControl::imageCount() const
{
    int n = 0;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                n += it.fragment().length();
    return n;
}

// ---- tables

int TextControl::tableInsert(int rows, int columns, int id)
{
    if (rows < 1 || columns < 1)
        return 0;
    const QList<int> used = tableIds();
    // Without a given id, the first free one from 10 up is taken: with 10 and 11 in use, 12. A
    // given id that is in use is refused with 0.
    if (id <= 0) {
        id = 10;
        while (used.contains(id))
            ++id;
    } else if (used.contains(id)) {
        return 0;
    }
    QTextTableFormat tf;
    tf.setProperty(txprop::TableId, id);
    tf.setCellPadding(2);
    tf.setBorder(1);
    const int usable = page_.width - page_.marginLeft - page_.marginRight;
    // The width between the margins is shared equally, with at least 300 twips a column: 9000
    // twips over 4 columns give 2250 each, while over 40 columns the 225 is raised to 300.
    QList<int> widths(columns, std::max(300, usable / columns));
    setTableWidths(tf, widths);
    tf.setProperty(txprop::TableRowHeights, QVariant::fromValue(QList<int>(rows, 0)));
    QTextCursor c(document());
    c.setPosition(selStart_);
    c.insertTable(rows, columns, tf);
    // Qt leaves the cursor in the first cell, so typing goes on inside the table.
    selStart_ = c.position();
    selLength_ = 0;
    return id;
}

QList<int> TextControl::tableIds() const
{
    QList<QTextTable*> all;
    collectTables(document()->rootFrame(), all);
    QList<int> ids;
    for (QTextTable* t : all)
        ids.append(t->format().intProperty(txprop::TableId));
    return ids;
}

int TextControl::tableRows(int id) const
{
    const QTextTable* t = findTable(document(), id);
    return t ? t->rows() : 0;
}

int TextControl::tableColumns(int id) const
{
    const QTextTable* t = findTable(document(), id);
    return t ? t->columns() : 0;
}

// Row and column count from 0; an unknown table or a cell outside it gives an empty string.
// Paragraphs in the cell are separated by newlines.
QString TextControl::tableCellText(int id, int row, int column) const
{
    QTextTable* t = findTable(document(), id);
    if (!t || row < 0 || column < 0 || row >= t->rows() || column >= t->columns())
        return {};
    const QTextTableCell cell = t->cellAt(row, column);
    QTextCursor c = cell.firstCursorPosition();
    c.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return plainFromSelection(c.selectedText());
}

bool TextControl::setTableCellText(int id, int row, int column, const QString& value)
{
    QTextTable* t = findTable(document(), id);
    if (!t || row < 0 || column < 0 || row >= t->rows() || column >= t->columns())
        return false;
    const QTextTableCell cell = t->cellAt(row, column);
    QTextCursor c = cell.firstCursorPosition();
    c.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    // Inserting over the selection replaces the cell's content. The field properties are removed
    // so that the new value doesn't belong to a field that stood there.
    c.insertText(value, withoutField(c.charFormat()));
    return true;
}

int TextControl::tableColumnWidth(int id, int column) const
{
    const QTextTable* t = findTable(document(), id);
    if (!t)
        return 0;
    const QList<int> widths = t->format().property(txprop::TableWidths).value<QList<int>>();
    return column >= 0 && column < widths.size() ? widths.at(column) : 0;
}

bool TextControl::setTableColumnWidth(int id, int column, int twips)
{
    QTextTable* t = findTable(document(), id);
    if (!t || column < 0 || column >= t->columns() || twips <= 0)
        return false;
    QTextTableFormat tf = t->format();
    QList<int> widths = tf.property(txprop::TableWidths).value<QList<int>>();
    // The stored list can be shorter or longer than the table. Missing entries get 1440 twips and
    // surplus ones are dropped, so the assignment below stays in range.
    widths.resize(t->columns(), 1440);
    widths[column] = twips;
    setTableWidths(tf, widths);
    t->setFormat(tf);
    return true;
}

// ---- formats

namespace {
// One reader for the whole program. Being local to the function, it is built at first use,
// whatever the order in which other static objects start. Until one is set, supportsFormat refuses
// Word97.
TextControl::Word97Reader& word97Reader()
{
    static TextControl::Word97Reader reader;
    return reader;
}
}

void TextControl::setWord97Reader(Word97Reader reader) { word97Reader() = std::move(reader); }

// Covers reading and writing together; load then rules out Pdf, and save rules out Word97.
bool TextControl::supportsFormat(int format)
{
    return format == Text || format == Own || format == Rtf || format == Html || format == Pdf || format == Docx
           || (format == Word97 && word97Reader());
}

bool TextControl::loadFromMemory(const QByteArray& data, int format, bool atSelection)
{
    switch (format) {
    case Text: {
        const QString t = decodeUtf8OrCp1252(data);
        if (!atSelection) {
            // Must come before document(): clear() replaces the documents and makes the main text
            // active again.
            clear();
            document()->setPlainText(t);
            return true;
        }
        setSelText(t);
        return true;
    }
    case Rtf:
        return readRtf(*this, data, atSelection);
    case Word97: {
        // Only the text of a Word 97 document is read; a file that gives none is refused.
        if (!word97Reader())
            return false;
        const QString t = word97Reader()(data);
        // Tested before clear(), so a refused file leaves the current document as it was. Empty
        // input is accepted as an empty document.
        if (t.isEmpty() && !data.isEmpty())
            return false;
        if (!atSelection) {
            clear();
            document()->setPlainText(t);
        } else {
            setSelText(t);
        }
        return true;
    }
    case Docx:
        return readDocx(*this, data, atSelection);
    case Html:
        return readHtml(*this, data, atSelection, htmlFolder_);
    case Own:
        if (!data.startsWith(ownFormatMarker))
            return false;
        // The program's own format is RTF behind a marker, which is cut off before reading.
        // saveToMemory puts it back.
        return readRtf(*this, data.mid(int(sizeof(ownFormatMarker)) - 1), atSelection);
    default:
        return false;
    }
}

QByteArray TextControl::saveToMemory(int format, bool selectionOnly) const
{
    switch (format) {
    case Text:
        // The whole text comes from the main part whichever part is active, whereas a selection is
        // that of the active part.
        return (selectionOnly ? selText() : document(MainText)->toPlainText()).toUtf8();
    case Rtf:
        return writeRtf(*this, selectionOnly);
    case Own:
        return QByteArray(ownFormatMarker) + writeRtf(*this, selectionOnly);
    case Docx:
        return writeDocx(*this, selectionOnly);
    case Html:
        return writeHtml(*this, selectionOnly);
    case Pdf:
        return writePdf(*this);
    default:
        return {};
    }
}

bool TextControl::load(const QString& fileName, int format, bool atSelection)
{
    QFile f(fileName);
    if (!supportsFormat(format) || format == Pdf || !f.open(QIODevice::ReadOnly))
        return false;
    // Set just for the time of the load, giving readHtml the folder of the file; data loaded
    // straight from memory has none.
    htmlFolder_ = QFileInfo(fileName).absolutePath();
    const bool ok = loadFromMemory(f.readAll(), format, atSelection);
    htmlFolder_.clear();
    return ok;
}

bool TextControl::save(const QString& fileName, int format, bool selectionOnly) const
{
    if (!supportsFormat(format) || format == Word97)
        return false;
    // QSaveFile writes to a temporary file, so each early return below leaves an existing file
    // untouched.
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = saveToMemory(format, selectionOnly);
    // A Docx or Pdf result is never validly empty, so no bytes means the writer failed. An empty
    // text file, on the other hand, is legitimate.
    if (bytes.isEmpty() && (format == Docx || format == Pdf))
        return false;
    if (f.write(bytes) != bytes.size())
        return false;
    return commitSaveFile(f);
}

}
