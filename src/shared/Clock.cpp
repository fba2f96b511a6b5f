/*
 * Gives the program its time from one process-wide optional: while it holds a value, that frozen
 * moment is returned, otherwise the system's.
 */
#include "shared/Clock.h"

#include <optional>

namespace orv {

namespace {
std::optional<QDateTime>& fixed()
{
    static std::optional<QDateTime> at;
    return at;
}
}

QDateTime Clock::now() { return fixed() ? *fixed() : QDateTime::currentDateTime(); }

QDate Clock::today()
{
    if (fixed())
        return fixed()->date();
    struct Jour {
        QDate date;
        qint64 debutUtc = 0, finUtc = 0;  // the local day, in milliseconds since the epoch
        qint64 revoirUtc = 0;             // a changed time zone is seen within a minute
    };
    thread_local Jour jour;
    const qint64 t = QDateTime::currentMSecsSinceEpoch();
    // The end bound is exclusive: at midnight exactly, t equals finUtc and the date is worked out
    // again. A t before debutUtc means the system clock was set back.
    if (!jour.date.isValid() || t < jour.debutUtc || t >= jour.finUtc || t >= jour.revoirUtc) {
        jour.date = QDateTime::fromMSecsSinceEpoch(t).date();
        jour.debutUtc = jour.date.startOfDay().toMSecsSinceEpoch();
        // Asked of the next date, not 24 hours added, since a clock change makes a day shorter or
        // longer.
        jour.finUtc = jour.date.addDays(1).startOfDay().toMSecsSinceEpoch();
        jour.revoirUtc = t + 60 * 1000;
    }
    return jour.date;
}
void Clock::setFixed(const QDateTime& at) { fixed() = at; }
void Clock::advance(qint64 milliseconds)
{
    if (fixed())
        fixed() = fixed()->addMSecs(milliseconds);
}
void Clock::useSystem() { fixed().reset(); }

}
