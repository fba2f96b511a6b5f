#pragma once
#include <QDateTime>
#include "shared/GoogleFields.h"
#include "shared/Outcome.h"
#include <QString>

#include <functional>

// The link of the user's Google account (OAuth 2.0 for an installed application): the
// consent page opens in the desktop browser and comes back to a one-shot listener on
// 127.0.0.1 (see OAuthLoopback.h), with a random `state` checked and a PKCE S256 challenge;
// the code is exchanged for an access token and a refresh token, which are held in the
// state's fields "Google.AccessToken" … "Google.Field5" (saved sealed with the settings as
// GTokenAccess). No log holds a token, a code, a verifier or the client secret.
namespace orv::google {

// Names of the token fields (the settings save them as GTokenAccess).
inline const QString& kFieldAccessToken = ::orv::fields::Google::AccessToken;
inline const QString& kFieldRefreshToken = ::orv::fields::Google::RefreshToken;
inline const QString& kFieldTokenExpiry = ::orv::fields::Google::Expiry;
inline const QString& kFieldTokenType = ::orv::fields::Google::TokenType;
inline const QString& kFieldTokenExtra = ::orv::fields::Google::Field5;

struct GoogleAuthState {
    QString authCode;      // from the consent; never saved
    bool authOk = false;
    bool authRequired = false;
    bool consentDone = false;
    // The consent window exchanged its code itself (successfully or not).
    bool codeExchanged = false;
    // The consent in progress: its state text, its PKCE verifier and its return address.
    QString expectedState;
    QString codeVerifier;
    QString redirectUri;
};
GoogleAuthState& googleAuth();

QString accessToken();
QString refreshToken();
QDateTime tokenExpiry();
void setTokenExpiry(const QDateTime& t);

// The consent address for `loginHint`, returning to `redirectUri`; makes a new state and a
// new PKCE verifier for this consent.
QString consentAddress(const QString& loginHint, const QString& redirectUri);
// The code of a consent answer (query of the return address): empty when the state differs
// or no code came.
QString codeFromRedirect(const QString& query, QString* error = nullptr);

// The token request. A failure's `message` says why, in French for the user.
Outcome getAuthToken(bool refresh);
// The consent window's exchange of the code it received: the token request, whose failure
// the window shows.
Outcome exchangeConsentCode(const QString& code);
bool isTokenValid();
// The held tokens checked against the calendar list; a failure's `message` says why (empty
// when no token is held: nothing was asked).
Outcome checkAuth();
void clearAuth();
// The state of the link at start: the held tokens checked when there are any.
Outcome initGoogleServices();

// The order of a connection from the settings window: clears the tokens when the account
// changed, checks the held ones, asks `consent` (which shows the consent window and returns
// when it closed) when needed, then exchanges the code. True when the account is usable.
bool connectGoogleAccount(const QString& account, const std::function<void()>& consent);

}
