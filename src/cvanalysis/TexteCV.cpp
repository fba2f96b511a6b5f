#include "cvanalysis/TexteCV.h"

#include "platform/Cp1252.h"
#include "shared/Clock.h"
#include "shared/NombreC.h"
#include "shared/TextForms.h"

#include <QVarLengthArray>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace orv::cvtext {

namespace {
inline bool skipped(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\n';
}
inline bool digit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

// How often a character stands in a CV text, roughly (letters of either case alike): a word
// is sought by its rarest character, so that few places of the text are compared.
constexpr int frequenceAscii(char16_t c)
{
    if (c >= u'a' && c <= u'z')
        c = char16_t(c - 32);
    switch (c) {
    case u' ': return 100;
    case u'E': return 90;
    case u'A': case u'S': case u'I': case u'N': case u'T': case u'R': return 65;
    case u'U': case u'L': case u'O': case u'D': case u'C': return 40;
    case u'\r': case u'\n': return 45;  // one a line
    case u'P': case u'M': return 30;
    case u'V': case u'Q': case u'F': case u'B': case u'G': case u'H': return 15;
    default:
        if (c >= u'0' && c <= u'9')
            return 25;
        return 5;
    }
}

constexpr std::array<std::uint8_t, 128> kFrequences = [] {
    std::array<std::uint8_t, 128> t{};
    for (char16_t c = 0; c < 128; ++c)
        t[c] = std::uint8_t(frequenceAscii(c));
    return t;
}();

inline int frequence(char16_t c) { return c < 128 ? kFrequences[c] : 5; }

// The first place in text[i, fin] of a character whose code, with the bits of `casse` set,
// is `c` (with `casse` 0x20 and `c` a small ASCII letter: the letter in either case), `fin` +
// 1 when none. Eight characters at a time where the processor can: both cases are looked for
// in one reading.
inline qsizetype suivantCasse(const char16_t* t, qsizetype i, qsizetype fin, char16_t c, char16_t casse)
{
#if defined(__SSE2__)
    const __m128i cible = _mm_set1_epi16(short(c));
    const __m128i bits = _mm_set1_epi16(short(casse));
    for (; i + 7 <= fin; i += 8) {
        const __m128i bloc = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i)), bits);
        const int masque = _mm_movemask_epi8(_mm_cmpeq_epi16(bloc, cible));
        if (masque)
            return i + std::countr_zero(unsigned(masque)) / 2;
    }
#endif
    for (; i <= fin; ++i)
        if (char16_t(t[i] | casse) == c)
            return i;
    return i;
}

// Whether the text holds half of a character beyond 16 bits; eight at a time where the
// processor can.
inline bool tientPaire(QStringView v)
{
    const char16_t* t = v.utf16();
    const qsizetype n = v.size();
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i haut = _mm_set1_epi16(short(0xF800));
    const __m128i moitie = _mm_set1_epi16(short(0xD800));
    for (; i + 8 <= n; i += 8) {
        const __m128i bloc = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i)), haut);
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(bloc, moitie)))
            return true;
    }
#endif
    for (; i < n; ++i)
        if (QChar::isSurrogate(t[i]))
            return true;
    return false;
}

// A word sought exactly, by its rarest character: the places of that character are found
// by the vector search above, then the word is compared whole. The anchor is chosen once
// for all the places a replacement looks for.
struct Recherche {
    explicit Recherche(QStringView w) : what(w)
    {
        for (qsizetype k = 1; k < w.size(); ++k)
            if (frequence(w[k].unicode()) < frequence(w[a].unicode()))
                a = k;
    }
    // The first place from `from` on where the word stands; -1 when nowhere.
    qsizetype dans(QStringView text, qsizetype from) const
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
        const char16_t ancre = w[a];
        const qsizetype fin = n - m + a;  // the last place the anchor can stand
        for (qsizetype i = from + a; i <= fin;) {
            i = suivantCasse(t, i, fin, ancre, 0);
            if (i > fin)
                return -1;
            if (std::char_traits<char16_t>::compare(t + i - a, w, size_t(m)) == 0)
                return i - a;
            ++i;
        }
        return -1;
    }
    QStringView what;
    qsizetype a = 0;
};

inline qsizetype trouver(QStringView text, QStringView what, qsizetype from)
{
    return Recherche(what).dans(text, from);
}

inline char16_t plie(char16_t c)
{
    if (c < 0x80)
        return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
    return QChar::toCaseFolded(c);
}

// The same without regard to case, as the library folds it; a text holding characters beyond
// 16 bits is left to the library, which folds their pairs. The places of the word's rarest
// ASCII character are found in both its cases; only "k" and "s" share their fold with a
// character beyond ASCII (the Kelvin sign, the long s), so neither is an anchor.
qsizetype trouverSansCasse(QStringView text, QStringView what, qsizetype from)
{
    const qsizetype n = text.size();
    const qsizetype m = what.size();
    if (from < 0)
        from = 0;
    if (m == 0 || m > n - from)
        return text.indexOf(what, from, Qt::CaseInsensitive);
    if (tientPaire(what) || tientPaire(text.sliced(from)))
        return text.indexOf(what, from, Qt::CaseInsensitive);
    QVarLengthArray<char16_t, 32> w(m);
    qsizetype a = -1;
    for (qsizetype k = 0; k < m; ++k) {
        const char16_t c = what[k].unicode();
        w[k] = plie(c);
        const bool ancre = c < 0x80 && w[k] != u'k' && w[k] != u's';
        if (ancre && (a < 0 || frequence(c) < frequence(what[a].unicode())))
            a = k;
    }
    const char16_t* t = text.utf16();
    const auto egal = [&](qsizetype i) {
        qsizetype k = 0;
        while (k < m && plie(t[i + k]) == w[k])
            ++k;
        return k == m;
    };
    if (a < 0) {
        for (qsizetype i = from; i <= n - m; ++i)
            if (plie(t[i]) == w[0] && egal(i))
                return i;
        return -1;
    }
    const char16_t petite = w[a];
    const char16_t casse = (petite >= u'a' && petite <= u'z') ? u'\x20' : u'\0';
    const qsizetype fin = n - m + a;
    for (qsizetype i = suivantCasse(t, from + a, fin, petite, casse); i <= fin;
         i = suivantCasse(t, i + 1, fin, petite, casse))
        if (egal(i - a))
            return i - a;
    return -1;
}

inline qsizetype chercher(QStringView text, QStringView what, qsizetype from, Qt::CaseSensitivity cs)
{
    return cs == Qt::CaseSensitive ? trouver(text, what, from) : trouverSansCasse(text, what, from);
}

// Every run of k blanks holds k / m places of a word of m blanks, from its start: they become
// `by`, the k % m blanks left stay after them. The same as the search of each place in turn.
bool remplacerBlancs(QString& text, qsizetype m, QStringView by)
{
    const qsizetype n = text.size();
    const char16_t* t = reinterpret_cast<const char16_t*>(text.constData());
    // The first run of m blanks or more. Any m characters in a row hold one place of each
    // remainder modulo m, so only the places m - 1, 2m - 1, … are read until a blank, whose
    // run is then measured.
    qsizetype i = -1;
    for (qsizetype j = m - 1; j < n; j += m) {
        if (t[j] != u' ')
            continue;
        qsizetype debut = j;
        while (debut > 0 && t[debut - 1] == u' ')
            --debut;
        qsizetype fin = j + 1;
        while (fin < n && fin - debut < m && t[fin] == u' ')
            ++fin;
        if (fin - debut >= m) {
            i = debut;
            break;
        }
    }
    if (i < 0)
        return false;
    const qsizetype plus = by.size() > m ? (n / m + 1) * (by.size() - m) : 0;
    QString out(n + plus, Qt::Uninitialized);
    char16_t* const debut = reinterpret_cast<char16_t*>(out.data());
    char16_t* o = std::copy(t, t + i, debut);
    const char16_t* b = by.utf16();
    const qsizetype nb = by.size();
    while (i < n) {
        if (t[i] != u' ') {
            *o++ = t[i++];
            continue;
        }
        qsizetype k = i;
        while (k < n && t[k] == u' ')
            ++k;
        const qsizetype run = k - i;
        for (qsizetype r = 0; r < run / m; ++r)
            o = std::copy(b, b + nb, o);
        o = std::fill_n(o, run % m, u' ');
        i = k;
    }
    out.truncate(o - debut);
    text = std::move(out);
    return true;
}
}

double leadingValue(QStringView text)
{
    // Collect the number's characters (blanks skipped) into a small ASCII buffer and read it
    // in the C form; most words hold no number at all and leave at the first character.
    char buf[64];
    int n = 0;
    const qsizetype len = text.size();
    qsizetype i = 0;
    auto next = [&]() -> QChar {
        while (i < len && skipped(text[i]))
            ++i;
        return i < len ? text[i] : QChar();
    };
    QChar c = next();
    if (c == u'+' || c == u'-') {
        if (c == u'-')
            buf[n++] = '-';
        ++i;
        c = next();
    }
    bool any = false;
    bool point = false;
    while (!c.isNull()) {
        if (digit(c)) {
            any = true;
            if (n < 60)
                buf[n++] = char(c.unicode());
        } else if (c == u'.' && !point) {
            point = true;
            if (n < 60)
                buf[n++] = '.';
        } else {
            break;
        }
        ++i;
        c = next();
    }
    if (!any)
        return 0.0;
    if (c == u'E' || c == u'e' || c == u'D' || c == u'd') {
        const qsizetype save = i;
        ++i;
        QChar s = next();
        char ebuf[8];
        int m = 0;
        ebuf[m++] = 'e';
        if (s == u'+' || s == u'-') {
            ebuf[m++] = char(s.unicode());
            ++i;
            s = next();
        }
        int digits = 0;
        while (digit(s)) {
            if (m < 7)
                ebuf[m++] = char(s.unicode());
            ++digits;
            ++i;
            s = next();
        }
        if (digits > 0 && n + m < 63) {
            for (int k = 0; k < m; ++k)
                buf[n++] = ebuf[k];
        } else {
            i = save;
        }
    }
    return decimalNumber(std::string_view(buf, std::size_t(n)));
}

QString numberText(double value)
{
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    // A fraction is written with the French decimal comma, as a number turned into text is.
    return QString::number(value, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}

namespace {
// Eight ASCII characters at a time where the processor can: the letters from `de` to `de` +
// 25 move by `ecart`; a block holding a character beyond ASCII is left to the caller, which
// converts it one character at a time. Returns the first place not converted.
template <bool imprimables = false>
inline qsizetype casseAscii(const char16_t* t, char16_t* d, qsizetype n, char16_t de, short ecart)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i horsAscii = _mm_set1_epi16(short(0xFF80));
    const __m128i controle = _mm_set1_epi16(short(0x1F));
    const __m128i avant = _mm_set1_epi16(short(de - 1));
    const __m128i apres = _mm_set1_epi16(short(de + 26));
    const __m128i pas = _mm_set1_epi16(ecart);
    for (; i + 8 <= n; i += 8) {
        const __m128i bloc = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(bloc, horsAscii), _mm_setzero_si128())) != 0xFFFF)
            return i;
        if (imprimables && _mm_movemask_epi8(_mm_cmpgt_epi16(bloc, controle)) != 0xFFFF)
            return i;
        const __m128i lettre = _mm_and_si128(_mm_cmpgt_epi16(bloc, avant), _mm_cmplt_epi16(bloc, apres));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_add_epi16(bloc, _mm_and_si128(lettre, pas)));
    }
#endif
    return i;
}
}

qsizetype upperPrintableAscii(const char16_t* t, char16_t* d, qsizetype n)
{
    return casseAscii<true>(t, d, n, u'a', -32);
}

QString upper(QStringView text)
{
    QString out(text.size(), Qt::Uninitialized);
    QChar* d = out.data();
    const qsizetype n = text.size();
    const char16_t* t = text.utf16();
    for (qsizetype i = 0; i < n;) {
        i += casseAscii(t + i, reinterpret_cast<char16_t*>(d) + i, n - i, u'a', -32);
        // The block that holds a character beyond ASCII, or the end of the text.
        for (const qsizetype fin = std::min(n, i + 8); i < fin; ++i)
            d[i] = QChar(upperChar(t[i]));
    }
    return out;
}

QString lower(QStringView text)
{
    QString out(text.size(), Qt::Uninitialized);
    QChar* d = out.data();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        i += casseAscii(text.utf16() + i, reinterpret_cast<char16_t*>(d) + i, n - i, u'A', 32);
        for (const qsizetype fin = std::min(n, i + 8); i < fin; ++i) {
            const char16_t u = text[i].unicode();
            if (u < 0x80) {
                d[i] = (u >= u'A' && u <= u'Z') ? QChar(u + 32) : QChar(u);
            } else if (QChar::isSurrogate(u)) {
                d[i] = QChar(u);
            } else {
                const char32_t lo = QChar::toLower(char32_t(u));
                d[i] = lo <= 0xFFFF ? QChar(char16_t(lo)) : QChar(u);
            }
        }
    }
    return out;
}

QStringView trimBlanks(QStringView text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && text[b] == u' ')
        ++b;
    while (e > b && text[e - 1] == u' ')
        --e;
    return text.sliced(b, e - b);
}

qsizetype pos(QStringView text, QStringView what, qsizetype from, Qt::CaseSensitivity cs)
{
    if (text.isEmpty())
        return 0;
    if (from < 1)
        throw StepFailure{};
    if (what.isEmpty())
        return from <= text.size() ? from : 0;
    if (from > text.size())
        return 0;
    const qsizetype i = chercher(text, what, from - 1, cs);
    return i < 0 ? 0 : i + 1;
}

qsizetype indexOf(QStringView text, QStringView what, qsizetype from)
{
    return trouver(text, what, from);
}

QString mid(QStringView text, qsizetype start)
{
    if (start < 1)
        throw StepFailure{};
    if (start > text.size())
        return QString();
    return text.sliced(start - 1).toString();
}

QString mid(QStringView text, qsizetype start, qsizetype length)
{
    if (start < 1 || length < 0)
        throw StepFailure{};
    if (start > text.size())
        return QString();
    return text.sliced(start - 1, std::min(length, text.size() - start + 1)).toString();
}

QString left(QStringView text, qsizetype count)
{
    if (count < 0)
        throw StepFailure{};
    return text.first(std::min(count, text.size())).toString();
}

QString right(QStringView text, qsizetype count)
{
    if (count < 0)
        throw StepFailure{};
    return text.last(std::min(count, text.size())).toString();
}

void replaceAll(QString& text, QStringView what, QStringView by, Qt::CaseSensitivity cs)
{
    if (what.isEmpty())
        return;
    // Runs of blanks are gathered in one pass: the places of "  " in a text laid out in
    // columns are counted in thousands.
    if (std::all_of(what.begin(), what.end(), [](QChar c) { return c == u' '; })) {
        remplacerBlancs(text, what.size(), by);
        return;
    }
    // One character for one: in place, without a search.
    if (what.size() == 1 && by.size() == 1 && cs == Qt::CaseSensitive) {
        if (text.contains(what[0]))
            text.replace(what[0], by[0]);
        return;
    }
    const Recherche exacte(what);
    const auto find = [&](QStringView in, qsizetype from) {
        return cs == Qt::CaseSensitive ? exacte.dans(in, from) : trouverSansCasse(in, what, from);
    };
    // The places first, then the text written once into its exact room.
    QVarLengthArray<qsizetype, 64> places;
    const QStringView source(text);
    for (qsizetype i = find(source, 0); i >= 0; i = find(source, i + what.size()))
        places.append(i);
    if (places.isEmpty())
        return;
    QString out(text.size() + places.size() * (by.size() - what.size()), Qt::Uninitialized);
    QChar* o = out.data();
    const QChar* t = text.constData();
    qsizetype from = 0;
    for (const qsizetype i : places) {
        std::copy(t + from, t + i, o);
        o += i - from;
        std::copy(by.begin(), by.end(), o);
        o += by.size();
        from = i + what.size();
    }
    std::copy(t + from, t + text.size(), o);
    text = std::move(out);
}

QStringList splitBlanks(const QString& text)
{
    if (text.isEmpty())
        return {};
    return text.split(QLatin1Char(' '), Qt::KeepEmptyParts);
}

namespace {
// The places of `sep`, then the pieces between them into a list of their number.
template <typename Liste, typename Piece>
Liste decouper(QStringView text, QStringView sep, Piece&& piece)
{
    QVarLengthArray<qsizetype, 64> places;
    const Recherche r(sep);
    for (qsizetype i = r.dans(text, 0); i >= 0; i = r.dans(text, i + sep.size()))
        places.append(i);
    Liste pieces;
    pieces.reserve(places.size() + 1);
    qsizetype debut = 0;
    for (const qsizetype i : places) {
        pieces.append(piece(text.sliced(debut, i - debut)));
        debut = i + sep.size();
    }
    pieces.append(piece(text.sliced(debut)));
    return pieces;
}
}

QList<QStringView> splitViews(QStringView text, QStringView sep)
{
    return decouper<QList<QStringView>>(text, sep, [](QStringView v) { return v; });
}

QList<QStringView> splitWords(QStringView text)
{
    QList<QStringView> mots;
    const qsizetype n = text.size();
    const QChar* t = text.data();
    // The words counted first, so that the list is made once at its size.
    qsizetype nombre = 0;
    for (qsizetype i = 0; i < n; ++i)
        nombre += t[i] != u' ' && (i == 0 || t[i - 1] == u' ');
    mots.reserve(nombre);
    for (qsizetype i = 0; i < n;) {
        if (t[i] == u' ') {
            ++i;
            continue;
        }
        qsizetype fin = i + 1;
        while (fin < n && t[fin] != u' ')
            ++fin;
        mots.append(text.sliced(i, fin - i));
        i = fin;
    }
    return mots;
}

QStringList splitCopies(QStringView text, QStringView sep)
{
    return decouper<QStringList>(text, sep, [](QStringView v) { return v.toString(); });
}

void splitBlanks(QStringView text, BlankPieces& pieces)
{
    pieces.clear();
    if (text.isEmpty())
        return;
    qsizetype debut = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u' ') {
            pieces.append(text.sliced(debut, i - debut));
            debut = i + 1;
        }
    }
    pieces.append(text.sliced(debut));
}

namespace {
thread_local int gAnnee = 0;  // the year of the work in progress, 0 when none
}

int currentYear() { return gAnnee != 0 ? gAnnee : Clock::today().year(); }

YearOfWork::YearOfWork() : avant_(gAnnee)
{
    if (gAnnee == 0)
        gAnnee = Clock::today().year();
}

YearOfWork::~YearOfWork() { gAnnee = avant_; }

int ansiCode(QChar c)
{
    unsigned char b = 0;
    if (platform::cp1252Byte(c.unicode(), &b))
        return b;
    return '?';
}

}
