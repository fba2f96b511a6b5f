#pragma once
#include "google/GCalEvent.h"
#include "google/GoogleHttp.h"

#include <QJsonObject>

#include <optional>

// The Google Calendar requests (API v3) of the chosen calendar: the calendar list, inserting,
// updating, reading and deleting one event, and the list of events changed since a date (every
// page followed). The calendar's id is the personal setting "AgendaId"; ids go into the
// addresses percent-encoded. Results are left in the module's state for the callers.
namespace orv::google {

struct GCalState {
    QString calendarListText;  // body of the last calendar-list answer
    bool calendarListOk = false;
    int calendarListStatus = 0;  // HTTP status of that answer (0: none came)
    QString calendarListFailure;  // why no answer came (raisonEchecGoogle), empty otherwise
    // "200" for success, else the status number as text, "erreur" or "erreur réponse vide".
    QString retourGoogle;
};
GCalState& gcal();

// The chosen calendar (setting "AgendaId").
QString AgendaId();

std::optional<GoogleAnswer> CalendarListReq();
// Inserts the event when eventId is empty (an id already known to Google, 409, counts as
// inserted), updates it otherwise.
void postEvent(GCalEvent& event, const QString& eventId);
// Reads (supprimer false) or deletes the event. A deletion answered 200, 204 or 410 is done.
std::optional<GCalEvent> getdelEvent(const QString& eventId, bool supprimer);
// The events changed since the later of dateMin and 28 days ago (every page, up to 2,500
// events a page), as one object
// whose "items" holds them all; nothing when the list could not be had. A list refused with
// 410 is asked again without the lower bound.
std::optional<QJsonObject> findEvents(const QString& numLoc, const QDateTime& dateMin);
bool calendarExists(const QString& calendarId);

}

