#pragma once
// Finance lines whose totals fall on half a cent, with the figures the finance window shows
// for them: each shown amount rounded once to the cent, a half going away from zero, as a
// person checking by hand rounds. A rounding through binary fractions gets some of them
// wrong (5,00 x 1,021 is 5,10499… as a double, which shows 5,10).
namespace orv::test {

struct LigneDemiCentime {
    const char* prix;
    const char* quantite;
    const char* taux;
    const char* ht;
    const char* ttc;
};

inline constexpr LigneDemiCentime kDemiCentimes[] = {
    {"5.75", "1", "10", "5,75", "6,33"},     // 6,325 -> 6,33
    {"5.45", "1", "10", "5,45", "6,00"},     // 5,995 -> 6,00
    {"5.00", "1", "2.1", "5,00", "5,11"},    // 5,105 -> 5,11
    {"3.00", "1", "5.5", "3,00", "3,17"},    // 3,165 -> 3,17
    {"12.35", "0.5", "20", "6,18", "7,42"},  // 6,175 -> 6,18, then 7,416 -> 7,42
    {"1.15", "3", "10", "3,45", "3,80"},     // 3,795 -> 3,80
};
// The tax of the six lines: their totals with tax less their totals before tax, 31,83 - 28,83.
inline constexpr const char* kDemiCentimesTVA = "3,00";

}
