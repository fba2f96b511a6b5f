#pragma once
#include <QDateTime>
#include <QJsonObject>
#include <QStringList>

#include <stdexcept>

// One Google Calendar event in the program's terms (GCalEvent) and its conversions to and from
// Google's event JSON (Calendar API v3). Dates are held as local date-times; 1 January 1900,
// 00:00 is the record's value for no date. Sent in UTC with "timeZone" "Etc/UTC". An all-day
// event (a "date" without time) is read at 00:00 of its day, without an end.
namespace orv::google {

class GCalEvent {
public:
    QString Titre;
    QString Lieu;
    QString Description;  // lines separated by CR LF
    QDateTime dateheureDebut;
    QDateTime dateheureFin;
    QString numloc;
    QString Couleur;
    QString id;
    QDateTime created;
    QDateTime updated;
    QString status;
    QString visibilite;
    QString RecurringEventId;
    QString RaisonSociale;
    QStringList attendees;      // display names, in Google's order
    QStringList attendeesMail;  // their addresses, parallel to attendees

    GCalEvent();

    QString toJsonString() const;
    QString ToString() const;
    // From an event's JSON text (through the lenient reader). Throws std::runtime_error for a
    // text that is not an object, an event without start or end, or a null member.
    void fromJson(const QString& jsonString);
    // From one event object of an answer ("items[i]" of a list).
    void fromJSONObject(const QJsonObject& evt);
    void Clear();
    // The body that creates the event, and the one that updates it.
    QString evtToJson() const;
    QString MAJevtToJson() const;
    static QDateTime LocalTimeToUTC(const QDateTime& local);

    // 1 January 1900, 00:00, local time.
    static QDateTime noDate();
    // RFC 3339 text of an instant, in UTC ("2026-03-01T09:00:00Z").
    static QString rfc3339(const QDateTime& t);
    // The local time of an RFC 3339 text; an invalid QDateTime when it does not read.
    static QDateTime fromRfc3339(const QString& text);
};

// The text at a dotted path of an answer object ("items[2].start.dateTime"); "" when absent.
QString jsonPathText(const QJsonObject& root, const QString& path);

}
