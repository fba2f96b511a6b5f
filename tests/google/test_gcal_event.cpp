// The Google event record: the two request bodies, reading an answer and an item of a list,
// and the local/UTC conversions across a daylight-saving change.
#include "google/GCalEvent.h"

#include "shared/ProgramState.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <ctime>

using namespace orv::google;

namespace {

// Serves both to check bodies the record produces and to build input items. Invalid JSON is
// recorded as a failure with its text, and the test goes on with an empty object.
QJsonObject parsed(const QString& body)
{
    QJsonParseError err;
    const QJsonDocument d = QJsonDocument::fromJson(body.toUtf8(), &err);
    EXPECT_EQ(err.error, QJsonParseError::NoError) << qPrintable(body);
    return d.object();
}

// Runs the test body in Paris time (restored after).
class ParisTime {
public:
    // Must be created before the first conversion in a test. Tests without it run in the machine's
    // zone, so they should not expect fixed local hours.
    ParisTime() : old(qgetenv("TZ"))
    {
        qputenv("TZ", "Europe/Paris");
        // The C library keeps the zone it has read; without this call the changed variable might
        // not be noticed.
        tzset();
    }
    ~ParisTime()
    {
        // qgetenv gives an empty value for a missing variable too, so an empty one is removed on
        // the way out.
        if (old.isEmpty())
            qunsetenv("TZ");
        else
            qputenv("TZ", old);
        tzset();
    }
    QByteArray old;
};

}  // namespace

TEST(GCalEvent, ClearedRecordBodies)
{
    ParisTime paris;
    orv::state().setSetting(QStringLiteral("MonEmail"), QStringLiteral("moi@cabinet.fr"));
    GCalEvent e;
    e.attendees << QStringLiteral("A");
    e.attendeesMail << QStringLiteral("kept@x.fr");
    e.Clear();
    // Clear empties the attendees' names but leaves their mail addresses, so a record that is
    // reused still holds the old ones.
    EXPECT_TRUE(e.attendees.isEmpty());
    EXPECT_EQ(e.attendeesMail, QStringList{"kept@x.fr"});

    const QJsonObject o = parsed(e.evtToJson());
    // The default "absent" separates a missing key from an empty one: these five have to be
    // present as empty strings.
    for (const char* k : {"id", "summary", "description", "location", "colorId"})
        EXPECT_EQ(o.value(QLatin1String(k)).toString(QStringLiteral("absent")), QString()) << k;
    EXPECT_FALSE(o.contains(QStringLiteral("visibility")));
    // Left out even though attendeesMail still holds an address.
    EXPECT_FALSE(o.contains(QStringLiteral("attendees")));
    EXPECT_EQ(o[QStringLiteral("creator")][QStringLiteral("email")].toString(), QStringLiteral("moi@cabinet.fr"));
    // 1 January 1900, 00:00 in Paris (UTC+00:09:21 then), sent in UTC.
    const QJsonObject start = o[QStringLiteral("start")].toObject();
    EXPECT_EQ(start[QStringLiteral("timeZone")].toString(), QStringLiteral("Etc/UTC"));
    // Compared by converting back, because the old offset makes the sent time an odd one: 00:00
    // less 9 min 21 s is 23:50:39 on 31 December 1899.
    EXPECT_EQ(GCalEvent::fromRfc3339(start[QStringLiteral("dateTime")].toString()), GCalEvent::noDate());
    const QJsonObject priv = o[QStringLiteral("extendedProperties")][QStringLiteral("private")].toObject();
    EXPECT_EQ(priv[QStringLiteral("Editeur")].toString(), QStringLiteral("Duranval"));
    // The creation body names NumLoc even when it is empty.
    EXPECT_TRUE(priv.contains(QStringLiteral("NumLoc")));

    // The update body leaves out the id, the creator, and an empty location or empty private
    // properties, where the creation body sends the first three of these keys even when blank.
    const QJsonObject upd = parsed(e.MAJevtToJson());
    for (const char* k : {"location", "extendedProperties", "id", "creator"})
        EXPECT_FALSE(upd.contains(QLatin1String(k))) << k;
    e.RaisonSociale = QStringLiteral("ACME");
    e.Lieu = QStringLiteral("Lyon");
    const QJsonObject upd2 = parsed(e.MAJevtToJson());
    // Once filled, both fields appear. The private part holds only RaisonSociale, since numloc is
    // still empty.
    EXPECT_EQ(upd2[QStringLiteral("location")].toString(), QStringLiteral("Lyon"));
    EXPECT_EQ(upd2[QStringLiteral("extendedProperties")][QStringLiteral("private")].toObject().keys(),
              QStringList{"RaisonSociale"});
}

// Local text uses CR LF and Google gets LF alone. Both bodies must agree, keep a final line break,
// and bring quotes, backslashes and tabs through JSON unchanged.
TEST(GCalEvent, DescriptionLinesReachGoogleWhole)
{
    struct Case {
        QString local;
        QString sent;
    };
    const Case cases[] = {
        {QStringLiteral("a\r\nb"), QStringLiteral("a\nb")},
        {QStringLiteral("a\r\n"), QStringLiteral("a\n")},
        {QStringLiteral("x\r\ny"), QStringLiteral("x\ny")},  // a one-character last line is kept
        {QStringLiteral("OK"), QStringLiteral("OK")},
        {QStringLiteral("quote \" and \\ and \t"), QStringLiteral("quote \" and \\ and \t")},
    };
    for (const Case& c : cases) {
        GCalEvent e;
        e.Clear();
        e.Description = c.local;
        EXPECT_EQ(parsed(e.evtToJson())[QStringLiteral("description")].toString(), c.sent) << qPrintable(c.local);
        EXPECT_EQ(parsed(e.MAJevtToJson())[QStringLiteral("description")].toString(), c.sent);
        // Looks at the raw body, so a carriage return in any field would show.
        EXPECT_FALSE(e.evtToJson().contains(u'\r'));
    }
}

// Reads an item as a list returns it, with times in two notations on either side of the change to
// summer time, then turns the record back into an update body.
TEST(GCalEvent, FromListItem)
{
    ParisTime paris;
    const QJsonObject item = parsed(QStringLiteral(R"({
        "id": "g1", "status": "confirmed", "summary": "RDV", "location": "Paris",
        "description": "l1\nl2", "colorId": "9", "visibility": "private", "RecurringEventId": "r1",
        "created": "2026-03-01T08:00:00Z", "updated": "2026-03-02T08:00:00.123Z",
        "start": {"dateTime": "2026-03-28T10:00:00+01:00"}, "end": {"dateTime": "2026-03-29T10:00:00Z"},
        "extendedProperties": {"private": {"NumLoc": "12", "RaisonSociale": "ACME"}},
        "attendees": [{"email": "a@x.fr", "displayName": "A"}, {"email": "b@x.fr"}, {"email": "c@x.fr", "displayName": "C"}]})"));
    GCalEvent e;
    e.Clear();
    e.fromJSONObject(item);
    EXPECT_EQ(e.id, QStringLiteral("g1"));
    // The reverse of the conversion made when sending: LF becomes CR LF again.
    EXPECT_EQ(e.Description, QStringLiteral("l1\r\nl2"));
    // The second attendee has no displayName and gets an empty string, which keeps names and
    // addresses at the same index.
    EXPECT_EQ(e.attendees, (QStringList{"A", "", "C"}));
    EXPECT_EQ(e.attendeesMail, (QStringList{"a@x.fr", "b@x.fr", "c@x.fr"}));
    EXPECT_EQ(e.RecurringEventId, QStringLiteral("r1"));
    EXPECT_EQ(e.visibilite, QStringLiteral("private"));
    EXPECT_EQ(e.numloc, QStringLiteral("12"));
    EXPECT_EQ(e.RaisonSociale, QStringLiteral("ACME"));
    EXPECT_EQ(e.dateheureDebut, QDateTime(QDate(2026, 3, 28), QTime(10, 0)));
    // The end falls after the change to summer time: 10:00 UTC is 12:00 in Paris.
    EXPECT_EQ(e.dateheureFin, QDateTime(QDate(2026, 3, 29), QTime(12, 0)));
    // 08:00 UTC is 09:00 in Paris winter time, and the 123 milliseconds are dropped.
    EXPECT_EQ(e.updated, QDateTime(QDate(2026, 3, 2), QTime(9, 0, 0)));
    // Sent back in UTC.
    const QJsonObject body = parsed(e.MAJevtToJson());
    // Each date uses its own offset: the start goes back one hour, from 10:00 to 09:00, and the
    // end two hours, from 12:00 to 10:00.
    EXPECT_EQ(body[QStringLiteral("start")][QStringLiteral("dateTime")].toString(), QStringLiteral("2026-03-28T09:00:00Z"));
    EXPECT_EQ(body[QStringLiteral("end")][QStringLiteral("dateTime")].toString(), QStringLiteral("2026-03-29T10:00:00Z"));

    // An all-day item sits at 00:00 of its day, without an end.
    GCalEvent day;
    day.Clear();
    day.fromJSONObject(parsed(QStringLiteral(R"({"id": "d", "start": {"date": "2026-05-01"}, "end": {"date": "2026-05-02"}})")));
    // The date is read as local midnight. Taken as UTC midnight it would show 02:00 in Paris in
    // May.
    EXPECT_EQ(day.dateheureDebut, QDateTime(QDate(2026, 5, 1), QTime(0, 0)));
    EXPECT_EQ(day.dateheureFin, GCalEvent::noDate());
}

// fromJson fills an existing record without clearing it first, so a value the text does not
// mention stays as it was.
TEST(GCalEvent, FromJsonText)
{
    GCalEvent e;
    e.numloc = QStringLiteral("kept");
    e.fromJson(QStringLiteral(R"({"id": "x1", "summary": "S", "colorId": "5",
        "start": {"dateTime": "2026-01-15T09:30:00Z"}, "end": {"dateTime": "2026-01-15T10:00:00Z"}})"));
    EXPECT_EQ(e.id, QStringLiteral("x1"));
    EXPECT_EQ(e.Couleur, QStringLiteral("5"));
    EXPECT_EQ(e.numloc, QStringLiteral("kept"));  // no extendedProperties: unchanged
    // start and end may be empty objects, but they have to be there: the list below includes a
    // text without them, which throws.
    e.fromJson(QStringLiteral(R"({"start": {}, "end": {}, "extendedProperties": {"private": {"NumLoc": "7"}}})"));
    EXPECT_EQ(e.numloc, QStringLiteral("7"));

    // Rejected in turn: an array, text that is not JSON, an object without start and end, and a
    // null where a string is needed. A new record is used for each.
    for (const char* bad : {"[1]", "text", R"({"id": "no start"})", R"({"start": {}, "end": {}, "summary": null})"}) {
        GCalEvent f;
        EXPECT_THROW(f.fromJson(QString::fromUtf8(bad)), std::runtime_error) << bad;
    }
}

TEST(GCalEvent, TextFormsAndUtc)
{
    GCalEvent e;
    e.Clear();
    // This form shows dates without a time, and the cleared dates appear as 1 January 1900.
    EXPECT_EQ(e.ToString(), QStringLiteral("Titre:\r\nDescription:\r\nLieu:\r\nDebut:01/01/1900\r\nFin:01/01/1900\r\nNumLoc:\r\nIdGoogle:"));
    e.id = QStringLiteral("i\"d");
    // The exact spacing and line breaks are part of what is checked, so the start and end are
    // compared literally. The quote in the id must be escaped, or the text would no longer parse.
    const QString hand = e.toJsonString();
    EXPECT_TRUE(hand.startsWith(QStringLiteral("{ \r\n \"id\": \"i\\\"d\",")));
    EXPECT_TRUE(hand.endsWith(QStringLiteral("\"NumLoc\": \"\"}  }\r\n}")));
    EXPECT_FALSE(QJsonDocument::fromJson(hand.toUtf8()).isNull());

    ParisTime paris;
    // Winter takes off one hour and summer two, so 10:30 gives 09:30 in January and 08:30 in July.
    // The result is an ordinary local QDateTime that carries the UTC clock reading; converting it
    // to UTC again would shift it twice.
    EXPECT_EQ(GCalEvent::LocalTimeToUTC(QDateTime(QDate(2021, 1, 15), QTime(10, 30))),
              QDateTime(QDate(2021, 1, 15), QTime(9, 30)));
    EXPECT_EQ(GCalEvent::LocalTimeToUTC(QDateTime(QDate(2021, 7, 15), QTime(10, 30))),
              QDateTime(QDate(2021, 7, 15), QTime(8, 30)));
}
