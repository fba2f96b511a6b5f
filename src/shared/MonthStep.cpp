/*
 * Steps a date one month forward or back, taking the day from a process-wide reference rather than
 * from the date passed in, so repeated steps through short months do not drift.
 */
#include "shared/MonthStep.h"

#include "shared/Clock.h"

#include <algorithm>

namespace orv {

namespace {
QDateTime& reference()
{
    static QDateTime date;
    return date;
}

bool isZeroDate(const QDateTime& d)
{
    return d.date() == QDate(1899, 12, 30) && d.time() == QTime(0, 0);
}

QDate stepMonth(QDate d, int delta)
{
    if (!d.isValid())
        return {};
    // A null reference would give day 0 below, and so an invalid result.
    if (dateReferenceEmpty())
        setDateReference(Clock::today());
    int year = d.year();
    int month = d.month() + delta;
    if (month == 13) {
        month = 1;
        ++year;
    } else if (month == 0) {
        month = 12;
        --year;
    }
    // With a reference on the 31st, 31/01/2023 steps to 28/02/2023, then to 31/03/2023 rather than
    // 28/03/2023.
    const int day = std::min(reference().date().day(), joursDuMois(year, month));
    return QDate(year, month, day);
}
}

void setDateReference(const QDateTime& date) { reference() = date; }

bool dateReferenceEmpty()
{
    const QDateTime& d = reference();
    return !d.isValid() || isZeroDate(d);
}

int joursDuMois(int year, int month)
{
    switch (month) {
    case 4: case 6: case 9: case 11:
        return 30;
    case 2: {
        const bool leap = year % 4 == 0 && (year % 400 == 0 || year % 100 != 0);
        return leap ? 29 : 28;
    }
    default:
        return 31;
    }
}

QDate MoisSuivant(QDate d) { return stepMonth(d, 1); }

QDate MoisPrecedent(QDate d) { return stepMonth(d, -1); }

}
