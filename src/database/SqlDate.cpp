/*
 * Reads dates typed the French way and turns them into the date text that SQL statements carry.
 * DateSQL passes only text that EstDate accepts to readRegionalDateTime, then formats the result
 * for the engine in use. The reader cuts off the time first, splits the rest into two or three
 * fields, and lets QDate judge the day. A step that fails yields an invalid value, which DateSQL
 * replaces with today.
 */
#include "database/SqlDate.h"

#include <QList>

#include "database/SharedDatabase.h"
#include "shared/Clock.h"
#include "shared/TextForms.h"
#include "shared/WordLists.h"

namespace orv {

namespace {

// A month named as French settings write it, accents and case aside; a prefix of three
// letters or more names the month.
int monthFromName(QString word)
{
    // The list is searched in calendar order, so a prefix shared by two months gives the earlier:
    // "jui" is June, "juil" is July.
    word = SansAccents(word).toUpper();
    if (word.endsWith(QLatin1Char('.')))
        word.chop(1);
    if (word.size() < 3)
        return 0;
    const auto names = wordlists::frenchMonths();
    for (int i = 0; i < 12; ++i)
        if (names[i].startsWith(word))
            return i + 1;
    return 0;
}

// One or two digits pivot at 30: 29 gives 2029, 30 gives 1930. Longer years are kept as typed.
int fullYear(int year, int digits)
{
    if (digits <= 2)
        return year < 30 ? 2000 + year : 1900 + year;
    return year;
}

// "10:30", "10:30:15", "10h30": the time, or invalid.
QTime readTime(QStringView t)
{
    t = t.trimmed();
    if (t.isEmpty())
        return {};
    QList<int> parts;
    // -1 means no digit since the last separator, so "10::30" is refused while "10h" passes as
    // 10:00:00.
    int value = -1;
    for (QChar c : t) {
        if (c.isDigit()) {
            value = (value < 0 ? 0 : value * 10) + c.digitValue();
            // Stopping at three digits also keeps a long run of digits from overflowing.
            if (value > 99)
                return {};
        } else if (c == QLatin1Char(':') || c == QLatin1Char('h') || c == QLatin1Char('H')) {
            if (value < 0)
                return {};
            parts << value;
            value = -1;
        } else {
            return {};
        }
    }
    if (value >= 0)
        parts << value;
    while (parts.size() < 3)
        parts << 0;
    if (parts.size() > 3)
        return {};
    // Out-of-range parts such as 25:00 make an invalid QTime, which the caller tests for.
    const QTime time(parts[0], parts[1], parts[2]);
    return time;
}

}

QDateTime readRegionalDateTime(QStringView text)
{
    QStringView s = text.trimmed();
    if (s.isEmpty())
        return {};

    // The time part is the token holding the first ":".
    QStringView datePart = s;
    QTime time(0, 0);
    const qsizetype colon = s.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        qsizetype start = colon;
        while (start > 0 && s[start - 1] != QLatin1Char(' ') && s[start - 1] != QLatin1Char('T'))
            --start;
        // Everything from the time's first character to the end must be a time, so "10:30
        // 15/03/2024" is refused.
        time = readTime(s.mid(start));
        if (!time.isValid())
            return {};
        if (start == 0)  // a time alone sits on the zero date
            return QDateTime(QDate(1899, 12, 30), time);
        datePart = s.left(start - 1).trimmed();
    }

    // Numbers and words of the date part.
    QList<QString> fields;
    QString current;
    auto flush = [&] {
        if (!current.isEmpty()) {
            fields << current;
            current.clear();
        }
    };
    for (QChar c : datePart) {
        if (c == QLatin1Char('/') || c == QLatin1Char('-') || c == QLatin1Char('.')
            || c == QLatin1Char(' ') || c == QLatin1Char(','))
            flush();
        else
            current += c;
    }
    flush();
    if (fields.size() < 2 || fields.size() > 3)
        return {};

    int numbers[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    int monthWord = -1;  // index of a month given by name
    for (int i = 0; i < fields.size(); ++i) {
        bool ok = false;
        const int n = fields[i].toInt(&ok);
        // A month given by name leaves its digits entry at 0, which the year choice below relies
        // on.
        if (ok && fields[i].size() <= 4) {
            numbers[i] = n;
            digits[i] = int(fields[i].size());
        } else {
            const int m = monthFromName(fields[i]);
            if (m == 0 || monthWord >= 0)
                return {};
            numbers[i] = m;
            monthWord = i;
        }
    }

    int day = 0, month = 0, year = 0;
    if (fields.size() == 3 && digits[0] == 4 && monthWord < 0) {
        // Year first: 2024-03-15.
        year = numbers[0];
        month = numbers[1];
        day = numbers[2];
    } else if (fields.size() == 3) {
        day = numbers[0];
        month = numbers[1];
        // QDate has no year 0, so a month name in third place ends as an invalid date.
        year = monthWord == 2 || digits[2] == 0 ? 0 : fullYear(numbers[2], digits[2]);
        if (monthWord == 0)
            return {};
    } else {
        // Day and month: this year.
        if (monthWord == 0)
            return {};
        day = numbers[0];
        month = numbers[1];
        year = Clock::today().year();
    }
    // Refuses impossible days such as 31/02, and 29/02 without a year when this year is not a leap
    // year.
    const QDate d(year, month, day);
    if (!d.isValid())
        return {};
    return QDateTime(d, time);
}

QString DateSQL(const QString& date)
{
    // The time of day is dropped: 15/03/2024 10:30 gives 03/15/2024 on MySQL and 2024-03-15 on the
    // embedded base.
    const QDateTime at = EstDate(date) ? readRegionalDateTime(date) : QDateTime();
    if (!at.isValid())
        return Clock::today().toString(QStringLiteral("MM/dd/yyyy"));
    if (EstMySQL())
        return at.date().toString(QStringLiteral("MM/dd/yyyy"));
    return at.date().toString(QStringLiteral("yyyy-MM-dd"));
}

}
