/*
 * Cuts the program's own marks out of an event's text and reads the words, dates and times found
 * in such texts. The date and time readers split their text by hand and pass each piece to
 * readPart; dates then go through fullYear and makeDate, which decide the century and whether the
 * day exists. Unreadable input comes back as an invalid date or time, for the caller to test.
 * Nothing is kept between calls, but a date without a year depends on the Clock.
 */
#include "events/EventText.h"

#include "shared/Clock.h"

#include <QVarLengthArray>

namespace orv {

QDate jourSansDate() { return QDate(2030, 1, 1); }

QString texteTape(const QString& detail)
{
    QString texte = detail;
    // At most two lines are removed, and the first line that is neither kind stops the loop, so
    // the same words further down in the typed text stay. A line counts only when "\r\n" ends it.
    for (int i = 0; i < 2; ++i) {
        const qsizetype fin = texte.indexOf(QStringLiteral("\r\n"));
        if (fin < 0)
            break;
        const QStringView ligne = QStringView(texte).left(fin);
        if (!ligne.startsWith(u"Planification modifiée par ") && !ligne.trimmed().endsWith(kVousAvezEcrit))
            break;
        texte.remove(0, fin + 2);
    }
    return texte;
}

QString sansMarqueurOutlook(const QString& detail)
{
    const qsizetype k = detail.indexOf(kMarqueurOutlook);
    return k < 0 ? detail : detail.left(k);
}

QString outlookItemId(const QString& detail)
{
    const qsizetype k = detail.indexOf(kMarqueurOutlook);
    if (k < 0)
        return {};
    const qsizetype start = k + kMarqueurOutlook.size();
    const qsizetype end = detail.indexOf(u')', start);
    // "(OTL123)" gives "123"; without a closing bracket, the length -1 takes the rest of the text.
    return detail.mid(start, end < 0 ? -1 : end - start);
}

qint64 wordNumber(QStringView word)
{
    constexpr qint64 cap = 1'000'000'000'000LL;
    qint64 n = 0;
    for (QChar c : word) {
        if (c < u'0' || c > u'9')
            break;
        n = n * 10 + (c.unicode() - u'0');
        // Capping at each digit keeps the next product near ten times the cap, far below the
        // 64-bit limit.
        if (n > cap)
            n = cap;
    }
    return n;
}

bool anyOf(QStringView w, std::initializer_list<QStringView> list)
{
    for (QStringView x : list)
        if (w == x)
            return true;
    return false;
}

void replaceAll(QString& text, QStringView before, QStringView after)
{
    // fromRawData wraps the characters without copying them, so both views must stay valid during
    // the replacement.
    text.replace(QString::fromRawData(before.data(), before.size()),
                 QString::fromRawData(after.data(), after.size()));
}

QStringList splitWords(const QString& text) { return text.split(u' '); }

namespace {

// `digits` keeps the typed width that `value` loses: "05" and "5" are both 5, and the width tells
// a short year from a full one.
struct Part {
    int value = 0;
    int digits = 0;
    bool clean = false;  // digits only
};

bool readPart(QStringView p, Part& out)
{
    out = Part{};
    qsizetype i = 0;
    while (i < p.size() && p[i] >= u'0' && p[i] <= u'9') {
        // Nine digits always fit an int; further ones are counted but not added to the value.
        if (out.digits < 9)
            out.value = out.value * 10 + (p[i].unicode() - u'0');
        ++out.digits;
        ++i;
    }
    // "12H30" is accepted with value 12 but is not clean; "H12" and an empty piece are refused.
    out.clean = out.digits > 0 && i == p.size();
    return out.digits > 0;
}

int fullYear(const Part& y)
{
    // 29 gives 2029 and 30 gives 1930. Three digits or more are taken as written.
    if (y.digits <= 2)
        return y.value < 30 ? 2000 + y.value : 1900 + y.value;
    return y.value;
}

QDate makeDate(int y, int m, int d, bool lenient)
{
    if (y < 100 || y > 9999 || m < 1 || m > 12 || d < 1)
        return {};
    if (QDate::isValid(y, m, d))
        return QDate(y, m, d);
    if (!lenient)
        return {};
    const int last = QDate(y, m, 1).daysInMonth();
    // Leniently, 31 February 2027 becomes the 28th, but day 32 is refused in any month.
    return d > last && d <= 31 ? QDate(y, m, last) : QDate();
}

}

QDate readEventDate(QStringView text, bool lenient)
{
    text = text.trimmed();
    if (const qsizetype sp = text.indexOf(u' '); sp >= 0)
        text = text.left(sp);
    QVarLengthArray<QStringView, 4> pieces;
    qsizetype start = 0;
    // The loop goes one step past the end so that the last piece is closed like the others.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == u'/' || text[i] == u'.' || text[i] == u'-') {
            pieces.append(text.sliced(start, i - start));
            start = i + 1;
            // Leaving at the fourth piece also keeps the index within the three entries of `p`.
            if (pieces.size() > 3)
                return {};
        }
    }
    if (pieces.size() < 2)
        return {};
    Part p[3];
    for (qsizetype k = 0; k < pieces.size(); ++k) {
        if (!readPart(pieces[k], p[k]) || (!lenient && !p[k].clean))
            return {};
    }
    if (pieces.size() == 2) {
        p[2].value = Clock::today().year();
        // Four digits make fullYear take the current year unchanged.
        p[2].digits = 4;
    }
    int y, m, d;
    // Three digits or more in front mean the year comes first, as in "2027-03-05".
    if (p[0].digits >= 3) {
        y = fullYear(p[0]);
        m = p[1].value;
        d = p[2].value;
        return makeDate(y, m, d, lenient);
    }
    d = p[0].value;
    m = p[1].value;
    y = fullYear(p[2]);
    // Day/month has priority: "5/3/2027" is 5 March, while "3/25/2027" falls through to 25 March.
    if (QDate date = makeDate(y, m, d, false); date.isValid())
        return date;
    if (QDate date = makeDate(y, d, m, false); date.isValid())
        return date;  // month/day order
    return lenient ? makeDate(y, m, d, true) : QDate();
}

QTime readEventTime(QStringView text)
{
    text = text.trimmed();
    int values[3] = {0, 0, 0};
    int count = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == u':') {
            if (count == 3)
                return {};
            Part part;
            // Strict digits only: "9h30" and "009:30" are both invalid.
            if (!readPart(text.sliced(start, i - start), part) || !part.clean || part.digits > 2)
                return {};
            values[count++] = part.value;
            start = i + 1;
        }
    }
    if (count < 2 || values[0] > 23 || values[1] > 59 || values[2] > 59)
        return {};
    return QTime(values[0], values[1], values[2]);
}

}
