/*
 * Turns the engine's selected page into text for one layout mode. Three modes hand back the
 * engine's text unchanged; the two position modes ask it for comma-separated records and rebuild
 * each usable one as a coordinate line. That path runs from SplitLines to SplitDelimited, then
 * through ParseDecimal and FormatCoordinate, and ends in a join that drops the final line break.
 * Nothing is kept between calls.
 */
#include "PageText.h"

#include "PdfEngine.h"
#include "Regional.h"

#include <cmath>

namespace orv::pdftexter {

namespace {

// The engine's records quote their texts and escape quotes inside them with "\", so that a
// text holding a double quote keeps it.
constexpr char16_t RecordEscape = u'\\';
// Counted from 0, fields 3 and 4 hold X and Y, and field 11, the last one needed, holds the text.
constexpr std::size_t RecordFields = 12;

// The lines given here open with "@X=" and end with "@ENDTEXT@", so the trim takes off just the
// last CR LF; an empty list gives an empty text.
Text joinAndTrim(const TextList& lines)
{
    Text out;
    std::size_t size = 0;
    for (const Text& line : lines)
        size += line.size() + 2;
    out.reserve(size);
    for (const Text& line : lines) {
        out.append(line);
        out.append(u"\r\n");
    }
    const TextView trimmed = TrimControls(out);
    if (trimmed.size() == out.size())
        return out;
    // The view points into the local string, so its characters are copied before that string goes
    // away.
    return Text(trimmed);
}

// Needs a record that passed usableRecord, as it reads up to field 11. With "72.5", "700" and a
// decimal comma the line opens "@X=72,50,Y=700,00@"; the caller adds the ending.
Text positionLine(const TextList& fields, char16_t decimalPoint)
{
    Text line = u"@X=";
    line.append(FormatCoordinate(ParseDecimal(fields[3]), decimalPoint));
    line.append(u",Y=");
    line.append(FormatCoordinate(ParseDecimal(fields[4]), decimalPoint));
    line.push_back(u'@');
    line.append(fields[11]);
    return line;
}

bool usableRecord(const TextList& fields)
{
    // The count is tested first, so that field 11 is read only when it exists.
    return fields.size() >= RecordFields && !fields[11].empty();
}

} // namespace

Text ExtractPageText(PdfEngine& engine, unsigned char mode)
{
    const bool positions = mode == Position || mode == Position2;
    // The regional separator is looked up for the position modes alone; the other modes ignore
    // this value.
    return ExtractPageText(engine, mode, positions ? DecimalSeparator() : u'.');
}

Text ExtractPageText(PdfEngine& engine, unsigned char mode, char16_t decimalPoint)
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

Text PositionText(TextView records, char16_t decimalPoint)
{
    TextList out;
    TextList fields;
    for (const Text& line : SplitLines(records)) {
        SplitDelimited(line, u",", fields, RecordEscape, u"\"");
        if (!usableRecord(fields))
            continue;
        out.push_back(positionLine(fields, decimalPoint) + u"@ENDTEXT@");
    }
    return joinAndTrim(out);
}

Text Position2Text(TextView records, char16_t decimalPoint)
{
    TextList out;
    TextList fields;
    Text pending;
    bool hasPending = false;
    const TextList lines = SplitLines(records);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Lines come in pairs, a record then its widths, told apart by index alone. An unusable
        // record therefore skips its widths line too, and a last record without one writes
        // nothing.
        if (i % 2 == 0) {
            SplitDelimited(lines[i], u",", fields, RecordEscape, u"\"");
            hasPending = usableRecord(fields);
            if (hasPending)
                pending = positionLine(fields, decimalPoint);
        } else if (hasPending) {
            out.push_back(pending + u'@' + lines[i] + u"@ENDTEXT@");
            hasPending = false;
        }
    }
    return joinAndTrim(out);
}

TextList SplitLines(TextView text)
{
    TextList lines;
    const std::size_t nul = text.find(u'\0');
    if (nul != TextView::npos)
        text = text.substr(0, nul);
    std::size_t pos = 0;
    const std::size_t n = text.size();
    while (pos < n) {
        const std::size_t start = pos;
        while (pos < n) {
            const char16_t c = text[pos];
            if (c == u'\r' || c == u'\n' || c == 0x2028)
                break;
            ++pos;
        }
        // A blank line stays as an empty entry, which keeps the pairs of Position2Text in step.
        lines.emplace_back(text.substr(start, pos - start));
        if (pos < n && text[pos] == u'\r')
            ++pos;
        if (pos < n && text[pos] == u'\n')
            ++pos;
        if (pos < n && text[pos] == 0x2028)
            ++pos;
    }
    return lines;
}

void SplitDelimited(TextView text, TextView delimiter, TextList& list, char16_t escape, TextView quotes)
{
    list.clear();
    Text field;
    bool quoted = false;
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t ch = text[i];
        // Tested before the quotes, so an escaped quote joins the field without switching the
        // state. An escape that ends the text is dropped.
        if (escape != 0 && ch == escape) {
            if (i + 1 < n)
                field.push_back(text[++i]);
        } else if (Contains(quotes, ch)) {
            quoted = !quoted;
        } else if (quoted) {
            field.push_back(ch);
        } else if (!delimiter.empty() && ch == delimiter.front() && text.substr(i).starts_with(delimiter)) {
            list.push_back(std::move(field));
            // A moved-from string has no specified content, so it is emptied before reuse.
            field.clear();
            i += delimiter.size() - 1;
        } else {
            field.push_back(ch);
        }
    }
    list.push_back(std::move(field));
}

bool IsDecimalText(TextView text)
{
    text = TrimControls(text);
    // The first minus must open the text: "5-3" fails.
    const std::size_t minus = text.find(u'-');
    if (minus != TextView::npos && minus > 0)
        return false;
    bool point = false;
    for (const char16_t c : text) {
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

double ParseDecimal(TextView text)
{
    if (!IsDecimalText(text))
        return 0;
    text = TrimControls(text);
    const std::size_t point = text.find(u'.');
    if (point == TextView::npos)
        return WholeNumber(text).value_or(0);

    // The sign is set aside here and put back from the text at the end, since "-0.5" has a whole
    // part of zero that cannot carry it.
    const double whole = std::abs(double(WholeNumber(text.substr(0, point)).value_or(0)));
    const TextView digits = text.substr(point + 1, 9);
    // Dividing by the digit count keeps leading zeros: "1.05" gives 5 / 100, not 5 / 10.
    const double fraction = double(WholeNumber(digits).value_or(0)) / std::pow(10.0, double(digits.size()));
    const double value = whole + fraction;
    return Contains(text, u'-') ? -value : value;
}

Text FormatCoordinate(double value, char16_t decimalPoint)
{
    Text text = FixedNumber(value, 2);
    const std::size_t point = text.find(u'.');
    if (point != Text::npos)
        text[point] = decimalPoint;
    return text;
}

// The result is a view into the caller's text and must not outlive it.
TextView TrimControls(TextView text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && text[begin] <= u' ')
        ++begin;
    while (end > begin && text[end - 1] <= u' ')
        --end;
    return text.substr(begin, end - begin);
}

}
