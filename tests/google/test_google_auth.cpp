// The Google account link against the local fake: consent through the loopback listener,
// code exchange, refresh, refusals, and that no secret reaches an address or a log.
#include "GoogleFake.h"

#include "google/GCalRequests.h"
#include "google/GoogleAuth.h"
#include "google/GoogleConfig.h"
#include "google/GoogleHttp.h"
#include "google/OAuthLoopback.h"
#include "shared/Clock.h"
#include "shared/Logs.h"
#include "shared/ProgramState.h"
#include "users/Settings.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QTimer>
#include <QUrlQuery>

using namespace orv;
using namespace orv::google;

namespace {

// Each test builds its own GoogleFake, runs the account-link calls against it and reads the
// outcome through the shared state: the token accessors, googleAuth() and the settings text. Order
// inside a test matters: connect() comes before whatever needs tokens, and clearAuth() or a fresh
// GoogleAuthState prepares the unlinked cases. The fake is also the witness, since its log shows
// what was sent and its faults shape the answers. The helper here returns a whole file as text,
// and an empty string when the file cannot be opened.
QString readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}  // namespace

TEST(GoogleAuth, ConsentThenTokensAndSavedSettings)
{
    ORV_REQUIRE_GCAL();
    test::GoogleFake fake;
    ASSERT_TRUE(fake.connect());
    EXPECT_TRUE(googleAuth().authOk);
    EXPECT_TRUE(accessToken().startsWith(QStringLiteral("ya29.")));
    EXPECT_TRUE(refreshToken().startsWith(QStringLiteral("1//")));
    EXPECT_TRUE(isTokenValid());
    // A margin, not an exact lifetime: the expiry must lie more than 50 minutes ahead, so time
    // spent on the exchange does not fail the check.
    EXPECT_GT(tokenExpiry(), Clock::now().addSecs(3000));
    EXPECT_TRUE(googleAuth().authCode.isEmpty());  // a code serves once

    // The settings text carries the five fields, and reading it back restores them.
    const QString access = accessToken(), refresh = refreshToken();
    const QString text = texteParametres(RowKind::User);
    // Checks the order as well as the values: the refresh token directly follows the access token
    // after a ";;;" separator.
    EXPECT_TRUE(text.contains(QStringLiteral("GTokenAccess=") + access + QStringLiteral(";;;") + refresh));
    // Clearing first proves that the tokens found afterwards were read from the text and not
    // simply left in memory.
    clearAuth();
    EXPECT_TRUE(accessToken().isEmpty());
    EXPECT_FALSE(isTokenValid());
    lireParametresLigne(text, RowKind::User);
    EXPECT_EQ(accessToken(), access);
    EXPECT_EQ(refreshToken(), refresh);
    EXPECT_TRUE(isTokenValid());

    // Starting on tokens restored from text must not ask for a new consent.
    initGoogleServices();
    EXPECT_FALSE(googleAuth().authRequired);
    EXPECT_TRUE(googleAuth().authOk);
    // The token goes in a header, never in an address.
    for (const QJsonValue& r : fake.log()) {
        EXPECT_FALSE(r[QStringLiteral("query")].toString().contains(QStringLiteral("access_token"))) << qPrintable(r[QStringLiteral("path")].toString());
        if (r[QStringLiteral("path")].toString().startsWith(QStringLiteral("/calendar"))) {
            EXPECT_TRUE(r[QStringLiteral("bearer")].toBool());
        }
    }
}

TEST(GoogleAuth, ConsentAddressAndReturnChecks)
{
    ORV_REQUIRE_GCAL();
    test::GoogleFake fake;
    const QString address = consentAddress(QStringLiteral("a+b@x.fr"), QStringLiteral("http://127.0.0.1:1234"));
    const QUrlQuery q(QUrl(address).query());
    // By default QUrlQuery leaves "%2B" encoded, so the hint and the redirect address are compared
    // fully decoded.
    EXPECT_EQ(q.queryItemValue(QStringLiteral("login_hint"), QUrl::FullyDecoded), QStringLiteral("a+b@x.fr"));
    EXPECT_EQ(q.queryItemValue(QStringLiteral("code_challenge_method")), QStringLiteral("S256"));
    EXPECT_EQ(q.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded), QStringLiteral("http://127.0.0.1:1234"));
    const QString state1 = q.queryItemValue(QStringLiteral("state"));
    EXPECT_GE(state1.size(), 24);
    EXPECT_NE(QUrlQuery(QUrl(consentAddress(QString(), QStringLiteral("http://127.0.0.1:1"))).query())
                  .queryItemValue(QStringLiteral("state")),
              state1);

    // A return with another state is refused, and the listener waits on.
    OAuthLoopback loopback;
    ASSERT_TRUE(loopback.listen());
    // The returned address is dropped; the call is there to issue a state before the browser comes
    // back with "forged".
    consentAddress(QString(), loopback.redirectUri());
    QString refusedWhy, code;
    QEventLoop loop;
    // Both outcomes end the loop, so a code accepted by mistake fails the checks at once instead
    // of waiting for the timer.
    QObject::connect(&loopback, &OAuthLoopback::refused, &loop, [&](const QString& why) {
        refusedWhy = why;
        loop.quit();
    });
    QObject::connect(&loopback, &OAuthLoopback::codeReceived, &loop, [&](const QString& c) {
        code = c;
        loop.quit();
    });
    // Bounds the wait at ten seconds. If neither signal comes, refusedWhy is still empty and the
    // first check below fails, where the test would otherwise hang.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    test::GoogleFake::browse(fake.root() + QStringLiteral("/o/oauth2/auth?client_id=")
                             + qEnvironmentVariable("ORV_TEST_GCAL_CLIENT_ID") + QStringLiteral("&redirect_uri=")
                             + QUrl::toPercentEncoding(loopback.redirectUri()) + QStringLiteral("&state=forged"));
    loop.exec();
    EXPECT_FALSE(refusedWhy.isEmpty());
    EXPECT_TRUE(code.isEmpty());
    EXPECT_TRUE(loopback.isListening());
}

// The stages run in order on one linked account: expired token, revoked token, code grant without
// a code, then no token at all. Each starts from the state the previous one left, or resets it
// first.
TEST(GoogleAuth, RefreshAndRefusals)
{
    ORV_REQUIRE_GCAL();
    test::GoogleFake fake;
    ASSERT_TRUE(fake.connect());
    const QString refresh = refreshToken();
    const QString firstAccess = accessToken();

    // An expired token is renewed first; the refresh keeps the refresh token.
    fake.expireTokens();
    setTokenExpiry(Clock::now());  // the expiry moment itself counts as expired
    EXPECT_FALSE(isTokenValid());
    EXPECT_TRUE(checkAuth().ok);
    // A changed access token shows that a refresh really took place; an ok result alone could also
    // come from keeping the old one.
    EXPECT_NE(accessToken(), firstAccess);
    EXPECT_EQ(refreshToken(), refresh);

    // Revoked: the refresh is refused, a new consent is required.
    fake.revokeTokens();
    setTokenExpiry(QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
    // Reset by hand so that the true found below can only come from the refused refresh.
    googleAuth().authRequired = false;
    EXPECT_FALSE(getAuthToken(true).ok);
    EXPECT_TRUE(googleAuth().authRequired);
    EXPECT_FALSE(checkAuth().ok);
    EXPECT_TRUE(googleAuth().authRequired);

    // A code grant without a code fails at the endpoint.
    googleAuth() = GoogleAuthState();
    // The argument picks the grant: true sends the refresh token, false exchanges the
    // authorisation code.
    EXPECT_FALSE(getAuthToken(false).ok);
    EXPECT_TRUE(googleAuth().authRequired);

    // checkAuth without a token sends nothing.
    clearAuth();
    // Counted after clearAuth(), so the comparison covers checkAuth() alone.
    const qsizetype before = fake.log().size();
    EXPECT_FALSE(checkAuth().ok);
    EXPECT_EQ(fake.log().size(), before);
}

TEST(GoogleAuth, NoSecretInTheLogs)
{
    ORV_REQUIRE_GCAL();
    test::GoogleFake fake;
    // Set before connect() so that the consent and the code exchange also run with debug logging
    // on.
    state().DebugMode = 1;
    ASSERT_TRUE(fake.connect());
    const QString access = accessToken(), refresh = refreshToken();
    // Answers that echo secrets, written to the error and debug logs.
    fake.fault({{"match", "/token"}, {"status", 400},
                {"body", QStringLiteral("{\"error\": \"invalid_grant\", \"refresh_token\": \"%1\", \"client_secret\": \"%2\"}")
                             .arg(refresh, qEnvironmentVariable("ORV_TEST_GCAL_CLIENT_SECRET"))}});
    EXPECT_FALSE(getAuthToken(true).ok);
    fake.fault({{"match", "calendarList"}, {"drop", true}});
    // The results of this call and of postEvent() are ignored: they are made for what they write
    // to the logs, one on a dropped connection, the other on a 500 whose body holds a token and a
    // code.
    CalendarListReq();
    GCalEvent e;
    e.Clear();
    fake.fault({{"match", "POST /calendar"}, {"status", 500}, {"body", QStringLiteral("Bearer %1 code=4/abc").arg(access)}});
    postEvent(e, QString());
    state().DebugMode = 0;
    const QString logs = readText(errorLogPath(QDate::currentDate())) + readText(debugLogPath(QDate::currentDate()));
    // Guards against an empty pass: readText() gives an empty string for an absent log, and no
    // secret would be found in that either.
    EXPECT_TRUE(logs.contains(QStringLiteral("getAuthToken")));
    // "4/abc" occurs only in the faked 500 body, so finding it would mean that body was logged
    // unmasked.
    for (const QString& secret : {access, refresh, qEnvironmentVariable("ORV_TEST_GCAL_CLIENT_SECRET"), QStringLiteral("4/abc")})
        EXPECT_FALSE(logs.contains(secret)) << qPrintable(secret);
    // The mask stops at the "&": the value of code is hidden, while its name and the following
    // parameter stay readable.
    EXPECT_EQ(maskGoogleSecrets(QStringLiteral("code=4/xyz&state=s")), QStringLiteral("code=****&state=s"));
}
