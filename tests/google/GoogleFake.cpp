/*
 * Connects the program's Google code to a local fake server and gives tests control over that
 * server. The constructor redirects the consent, token and API addresses to a path of its own and
 * resets the global Google state; the destructor removes the redirection. Control requests go
 * through control() to the same path, so they act on the data the program sees. connect() plays a
 * full consent, with browse() in the browser's role on a second thread.
 */
#include "GoogleFake.h"

#include "google/GCalRequests.h"
#include "google/GCalSync.h"
#include "google/GoogleAuth.h"
#include "google/GoogleConfig.h"
#include "google/GoogleHttp.h"
#include "google/OAuthLoopback.h"
#include "platform/HttpRequest.h"
#include "shared/ProgramState.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QTimer>
#include <QUrl>
#include <QUuid>

#include <thread>

namespace orv::test {

namespace {

// For the requests the fixture makes itself. The program's own requests get the same CA file
// through the CertificatsAC setting in the constructor.
platform::NetOptions fakeOptions()
{
    platform::NetOptions o;
    o.caFile = qEnvironmentVariable("ORV_TEST_CA_FILE");
    return o;
}

}  // namespace

bool GoogleFake::available()
{
    return !qEnvironmentVariable("ORV_TEST_GCAL_URL").isEmpty();
}

GoogleFake::GoogleFake()
{
    // A new UUID per fixture keeps events, tokens and faults of one test out of another's sight on
    // the shared server.
    root_ = qEnvironmentVariable("ORV_TEST_GCAL_URL") + QStringLiteral("/t/")
          + QUuid::createUuid().toString(QUuid::WithoutBraces);
    google::GoogleConfig c;
    c.clientId = qEnvironmentVariable("ORV_TEST_GCAL_CLIENT_ID");
    c.clientSecret = qEnvironmentVariable("ORV_TEST_GCAL_CLIENT_SECRET");
    c.consentUrl = root_ + QStringLiteral("/o/oauth2/auth");
    c.tokenUrl = root_ + QStringLiteral("/token");
    c.apiUrl = root_;
    google::setGoogleConfigOverride(&c);
    ProgramState& st = state();
    st.setSetting(QStringLiteral("CertificatsAC"), qEnvironmentVariable("ORV_TEST_CA_FILE"));
    st.setSetting(QStringLiteral("AgendaId"), QStringLiteral("primary-cal@example"));
    st.setSetting(QStringLiteral("GoogleUsername"), QStringLiteral("recruteur@example.fr"));
    // This state is global and outlives a test, so whatever the previous one left is reset before
    // the first request.
    google::clearAuth();
    google::googleAuth() = google::GoogleAuthState();
    google::gcal() = google::GCalState();
    google::dateMinSynchro() = QDateTime();
    // Waits that go through this hook return at once, so tests that provoke retries do not slow
    // down.
    google::googleHttpHooks().sleep = [](int) {};
}

GoogleFake::~GoogleFake()
{
    google::setGoogleConfigOverride(nullptr);
    google::resetGoogleHttpHooks();
    google::clearAuth();
}

// The body is sent for POST only. An answer that is not a JSON object comes back as an empty
// object, so log() and events() then return empty arrays.
QJsonObject GoogleFake::control(const QByteArray& method, const QString& what, const QJsonObject& body)
{
    platform::HttpRequete r;
    r.methode = method;
    r.url = root_ + QStringLiteral("/_control/") + what;
    if (method == "POST") {
        r.corps = QJsonDocument(body).toJson(QJsonDocument::Compact);
        r.typeContenu = "application/json";
    }
    // One connection for the fixture's control requests (the fixture lives on one thread).
    static platform::HttpSession session;
    const platform::HttpEchange e = session.request(r, fakeOptions());
    return QJsonDocument::fromJson(e.reponse.corps).object();
}

void GoogleFake::fault(const QJsonObject& spec)
{
    control("POST", QStringLiteral("fault"), spec);
}

QJsonObject GoogleFake::putEvent(const QString& calendar, const QJsonObject& event)
{
    return control("POST", QStringLiteral("event"), QJsonObject{{QStringLiteral("calendar"), calendar},
                                                               {QStringLiteral("event"), event}});
}

void GoogleFake::setClock(const QDateTime& at)
{
    // The time is converted to UTC before the literal Z is added; an invalid date is sent as an
    // empty string.
    control("POST", QStringLiteral("clock"),
            QJsonObject{{QStringLiteral("now"), at.isValid() ? at.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz'Z'"))
                                                              : QString()}});
}

void GoogleFake::expireTokens()
{
    control("POST", QStringLiteral("expire"));
}

void GoogleFake::revokeTokens()
{
    control("POST", QStringLiteral("revoke"));
}

QJsonArray GoogleFake::log()
{
    return control("GET", QStringLiteral("log")).value(QStringLiteral("items")).toArray();
}

QJsonArray GoogleFake::events(const QString& calendar)
{
    // Calendar ids can hold reserved characters: "primary-cal@example" has to travel as
    // "primary-cal%40example".
    return control("GET", QStringLiteral("events?calendar=") + QString::fromLatin1(QUrl::toPercentEncoding(calendar)))
        .value(QStringLiteral("items"))
        .toArray();
}

void GoogleFake::browse(const QString& consentAddress)
{
    // Needs its own thread: the listener answers from the caller's event loop, which a blocking
    // request there would stall. The address is captured by copy because the detached thread can
    // outlive this call.
    std::thread([consentAddress] {
        platform::HttpRequete r;
        r.url = consentAddress;
        const platform::HttpEchange consent = platform::httpRequest(r, fakeOptions());
        // The redirection is followed by hand with a second request. Without a Location header
        // nobody calls the listener, and connect() waits until its timer ends.
        const QString back = QString::fromLatin1(consent.entete("Location"));
        if (!back.isEmpty())
            platform::httpGet(back);
    }).detach();
}

// The order matters: the listener must be open before its redirect address goes into the consent,
// and the signal connected before the browser starts. The code is stored in the global state
// before the loop ends, ready for getAuthToken.
bool GoogleFake::connect()
{
    google::OAuthLoopback loopback;
    if (!loopback.listen())
        return false;
    QEventLoop loop;
    QObject::connect(&loopback, &google::OAuthLoopback::codeReceived, &loop, [&](const QString& code) {
        google::googleAuth().authCode = code;
        loop.quit();
    });
    // Ends the wait after 20 seconds if no code arrives, so a failed consent cannot hang the test
    // run.
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    browse(google::consentAddress(QStringLiteral("recruteur@example.fr"), loopback.redirectUri()));
    loop.exec();
    return google::getAuthToken(false).ok;
}

}
