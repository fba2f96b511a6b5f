#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// The Google fake that scripts/test starts (scripts/servers/gcal.start): each fixture takes a
// tenant of its own, points the installation's Google addresses at it and trusts the test CA.
namespace orv::test {

class GoogleFake {
public:
    GoogleFake();
    ~GoogleFake();
    static bool available();
    QString root() const { return root_; }

    // Control of the fake.
    void fault(const QJsonObject& spec);
    QJsonObject putEvent(const QString& calendar, const QJsonObject& event);
    // The time the fake gives its changes ("created", "updated"); invalid: the real time.
    void setClock(const QDateTime& at);
    void expireTokens();
    void revokeTokens();
    QJsonArray log();
    QJsonArray events(const QString& calendar);

    // Runs a consent as the browser would (the consent page's redirection followed to the
    // program's listener) while the caller's event loop serves the listener.
    static void browse(const QString& consentAddress);
    // A whole consent without the window: listener, browser, code exchange.
    bool connect();

private:
    QJsonObject control(const QByteArray& method, const QString& what, const QJsonObject& body = {});
    QString root_;
};

}

#define ORV_REQUIRE_GCAL()                                                                 \
    do {                                                                                   \
        if (!::orv::test::GoogleFake::available())                                         \
            GTEST_SKIP() << "no Google fake (ORV_TEST_GCAL_URL unset)";                    \
    } while (0)
