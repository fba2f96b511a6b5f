#pragma once
#include <QDate>

#include <optional>

// Ages in years completed on a given day: the one rule of the program for the card's age, the
// merges' "#Age#", the CV search, its saved searches and the vacancy matching that runs them,
// and the age bars of the selection charts, on either engine. A year is completed on the
// birthday; one born on 29 February completes it on 1 March of a year without that day.
namespace orv {

int ageRevolu(const QDate& naissance, const QDate& jour);

// The birth dates of the people whose age on `jour` lies between `ageMin` and `ageMax`, both
// included (a bound left out leaves its side open): born on `depuis` or after, and before
// `avant`. `ageRevolu` of every date in between is within the bounds, of every other date not.
struct BornesNaissance {
    std::optional<QDate> depuis;  // the earliest birth date of the oldest age let in
    std::optional<QDate> avant;   // the day after the latest birth date of the youngest age let in
};
BornesNaissance bornesNaissance(std::optional<int> ageMin, std::optional<int> ageMax, const QDate& jour);

}
