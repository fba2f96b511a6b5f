#pragma once
#include <QByteArray>
#include <QString>

#include <functional>

// The requests to Google through the network layer: certificates verified (with the
// installation's extra CA file, setting "CertificatsAC"), the access token in an
// "Authorization: Bearer" header, never in an address. A request answered 429, or 403
// "rateLimitExceeded", is tried again three times (after "Retry-After", else 1, 2, 4 s).
namespace orv {
class SeamList;
}

namespace orv::google {

struct GoogleAnswer {
    bool answered = false;  // an HTTP answer came back
    int status = 0;
    QByteArray body;
    QString error;  // the network layer's text (masked) when nothing came back
};

struct GoogleHttpHooks {
    // The pause between two tries of a rate-limited request.
    std::function<void(int milliseconds)> sleep;

    void seams(SeamList& l) const;
};
GoogleHttpHooks& googleHttpHooks();
void resetGoogleHttpHooks();

// One request: `bearer` empty sends no Authorization header.
GoogleAnswer googleRequest(const QByteArray& method, const QString& url, const QString& bearer,
                           const QByteArray& body = QByteArray(), const QByteArray& contentType = QByteArray());

// Why a request failed, in French for the user: "Certificat du serveur non reconnu",
// "Accès refusé", "Serveur Google injoignable"... Empty for an answer 200.
QString raisonEchecGoogle(const GoogleAnswer& answer);

// The extra certificate authorities trusted for Google (setting "CertificatsAC" of the user,
// else the installation's).
QString certificatsGoogle();

// The text with every token, code, verifier and client secret masked (for the logs).
QString maskGoogleSecrets(const QString& text);

// A path segment percent-encoded ("/" and every reserved character escaped).
QString googlePathSegment(const QString& id);

}
