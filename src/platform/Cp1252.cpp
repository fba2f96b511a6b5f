/*
 * Converts between Windows-1252 bytes and UTF-16 text, and guesses the encoding of a file's bytes.
 * One table covers bytes 0x80 to 0x9F, where the code page differs from Latin-1; outside it, byte
 * and character have the same value. Both directions use that table, so every byte survives a
 * round trip.
 */
#include "platform/Cp1252.h"

#include <QStringDecoder>
#include <array>

namespace orv::platform {

namespace {
// Entry i is the character of byte 0x80 + i: the first is the euro sign of 0x80, the last the
// 0x0178 of 0x9F.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
}

char16_t cp1252Char(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return kHigh[byte - 0x80];
    return byte;
}

bool cp1252Byte(char16_t ch, unsigned char* byte)
{
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) {
        if (byte)
            *byte = static_cast<unsigned char>(ch);
        return true;
    }
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == ch) {
            if (byte)
                *byte = static_cast<unsigned char>(0x80 + i);
            return true;
        }
    }
    return false;
}

QString fromCp1252(QByteArrayView bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* dst = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        dst[i] = QChar(cp1252Char(static_cast<unsigned char>(bytes[i])));
    return out;
}

QByteArray toCp1252(QStringView text, char replacement)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i].unicode();
        unsigned char b;
        if (cp1252Byte(ch, &b)) {
            out.append(static_cast<char>(b));
        } else {
            // A character beyond the BMP is one character, not two.
            if (QChar::isHighSurrogate(ch) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                ++i;
            out.append(replacement);
        }
    }
    return out;
}

QString decodeUtf8OrCp1252(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.sliced(3));
    bool high = false;
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            high = true;
            break;
        }
    }
    // Pure ASCII reads the same in either encoding, so the UTF-8 check is skipped.
    if (!high)
        return QString::fromLatin1(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return fromCp1252(bytes);
}

// Steps back over the continuation bytes at the end to their lead byte and compares how many it
// needs. For a tail E2 82, back is 1 and E2 needs 2, so both bytes go; E2 82 AC is complete and
// stays.
QByteArrayView withoutCutUtf8Tail(QByteArrayView bytes)
{
    qsizetype end = bytes.size();
    qsizetype back = 0;
    while (back < 4 && end - back > 0 && (uchar(bytes[end - back - 1]) & 0xC0) == 0x80)
        ++back;
    if (end - back > 0) {
        const uchar lead = uchar(bytes[end - back - 1]);
        const qsizetype need = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        if (lead >= 0xC0 && need > back)
            end -= back + 1;
    }
    return bytes.first(end);
}

}
