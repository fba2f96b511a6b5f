#pragma once

// The agenda's windows join the program: the event engine's view hooks (day window, day
// panel, event card, and the openers other windows call), the window registry, and the
// interactive start step that docks the day panel on a wide main window.
namespace orv::agenda {

void installAgendaWindows();

}
