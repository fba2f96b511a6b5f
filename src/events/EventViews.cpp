/*
 * Keeps the program's single set of event view hooks and registers it under the name "eventViews".
 * Whoever sets or calls a hook through eventViews() works on the same object, which is created at
 * the first call.
 */
#include "events/EventViews.h"

#include "shared/Seams.h"

namespace orv {

EventViewHooks& eventViews()
{
    static EventViewHooks hooks;
    return hooks;
}

void EventViewHooks::seams(SeamList& l) const
{
    l.add("rebuildCompanyFollowUp", rebuildCompanyFollowUp);
    l.add("markCompanyPending", markCompanyPending);
    l.add("clearCompanyPendingIfDone", clearCompanyPendingIfDone);
    l.add("refreshDayWindow", refreshDayWindow);
    l.add("reloadUndatedTasks", reloadUndatedTasks);
    l.add("rebuildActionsPanel", rebuildActionsPanel);
    l.add("refreshActionsPanelDay", refreshActionsPanelDay);
    l.add("calendarEventChanged", calendarEventChanged);
    l.add("rebuildCandidateFollowUp", rebuildCandidateFollowUp);
    l.add("setCandidateNotes", setCandidateNotes);
    l.add("hideEventCard", hideEventCard);
    l.add("openNewEventCard", openNewEventCard);
    l.add("openEventCard", openEventCard);
    l.add("openDayWindow", openDayWindow);
    l.add("collectiveMenuChanged", collectiveMenuChanged);
}

namespace {
// The constant exists for its initialiser, which registers the set during static initialisation;
// the lambda reads the hooks as they stand when it is run.
const bool seamsEventViewHooks = registerSeams("eventViews", [](SeamList& l) { eventViews().seams(l); });
}

}
