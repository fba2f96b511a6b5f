#include "Jet4Writer.h"

#include <QDateTime>
#include <QFile>

#include <cstring>
#include <optional>

namespace orv::test {

namespace {

constexpr int kJet4Page = 4096;
// A data page starts with its type, a 1, its free space, the page of its table's definition (or
// "LVAL" for long values), four unknown bytes and its row count; the rows' offsets follow.
constexpr int kJet4DataHeader = 14;
// A row is addressed by its page and a one-byte row number.
constexpr int kJet4RowsPerPage = 255;
constexpr int kJet4ColumnEntry = 25;
// The table block of a definition page ends here; the column entries follow.
constexpr int kJet4TableBlock = 63;
// Readers find the catalog's definition on this page.
constexpr int kJet4CatalogPage = 2;
// The header's masked area: where it starts, how long it is, and the fixed RC4 key.
constexpr int kJet4MaskStart = 0x18;
constexpr int kJet4MaskLength = 128;
constexpr quint32 kJet4MaskKey = 0x6b39dac7;
// The database password inside the masked area: where, and how many characters.
constexpr int kJet4PasswordStart = 0x42;
constexpr int kJet4PasswordLength = 20;
// Jet4 flags of a memo's 12-byte header: the value inside the row, or on one long-value page;
// neither flag means a chain of long-value pages.
constexpr quint32 kJet4MemoInline = 0x80000000u;
constexpr quint32 kJet4MemoOnePage = 0x40000000u;
// Flags of a row's offset on its page: deleted (also the moved copy of a row), and a row that
// only points to where it was moved.
constexpr quint32 kJet4RowDeleted = 0x8000u;
constexpr quint32 kJet4RowMoved = 0x4000u;
// Catalog flags of a system table.
constexpr quint32 kJet4SystemFlags = 0x80000002u;
constexpr int kJet4CatalogTableType = 1;

void putJet4U16(QByteArray& b, int at, quint32 v)
{
    b[at] = char(v & 0xff);
    b[at + 1] = char((v >> 8) & 0xff);
}

void putJet4U32(QByteArray& b, int at, quint32 v)
{
    putJet4U16(b, at, v & 0xffff);
    putJet4U16(b, at + 2, v >> 16);
}

void appendJet4U16(QByteArray& b, quint32 v)
{
    b.append(2, '\0');
    putJet4U16(b, int(b.size()) - 2, v);
}

void appendJet4U32(QByteArray& b, quint32 v)
{
    b.append(4, '\0');
    putJet4U32(b, int(b.size()) - 4, v);
}

void appendJet4Double(QByteArray& b, double d)
{
    quint64 bits = 0;
    std::memcpy(&bits, &d, sizeof bits);
    appendJet4U32(b, quint32(bits & 0xffffffffu));
    appendJet4U32(b, quint32(bits >> 32));
}

// The masked area of the header is RC4 with a fixed key: the same pass masks and unmasks.
void jet4Rc4(QByteArray& b, int from, int length, quint32 key)
{
    unsigned char k[4] = {uchar(key & 0xff), uchar((key >> 8) & 0xff), uchar((key >> 16) & 0xff), uchar(key >> 24)};
    unsigned char s[256];
    for (int i = 0; i < 256; ++i)
        s[i] = uchar(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + k[i % 4]) & 0xff;
        std::swap(s[i], s[j]);
    }
    for (int n = 0, i = 0, j = 0; n < length; ++n) {
        i = (i + 1) & 0xff;
        j = (j + s[i]) & 0xff;
        std::swap(s[i], s[j]);
        b[from + n] = char(uchar(b[from + n]) ^ s[(s[i] + s[j]) & 0xff]);
    }
}

QByteArray jet4Ucs2(const QString& s)
{
    QByteArray b;
    b.reserve(s.size() * 2);
    for (QChar c : s)
        appendJet4U16(b, c.unicode());
    return b;
}

// Jet4's compressed text: FF FE, then one byte per character whose high byte is 0, a 0 byte
// switching to two bytes per character and back. A character whose low byte is 0 cannot be
// written so (the 0 would read as a switch), and the plain form is kept when it is not longer.
QByteArray jet4Text(const QString& s, bool compress)
{
    const QByteArray plain = jet4Ucs2(s);
    if (!compress || s.isEmpty())
        return plain;
    QByteArray c("\xff\xfe", 2);
    bool oneByte = true;
    for (QChar ch : s) {
        const ushort u = ch.unicode();
        if ((u & 0xff) == 0)
            return plain;
        const bool narrow = (u >> 8) == 0;
        if (narrow != oneByte) {
            c.append('\0');
            oneByte = narrow;
        }
        if (narrow)
            c.append(char(u));
        else
            appendJet4U16(c, u);
    }
    return c.size() < plain.size() ? c : plain;
}

// Access dates: days since 30 December 1899, the time of day as the fraction.
double jet4DateValue(const QDateTime& d)
{
    const qint64 days = QDate(1899, 12, 30).daysTo(d.date());
    const double fraction = d.time().msecsSinceStartOfDay() / 86400000.0;
    // Before the epoch the day counts down while the time of day still counts up.
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

int jet4RowStart(const QByteArray& page, int row)
{
    return (uchar(page[kJet4DataHeader + 2 * row]) | (uchar(page[kJet4DataHeader + 2 * row + 1]) << 8)) & 0x1fff;
}

bool jet4IsNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

bool jet4IsFixed(Jet4Type t) { return t != Jet4Type::Text && t != Jet4Type::Memo && t != Jet4Type::Ole; }

int jet4FixedSize(Jet4Type t)
{
    switch (t) {
    case Jet4Type::Long: return 4;
    case Jet4Type::Double:
    case Jet4Type::Date: return 8;
    default: return 0;   // yes/no values live in the null mask
    }
}

quint8 jet4TypeCode(Jet4Type t)
{
    switch (t) {
    case Jet4Type::Boolean: return 0x01;
    case Jet4Type::Long: return 0x04;
    case Jet4Type::Double: return 0x07;
    case Jet4Type::Date: return 0x08;
    case Jet4Type::Text: return 0x0a;
    case Jet4Type::Memo: return 0x0c;
    case Jet4Type::Ole: return 0x0b;
    }
    return 0x0a;
}

// Where each column of a table lives in a row: its offset in the fixed part, or its place in
// the table of variable values.
struct Jet4Layout {
    QList<int> fixedOffset;
    QList<int> varIndex;
    int fixedSize = 0;
    int varCount = 0;

    explicit Jet4Layout(const QList<Jet4Column>& columns)
    {
        for (const Jet4Column& c : columns) {
            if (jet4IsFixed(c.type)) {
                fixedOffset << fixedSize;
                varIndex << 0;
                fixedSize += jet4FixedSize(c.type);
            } else {
                fixedOffset << 0;
                varIndex << varCount++;
            }
        }
    }
};

// A page of rows (table data or long values): rows stored from the end of the page downwards,
// their offsets in a list after the header.
struct Jet4RowPage {
    int page = -1;
    int rows = 0;
    int low = kJet4Page;   // where the lowest row starts

    bool fits(qsizetype bytes) const
    {
        return page >= 0 && rows < kJet4RowsPerPage && kJet4DataHeader + 2 * (rows + 1) + bytes <= low;
    }
};

class Jet4Builder {
public:
    explicit Jet4Builder(const Jet4Options& options) : options_(options)
    {
        for (int i = 0; i <= kJet4CatalogPage; ++i)
            newPage();   // header, usage maps, catalog definition
    }

    bool failed() const { return failed_; }

    // Writes a table's definition and rows; the definition goes on `tdefPage` (a new page
    // when -1). Returns the definition's page.
    int addTable(const Jet4Table& t, bool system, int tdefPage = -1)
    {
        if (tdefPage < 0)
            tdefPage = newPage();
        const Jet4Layout layout(t.columns);
        QList<int> dataPages;
        Jet4RowPage current;
        auto place = [&](const QByteArray& row, quint32 flags) {
            if (!current.fits(row.size())) {
                current = Jet4RowPage{newPage(), 0, kJet4Page};
                startRowPage(current.page, quint32(tdefPage), false);
                dataPages << current.page;
            }
            return std::pair<int, int>(current.page, addRow(current, row, flags));
        };
        QList<std::pair<QByteArray, std::pair<int, int>>> movedRows;   // the row, where its pointer is
        for (qsizetype i = 0; i < t.rows.size(); ++i) {
            const std::optional<QByteArray> row = encodeRow(t, layout, t.rows[i]);
            if (!row || kJet4DataHeader + 2 + row->size() > kJet4Page) {
                failed_ = true;
                return tdefPage;
            }
            if (t.moved.contains(int(i)))
                movedRows.append({*row, place(QByteArray(4, '\0'), kJet4RowMoved)});
            else
                place(*row, t.deleted.contains(int(i)) ? kJet4RowDeleted : 0);
        }
        // The moved rows are written again after the others; their old places point to them.
        for (const auto& [row, header] : movedRows) {
            const auto [page, number] = place(row, kJet4RowDeleted);
            const quint16 start = quint16(jet4RowStart(pages_[header.first], header.second));
            putJet4U32(pages_[header.first], start, rowPointer(page, number));
        }
        rowCount_ = int(t.rows.size() - t.deleted.size());
        writeDefinition(t, layout, system, tdefPage);
        tables_ << WrittenTable{tdefPage, dataPages};
        return tdefPage;
    }

    QByteArray finish()
    {
        writeUsageMaps();
        writeHeader();
        QByteArray all;
        all.reserve(pages_.size() * kJet4Page);
        for (const QByteArray& p : pages_)
            all += p;
        return all;
    }

private:
    struct WrittenTable {
        int tdefPage;
        QList<int> dataPages;
    };

    int newPage()
    {
        pages_ << QByteArray(kJet4Page, '\0');
        return int(pages_.size()) - 1;
    }

    void startRowPage(int page, quint32 owner, bool longValues)
    {
        QByteArray& p = pages_[page];
        p[0] = 0x01;
        p[1] = 0x01;
        if (longValues)
            std::memcpy(p.data() + 4, "LVAL", 4);
        else
            putJet4U32(p, 4, owner);
        putJet4U16(p, 2, kJet4Page - kJet4DataHeader);
    }

    // Adds a row to its page, its offset carrying `flags`; returns its row number there.
    int addRow(Jet4RowPage& rp, const QByteArray& row, quint32 flags = 0)
    {
        QByteArray& p = pages_[rp.page];
        rp.low -= int(row.size());
        std::memcpy(p.data() + rp.low, row.constData(), size_t(row.size()));
        putJet4U16(p, kJet4DataHeader + 2 * rp.rows, quint32(rp.low) | flags);
        ++rp.rows;
        putJet4U16(p, 12, quint32(rp.rows));
        putJet4U16(p, 2, quint32(rp.low - (kJet4DataHeader + 2 * rp.rows)));
        return rp.rows - 1;
    }

    static quint32 rowPointer(int page, int row) { return (quint32(page) << 8) | quint32(row); }

    // A memo's 12-byte header, followed by its bytes when they stay in the row.
    QByteArray encodeMemo(const QByteArray& bytes)
    {
        QByteArray m;
        const auto length = quint32(bytes.size());
        if (bytes.size() <= options_.inlineMemoMax) {
            appendJet4U32(m, kJet4MemoInline | length);
            appendJet4U32(m, 0);
            appendJet4U32(m, 0);
            return m + bytes;
        }
        const int onePage = kJet4Page - kJet4DataHeader - 2;
        if (bytes.size() <= onePage) {
            if (!longValues_.fits(bytes.size())) {
                longValues_ = Jet4RowPage{newPage(), 0, kJet4Page};
                startRowPage(longValues_.page, 0, true);
            }
            const int row = addRow(longValues_, bytes);
            appendJet4U32(m, kJet4MemoOnePage | length);
            appendJet4U32(m, rowPointer(longValues_.page, row));
            appendJet4U32(m, 0);
            return m;
        }
        // A chain: each page holds one row, the pointer to the next part then the part.
        const int part = onePage - 4;
        QList<int> chain;
        for (qsizetype at = 0; at < bytes.size(); at += part)
            chain << newPage();
        for (qsizetype i = 0; i < chain.size(); ++i) {
            Jet4RowPage rp{chain[i], 0, kJet4Page};
            startRowPage(rp.page, 0, true);
            QByteArray row;
            appendJet4U32(row, i + 1 < chain.size() ? rowPointer(chain[i + 1], 0) : 0);
            row += bytes.mid(i * part, part);
            addRow(rp, row);
        }
        appendJet4U32(m, length);
        appendJet4U32(m, rowPointer(chain.first(), 0));
        appendJet4U32(m, 0);
        return m;
    }

    // A row: its column count, the fixed part, the variable values, then (read backwards from
    // the end) the null mask, the count of variable values, their offsets and where they end.
    std::optional<QByteArray> encodeRow(const Jet4Table& t, const Jet4Layout& layout, const QVariantList& values)
    {
        const int n = int(t.columns.size());
        QByteArray fixed(layout.fixedSize, '\0');
        QList<QByteArray> vars(layout.varCount);
        QByteArray mask((n + 7) / 8, '\0');
        for (int i = 0; i < n; ++i) {
            const Jet4Column& c = t.columns[i];
            const QVariant v = i < values.size() ? values[i] : QVariant();
            bool present = !jet4IsNull(v);
            QByteArray value;
            switch (c.type) {
            case Jet4Type::Boolean:
                present = present && v.toBool();
                break;
            case Jet4Type::Long:
                if (present)
                    appendJet4U32(value, quint32(qint32(v.toLongLong())));
                break;
            case Jet4Type::Double:
                if (present)
                    appendJet4Double(value, v.toDouble());
                break;
            case Jet4Type::Date: {
                const QDateTime d = v.toDateTime();
                present = present && d.isValid();
                if (present)
                    appendJet4Double(value, jet4DateValue(d));
                break;
            }
            case Jet4Type::Text:
                if (present)
                    value = jet4Text(v.toString(), options_.compressText);
                break;
            case Jet4Type::Memo:
                if (present)
                    value = encodeMemo(jet4Text(v.toString(), options_.compressText));
                break;
            case Jet4Type::Ole:
                if (present)
                    value = encodeMemo(v.toByteArray());
                break;
            }
            if (present)
                mask[i / 8] = char(uchar(mask[i / 8]) | (1u << (i % 8)));
            if (jet4IsFixed(c.type))
                std::memcpy(fixed.data() + layout.fixedOffset[i], value.constData(), size_t(value.size()));
            else
                vars[layout.varIndex[i]] = value;
        }
        QByteArray row;
        appendJet4U16(row, quint32(n));
        row += fixed;
        if (layout.varCount > 0) {
            QList<int> offsets;
            for (const QByteArray& v : vars) {
                offsets << int(row.size());
                row += v;
            }
            appendJet4U16(row, quint32(row.size()));   // where the variable values end
            for (qsizetype i = offsets.size() - 1; i >= 0; --i)
                appendJet4U16(row, quint32(offsets[i]));
            appendJet4U16(row, quint32(layout.varCount));
        }
        row += mask;
        if (row.size() > 0x0fff)
            return std::nullopt;
        return row;
    }

    void writeDefinition(const Jet4Table& t, const Jet4Layout& layout, bool system, int tdefPage)
    {
        const int n = int(t.columns.size());
        QByteArray d(kJet4TableBlock, '\0');
        d[0] = 0x02;
        d[1] = 0x01;
        putJet4U32(d, 16, quint32(rowCount_));
        d[40] = char(system ? 0x53 : 0x4e);
        putJet4U16(d, 41, quint32(n));
        putJet4U16(d, 43, quint32(layout.varCount));
        putJet4U16(d, 45, quint32(n));
        // 47 and 51: no index; 55 and 59: the usage maps, filled in at the end.
        for (int i = 0; i < n; ++i) {
            const Jet4Type type = t.columns[i].type;
            QByteArray e(kJet4ColumnEntry, '\0');
            e[0] = char(jet4TypeCode(type));
            putJet4U16(e, 5, quint32(i));
            putJet4U16(e, 7, quint32(layout.varIndex[i]));
            putJet4U16(e, 9, quint32(i));
            const bool text = type == Jet4Type::Text || type == Jet4Type::Memo;
            if (text)
                putJet4U16(e, 11, 0x409);   // the general sort order
            e[15] = char(jet4IsFixed(type) ? 0x03 : 0x02);
            e[16] = char(text && options_.compressText ? 0x01 : 0x00);
            putJet4U16(e, 21, quint32(layout.fixedOffset[i]));
            putJet4U16(e, 23, type == Jet4Type::Text ? 510u : quint32(jet4FixedSize(type)));
            d += e;
        }
        for (const Jet4Column& c : t.columns) {
            const QByteArray name = jet4Ucs2(c.name);
            appendJet4U16(d, quint32(name.size()));
            d += name;
        }
        putJet4U32(d, 8, quint32(d.size() - 8));
        // A definition longer than a page goes on in further pages, each after its own 8-byte
        // header, linked by the next-page field.
        QList<int> pages{tdefPage};
        for (qsizetype rest = d.size() - kJet4Page; rest > 0; rest -= kJet4Page - 8)
            pages << newPage();
        for (qsizetype i = 0, at = 0; i < pages.size(); ++i) {
            QByteArray& p = pages_[pages[i]];
            const int start = i == 0 ? 0 : 8;
            const qsizetype take = std::min<qsizetype>(kJet4Page - start, d.size() - at);
            std::memcpy(p.data() + start, d.constData() + at, size_t(take));
            at += take;
            p[0] = 0x02;
            p[1] = 0x01;
            putJet4U16(p, 2, quint32(kJet4Page - start - take));
            putJet4U32(p, 4, i + 1 < pages.size() ? quint32(pages[i + 1]) : 0);
        }
    }

    // Each table owns two usage maps (its pages, and its pages with room), rows on map pages:
    // a type-0 map, its first page, then one bit per page.
    void writeUsageMaps()
    {
        // Room for every page there will be, map pages added below included.
        int bitmapBytes = 59;
        const int rowsNeeded = int(tables_.size()) * 2;
        for (;;) {
            const int rowSize = 5 + bitmapBytes;
            const int perPage = (kJet4Page - kJet4DataHeader) / (rowSize + 2);
            const int extraPages = std::max(0, (rowsNeeded + perPage - 1) / perPage - 1);
            const int needed = (int(pages_.size()) + extraPages + 7) / 8;
            if (needed <= bitmapBytes)
                break;
            bitmapBytes = needed;
        }
        Jet4RowPage maps{1, 0, kJet4Page};
        startRowPage(maps.page, 0, false);
        for (const WrittenTable& w : tables_) {
            QByteArray map(5 + bitmapBytes, '\0');
            for (int p : w.dataPages)
                map[5 + p / 8] = char(uchar(map[5 + p / 8]) | (1u << (p % 8)));
            quint32 pointers[2];
            for (quint32& pointer : pointers) {
                if (!maps.fits(map.size())) {
                    maps = Jet4RowPage{newPage(), 0, kJet4Page};
                    startRowPage(maps.page, 0, false);
                }
                pointer = rowPointer(maps.page, addRow(maps, map));
            }
            putJet4U32(pages_[w.tdefPage], 55, pointers[0]);
            putJet4U32(pages_[w.tdefPage], 59, pointers[1]);
        }
    }

    void writeHeader()
    {
        QByteArray& h = pages_[0];
        const QByteArray magic("\x00\x01\x00\x00Standard Jet DB\x00", 20);
        std::memcpy(h.data(), magic.constData(), size_t(magic.size()));
        putJet4U32(h, 0x14, 1);          // Jet4
        putJet4U16(h, 0x3c, 1252);       // code page
        putJet4U32(h, 0x3e, 0);          // no page encryption
        putJet4U16(h, 0x6e, 0x409);      // sort order
        const double created = jet4DateValue(QDateTime(QDate(2004, 1, 1), QTime(0, 0)));
        QByteArray date;
        appendJet4Double(date, created);
        std::memcpy(h.data() + 0x72, date.constData(), 8);
        // The password: 20 UCS-2 characters, each byte masked in turn by the four bytes of the
        // creation date's whole number of days, under the header's own mask.
        const QByteArray password = jet4Ucs2(options_.password.left(kJet4PasswordLength));
        QByteArray mask;
        appendJet4U32(mask, quint32(qint32(created)));
        for (int i = 0; i < 2 * kJet4PasswordLength; ++i)
            h[kJet4PasswordStart + i] = char(uchar(i < password.size() ? password[i] : 0) ^ uchar(mask[i % 4]));
        jet4Rc4(h, kJet4MaskStart, kJet4MaskLength, kJet4MaskKey);
    }

    Jet4Options options_;
    QList<QByteArray> pages_;
    QList<WrittenTable> tables_;
    Jet4RowPage longValues_;
    int rowCount_ = 0;   // live rows of the table being written
    bool failed_ = false;
};

}  // namespace

QByteArray jet4Database(const QList<Jet4Table>& tables, const Jet4Options& options)
{
    Jet4Builder b(options);
    Jet4Table catalog{QStringLiteral("MSysObjects"),
                      {{QStringLiteral("Id"), Jet4Type::Long},
                       {QStringLiteral("ParentId"), Jet4Type::Long},
                       {QStringLiteral("Name"), Jet4Type::Text},
                       {QStringLiteral("Type"), Jet4Type::Long},
                       {QStringLiteral("Flags"), Jet4Type::Long},
                       {QStringLiteral("LvProp"), Jet4Type::Ole}},
                      {},
                      {},
                      {}};
    catalog.rows << QVariantList{kJet4CatalogPage, 0, catalog.name, kJet4CatalogTableType, qint64(kJet4SystemFlags)};
    for (const Jet4Table& t : tables) {
        const int page = b.addTable(t, false);
        if (t.dropped)
            catalog.deleted << int(catalog.rows.size());
        catalog.rows << QVariantList{page, 0, t.name, kJet4CatalogTableType, 0};
    }
    b.addTable(catalog, true, kJet4CatalogPage);
    if (b.failed())
        return {};
    return b.finish();
}

bool writeJet4Database(const QString& path, const QList<Jet4Table>& tables, const Jet4Options& options)
{
    const QByteArray bytes = jet4Database(tables, options);
    if (bytes.isEmpty())
        return false;
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

}
