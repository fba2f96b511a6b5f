#include "platform/ui/TextControlView.h"

#include "platform/TextControl.h"
#include "platform/TextControlFormats.h"

#include <QAbstractTextDocumentLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QToolTip>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QTextDocument>

#include <memory>

namespace orv::platform {

namespace {
constexpr char ownMime[] = "application/x-orvelle-rtf";

int countImages(const QTextDocument* doc)
{
    int n = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                n += it.fragment().length();
    return n;
}
}

TextControlView::TextControlView(QWidget* parent) : QTextEdit(parent)
{
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    setAcceptRichText(true);
    QPalette grey = viewport()->palette();
    grey.setColor(QPalette::Base, QColor(0xA0, 0xA0, 0xA0));
    viewport()->setPalette(grey);
    setAutoFillBackground(true);
    QPalette outer = palette();
    outer.setColor(QPalette::Window, QColor(0xA0, 0xA0, 0xA0));
    setPalette(outer);
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] {
        if (syncing_ || !control_)
            return;
        syncToControl();
        const int pos = textCursor().position();
        const int field = fieldAt(pos) ? fieldAt(pos) : (pos > 0 ? fieldAt(pos - 1) : 0);
        if (fieldInside_ && field != fieldInside_)
            emit fieldLeft(fieldInside_);
        fieldInside_ = field;
        emit caretMoved(pos);
    });
    connect(this, &QTextEdit::selectionChanged, this, [this] {
        if (!syncing_ && control_)
            syncToControl();
    });
    connect(this, &QTextEdit::textChanged, this, [this] {
        if (!shown_)
            return;
        const int n = countImages(shown_);
        if (n < images_)
            emit objectDeleted();
        images_ = n;
        showLinks();
    });
}

// Links are drawn as links, blue and underlined, whatever their own format: a link field
// whose text looks like the rest could be neither seen nor told apart. The marks are the
// view's; the document keeps its formats.
void TextControlView::showLinks()
{
    QList<QTextEdit::ExtraSelection> marks;
    if (shown_)
        for (QTextBlock b = shown_->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment fr = it.fragment();
                const QTextCharFormat f = fr.charFormat();
                if (!f.intProperty(txprop::FieldId) || f.intProperty(txprop::FieldType) != TextControl::LinkFieldType)
                    continue;
                QTextEdit::ExtraSelection mark;
                mark.cursor = QTextCursor(shown_);
                mark.cursor.setPosition(fr.position());
                mark.cursor.setPosition(fr.position() + fr.length(), QTextCursor::KeepAnchor);
                mark.format.setForeground(linkColor());
                mark.format.setFontUnderline(true);
                marks.append(mark);
            }
    setExtraSelections(marks);
}

QColor TextControlView::linkColor() { return QColor(0x05, 0x63, 0xC1); }

// A link tells its address under the pointer.
bool TextControlView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && shown_) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString address = anchorAt(help->pos());
        if (!address.isEmpty()) {
            QToolTip::showText(help->globalPos(), address, viewport());
            return true;
        }
        QToolTip::hideText();
    }
    return QTextEdit::viewportEvent(event);
}

TextControlView::~TextControlView()
{
    if (control_)
        control_->removeObserver(this);
    attach(nullptr);
}

void TextControlView::documentsReplaced()
{
    // The old document is about to go: the view lets go of it now, and takes the new one once
    // the program is back in the event loop, so a load or merge under way runs on the
    // control alone (the view's caret never moves the control's in the middle of it).
    attach(nullptr);
    if (refreshPending_)
        return;
    refreshPending_ = true;
    QTimer::singleShot(0, this, [this] {
        refreshPending_ = false;
        if (control_ && shown_ != control_->document())
            refresh();
    });
}

void TextControlView::controlDestroyed()
{
    control_ = nullptr;
    attach(nullptr);
}

// The one blank document shown while there is nothing to show, emptied each time.
QTextDocument* TextControlView::vide()
{
    if (!blank_)
        blank_ = new QTextDocument(this);
    blank_->clear();
    return blank_;
}

void TextControlView::attach(QTextDocument* doc)
{
    if (shown_ == doc)
        return;
    if (shown_) {
        shown_->documentLayout()->setPaintDevice(nullptr);
        shown_->setDocumentMargin(4);
        shown_->setUndoRedoEnabled(false);
    }
    shown_ = doc;
    syncing_ = true;
    if (doc) {
        doc->setUndoRedoEnabled(true);
        // Its pictures drawn with their distances, as on the page (a part's document gets its
        // layout only once shown: without a window, edits lay nothing out).
        preparePictures(doc);
        setDocument(doc);
        // The control replaces its documents when it loads or is emptied: the view lets go of
        // a document before it is gone, never drawing or disconnecting a dead one.
        connect(doc, &QObject::destroyed, this, [this, doc] {
            if (document() != doc)
                return;
            shown_ = nullptr;
            syncing_ = true;
            setDocument(vide());
            syncing_ = false;
        });
        images_ = countImages(doc);
    } else {
        setDocument(vide());
        images_ = 0;
    }
    fieldInside_ = 0;
    syncing_ = false;
    applyPage();
    showLinks();
}

void TextControlView::setControl(TextControl* control)
{
    if (control_ == control) {
        refresh();
        return;
    }
    if (control_)
        control_->removeObserver(this);
    control_ = control;
    if (control_)
        control_->addObserver(this);
    refresh();
}

void TextControlView::refresh()
{
    attach(control_ ? control_->document() : nullptr);
    if (!control_)
        return;
    syncing_ = true;
    QTextCursor c(document());
    c.setPosition(control_->selStart());
    c.setPosition(control_->selStart() + control_->selLength(), QTextCursor::KeepAnchor);
    setTextCursor(c);
    syncing_ = false;
    applyPage();
}

bool TextControlView::setZoom(int percent)
{
    if (percent < 10 || percent > 400)
        return false;
    zoom_ = percent;
    applyPage();
    return true;
}

// The layout of the shown part takes the screen's resolution times the zoom, so text,
// pictures and tables all grow together and the mouse still lands where the text is drawn.
void TextControlView::applyPage()
{
    if (!shown_ || !control_)
        return;
    const double dpi = logicalDpiX() * zoom_ / 100.0;
    zoomDevice_ = QImage(1, 1, QImage::Format_RGB32);
    zoomDevice_.setDotsPerMeterX(qRound(dpi / 0.0254));
    zoomDevice_.setDotsPerMeterY(qRound(logicalDpiY() * zoom_ / 100.0 / 0.0254));
    shown_->documentLayout()->setPaintDevice(&zoomDevice_);
    const PageSetup& page = control_->pageSetup();
    const double pxPerTwip = logicalDpiX() / 1440.0 * zoom_ / 100.0;
    shown_->setDocumentMargin(std::max(0, page.marginLeft) * pxPerTwip);
    const int width = qRound(std::max(1440, page.width) * pxPerTwip);
    setLineWrapColumnOrWidth(width);
    const int spare = std::max(0, (width + 40 < this->width()) ? (this->width() - width - 40) / 2 : 0);
    setViewportMargins(spare, 0, spare, 0);
    viewport()->update();
}

QRect TextControlView::pageRect() const
{
    if (!control_)
        return {};
    const double pxPerTwip = logicalDpiX() / 1440.0 * zoom_ / 100.0;
    const int width = qRound(std::max(1440, control_->pageSetup().width) * pxPerTwip);
    const int height = std::max(qRound(std::max(1440, control_->pageSetup().height) * pxPerTwip),
                                int(document()->size().height()));
    return QRect(-horizontalScrollBar()->value(), -verticalScrollBar()->value(), width, height);
}

void TextControlView::paintEvent(QPaintEvent* event)
{
    {
        QPainter p(viewport());
        p.fillRect(pageRect(), Qt::white);
    }
    QTextEdit::paintEvent(event);
}

void TextControlView::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    applyPage();
}

void TextControlView::syncToControl()
{
    if (!control_ || control_->document() != shown_)
        return;
    const QTextCursor c = textCursor();
    control_->setSelStart(c.selectionStart());
    control_->setSelLength(c.selectionEnd() - c.selectionStart());
}

int TextControlView::fieldAt(int position) const
{
    if (!shown_ || position < 0 || position >= shown_->characterCount() - 1)
        return 0;
    QTextCursor c(shown_);
    c.setPosition(position + 1);
    return c.charFormat().intProperty(txprop::FieldId);
}

bool TextControlView::editAllowed(int from, int to) const
{
    if (!control_ || control_->document() != shown_)
        return true;
    const int keep = control_->fieldCurrent();
    bool allowed = true;
    for (int id : control_->fieldIds()) {
        control_->setFieldCurrent(id);
        const int s = control_->fieldStart(), e = control_->fieldEnd();
        const bool touches = from == to ? (from > s && from < e) : (from < e && to > s);
        if (!touches)
            continue;
        const bool whole = from <= s && to >= e;
        if ((!whole && !control_->fieldChangeable()) || (whole && !control_->fieldDeleteable())) {
            allowed = false;
            break;
        }
    }
    control_->setFieldCurrent(keep);
    return allowed;
}

void TextControlView::keyPressEvent(QKeyEvent* event)
{
    if (!isReadOnly() && control_) {
        const QTextCursor c = textCursor();
        int from = c.selectionStart(), to = c.selectionEnd();
        const bool typed = !event->text().isEmpty()
                           && (event->text().at(0).isPrint() || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
                               || event->key() == Qt::Key_Tab);
        const bool erases = event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete;
        if (typed || erases || event->matches(QKeySequence::Cut) || event->matches(QKeySequence::Paste)) {
            if (from == to && event->key() == Qt::Key_Backspace)
                from = std::max(0, from - 1);
            else if (from == to && event->key() == Qt::Key_Delete)
                to = from + 1;
            if (!editAllowed(from, to)) {
                event->accept();
                return;
            }
            // Text typed just after a field is not part of it.
            if (typed && from == to) {
                QTextCharFormat f = c.charFormat();
                if (const int id = f.intProperty(txprop::FieldId); id && fieldAt(from) != id) {
                    for (int p : {txprop::FieldId, txprop::FieldData, txprop::FieldType, txprop::FieldTypeData,
                                  txprop::FieldChangeable, txprop::FieldDeleteable, int(QTextFormat::AnchorHref)})
                        f.clearProperty(p);
                    f.setAnchor(false);
                    setCurrentCharFormat(f);
                }
            }
        }
    }
    const bool newParagraph = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    QTextEdit::keyPressEvent(event);
    // A new paragraph does not take over the page break that starts the one it comes from.
    if (newParagraph && !isReadOnly()) {
        QTextCursor c = textCursor();
        QTextBlockFormat bf = c.blockFormat();
        if (bf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) {
            bf.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
            c.setBlockFormat(bf);
        }
    }
}

void TextControlView::mouseReleaseEvent(QMouseEvent* event)
{
    QTextEdit::mouseReleaseEvent(event);
    if (!shown_)
        return;
    const QPointF at = event->position() + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const int hit = shown_->documentLayout()->hitTest(at, Qt::ExactHit);
    emit clicked(textCursor().position());
    if (hit < 0)
        return;
    QTextCursor c(shown_);
    c.setPosition(hit + 1);
    const QTextCharFormat f = c.charFormat();
    if (f.isImageFormat())
        emit objectClicked(hit);
    if (const int id = f.intProperty(txprop::FieldId))
        emit fieldClicked(id);
}

QMimeData* TextControlView::createMimeDataFromSelection() const
{
    // The editor's own data lists a fixed set of formats: its contents go into a plain copy
    // beside ours.
    std::unique_ptr<QMimeData> base(QTextEdit::createMimeDataFromSelection());
    auto* data = new QMimeData;
    for (const QString& format : base->formats())
        data->setData(format, base->data(format));
    if (control_ && control_->document() == shown_) {
        const_cast<TextControlView*>(this)->syncToControl();
        const QByteArray rtf = control_->saveToMemory(TextControl::Rtf, true);
        data->setData(QString::fromLatin1(ownMime), rtf);
        data->setData(QStringLiteral("text/rtf"), rtf);
    }
    return data;
}

bool TextControlView::canInsertFromMimeData(const QMimeData* source) const
{
    return source->hasFormat(QString::fromLatin1(ownMime)) || QTextEdit::canInsertFromMimeData(source);
}

// Pasted documents come in through the control's readers: fields get ids of their own, and
// HTML from elsewhere brings neither scripts nor pictures from the network.
void TextControlView::insertFromMimeData(const QMimeData* source)
{
    if (isReadOnly() || !control_ || control_->document() != shown_) {
        QTextEdit::insertFromMimeData(source);
        return;
    }
    syncToControl();
    bool done = false;
    if (source->hasFormat(QString::fromLatin1(ownMime)))
        done = control_->loadFromMemory(source->data(QString::fromLatin1(ownMime)), TextControl::Rtf, true);
    else if (source->hasFormat(QStringLiteral("text/rtf")))
        done = control_->loadFromMemory(source->data(QStringLiteral("text/rtf")), TextControl::Rtf, true);
    else if (source->hasHtml())
        done = control_->loadFromMemory(source->html().toUtf8(), TextControl::Html, true);
    if (!done && source->hasText()) {
        control_->setSelText(source->text());
        done = true;
    }
    if (done)
        refresh();
}

}
