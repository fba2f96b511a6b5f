/*
 * Formats dates, times and counts as French text, reads typed amounts, and keeps two pieces of
 * glue between modules: window visibility looked up in the shared program state and a replaceable
 * callback that opens the template manager. The date functions share small append helpers that
 * write into a string reserved by the caller. The scramble and its inverse walk the bytes in the
 * same order with the same seed and starting byte, so a change to one must be mirrored in the
 * other.
 */
#include "shared/Helpers.h"

#include "shared/Clock.h"
#include "shared/Montant.h"
#include "shared/NombreC.h"
#include "shared/ProgramState.h"

#include <QByteArray>
#include <cmath>
#include <cstdlib>
#include <string>

namespace orv {

namespace {

// Expects 0 to 99: the quotient and remainder by ten each become one character.
void appendTwoDigits(QString& out, int v)
{
    out.append(QChar(u'0' + v / 10));
    out.append(QChar(u'0' + v % 10));
}

void appendDate(QString& out, const QDate& d)
{
    appendTwoDigits(out, d.day());
    out.append(u'/');
    appendTwoDigits(out, d.month());
    out.append(u'/');
    const int y = d.year();
    // Splitting the year in two pairs keeps leading zeros, so 987 gives "09" then "87"; a year
    // outside four digits is written at its own length.
    if (y >= 0 && y <= 9999) {
        appendTwoDigits(out, y / 100);
        appendTwoDigits(out, y % 100);
    } else {
        out.append(QString::number(y));
    }
}

void appendTime(QString& out, const QTime& t)
{
    appendTwoDigits(out, t.hour());
    out.append(u':');
    appendTwoDigits(out, t.minute());
    out.append(u':');
    appendTwoDigits(out, t.second());
}

}

QString shortDateText(const QDate& date)
{
    QString out;
    out.reserve(10);
    appendDate(out, date);
    return out;
}

QString longTimeText(const QTime& time)
{
    QString out;
    out.reserve(8);
    appendTime(out, time);
    return out;
}

QString fullDateTimeText(const QDateTime& at)
{
    QString out;
    out.reserve(19);
    appendDate(out, at.date());
    out.append(u' ');
    appendTime(out, at.time());
    return out;
}

QString generalDateText(const QDateTime& at)
{
    const QTime t = at.time();
    // Milliseconds are not looked at, so 00:00:00.500 also counts as midnight.
    const bool midnight = t.hour() == 0 && t.minute() == 0 && t.second() == 0;
    // Tested before midnight, so midnight on the zero date gives "00:00:00" and not a date.
    if (at.date() == QDate(1899, 12, 30))
        return longTimeText(t);
    if (midnight)
        return shortDateText(at.date());
    return fullDateTimeText(at);
}

bool FormVisible(const QString& nom)
{
    return state().fieldOn(nom + QStringLiteral(".Visible"));
}

QString DateDuJour() { return shortDateText(Clock::today()); }

QString nombreEnClair(qint64 n)
{
    QString chiffres = QString::number(n < 0 ? -n : n);
    // Working from the right keeps the positions still to visit valid: "104857600" takes a space
    // at 6, then at 3, and stops at 0 so none leads.
    for (qsizetype i = chiffres.size() - 3; i > 0; i -= 3)
        chiffres.insert(i, u' ');
    return n < 0 ? u'-' + chiffres : chiffres;
}

double ValeurNumerique(const QString& texte)
{
    // The number is read as decimal digits and rounded on those digits, so that what was
    // typed ("0,125") rounds as written, not as its nearest binary value.
    DecimalLu d = lireDecimal(texte, 2);
    if (d.chiffres.empty())
        return 0.0;
    // The exponent puts the decimal mark back: digits "1234" with the mark after 2 give 2 - 4,
    // hence "1234e-2", or 12.34. The size must be read before the digits are moved away.
    const long scale = d.virgule - static_cast<long>(d.chiffres.size());
    std::string digits = std::move(d.chiffres);
    digits.push_back('e');
    digits += std::to_string(scale);
    const double v = decimalNumber(digits);
    // A number too large for a double counts as 0, like a text without digits.
    if (!std::isfinite(v))
        return 0.0;
    return d.negatif ? -v : v;
}

qint64 arrondiPair(double v)
{
    return qint64(std::nearbyint(v));  // the default rounding mode sends halves to the even number
}

QString Traduire(const QString& texte) { return texte; }
QString TraduireLibelle(const QString& texte) { return texte; }

namespace {
std::function<void()>& templateManagerOpener()
{
    // Built on first call, so an opener can be registered even during the start-up of another
    // module's static objects.
    static std::function<void()> opener;
    return opener;
}
}

// Hands back the replaced opener, so a caller can put it back later; an empty function
// unregisters.
std::function<void()> setTemplateManagerOpener(std::function<void()> opener)
{
    std::function<void()> previous = std::move(templateManagerOpener());
    templateManagerOpener() = std::move(opener);
    return previous;
}

void OuvrirGestionModeles()
{
    if (!templateManagerOpener())
        return;
    try {
        templateManagerOpener()();
    } catch (...) {
    }
}

namespace {

// The scramble: the text's UTF-8 bytes, each mixed with a fixed pseudo-random stream and
// with the previous scrambled byte (so a change early on changes the rest), written in the
// URL-safe base-64 alphabet.
constexpr quint32 kScrambleSeed = 0x4F52564Cu;
constexpr auto kBase64 = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

// One xorshift step, which updates the caller's state. A state of zero would stay zero for ever,
// so the seed must not be zero.
quint32 nextKey(quint32& s)
{
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}

}

QString Brouiller(const QString& texte)
{
    QByteArray bytes = texte.toUtf8();
    quint32 s = kScrambleSeed;
    unsigned char previous = 0xA5;
    for (char& c : bytes) {
        const unsigned char out =
            static_cast<unsigned char>(c) ^ static_cast<unsigned char>(nextKey(s) >> 11) ^ previous;
        c = static_cast<char>(out);
        // The chain carries the scrambled byte, which the reverse pass also has at hand.
        previous = out;
    }
    return QString::fromLatin1(bytes.toBase64(kBase64));
}

QString Debrouiller(const QString& texte)
{
    const QString trimmed = texte.trimmed();
    if (trimmed.isEmpty())
        return QString();
    // Checked before the Latin-1 conversion, which would lose characters beyond that set; "=" is
    // refused too, since the scramble writes no padding.
    for (QChar c : trimmed) {
        const char16_t u = c.unicode();
        if (!((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9')
              || u == u'-' || u == u'_'))
            return QString();
    }
    auto decoded = QByteArray::fromBase64Encoding(
        trimmed.toLatin1(), kBase64 | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return QString();
    QByteArray bytes = std::move(*decoded);
    quint32 s = kScrambleSeed;
    unsigned char previous = 0xA5;
    for (char& c : bytes) {
        // The scrambled value is saved before being overwritten, because the next byte needs it,
        // not the decoded one.
        const unsigned char in = static_cast<unsigned char>(c);
        c = static_cast<char>(in ^ static_cast<unsigned char>(nextKey(s) >> 11) ^ previous);
        previous = in;
    }
    return QString::fromUtf8(bytes);
}

}
