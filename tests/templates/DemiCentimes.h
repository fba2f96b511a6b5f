#pragma once
// Finance lines whose totals fall on half a cent, with the figures the finance window shows
// for them: each product rounded once to the cent, a half going to the even neighbour. A
// rounding through binary fractions gets several of them wrong (0,57 for 0,575; 0,55 for
// 0,545; 6,17 for 6,175).
namespace orv::test {

struct LigneDemiCentime {
    const char* prix;
    const char* quantite;
    const char* taux;
    const char* ht;
    const char* ttc;
};

inline constexpr LigneDemiCentime kDemiCentimes[] = {
    {"5.75", "1", "10", "5,75", "6,33"},     // tax 0,575 -> 0,58
    {"5.45", "1", "10", "5,45", "5,99"},     // tax 0,545 -> 0,54
    {"5.00", "1", "2.1", "5,00", "5,10"},    // tax 0,105 -> 0,10
    {"3.00", "1", "5.5", "3,00", "3,16"},    // tax 0,165 -> 0,16
    {"12.35", "0.5", "20", "6,18", "7,42"},  // 6,175 -> 6,18, tax 1,236 -> 1,24
    {"1.15", "3", "10", "3,45", "3,79"},     // tax 0,345 -> 0,34
};
// The tax of the six lines, each rounded once: 0,58 + 0,54 + 0,10 + 0,16 + 1,24 + 0,34.
inline constexpr const char* kDemiCentimesTVA = "2,96";

}
