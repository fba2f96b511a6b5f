#include "platform/TextControl.h"
#include "platform/TextControlFormats.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

// Pages: the main text laid out on the page set-up, the header and footer parts drawn in the
// margins. The layout is made once per state of the document, in twips (a device of 1440 dots
// per inch), so that the page count does not depend on the screen, and each page is then drawn
// at the scale of whatever device receives it: the preview's sheet, a printer, a PDF.
namespace orv::platform {

namespace {

// Where a header's top and a footer's bottom lie from the sheet's edge (1.25 cm).
constexpr double headerDistance = 708;

QPaintDevice* twipsDevice()
{
    static QImage device = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        const int dpm = qRound(1440 / 0.0254);
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        return img;
    }();
    return &device;
}

// The layout scales lengths from pixels of 96 dpi to the device, except the paragraphs' side
// margins and first-line indent: those are scaled here (15 twips a pixel).
void scaleSideMargins(QTextDocument* doc)
{
    QTextCursor c(doc);
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        QTextBlockFormat bf = b.blockFormat();
        bool changed = false;
        for (int p : {int(QTextFormat::BlockLeftMargin), int(QTextFormat::BlockRightMargin), int(QTextFormat::TextIndent)})
            if (bf.hasProperty(p)) {
                bf.setProperty(p, bf.doubleProperty(p) * 15);
                changed = true;
            }
        if (changed) {
            c.setPosition(b.position());
            c.setBlockFormat(bf);
        }
    }
}

std::unique_ptr<QTextDocument> layoutCopy(const QTextDocument* doc, double width, double height)
{
    std::unique_ptr<QTextDocument> copy(doc->clone());
    copy->setUndoRedoEnabled(false);
    // Pictures are resources of the part; the copy needs them to size and draw them.
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                const QUrl name(it.fragment().charFormat().toImageFormat().name());
                copy->addResource(QTextDocument::ImageResource, name, doc->resource(QTextDocument::ImageResource, name));
            }
    preparePictures(copy.get());
    placeFloats(copy.get());
    copy->documentLayout()->setPaintDevice(twipsDevice());
    copy->setDocumentMargin(0);
    copy->setPageSize(QSizeF(width, height));
    scaleSideMargins(copy.get());
    return copy;
}


}

struct TextControl::Pages {
    int generation = -1;
    PageSetup page;
    std::unique_ptr<QTextDocument> body;
    std::map<int, std::unique_ptr<QTextDocument>> parts;
    double textWidth = 0;
    double bodyTop = 0;
    double bodyHeight = 0;
    double headerTop = 0;
    int count = 1;
};

const TextControl::Pages& TextControl::pages() const
{
    if (pages_ && pages_->generation == generation_ && pages_->page == page_)
        return *pages_;
    auto p = std::make_shared<Pages>();
    p->generation = generation_;
    p->page = page_;
    const double width = std::max(1440, page_.width);
    const double height = std::max(1440, page_.height);
    p->textWidth = std::max(720.0, width - page_.marginLeft - page_.marginRight);
    double headerHeight = 0, footerHeight = 0;
    for (int part : headerFooterParts()) {
        const QTextDocument* doc = document(part);
        if (!doc)
            continue;
        auto copy = layoutCopy(doc, p->textWidth, -1);
        copy->setTextWidth(p->textWidth);
        const double h = copy->size().height();
        if (part == Header || part == FirstHeader || part == EvenHeader)
            headerHeight = std::max(headerHeight, h);
        else
            footerHeight = std::max(footerHeight, h);
        p->parts[part] = std::move(copy);
    }
    p->headerTop = std::min(headerDistance, page_.marginTop / 2.0);
    p->bodyTop = std::max<double>(page_.marginTop, headerHeight > 0 ? p->headerTop + headerHeight + 120 : 0);
    const double bottom = std::max<double>(page_.marginBottom, footerHeight > 0 ? std::min(headerDistance, page_.marginBottom / 2.0) + footerHeight + 120 : 0);
    p->bodyHeight = std::max(720.0, height - p->bodyTop - bottom);
    p->body = layoutCopy(document(MainText), p->textWidth, p->bodyHeight);
    p->count = std::max(1, p->body->pageCount());
    pages_ = std::move(p);
    return *pages_;
}

int TextControl::currentPages() const { return pages().count; }

bool TextControl::setPrintZoom(int percent)
{
    if (percent < 1 || percent > 1000)
        return false;
    printZoom_ = percent;
    return true;
}

bool TextControl::printPage(QPaintDevice* device, int page) const
{
    if (!device || device->paintingActive())
        return false;
    QPainter painter(device);
    if (!painter.isActive())
        return false;
    return printPage(painter, page);
}

bool TextControl::printPage(QPainter& painter, int page) const { return printPage(painter, page, printZoom_); }

bool TextControl::printPage(QPainter& painter, int page, int zoom) const
{
    const Pages& p = pages();
    if (page < 1 || page > p.count || !painter.device() || zoom < 1 || zoom > 1000)
        return false;
    painter.save();
    const double scale = zoom / 100.0;
    painter.scale(painter.device()->logicalDpiX() / 1440.0 * scale, painter.device()->logicalDpiY() / 1440.0 * scale);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    auto draw = [&](QTextDocument* doc, double x, double y, const QRectF& clip) {
        painter.save();
        painter.translate(x, y);
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.clip = clip;
        ctx.palette.setColor(QPalette::Text, Qt::black);
        painter.setClipRect(clip);
        doc->documentLayout()->draw(&painter, ctx);
        painter.restore();
    };

    // The part for this page: the first page's own, then the even pages' own, then the plain one.
    auto partFor = [&](int first, int even, int plain) -> QTextDocument* {
        auto pick = [&](int part) -> QTextDocument* {
            auto it = p.parts.find(part);
            return it == p.parts.end() ? nullptr : it->second.get();
        };
        if (page == 1 && pick(first))
            return pick(first);
        if (page % 2 == 0 && pick(even))
            return pick(even);
        return pick(plain);
    };
    if (QTextDocument* h = partFor(FirstHeader, EvenHeader, Header))
        draw(h, page_.marginLeft, p.headerTop, QRectF(0, 0, p.textWidth, h->size().height()));
    if (QTextDocument* f = partFor(FirstFooter, EvenFooter, Footer)) {
        const double fh = f->size().height();
        const double bottom = std::min(headerDistance, page_.marginBottom / 2.0);
        draw(f, page_.marginLeft, std::max<double>(page_.height, 1440) - bottom - fh, QRectF(0, 0, p.textWidth, fh));
    }
    const double top = (page - 1) * p.bodyHeight;
    painter.save();
    painter.translate(page_.marginLeft, p.bodyTop - top);
    QAbstractTextDocumentLayout::PaintContext ctx;
    // Lines touching the page's edges belong to the neighbouring pages: not drawn here, so that
    // a PDF holds each line once.
    ctx.clip = QRectF(0, top + 1, p.textWidth, p.bodyHeight - 2);
    ctx.palette.setColor(QPalette::Text, Qt::black);
    painter.setClipRect(ctx.clip);
    p.body->documentLayout()->draw(&painter, ctx);
    painter.restore();
    painter.restore();
    return true;
}

int TextControl::pageOfPosition(int pos) const
{
    const Pages& p = pages();
    const QTextBlock b = p.body->findBlock(std::clamp(pos, 0, std::max(0, p.body->characterCount() - 1)));
    if (!b.isValid())
        return 1;
    const QRectF r = p.body->documentLayout()->blockBoundingRect(b);
    double y = r.top();
    if (QTextLayout* l = b.layout(); l && l->lineCount() > 0) {
        const QTextLine line = l->lineForTextPosition(pos - b.position());
        if (line.isValid())
            y += line.y();
    }
    return std::clamp(int(y / p.bodyHeight) + 1, 1, p.count);
}

int TextControl::pageStartPosition(int page) const
{
    const Pages& p = pages();
    if (page <= 1)
        return 0;
    const double top = (page - 1) * p.bodyHeight;
    auto* layout = p.body->documentLayout();
    for (QTextBlock b = p.body->begin(); b.isValid(); b = b.next()) {
        const QRectF r = layout->blockBoundingRect(b);
        if (r.bottom() <= top)
            continue;
        QTextLayout* l = b.layout();
        for (int i = 0; l && i < l->lineCount(); ++i) {
            const QTextLine line = l->lineAt(i);
            if (r.top() + line.y() >= top - 0.5)
                return b.position() + line.textStart();
        }
    }
    return textLength();
}

void TextControl::goToPage(int page)
{
    headerFooterActivate(MainText);
    setSelStart(pageStartPosition(std::clamp(page, 1, currentPages())));
}

}
