#include "platform/TextControl.h"
#include "platform/TextControlFormats.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextObjectInterface>

// Pictures placed as the word processor places them: a picture in the line like a character,
// or beside the text on the left or the right with the text flowing round it, the distances
// kept free on each side. The layout draws a floating picture through a frame object of the
// document (QTextFrameFormat::FloatLeft/FloatRight); the distances are the picture's own
// margins, drawn by a picture handler of our own in place of the layout's standard one, so
// that the text keeps away from the picture on screen, in print and in the PDF alike. The
// layout has no centred float: a centred picture stays in its line.
namespace orv::platform {

namespace {

constexpr char preparedProperty[] = "orvPicturesPlaced";

// The layout's standard picture handler draws the picture inside the distances.
class PlacedPictures : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    PlacedPictures(QTextObjectInterface* standard, QObject* parent) : QObject(parent), standard_(standard) {}

    QSizeF intrinsicSize(QTextDocument* doc, int pos, const QTextFormat& format) override
    {
        const QSizeF shown = pictureSize(doc, pos, format);
        const QMarginsF m = distances(format, shown);
        return QSizeF(shown.width() + m.left() + m.right(), shown.height() + m.top() + m.bottom());
    }

    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int pos, const QTextFormat& format) override
    {
        const QRectF inside = rect.marginsRemoved(distances(format, pictureSize(doc, pos, format)));
        if (standard_)
            standard_->drawObject(painter, inside, doc, pos, format);
    }

private:
    QSizeF pictureSize(QTextDocument* doc, int pos, const QTextFormat& format) const
    {
        if (standard_)
            return standard_->intrinsicSize(doc, pos, format);
        const QTextImageFormat f = format.toImageFormat();
        return QSizeF(f.width(), f.height());
    }

    // The distances in the layout's units: twips are 96-dpi pixels of 15 twips, scaled to the
    // layout's device as the picture itself is. A picture placed by position keeps its offset
    // from the paragraph's corner as part of its free space.
    static QMarginsF distances(const QTextFormat& format, QSizeF shown)
    {
        const std::optional<TextControl::ImageProperties> p = pictureProperties(format);
        if (!p)
            return {};
        const TextControl::ImagePlacement& pl = p->placement;
        const QTextImageFormat f = format.toImageFormat();
        const double k = (f.width() > 0 ? shown.width() / f.width() : 1.0) / 15.0;
        double left = std::max(0, pl.distanceLeft), top = std::max(0, pl.distanceTop);
        if (floatOf(pl) != QTextFrameFormat::InFlow && pl.alignment == 0) {
            left += std::max(0, pl.posX);
            top += std::max(0, pl.posY);
        }
        return QMarginsF(left * k, top * k, std::max(0, pl.distanceRight) * k, std::max(0, pl.distanceBottom) * k);
    }

    QTextObjectInterface* standard_;
};

QTextFrameFormat::Position currentFloat(const QTextDocument* doc, const QTextFormat& f)
{
    const int index = f.objectIndex();
    if (index < 0)
        return QTextFrameFormat::InFlow;
    if (const auto* frame = qobject_cast<const QTextFrame*>(doc->object(index)))
        return frame->frameFormat().position();
    return QTextFrameFormat::InFlow;
}

}

std::optional<TextControl::ImageProperties> pictureProperties(const QTextFormat& format)
{
    const QList<int> v = format.property(txprop::ImagePlacement).value<QList<int>>();
    if (v.size() != 10)
        return std::nullopt;
    TextControl::ImageProperties p;
    p.placement = {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]};
    p.scaleX = v[8];
    p.scaleY = v[9];
    return p;
}

void setPictureProperties(QTextFormat& format, const TextControl::ImagePlacement& pl, int scaleX, int scaleY)
{
    format.setProperty(txprop::ImagePlacement,
                       QVariant::fromValue(QList<int>{pl.alignment, pl.posX, pl.posY, pl.textflow, pl.distanceLeft,
                                                      pl.distanceTop, pl.distanceRight, pl.distanceBottom,
                                                      std::max(1, scaleX), std::max(1, scaleY)}));
}

QTextFrameFormat::Position floatOf(const TextControl::ImagePlacement& p)
{
    // Only text round the picture puts it beside the text; text above and below it leaves it
    // in its own line, as a character does.
    if (p.textflow != 3 || p.alignment == 3)
        return QTextFrameFormat::InFlow;
    return p.alignment == 2 ? QTextFrameFormat::FloatRight : QTextFrameFormat::FloatLeft;
}

void preparePictures(QTextDocument* doc)
{
    if (!doc)
        return;
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    if (!layout || layout->property(preparedProperty).toBool())
        return;
    auto* handler = new PlacedPictures(layout->handlerForObject(QTextFormat::ImageObject), layout);
    layout->registerHandler(QTextFormat::ImageObject, handler);
    layout->setProperty(preparedProperty, true);
}

void insertPlacedImage(QTextCursor& cursor, QTextImageFormat format)
{
    format.setObjectIndex(-1);
    const std::optional<TextControl::ImageProperties> p = pictureProperties(format);
    const QTextFrameFormat::Position where = p ? floatOf(p->placement) : QTextFrameFormat::InFlow;
    if (where == QTextFrameFormat::InFlow)
        cursor.insertImage(format);
    else
        cursor.insertImage(format, where);
}

void placeFloats(QTextDocument* doc)
{
    if (!doc)
        return;
    struct Picture {
        int pos;
        QTextImageFormat format;
    };
    QList<Picture> wrong;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            const QTextCharFormat f = fr.charFormat();
            if (!f.isImageFormat())
                continue;
            const std::optional<TextControl::ImageProperties> p = pictureProperties(f);
            const QTextFrameFormat::Position wanted = p ? floatOf(p->placement) : currentFloat(doc, f);
            if (wanted == currentFloat(doc, f))
                continue;
            for (int i = 0; i < fr.length(); ++i)
                wrong.append({fr.position() + i, f.toImageFormat()});
        }
    for (qsizetype i = wrong.size() - 1; i >= 0; --i) {
        QTextCursor c(doc);
        c.setPosition(wrong[i].pos);
        c.setPosition(wrong[i].pos + 1, QTextCursor::KeepAnchor);
        insertPlacedImage(c, wrong[i].format);
    }
}

}

#include "TextControlPictures.moc"
