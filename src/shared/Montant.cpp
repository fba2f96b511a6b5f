/*
 * Reads decimal text into digits, rounds it and does the arithmetic of amounts in whole cents.
 * lireDecimal gives a sign, significant digits and a point position; lireCentiemes turns them into
 * a 64-bit count of hundredths, on which the Montant readers set the money limit. Products and
 * quotients pass through quotientArrondi in 128 bits and are rounded once, at the end. An empty
 * optional reports a result out of range or a zero divisor, while a text without a number gives 0.
 */
#include "shared/Montant.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

namespace orv {

namespace {

// Other spacing ends the number: with a no-break space after the 1, "1 234" reads as 1.
bool blanc(QChar c) { return c == u' ' || c == u'\t' || c == u'\n'; }

// Rounds the digits in place to `keep` significant places, ties to the even neighbour.
void arrondirChiffres(DecimalLu& d, long keep)
{
    std::string& digits = d.chiffres;
    if (keep >= static_cast<long>(digits.size()))
        return;
    // The first significant digit then lies past the deciding place, so the value is below half a
    // unit: 0.0004 at two places has `keep` -1 and becomes zero.
    if (keep < 0) {
        digits.clear();
        return;
    }
    const char dropped = digits[static_cast<size_t>(keep)];
    bool restNonZero = false;
    for (size_t k = static_cast<size_t>(keep) + 1; k < digits.size(); ++k) {
        if (digits[k] != '0') {
            restNonZero = true;
            break;
        }
    }
    // At two places 0.125 stays 0.12 and 0.135 becomes 0.14. With nothing kept the neighbour is
    // zero, which is even, so 0.005 gives 0.
    const bool lastOdd = keep > 0 && ((digits[static_cast<size_t>(keep) - 1] - '0') & 1);
    const bool up = dropped > '5' || (dropped == '5' && (restNonZero || lastOdd));
    digits.resize(static_cast<size_t>(keep));
    if (!up)
        return;
    // The carry runs left through the nines. 9.995 keeps "999", which turns into "000", gains a
    // leading 1 and moves the point: 10.00.
    long k = keep - 1;
    while (k >= 0 && digits[static_cast<size_t>(k)] == '9') {
        digits[static_cast<size_t>(k)] = '0';
        --k;
    }
    if (k >= 0) {
        ++digits[static_cast<size_t>(k)];
    } else {
        digits.insert(digits.begin(), '1');
        ++d.virgule;
    }
}

QString grouper(QString entier)
{
    // Working from the right keeps the remaining positions valid after each insertion, and
    // stopping above 0 avoids a leading space before "123".
    for (qsizetype i = entier.size() - 3; i > 0; i -= 3)
        entier.insert(i, u' ');
    return entier;
}

QString texteDeCentiemes(qint64 c, QChar separateur, bool groupes)
{
    const bool negatif = c < 0;
    // The magnitude of the smallest 64-bit number does not fit in 64 bits.
    const unsigned long long m = negatif ? 0ULL - static_cast<unsigned long long>(c)
                                         : static_cast<unsigned long long>(c);
    QString entier = QString::number(m / 100);
    if (groupes)
        entier = grouper(entier);
    const unsigned long long reste = m % 100;
    QString out;
    out.reserve(entier.size() + 4);
    // The sign is written apart because the integer part can be zero: -5 gives "-0,05".
    if (negatif)
        out += u'-';
    out += entier;
    out += separateur;
    out += QChar(u'0' + int(reste / 10));
    out += QChar(u'0' + int(reste % 10));
    return out;
}

}

// Works on characters, so the length of the number is not limited by a numeric type. `virgule`
// counts the digits before the mark, the exponent then shifts it, and rounding comes last.
// "12,345" at two places collects "12345" with `virgule` 2, keeps four digits and returns "1234".
DecimalLu lireDecimal(QStringView texte, int decimales)
{
    DecimalLu d;
    std::string& digits = d.chiffres;
    bool seenPoint = false;
    long exponent = 0;
    qsizetype i = 0;
    const qsizetype n = texte.size();
    while (i < n && blanc(texte[i]))
        ++i;
    if (i < n && (texte[i] == u'-' || texte[i] == u'+')) {
        d.negatif = texte[i] == u'-';
        ++i;
    }
    bool anyDigit = false;
    for (; i < n; ++i) {
        const char16_t c = texte[i].unicode();
        if (blanc(texte[i]))
            continue;
        if (c >= u'0' && c <= u'9') {
            anyDigit = true;
            if (digits.empty() && c == u'0') {
                // Leading zeros carry no digit; after the mark they shift the point.
                if (seenPoint)
                    --d.virgule;
                continue;
            }
            digits.push_back(static_cast<char>(c));
            if (!seenPoint)
                ++d.virgule;
            continue;
        }
        // A second mark ends the number, so "1.234,50" is read as 1.234.
        if ((c == u'.' || c == u',') && !seenPoint) {
            seenPoint = true;
            continue;
        }
        break;
    }
    // The sign may stay set on a zero, as in "-0", so users of the result must test for empty
    // digits before looking at it.
    if (!anyDigit || digits.empty()) {
        d.chiffres.clear();
        d.virgule = 0;
        return d;
    }
    if (i < n) {
        const char16_t c = texte[i].unicode();
        if (c == u'e' || c == u'E' || c == u'd' || c == u'D') {
            qsizetype j = i + 1;
            while (j < n && blanc(texte[j]))
                ++j;
            bool expNegative = false;
            if (j < n && (texte[j] == u'-' || texte[j] == u'+')) {
                expNegative = texte[j] == u'-';
                ++j;
            }
            long e = 0;
            bool expDigits = false;
            for (; j < n; ++j) {
                const char16_t x = texte[j].unicode();
                if (blanc(texte[j]))
                    continue;
                if (x < u'0' || x > u'9')
                    break;
                expDigits = true;
                // Growth stops at 999999 at most, which keeps `e` from overflowing while further
                // digits are still skipped.
                if (e < 100000)
                    e = e * 10 + (x - u'0');
            }
            // The letter alone is no exponent: "5 euros" reads as 5.
            if (expDigits)
                exponent = expNegative ? -e : e;
        }
    }
    d.virgule += exponent;
    // Rounding must follow the shift: "1.2345e2" is 123.45 and keeps its five digits, whereas
    // rounding first would leave 123.
    arrondirChiffres(d, d.virgule + decimales);
    // Trailing zeros carry nothing once the point is known.
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
    if (digits.empty())
        d.virgule = 0;
    return d;
}

QString texteDecimal(const DecimalLu& d)
{
    if (d.chiffres.empty())
        return QStringLiteral("0");
    QString out;
    if (d.negatif)
        out += u'-';
    const long n = static_cast<long>(d.chiffres.size());
    if (d.virgule <= 0) {
        out += QStringLiteral("0.");
        out += QString(-d.virgule, u'0');
        out += QString::fromLatin1(d.chiffres.data(), n);
        return out;
    }
    // Running up to `virgule` restores the trailing zeros that were trimmed: "12" with `virgule` 4
    // gives 1200. The mark appears when digits remain after it.
    for (long k = 0; k < std::max(n, d.virgule); ++k) {
        if (k == d.virgule)
            out += u'.';
        out += k < n ? QChar(QLatin1Char(d.chiffres[static_cast<size_t>(k)])) : QChar(u'0');
    }
    return out;
}

int chiffresEntiers(const DecimalLu& d)
{
    // The cap bounds the value before it is narrowed to int, as an exponent in the text can make
    // `virgule` very large.
    return d.chiffres.empty() || d.virgule <= 0 ? 0 : int(std::min<long>(d.virgule, 1 << 20));
}

std::optional<qint64> quotientArrondi(__int128 numerateur, __int128 denominateur, Arrondi mode)
{
    if (denominateur == 0)
        return std::nullopt;
    // With a positive denominator, the numerator alone carries the sign of the result, which the
    // rounding step below relies on.
    if (denominateur < 0) {
        numerateur = -numerateur;
        denominateur = -denominateur;
    }
    __int128 q = numerateur / denominateur;  // toward zero
    __int128 r = numerateur % denominateur;  // same sign as the numerator
    const __int128 deuxR = (r < 0 ? -r : r) * 2;
    const bool auPlusLoin = mode == Arrondi::AuPlusLoin;
    // Comparing twice the remainder with the denominator finds a half without fractions. For -25 /
    // 10, q is -2 and the tie is exact: Pair keeps -2, AuPlusLoin gives -3.
    if (deuxR > denominateur || (deuxR == denominateur && (auPlusLoin || q % 2 != 0)))
        q += numerateur < 0 ? -1 : 1;
    if (q > std::numeric_limits<qint64>::max() || q < std::numeric_limits<qint64>::min())
        return std::nullopt;
    return static_cast<qint64>(q);
}

std::optional<qint64> lireCentiemes(QStringView texte, Arrondi mode)
{
    // Away from zero, every decimal is kept and the first one left out decides (12,125 gives
    // 12,13, as shown); to even, the reader rounds the digits as typed.
    const bool loin = mode == Arrondi::AuPlusLoin;
    const DecimalLu d = lireDecimal(texte, loin ? (1 << 20) : 2);
    if (d.chiffres.empty())
        return 0;
    const long places = d.virgule + 2;
    // A 64-bit number has at most 19 digits. Refusing here also keeps the loop short and `v`
    // within 128 bits when the exponent is huge.
    if (places > 19)
        return std::nullopt;
    __int128 v = 0;
    // Digits that were trimmed or not typed count as zero: "12,5" has four places and gives 1250.
    for (long k = 0; k < places; ++k) {
        const int chiffre = k < static_cast<long>(d.chiffres.size()) ? d.chiffres[static_cast<size_t>(k)] - '0' : 0;
        v = v * 10 + chiffre;
    }
    // One digit settles a half away from zero: 0,005 has `places` 0 and gives 1. A negative
    // `places` means that digit is itself a zero, so nothing is added.
    if (loin && places >= 0 && places < static_cast<long>(d.chiffres.size()) && d.chiffres[static_cast<size_t>(places)] >= '5')
        ++v;
    if (d.negatif)
        v = -v;
    if (v > std::numeric_limits<qint64>::max() || v < std::numeric_limits<qint64>::min())
        return std::nullopt;
    return static_cast<qint64>(v);
}

QString texteCentiemes(qint64 c, QChar separateur)
{
    QString t = texteDeCentiemes(c, separateur, false);
    // The mark and two decimals are present at the start, so trimming cannot reach the integer
    // part: 2000 goes from "20,00" to "20," and then "20".
    while (t.endsWith(u'0'))
        t.chop(1);
    if (t.endsWith(separateur))
        t.chop(1);
    return t == QLatin1String("-0") ? QStringLiteral("0") : t;
}

std::optional<Montant> Montant::lire(QStringView texte)
{
    const std::optional<qint64> c = lireCentiemes(texte);
    if (!c || *c > kMaxCentimes || *c < -kMaxCentimes)
        return std::nullopt;
    return Montant(*c);
}

Montant Montant::depuisTexte(QStringView texte) { return lire(texte).value_or(Montant()); }

std::optional<Montant> Montant::lireAffiche(QStringView texte)
{
    // Every decimal kept: a shown amount rounds the number the field holds, not a number
    // already rounded to even (12,125 shows 12,13).
    const std::optional<qint64> c = lireCentiemes(texte, Arrondi::AuPlusLoin);
    if (!c || *c > kMaxCentimes || *c < -kMaxCentimes)
        return std::nullopt;
    return Montant(*c);
}

std::optional<Montant> Montant::lireBase(const QVariant& valeur)
{
    if (valeur.isNull() || !valeur.isValid())
        return Montant();
    if (valeur.typeId() == QMetaType::Double || valeur.typeId() == QMetaType::Float) {
        const double v = valeur.toDouble();
        if (!std::isfinite(v))
            return std::nullopt;
        // The shortest text that reads back as the same double is the decimal the base was
        // given ("0.1", not "0.1000000000000000055…"); rounding it is rounding what was stored.
        return lire(QString::number(v, 'g', QLocale::FloatingPointShortest));
    }
    // A decimal text is read without passing through a double. An integer counts as whole units,
    // so 12 becomes 1200 cents.
    return lire(valeur.toString());
}

Montant Montant::depuisBase(const QVariant& valeur) { return lireBase(valeur).value_or(Montant()); }

std::optional<Montant> Montant::fois(qint64 numerateur, qint64 denominateur, Arrondi mode) const
{
    // The product is widened first: the largest amount times 10000 is about 10^19, more than 64
    // bits hold, although the quotient may fit.
    const std::optional<qint64> c =
        quotientArrondi(static_cast<__int128>(c_) * numerateur, denominateur, mode);
    if (!c || !Montant(*c).dansLesLimites())
        return std::nullopt;
    return Montant(*c);
}

std::optional<qint64> Montant::ratio(Montant diviseur, qint64 echelle) const
{
    // Cents cancel out, so the result is a plain number and has no money limit. 25,00 over 200,00
    // with `echelle` 100 is 12.5, which goes to the even 12.
    return quotientArrondi(static_cast<__int128>(c_) * echelle, diviseur.c_);
}

QString Montant::texteSql() const { return texteDeCentiemes(c_, u'.', false); }

QString Montant::texteAffiche(QChar separateur, bool groupes) const
{
    return texteDeCentiemes(c_, separateur, groupes);
}

std::optional<Montant> totalLigneHT(Montant prix, qint64 quantite)
{
    // At 1,25 for a quantity of 0,50, 125 × 50 / 100 is 62.5 cents and gives 63, where the default
    // mode would give 62.
    return prix.foisCentiemes(quantite, Arrondi::AuPlusLoin);
}

// Rates and percentages in hundredths of a percent: the whole is 10 000.
std::optional<Montant> totalLigneTTC(Montant totalHT, qint64 taux)
{
    // The tax applies to the total already rounded: 545 cents at 1000 give 545 × 11000 / 10000 =
    // 599.5, hence 600.
    return totalHT.fois(10000 + taux, 10000, Arrondi::AuPlusLoin);
}

}
