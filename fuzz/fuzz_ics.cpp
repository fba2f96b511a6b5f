// A calendar file's bytes through the local calendar: the month the synchronisation reads
// (occurrences expanded), lookups by identifier and start, then a new appointment written and
// the file read again. A file that cannot be read must never be written over.
#include "FuzzSupport.h"

#include "platform/LocalMailStore.h"

#include <QFile>

#include <cstdlib>

ORV_FUZZ_TARGET(ics)
{
    const QString path = orv::fuzz::writeInput(data, size, QStringLiteral("agenda.ics"));
    const QDateTime from(QDate(2026, 3, 1), QTime(0, 0));
    const QDateTime to(QDate(2026, 5, 1), QTime(0, 0));
    orv::platform::LocalCalendar cal(path);
    const bool readable = cal.open();
    const auto list = cal.appointments(from, to);
    if (list) {
        for (const orv::platform::Appointment& a : *list) {
            cal.find(a.entryId);
            cal.findAtStart(a.start);
        }
    }
    cal.find(QStringLiteral("x@fuzz"));
    orv::platform::Appointment n;
    n.start = QDateTime(QDate(2026, 3, 20), QTime(14, 0));
    n.subject = QStringLiteral("RDV");
    const QString id = cal.save(n);
    if (!readable && !id.isEmpty())
        abort();  // an unreadable calendar was written over
    if (!id.isEmpty()) {
        orv::platform::LocalCalendar again(path);
        if (again.find(id) != orv::platform::CalendarLookup::Found)
            abort();  // a written appointment must read back
        again.remove(id);
    }
    return 0;
}
