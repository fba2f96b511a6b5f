/*
 * Turns stored values, dates, amounts and raw text into the French-style strings that a merge
 * writes into its templates. The functions keep no state and can be called in any order; the two
 * dates in words share one formatter and differ only in the month table they hand to it. Invalid
 * dates and null values come out as empty strings, not as errors.
 */
#include "templates/MergeValues.h"

#include "shared/Helpers.h"

#include <QDateTime>
#include <QUrl>
#include <QList>
#include <algorithm>
#include <cmath>
#include <limits>

namespace orv {

namespace {

const char16_t* const kMonths[] = {u"janvier", u"février", u"mars",      u"avril",
                                   u"mai",     u"juin",    u"juillet",   u"août",
                                   u"septembre", u"octobre", u"novembre", u"décembre"};
const char16_t* const kMonthsShort[] = {u"janv", u"févr", u"mars", u"avr", u"mai", u"juin",
                                        u"juil", u"août", u"sept", u"oct", u"nov", u"déc"};

QString dayMonthYear(const QDate& date, const char16_t* const* months)
{
    if (!date.isValid())
        return {};
    return QStringLiteral("%1 %2 %3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(QString::fromUtf16(months[date.month() - 1]))
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

}

QString escapeHtml(QStringView text)
{
    // The entities' room counted first, then the text written once into it: a merge escapes
    // whole CV sections, most of them without a character to escape.
    qsizetype room = text.size();
    // Counts what each entity adds beyond the character it replaces: "a<b" has 3 characters plus
    // 3, exactly the 6 of "a&lt;b".
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'&': room += 4; break;
        case u'<':
        case u'>': room += 3; break;
        case u'"': room += 5; break;
        default: break;
        }
    }
    if (room == text.size())
        return text.toString();
    // The buffer starts uninitialised and is filled through a raw pointer, so the counts above and
    // the entities below must change together: a count too low writes past the end, one too high
    // leaves garbage.
    QString out(room, Qt::Uninitialized);
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    const auto put = [&o](QStringView entity) { o = std::copy(entity.utf16(), entity.utf16() + entity.size(), o); };
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'&': put(u"&amp;"); break;
        case u'<': put(u"&lt;"); break;
        case u'>': put(u"&gt;"); break;
        case u'"': put(u"&quot;"); break;
        default: *o++ = c.unicode();
        }
    }
    return out;
}

QString encodeForAttribute(QStringView text)
{
    return QString::fromLatin1(
        QUrl::toPercentEncoding(text.toString(), QByteArrayLiteral("@.-_+/:~")));
}

QString crlfToBr(QString text)
{
    // Only the pair is replaced; a lone CR or a lone LF stays in the text.
    if (text.contains(u'\r'))
        text.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    return text;
}

QString storedValueText(const QVariant& value, bool* isNull)
{
    const bool null = !value.isValid() || value.isNull();
    if (isNull)
        *isNull = null;
    if (null)
        return {};
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return generalDateText(value.toDateTime());
    case QMetaType::QDate:
        return shortDateText(value.toDate());
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // Whole values lose any decimal part here, and the bound keeps the cast within qint64.
        // 12.0 gives "12"; 2.5 goes on to the next line and gives "2,5".
        if (d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15).replace(u'.', u',');
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("Vrai") : QStringLiteral("Faux");
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

QString longDateText(const QDate& date) { return dayMonthYear(date, kMonths); }

QString abbreviatedDateText(const QDate& date) { return dayMonthYear(date, kMonthsShort); }

QString twoDecimals(double value)
{
    // 0.125 becomes 12.5, then 12, and is written "0,12"; 0.375 becomes 37.5, then 38, and is
    // written "0,38".
    const double hundredths = std::nearbyint(value * 100);  // halves to even
    QString s = QString::number(hundredths / 100, 'f', 2);
    // A small negative such as -0.004 rounds to a negative zero, which would otherwise keep its
    // sign.
    if (s == QLatin1String("-0.00"))
        s = QStringLiteral("0.00");
    return s.replace(u'.', u',');
}

qint32 leadingNumber32(QStringView text)
{
    const double v = ValeurNumerique(text.toString());
    // Both bounds are tested before the cast, because converting a double outside the range of
    // qint32 is undefined.
    if (v >= double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (v <= double(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    return qint32(v);
}

}
