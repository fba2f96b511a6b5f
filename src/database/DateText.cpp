/*
 * Parses a date with an optional time in one left-to-right pass: a single index moves over the
 * trimmed text, readDigits takes each number from it, and the checks in between decide whether the
 * text still fits. Literal mode must use up the whole text, Stored mode may leave a tail unread.
 * On failure date and time may already have been overwritten, so a caller must go by the returned
 * bool.
 */
#include "database/DateText.h"

namespace orv {

namespace {

// Gives -1 when no digit stands at i, and otherwise leaves i just after the digits taken. Callers
// ask for nine at most, which fits an int.
int readDigits(QStringView t, qsizetype& i, int maxDigits)
{
    int v = 0, digits = 0;
    while (i < t.size() && digits < maxDigits && t[i].isDigit() && t[i].unicode() < 128) {
        v = v * 10 + (t[i].unicode() - '0');
        ++i;
        ++digits;
    }
    return digits ? v : -1;
}

}

// Slash dates with the year last are month first in Access literals and MySQL-form text, day
// first in French text; a literal is tried the other way when the first gives no date, as the
// original engine does.
bool parseDateText(QStringView t, SlashOrder order, QDate& date, QTime& time, DateRead read)
{
    const bool literal = read == DateRead::Literal;
    t = t.trimmed();
    qsizetype i = 0;
    const int a = readDigits(t, i, 4);
    const qsizetype aDigits = i;
    if (a < 0 || i >= t.size())
        return false;
    const QChar sep = t[i];
    if (sep != u'-' && sep != u'/' && sep != u'.')
        return false;
    ++i;
    const int b = readDigits(t, i, 2);
    if (b < 0 || i >= t.size() || t[i] != sep)
        return false;
    ++i;
    const qsizetype cStart = i;
    int c = readDigits(t, i, 4);
    const qsizetype cDigits = i - cStart;
    if (c < 0)
        return false;
    if (aDigits == 4) {
        if (literal && cDigits > 2)
            return false;
        date = QDate(a, b, c);
    } else {
        if (literal && (aDigits > 2 || (cDigits != 4 && cDigits != 2)))
            return false;
        // A two-digit year below 30 falls in the 2000s: 29 gives 2029, 30 gives 1930.
        if (cDigits == 2)
            c += c < 30 ? 2000 : 1900;
        const QDate monthFirst(c, a, b), dayFirst(c, b, a);
        const QDate first = order == SlashOrder::MonthFirst ? monthFirst : dayFirst;
        date = first.isValid() || !literal ? first : order == SlashOrder::MonthFirst ? dayFirst : monthFirst;
    }
    if (!date.isValid())
        return false;
    time = QTime(0, 0, 0);
    if (i == t.size())
        return true;
    if (literal && t[i] != u' ' && t[i] != u'T')
        return false;
    // A Stored text may have its time glued to the date, since this loop can pass over nothing.
    while (i < t.size() && (t[i] == u' ' || t[i] == u'T'))
        ++i;
    if (!literal && i == t.size())
        return true;
    const int h = readDigits(t, i, 2);
    if (h < 0 || i >= t.size() || t[i] != u':')
        return false;
    ++i;
    const int m = readDigits(t, i, 2);
    int s = 0;
    if (m < 0)
        return false;
    if (i < t.size() && t[i] == u':') {
        ++i;
        s = readDigits(t, i, 2);
        if (s < 0)
            return false;
        if (literal && i < t.size() && t[i] == u'.') {
            ++i;
            if (readDigits(t, i, 9) < 0)
                return false;
        }
    }
    if (literal && i != t.size())
        return false;
    time = QTime(h, m, s);
    return time.isValid();
}

}
