#include "PageText.h"

#include "PdfEngine.h"

#include <QLocale>

#include <cmath>
#include <limits>
#include <optional>

namespace orv::pdftexter {

namespace {

// The engine's records quote their texts and escape quotes inside them with "\", so that a
// text holding a double quote keeps it.
constexpr char16_t RecordEscape = u'\\';
constexpr qsizetype RecordFields = 12;

// A whole 32-bit number: an optional sign and digits, nothing else.
std::optional<qint32> wholeNumber(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
        if (value > qint64(1) << 31)
            return std::nullopt;
    }
    value = negative ? -value : value;
    if (value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(value);
}

QString joinAndTrim(const QStringList& lines)
{
    QString out;
    qsizetype size = 0;
    for (const QString& line : lines)
        size += line.size() + 2;
    out.reserve(size);
    for (const QString& line : lines) {
        out.append(line);
        out.append(u"\r\n");
    }
    const QStringView trimmed = TrimControls(out);
    if (trimmed.size() == out.size())
        return out;
    return trimmed.toString();
}

QString positionLine(const QStringList& fields, QChar decimalPoint)
{
    QString line = QStringLiteral("@X=");
    line.append(FormatCoordinate(ParseDecimal(fields[3]), decimalPoint));
    line.append(u",Y=");
    line.append(FormatCoordinate(ParseDecimal(fields[4]), decimalPoint));
    line.append(u'@');
    line.append(fields[11]);
    return line;
}

bool usableRecord(const QStringList& fields)
{
    return fields.size() >= RecordFields && !fields[11].isEmpty();
}

} // namespace

QString ExtractPageText(PdfEngine& engine, unsigned char mode)
{
    const QString point = QLocale::system().decimalPoint();
    return ExtractPageText(engine, mode, point.isEmpty() ? QChar(u'.') : point.front());
}

QString ExtractPageText(PdfEngine& engine, unsigned char mode, QChar decimalPoint)
{
    switch (mode) {
    case Original:
        return engine.pageText(PdfEngine::ContentOrder);
    case Position:
        return PositionText(engine.pageText(PdfEngine::Runs), decimalPoint);
    case Position2:
        return Position2Text(engine.pageText(PdfEngine::WordsWithWidths), decimalPoint);
    case Smart2:
        return engine.pageText(PdfEngine::PhysicalLayout);
    default:
        return engine.pageText(PdfEngine::ReadingOrder);
    }
}

QString PositionText(QStringView records, QChar decimalPoint)
{
    QStringList out;
    QStringList fields;
    for (const QString& line : SplitLines(records)) {
        SplitDelimited(line, u",", fields, RecordEscape, u"\"");
        if (!usableRecord(fields))
            continue;
        out.append(positionLine(fields, decimalPoint) + QStringLiteral("@ENDTEXT@"));
    }
    return joinAndTrim(out);
}

QString Position2Text(QStringView records, QChar decimalPoint)
{
    QStringList out;
    QStringList fields;
    QString pending;
    bool hasPending = false;
    const QStringList lines = SplitLines(records);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i % 2 == 0) {
            SplitDelimited(lines[i], u",", fields, RecordEscape, u"\"");
            hasPending = usableRecord(fields);
            if (hasPending)
                pending = positionLine(fields, decimalPoint);
        } else if (hasPending) {
            out.append(pending + u'@' + lines[i] + QStringLiteral("@ENDTEXT@"));
            hasPending = false;
        }
    }
    return joinAndTrim(out);
}

QStringList SplitLines(QStringView text)
{
    QStringList lines;
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text = text.left(nul);
    qsizetype pos = 0;
    const qsizetype n = text.size();
    while (pos < n) {
        const qsizetype start = pos;
        while (pos < n) {
            const char16_t c = text[pos].unicode();
            if (c == u'\r' || c == u'\n' || c == 0x2028)
                break;
            ++pos;
        }
        lines.append(text.mid(start, pos - start).toString());
        if (pos < n && text[pos] == u'\r')
            ++pos;
        if (pos < n && text[pos] == u'\n')
            ++pos;
        if (pos < n && text[pos].unicode() == 0x2028)
            ++pos;
    }
    return lines;
}

void SplitDelimited(QStringView text, QStringView delimiter, QStringList& list, QChar escape,
                    QStringView quotes)
{
    list.clear();
    QString field;
    bool quoted = false;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = text[i];
        if (escape.unicode() != 0 && ch == escape) {
            if (i + 1 < n)
                field.append(text[++i]);
        } else if (quotes.contains(ch)) {
            quoted = !quoted;
        } else if (quoted) {
            field.append(ch);
        } else if (!delimiter.isEmpty() && ch == delimiter.front() && text.mid(i).startsWith(delimiter)) {
            list.append(field);
            field.clear();
            i += delimiter.size() - 1;
        } else {
            field.append(ch);
        }
    }
    list.append(field);
}

bool IsDecimalText(QStringView text)
{
    text = TrimControls(text);
    const qsizetype minus = text.indexOf(u'-');
    if (minus > 0)
        return false;
    bool point = false;
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == u'.') {
            if (point)
                return false;
            point = true;
        } else if ((c < u'0' || c > u'9') && c != u'-') {
            return false;
        }
    }
    return true;
}

double ParseDecimal(QStringView text)
{
    if (!IsDecimalText(text))
        return 0;
    text = TrimControls(text);
    const qsizetype point = text.indexOf(u'.');
    if (point < 0)
        return wholeNumber(text).value_or(0);

    const double whole = std::abs(double(wholeNumber(text.left(point)).value_or(0)));
    const QStringView digits = text.mid(point + 1, 9);
    const double fraction = double(wholeNumber(digits).value_or(0)) / std::pow(10.0, double(digits.size()));
    const double value = whole + fraction;
    return text.contains(u'-') ? -value : value;
}

QString FormatCoordinate(double value, QChar decimalPoint)
{
    QString text = QString::asprintf("%.2f", value);
    if (decimalPoint != u'.') {
        const qsizetype point = text.indexOf(u'.');
        if (point >= 0)
            text[point] = decimalPoint;
    }
    return text;
}

QStringView TrimControls(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= u' ')
        ++begin;
    while (end > begin && text[end - 1].unicode() <= u' ')
        --end;
    return text.mid(begin, end - begin);
}

}
