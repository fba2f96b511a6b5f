// The readers of a line of French text typed for an event: day, time, length, action type
// and subject, with the clock fixed.
#include "FuzzSupport.h"

#include "events/EventParsers.h"
#include "shared/Clock.h"

ORV_FUZZ_TARGET(evenements)
{
    static orv::FixedClock clock(QDateTime(QDate(2027, 3, 15), QTime(10, 30, 0)));
    const QString text = orv::fuzz::utf8(data, size);
    bool trouvee = false;
    orv::DateDepuisTexte(text, &trouvee);
    orv::sansHeure(orv::HeureDepuisTexte(text));
    const int duree = orv::DureeDepuisTexte(text);
    ORV_FUZZ_CHECK(duree >= 0, QString::number(duree));
    orv::TypeActionDepuisTexte(text);
    orv::SujetCalendrier(text);
    return 0;
}
