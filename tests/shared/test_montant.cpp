/*
 * Checks money held as whole cents, from text to arithmetic and back. Tables pin how typed texts
 * and database values are read, how a half is rounded under each of two rules, and what is written
 * for the screen and for SQL. Two random tests add breadth: one compares the text reader with
 * ValeurNumerique, the other compares products with Python's decimal module. An empty optional
 * stands for an amount out of range or a division by zero, while text without a number is simply
 * zero.
 */
#include "shared/Helpers.h"
#include "shared/Montant.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace orv;

TEST(Montant, ReadsTextStraightToCents)
{
    // An empty cents means lire must refuse the text. Reading stops at what no longer fits a
    // number, so "1,2,3" gives 1,2 and 120 cents, and an exponent without digits, as in "1e", is
    // dropped. D marks an exponent as E does: "25D-1" is 2,5.
    const struct {
        const char* text;
        std::optional<qint64> cents;
    } cases[] = {
        {"12,50", 1250}, {"12.50 €", 1250}, {"1 250,5", 125050}, {"\t3\n4", 3400}, {"-2,5", -250},
        {" - 7,126", -713}, {"+3", 300}, {",5", 50}, {"1,2,3", 120}, {"1.5e2", 15000},
        {"25D-1", 250}, {"1e", 100}, {"abc", 0}, {"", 0}, {"-", 0}, {",", 0}, {"-0,001", 0},
        // Ties go to the even cent, on the digits as typed.
        {"0,125", 12}, {"0,375", 38}, {"2,675", 268}, {"2,665", 266}, {"1,005", 100},
        {"0,005", 0}, {"0,0051", 1}, {"0,015", 2}, {"9,999", 1000}, {"-0,025", -2},
        // The widest amount a money column holds, and what lies past it.
        {"9 999 999 999 999,99", Montant::kMaxCentimes}, {"-9999999999999.994", -Montant::kMaxCentimes},
        {"9 999 999 999 999,995", std::nullopt}, {"10000000000000", std::nullopt},
        {"1e30", std::nullopt}, {"1e-30", 0}, {"99999999999999999999999", std::nullopt},
        {"0.000000000000000000000000000001e30", 100},
    };
    for (const auto& c : cases) {
        const std::optional<Montant> m = Montant::lire(QString::fromUtf8(c.text));
        // Has to stop the test on a mismatch, because the next branch dereferences the expected
        // cents. For a refused text, depuisTexte must fall back to a zero amount.
        ASSERT_EQ(m.has_value(), c.cents.has_value()) << c.text;
        if (m)
            EXPECT_EQ(m->enCentimes(), *c.cents) << c.text;
        else
            EXPECT_EQ(Montant::depuisTexte(QString::fromUtf8(c.text)), Montant()) << c.text;
    }
}

TEST(Montant, AgreesWithValeurNumerique)
{
    // Any text within the money range reads as the cents of what ValeurNumerique gives.
    std::mt19937_64 rng(40);
    // The 9 is listed twice, so it comes up twice as often as another digit. The array also holds
    // a terminating NUL, which the "- 1" below keeps out of the draw.
    const char alphabet[] = "0123456789,. -+eE\t9";
    for (int n = 0; n < 20000; ++n) {
        QString t;
        // Lengths run from 0 to 13, so empty texts are tried too.
        const int len = int(rng() % 14);
        for (int k = 0; k < len; ++k)
            t += QLatin1Char(alphabet[rng() % (sizeof alphabet - 1)]);
        const std::optional<Montant> m = Montant::lire(t);
        const double v = ValeurNumerique(t);
        // A refusal is accepted only if the double reading is zero or at least the largest amount;
        // refusing an ordinary amount fails the test.
        if (!m) {
            EXPECT_TRUE(v == 0.0 || std::abs(v) >= 9999999999999.99) << t.toStdString();
            continue;
        }
        // Exact equality is fair here: cents within the money range stay below 2^53, so they
        // convert to double without loss and the division rounds only once.
        EXPECT_EQ(double(m->enCentimes()) / 100.0, v) << t.toStdString();
    }
}

TEST(Montant, OneRoundingHalvesToEven)
{
    // An empty q is expected for a zero denominator and for a quotient too large for qint64. The
    // lowest qint64 divided by 1 still fits and must come through. A negative denominator flips
    // the sign before the tie is settled: 5 / -2 is -2,5 and gives -2.
    const struct {
        __int128 num, den;
        std::optional<qint64> q;
    } cases[] = {
        {5, 2, 2}, {7, 2, 4}, {-5, 2, -2}, {-7, 2, -4}, {5, -2, -2}, {-5, -2, 2}, {1, 3, 0},
        {2, 3, 1}, {-2, 3, -1}, {0, 7, 0}, {1, 0, std::nullopt},
        {static_cast<__int128>(std::numeric_limits<qint64>::max()) * 4, 2, std::nullopt},
        {static_cast<__int128>(std::numeric_limits<qint64>::min()), 1, std::numeric_limits<qint64>::min()},
    };
    for (const auto& c : cases) {
        const std::optional<qint64> q = quotientArrondi(c.num, c.den);
        // The casts are for printing only, as streams do not take __int128. They keep the low 64
        // bits, so the numerator max * 4 would show as -4 in a failure message.
        ASSERT_EQ(q.has_value(), c.q.has_value()) << qint64(c.num) << "/" << qint64(c.den);
        if (q) {
            EXPECT_EQ(*q, *c.q) << qint64(c.num) << "/" << qint64(c.den);
        }
    }

    // The finance lines: quantity in hundredths times the unit price, the rate applied to the
    // rounded line, a discount share and percentage of the lines.
    auto m = [](const char* t) { return Montant::depuisTexte(QString::fromUtf8(t)); };
    // In cents: 5 * 50 / 100 = 2,5, a tie that goes to the even 2. The next line has 3,5, which
    // goes up to 4.
    EXPECT_EQ(m("0,05").foisCentiemes(50)->enCentimes(), 2);          // 0,025 -> 0,02
    EXPECT_EQ(m("0,07").foisCentiemes(50)->enCentimes(), 4);          // 0,035 -> 0,04
    EXPECT_EQ(m("0,33").foisCentiemes(150)->enCentimes(), 50);        // 0,495 -> 0,50
    EXPECT_EQ(m("-0,05").foisCentiemes(50)->enCentimes(), -2);
    EXPECT_EQ(m("100").fois(10000 + 1960, 10000)->enCentimes(), 11960);  // 19,6 % of VAT
    // 25 * 11960 / 10000 = 29,9 cents, which is no tie and rounds to 30.
    EXPECT_EQ(m("0,25").fois(10000 + 1960, 10000)->enCentimes(), 30);    // 0,299 -> 0,30
    EXPECT_EQ(m("200").fois(10, 100)->enCentimes(), 2000);               // 10 % of 200 -> 20
    EXPECT_EQ(m("200").fois(100 - 10, 100)->enCentimes(), 18000);
    // 2500 * 100 / 20000 = 12,5, so the even 12; 27 gives 13,5 and the even 14.
    EXPECT_EQ(m("25").ratio(m("200"), 100), 12);                        // 12,5 % -> 12
    EXPECT_EQ(m("27").ratio(m("200"), 100), 14);                        // 13,5 % -> 14
    // A default Montant is zero, so the ratio has nothing to divide by and comes back empty.
    EXPECT_EQ(m("25").ratio(Montant(), 100), std::nullopt);             // no lines yet
    EXPECT_EQ(m("1").fois(1, 0), std::nullopt);
    // The doubled cents would still fit a qint64; the result is empty because the limit is
    // kMaxCentimes.
    EXPECT_EQ(m("9999999999999").fois(2, 1), std::nullopt);             // past the column
    EXPECT_EQ((m("0,10") + m("0,20")).enCentimes(), 30);                // sums add cents
}

// A shown amount ("# ##0.00") rounds a half away from zero, from every decimal the text holds;
// the other rules keep their halves to even.
TEST(Montant, ShownAmountsRoundHalvesAwayFromZero)
{
    const struct {
        __int128 num, den;
        qint64 q;
    } quotients[] = {{5, 2, 3}, {7, 2, 4}, {-5, 2, -3}, {5, -2, -3}, {1, 3, 0}, {2, 3, 1}, {-1, 2, -1}};
    // The optional is compared directly with a plain number, so an empty result fails as well.
    for (const auto& c : quotients)
        EXPECT_EQ(quotientArrondi(c.num, c.den, Arrondi::AuPlusLoin), c.q) << qint64(c.num) << "/" << qint64(c.den);

    // The same ties as in the reading test part ways here: "0,005" gives 1 instead of 0, and
    // "-0,125" gives -13 instead of -12. "12.124999" stays at 1212, since it lies below the half.
    // The last row rounds up to one cent past the maximum and is refused.
    const struct {
        const char* texte;
        std::optional<qint64> centimes;
    } textes[] = {
        {"12,125", 1213}, {"12.124999", 1212}, {"-0,125", -13}, {"5,995", 600}, {"0,005", 1},
        {"0,0049", 0},    {"1 234,565 €", 123457}, {"abc", 0}, {"", 0}, {"1e-3", 0}, {"2,5e-2", 3},
        {"9 999 999 999 999,99", 999999999999999}, {"9 999 999 999 999,995", std::nullopt},
    };
    for (const auto& t : textes) {
        const std::optional<Montant> m = Montant::lireAffiche(QString::fromUtf8(t.texte));
        ASSERT_EQ(m.has_value(), t.centimes.has_value()) << t.texte;
        if (m) {
            EXPECT_EQ(m->enCentimes(), *t.centimes) << t.texte;
        }
    }
}

TEST(Montant, Texts)
{
    // The lowest qint64 has no positive counterpart in that type, so its row checks that the
    // digits come out right without a plain sign change.
    const struct {
        qint64 cents;
        const char* affiche;
        const char* sansGroupes;
        const char* sql;
    } cases[] = {
        {0, "0,00", "0,00", "0.00"},
        {5, "0,05", "0,05", "0.05"},
        {-5, "-0,05", "-0,05", "-0.05"},
        {100, "1,00", "1,00", "1.00"},
        {99999, "999,99", "999,99", "999.99"},
        {100000, "1 000,00", "1000,00", "1000.00"},
        {-123456789, "-1 234 567,89", "-1234567,89", "-1234567.89"},
        {Montant::kMaxCentimes, "9 999 999 999 999,99", "9999999999999,99", "9999999999999.99"},
        {std::numeric_limits<qint64>::min(), "-92 233 720 368 547 758,08", "-92233720368547758,08",
         "-92233720368547758.08"},
    };
    for (const auto& c : cases) {
        const Montant m = Montant::centimes(c.cents);
        EXPECT_EQ(m.texteAffiche(), QString::fromUtf8(c.affiche));
        EXPECT_EQ(m.texteAffiche(u',', false), QString::fromUtf8(c.sansGroupes));
        EXPECT_EQ(m.texteSql(), QString::fromUtf8(c.sql));
        // Reading back is only possible within the money range; the lowest qint64 can be written
        // but depuisTexte would not return it.
        if (m.dansLesLimites()) {
            EXPECT_EQ(Montant::depuisTexte(m.texteSql()), m);
            EXPECT_EQ(Montant::depuisTexte(m.texteAffiche()), m);
        }
    }
    EXPECT_EQ(Montant::centimes(150).texteAffiche(u',', false), QStringLiteral("1,50"));
    // Three decimals are kept and ties go to even: "-0,0125" gives -0.012 and "0,0015" gives
    // 0.002. Trailing zeros go, and a value rounded to zero loses its point. entiers counts the
    // digits before the point, which is 0 for a value below one.
    const struct {
        const char* lu;
        const char* sql;
        int entiers;
    } decimaux[] = {
        {"1,5", "1.5", 1}, {"19,6", "19.6", 2}, {"-0,0125", "-0.012", 0}, {"0,0005", "0", 0},
        {"1 000", "1000", 4}, {"120,0500", "120.05", 3}, {"1e6", "1000000", 7}, {"", "0", 0},
        {"0,0015", "0.002", 0},
    };
    for (const auto& d : decimaux) {
        const DecimalLu lu = lireDecimal(QString::fromUtf8(d.lu), 3);
        EXPECT_EQ(texteDecimal(lu), QString::fromUtf8(d.sql)) << d.lu;
        EXPECT_EQ(chiffresEntiers(lu), d.entiers) << d.lu;
    }
    // A percentage in hundredths is what fois takes as its rate: 1960 over 10000 is 19,6 %.
    EXPECT_EQ(lireCentiemes(u"19,6"), 1960);
}

TEST(Montant, ReadsMoneyColumns)
{
    // The double nearest to 2.675 lies just below it, so rounding the binary value would give 267.
    // Null, NaN and a number past the range all give zero, as depuisBase returns a plain amount
    // and not an optional.
    const struct {
        QVariant value;
        qint64 cents;
    } cases[] = {
        {QVariant(QStringLiteral("1234.50")), 123450},     // MariaDB DECIMAL as exact text
        {QVariant(QStringLiteral("-0.05")), -5},
        {QVariant(0.1), 10},                               // SQLite REAL
        {QVariant(1234567.89), 123456789},
        {QVariant(2.675), 268},                            // the decimal stored, not its binary value
        {QVariant(19.6 * 3), 5880},
        {QVariant(3), 300},
        {QVariant(qlonglong(42)), 4200},
        {QVariant(), 0},
        {QVariant(QMetaType(QMetaType::Double)), 0},       // a null REAL
        {QVariant(1e300), 0},
        {QVariant(std::numeric_limits<double>::quiet_NaN()), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Montant::depuisBase(c.value).enCentimes(), c.cents) << c.value.toString().toStdString();
}

TEST(Montant, ProductsMatchDecimalArithmetic)
{
    // Random amounts times random rates against Python's decimal module, which rounds a
    // product of exact decimals to the cent with ROUND_HALF_EVEN.
    const QString python =
        QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
    // The fixed seed gives the same cases on each run, so a failure can be reproduced.
    std::mt19937_64 rng(30102);
    struct Cas {
        Montant m;
        qint64 num, den;
    };
    std::vector<Cas> cas;
    QByteArray input;
    for (int n = 0; n < 10000; ++n) {
        // Cents run from -1000000000 to 1000000000 and num from -100000 to 199999. Even the
        // largest product over the smallest divisor, 3, is about 6,7e13 cents, well within the
        // range, so fois must have a value for each case.
        const qint64 cents = qint64(rng() % 2000000001) - 1000000000;
        const qint64 dens[] = {100, 1000, 10000, 3, 7};
        const qint64 den = dens[rng() % 5];
        const qint64 num = qint64(rng() % 300000) - 100000;
        cas.push_back({Montant::centimes(cents), num, den});
        // One line per case, in the order of cas: the answers are matched by position alone.
        input += QByteArray::number(cents) + ' ' + QByteArray::number(num) + ' ' + QByteArray::number(den) + '\n';
    }
    QProcess py;
    py.start(python, {QStringLiteral("-c"), QStringLiteral(
        "import sys, decimal\n"
        "decimal.getcontext().prec = 60\n"
        "for line in sys.stdin:\n"
        "    c, n, d = map(int, line.split())\n"
        "    v = decimal.Decimal(c) / 100 * n / d\n"
        "    q = v.quantize(decimal.Decimal('0.01'), rounding=decimal.ROUND_HALF_EVEN)\n"
        "    print(int(q * 100))\n")});
    if (!py.waitForStarted(10000))
        GTEST_SKIP() << "python3 missing";
    py.write(input);
    // The script reads until its input ends, so without this it would keep waiting and
    // waitForFinished would time out.
    py.closeWriteChannel();
    ASSERT_TRUE(py.waitForFinished(60000));
    const QList<QByteArray> lines = py.readAllStandardOutput().split('\n');
    // The output ends with a newline, so split leaves an empty last element and there may be more
    // elements than cases. Too few would mean the script broke off early.
    ASSERT_GE(lines.size(), qsizetype(cas.size()));
    for (size_t k = 0; k < cas.size(); ++k) {
        const std::optional<Montant> r = cas[k].m.fois(cas[k].num, cas[k].den);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->enCentimes(), lines[qsizetype(k)].toLongLong())
            << cas[k].m.texteSql().toStdString() << " * " << cas[k].num << " / " << cas[k].den;
    }
}
