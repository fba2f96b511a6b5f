/*
 * Gives an SQLite connection extra SQL functions and its own NOCASE ordering. The registration at
 * the end takes the raw handle out of the Qt driver and hands SQLite a table of callbacks, which
 * SQLite then runs while it evaluates statements. A callback reads its arguments as UTF-16 views
 * or as a date, and answers through its context. Dates travel as a QDate with the seconds since
 * midnight. Compiled LIKE and REGEXP patterns are left with SQLite between rows, while the
 * collation works directly on UTF-8 bytes.
 */
#include "database/SqliteFunctions.h"

#include <cstring>

#include "database/LikePattern.h"
#include "database/DateText.h"
#include "shared/Clock.h"

#include <QCryptographicHash>
#include <QDate>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QTime>
#include <QVariant>

#include <sqlite3.h>

#include <array>
#include <cmath>
#include <cstring>

namespace orv {

namespace {

// --- values in and out -------------------------------------------------------------------------

QStringView textArg(sqlite3_value* v)
{
    // The text is asked for before its size, since this call may convert the value to UTF-16. The
    // view borrows SQLite's memory: it must not outlive the callback or a later conversion of the
    // same value. The size comes in bytes, so "été" gives 6 and a view of 3.
    const void* p = sqlite3_value_text16(v);
    const int bytes = sqlite3_value_bytes16(v);
    return p ? QStringView(static_cast<const QChar*>(p), bytes / 2) : QStringView();
}

bool isNull(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }

void resultText(sqlite3_context* ctx, QStringView s)
{
    // SQLite wants a size in bytes, hence the doubling. SQLITE_TRANSIENT makes it copy the text at
    // once, so callers may pass temporaries and views of their arguments.
    sqlite3_result_text16(ctx, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
}

// --- dates ---------------------------------------------------------------------------------------
// Stored as 'yyyy-MM-dd hh:mm:ss'; the French text 'dd/mm/yyyy[ hh:mm[:ss]]' of older rows and of
// quoted dates is read too.

bool dateArg(sqlite3_value* v, QDate& date, int& seconds)
{
    // False for a null as for text that is no date; the caller chooses whether that becomes a null
    // or the value unchanged.
    if (isNull(v))
        return false;
    QTime time;
    if (!parseDateText(textArg(v), SlashOrder::DayFirst, date, time, DateRead::Stored))
        return false;
    // Milliseconds are dropped. A null QTime counts as 0, that is midnight.
    seconds = time.msecsSinceStartOfDay() / 1000;
    return true;
}

QString isoText(const QDate& d, int seconds)
{
    QString s = d.toString(QStringLiteral("yyyy-MM-dd"));
    // Each part is padded to two digits so that the text sorts in date order: 3725 seconds give
    // 01:02:05.
    s += QStringLiteral(" %1:%2:%3")
             .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
             .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
             .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return s;
}

void addDays(QDate& d, int& seconds, double days)
{
    // Rounding down keeps the fraction positive for negative offsets too. Noon less 0.25 day:
    // whole is -1 and the fraction 0.75, or 64800 seconds; 43200 + 64800 = 108000 carries one day
    // back and leaves 21600, so 06:00 on the same date.
    const double whole = std::floor(days);
    d = d.addDays(qint64(whole));
    seconds += int(std::llround((days - whole) * 86400.0));
    // Expects seconds below 86400 on entry; the sum then carries one day at most, and seconds ends
    // within a day again, as isoText needs.
    d = d.addDays(seconds / 86400);
    seconds %= 86400;
}

void fnNow(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // The clock is read once, so the date and the time belong to the same instant even around
    // midnight.
    const QDateTime now = Clock::now();
    QDate d = now.date();
    int secs = now.time().msecsSinceStartOfDay() / 1000;
    // The optional argument is a number of days, fractions included: now(0.5) is twelve hours
    // ahead.
    if (argc == 1) {
        if (isNull(argv[0]))
            return sqlite3_result_null(ctx);
        addDays(d, secs, sqlite3_value_double(argv[0]));
    }
    resultText(ctx, isoText(d, secs));
}

void fnToday(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    QDate d = Clock::today();
    // The result carries a time as well, 00:00:00 unless the offset has a fraction: curdate(0.5)
    // is today at 12:00:00.
    int secs = 0;
    if (argc == 1) {
        if (isNull(argv[0]))
            return sqlite3_result_null(ctx);
        addDays(d, secs, sqlite3_value_double(argv[0]));
    }
    resultText(ctx, isoText(d, secs));
}

void fnAddDays(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    QDate d;
    int secs;
    // An unreadable date gives null here, where fnAccessText and fnFormat hand the value back.
    if (isNull(argv[1]) || !dateArg(argv[0], d, secs))
        return sqlite3_result_null(ctx);
    addDays(d, secs, sqlite3_value_double(argv[1]));
    resultText(ctx, isoText(d, secs));
}

// Part is fixed at compile time: 0 for the year, 1 for the month, otherwise the day. Each instance
// is thus a plain function that fits the registration table.
template <int Part>
void fnDatePart(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    QDate d;
    int secs;
    if (!dateArg(argv[0], d, secs))
        return sqlite3_result_null(ctx);
    sqlite3_result_int(ctx, Part == 0 ? d.year() : Part == 1 ? d.month() : d.day());
}

// The text the original engine gave for a date: the French short date, with the time unless it
// is midnight.
void fnAccessText(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    QDate d;
    int secs;
    // A null or a text that is no date comes back as it was, with its own type.
    if (!dateArg(argv[0], d, secs))
        return sqlite3_result_value(ctx, argv[0]);
    QString s = d.toString(QStringLiteral("dd/MM/yyyy"));
    if (secs)
        s += QStringLiteral(" %1:%2:%3")
                 .arg(secs / 3600, 2, 10, QLatin1Char('0'))
                 .arg(secs / 60 % 60, 2, 10, QLatin1Char('0'))
                 .arg(secs % 60, 2, 10, QLatin1Char('0'));
    resultText(ctx, s);
}

// --- text ----------------------------------------------------------------------------------------

void fnLeft(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(ctx);
    const QStringView s = textArg(argv[0]);
    // Bounded on both sides because first() requires a length within the view: a negative count
    // gives empty text, and left('abc', 5) gives 'abc'. Lengths here and in the functions below
    // count UTF-16 units.
    const qint64 n = qMax<qint64>(0, sqlite3_value_int64(argv[1]));
    resultText(ctx, s.first(qMin<qint64>(n, s.size())));
}

void fnRight(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(ctx);
    const QStringView s = textArg(argv[0]);
    const qint64 n = qMax<qint64>(0, sqlite3_value_int64(argv[1]));
    resultText(ctx, s.last(qMin<qint64>(n, s.size())));
}

void fnMid(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    for (int k = 0; k < argc; ++k)
        if (isNull(argv[k]))
            return sqlite3_result_null(ctx);
    const QStringView s = textArg(argv[0]);
    // SQL positions start at 1 and the view's at 0; a start below 1 is taken as 1. For
    // mid('Bonjour', 4, 3) start is 3, four units remain, and the result is 'jou'.
    const qint64 start = qMax<qint64>(1, sqlite3_value_int64(argv[1])) - 1;
    if (start >= s.size())
        return resultText(ctx, QStringView());
    // Without a third argument the rest of the text is taken; with one, the length is held between
    // 0 and that rest.
    qint64 len = s.size() - start;
    if (argc == 3)
        len = qBound<qint64>(0, sqlite3_value_int64(argv[2]), len);
    resultText(ctx, s.mid(start, len));
}

void fnLen(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    // A number is measured by its text: len(1234) is 4.
    sqlite3_result_int64(ctx, textArg(argv[0]).size());
}

void fnUpper(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    // Qt's conversion covers accented letters and may lengthen the text: "ß" becomes "SS".
    resultText(ctx, textArg(argv[0]).toString().toUpper());
}

void fnLower(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    resultText(ctx, textArg(argv[0]).toString().toLower());
}

// InStr([start,] text, sought): 1-based position, 0 when absent; case ignored as in Access.
void fnInstr(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    for (int k = 0; k < argc; ++k)
        if (isNull(argv[k]))
            return sqlite3_result_null(ctx);
    // The optional start comes first, so the text and the sought part are found by counting back
    // from the last argument. The position returned still counts from the beginning of the whole
    // text: instr(3, 'banana', 'an') searches from index 2, finds index 3 and gives 4.
    qint64 start = 0;
    if (argc == 3)
        start = qMax<qint64>(1, sqlite3_value_int64(argv[0])) - 1;
    const QStringView s = textArg(argv[argc - 2]);
    const QString hay = s.toString();
    const QString needle = textArg(argv[argc - 1]).toString();
    if (start > hay.size())
        return sqlite3_result_int(ctx, 0);
    const qsizetype at = hay.indexOf(needle, start, Qt::CaseInsensitive);
    sqlite3_result_int64(ctx, at < 0 ? 0 : at + 1);
}

void fnMd5(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    QByteArray bytes;
    // A blob is hashed as its raw bytes, and any other value as its UTF-8 text, so 'é' counts as
    // two bytes. fromRawData copies nothing: the array is valid only while SQLite's value stays as
    // it is, which is why the hash is taken straight away.
    if (sqlite3_value_type(argv[0]) == SQLITE_BLOB)
        bytes = QByteArray::fromRawData(static_cast<const char*>(sqlite3_value_blob(argv[0])), sqlite3_value_bytes(argv[0]));
    else
        bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])), sqlite3_value_bytes(argv[0]));
    const QByteArray hex = QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex();
    sqlite3_result_text(ctx, hex.constData(), int(hex.size()), SQLITE_TRANSIENT);
}

// Format(value, format): Access date formats (dd/mm/yyyy hh:nn:ss, m after h being minutes, the
// named "Short Date", "Long Date", "General Date", "Short Time", "Long Time") and plain number
// formats ("0", "0.00", "#,##0.00") written the French way.
QString formatDate(const QDate& d, int secs, QStringView f)
{
    // The names are written out so that the result is French whatever the system's locale. A run
    // of three m takes four letters of the month, since "juin" and "juillet" share their first
    // three; three d take three letters of the day.
    static const char* const months[] = {"janvier", "février", "mars", "avril", "mai", "juin",
                                         "juillet", "août", "septembre", "octobre", "novembre", "décembre"};
    static const char* const days[] = {"lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi", "dimanche"};
    // A named format is replaced by its pattern, and the loop below then treats it like any other.
    // The new view points at a string literal, so it stays valid to the end.
    const QString named = f.toString().toLower();
    if (named == u"short date")
        f = u"dd/mm/yyyy";
    else if (named == u"long date")
        f = u"dddd d mmmm yyyy";
    else if (named == u"general date")
        f = secs ? u"dd/mm/yyyy hh:nn:ss" : u"dd/mm/yyyy";
    else if (named == u"short time")
        f = u"hh:nn";
    else if (named == u"long time")
        f = u"hh:nn:ss";
    QString out;
    // Decides what m means. An hour field sets it, a colon keeps it, and anything else clears it:
    // in "hh:mm" the m are minutes, while in "dd/mm" or "hh mm" they are the month.
    bool afterHour = false;
    const int h = secs / 3600, mi = secs / 60 % 60, s = secs % 60;
    auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    for (qsizetype i = 0; i < f.size();) {
        const QChar c = f[i].toLower();
        // A field is a run of one letter, capitals or not, and its length chooses the form: for 5
        // March, "d" gives 5, "dd" gives 05 and "dddd" the name of the day.
        qsizetype run = 1;
        while (i + run < f.size() && f[i + run].toLower() == c)
            ++run;
        bool hour = false;
        if (c == u'y')
            out += run >= 3 ? QString::number(d.year()) : two(d.year() % 100);
        else if (c == u'm' && afterHour && run <= 2)
            out += run == 1 ? QString::number(mi) : two(mi);
        else if (c == u'm')
            out += run == 1 ? QString::number(d.month()) : run == 2 ? two(d.month())
                : run == 3 ? QString::fromUtf8(months[d.month() - 1]).left(4) : QString::fromUtf8(months[d.month() - 1]);
        else if (c == u'd')
            out += run == 1 ? QString::number(d.day()) : run == 2 ? two(d.day())
                : run == 3 ? QString::fromUtf8(days[d.dayOfWeek() - 1]).left(3) : QString::fromUtf8(days[d.dayOfWeek() - 1]);
        else if (c == u'h') {
            out += run == 1 ? QString::number(h) : two(h);
            hour = true;
        } else if (c == u'n')
            out += run == 1 ? QString::number(mi) : two(mi);
        else if (c == u's')
            out += run == 1 ? QString::number(s) : two(s);
        else {
            // Separators and letters with no meaning here are copied as written.
            out += f.mid(i, run);
            hour = afterHour && c == u':';
        }
        afterHour = hour;
        i += run;
    }
    return out;
}

QString formatNumber(double v, QStringView f)
{
    // Only the point and the commas matter; 0 and # count alike. "0.00" has its point at 1 and a
    // size of 4, hence 2 decimals.
    const qsizetype dot = f.indexOf(u'.');
    const int decimals = dot < 0 ? 0 : int(f.size() - dot - 1);
    const bool grouped = f.contains(u',');
    // The sign is put back at the end, so that it is not counted as a digit when grouping.
    QString s = QString::number(std::fabs(v), 'f', decimals);
    QString whole = dot < 0 ? s : s.left(s.indexOf(u'.'));
    const QString frac = dot < 0 ? QString() : s.mid(s.indexOf(u'.') + 1);
    // Works from the right, so that an insertion does not shift the places still to come: 1234567
    // is cut at 4, then at 1. The separator is a no-break space.
    if (grouped)
        for (qsizetype k = whole.size() - 3; k > 0; k -= 3)
            whole.insert(k, QChar(0x00A0));
    // The minus is kept only if a digit other than zero is left after rounding: -0.004 under
    // "0.00" gives "0,00".
    QString out = (v < 0 && s.contains(QRegularExpression(QStringLiteral("[1-9]"))) ? QStringLiteral("-") : QString()) + whole;
    if (decimals)
        out += u',' + frac;
    return out;
}

void fnFormat(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const QString f = textArg(argv[1]).toString();
    // The stored type decides: a number is never read as a date, and a text holding digits never
    // takes the number path.
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        // The expression also matches an empty format, hence the extra test. A number with any
        // other format, such as a date one, comes back unchanged.
        static const QRegularExpression numberFormat(QStringLiteral("^[0#,]*(\\.[0#]+)?$"));
        if (numberFormat.match(f).hasMatch() && !f.isEmpty())
            return resultText(ctx, formatNumber(sqlite3_value_double(argv[0]), f));
        return sqlite3_result_value(ctx, argv[0]);
    }
    QDate d;
    int secs;
    if (!dateArg(argv[0], d, secs))
        return sqlite3_result_value(ctx, argv[0]);
    resultText(ctx, formatDate(d, secs, f));
}

// --- LIKE and REGEXP ------------------------------------------------------------------------------

void deleteLike(void* p) { delete static_cast<LikePattern*>(p); }
// SQLite calls these two when it drops a kept pattern; once passed to sqlite3_set_auxdata, the
// object belongs to SQLite.
void deleteRegex(void* p) { delete static_cast<QRegularExpression*>(p); }

// x LIKE p [ESCAPE e] calls like(p, x [, e]).
void fnLike(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (isNull(argv[0]) || isNull(argv[1]) || (argc == 3 && isNull(argv[2])))
        return sqlite3_result_null(ctx);
    // SQLite keeps this data with the pattern argument when that is constant in the statement, so
    // the pattern is compiled for the first row and found again for the others.
    auto* pattern = static_cast<LikePattern*>(sqlite3_get_auxdata(ctx, 0));
    if (!pattern) {
        // Stays a null character when there is no ESCAPE clause.
        QChar escape;
        if (argc == 3) {
            const QStringView e = textArg(argv[2]);
            if (e.size() != 1) {
                sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
                return;
            }
            escape = e[0];
        }
        pattern = new LikePattern(textArg(argv[0]), LikePattern::Syntax::Access, escape);
        sqlite3_set_auxdata(ctx, 0, pattern, deleteLike);
        // Asked for again because SQLite may have deleted the object during the call above; the
        // earlier pointer must not be used.
        pattern = static_cast<LikePattern*>(sqlite3_get_auxdata(ctx, 0));
        if (!pattern) { // not kept (the pattern is not a constant): match with a local copy
            const LikePattern local(textArg(argv[0]), LikePattern::Syntax::Access, escape);
            sqlite3_result_int(ctx, local.matches(textArg(argv[1])));
            return;
        }
    }
    sqlite3_result_int(ctx, pattern->matches(textArg(argv[1])));
}

// x REGEXP p calls regexp(p, x): MySQL's reading, case ignored as with its _ci collations.
void fnRegexp(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(ctx);
    auto* re = static_cast<QRegularExpression*>(sqlite3_get_auxdata(ctx, 0));
    std::unique_ptr<QRegularExpression> local;
    if (!re) {
        // With Unicode properties, classes such as \w take accented letters too.
        auto* made = new QRegularExpression(textArg(argv[0]).toString(), QRegularExpression::CaseInsensitiveOption
                                                                           | QRegularExpression::UseUnicodePropertiesOption);
        // Checked before SQLite receives it, so an invalid expression is never kept. The message
        // is built before the object holding it is deleted.
        if (!made->isValid()) {
            const QByteArray msg = "REGEXP: " + made->errorString().toUtf8();
            delete made;
            sqlite3_result_error(ctx, msg.constData(), int(msg.size()));
            return;
        }
        sqlite3_set_auxdata(ctx, 0, made, deleteRegex);
        re = static_cast<QRegularExpression*>(sqlite3_get_auxdata(ctx, 0));
        // As for LIKE, the expression may not have been kept; this copy lives until the function
        // returns.
        if (!re) {
            local = std::make_unique<QRegularExpression>(textArg(argv[0]).toString(),
                                                         QRegularExpression::CaseInsensitiveOption
                                                             | QRegularExpression::UseUnicodePropertiesOption);
            re = local.get();
        }
    }
    // Not anchored: 'Bonjour' REGEXP 'jou' is true.
    sqlite3_result_int(ctx, re->match(textArg(argv[1])).hasMatch());
}

// --- NOCASE ---------------------------------------------------------------------------------------
// SQLite's own NOCASE folds ASCII letters only. Ours folds every letter, keeps accents apart
// ("e" and "é" differ, "é" and "É" do not) and sorts a letter with its accented forms, so that
// "école" sorts among the e's as the original engine did. Equal means equal once folded; the order
// is that of the letters without accents, then of the folded letters: a total order that agrees
// with equality, as an index needs.

struct FoldTables {
    // One entry for each code below U+0250, giving the letter without its accent, in lower case.
    std::array<char16_t, 0x250> base{};
    FoldTables()
    {
        for (char16_t c = 0; c < base.size(); ++c) {
            QChar q(c);
            char16_t b = QChar::toCaseFolded(c);
            const QString dec = q.decomposition();
            // "É" decomposes into "E" and an accent, so its entry is "e". A letter without a
            // decomposition, like "ø", keeps its folded self. Compatibility forms are left out, so
            // "²" does not become "2".
            if (!dec.isEmpty() && q.decompositionTag() == QChar::Canonical)
                b = QChar::toCaseFolded(dec[0].unicode());
            base[c] = b;
        }
    }
};

const FoldTables& foldTables()
{
    // Built at the first call, which C++ guarantees happens once even between threads, and only
    // read afterwards.
    static const FoldTables t;
    return t;
}

inline char32_t nextCodePoint(const unsigned char*& p, const unsigned char* end)
{
    // The caller must make sure that p is before end. At least one byte is consumed, so the loop
    // in compareNoCase always advances.
    const unsigned char c = *p++;
    if (c < 0x80)
        return c;
    // The first byte tells how many follow, and the mask keeps its useful bits. For "é", C3 A9:
    // one follows, C3 leaves 3, and 3 * 64 + 0x29 makes 0xE9. A sequence cut short ends at the
    // first byte that does not continue it, without reading beyond end.
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    char32_t v = c & (0x3F >> extra);
    while (extra-- > 0 && p < end && (*p & 0xC0) == 0x80)
        v = (v << 6) | (*p++ & 0x3F);
    return v;
}

inline char32_t folded(char32_t c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    return c <= 0xFFFF ? QChar::toCaseFolded(char16_t(c)) : QChar::toCaseFolded(c);
}

inline char32_t baseLetter(char32_t c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    // Beyond the table a letter is compared with its accent, folded only.
    if (c < 0x250)
        return foldTables().base[c];
    return folded(c);
}

// Three criteria in turn: base letters, then length, then accents. So "cote" comes before "côte"
// by the accent alone, and "côte" before "cotes" because the length counts first. Sizes are in
// bytes, and the texts need not end in a zero.
int compareNoCase(void*, int n1, const void* v1, int n2, const void* v2)
{
    // The same bytes are the same text: an index read in its order (a grouping, a count)
    // compares each key with the one before, mostly its equal.
    if (n1 == n2 && std::memcmp(v1, v2, size_t(n1)) == 0)
        return 0;
    const auto* a = static_cast<const unsigned char*>(v1);
    const auto* b = static_cast<const unsigned char*>(v2);
    const unsigned char* aEnd = a + n1;
    const unsigned char* bEnd = b + n2;
    // An index's neighbours share their start ("SOCIÉTÉ 1234", "SOCIÉTÉ 1235"): the same
    // bytes are the same letters, passed over whole; the comparison starts again at the
    // first byte of the letter they differ in.
    const unsigned char* const aDebut = a;
    while (a < aEnd && b < bEnd && *a == *b) {
        ++a;
        ++b;
    }
    // "é" (C3 A9) and "è" (C3 A8) share their first byte, so the scan stops inside the letter. The
    // other pointer follows without a test of its own, the bytes passed over being equal.
    while (a > aDebut && a < aEnd && (*a & 0xC0) == 0x80) {
        --a;
        --b;
    }
    int second = 0; // first difference of the folded letters, used when the base letters agree
    while (a < aEnd && b < bEnd) {
        // For two ASCII letters the base and the folded letter are the same, so a difference
        // settles the order at once. "e" against "é" goes through the decoding below.
        if (*a < 0x80 && *b < 0x80) {
            const unsigned char x = (*a >= 'A' && *a <= 'Z') ? *a + 32 : *a;
            const unsigned char y = (*b >= 'A' && *b <= 'Z') ? *b + 32 : *b;
            if (x != y)
                return x < y ? -1 : 1;
            ++a;
            ++b;
            continue;
        }
        // The two sides may advance by different numbers of bytes, one for "e" and two for "é".
        const char32_t x = nextCodePoint(a, aEnd), y = nextCodePoint(b, bEnd);
        // Keys of one index mostly share their accented letters ("Société 12" beside
        // "Société 13"): the same letter needs no folding.
        if (x == y)
            continue;
        const char32_t bx = baseLetter(x), by = baseLetter(y);
        if (bx != by)
            return bx < by ? -1 : 1;
        if (!second) {
            const char32_t fx = folded(x), fy = folded(y);
            if (fx != fy)
                second = fx < fy ? -1 : 1;
        }
    }
    // Reached with all base letters equal so far: the text that has letters left sorts after,
    // whatever accent difference was noted.
    if (a < aEnd)
        return 1;
    if (b < bEnd)
        return -1;
    return second;
}

} // namespace

bool registerSqliteFunctions(QSqlDatabase& db)
{
    if (!db.isOpen() || !db.driver())
        return false;
    const QVariant handle = db.driver()->handle();
    // The type name is checked before the cast, which would otherwise read another driver's handle
    // as an SQLite one. The variant holds the pointer itself, hence the double indirection.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3* s = *static_cast<sqlite3* const*>(handle.data());
    if (!s)
        return false;
    // SQLITE_DETERMINISTIC lets SQLite reuse a result for the same arguments. The clock functions
    // go without it, as their result changes with time.
    const int pure = SQLITE_UTF16 | SQLITE_DETERMINISTIC;
    const int clock = SQLITE_UTF16;
    struct Fn {
        const char* name;
        int args;
        int flags;
        void (*fn)(sqlite3_context*, int, sqlite3_value**);
    };
    // SQLite tells functions apart by name and argument count, so a name may appear twice with one
    // callback that looks at argc. Taking over "date" with no argument leaves SQLite's own
    // date('now') in place.
    const Fn fns[] = {
        {"left", 2, pure, fnLeft},
        {"right", 2, pure, fnRight},
        {"leftstr", 2, pure, fnLeft},   // the names rewritten statements use: LEFT and RIGHT
        {"rightstr", 2, pure, fnRight}, // are keywords of SQLite
        {"mid", 2, pure, fnMid},
        {"mid", 3, pure, fnMid},
        {"len", 1, pure, fnLen},
        {"ucase", 1, pure, fnUpper},
        {"lcase", 1, pure, fnLower},
        {"instr", 2, pure, fnInstr},
        {"instr", 3, pure, fnInstr},
        {"year", 1, pure, fnDatePart<0>},
        {"month", 1, pure, fnDatePart<1>},
        {"day", 1, pure, fnDatePart<2>},
        {"now", 0, clock, fnNow},
        {"now", 1, clock, fnNow},
        {"curdate", 0, clock, fnToday},
        {"curdate", 1, clock, fnToday},
        {"date", 0, clock, fnToday},
        {"adddays", 2, pure, fnAddDays},
        {"accesstext", 1, pure, fnAccessText},
        {"md5", 1, pure, fnMd5},
        {"format", 2, pure, fnFormat},
        {"like", 2, pure, fnLike},
        {"like", 3, pure, fnLike},
        {"regexp", 2, pure, fnRegexp},
    };
    // Stops at the first refusal; the functions already registered stay on the connection.
    for (const Fn& f : fns)
        if (sqlite3_create_function_v2(s, f.name, f.args, f.flags, nullptr, f.fn, nullptr, nullptr, nullptr) != SQLITE_OK)
            return false;
    // Registered for UTF-8, the encoding of the program's files: SQLite prefers a collation of the
    // database's own encoding, so a UTF-16 one would leave the built-in NOCASE in use.
    if (sqlite3_create_collation_v2(s, "NOCASE", SQLITE_UTF8, nullptr, compareNoCase, nullptr) != SQLITE_OK)
        return false;
    return true;
}

}
