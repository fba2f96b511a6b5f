#include "database/SqlRewriter.h"

#include "shared/Clock.h"

#include <QDateTime>
#include <QStringList>

#include <cmath>

// The literals the rewriting writes: dates as text, quoted text for either engine, numbers,
// date formats, and the clock written into a statement.
namespace orv::sqlrewrite {

QString isoText(const QDate& d, const QTime& t)
{
    // 'yyyy-MM-dd hh:mm:ss', written by hand: the clock is written into MySQL statements at
    // every call.
    char16_t buf[19];
    auto put = [&buf](int at, int value, int width) {
        for (int k = width - 1; k >= 0; --k, value /= 10)
            buf[at + k] = char16_t(u'0' + value % 10);
    };
    put(0, d.year(), 4);
    buf[4] = u'-';
    put(5, d.month(), 2);
    buf[7] = u'-';
    put(8, d.day(), 2);
    buf[10] = u' ';
    put(11, t.hour(), 2);
    buf[13] = u':';
    put(14, t.minute(), 2);
    buf[16] = u':';
    put(17, t.second(), 2);
    return QString(reinterpret_cast<const QChar*>(buf), 19);
}

QString quoted(QStringView value)
{
    QString out;
    out.reserve(value.size() + 2);
    out += u'\'';
    for (QChar c : value) {
        if (c == u'\'')
            out += u'\'';
        out += c;
    }
    out += u'\'';
    return out;
}

// A literal for MySQL whatever its escape mode: a backslash is written CHAR(92), so the text
// means the same whether or not the server reads backslashes in literals as escapes (and a
// second rewriting finds no backslash to read again).
QString mysqlQuoted(QStringView value)
{
    if (!value.contains(u'\\'))
        return quoted(value);
    QStringList parts;
    qsizetype from = 0;
    for (qsizetype i = 0; i <= value.size(); ++i) {
        if (i < value.size() && value[i] != u'\\')
            continue;
        if (i > from)
            parts << quoted(value.mid(from, i - from));
        if (i < value.size())
            parts << QStringLiteral("CHAR(92 USING utf8mb4)");
        from = i + 1;
    }
    return QStringLiteral("CONCAT(") + parts.join(QStringLiteral(", ")) + u')';
}

QString numberText(double v)
{
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    return QString::number(v, 'g', 15);
}

QString mysqlDateFormat(QStringView f, bool* ok)
{
    // Access date formats; m after h is minutes.
    QString out;
    *ok = true;
    bool afterHour = false;
    for (qsizetype i = 0; i < f.size();) {
        const QChar c = f[i].toLower();
        qsizetype run = 1;
        while (i + run < f.size() && f[i + run].toLower() == c)
            ++run;
        bool hour = false;
        if (c == u'y') {
            out += run >= 3 ? QStringLiteral("%Y") : QStringLiteral("%y");
        } else if (c == u'm') {
            if (afterHour && run <= 2)
                out += QStringLiteral("%i");
            else
                out += run == 1 ? QStringLiteral("%c") : run == 2 ? QStringLiteral("%m") : run == 3 ? QStringLiteral("%b") : QStringLiteral("%M");
        } else if (c == u'd') {
            out += run == 1 ? QStringLiteral("%e") : run == 2 ? QStringLiteral("%d") : run == 3 ? QStringLiteral("%a") : QStringLiteral("%W");
        } else if (c == u'h') {
            out += run == 1 ? QStringLiteral("%k") : QStringLiteral("%H");
            hour = true;
        } else if (c == u'n') {
            out += QStringLiteral("%i");
        } else if (c == u's') {
            out += QStringLiteral("%s");
        } else if (c == u'/' || c == u'-' || c == u':' || c == u' ' || c == u'.') {
            out += QString(run, f[i]);
            hour = afterHour && c == u':';
        } else {
            *ok = false;
            return {};
        }
        afterHour = hour;
        i += run;
    }
    return out;
}

QString dateTimeLiteral(double days, bool today)
{
    const QDateTime now = Clock::now();
    QDate d = now.date();
    QTime t = today ? QTime(0, 0) : now.time();
    // "Now() - 1e300" means no date MariaDB can hold: the nearest one it can (years 1000 to
    // 9999), never a day count that does not fit the arithmetic.
    constexpr double kMaxDays = 4e6;
    if (!(std::fabs(days) <= kMaxDays))
        days = days < 0 ? -kMaxDays : kMaxDays;
    const double whole = std::floor(days);
    d = d.addDays(qint64(whole));
    const int extra = int(std::llround((days - whole) * 86400.0));
    if (extra) {
        const int secs = t.msecsSinceStartOfDay() / 1000 + extra;
        d = d.addDays(secs / 86400);
        t = QTime(0, 0).addSecs(secs % 86400);
    }
    if (d < QDate(1000, 1, 1)) {
        d = QDate(1000, 1, 1);
        t = QTime(0, 0);
    } else if (d > QDate(9999, 12, 31)) {
        d = QDate(9999, 12, 31);
        t = QTime(23, 59, 59);
    }
    return quoted(isoText(d, QTime(t.hour(), t.minute(), t.second())));
}

}
