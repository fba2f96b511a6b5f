// Numbers read from texts the same way on a French machine as in the C locale.
#include "LocaleBibliothequeC.h"
#include "shared/CandidateInfo.h"
#include "shared/Helpers.h"
#include "shared/Montant.h"
#include "shared/NombreC.h"
#include "shared/TextForms.h"

#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace orv;

namespace {

struct Lecteur {
    const char* nom;
    std::function<double(const QString&)> lire;
};

}

TEST(NombresLocale, EveryReaderGivesTheSameValueUnderTheFrenchLocale)
{
    const Lecteur lecteurs[] = {
        {"valLeadingNumber", [](const QString& t) { return valLeadingNumber(t); }},
        {"leadingValue", [](const QString& t) { return leadingValue(t); }},
        {"ValeurNumerique", [](const QString& t) { return ValeurNumerique(t); }},
        {"Montant", [](const QString& t) { return double(Montant::depuisTexte(t).enCentimes()) / 100; }},
    };
    // Texts with a decimal point, an exponent or more digits than a double holds exactly: the
    // ones a reader hands to the C library.
    const char* textes[] = {"0.001 relance", "12.5", " - 2 . 25", "1.5e2 ans", "0.125", "1234567890123456.5",
                            "7", "abc"};
    // The values in the C locale first, then the same under the French one.
    std::vector<double> attendus;
    {
        const test::LocaleBibliothequeC c("C");
        for (const Lecteur& l : lecteurs)
            for (const char* t : textes)
                attendus.push_back(l.lire(QString::fromUtf8(t)));
    }
    EXPECT_DOUBLE_EQ(attendus[0], 0.001);
    const test::LocaleBibliothequeC francais;
    if (!francais.actif())
        GTEST_SKIP() << "the fr_FR.UTF-8 locale is not generated on this machine";
    std::size_t k = 0;
    for (const Lecteur& l : lecteurs)
        for (const char* t : textes)
            EXPECT_EQ(l.lire(QString::fromUtf8(t)), attendus[k++]) << l.nom << " \"" << t << '"';
    // The new status refuses "0.001 relance" (its value is above 0) and accepts "0,5 relance".
    EXPECT_GT(valLeadingNumber(u"0.001 relance"), 0);
    EXPECT_EQ(valLeadingNumber(u"0,5 relance"), 0);
}

TEST(NombresLocale, TheCFormReaderKeepsStrtodsAnswers)
{
    const test::LocaleBibliothequeC francais;
    const struct {
        std::string texte;
        double valeur;
    } cas[] = {
        {"0.001", 0.001}, {"-0.5", -0.5}, {"+3.25", 3.25}, {".5", 0.5}, {"5.", 5}, {"1e3", 1000},
        {"2.5e-1", 0.25}, {"1.2.3", 1.2}, {"1e", 1}, {"", 0}, {"-", 0}, {".", 0}, {"x1", 0},
        {"123456789012345", 123456789012345.0}, {"1234567890123456", 1234567890123456.0},
        // Longer than the reader's own buffer.
        {"0." + std::string(80, '0') + "1", 1e-81},
    };
    for (const auto& c : cas)
        EXPECT_DOUBLE_EQ(decimalNumber(c.texte), c.valeur) << '"' << c.texte << '"';
    EXPECT_EQ(decimalNumber("1e999"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(decimalNumber("-1e999"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(decimalNumber("1e-999"), 0);
}
