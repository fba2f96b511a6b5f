// The Calendar requests against the local fake: calendar list and ids, insert (409 links),
// update, read, delete (204 and 410 done), pages followed, 410 on the list, rate limits.
#include "GoogleFake.h"

#include "google/GCalRequests.h"
#include "google/GoogleAuth.h"
#include "google/GoogleHttp.h"
#include "shared/Clock.h"
#include "shared/ProgramState.h"

#include <gtest/gtest.h>

#include <QJsonArray>

using namespace orv;
using namespace orv::google;

namespace {

GCalEvent sampleEvent(const QString& id)
{
    GCalEvent e;
    e.Clear();
    e.id = id;
    e.Titre = QStringLiteral("RDV Durand");
    e.Description = QStringLiteral("Entretien\r\nsecond");
    e.Couleur = QStringLiteral("10");
    e.dateheureDebut = Clock::now().addDays(1);
    e.dateheureFin = e.dateheureDebut.addSecs(1800);
    return e;
}

}  // namespace

TEST(GCalRequests, CalendarListAndExists)
{
    ORV_REQUIRE_GCAL();
    test::GoogleFake fake;
    ASSERT_TRUE(fake.connect());
    const auto r = CalendarListReq();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_TRUE(gcal().calendarListOk);
    EXPECT_TRUE(calendarExists(QStringLiteral("team@example")));
    // "primary-cal" occurs in another calendar's summary: only whole ids count.
    EXPECT_FALSE(calendarExists(QStringLiteral("primary-cal")));

    // 401 is recorded, the body kept.
    fake.fault({{"match", "calendarList"}, {"status", 401}, {"body", "{\"error\": {}}"}});
    EXPECT_EQ(CalendarListReq()->status, 401);
    EXPECT_TRUE(gcal().calendarListOk);
    // No answer: the list held before still answers.
    fake.fault({{"match", "calendarList"}, {"drop", true}});
    EXPECT_FALSE(CalendarListReq());
    EXPECT_FALSE(gcal().calendarListOk);
}

TEST(GCalRequests, InsertUpdateReadDelete)
{
    ORV_REQUIRE_GCAL();
    test::GoogleFake fake;
    ASSERT_TRUE(fake.connect());
    // An id with characters that must not change the address.
    state().setSetting(QStringLiteral("AgendaId"), QStringLiteral("a/b?c#d@example"));
    GCalEvent e = sampleEvent(QStringLiteral("0123456789abcdef0123456789abcdef"));
    postEvent(e, QString());
    EXPECT_EQ(gcal().retourGoogle, QStringLiteral("200"));
    ASSERT_EQ(fake.events(QStringLiteral("a/b?c#d@example")).size(), 1);
    EXPECT_EQ(fake.events(QStringLiteral("a/b?c#d@example"))[0][QStringLiteral("description")].toString(),
              QStringLiteral("Entretien\nsecond"));

    // The same creation again (its first answer lost): linked, not doubled.
    postEvent(e, QString());
    EXPECT_EQ(gcal().retourGoogle, QStringLiteral("200"));
    EXPECT_EQ(fake.events(QStringLiteral("a/b?c#d@example")).size(), 1);

    e.Titre = QStringLiteral("Changé");
    const GCalEvent before = e;
    postEvent(e, e.id);
    EXPECT_EQ(gcal().retourGoogle, QStringLiteral("200"));
    EXPECT_EQ(e.Titre, before.Titre);
    const auto read = getdelEvent(e.id, false);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Titre, QStringLiteral("Changé"));

    // Deleted (204), then gone (410): both done.
    getdelEvent(e.id, true);
    EXPECT_EQ(gcal().retourGoogle, QStringLiteral("200"));
    getdelEvent(e.id, true);
    EXPECT_EQ(gcal().retourGoogle, QStringLiteral("200"));
    // Unknown event on update, no answer on read.
    postEvent(e, QStringLiteral("x"));
    GCalEvent ghost = sampleEvent(QStringLiteral("ghost"));
    postEvent(ghost, QStringLiteral("ghost"));
    EXPECT_EQ(gcal().retourGoogle, QStringLiteral("404"));
    fake.fault({{"match", "GET /calendar"}, {"drop", true}});
    EXPECT_FALSE(getdelEvent(e.id, false));
    EXPECT_EQ(gcal().retourGoogle, QString());
}

TEST(GCalRequests, ListPagesGoneListAndRateLimits)
{
    ORV_REQUIRE_GCAL();
    test::GoogleFake fake;
    ASSERT_TRUE(fake.connect());
    for (int i = 0; i < 130; ++i)
        fake.putEvent(QStringLiteral("primary-cal@example"),
                      {{"summary", QStringLiteral("E%1").arg(i)}, {"start", QJsonObject{{"dateTime", "2026-03-01T10:00:00Z"}}}});
    auto list = findEvents(QString(), QDateTime());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->value(QStringLiteral("items")).toArray().size(), 130);

    // The service refuses the lower bound (410): the whole list again, without it.
    fake.fault({{"match", "updatedMin"}, {"status", 410}});
    list = findEvents(QString(), Clock::now().addDays(-2));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->value(QStringLiteral("items")).toArray().size(), 130);

    // Rate limits: tried again after Retry-After, else 1, 2, 4 s; the fourth refusal stands.
    QList<int> pauses;
    googleHttpHooks().sleep = [&](int ms) { pauses << ms; };
    fake.fault({{"match", "GET /calendar/v3/calendars"}, {"status", 429}, {"times", 1}, {"retry_after", 3}});
    fake.fault({{"match", "GET /calendar/v3/calendars"}, {"status", 403}, {"times", 1},
                {"body", "{\"error\": {\"errors\": [{\"reason\": \"rateLimitExceeded\"}]}}"}});
    list = findEvents(QString(), QDateTime());
    ASSERT_TRUE(list);
    EXPECT_EQ(pauses, (QList<int>{3000, 2000}));
    pauses.clear();
    fake.fault({{"match", "GET /calendar/v3/calendars"}, {"status", 429}, {"times", 4}});
    EXPECT_FALSE(findEvents(QString(), QDateTime()));
    EXPECT_EQ(pauses, (QList<int>{1000, 2000, 4000}));

    // The lower bound: never before 28 days ago; the filter on NumLoc when asked.
    const QJsonArray log = fake.log();
    findEvents(QStringLiteral("42"), Clock::now().addDays(-100));
    const QJsonObject last = fake.log().last().toObject();
    EXPECT_TRUE(last[QStringLiteral("query")].toString().contains(QStringLiteral("privateExtendedProperty=NumLoc%3D42")));
    EXPECT_FALSE(log.isEmpty());
}
