// The Google synchronisation against the local fake (scripts/servers/gcal.start; the
// ORV_TEST_GCAL_* and ORV_TEST_CA_FILE variables of scripts/test), on an embedded base:
//   - the first run with 1,000 local events and 1,000 Google items (target: under 60 s);
//     the fake gives pages as large as Google does (2,500 events);
//   - a run where nothing changed, over 5,000 links (target: under 2 s);
//   - the lenient JSON reader on a 2 MB event list (target: 20 MB/s or more).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUuid>

#include "database/Database.h"
#include "database/SharedDatabase.h"
#include "google/GCalEvent.h"
#include "google/GCalSync.h"
#include "google/GoogleAuth.h"
#include "google/GoogleConfig.h"
#include "google/GoogleHttp.h"
#include "google/JsonReader.h"
#include "google/OAuthLoopback.h"
#include "platform/HttpRequest.h"
#include "shared/Clock.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"

#include <QEventLoop>
#include <QTimer>
#include <thread>

using namespace orv;

namespace {

// QCoreApplication keeps a reference to argc and uses argv for its whole life, so both are
// globals. Those of one source file are initialised in order, hence their place before the
// application object.
int appArgc = 1;
char appName[] = "bench_google_sync";
char* appArgv[] = {appName, nullptr};
// The event loop, the timer and the sockets need an application object; this one exists before
// main runs and is never deleted.
QCoreApplication* const app = new QCoreApplication(appArgc, appArgv);
const QString kCalendar = QStringLiteral("primary-cal@example");

// Requests made by the bench itself accept the certificate authority named in the environment, as
// the fake is a local server. The synchronisation gets the same file through the CertificatsAC
// setting.
platform::NetOptions benchOptions()
{
    platform::NetOptions o;
    o.caFile = qEnvironmentVariable("ORV_TEST_CA_FILE");
    return o;
}

// A control request to the fake.
void benchControl(platform::HttpSession& session, const QString& root, const QString& what, const QJsonObject& body)
{
    platform::HttpRequete r;
    r.methode = "POST";
    r.url = root + QStringLiteral("/_control/") + what;
    r.corps = QJsonDocument(body).toJson(QJsonDocument::Compact);
    r.typeContenu = "application/json";
    session.request(r, benchOptions());
}

// A tenant of the fake, the account linked; its pages as large as Google's (2,500 events).
bool benchConnect(QString& root)
{
    // Without the fake's address nothing is set up, and the callers skip their benchmark with an
    // error instead of timing it.
    if (qEnvironmentVariable("ORV_TEST_GCAL_URL").isEmpty())
        return false;
    // A fresh UUID gives each call a tenant of its own, so the events of one benchmark do not show
    // up in the next. The address goes back to the caller through the reference, for its control
    // requests.
    root = qEnvironmentVariable("ORV_TEST_GCAL_URL") + QStringLiteral("/t/") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    google::GoogleConfig c;
    c.clientId = qEnvironmentVariable("ORV_TEST_GCAL_CLIENT_ID");
    c.clientSecret = qEnvironmentVariable("ORV_TEST_GCAL_CLIENT_SECRET");
    c.consentUrl = root + QStringLiteral("/o/oauth2/auth");
    c.tokenUrl = root + QStringLiteral("/token");
    c.apiUrl = root;
    google::setGoogleConfigOverride(&c);
    state().setSetting(QStringLiteral("CertificatsAC"), qEnvironmentVariable("ORV_TEST_CA_FILE"));
    state().setSetting(QStringLiteral("AgendaId"), kCalendar);
    google::dateMinSynchro() = QDateTime();
    google::OAuthLoopback loopback;
    loopback.listen();
    QEventLoop loop;
    // The code arrives while loop.exec() runs below; storing it and leaving the loop lets the
    // setup go on to the token.
    QObject::connect(&loopback, &google::OAuthLoopback::codeReceived, &loop, [&](const QString& code) {
        google::googleAuth().authCode = code;
        loop.quit();
    });
    const QString consent = google::consentAddress(QString(), loopback.redirectUri());
    // This thread plays the browser: it asks for the consent page, takes the Location header of
    // the answer and visits it, which brings the code to the loopback. It must not be the main
    // thread, whose event loop has to be free to serve that visit. The address is captured by
    // value because the thread is detached.
    std::thread([consent] {
        platform::HttpRequete r;
        r.url = consent;
        const auto e = platform::httpRequest(r, benchOptions());
        platform::httpGet(QString::fromLatin1(e.entete("Location")));
    }).detach();
    // If no code comes within 20 seconds the loop ends anyway, and the token request below decides
    // whether the account counts as linked.
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    platform::HttpSession session;
    benchControl(session, root, QStringLiteral("page"), QJsonObject{{"max", 2500}});
    return google::getAuthToken(false).ok;
}

// Starts run from tomorrow over 25 days, on the hour from 8:00 to 17:00, each event lasting an
// hour. Item 37 falls 13 days ahead at 15:00. The pattern repeats every 50 items, so 1,000 items
// share 50 start times.
void benchPutGoogleItems(const QString& root, int n)
{
    platform::HttpSession session;
    for (int i = 0; i < n; ++i) {
        const QDateTime start = QDateTime(Clock::today().addDays(1 + i % 25), QTime(8 + i % 10, 0));
        const QJsonObject ev{{"summary", QStringLiteral("Google %1").arg(i)},
                             {"description", QStringLiteral("Rendez-vous Google n°%1 (Rendez-vous / Entretien)").arg(i)},
                             {"start", QJsonObject{{"dateTime", google::GCalEvent::rfc3339(start)}}},
                             {"end", QJsonObject{{"dateTime", google::GCalEvent::rfc3339(start.addSecs(3600))}}}};
        benchControl(session, root, QStringLiteral("event"), QJsonObject{{"calendar", kCalendar}, {"event", ev}});
    }
}

// Local events start at half past the hour, from 9:30 to 17:30, so none begins at the same time as
// a Google item. Event 37 falls 13 days ahead at 10:30.
bool benchBase(QTemporaryDir& dir, int localEvents)
{
    SqliteTarget t;
    t.path = QDir(dir.path()).filePath(QStringLiteral("Lumacontact.dat"));
    t.createIfMissing = true;
    Database db = Database::sqlite(t);
    if (!db.open())
        return false;
    state().Chemin = dir.path();
    state().Utilisateur = QStringLiteral("Claire");
    // A single transaction for all the rows: SQLite would otherwise commit each insert by itself,
    // which makes thousands of them slow.
    db.beginTransaction();
    for (int i = 0; i < localEvents; ++i) {
        const QDateTime when(Clock::today().addDays(1 + i % 25), QTime(9 + i % 9, 30));
        db.execute(QStringLiteral("Insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, Detail, DtMAJ) "
                                  "values (?,?,?,?,?,?)"),
                   {0, when, when.addDays(-5), QStringLiteral("Claire"),
                    QStringLiteral("Entretien local n°%1 (Rendez-vous / Entretien)").arg(i), Clock::now().addSecs(-3600)});
    }
    db.commit();
    db.close();
    // The shared handle is emptied so that it cannot stay on the base of an earlier benchmark.
    BaseCommune() = Database();
    return true;
}

void BM_FirstRun(benchmark::State& st)
{
    QString root;
    QTemporaryDir dir;
    // Connecting comes first, and the base is not created when it fails. All this setup stays
    // outside the timed loop.
    if (!benchConnect(root) || !benchBase(dir, 1000)) {
        st.SkipWithError("no Google fake");
        return;
    }
    benchPutGoogleItems(root, 1000);
    MessageRecorder messages;
    for (auto _ : st)
        google::syncEvents();
    st.counters["liens"] = OuvrirBase().scalar(QStringLiteral("Select Count(*) from SyncGCal")).toDouble();
    // The shared connection is closed before the function returns, because QTemporaryDir then
    // deletes the folder holding the base.
    BaseCommune().close();
    BaseCommune() = Database();
}
// One iteration only: a second synchronisation would find the links already made and no longer
// measure a first run.
BENCHMARK(BM_FirstRun)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_NothingChanged(benchmark::State& st)
{
    QString root;
    QTemporaryDir dir;
    if (!benchConnect(root) || !benchBase(dir, 5000)) {
        st.SkipWithError("no Google fake");
        return;
    }
    MessageRecorder messages;
    // Done before the timed loop, so the cost of creating the links stays out of the result.
    google::syncEvents();  // links the 5,000 events
    for (auto _ : st)
        google::syncEvents();
    st.counters["liens"] = OuvrirBase().scalar(QStringLiteral("Select Count(*) from SyncGCal")).toDouble();
    BaseCommune().close();
    BaseCommune() = Database();
}
BENCHMARK(BM_NothingChanged)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_ParseJson(benchmark::State& st)
{
    QJsonArray items;
    for (int i = 0; items.size() < 4000; ++i)
        items.append(QJsonObject{{"kind", "calendar#event"}, {"id", QStringLiteral("%1abcdef0123456789").arg(i)},
                                 {"status", "confirmed"}, {"summary", QStringLiteral("Entretien n°%1 chez ACME").arg(i)},
                                 {"description", QStringLiteral("Première ligne\nDeuxième ligne « é » %1").arg(i)},
                                 {"start", QJsonObject{{"dateTime", "2026-03-01T10:00:00+01:00"}}},
                                 {"end", QJsonObject{{"dateTime", "2026-03-01T11:00:00+01:00"}}},
                                 {"sequence", i}, {"attendees", QJsonArray{QJsonObject{{"email", "a@b.fr"}, {"displayName", "A"}}}}});
    // toJson() without an argument indents, so the reader also goes through line breaks and
    // spaces. The text is decoded to a QString here, outside the timing.
    const QString text = QString::fromUtf8(QJsonDocument(QJsonObject{{"items", items}}).toJson());
    for (auto _ : st)
        benchmark::DoNotOptimize(google::ParseJson(text));
    // The rate counts UTF-8 bytes, as sent over the network, not QString characters: an "é" counts
    // for two.
    st.SetBytesProcessed(int64_t(st.iterations()) * text.toUtf8().size());
    // Reported beside the measured rate for comparison; nothing in this function fails when the
    // rate is lower.
    st.counters["target_min_bytes_per_second"] = 20e6;
}
BENCHMARK(BM_ParseJson)->Unit(benchmark::kMillisecond);

}  // namespace
