/*
 * Sends the Google Calendar v3 requests through googleRequest and sorts each answer by its HTTP
 * status. Requests on a single event leave their outcome as text in the shared GCalState, where
 * "200" also covers a deletion answered 204 or 410 and an insert answered 409. Callers must read
 * that text before the next such request overwrites it. The event search and the calendar check
 * renew an invalid token first; the other requests send whatever accessToken() gives, so the token
 * has to be seen to before calling them.
 */
#include "google/GCalRequests.h"

#include "google/GoogleAuth.h"
#include "google/GoogleConfig.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/Clock.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysAgendas.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

namespace orv::google {

namespace {

QString gcalEventsAddress()
{
    // The setting is read at each call, so the address follows a change of calendar. Without the
    // encoding, a "#" in a calendar id would cut the address short at that point.
    return googleConfig().apiUrl + QStringLiteral("/calendar/v3/calendars/") + googlePathSegment(AgendaId())
         + QStringLiteral("/events");
}

void gcalDebug(const QString& label, const QString& key, const QString& value)
{
    JournaliserDebug(label, key, maskGoogleSecrets(value));
}

}  // namespace

GCalState& gcal()
{
    static GCalState s;
    return s;
}

QString AgendaId()
{
    return readSetting(keys::AgendaId);
}

std::optional<GoogleAnswer> CalendarListReq()
{
    GCalState& g = gcal();
    // Reset first so that a failure does not show the status of an earlier request.
    // calendarListText is not reset and keeps the last body received.
    g.calendarListOk = false;
    g.calendarListStatus = 0;
    g.calendarListFailure.clear();
    const GoogleAnswer a =
        googleRequest("GET", googleConfig().apiUrl + QStringLiteral("/calendar/v3/users/me/calendarList"), accessToken());
    if (!a.answered) {
        g.calendarListFailure = raisonEchecGoogle(a);
        gcalDebug(QStringLiteral("CalendarListReq"), QStringLiteral("resp"), a.error);
        return std::nullopt;
    }
    g.calendarListText = QString::fromUtf8(a.body);
    // True for any answer, a 401 included: it says that Google replied, and calendarListStatus
    // says what.
    g.calendarListOk = true;
    g.calendarListStatus = a.status;
    return a;
}

void postEvent(GCalEvent& event, const QString& eventId)
{
    GCalState& g = gcal();
    // eventId only chooses between insert and update. The update's address is built from event.id,
    // so the caller must set that to the same id beforehand.
    const bool insert = eventId.isEmpty();
    const GoogleAnswer a =
        insert ? googleRequest("POST", gcalEventsAddress(), accessToken(), event.evtToJson().toUtf8(), "application/json")
               : googleRequest("PUT", gcalEventsAddress() + u'/' + googlePathSegment(event.id), accessToken(),
                               event.MAJevtToJson().toUtf8(), "application/json");
    if (!a.answered) {
        gcalDebug(QStringLiteral("postEvent"), QStringLiteral("resp et reqresp vide"), a.error);
        g.retourGoogle = QStringLiteral("erreur réponse vide");
        return;
    }
    if (a.status == 200) {
        if (insert) {
            try {
                event.fromJson(QString::fromUtf8(a.body));
            } catch (const std::exception&) {
                // The event exists at Google under the id sent; the answer's details are not needed.
            }
        }
        g.retourGoogle = QStringLiteral("200");
        return;
    }
    // An insert whose first answer was lost: Google already holds the event under this id.
    if (insert && a.status == 409 && !event.id.isEmpty()) {
        g.retourGoogle = QStringLiteral("200");
        return;
    }
    gcalDebug(QStringLiteral("postEvent"), QStringLiteral("resp.BodyStr"), QString::fromUtf8(a.body));
    g.retourGoogle = QString::number(a.status);
}

std::optional<GCalEvent> getdelEvent(const QString& eventId, bool supprimer)
{
    GCalState& g = gcal();
    // Stays empty when no answer comes, unlike postEvent, which writes an error text in that case.
    g.retourGoogle.clear();
    const GoogleAnswer a = googleRequest(supprimer ? "DELETE" : "GET",
                                         gcalEventsAddress() + u'/' + googlePathSegment(eventId), accessToken());
    if (!a.answered) {
        gcalDebug(QStringLiteral("getdelEvent"), QStringLiteral("http.LastErrorText"), a.error);
        return std::nullopt;
    }
    // For a deletion, 410 (already gone) is the wanted state. The return value is empty whether
    // the deletion worked or not, so only retourGoogle tells the two apart.
    if (supprimer && (a.status == 200 || a.status == 204 || a.status == 410)) {
        g.retourGoogle = QStringLiteral("200");
        return std::nullopt;
    }
    if (a.status == 200) {
        GCalEvent e;
        try {
            e.fromJson(QString::fromUtf8(a.body));
        } catch (const std::exception&) {
        }
        g.retourGoogle = QStringLiteral("200");
        return e;
    }
    g.retourGoogle = QString::number(a.status);
    return std::nullopt;
}

std::optional<QJsonObject> findEvents(const QString& numLoc, const QDateTime& dateMin)
{
    if (!isTokenValid()) {
        getAuthToken(true);
        if (!isTokenValid())
            AfficherMessage(QStringLiteral("Erreur connexion Google Calendar"), 1);
    }
    const QDateTime limit = Clock::now().addDays(-28);
    // With dateMin 30 days back, the bound becomes 28 days back; with dateMin yesterday, it stays
    // yesterday. An invalid dateMin also gives 28 days.
    const QDateTime lower = dateMin.isValid() && dateMin > limit ? dateMin : limit;
    bool withLower = true;
    QJsonArray items;
    QJsonObject first;
    QString pageToken;
    for (int page = 0; page < 1000; ++page) {
        QUrlQuery q;
        // Values are encoded before QUrlQuery gets them because it leaves a "+" as it stands,
        // which servers commonly read as a space.
        if (withLower)
            q.addQueryItem(QStringLiteral("updatedMin"),
                           QString::fromLatin1(QUrl::toPercentEncoding(GCalEvent::rfc3339(lower))));
        if (!numLoc.isEmpty())
            q.addQueryItem(QStringLiteral("privateExtendedProperty"),
                           QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("NumLoc=") + numLoc)));
        if (!pageToken.isEmpty())
            q.addQueryItem(QStringLiteral("pageToken"), QString::fromLatin1(QUrl::toPercentEncoding(pageToken)));
        // Deleted events then come with the status "cancelled", which the synchronisation needs in
        // order to offer the local deletion.
        q.addQueryItem(QStringLiteral("showDeleted"), QStringLiteral("true"));
        // The largest page the service gives: a few requests rather than one per 250 changes.
        q.addQueryItem(QStringLiteral("maxResults"), QStringLiteral("2500"));
        const GoogleAnswer a = googleRequest("GET", gcalEventsAddress() + u'?' + q.query(QUrl::FullyEncoded), accessToken());
        if (!a.answered) {
            gcalDebug(QStringLiteral("findEvents"), QStringLiteral("http.LastErrorText"), a.error);
            return std::nullopt;
        }
        // The lower bound is too old for the service: the whole list again, from the start.
        if (a.status == 410 && withLower) {
            // Setting page to -1 makes the loop's increment give 0, so first is taken again from
            // the new first page. With withLower now false, a second 410 ends as a failure instead
            // of restarting again.
            withLower = false;
            items = QJsonArray();
            pageToken.clear();
            page = -1;
            continue;
        }
        // A failure on a later page drops the pages already gathered, so a failed page never
        // yields a partial list.
        if (a.status != 200)
            return std::nullopt;
        const QJsonObject o = QJsonDocument::fromJson(a.body).object();
        if (page == 0)
            first = o;
        for (const QJsonValue& v : o.value(QStringLiteral("items")).toArray())
            items.append(v);
        pageToken = o.value(QStringLiteral("nextPageToken")).toString();
        if (pageToken.isEmpty())
            break;
    }
    first.remove(QStringLiteral("nextPageToken"));
    first.insert(QStringLiteral("items"), items);
    return first;
}

bool calendarExists(const QString& calendarId)
{
    if (!isTokenValid())
        getAuthToken(true);
    CalendarListReq();
    const QJsonArray list =
        QJsonDocument::fromJson(gcal().calendarListText.toUtf8()).object().value(QStringLiteral("items")).toArray();
    for (const QJsonValue& c : list) {
        if (c.toObject().value(QStringLiteral("id")).toString() == calendarId)
            return true;
    }
    return false;
}

}

