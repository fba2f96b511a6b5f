#include "documents/Word97.h"

#include "platform/Cp1252.h"

#include <QList>

#include <algorithm>
#include <optional>
#include <vector>

#include <cstdint>

namespace orv {

namespace {

constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFreeSector = 0xFFFFFFFF;

uint16_t u16(const QByteArray& b, qint64 at)
{
    if (at < 0 || at + 2 > b.size())
        return 0;
    return uint16_t(uchar(b[at]) | (uchar(b[at + 1]) << 8));
}

uint32_t u32(const QByteArray& b, qint64 at)
{
    if (at < 0 || at + 4 > b.size())
        return 0;
    return uint32_t(u16(b, at)) | (uint32_t(u16(b, at + 2)) << 16);
}

// A compound file (OLE2): its streams by name, read through the allocation tables. No walk
// through a table visits a sector twice or leaves the file, so a looping or broken table
// ends the read as damaged, and nothing read is larger than the file.
class CompoundFile {
public:
    enum class State { NotCompound, Damaged, Ok };

    explicit CompoundFile(const QByteArray& bytes) : b_(bytes) { state_ = load(); }
    State state() const { return state_; }

    bool hasStream(QStringView name) const { return entry(name) != nullptr; }

    // The stream, or nothing when it is missing or its chain is broken.
    std::optional<QByteArray> stream(QStringView name) const
    {
        const Entry* e = entry(name);
        if (!e)
            return std::nullopt;
        return e->size < cutoff_ ? miniChain(e->start, e->size) : chain(e->start, e->size);
    }

private:
    struct Entry {
        QString name;
        int type = 0;
        uint32_t start = 0;
        qint64 size = 0;
    };

    const Entry* entry(QStringView name) const
    {
        for (const Entry& e : entries_)
            if (e.type == 2 && e.name.compare(name, Qt::CaseInsensitive) == 0)
                return &e;
        return nullptr;
    }

    qint64 sectorOffset(uint32_t sector) const { return (qint64(sector) + 1) * sectorSize_; }

    // The sectors of a chain of `table` from `start`, each one once; `limit` sectors at most
    // (nothing more is needed). Nothing when the chain comes back on itself or leaves the table.
    std::optional<QList<uint32_t>> walk(const QList<uint32_t>& table, uint32_t start, qint64 limit) const
    {
        QList<uint32_t> sectors;
        std::vector<bool> seen(std::size_t(table.size()), false);
        for (uint32_t s = start; s != kEndOfChain && sectors.size() < limit; s = table[s]) {
            if (s >= uint32_t(table.size()) || seen[s])
                return std::nullopt;
            seen[s] = true;
            sectors.append(s);
        }
        return sectors;
    }

    std::optional<QByteArray> chain(uint32_t start, qint64 size) const
    {
        // A stream larger than the file cannot be read from it.
        if (size > b_.size())
            return std::nullopt;
        const auto sectors = walk(fat_, start, (size + sectorSize_ - 1) / sectorSize_);
        if (!sectors)
            return std::nullopt;
        QByteArray out;
        out.reserve(qsizetype(size));
        for (const uint32_t s : *sectors) {
            const qint64 at = sectorOffset(s);
            if (at + sectorSize_ > b_.size())
                return std::nullopt;
            out.append(b_.constData() + at, qsizetype(std::min(sectorSize_, size - out.size())));
        }
        if (out.size() < size)
            return std::nullopt;
        return out;
    }

    std::optional<QByteArray> miniChain(uint32_t start, qint64 size) const
    {
        if (size > miniStream_.size())
            return std::nullopt;
        const auto sectors = walk(miniFat_, start, (size + 63) / 64);
        if (!sectors)
            return std::nullopt;
        QByteArray out;
        out.reserve(qsizetype(size));
        for (const uint32_t s : *sectors) {
            const qint64 at = qint64(s) * 64;
            if (at + 64 > miniStream_.size())
                return std::nullopt;
            out.append(miniStream_.constData() + at, qsizetype(std::min<qint64>(64, size - out.size())));
        }
        if (out.size() < size)
            return std::nullopt;
        return out;
    }

    // A whole chain whatever its length (the directory, the small-stream table).
    std::optional<QByteArray> chainAll(uint32_t start) const
    {
        if (start == kEndOfChain || start == kFreeSector)
            return QByteArray();
        const auto sectors = walk(fat_, start, fat_.size());
        if (!sectors)
            return std::nullopt;
        QByteArray out;
        for (const uint32_t s : *sectors) {
            const qint64 at = sectorOffset(s);
            if (at + sectorSize_ > b_.size())
                return std::nullopt;
            out.append(b_.constData() + at, qsizetype(sectorSize_));
        }
        return out;
    }

    // The sectors' next links: as many as the file has sectors, read from the sectors the
    // header and its extra lists name.
    bool readAllocationTable(qint64 sectors)
    {
        QList<uint32_t> fatSectors;
        auto add = [&](uint32_t s) {
            if (s != kFreeSector && s != kEndOfChain)
                fatSectors.append(s);
        };
        for (int k = 0; k < 109; ++k)
            add(u32(b_, 0x4C + 4 * k));
        std::vector<bool> seen(std::size_t(std::max<qint64>(sectors, 0)), false);
        for (uint32_t dif = u32(b_, 0x44); dif != kEndOfChain && dif != kFreeSector;) {
            if (qint64(dif) >= sectors || seen[dif] || sectorOffset(dif) + sectorSize_ > b_.size())
                return false;
            seen[dif] = true;
            const qint64 at = sectorOffset(dif);
            const int per = int(sectorSize_ / 4) - 1;
            for (int k = 0; k < per; ++k)
                add(u32(b_, at + 4 * k));
            dif = u32(b_, at + 4 * per);
        }
        if (fatSectors.size() > sectors)
            return false;
        const qint64 perSector = sectorSize_ / 4;
        fat_.reserve(qsizetype(std::min<qint64>(sectors, qint64(fatSectors.size()) * perSector)));
        for (const uint32_t s : fatSectors) {
            const qint64 at = sectorOffset(s);
            if (at + sectorSize_ > b_.size())
                return false;
            for (qint64 k = 0; k < perSector && fat_.size() < sectors; ++k)
                fat_.append(u32(b_, at + 4 * k));
        }
        return true;
    }

    State load()
    {
        static const char signature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
        if (b_.size() < 512 || !b_.startsWith(QByteArray(signature, 8)))
            return State::NotCompound;
        const uint16_t shift = u16(b_, 0x1E);
        if (shift != 9 && shift != 12)
            return State::Damaged;
        sectorSize_ = qint64(1) << shift;
        // The sectors after the header.
        const qint64 sectors = std::max<qint64>(0, b_.size() / sectorSize_ - 1);
        if (!readAllocationTable(sectors))
            return State::Damaged;

        const std::optional<QByteArray> dirBytes = chainAll(u32(b_, 0x30));
        if (!dirBytes)
            return State::Damaged;
        for (qint64 at = 0; at + 128 <= dirBytes->size(); at += 128) {
            Entry e;
            const int nameBytes = std::min<int>(u16(*dirBytes, at + 64), 64);
            for (int k = 0; k + 2 <= nameBytes - 2; k += 2)
                e.name.append(QChar(char16_t(u16(*dirBytes, at + k))));
            e.type = uchar((*dirBytes)[at + 66]);
            e.start = u32(*dirBytes, at + 116);
            e.size = qint64(u32(*dirBytes, at + 120));
            entries_.append(e);
        }
        if (entries_.isEmpty() || entries_.first().type != 5)
            return State::Damaged;

        // A broken small-stream table damages only the small streams: they then cannot be read.
        cutoff_ = u32(b_, 0x38);
        if (const std::optional<QByteArray> miniFat = chainAll(u32(b_, 0x3C)))
            miniFat_ = table(*miniFat);
        if (const std::optional<QByteArray> mini = chain(entries_.first().start, entries_.first().size))
            miniStream_ = *mini;
        return State::Ok;
    }

    // A chain's bytes as a table of 32-bit entries.
    static QList<uint32_t> table(const QByteArray& bytes)
    {
        QList<uint32_t> t;
        t.reserve(bytes.size() / 4);
        for (qint64 at = 0; at + 4 <= bytes.size(); at += 4)
            t.append(u32(bytes, at));
        return t;
    }

    const QByteArray& b_;
    State state_ = State::NotCompound;
    qint64 sectorSize_ = 512;
    qint64 cutoff_ = 4096;
    QList<uint32_t> fat_;
    QList<uint32_t> miniFat_;
    QByteArray miniStream_;
    QList<Entry> entries_;
};

// Positions of the file information block's table of (offset, length) pairs.
constexpr int kPlcSpaMom = 40;     // the body's shapes: where each is anchored, and its id
constexpr int kPlcftxbxTxt = 56;   // the text boxes' story: where each box's text starts, and its shape

// A text box's text stands in a story of its own after the body, the footnotes, the headers,
// the comments and the endnotes, whatever its place on the page: an office template's side
// column, the name at its top, came after the whole body. Each box of the body goes back to
// the place of the shape that holds it (the body's character its anchor is), on lines of its
// own; a box no shape of the body names (a header's, a chained box's rest) stays in its story.
void placeTextBoxes(QString& text, const QByteArray& table, const QByteArray& doc, qint64 lw, qint64 fcLcb)
{
    auto ccp = [&](int k) { return qint64(u32(doc, lw + 4 * k)); };
    const qint64 body = ccp(3);
    qint64 storyStart = 0;
    for (int k = 3; k <= 8; ++k)
        storyStart += ccp(k);
    const qint64 storyLength = ccp(9);
    if (storyLength <= 0 || body <= 0 || storyStart + storyLength > text.size() || body > text.size())
        return;
    auto plc = [&](int index, qint64 dataSize) -> std::optional<QByteArray> {
        const qint64 fc = qint64(u32(doc, fcLcb + 8 * index));
        const qint64 lcb = qint64(u32(doc, fcLcb + 8 * index + 4));
        if (lcb < 4 + 4 + dataSize || fc + lcb > table.size() || (lcb - 4) % (4 + dataSize) != 0)
            return std::nullopt;
        return table.mid(qsizetype(fc), qsizetype(lcb));
    };
    constexpr qint64 kSpa = 26, kFtxbxs = 22;
    const std::optional<QByteArray> shapes = plc(kPlcSpaMom, kSpa);
    const std::optional<QByteArray> boxes = plc(kPlcftxbxTxt, kFtxbxs);
    if (!shapes || !boxes)
        return;
    // Each shape's anchor in the body, by its id.
    const qint64 nShapes = (shapes->size() - 4) / (4 + kSpa);
    QList<std::pair<uint32_t, qint64>> anchors;
    for (qint64 i = 0; i < nShapes; ++i) {
        const qint64 cp = qint64(u32(*shapes, 4 * i));
        if (cp >= 0 && cp < body)
            anchors.append({u32(*shapes, 4 * (nShapes + 1) + kSpa * i), cp});
    }
    struct Box {
        qint64 anchor, start, end;  // the body's place; the story's stretch
    };
    QList<Box> placed;
    const qint64 nBoxes = (boxes->size() - 4) / (4 + kFtxbxs);
    for (qint64 j = 0; j < nBoxes; ++j) {
        const qint64 start = qint64(u32(*boxes, 4 * j));
        const qint64 end = qint64(u32(*boxes, 4 * (j + 1)));
        if (start < 0 || end <= start || end > storyLength)
            continue;
        const uint32_t shape = u32(*boxes, 4 * (nBoxes + 1) + kFtxbxs * j + 14);
        for (const auto& [id, cp] : anchors) {
            if (id == shape) {
                placed.append({cp, start, end});
                break;
            }
        }
    }
    if (placed.isEmpty())
        return;
    std::stable_sort(placed.begin(), placed.end(), [](const Box& a, const Box& b) { return a.anchor < b.anchor; });
    QString out;
    out.reserve(text.size() + 2 * placed.size());
    qint64 at = 0;
    for (const Box& b : placed) {
        out += QStringView(text).sliced(at, b.anchor - at);
        out += QChar(13);
        out += QStringView(text).sliced(storyStart + b.start, b.end - b.start);
        out += QChar(13);
        at = b.anchor;
    }
    out += QStringView(text).sliced(at, storyStart - at);
    // What stays of the story: the boxes no shape of the body placed.
    QList<bool> taken(qsizetype(storyLength), false);
    for (const Box& b : placed)
        for (qint64 c = b.start; c < b.end; ++c)
            taken[c] = true;
    for (qint64 c = 0; c < storyLength; ++c)
        if (!taken[c])
            out += text[storyStart + c];
    out += QStringView(text).sliced(storyStart + storyLength);
    text = std::move(out);
}

// The text of the document stream's pieces, once the file holds a Word 97-2003 document.
TexteWord97 textOfPieces(const CompoundFile& file, const QByteArray& doc)
{
    const TexteWord97 damaged{EtatWord97::Endommage, {}};
    const uint16_t flags = u16(doc, 0x0A);
    if (flags & 0x0100)
        return {EtatWord97::Chiffre, {}};
    const std::optional<QByteArray> tableStream = file.stream((flags & 0x0200) ? u"1Table" : u"0Table");
    if (!tableStream)
        return damaged;

    // The variable parts of the file information block, then its counts and positions.
    qint64 at = 32;
    const uint16_t csw = u16(doc, at);
    at += 2 + 2 * qint64(csw);
    const uint16_t cslw = u16(doc, at);
    const qint64 lw = at + 2;
    at = lw + 4 * qint64(cslw);
    const uint16_t cbRgFcLcb = u16(doc, at);
    const qint64 fcLcb = at + 2;
    if (cslw < 11 || cbRgFcLcb < 34)
        return damaged;
    qint64 characters = 0;
    for (int k = 3; k <= 10; ++k)
        if (k != 6)  // macro text is not the document's
            characters += qint64(u32(doc, lw + 4 * k));
    // Every character takes at least one byte of the stream: a larger count is a lie.
    characters = std::min(characters, qint64(doc.size()));
    const bool coupe = characters > kCaracteresWord97Max;
    characters = std::min(characters, kCaracteresWord97Max);
    const uint32_t fcClx = u32(doc, fcLcb + 33 * 8);
    const uint32_t lcbClx = u32(doc, fcLcb + 33 * 8 + 4);
    if (qint64(fcClx) + lcbClx > tableStream->size() || lcbClx == 0)
        return damaged;
    const QByteArray clx = tableStream->mid(qsizetype(fcClx), qsizetype(lcbClx));

    // Formatting entries first (type 1), then the piece table (type 2).
    qint64 p = 0;
    while (p < clx.size() && clx[p] == 0x01)
        p += 3 + qint64(u16(clx, p + 1));
    if (p >= clx.size() || clx[p] != 0x02)
        return damaged;
    const qint64 lcb = qint64(u32(clx, p + 1));
    const qint64 plc = p + 5;
    if (plc + lcb > clx.size() || lcb < 16 || (lcb - 4) % 12 != 0)
        return damaged;
    const qint64 pieces = (lcb - 4) / 12;

    QString text;
    for (qint64 k = 0; k < pieces && text.size() < characters; ++k) {
        const qint64 cpStart = qint64(u32(clx, plc + 4 * k));
        const qint64 cpEnd = qint64(u32(clx, plc + 4 * (k + 1)));
        if (cpEnd <= cpStart || cpEnd - cpStart > doc.size())
            return damaged;
        const qint64 count = std::min(cpEnd - cpStart, characters - qint64(text.size()));
        const uint32_t fc = u32(clx, plc + 4 * (pieces + 1) + 8 * k + 2);
        const bool compressed = fc & 0x40000000;
        const qint64 offset = compressed ? qint64(fc & 0x3FFFFFFF) / 2 : qint64(fc & 0x3FFFFFFF);
        const qint64 length = compressed ? count : 2 * count;
        if (offset + length > doc.size())
            return damaged;
        if (compressed) {
            text += platform::fromCp1252(QByteArrayView(doc.constData() + offset, length));
        } else {
            for (qint64 c = 0; c < count; ++c)
                text.append(QChar(char16_t(u16(doc, offset + 2 * c))));
        }
    }
    if (text.size() >= characters && cbRgFcLcb > kPlcftxbxTxt)
        placeTextBoxes(text, *tableStream, doc, lw, fcLcb);
    return {EtatWord97::Lu, text, coupe && text.size() >= characters};
}

}

TexteWord97 lireWord97(const QByteArray& bytes)
{
    const CompoundFile file(bytes);
    switch (file.state()) {
    case CompoundFile::State::NotCompound:
        return {};
    case CompoundFile::State::Damaged:
        return {EtatWord97::Endommage, {}};
    case CompoundFile::State::Ok:
        break;
    }
    if (!file.hasStream(u"WordDocument"))
        return {};
    const std::optional<QByteArray> doc = file.stream(u"WordDocument");
    if (!doc)
        return {EtatWord97::Endommage, {}};
    // Word 6 and 95 files (an older block layout), and a document stream of another
    // writer, are read from their bytes.
    if (doc->size() < 0x200 || u16(*doc, 0) != 0xA5EC || u16(*doc, 2) < 0xC0)
        return {EtatWord97::FormatAncien, {}};
    return textOfPieces(file, *doc);
}

std::optional<QString> word97RawText(const QByteArray& bytes)
{
    TexteWord97 lu = lireWord97(bytes);
    if (lu.etat != EtatWord97::Lu)
        return std::nullopt;
    return std::move(lu.texte);
}

bool estDocumentWord(const QByteArray& bytes)
{
    const CompoundFile file(bytes);
    // A compound file too damaged to read its directory is taken for the Word document its
    // name says it is, and refused as damaged.
    return file.state() == CompoundFile::State::Damaged
           || (file.state() == CompoundFile::State::Ok && file.hasStream(u"WordDocument"));
}

}
