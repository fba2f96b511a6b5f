#include "LocaleBibliothequeC.h"
#include "cvanalysis/TexteCV.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace orv;

// The analysis reads the numbers of a CV ("2.5 ans", "06.12.34.56.78") alike on a French
// machine, whose C library stops a number at its ".".
TEST(TexteCV, LeadingValueReadsTheDecimalPointUnderTheFrenchLocale)
{
    const test::LocaleBibliothequeC francais;
    if (!francais.actif())
        GTEST_SKIP() << "the fr_FR.UTF-8 locale is not generated on this machine";
    const struct {
        const char16_t* texte;
        double valeur;
    } cas[] = {{u"2.5 ans", 2.5}, {u"06.12.34.56.78", 6.12}, {u"- 1 . 5e1", -15}, {u"1.25D2", 125},
               {u"2,5", 2}, {u"35 000", 35000}, {u"PARIS", 0}, {u"1e", 1}};
    for (const auto& c : cas)
        EXPECT_DOUBLE_EQ(cvtext::leadingValue(c.texte), c.valeur) << QString::fromUtf16(c.texte).toStdString();
}

// A key of blanks is replaced run by run; every place must be the one a search from the left,
// place after place, would take, wherever the runs stand and however long they are.
TEST(TexteCV, BlankKeysReplaceThePlacesASearchFromTheLeftTakes)
{
    const auto placeParPlace = [](QString t, const QString& cle, const QString& par) {
        for (qsizetype i = t.indexOf(cle); i >= 0; i = t.indexOf(cle, i + par.size()))
            t.replace(i, cle.size(), par);
        return t;
    };
    const QString textes[] = {QString(), QStringLiteral(" "), QStringLiteral("a"), QStringLiteral("   "),
                              QStringLiteral("a b  c   d    e     f      g       h        i"),
                              QStringLiteral("     debut"), QStringLiteral("fin       "),
                              QStringLiteral("x  y"), QStringLiteral("  ab  cd  "),
                              QStringLiteral("a") + QString(37, u' ') + QStringLiteral("b"), QString(40, u' ')};
    const QString pars[] = {QString(), QStringLiteral(" "), QStringLiteral("X"), QStringLiteral(" RC "),
                            QStringLiteral("ABCDEFG")};
    for (qsizetype m = 1; m <= 5; ++m) {
        const QString cle(m, u' ');
        for (const QString& par : pars) {
            for (const QString& texte : textes) {
                QString t = texte;
                cvtext::replaceAll(t, cle, par);
                EXPECT_EQ(t, placeParPlace(texte, cle, par))
                    << "m=" << m << " par=\"" << par.toStdString() << "\" texte=\"" << texte.toStdString() << '"';
            }
        }
    }
}

// Upper and lower case go by blocks of plain ASCII: each character must still come out as it
// does alone, wherever an accented letter, a sign or the text's end falls in a block.
TEST(TexteCV, CaseIsChangedAsEachCharacterAloneWhereverTheBlocksFall)
{
    QString tous;
    for (char16_t c = 1; c < 0x250; ++c)
        tous.append(QChar(c));
    const QString textes[] = {tous, QStringLiteral("Élodie MARTIN, née à Besançon"), QStringLiteral("@[`{ AZaz"),
                              QStringLiteral("abcdefgh"), QStringLiteral("abcdefgé"), QStringLiteral("ÉBCDEFGHIJKLMNOP"),
                              QStringLiteral("abc"), QStringLiteral("ligne un\r\nligne deux\r\n\tfin du texte")};
    for (const QString& texte : textes) {
        for (qsizetype debut = 0; debut < std::min<qsizetype>(texte.size(), 9); ++debut) {
            const QStringView t = QStringView(texte).sliced(debut);
            QString haut;
            QString bas;
            for (const QChar c : t) {
                haut.append(QChar(cvtext::upperChar(c.unicode())));
                const char16_t u = c.unicode();
                bas.append(u < 0x80 ? QChar((u >= u'A' && u <= u'Z') ? char16_t(u + 32) : u)
                                    : (QChar::toLower(char32_t(u)) <= 0xFFFF ? QChar(char16_t(QChar::toLower(char32_t(u)))) : c));
            }
            EXPECT_EQ(cvtext::upper(t), haut) << t.toString().toStdString();
            EXPECT_EQ(cvtext::lower(t), bas) << t.toString().toStdString();
            // The blocks of printable ASCII only, up to the first block holding another character.
            QString blocs(t.size(), u'?');
            const qsizetype faits = cvtext::upperPrintableAscii(t.utf16(), reinterpret_cast<char16_t*>(blocs.data()), t.size());
            qsizetype attendus = 0;
            while (attendus + 8 <= t.size()
                   && std::all_of(t.begin() + attendus, t.begin() + attendus + 8, [](QChar c) { return c >= u' ' && c < u'\x80'; }))
                attendus += 8;
            EXPECT_EQ(faits, attendus) << t.toString().toStdString();
            EXPECT_EQ(QStringView(blocs).first(faits), QStringView(haut).first(faits));
        }
    }
}

// The words between blanks are the library's pieces without the empty ones.
TEST(TexteCV, WordsBetweenBlanksAreTheLibrarysPiecesWithoutEmptyOnes)
{
    for (const QString& texte : {QString(), QStringLiteral(" "), QStringLiteral("   "), QStringLiteral("mot"),
                                 QStringLiteral("  deux   mots  "), QStringLiteral("a b\tc\r\nd"),
                                 QStringLiteral("2017 – 2025  Assistant, Crédit Mutuel ")})
        EXPECT_EQ(cvtext::splitWords(texte), QStringView(texte).split(u' ', Qt::SkipEmptyParts)) << texte.toStdString();
}
