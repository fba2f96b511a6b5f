#include "google/ui/InstallGoogle.h"

#include "agenda/CalendarHooks.h"
#include "google/GCalSync.h"

namespace orv::google {

void installGoogle()
{
    agenda::calendarHooks().syncEvents = [] { syncEvents(); };
}

}
