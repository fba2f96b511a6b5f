// The lines and totals of a finance document, computed from the editor's field texts.
#include "reports/FinanceTotaux.h"

#include "shared/Montant.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <random>

#include "QtPrint.h"

using namespace orv::finance;

namespace {

const QString kTaux = QStringLiteral("19.6");

LigneFinance ligne(const char* article, const char* quantite, const char* prix, const char* tva)
{
    LigneFinance l;
    l.article = QString::fromUtf8(article);
    l.quantite = QString::fromUtf8(quantite);
    l.montant = QString::fromUtf8(prix);
    l.tva = QString::fromUtf8(tva);
    return l;
}

}

TEST(FinanceTotaux, NothingHappensBeforeATypeOrAFirstArticle)
{
    ChampsFinance d;
    d.lignes[2] = ligne("Conseil", "2", "100", "");
    const ChampsFinance avant = d;
    CalculerTotaux(d, kTaux);
    EXPECT_EQ(d.typeDocument, avant.typeDocument);
    EXPECT_TRUE(d.lignes[2].puht.isEmpty());
    EXPECT_TRUE(d.totalTTC.isEmpty());
    EXPECT_TRUE(d.devise.isEmpty());
}

TEST(FinanceTotaux, AFirstArticleFillsTheDefaultsOfAnInvoice)
{
    ChampsFinance d;
    d.lignes[0].article = QStringLiteral("Recrutement cadre");
    CalculerTotaux(d, kTaux);
    EXPECT_EQ(d.typeDocument, QStringLiteral("Facture"));
    EXPECT_EQ(d.etat, QStringLiteral("Non réglé"));
    EXPECT_EQ(d.devise, QStringLiteral("EUR"));
    EXPECT_EQ(d.conditions, QStringLiteral("A réception"));
    const LigneFinance& l = d.lignes[0];
    EXPECT_EQ(l.quantite, QStringLiteral("1"));
    EXPECT_EQ(l.tva, QStringLiteral("19,6"));  // the setting's rate as a French reader writes it
    EXPECT_EQ(l.montant, QStringLiteral("0,00"));  // as the user types a price
    EXPECT_EQ(l.puht, QStringLiteral("0,00"));
    EXPECT_EQ(l.ttc, QStringLiteral("0,00"));
    EXPECT_EQ(d.totalTTC, QStringLiteral("0,00"));
    EXPECT_TRUE(d.remise.isEmpty());
    EXPECT_TRUE(d.pourcentage.isEmpty());

    // A quote keeps its own state and a typed currency and terms stay.
    ChampsFinance q;
    q.typeDocument = QStringLiteral("Devis");
    q.devise = QStringLiteral("CHF");
    q.conditions = QStringLiteral("30 jours");
    CalculerTotaux(q, kTaux);
    EXPECT_TRUE(q.etat.isEmpty());
    EXPECT_EQ(q.devise, QStringLiteral("CHF"));
    EXPECT_EQ(q.conditions, QStringLiteral("30 jours"));
}

TEST(FinanceTotaux, LinesAndTotalsToTheCent)
{
    const struct {
        const char* nom;
        std::vector<LigneFinance> lignes;
        const char* pourcentage;
        const char* remise;
        const char* totalHT;
        const char* totalTVA;
        const char* totalTTC;
        const char* pourcentageApres;
        const char* remiseApres;
    } cases[] = {
        // Lines totalling 200 including VAT; 10 % gives a discount of 20 and 180.
        {"dix pour cent", {ligne("A", "1", "83,61", "19,6"), ligne("B", "1", "83.61", "19.6")}, "10", "",
         "150,50", "29,50", "180,00", "10", "20,00"},
        // A stored discount of 25 on 200 is 12,5 %: 12 (even), then 24.
        {"remise stockee", {ligne("A", "2", "100", "0")}, "", "25", "176,00", "0,00", "176,00", "12", "24,00"},
        {"remise 27 -> 14 %", {ligne("A", "2", "100", "0")}, "", "27", "172,00", "0,00", "172,00", "14", "28,00"},
        // No discount: both fields empty.
        {"sans remise", {ligne("A", "3", "19,99", "5,5")}, "", "", "59,97", "3,30", "63,27", "", ""},
        {"remise nulle", {ligne("A", "3", "19,99", "5,5")}, "0", "0,00", "59,97", "3,30", "63,27", "", ""},
        // A shown line rounds its half cent away from zero, on exact cents: 0,5 x 0,05 = 0,025
        // -> 0,03, and -0,025 -> -0,03.
        {"demi centime", {ligne("A", "0,5", "0,05", "0")}, "", "", "0,03", "0,00", "0,03", "", ""},
        {"demi centime avoir", {ligne("A", "0,5", "-0,05", "0")}, "", "", "-0,03", "0,00", "-0,03", "", ""},
        // As by hand: 1 x 5,45 at 10 % is 5,995 -> 6,00 (not 5,45 + 0,54); 0,5 x 12,25 is
        // 6,125 -> 6,13, at 20 % 7,356 -> 7,36.
        {"5,45 a 10 %", {ligne("A", "1", "5,45", "10")}, "", "", "5,45", "0,55", "6,00", "", ""},
        {"demi 12,25", {ligne("A", "0,5", "12,25", "20")}, "", "", "6,13", "1,23", "7,36", "", ""},
        // Three lines checked by hand: 17,72 + 3,01 = 20,73.
        {"trois lignes",
         {ligne("A", "0,5", "12,25", "20"), ligne("B", "1", "5,45", "10"), ligne("C", "1", "6,14", "20")},
         "", "", "17,72", "3,01", "20,73", "", ""},
        // The discount shown is taken off the lines shown: 0,25 at 50 % is a discount of
        // 0,125 -> 0,13, which leaves 0,12, before tax as with it.
        {"remise demi centime", {ligne("A", "1", "0,25", "0")}, "50", "", "0,12", "0,00", "0,12", "50", "0,13"},
        // Prices typed with half cents count as they show (10,13, 5,00, 0,01), and the totals
        // are those a person finds from the lines: 60,78 / 72,94, 15,00 / 18,00, 0,01 / 0,01;
        // 90,95 less 9,10 (10 %, 9,095) is 81,85; 75,79 less 7,58 (7,579) is 68,21.
        {"demi centimes et remise",
         {ligne("A", "6", "10,125", "20"), ligne("B", "3", "4,995", "20"), ligne("C", "1", "0,005", "5,5")},
         "10", "", "68,21", "13,64", "81,85", "10", "9,10"},
        // Thousands grouped, a rate on the line as shown.
        {"milliers", {ligne("A", "10", "1 234,56", "20"), ligne("B", "1,5", "0,33", "20")}, "", "",
         "12 346,10", "2 469,22", "14 815,32", "", ""},
        // Seven lines: 1,1 x 0,10 each, sums add cents.
        {"sept lignes",
         {ligne("1", "1,1", "0,1", "0"), ligne("2", "1,1", "0,1", "0"), ligne("3", "1,1", "0,1", "0"),
          ligne("4", "1,1", "0,1", "0"), ligne("5", "1,1", "0,1", "0"), ligne("6", "1,1", "0,1", "0"),
          ligne("7", "1,1", "0,1", "0")},
         "", "", "0,77", "0,00", "0,77", "", ""},
    };
    for (const auto& c : cases) {
        ChampsFinance d;
        for (size_t i = 0; i < c.lignes.size(); ++i)
            d.lignes[i] = c.lignes[i];
        d.pourcentage = QString::fromUtf8(c.pourcentage);
        d.remise = QString::fromUtf8(c.remise);
        CalculerTotaux(d, kTaux);
        EXPECT_EQ(d.totalHT, QString::fromUtf8(c.totalHT)) << c.nom;
        EXPECT_EQ(d.totalTVA, QString::fromUtf8(c.totalTVA)) << c.nom;
        EXPECT_EQ(d.tva, d.totalTVA) << c.nom;
        EXPECT_EQ(d.totalTTC, QString::fromUtf8(c.totalTTC)) << c.nom;
        EXPECT_EQ(d.pourcentage, QString::fromUtf8(c.pourcentageApres)) << c.nom;
        EXPECT_EQ(d.remise, QString::fromUtf8(c.remiseApres)) << c.nom;
        // A second pass changes nothing.
        const ChampsFinance une = d;
        CalculerTotaux(d, kTaux);
        EXPECT_EQ(d.totalTTC, une.totalTTC) << c.nom;
        EXPECT_EQ(d.remise, une.remise) << c.nom;
        EXPECT_EQ(d.pourcentage, une.pourcentage) << c.nom;
    }
}

// What a line shows is what it counts and what the save stores: each number left as typed
// until the window shows it rounded (a half away from zero), with the decimal comma.
TEST(FinanceTotaux, TypedNumbersShowAsTheyCount)
{
    const struct {
        const char *quantite, *prix, *tva, *pourcentage;
        const char *quantiteVue, *prixVu, *tvaVue, *pourcentageVu, *puht;
    } cas[] = {
        {"6", "10,125", "20", "", "6", "10,13", "20", "", "60,78"},
        {"1.5", "10.5", "19.6", "12.5", "1,5", "10,50", "19,6", "12,5", "15,75"},
        {"1,125", "2", "5,555", "", "1,13", "2,00", "5,56", "", "2,26"},
        {"2", "1 250", "0", "", "2", "1250,00", "0", "", "2 500,00"},
        {"1", "-0,005", "20", "", "1", "-0,01", "20", "", "-0,01"},
        {"deux", "abc", "20", "", "0", "0,00", "20", "", "0,00"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(std::string(c.quantite) + " x " + c.prix);
        ChampsFinance d;
        d.lignes[0] = ligne("A", c.quantite, c.prix, c.tva);
        d.pourcentage = QString::fromUtf8(c.pourcentage);
        CalculerTotaux(d, kTaux);
        EXPECT_EQ(d.lignes[0].quantite, QString::fromUtf8(c.quantiteVue));
        EXPECT_EQ(d.lignes[0].montant, QString::fromUtf8(c.prixVu));
        EXPECT_EQ(d.lignes[0].tva, QString::fromUtf8(c.tvaVue));
        EXPECT_EQ(d.pourcentage, QString::fromUtf8(c.pourcentageVu));
        EXPECT_EQ(d.lignes[0].puht, QString::fromUtf8(c.puht));
    }
}

TEST(FinanceTotaux, ErasedArticlesStillCountAndEqualTotalsMeanNoVat)
{
    ChampsFinance d;
    d.lignes[0] = ligne("A", "1", "100", "20");
    d.lignes[1] = ligne("B", "1", "50", "20");
    CalculerTotaux(d, kTaux);
    EXPECT_EQ(d.totalTTC, QStringLiteral("180,00"));
    // The article of line 2 is erased: its line totals stay and still count.
    d.lignes[1].article.clear();
    CalculerTotaux(d, kTaux);
    EXPECT_EQ(d.lignes[1].ttc, QStringLiteral("60,00"));
    EXPECT_EQ(d.totalTTC, QStringLiteral("180,00"));

    // Totals that show the same text: a line whose two totals are equal and above zero
    // shows the rate "0".
    ChampsFinance z;
    z.lignes[0] = ligne("A", "1", "100", "0");
    z.lignes[1] = ligne("", "", "", "5,5");
    z.lignes[1].puht = QStringLiteral("50,00");
    z.lignes[1].ttc = QStringLiteral("50,00");
    z.lignes[2] = ligne("", "", "", "7");
    z.lignes[2].puht = QStringLiteral("0,00");
    z.lignes[2].ttc = QStringLiteral("0,00");
    CalculerTotaux(z, kTaux);
    EXPECT_EQ(z.lignes[1].tva, QStringLiteral("0"));
    EXPECT_EQ(z.lignes[2].tva, QStringLiteral("7"));  // not above zero
    EXPECT_EQ(z.totalTTC, QStringLiteral("150,00"));
}

TEST(FinanceTotaux, DiscountFromATypedPercentageAndFailedSteps)
{
    ChampsFinance d;
    d.lignes[0] = ligne("A", "3", "33,33", "0");
    CalculerTotaux(d, kTaux);
    d.pourcentage = QStringLiteral("12,5");
    EXPECT_EQ(RemiseDepuisPourcentage(d), QStringLiteral("12,49875"));  // 99,99 x 12,5 %, unformatted
    CalculerTotaux(d, kTaux);
    EXPECT_EQ(d.totalTTC, QStringLiteral("87,49"));                   // 87,49125
    EXPECT_EQ(d.remise, QStringLiteral("12,50"));

    // No line total yet: the percentage of a stored amount cannot be computed and is skipped.
    ChampsFinance v;
    v.typeDocument = QStringLiteral("Avoir");
    v.remise = QStringLiteral("25");
    CalculerTotaux(v, kTaux);
    EXPECT_EQ(v.remise, QStringLiteral("25,00"));
    EXPECT_TRUE(v.pourcentage.isEmpty());

    // An amount past what a column holds leaves the line as it was, without a wrong total.
    ChampsFinance g;
    g.lignes[0] = ligne("A", "1000", "9 999 999 999 999", "0");
    CalculerTotaux(g, kTaux);
    EXPECT_TRUE(g.lignes[0].puht.isEmpty());
    EXPECT_EQ(g.totalTTC, QStringLiteral("0,00"));
}

// "Key released in Pourcentage: Remise = (sum of TTC1 to TTC7) x Pourcentage / 100, written
// unformatted. The next pass of CalculerTotaux recomputes it and the totals."
TEST(FinanceTotaux, KeyReleasedInPourcentageWritesTheDiscountUnformatted)
{
    struct Case {
        const char* prix;
        const char* pourcentage;
        const char* remise;   // after the key release
        const char* affiche;  // after the next pass
    };
    const Case cases[] = {
        {"100", "20", "20", "20,00"},
        {"99,99", "12,5", "12,49875", "12,50"},
        {"1234,56", "10", "123,456", "123,46"},
        {"250", "7,5", "18,75", "18,75"},
        {"-50", "10", "-5", "-5,00"},
        {"80", "abc", "0", ""},  // no number: 0, which the next pass empties with the percentage
    };
    for (const Case& c : cases) {
        ChampsFinance d;
        d.lignes[0] = ligne("A", "1", c.prix, "0");
        CalculerTotaux(d, kTaux);
        d.pourcentage = QString::fromUtf8(c.pourcentage);
        d.remise = RemiseDepuisPourcentage(d);
        EXPECT_EQ(d.remise, QString::fromUtf8(c.remise)) << c.prix << " x " << c.pourcentage;
        CalculerTotaux(d, kTaux);
        EXPECT_EQ(d.remise, QString::fromUtf8(c.affiche)) << c.prix << " x " << c.pourcentage;
    }
    ChampsFinance point;
    point.lignes[0] = ligne("A", "1", "99,99", "0");
    CalculerTotaux(point, kTaux);
    point.pourcentage = QStringLiteral("12,5");
    EXPECT_EQ(RemiseDepuisPourcentage(point, u'.'), QStringLiteral("12.49875"));
}

TEST(FinanceTotaux, RandomDocumentsMatchDecimalArithmetic)
{
    // Ten thousand documents against the same steps in Python's decimal module: exact
    // decimals, each product rounded once to the cent, as shown (ROUND_HALF_UP, a half away
    // from zero), the whole percentage of a stored discount to even (ROUND_HALF_EVEN); each
    // total the sum of its lines less the discount on them as it shows.
    const QString python =
        QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
    std::mt19937_64 rng(30102);
    auto decimal2 = [&](qint64 max) {
        const qint64 c = qint64(rng() % quint64(max));
        return QStringLiteral("%1,%2").arg(c / 100).arg(c % 100, 2, 10, QLatin1Char('0'));
    };
    const char* taux[] = {"0", "5,5", "19,6", "20", "2,1", "8,5"};
    std::vector<ChampsFinance> docs;
    QByteArray input;
    for (int n = 0; n < 10000; ++n) {
        ChampsFinance d;
        const int lignes = 1 + int(rng() % kLignesFinance);
        QStringList desc;
        for (int i = 0; i < lignes; ++i) {
            LigneFinance& l = d.lignes[size_t(i)];
            l.article = QStringLiteral("Article %1").arg(i);
            l.quantite = decimal2(10000);
            l.montant = decimal2(1000000);
            l.tva = QString::fromUtf8(taux[rng() % 6]);
            desc << QStringList{l.quantite, l.montant, l.tva}.join(u' ');
        }
        switch (rng() % 4) {
        case 0: d.pourcentage = QString::number(rng() % 51); break;
        case 1: d.pourcentage = decimal2(5000); break;
        case 2: d.remise = decimal2(100000); break;
        default: break;
        }
        docs.push_back(d);
        input += QString(desc.join(u'|') + u';' + d.pourcentage + u';' + d.remise).replace(u',', u'.').toUtf8() + '\n';
    }
    QProcess py;
    py.start(python, {QStringLiteral("-c"), QStringLiteral(
        "import sys\n"
        "from decimal import Decimal as D, getcontext, ROUND_HALF_EVEN as HE, ROUND_HALF_UP as HU\n"
        "getcontext().prec = 60\n"
        "c = lambda v: v.quantize(D('0.01'), rounding=HE)\n"
        "a = lambda v: v.quantize(D('0.01'), rounding=HU)\n"
        "for line in sys.stdin:\n"
        "    lignes, pct, rem = line.rstrip('\\n').split(';')\n"
        "    sht = D(0); s = D(0)\n"
        "    for l in lignes.split('|'):\n"
        "        q, p, t = map(D, l.split())\n"
        "        ht = a(q * p); sht += ht; s += a(ht * (100 + t) / 100)\n"
        "    pct = D(pct) if pct else None; rem = c(D(rem)) if rem else None\n"
        "    if pct is None and rem is not None and s != 0:\n"
        "        pct = (rem / s * 100).quantize(D(1), rounding=HE)\n"
        "    if pct is not None: rem = a(s * pct / 100)\n"
        "    if pct is None and rem is None: pct = D(0); rem = D(0)\n"
        "    p = pct if pct is not None else D(0)\n"
        "    ht = sht - a(sht * p / 100)\n"
        "    ttc = s - a(s * p / 100) if pct is not None else D(0)\n"
        "    if rem == 0: rem = None\n"
        "    print(int(ht * 100), int(ttc * 100), int((ttc - ht) * 100), '' if rem is None else int(rem * 100))\n")});
    if (!py.waitForStarted(10000))
        GTEST_SKIP() << "python3 missing";
    py.write(input);
    py.closeWriteChannel();
    ASSERT_TRUE(py.waitForFinished(120000));
    const QList<QByteArray> lines = py.readAllStandardOutput().split('\n');
    ASSERT_GE(lines.size(), qsizetype(docs.size())) << py.readAllStandardError().toStdString();
    auto cents = [](const QString& t) { return orv::Montant::depuisTexte(t).enCentimes(); };
    int ecarts = 0;
    for (size_t k = 0; k < docs.size() && ecarts < 10; ++k) {
        ChampsFinance d = docs[k];
        CalculerTotaux(d, kTaux);
        const QList<QByteArray> f = lines[qsizetype(k)].split(' ');
        ASSERT_EQ(f.size(), 4);
        const QString attendu = QString::fromLatin1(lines[qsizetype(k)]);
        const QString obtenu = QStringLiteral("%1 %2 %3 %4")
                                   .arg(cents(d.totalHT))
                                   .arg(cents(d.totalTTC))
                                   .arg(cents(d.totalTVA))
                                   .arg(d.remise.isEmpty() ? QString() : QString::number(cents(d.remise)));
        if (obtenu != attendu)
            ++ecarts;
        EXPECT_EQ(obtenu, attendu) << QString::fromUtf8(input.split('\n')[qsizetype(k)]).toStdString();
    }
}
