#pragma once
#include <QChar>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <QtGlobal>

#include <compare>
#include <optional>
#include <string>

// Exact money. An amount is a whole number of cents, read from text by the rules of
// `ValeurNumerique` (a comma or a point as the decimal mark, blanks skipped, ties to the even
// neighbour) straight to cents, never through a binary fraction. Every product or quotient of
// an amount is rounded once, to the cent, by `quotientArrondi`; sums add cents and so are
// exact. The finance documents, their totals and the statistics count with it, and the import
// reads amounts with it.
namespace orv {

// How a result is brought to a whole number (of cents): a half to the even neighbour, as
// `ValeurNumerique`, the total before tax and the whole percentage of a discount round; or a
// half away from zero, as an amount shown "# ##0.00" is rounded, and as a person checking an
// invoice by hand rounds (5,995 shows 6,00, -0,125 shows -0,13).
enum class Arrondi { Pair, AuPlusLoin };

// The decimal number at the start of a text, read by `ValeurNumerique`'s rules and rounded to
// `decimales` places (ties to the even neighbour): its sign, its significant digits (no
// leading zero; empty for zero) and how many of them stand before the decimal mark (negative
// when zeros follow the mark first). The one reader behind `ValeurNumerique` and `Montant`.
struct DecimalLu {
    bool negatif = false;
    std::string chiffres;
    long virgule = 0;
};
DecimalLu lireDecimal(QStringView texte, int decimales);
// The number as an SQL literal text: "-12.345", "0"; digits before the mark: how many the
// integer part has (0 for a number below 1).
QString texteDecimal(const DecimalLu& d);
int chiffresEntiers(const DecimalLu& d);

// numerateur / denominateur rounded to a whole number, a half going to the even neighbour or
// away from zero. Nothing when the denominator is zero or the result does not fit in 64 bits.
std::optional<qint64> quotientArrondi(__int128 numerateur, __int128 denominateur, Arrondi mode = Arrondi::Pair);

// A number with two decimals as a whole number of hundredths ("1,5" gives 150): quantities,
// rates and percentages read from the finance fields. A third decimal rounds as asked: to the
// even neighbour as `ValeurNumerique` reads, or away from zero as a person reads "1,125" (the
// finance documents count what they show so). Nothing when the text holds a number too large
// for 64 bits; 0 when it holds no number.
std::optional<qint64> lireCentiemes(QStringView texte, Arrondi mode = Arrondi::Pair);
// Hundredths written as a person writes a quantity or a rate, with the decimal mark given and
// no needless zero: "20", "5,5", "19,6", "1,25", "-3".
QString texteCentiemes(qint64 centiemes, QChar separateur = u',');

class Montant {
public:
    // The largest amount a money column holds (DECIMAL(15,2)): 9 999 999 999 999,99.
    static constexpr qint64 kMaxCentimes = 999'999'999'999'999;

    constexpr Montant() = default;
    static constexpr Montant centimes(qint64 c) { return Montant(c); }

    // The amount written at the start of the text, by `ValeurNumerique`'s rules. Nothing when
    // it is beyond `kMaxCentimes`; 0 when the text holds no number.
    static std::optional<Montant> lire(QStringView texte);
    // The same, 0 for an amount beyond the limit (as `ValeurNumerique` reads a number it
    // cannot hold as 0).
    static Montant depuisTexte(QStringView texte);
    // What a field shows once formatted "# ##0.00": the number at the start of the text, read
    // whole (every decimal it has), rounded to the cent with a half away from zero. Nothing
    // beyond `kMaxCentimes`; 0 when the text holds no number.
    static std::optional<Montant> lireAffiche(QStringView texte);
    // A value read from a money column: an exact decimal text (MariaDB DECIMAL), a number
    // (SQLite REAL: the euros rounded to the cent, read through its shortest decimal form), or
    // a null (0).
    static Montant depuisBase(const QVariant& valeur);
    // The same, nothing for a value beyond `kMaxCentimes` or not finite.
    static std::optional<Montant> lireBase(const QVariant& valeur);

    constexpr qint64 enCentimes() const { return c_; }
    constexpr bool estNul() const { return c_ == 0; }
    constexpr bool dansLesLimites() const { return c_ >= -kMaxCentimes && c_ <= kMaxCentimes; }

    // This amount times numerateur / denominateur, rounded once to the cent. Nothing when the
    // denominator is zero or the result is beyond `kMaxCentimes`.
    std::optional<Montant> fois(qint64 numerateur, qint64 denominateur, Arrondi mode = Arrondi::Pair) const;
    // This amount times a quantity given in hundredths ("1,5" is 150).
    std::optional<Montant> foisCentiemes(qint64 quantite, Arrondi mode = Arrondi::Pair) const
    {
        return fois(quantite, 100, mode);
    }
    // This amount divided by another one, times `echelle`, rounded once to a whole number
    // (the share of a discount in percent: ratio(total, 100)). Nothing when `diviseur` is 0.
    std::optional<qint64> ratio(Montant diviseur, qint64 echelle) const;

    // "-1234.50": the exact text a DECIMAL column receives.
    QString texteSql() const;
    // "1 234,50" ("# ##0.00"), or "1234,50" without groups ("#0.00"), with the decimal mark
    // of the user's number settings.
    QString texteAffiche(QChar separateur = u',', bool groupes = true) const;

    constexpr Montant operator-() const { return Montant(-c_); }
    constexpr Montant operator+(Montant o) const { return Montant(c_ + o.c_); }
    constexpr Montant operator-(Montant o) const { return Montant(c_ - o.c_); }
    constexpr Montant& operator+=(Montant o) { c_ += o.c_; return *this; }
    constexpr Montant& operator-=(Montant o) { c_ -= o.c_; return *this; }
    constexpr auto operator<=>(const Montant&) const = default;

private:
    constexpr explicit Montant(qint64 c) : c_(c) {}
    qint64 c_ = 0;
};

// The money of a finance document, one rule for the finance window, the merge and the stored
// totals, so that the screen, the paper and the books show one figure. Quantities, rates and
// percentages are hundredths (`lireCentiemes`: a rate of 5,5 % is 550). A line's total before
// tax is price × quantity and its total with tax is that total as shown times (1 + rate), each
// an amount shown to the cent, so each is rounded once with a half away from zero: 1 × 5,45 at
// 10 % is 6,00, as by hand. Nothing when the result is beyond what an amount holds.
std::optional<Montant> totalLigneHT(Montant prix, qint64 quantite);
std::optional<Montant> totalLigneTTC(Montant totalHT, qint64 taux);

}
