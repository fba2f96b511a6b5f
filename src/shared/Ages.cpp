#include "shared/Ages.h"

namespace orv {

int ageRevolu(const QDate& naissance, const QDate& jour)
{
    int age = jour.year() - naissance.year();
    if (jour.month() < naissance.month() || (jour.month() == naissance.month() && jour.day() < naissance.day()))
        --age;
    return age;
}

BornesNaissance bornesNaissance(std::optional<int> ageMin, std::optional<int> ageMax, const QDate& jour)
{
    // Aged at least n on `jour`: born on the same day n years earlier or before. A 29 February
    // that year lacks falls back to 28 February, the last day whose birthday has come.
    BornesNaissance b;
    if (ageMin)
        b.avant = jour.addYears(-*ageMin).addDays(1);
    // Aged at most n: not yet n + 1, so born after the same day n + 1 years earlier.
    if (ageMax)
        b.depuis = jour.addYears(-(*ageMax + 1)).addDays(1);
    return b;
}

}
