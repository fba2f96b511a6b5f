#include "documents/Word97.h"

#include "platform/Cp1252.h"

#include <QList>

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

// A compound file (OLE2): its streams by name, read through the allocation tables. Every
// chain is bounded by the number of sectors, so a looping or broken table ends the read.
class CompoundFile {
public:
    explicit CompoundFile(const QByteArray& bytes) : b_(bytes) { ok_ = load(); }
    bool ok() const { return ok_; }

    std::optional<QByteArray> stream(QStringView name) const
    {
        for (const Entry& e : entries_)
            if (e.type == 2 && e.name.compare(name, Qt::CaseInsensitive) == 0)
                return e.size < cutoff_ ? miniChain(e.start, e.size) : chain(e.start, e.size);
        return std::nullopt;
    }

private:
    struct Entry {
        QString name;
        int type = 0;
        uint32_t start = 0;
        qint64 size = 0;
    };

    qint64 sectorOffset(uint32_t sector) const { return (qint64(sector) + 1) * sectorSize_; }

    std::optional<QByteArray> chain(uint32_t start, qint64 size) const
    {
        QByteArray out;
        uint32_t s = start;
        for (qint64 steps = 0; s != kEndOfChain && out.size() < size; ++steps) {
            if (s >= uint32_t(fat_.size()) || steps > fat_.size())
                return std::nullopt;
            const qint64 at = sectorOffset(s);
            if (at + sectorSize_ > b_.size())
                return std::nullopt;
            out.append(b_.constData() + at, qsizetype(sectorSize_));
            s = fat_[s];
        }
        if (out.size() < size)
            return std::nullopt;
        out.truncate(qsizetype(size));
        return out;
    }

    std::optional<QByteArray> miniChain(uint32_t start, qint64 size) const
    {
        QByteArray out;
        uint32_t s = start;
        for (qint64 steps = 0; s != kEndOfChain && out.size() < size; ++steps) {
            if (s >= uint32_t(miniFat_.size()) || steps > miniFat_.size())
                return std::nullopt;
            const qint64 at = qint64(s) * 64;
            if (at + 64 > miniStream_.size())
                return std::nullopt;
            out.append(miniStream_.constData() + at, 64);
            s = miniFat_[s];
        }
        if (out.size() < size)
            return std::nullopt;
        out.truncate(qsizetype(size));
        return out;
    }

    // The sectors of a chain as a table of 32-bit entries.
    QList<uint32_t> table(const QByteArray& bytes) const
    {
        QList<uint32_t> t;
        t.reserve(bytes.size() / 4);
        for (qint64 at = 0; at + 4 <= bytes.size(); at += 4)
            t.append(u32(bytes, at));
        return t;
    }

    bool load()
    {
        static const char signature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
        if (b_.size() < 512 || !b_.startsWith(QByteArray(signature, 8)))
            return false;
        const uint16_t shift = u16(b_, 0x1E);
        if (shift != 9 && shift != 12)
            return false;
        sectorSize_ = qint64(1) << shift;
        const qint64 sectors = b_.size() / sectorSize_;

        // The allocation table's own sectors: 109 in the header, then the chain of extra lists.
        QList<uint32_t> fatSectors;
        for (int k = 0; k < 109; ++k) {
            const uint32_t s = u32(b_, 0x4C + 4 * k);
            if (s != kFreeSector && s != kEndOfChain)
                fatSectors.append(s);
        }
        uint32_t dif = u32(b_, 0x44);
        for (qint64 steps = 0; dif != kEndOfChain && dif != kFreeSector; ++steps) {
            if (steps > sectors || sectorOffset(dif) + sectorSize_ > b_.size())
                return false;
            const qint64 at = sectorOffset(dif);
            const int per = int(sectorSize_ / 4) - 1;
            for (int k = 0; k < per; ++k) {
                const uint32_t s = u32(b_, at + 4 * k);
                if (s != kFreeSector && s != kEndOfChain)
                    fatSectors.append(s);
            }
            dif = u32(b_, at + 4 * per);
        }
        if (fatSectors.size() > sectors)
            return false;
        QByteArray fatBytes;
        for (const uint32_t s : fatSectors) {
            if (sectorOffset(s) + sectorSize_ > b_.size())
                return false;
            fatBytes.append(b_.constData() + sectorOffset(s), qsizetype(sectorSize_));
        }
        fat_ = table(fatBytes);

        const std::optional<QByteArray> dirBytes = chainAll(u32(b_, 0x30));
        if (!dirBytes)
            return false;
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
            return false;

        cutoff_ = u32(b_, 0x38);
        const std::optional<QByteArray> miniFat = chainAll(u32(b_, 0x3C));
        if (miniFat)
            miniFat_ = table(*miniFat);
        const std::optional<QByteArray> mini = chain(entries_.first().start, entries_.first().size);
        if (mini)
            miniStream_ = *mini;
        return true;
    }

    // A whole chain whatever its length (the directory, the small-stream table).
    std::optional<QByteArray> chainAll(uint32_t start) const
    {
        QByteArray out;
        uint32_t s = start;
        for (qint64 steps = 0; s != kEndOfChain && s != kFreeSector; ++steps) {
            if (s >= uint32_t(fat_.size()) || steps > fat_.size())
                return std::nullopt;
            const qint64 at = sectorOffset(s);
            if (at + sectorSize_ > b_.size())
                return std::nullopt;
            out.append(b_.constData() + at, qsizetype(sectorSize_));
            s = fat_[s];
        }
        return out;
    }

    const QByteArray& b_;
    bool ok_ = false;
    qint64 sectorSize_ = 512;
    qint64 cutoff_ = 4096;
    QList<uint32_t> fat_;
    QList<uint32_t> miniFat_;
    QByteArray miniStream_;
    QList<Entry> entries_;
};

}

bool estDocumentWord(const QByteArray& bytes)
{
    const CompoundFile file(bytes);
    return file.ok() && file.stream(u"WordDocument").has_value();
}

std::optional<QString> word97RawText(const QByteArray& bytes)
{
    const CompoundFile file(bytes);
    if (!file.ok())
        return std::nullopt;
    const std::optional<QByteArray> doc = file.stream(u"WordDocument");
    // Word 6 and 95 files (an older block layout) are read from their bytes.
    if (!doc || doc->size() < 0x200 || u16(*doc, 0) != 0xA5EC || u16(*doc, 2) < 0xC0)
        return std::nullopt;
    const uint16_t flags = u16(*doc, 0x0A);
    if (flags & 0x0100)  // encrypted
        return std::nullopt;
    const std::optional<QByteArray> tableStream = file.stream((flags & 0x0200) ? u"1Table" : u"0Table");
    if (!tableStream)
        return std::nullopt;

    // The variable parts of the file information block, then its counts and positions.
    qint64 at = 32;
    const uint16_t csw = u16(*doc, at);
    at += 2 + 2 * qint64(csw);
    const uint16_t cslw = u16(*doc, at);
    const qint64 lw = at + 2;
    at = lw + 4 * qint64(cslw);
    const uint16_t cbRgFcLcb = u16(*doc, at);
    const qint64 fcLcb = at + 2;
    if (cslw < 11 || cbRgFcLcb < 34)
        return std::nullopt;
    qint64 characters = 0;
    for (int k = 3; k <= 10; ++k)
        if (k != 6)  // macro text is not the document's
            characters += qint64(u32(*doc, lw + 4 * k));
    // Every character takes at least one byte of the stream: a larger count is a lie.
    characters = std::min<qint64>(characters, doc->size());
    const uint32_t fcClx = u32(*doc, fcLcb + 33 * 8);
    const uint32_t lcbClx = u32(*doc, fcLcb + 33 * 8 + 4);
    if (qint64(fcClx) + lcbClx > tableStream->size() || lcbClx == 0)
        return std::nullopt;
    const QByteArray clx = tableStream->mid(qsizetype(fcClx), qsizetype(lcbClx));

    // Formatting entries first (type 1), then the piece table (type 2).
    qint64 p = 0;
    while (p < clx.size() && clx[p] == 0x01)
        p += 3 + qint64(u16(clx, p + 1));
    if (p >= clx.size() || clx[p] != 0x02)
        return std::nullopt;
    const qint64 lcb = qint64(u32(clx, p + 1));
    const qint64 plc = p + 5;
    if (plc + lcb > clx.size() || lcb < 16 || (lcb - 4) % 12 != 0)
        return std::nullopt;
    const qint64 pieces = (lcb - 4) / 12;

    QString text;
    for (qint64 k = 0; k < pieces && text.size() < characters; ++k) {
        const qint64 cpStart = qint64(u32(clx, plc + 4 * k));
        const qint64 cpEnd = qint64(u32(clx, plc + 4 * (k + 1)));
        if (cpEnd <= cpStart || cpEnd - cpStart > doc->size())
            return std::nullopt;
        const qint64 count = std::min(cpEnd - cpStart, characters - qint64(text.size()));
        const uint32_t fc = u32(clx, plc + 4 * (pieces + 1) + 8 * k + 2);
        const bool compressed = fc & 0x40000000;
        const qint64 offset = compressed ? qint64(fc & 0x3FFFFFFF) / 2 : qint64(fc & 0x3FFFFFFF);
        const qint64 length = compressed ? count : 2 * count;
        if (offset + length > doc->size())
            return std::nullopt;
        if (compressed) {
            text += platform::fromCp1252(QByteArrayView(doc->constData() + offset, length));
        } else {
            for (qint64 c = 0; c < count; ++c)
                text.append(QChar(char16_t(u16(*doc, offset + 2 * c))));
        }
    }
    return text;
}

}
