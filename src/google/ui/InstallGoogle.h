#pragma once

// Installs the Google module's entries in the hooks of the windows that use it: the
// calendar window's "Synchroniser" (CalendarHooks::syncEvents) and the Google calendar
// operations of the settings window (ParametresHooks: connection, consent, calendar list,
// check of the chosen calendar, forgetting the tokens).
namespace orv::google {

void installGoogle();

}
