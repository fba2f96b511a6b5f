/*
 * Converts calendar events between Google's JSON and the fields of GCalEvent. fromJson is the
 * strict reader and throws on a malformed event; fromJSONObject looks members up by dotted path
 * and reads missing ones as empty. evtToJson and MAJevtToJson build their bodies with the JSON
 * library, while toJsonString assembles its text by hand. Times are held as local time to the
 * second and written as UTC, and noDate() stands for a date that was not given.
 */
#include "google/GCalEvent.h"

#include "google/JsonReader.h"
#include "shared/Logs.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysMessagerie.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

namespace orv::google {

namespace {

const QString kGcalCrLf = QStringLiteral("\r\n");

// Follows a path such as "attendees[0].email" one part at a time. Any step that doesn't fit the
// data ends in Undefined, not in an error.
QJsonValue gcalPathValue(const QJsonObject& root, const QString& path)
{
    QJsonValue cur = root;
    for (const QString& part : path.split(u'.')) {
        QString name = part;
        int index = -1;
        const qsizetype bracket = part.indexOf(u'[');
        if (bracket >= 0 && part.endsWith(u']')) {
            name = part.left(bracket);
            // For "items[12]" the bracket is at 5 and the size is 9, so two characters are taken
            // from 6: "12".
            index = part.mid(bracket + 1, part.size() - bracket - 2).toInt();
        }
        if (!cur.isObject())
            return QJsonValue(QJsonValue::Undefined);
        cur = cur.toObject().value(name);
        if (index >= 0) {
            if (!cur.isArray())
                return QJsonValue(QJsonValue::Undefined);
            // An index past the end gives Undefined, which the object test then stops at the next
            // part.
            cur = cur.toArray().at(index);
        }
    }
    return cur;
}

// A text member read from the lenient reader's dictionary: absent reads as "", null fails.
QString gcalMemberText(const std::shared_ptr<JsonDictionary>& d, const QString& name)
{
    QString out;
    if (!d->item(name).toText(out))
        throw std::runtime_error(qPrintable(QStringLiteral("GCalEvent: ") + name));
    return out;
}

// Where an event starts or ends: its "dateTime", or 00:00 of its "date" for an all-day event.
QDateTime gcalWhen(const QString& dateTime, const QString& date)
{
    // A dateTime takes precedence over a date. One that can't be parsed gives an invalid
    // QDateTime, whereas a missing or bad date gives noDate(), so callers can meet both.
    if (!dateTime.isEmpty())
        return GCalEvent::fromRfc3339(dateTime);
    const QDate d = QDate::fromString(date, Qt::ISODate);
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : GCalEvent::noDate();
}

QJsonObject gcalWhenObject(const QDateTime& t)
{
    QJsonObject o;
    // The text already ends in Z, so the zone beside it has to name UTC as well.
    o.insert(QStringLiteral("dateTime"), GCalEvent::rfc3339(t));
    o.insert(QStringLiteral("timeZone"), QStringLiteral("Etc/UTC"));
    return o;
}

// Line breaks go to Google as JSON newlines: CR LF becomes LF, and the JSON writer escapes it.
QString gcalDescriptionForGoogle(const QString& d)
{
    QString out = d;
    out.replace(kGcalCrLf, QStringLiteral("\n"));
    return out;
}

QJsonArray gcalAttendees(const GCalEvent& e)
{
    QJsonArray list;
    // Names and addresses are parallel lists, and the names set the count. With three names and
    // one address, the first attendee gets an "email" and the other two go out with a displayName
    // alone.
    for (qsizetype i = 0; i < e.attendees.size(); ++i) {
        QJsonObject a;
        a.insert(QStringLiteral("displayName"), e.attendees.at(i));
        if (i < e.attendeesMail.size() && !e.attendeesMail.at(i).isEmpty())
            a.insert(QStringLiteral("email"), e.attendeesMail.at(i));
        list.append(a);
    }
    return list;
}

QString gcalCompact(const QJsonObject& o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

QString gcalQuoted(const QString& s)
{
    // A JSON string's contents: the JSON writer's escaping without its brackets.
    const QString array = QString::fromUtf8(QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact));
    // The array for abc is ["abc"], 7 characters: skipping 2 and taking 7 - 4 = 3 leaves abc, with
    // quotes and backslashes inside it already escaped.
    return array.mid(2, array.size() - 4);
}

QString gcalDefaultDateText(const QDateTime& t)
{
    const QString date = t.date().toString(QStringLiteral("dd/MM/yyyy"));
    // A time of exactly midnight is left out, so an all-day start shows as a bare date, while
    // 14:30 adds " 14:30:00".
    return t.time() == QTime(0, 0) ? date : date + u' ' + t.time().toString(QStringLiteral("HH:mm:ss"));
}

}  // namespace

GCalEvent::GCalEvent()
{
    // This starting date differs from noDate(), so a newly built event does not compare equal to
    // one emptied by Clear().
    const QDateTime origin(QDate(1899, 12, 30), QTime(0, 0));
    dateheureDebut = dateheureFin = created = updated = origin;
}

QDateTime GCalEvent::noDate()
{
    // A valid date, so it can be formatted and compared like any other; test for it by equality,
    // not with isValid().
    return QDateTime(QDate(1900, 1, 1), QTime(0, 0));
}

QString GCalEvent::rfc3339(const QDateTime& t)
{
    // Converts first, since the Z is a quoted literal that toString adds whatever the zone: 14:30
    // at two hours ahead of UTC becomes 12:30:00Z. Milliseconds are dropped.
    return t.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss'Z'"));
}

QDateTime GCalEvent::fromRfc3339(const QString& text)
{
    // An offset or Z in the text is honoured; without one the time is taken as local. Empty or
    // unreadable text gives an invalid QDateTime.
    QDateTime t = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    if (!t.isValid())
        return QDateTime();
    // Held to the second, as the base holds its dates: an exchange is never seen as a change
    // for a fraction of a second.
    t = t.toLocalTime();
    // Subtracting the milliseconds rounds down: a time ending in 05.900 seconds becomes 05.
    return t.addMSecs(-t.time().msec());
}

// The result holds UTC figures but is still marked local: 14:30 at two hours ahead gives a local
// 12:30. Don't pass it to rfc3339(), which would convert a second time.
QDateTime GCalEvent::LocalTimeToUTC(const QDateTime& local)
{
    const QDateTime asLocal(local.date(), QTime(local.time().hour(), local.time().minute(), local.time().second()));
    const QDateTime utc = asLocal.toUTC();
    return QDateTime(utc.date(), utc.time());  // the same wall-clock figures, as a local value
}

void GCalEvent::Clear()
{
    dateheureDebut = dateheureFin = created = updated = noDate();
    id.clear();
    Titre.clear();
    Lieu.clear();
    Description.clear();
    numloc.clear();
    Couleur.clear();
    status.clear();
    RaisonSociale.clear();
    visibilite.clear();
    RecurringEventId.clear();
    attendees.clear();
}

// Leaves created, updated, status, visibilite, RaisonSociale, RecurringEventId and the attendees
// as they were, since it doesn't read them.
void GCalEvent::fromJson(const QString& jsonString)
{
    const JsonValue v = ParseJson(jsonString);
    if (v.kind() != JsonValue::Kind::Dictionary)
        throw std::runtime_error("GCalEvent: not an event object");
    const auto evt = v.dictionary();
    const JsonValue start = evt->item(QStringLiteral("start"));
    const JsonValue end = evt->item(QStringLiteral("end"));
    if (start.kind() != JsonValue::Kind::Dictionary || end.kind() != JsonValue::Kind::Dictionary)
        throw std::runtime_error("GCalEvent: no start or end");
    // Both dates are worked out before any field is assigned, so a failure in start or end leaves
    // the event untouched. A null in a later text member throws after some fields have been set.
    const QDateTime debut = gcalWhen(gcalMemberText(start.dictionary(), QStringLiteral("dateTime")),
                                     gcalMemberText(start.dictionary(), QStringLiteral("date")));
    // The end's "date" is not read: an all-day event gets noDate() as its end.
    const QDateTime fin = gcalWhen(gcalMemberText(end.dictionary(), QStringLiteral("dateTime")), QString());
    id = gcalMemberText(evt, QStringLiteral("id"));
    Titre = gcalMemberText(evt, QStringLiteral("summary"));
    Lieu = gcalMemberText(evt, QStringLiteral("location"));
    Description = gcalMemberText(evt, QStringLiteral("description"));
    dateheureDebut = debut;
    dateheureFin = fin;
    const JsonValue ext = evt->item(QStringLiteral("extendedProperties"));
    // The private properties are optional. Without a NumLoc among them, numloc keeps its earlier
    // value.
    if (ext.kind() == JsonValue::Kind::Dictionary && ext.dictionary()->exists(QStringLiteral("private"))) {
        const JsonValue priv = ext.dictionary()->item(QStringLiteral("private"));
        if (priv.kind() == JsonValue::Kind::Dictionary && priv.dictionary()->exists(QStringLiteral("NumLoc")))
            numloc = gcalMemberText(priv.dictionary(), QStringLiteral("NumLoc"));
    }
    Couleur = gcalMemberText(evt, QStringLiteral("colorId"));
}

void GCalEvent::fromJSONObject(const QJsonObject& evt)
{
    const QString startDate = jsonPathText(evt, QStringLiteral("start.date"));
    // An event with both forms of start counts as timed, here and in the choice of the end below.
    dateheureDebut = gcalWhen(jsonPathText(evt, QStringLiteral("start.dateTime")), startDate);
    // An all-day event has no end of its own: it gets no duration.
    dateheureFin = startDate.isEmpty() || !jsonPathText(evt, QStringLiteral("start.dateTime")).isEmpty()
                       ? gcalWhen(jsonPathText(evt, QStringLiteral("end.dateTime")), QString())
                       : noDate();
    // An absent stamp becomes noDate(), because the date passed with it is empty.
    created = gcalWhen(jsonPathText(evt, QStringLiteral("created")), QString());
    updated = gcalWhen(jsonPathText(evt, QStringLiteral("updated")), QString());
    id = jsonPathText(evt, QStringLiteral("id"));
    Titre = jsonPathText(evt, QStringLiteral("summary"));
    Lieu = jsonPathText(evt, QStringLiteral("location"));
    // In memory the lines end in CR LF; gcalDescriptionForGoogle turns them back when the event is
    // written.
    Description = jsonPathText(evt, QStringLiteral("description")).replace(u'\n', kGcalCrLf);
    numloc = jsonPathText(evt, QStringLiteral("extendedProperties.private.NumLoc"));
    RaisonSociale = jsonPathText(evt, QStringLiteral("extendedProperties.private.RaisonSociale"));
    Couleur = jsonPathText(evt, QStringLiteral("colorId"));
    status = jsonPathText(evt, QStringLiteral("status"));
    const QJsonArray people = evt.value(QStringLiteral("attendees")).toArray();
    for (const QJsonValue& p : people) {
        // Both lists get an entry for each person, empty when the member is missing, so that one
        // index means the same person in both, as gcalAttendees expects.
        attendeesMail << p.toObject().value(QStringLiteral("email")).toString();
        attendees << p.toObject().value(QStringLiteral("displayName")).toString();
    }
    RecurringEventId = jsonPathText(evt, QStringLiteral("RecurringEventId"));
    visibilite = jsonPathText(evt, QStringLiteral("visibility"));
}

// Writes the event with its id and private properties. Empty texts such as the location are still
// sent as "", but visibility and attendees are left out when empty.
QString GCalEvent::evtToJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("id"), id);
    o.insert(QStringLiteral("summary"), Titre);
    o.insert(QStringLiteral("description"), gcalDescriptionForGoogle(Description));
    o.insert(QStringLiteral("location"), Lieu);
    o.insert(QStringLiteral("colorId"), Couleur);
    o.insert(QStringLiteral("creator"), QJsonObject{{QStringLiteral("email"), readSetting(keys::MonEmail)}});
    o.insert(QStringLiteral("start"), gcalWhenObject(dateheureDebut));
    o.insert(QStringLiteral("end"), gcalWhenObject(dateheureFin));
    if (!visibilite.isEmpty())
        o.insert(QStringLiteral("visibility"), visibilite);
    if (!attendees.isEmpty())
        o.insert(QStringLiteral("attendees"), gcalAttendees(*this));
    o.insert(QStringLiteral("extendedProperties"),
             QJsonObject{{QStringLiteral("private"), QJsonObject{{QStringLiteral("Editeur"), QStringLiteral("Duranval")},
                                                                 {QStringLiteral("NumLoc"), numloc},
                                                                 {QStringLiteral("RaisonSociale"), RaisonSociale}}}});
    const QString body = gcalCompact(o);
    JournaliserDebug(QStringLiteral("evtToJson"), QStringLiteral("evtToJson"), body);
    return body;
}

// A narrower body than evtToJson: it has no id, creator, Editeur or NumLoc. An empty Lieu or
// RaisonSociale is omitted, so the body says nothing about it and doesn't send a blank.
QString GCalEvent::MAJevtToJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("summary"), Titre);
    o.insert(QStringLiteral("description"), gcalDescriptionForGoogle(Description));
    if (!Lieu.isEmpty())
        o.insert(QStringLiteral("location"), Lieu);
    o.insert(QStringLiteral("colorId"), Couleur);
    o.insert(QStringLiteral("start"), gcalWhenObject(dateheureDebut));
    o.insert(QStringLiteral("end"), gcalWhenObject(dateheureFin));
    if (!visibilite.isEmpty())
        o.insert(QStringLiteral("visibility"), visibilite);
    if (!attendees.isEmpty())
        o.insert(QStringLiteral("attendees"), gcalAttendees(*this));
    if (!RaisonSociale.isEmpty())
        o.insert(QStringLiteral("extendedProperties"),
                 QJsonObject{{QStringLiteral("private"), QJsonObject{{QStringLiteral("RaisonSociale"), RaisonSociale}}}});
    const QString body = gcalCompact(o);
    JournaliserDebug(QStringLiteral("MAJevtToJson"), QStringLiteral("MAJevtToJson"), body);
    return body;
}

// Keeps a fixed layout, one member per line, joined by CR LF. Each value goes through gcalQuoted,
// without which a quote or line break in a title would break the JSON. Unlike the two writers
// above, it keeps the CR of the description, in escaped form.
QString GCalEvent::toJsonString() const
{
    QStringList lines;
    lines << QStringLiteral("{ ");
    // Each line carries its own trailing comma, so leaving this one out can't upset the list.
    if (!id.isEmpty())
        lines << QStringLiteral(" \"id\": \"") + gcalQuoted(id) + QStringLiteral("\",");
    lines << QStringLiteral(" \"summary\": \"") + gcalQuoted(Titre) + QStringLiteral("\",");
    lines << QStringLiteral(" \"description\": \"") + gcalQuoted(Description) + QStringLiteral("\",");
    lines << QStringLiteral(" \"location\": \"") + gcalQuoted(Lieu) + QStringLiteral("\",");
    lines << QStringLiteral(" \"colorId\": \"") + gcalQuoted(Couleur) + QStringLiteral("\",");
    lines << QStringLiteral(" \"start\": {  \"dateTime\": \"") + rfc3339(dateheureDebut)
                 + QStringLiteral("\",  \"timeZone\": \"Etc/UTC\" },");
    lines << QStringLiteral(" \"end\": {  \"dateTime\": \"") + rfc3339(dateheureFin)
                 + QStringLiteral("\",  \"timeZone\": \"Etc/UTC\" },");
    lines << QStringLiteral(" \"extendedProperties\": {    \"private\": {");
    lines << QStringLiteral(" \"Editeur\": \"Duranval\",");
    // The last member takes no comma. Its line closes "private" and "extendedProperties", and the
    // next closes the event.
    lines << QStringLiteral(" \"NumLoc\": \"") + gcalQuoted(numloc) + QStringLiteral("\"}  }");
    lines << QStringLiteral("}");
    return lines.join(kGcalCrLf);
}

// Plain text for reading, not for parsing: values are not escaped, so a description may spread
// over several lines.
QString GCalEvent::ToString() const
{
    return QStringList{QStringLiteral("Titre:") + Titre,
                       QStringLiteral("Description:") + Description,
                       QStringLiteral("Lieu:") + Lieu,
                       QStringLiteral("Debut:") + gcalDefaultDateText(dateheureDebut),
                       QStringLiteral("Fin:") + gcalDefaultDateText(dateheureFin),
                       QStringLiteral("NumLoc:") + numloc,
                       QStringLiteral("IdGoogle:") + id}
        .join(kGcalCrLf);
}

// Turns a scalar found at the path into text. A missing member, a null, an object and an array all
// give "", so callers can't tell them apart.
QString jsonPathText(const QJsonObject& root, const QString& path)
{
    const QJsonValue v = gcalPathValue(root, path);
    if (v.isString())
        return v.toString();
    // 17 significant digits are enough to restore any double. A whole number stays short, 5 giving
    // "5", but 0.1 gives "0.10000000000000001".
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 17);
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return QString();
}

}
