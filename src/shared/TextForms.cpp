#include "shared/TextForms.h"

#include "platform/Cp1252.h"
#include "shared/Clock.h"
#include "shared/NombreC.h"
#include "shared/WordLists.h"

#include <QDate>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <atomic>
#include <bitset>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace orv {

qsizetype findExact(QStringView text, QStringView what, qsizetype from)
{
    const qsizetype n = text.size();
    const qsizetype m = what.size();
    if (from < 0)
        from = 0;
    if (m == 0)
        return from <= n ? from : -1;
    if (m > n - from)
        return -1;
    const char16_t* t = text.utf16();
    const char16_t* w = what.utf16();
    // The first character that is not a blank is looked for: blanks stand everywhere in a
    // text, and each place found costs a comparison. A word of blanks only is left to the
    // library's search.
    qsizetype a = 0;
    while (a < m && w[a] == u' ')
        ++a;
    if (a == m)
        return text.indexOf(what, from);
    const char16_t anchor = w[a];
    const qsizetype last = n - m;  // the last place the word can start
    for (qsizetype i = from; i <= last;) {
        const qsizetype k = QStringView(t + i + a, last - i + 1).indexOf(QChar(anchor));
        if (k < 0)
            return -1;
        i += k;
        if (std::char_traits<char16_t>::compare(t + i, w, size_t(m)) == 0)
            return i;
        ++i;
    }
    return -1;
}

namespace {

// ---------------------------------------------------------------------------------------
// Search form

constexpr qsizetype kSearchFormLimit = 30000;
constexpr qsizetype kLongText = 50;  // beyond this, line breaks leave " . "

// Codes below the space in the fold table: characters whose fate depends on a neighbour
// or that give two characters.
enum : char16_t {
    kFoldOE = 1,      // Œ -> "OE"
    kFoldAGrave = 2,  // À -> "A", or with a following soft hyphen "I"
    kFoldCube = 3,    // ³ after "A" turns the pair into "O"
    kFoldCR = 4,      // carriage return: a space, or " . " in a long text
    kFoldDrop = 5,    // a combining mark the code page lacks: nothing, its letter is kept
    kFoldHigh = 6,    // first half of a character beyond 16 bits: kept with its second half
                      // when the pair is a letter, else a space
};

char16_t foldUpper(char16_t u)
{
    if ((u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'/' || u == u'+' ||
        u == u' ')
        return u;
    switch (u) {
    case u'É': case u'È': case u'Ê': case u'Ë':
        return u'E';
    case u'Œ':
        return kFoldOE;
    case u'À':
        return kFoldAGrave;
    case u'Á': case u'Â':
        return u'A';
    case u'Ï': case u'Î': case u'Í':
        return u'I';
    case u'Û':
        return u'U';
    case u'Ô': case u'Ó':
        return u'O';
    case u'Ç':
        return u'C';
    case u'Ñ':
        return u'N';
    case u'\u00B3':
        return kFoldCube;
    case u'\r':
        return kFoldCR;
    default:
        return u' ';
    }
}

// A letter the Windows-1252 code page lacks (Polish, Czech, Greek, Cyrillic...), already
// upper-cased: its base letter without accents ("Ś" gives "S", "Ό" gives "Ο"), or itself when
// it has no accent to fold, so that names written with such letters keep them instead of being
// cut into words. Characters of the code page keep the fold above, as stored keys have it.
// The characters of the Windows-1252 code page, one bit each: the table below asks for every
// 16-bit character, and a search of the code page's list for each took a quarter of the time of
// a program's first search.
using CodePage = std::bitset<0x10000>;

char16_t foldOutsideCodePage(char16_t u, const CodePage& codePage)
{
    if (QChar::isMark(char32_t(u)))
        return kFoldDrop;
    if (QChar::isHighSurrogate(char32_t(u)))
        return kFoldHigh;
    if (!QChar::isLetter(char32_t(u)))
        return u' ';
    char32_t base = u;
    if (u >= 0xAC00 && u <= 0xD7A3) {
        // A Hangul syllable: its first letter, as its decomposition gives it, without making
        // the decomposition's text for each of the 11,172 syllables.
        base = 0x1100 + (u - 0xAC00) / 588;
    } else {
        for (int depth = 0; depth < 4 && QChar::decompositionTag(base) == QChar::Canonical; ++depth) {
            const QString d = QChar::decomposition(base);
            if (d.isEmpty())
                break;
            base = d.at(0).unicode();
        }
    }
    if (base > 0xFFFF || !QChar::isLetter(base))
        return u;
    const char16_t b = char16_t(QChar::toUpper(base));
    return (b >= u'A' && b <= u'Z') || !codePage.test(b) ? b : u;
}

const CodePage& codePage1252()
{
    static const CodePage page = [] {
        CodePage p;
        for (unsigned b = 0; b < 0x100; ++b)
            p.set(platform::cp1252Char(static_cast<unsigned char>(b)));
        return p;
    }();
    return page;
}

// A 16-bit character upper-cased (one character to one, as the per-character conversion of
// the system does: "ß" stays "ß") and folded: a kept character, a space or one of the codes
// above.
char16_t foldOf(char16_t c)
{
    const CodePage& codePage = codePage1252();
    const char16_t upper = char16_t(QChar::toUpper(char32_t(c)));
    const char16_t f = foldUpper(upper);
    return f == u' ' && !codePage.test(c) ? foldOutsideCodePage(upper, codePage) : f;
}

// Every 16-bit character folded.
struct SearchFormTable {
    std::array<char16_t, 0x10000> map;
    SearchFormTable()
    {
        for (unsigned c = 0; c < 0x10000; ++c)
            map[c] = foldOf(char16_t(c));
    }
};

const SearchFormTable& searchFormTable()
{
    static const auto table = std::make_unique<SearchFormTable>();
    return *table;
}

// The table costs as much as folding 65,536 characters one by one: until that many have been
// folded, a short text folds its characters itself, so that a program that has only folded a
// few words (a first search) never waits for the table; a long text, and every text after, uses it.
constexpr qsizetype kShortText = 64;
std::atomic<qint64> foldedAlone{0};

bool foldAlone(qsizetype n)
{
    if (n > kShortText || foldedAlone.load(std::memory_order_relaxed) >= 0x10000)
        return false;
    foldedAlone.fetch_add(n, std::memory_order_relaxed);
    return true;
}

// The fold of a character: the table's, or its own.
struct TableFold {
    const char16_t* map;
    char16_t operator()(char16_t c) const { return map[c]; }
};
struct OwnFold {
    char16_t operator()(char16_t c) const { return foldOf(c); }
};

// ---------------------------------------------------------------------------------------
// Leading numeric value, read the way the system's Val does: blanks, tabs and line feeds
// are skipped anywhere in the number, then an optional sign, digits with one decimal
// point and an optional exponent; "&H" and "&O" read hexadecimal and octal integers.

bool isValBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

double leadingNumber(QStringView t)
{
    qsizetype i = 0;
    const qsizetype n = t.size();
    auto skipBlanks = [&] {
        while (i < n && isValBlank(t[i]))
            ++i;
    };
    skipBlanks();
    if (i >= n)
        return 0;
    const char16_t first = t[i].unicode();
    if (first == u'&') {
        if (i + 1 >= n)
            return 0;
        const char16_t kind = QChar::toUpper(t[i + 1].unicode());
        const int base = kind == u'H' ? 16 : kind == u'O' ? 8 : 0;
        if (!base)
            return 0;
        i += 2;
        quint64 v = 0;
        for (; i < n; ++i) {
            if (isValBlank(t[i]))
                continue;
            const char16_t c = QChar::toUpper(t[i].unicode());
            const int d = c >= u'0' && c <= u'9'   ? c - u'0'
                          : c >= u'A' && c <= u'F' ? c - u'A' + 10
                                                   : -1;
            if (d < 0 || d >= base)
                break;
            v = v * base + d;
            if (v > 0xFFFFFFFFull)
                return 0;  // overflow: the system raises an error, we read nothing
        }
        // Up to 16 bits the value is a 16-bit integer, beyond a 32-bit one (both signed).
        if (v <= 0xFFFF)
            return double(qint16(quint16(v)));
        return double(qint32(quint32(v)));
    }
    if (!(first == u'+' || first == u'-' || first == u'.' || (first >= u'0' && first <= u'9')))
        return 0;

    char buf[64];
    int len = 0;
    auto put = [&](char c) {
        if (len < int(sizeof buf) - 1)
            buf[len++] = c;
    };
    if (first == u'+' || first == u'-') {
        put(char(first));
        ++i;
    }
    bool point = false;
    bool anyDigit = false;
    for (; i < n; ++i) {
        const char16_t c = t[i].unicode();
        if (isValBlank(t[i]))
            continue;
        if (c >= u'0' && c <= u'9') {
            put(char(c));
            anyDigit = true;
        } else if (c == u'.' && !point) {
            put('.');
            point = true;
        } else {
            break;
        }
    }
    if (!anyDigit)
        return 0;
    if (i < n) {
        const char16_t e = QChar::toUpper(t[i].unicode());
        if (e == u'E' || e == u'D') {
            qsizetype j = i + 1;
            while (j < n && isValBlank(t[j]))
                ++j;
            char sign = 0;
            if (j < n && (t[j] == u'+' || t[j] == u'-'))
                sign = char(t[j++].unicode());
            int expLen = 0;
            char expBuf[8];
            for (; j < n; ++j) {
                const char16_t c = t[j].unicode();
                if (isValBlank(t[j]))
                    continue;
                if (c < u'0' || c > u'9')
                    break;
                if (expLen < 6)
                    expBuf[expLen++] = char(c);
            }
            if (expLen) {
                put('e');
                if (sign)
                    put(sign);
                for (int k = 0; k < expLen; ++k)
                    put(expBuf[k]);
            }
        }
    }
    const double v = decimalNumber(std::string_view(buf, std::size_t(len)));
    return std::isfinite(v) ? v : 0;
}

QString framed(QStringView word)
{
    QString s;
    s.reserve(word.size() + 2);
    s.append(u' ').append(word).append(u' ');
    return s;
}

// Search of a short word in a short text (word lists, job titles).
bool holds(QStringView text, QStringView word)
{
    return findExact(text, word) >= 0;
}

bool endsWithAny(QStringView s, std::span<const QStringView> endings)
{
    return std::any_of(endings.begin(), endings.end(),
                       [&](QStringView e) { return s.endsWith(e); });
}

// ---------------------------------------------------------------------------------------
// Dates as a user types them under the French regional settings: day before month,
// "/", "-", "." or "," between numbers, French or English month names (full or short),
// a time "hh:mm[:ss]" (with AM/PM or not) before or after the date, or alone.

struct DateToken {
    enum Kind { Number, Word, Separator, Colon } kind;
    int value = 0;   // Number
    int digits = 0;  // Number
    int month = 0;   // Word: 1..12 when a month name
    int meridian = 0;  // Word: 1 AM, 2 PM
};

int monthOfWord(const QString& w)
{
    static const struct {
        const char16_t* name;
        int month;
    } names[] = {
        {u"JANVIER", 1}, {u"JANV", 1}, {u"JAN", 1}, {u"JANUARY", 1},
        {u"FEVRIER", 2}, {u"FEVR", 2}, {u"FEV", 2}, {u"FEB", 2}, {u"FEBRUARY", 2},
        {u"MARS", 3}, {u"MAR", 3}, {u"MARCH", 3},
        {u"AVRIL", 4}, {u"AVR", 4}, {u"APR", 4}, {u"APRIL", 4},
        {u"MAI", 5}, {u"MAY", 5},
        {u"JUIN", 6}, {u"JUN", 6}, {u"JUNE", 6},
        {u"JUILLET", 7}, {u"JUIL", 7}, {u"JUL", 7}, {u"JULY", 7},
        {u"AOUT", 8}, {u"AUG", 8}, {u"AUGUST", 8},
        {u"SEPTEMBRE", 9}, {u"SEPT", 9}, {u"SEP", 9}, {u"SEPTEMBER", 9},
        {u"OCTOBRE", 10}, {u"OCT", 10}, {u"OCTOBER", 10},
        {u"NOVEMBRE", 11}, {u"NOV", 11}, {u"NOVEMBER", 11},
        {u"DECEMBRE", 12}, {u"DEC", 12}, {u"DECEMBER", 12},
    };
    for (const auto& n : names)
        if (w == QStringView(n.name))
            return n.month;
    return 0;
}

bool tokenizeDate(QStringView t, QVarLengthArray<DateToken, 16>& out)
{
    const qsizetype n = t.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = t[i];
        if (c == u' ' || c == u'\t') {
            ++i;
        } else if (c >= u'0' && c <= u'9') {
            DateToken tok{DateToken::Number};
            while (i < n && t[i] >= u'0' && t[i] <= u'9') {
                if (++tok.digits > 9)
                    return false;
                tok.value = tok.value * 10 + (t[i].unicode() - u'0');
                ++i;
            }
            out.append(tok);
        } else if (c.isLetter()) {
            const qsizetype start = i;
            while (i < n && t[i].isLetter())
                ++i;
            const QString w = NormaliserMajuscules(t.sliced(start, i - start));
            if (i < n && t[i] == u'.')
                ++i;  // "janv.", "sept."
            DateToken tok{DateToken::Word};
            tok.month = monthOfWord(w);
            if (w == u"AM")
                tok.meridian = 1;
            else if (w == u"PM")
                tok.meridian = 2;
            if (!tok.month && !tok.meridian)
                return false;
            out.append(tok);
        } else if (c == u'/' || c == u'-' || c == u'.' || c == u',') {
            out.append(DateToken{DateToken::Separator});
            ++i;
        } else if (c == u':') {
            out.append(DateToken{DateToken::Colon});
            ++i;
        } else {
            return false;
        }
    }
    return true;
}

int fullYear(const DateToken& y)
{
    if (y.digits <= 2)
        return y.value < 30 ? 2000 + y.value : 1900 + y.value;
    return y.value;
}

bool validDate(int y, int m, int d)
{
    return y >= 100 && y <= 9999 && QDate::isValid(y, m, d);
}

class DateReader {
public:
    explicit DateReader(const QVarLengthArray<DateToken, 16>& t) : t_(t) {}

    bool read()
    {
        bool date = false;
        bool time = readTime();
        if (time)
            skipSeparator();
        if (i_ < t_.size()) {
            date = readDate();
            if (date && !time && i_ < t_.size()) {
                skipSeparator();
                time = readTime();
            }
        }
        return i_ == t_.size() && (date || time);
    }

private:
    const QVarLengthArray<DateToken, 16>& t_;
    qsizetype i_ = 0;

    bool at(qsizetype k, DateToken::Kind kind) const
    {
        return k < t_.size() && t_[k].kind == kind;
    }
    void skipSeparator()
    {
        if (at(i_, DateToken::Separator))
            ++i_;
    }
    bool isMeridian(qsizetype k) const { return at(k, DateToken::Word) && t_[k].meridian; }

    bool readTime()
    {
        qsizetype k = i_;
        if (!at(k, DateToken::Number))
            return false;
        int h = t_[k].value, m = 0, s = 0;
        ++k;
        if (at(k, DateToken::Colon) && at(k + 1, DateToken::Number)) {
            m = t_[k + 1].value;
            k += 2;
            if (at(k, DateToken::Colon) && at(k + 1, DateToken::Number)) {
                s = t_[k + 1].value;
                k += 2;
            }
        } else if (!isMeridian(k)) {
            return false;
        }
        int meridian = 0;
        if (isMeridian(k))
            meridian = t_[k++].meridian;
        if (meridian ? (h < 1 || h > 12) : h > 23)
            return false;
        if (m > 59 || s > 59)
            return false;
        i_ = k;
        return true;
    }

    bool readDate()
    {
        // Up to three parts (numbers or a month name), one optional separator between.
        const DateToken* parts[3];
        int count = 0;
        qsizetype k = i_;
        while (count < 3 && k < t_.size()) {
            const DateToken& tok = t_[k];
            const bool number = tok.kind == DateToken::Number;
            const bool month = tok.kind == DateToken::Word && tok.month;
            if (!number && !month)
                break;
            if (number && at(k + 1, DateToken::Colon))
                break;  // a time follows
            if (number && isMeridian(k + 1))
                break;
            parts[count++] = &tok;
            ++k;
            if (count < 3 && at(k, DateToken::Separator) && k + 1 < t_.size() &&
                (t_[k + 1].kind == DateToken::Number || t_[k + 1].month) &&
                !(t_[k + 1].kind == DateToken::Number && at(k + 2, DateToken::Colon)))
                ++k;
        }
        if (!count || !validParts(parts, count))
            return false;
        i_ = k;
        return true;
    }

    static bool validParts(const DateToken* const* p, int count)
    {
        const int thisYear = Clock::today().year();
        int months = 0;
        for (int j = 0; j < count; ++j)
            months += p[j]->kind == DateToken::Word;
        if (months > 1)
            return false;
        if (months == 0) {
            if (count == 3) {
                const DateToken &a = *p[0], &b = *p[1], &c = *p[2];
                if (a.digits >= 3)
                    return validDate(fullYear(a), b.value, c.value);
                return validDate(fullYear(c), b.value, a.value) ||
                       validDate(fullYear(c), a.value, b.value);
            }
            if (count == 2) {
                const DateToken &a = *p[0], &b = *p[1];
                if (a.digits >= 3)
                    return validDate(fullYear(a), b.value, 1);
                if (b.digits >= 3)
                    return validDate(fullYear(b), a.value, 1);
                return validDate(thisYear, b.value, a.value) ||
                       validDate(thisYear, a.value, b.value);
            }
            return false;  // a number alone is not a date
        }
        if (count == 1)
            return false;  // a month name alone is not a date
        if (p[1]->kind == DateToken::Word) {
            // day month [year]
            const int year = count == 3 ? fullYear(*p[2]) : thisYear;
            return p[0]->digits <= 2 && validDate(year, p[1]->month, p[0]->value);
        }
        if (p[0]->kind == DateToken::Word) {
            // month day [year], or month year
            if (count == 3)
                return p[1]->digits <= 2 && validDate(fullYear(*p[2]), p[0]->month, p[1]->value);
            if (p[1]->digits >= 3 || p[1]->value > 31)
                return validDate(fullYear(*p[1]), p[0]->month, 1);
            return validDate(thisYear, p[0]->month, p[1]->value);
        }
        return false;  // number number month
    }
};

}  // namespace

// ---------------------------------------------------------------------------------------


double valLeadingNumber(QStringView texte)
{
    return leadingNumber(texte);
}

QString couperTexte(const QString& texte, qsizetype largeur)
{
    if (largeur < 0 || texte.size() <= largeur)
        return texte;
    qsizetype n = largeur;
    if (n > 0 && texte.at(n - 1).isHighSurrogate())
        --n;
    return texte.left(n);
}

namespace {

// The blanks of a run of `run` before the next character: ceil(run / 32), none at the start.
inline char16_t* blancsEnAttente(char16_t* o, const char16_t* out, qsizetype run)
{
    if (o != out)
        for (qsizetype k = (run + 31) / 32; k > 0; --k)
            *o++ = u' ';
    return o;
}

// The search form in one pass over the text, into `out` (room for three characters a
// character: a line break of a long text gives " . "). `longText` says how line breaks are
// written; the text's own length after folding (every character gives one, except Œ two, a
// dropped mark none, an À before a soft hyphen or a ³ after an A one for the pair) decides
// it, and is given back in `pliee`, so that a caller who guessed wrong writes the text again.
// Returns the end of what was written.
template <typename Fold>
char16_t* searchForm(const Fold& fold, const char16_t* src, qsizetype n, bool longText, char16_t* const out,
                     qsizetype& pliee, bool& retours)
{
    char16_t* o = out;
    qsizetype run = 0;     // blanks waiting
    qsizetype ecart = 0;   // the folded length minus the text's
    bool cr = false;
    for (qsizetype i = 0; i < n; ++i) {
        char16_t c = fold(src[i]);
        if (c > u' ') {
            if (run) {
                o = blancsEnAttente(o, out, run);
                run = 0;
            }
            // A word's characters one after the other, with nothing else to look at.
            while (true) {
                *o++ = c;
                if (i + 1 == n)
                    break;
                c = fold(src[i + 1]);
                if (c <= u' ')
                    break;
                ++i;
            }
            continue;
        }
        if (c == u' ') {
            ++run;
            continue;
        }
        char16_t ecrire[2];
        int k = 0;
        switch (c) {
        case kFoldOE:
            ecrire[k++] = u'O';
            ecrire[k++] = u'E';
            ++ecart;
            break;
        case kFoldAGrave:
            if (i + 1 < n && src[i + 1] == u'\u00AD') {
                ecrire[k++] = u'I';
                ++i;
                --ecart;
            } else {
                ecrire[k++] = u'A';
            }
            break;
        case kFoldCube:
            // The folded character before it is this A when nothing but dropped marks
            // stands between them.
            if (run == 0 && o != out && o[-1] == u'A') {
                o[-1] = u'O';
                --ecart;
            } else {
                ++run;
            }
            break;
        case kFoldCR:
            cr = true;
            if (longText) {
                o = blancsEnAttente(o, out, run + 2);
                *o++ = u'.';
                run = 1;
            } else {
                ++run;
            }
            break;
        case kFoldDrop:
            --ecart;
            break;
        case kFoldHigh:
            if (i + 1 < n && QChar::isLowSurrogate(src[i + 1])
                && QChar::isLetter(QChar::surrogateToUcs4(src[i], src[i + 1]))) {
                ecrire[k++] = src[i];
                ecrire[k++] = src[i + 1];
                ++i;
            } else {
                ++run;
            }
            break;
        default:  // no character folds to another code
            --ecart;
            break;
        }
        if (k > 0) {
            if (run) {
                o = blancsEnAttente(o, out, run);
                run = 0;
            }
            for (int e = 0; e < k; ++e)
                *o++ = ecrire[e];
        }
    }
    pliee = n + ecart;
    retours = cr;
    return o;
}

}

namespace {
template <qsizetype N>
QStringView ecrireForme(QStringView texte, QVarLengthArray<char16_t, N>& forme)
{
    const qsizetype n = std::min(texte.size(), kSearchFormLimit);
    forme.resize(3 * n);
    if (n == 0)
        return {};
    // A text longer than the limit nearly always stays longer once folded.
    bool longText = n > kLongText;
    qsizetype pliee = 0;
    bool retours = false;
    const auto ecrire = [&] {
        return foldAlone(n) ? searchForm(OwnFold{}, texte.utf16(), n, longText, forme.data(), pliee, retours)
                            : searchForm(TableFold{searchFormTable().map.data()}, texte.utf16(), n, longText,
                                         forme.data(), pliee, retours);
    };
    char16_t* fin = ecrire();
    if (retours && (pliee > kLongText) != longText) {
        longText = !longText;
        fin = ecrire();
    }
    forme.resize(fin - forme.constData());
    return QStringView(forme.constData(), forme.size());
}
}

QStringView NormaliserMajuscules(QStringView texte, SearchForm& forme) { return ecrireForme(texte, forme); }

QString NormaliserMajuscules(QStringView texte)
{
    QVarLengthArray<char16_t, 1536> forme;
    return ecrireForme(texte, forme).toString();
}

QString SansAccents(QStringView texte)
{
    QString out;
    out.reserve(texte.size() + 8);
    for (const QChar qc : texte) {
        const char16_t c = qc.unicode();
        switch (c) {
        case u'é': case u'è': case u'ê': case u'ë': out.append(u'e'); break;
        case u'œ': out.append(u"oe"); break;
        case u'à': case u'â': out.append(u'a'); break;
        case u'ï': out.append(u'i'); break;
        case u'û': out.append(u'u'); break;
        case u'ô': out.append(u'o'); break;
        case u'ç': out.append(u'c'); break;
        case u'É': case u'È': case u'Ê': case u'Ë': out.append(u'E'); break;
        case u'Œ': out.append(u"OE"); break;
        case u'À': case u'Â': out.append(u'A'); break;
        case u'Ï': out.append(u'I'); break;
        case u'Û': out.append(u'U'); break;
        case u'Ô': out.append(u'O'); break;
        case u'Ç': out.append(u'C'); break;
        case u'+': case u'-': case u'\'': case u'(': case u')': case u'\t': case u'\b':
            out.append(u' ');
            break;
        case u'&': out.append(u" et "); break;
        default: out.append(qc);
        }
    }
    qsizetype start = 0, end = out.size();
    while (start < end && out[start] == u' ')
        ++start;
    while (end > start && out[end - 1] == u' ')
        --end;
    if (start == 0 && end == out.size())
        return out;
    return out.sliced(start, end - start);
}

QString NomPropre(QStringView nom)
{
    QString out(nom.size(), Qt::Uninitialized);
    QChar* o = out.data();
    bool hasSpace = false;
    for (qsizetype i = 0; i < nom.size(); ++i) {
        const QChar c = nom[i];
        const bool capital = i == 0 || nom[i - 1] == u' ' || nom[i - 1] == u'-';
        o[i] = capital ? c.toUpper() : c.toLower();
        hasSpace |= c == u' ';
    }
    if (hasSpace) {
        out.replace(QStringLiteral(" D "), QStringLiteral(" d "));
        out.replace(QStringLiteral(" De "), QStringLiteral(" de "));
        out.replace(QStringLiteral(" D'"), QStringLiteral(" d'"));
        out.replace(QStringLiteral(" L'"), QStringLiteral(" l'"));
        out.replace(QStringLiteral(" R d "), QStringLiteral(" R et D "));
        out.replace(QStringLiteral(" Et "), QStringLiteral(" et "));
    }
    return out;
}

QString CalculInitiales(QStringView nom)
{
    const QString n = NormaliserMajuscules(nom);
    const qsizetype space = n.indexOf(u' ');
    if (space < 0)
        return n.left(2);
    QString out(2, Qt::Uninitialized);
    out[0] = n[0];
    out[1] = n[space + 1];
    return out;
}

bool EstDate(QStringView texte)
{
    if (texte.size() <= 5)
        return false;
    // Every date or time holds a digit: most lines of a CV stop here.
    if (std::none_of(texte.begin(), texte.end(),
                     [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return false;
    QVarLengthArray<DateToken, 16> tokens;
    if (!tokenizeDate(texte, tokens))
        return false;
    return DateReader(tokens).read();
}

bool EstPrenomFeminin(QStringView prenom)
{
    const QString forme = NormaliserMajuscules(prenom);
    {
        QString key;
        key.reserve(forme.size() + 1);
        key.append(forme).append(u' ');
        if (holds(wordlists::femaleFirstNames(), key) || forme.startsWith(u"MARIE"))
            return true;
    }
    // A compound first name is a woman's or a man's by its first part: Anne-Laure is a
    // woman, Louis-Marie a man, whatever the second part ends with.
    const qsizetype blanc = forme.indexOf(u' ');
    const QStringView n = blanc >= 3 ? QStringView(forme).first(blanc) : QStringView(forme);
    if (blanc >= 3 && holds(wordlists::femaleFirstNames(), forme.first(blanc + 1)))
        return true;
    if (endsWithAny(n, wordlists::maleEndings()))
        return false;
    for (QStringView male : wordlists::maleNames())
        if (n == male)
            return false;
    return !n.startsWith(u"JEAN") && endsWithAny(n, wordlists::femaleEndings());
}

// Whether a word of the search form n (s: n framed by blanks) is one of the whole-word job
// titles that the endings miss.
static bool holdsJobTitleWord(QStringView n, QStringView s)
{
    const auto words = wordlists::jobTitleWords();
    // The lengths the list's words have: a word of another length is none of them.
    static const quint64 longueurs = [words] {
        quint64 l = 0;
        for (QStringView w : words)
            l |= w.size() < 64 ? quint64(1) << w.size() : 0;
        return l;
    }();
    static const bool longs = std::any_of(words.begin(), words.end(), [](QStringView w) { return w.size() >= 64; });
    for (qsizetype start = 0; start < n.size();) {
        qsizetype end = n.indexOf(u' ', start);
        if (end < 0)
            end = n.size();
        const QStringView word = n.sliced(start, end - start);
        const bool possible = word.size() < 64 ? (longueurs >> word.size()) & 1 : longs;
        if (possible && std::binary_search(words.begin(), words.end(), word))
            return true;
        start = end + 1;
    }
    for (QStringView phrase : wordlists::jobTitlePhrases())
        if (holds(s, phrase))
            return true;
    return false;
}

bool EstIntitulePoste(QStringView ligne)
{
    if (ligne.size() < 3 || leadingNumber(ligne) > 0)
        return false;
    SearchForm forme;
    const QStringView n = NormaliserMajuscules(ligne, forme);
    if (n.isEmpty())
        return false;
    if (n.size() + 2 >= 160)
        return false;
    // The form framed by blanks, and the blank and first word, without a text made.
    QVarLengthArray<char16_t, 160> cadre;
    cadre.append(u' ');
    cadre.append(n.utf16(), n.size());
    cadre.append(u' ');
    const QStringView s(cadre.constData(), cadre.size());
    const qsizetype space = n.indexOf(u' ');
    const QStringView key = s.first(1 + (space < 0 ? n.size() : space));
    if (holds(wordlists::jobTitleFirstWords(), key))
        return false;
    // A waiter's trade opens its line ("Serveur", "Serveur en salle"); the server of a
    // computer ("Serveur Linux", "serveur de fichiers") stays out with the exclusions.
    if (key == u" SERVEUR") {
        static const QStringView kInformatique[] = {u"WEB", u"LINUX", u"WINDOWS", u"SQL", u"HTTP", u"APACHE", u"DE",
                                                    u"D", u"FTP", u"MAIL", u"VIRTUEL", u"DEDIE", u"DNS", u"TOMCAT",
                                                    u"EXCHANGE", u"PROXY", u"APPLICATIF", u"IIS", u"NAS"};
        const QStringView reste = n.sliced(std::min<qsizetype>(n.size(), key.size()));
        const qsizetype fin = reste.indexOf(u' ');
        const QStringView suivant = fin < 0 ? reste : reste.first(fin);
        return std::none_of(std::begin(kInformatique), std::end(kInformatique), [&](QStringView m) { return m == suivant; });
    }
    const PairSet pairs(s);
    const auto any = [&](std::span<const QStringView> words) {
        return std::any_of(words.begin(), words.end(),
                           [&](QStringView w) { return pairs.mayHold(w) && holds(s, w); });
    };
    return (any(wordlists::jobTitleMarkers()) || holdsJobTitleWord(n, s))
           && !any(wordlists::jobTitleExclusions()) && !any(wordlists::jobTitleFirstNames());
}

bool EstPrenom(QStringView texte)
{
    if (texte.size() < 3 || texte.size() > 18)
        return false;
    QStringView word = texte;
    if (const qsizetype k = word.indexOf(u' '); k >= 0)
        word = word.left(k);
    if (const qsizetype k = word.indexOf(u'-'); k >= 0)
        word = word.left(k);
    SearchForm forme;
    const QStringView n = NormaliserMajuscules(word, forme);
    if (n.isEmpty())
        return false;

    // Jump through the sorted list ten entries at a time, then scan.
    const auto list = Prenoms();
    const qsizetype count = qsizetype(list.size());
    qsizetype start = 0;
    for (qsizetype pos = 0; pos <= count - 10; pos += 10) {
        if (list[pos].compare(n) > 0)
            break;
        start = pos;
    }
    for (qsizetype i = start; i < count; ++i) {
        const int c = list[i].compare(n);
        if (c == 0)
            return true;
        if (c > 0)
            return false;
    }
    return false;
}

QString SocieteDepuisEmail(QStringView adresse)
{
    const qsizetype at = adresse.indexOf(u'@');
    if (at < 0 || !adresse.contains(u'.'))
        return {};
    const QStringView domain = adresse.sliced(at + 1);
    const qsizetype dot = domain.lastIndexOf(u'.');
    if (dot < 0)
        return {};
    QString n = NormaliserMajuscules(domain.left(dot));
    if (holds(FAI(), framed(n)))
        return {};
    return n;
}

int NumeroMois(QStringView texte)
{
    if (texte.size() < 3) {
        const double v = leadingNumber(texte);
        if (v > 0 && v < 13 && !texte.contains(u'h') && !texte.contains(u'H'))
            return int(std::nearbyint(v));  // halves to the even number
        return 0;
    }
    // Most words are the beginning of no month name: longer than every name, or opening with
    // a letter none opens with.
    struct Bornes {
        std::array<bool, 128> initiales{};  // the names' first characters (ASCII)
        bool autreInitiale = false;         // a name beginning otherwise
        qsizetype longueur = 0;             // the longest name
    };
    static const Bornes bornes = [] {
        Bornes b;
        for (auto names : {wordlists::frenchMonths(), wordlists::englishMonths()})
            for (QStringView name : names) {
                if (name.front().unicode() < 128)
                    b.initiales[name.front().unicode()] = true;
                else
                    b.autreInitiale = true;
                b.longueur = std::max(b.longueur, name.size());
            }
        return b;
    }();
    const char16_t premier = texte[0].unicode();
    if (texte.size() > bornes.longueur || (premier < 128 ? !bornes.initiales[premier] : !bornes.autreInitiale))
        return 0;
    for (auto names : {wordlists::frenchMonths(), wordlists::englishMonths()}) {
        int month = 0;
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i].size() >= texte.size() && names[i][0] == texte[0] && names[i].startsWith(texte))
                month = int(i) + 1;
        if (month)
            return month;
    }
    return 0;
}

bool CommenceParChiffre(QStringView texte)
{
    return !texte.isEmpty() && texte[0] >= u'0' && texte[0] <= u'9';
}

int NumeroJourSemaine(QStringView texte)
{
    const QString n = NormaliserMajuscules(texte);
    if (n.size() <= 3)
        return 0;
    const auto days = wordlists::weekdays();
    for (size_t i = 0; i < days.size(); ++i) {
        const QStringView d = days[i];
        if (n == d || (n.size() == d.size() + 1 && n.startsWith(d) && n.back() == u'S'))
            return int(i) + 1;
    }
    return 0;
}

QString CiviliteLongue(QStringView abreviation)
{
    const QString n = NormaliserMajuscules(abreviation);
    for (const auto& p : wordlists::civilitiesLong())
        if (n == p.from)
            return p.to.toString();
    return {};
}

QString CiviliteCourte(QStringView civilite)
{
    const QString n = NormaliserMajuscules(civilite);
    for (const auto& p : wordlists::civilitiesShort())
        if (n == p.from)
            return p.to.toString();
    return civilite.toString();
}

QString accorde(qint64 n, const QString& singulier, const QString& pluriel)
{
    return n > -2 && n < 2 ? singulier : pluriel;
}

QString nombreAccorde(qint64 n, const QString& singulier, const QString& pluriel)
{
    return QString::number(n) + u' ' + accorde(n, singulier, pluriel);
}

}
