#pragma once

// Installs the Google module's entries in the hooks of the windows that use it: the
// calendar window's "Synchroniser" (CalendarHooks::syncEvents).
namespace orv::google {

void installGoogle();

}
