#include "LocaleBibliothequeC.h"
#include "cvanalysis/TexteCV.h"

#include <gtest/gtest.h>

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
