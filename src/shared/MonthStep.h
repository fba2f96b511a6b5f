#pragma once
#include <QDate>
#include <QDateTime>

#include <utility>

namespace orv {

// The program-wide date whose day of the month the month stepping keeps: the day the user
// last chose in the action list's calendar. A null value (or the zero date 30/12/1899
// 00:00 of older data) means "no date yet".
void setDateReference(const QDateTime& date);
inline void setDateReference(QDate date) { setDateReference(date.startOfDay()); }
bool dateReferenceEmpty();

// Days of month `month` (1-12) of `year`.
int joursDuMois(int year, int month);

// One month after / before `d`, on the reference date's day of the month lowered to the
// length of that month; the reference is set to today first when it is empty. No time part.
// A null date gives a null date.
QDate MoisSuivant(QDate d);
QDate MoisPrecedent(QDate d);
inline QDate MoisSuivant(const QDateTime& d) { return MoisSuivant(d.date()); }
inline QDate MoisPrecedent(const QDateTime& d) { return MoisPrecedent(d.date()); }

// Shell sort, in place, of values[low..high] (inclusive) of a random-access container with
// operator[] and size(); -1 stands for the container's own first or last index. Gaps 1, 4,
// 13, 40... Not stable. A range that does not lie inside the container is left alone.
template <typename Container>
void TriShell(Container& values, qsizetype low = -1, qsizetype high = -1)
{
    const qsizetype count = static_cast<qsizetype>(values.size());
    if (low == -1)
        low = 0;
    if (high == -1)
        high = count - 1;
    if (low < 0 || high >= count || high - low + 1 < 2)
        return;
    const qsizetype n = high - low + 1;
    qsizetype h = 1;
    while (h * 3 + 1 <= n)
        h = h * 3 + 1;
    for (; h >= 1; h /= 3) {
        for (qsizetype i = low + h; i <= high; ++i) {
            auto v = std::move(values[i]);
            qsizetype j = i;
            while (j - h >= low && values[j - h] > v) {
                values[j] = std::move(values[j - h]);
                j -= h;
            }
            values[j] = std::move(v);
        }
    }
}

}
