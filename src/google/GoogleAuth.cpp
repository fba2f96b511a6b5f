/*
 * Obtains, keeps and checks the OAuth tokens that open the user's Google account.
 * connectGoogleAccount drives the order: clear on an account change, check what is held, and ask
 * for consent only if authRequired is then set. During a consent, consentAddress stores the state,
 * verifier and return address, codeFromRedirect compares the state, and exchangeConsentCode passes
 * the code to getAuthToken, which sends the stored verifier and address with it. Tokens live in
 * the program state's fields; the flags and the consent in progress live in the single
 * googleAuth() object, so a second consent would overwrite the first.
 */
#include "google/GoogleAuth.h"

#include "google/GCalRequests.h"
#include "google/GoogleConfig.h"
#include "google/GoogleHttp.h"
#include "google/JsonReader.h"
#include "platform/HttpRequest.h"
#include "shared/Logs.h"
#include "shared/Clock.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysAgendas.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QUrlQuery>

namespace orv::google {

namespace {

const QString kGoogleScopes = QStringLiteral(
    "https://www.googleapis.com/auth/calendar https://www.googleapis.com/auth/gmail.readonly "
    "https://www.googleapis.com/auth/gmail.compose");
const QString kExpiryForm = QStringLiteral("dd/MM/yyyy HH:mm:ss");

QString googleRandomText(int bytes)
{
    // Base64 turns 3 bytes into 4 characters: 24 bytes give a 32-character state and 48 give a
    // 64-character verifier, within the 43 to 128 that PKCE allows. The system generator is used
    // because neither text may be guessable.
    QByteArray raw(bytes, Qt::Uninitialized);
    QRandomGenerator* rng = QRandomGenerator::system();
    for (char& c : raw)
        c = char(rng->bounded(256));
    return QString::fromLatin1(raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString googleMemberText(const std::shared_ptr<JsonDictionary>& d, const QString& name)
{
    QString out;
    d->item(name).toText(out);
    return out;
}

}  // namespace

GoogleAuthState& googleAuth()
{
    static GoogleAuthState s;
    return s;
}

QString accessToken()
{
    return state().fieldText(kFieldAccessToken);
}

QString refreshToken()
{
    return state().fieldText(kFieldRefreshToken);
}

QDateTime tokenExpiry()
{
    const QString text = state().fieldText(kFieldTokenExpiry).trimmed();
    QDateTime t = QDateTime::fromString(text, kExpiryForm);
    // setTokenExpiry writes an expiry at midnight as a date alone, so a text such as "05/03/2024"
    // fails the full form and is read here as 00:00 that day. An empty or unreadable text ends as
    // 1900, which isTokenValid treats as expired.
    if (!t.isValid())
        t = QDateTime(QDate::fromString(text, QStringLiteral("dd/MM/yyyy")), QTime(0, 0));
    return t.isValid() ? t : QDateTime(QDate(1900, 1, 1), QTime(0, 0));
}

void setTokenExpiry(const QDateTime& t)
{
    state().setField(kFieldTokenExpiry, t.time() == QTime(0, 0) ? t.toString(QStringLiteral("dd/MM/yyyy"))
                                                                 : t.toString(kExpiryForm));
}

QString consentAddress(const QString& loginHint, const QString& redirectUri)
{
    GoogleAuthState& a = googleAuth();
    a.expectedState = googleRandomText(24);
    a.codeVerifier = googleRandomText(48);
    a.redirectUri = redirectUri;
    // Only the digest travels through the browser; the verifier itself is sent later by
    // getAuthToken, which lets Google tie the code to this program. S256 requires the URL alphabet
    // without padding.
    const QByteArray challenge = QCryptographicHash::hash(a.codeVerifier.toLatin1(), QCryptographicHash::Sha256)
                                     .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    QUrlQuery q;
    // access_type "offline" asks for a refresh token as well; without one, getAuthToken(true)
    // would have nothing to present once the access token expires.
    const QList<QPair<QString, QString>> items = {
        {QStringLiteral("scope"), kGoogleScopes},
        {QStringLiteral("redirect_uri"), redirectUri},
        {QStringLiteral("response_type"), QStringLiteral("code")},
        {QStringLiteral("client_id"), googleConfig().clientId},
        {QStringLiteral("login_hint"), loginHint},
        {QStringLiteral("state"), a.expectedState},
        {QStringLiteral("code_challenge"), QString::fromLatin1(challenge)},
        {QStringLiteral("code_challenge_method"), QStringLiteral("S256")},
        {QStringLiteral("access_type"), QStringLiteral("offline")},
    };
    QByteArray query;
    for (const auto& [k, v] : items) {
        if (!query.isEmpty())
            query += '&';
        // Each value is fully encoded, since the scopes contain spaces and the return address
        // contains ":" and "/", which become %20, %3A and %2F.
        query += QUrl::toPercentEncoding(k) + '=' + QUrl::toPercentEncoding(v);
    }
    return googleConfig().consentUrl + u'?' + QString::fromLatin1(query);
}

QString codeFromRedirect(const QString& query, QString* error)
{
    const QUrlQuery q(query);
    const QString got = q.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
    const GoogleAuthState& a = googleAuth();
    // The empty test matters before any consent has begun: a query without a state would otherwise
    // equal the empty expected one.
    if (a.expectedState.isEmpty() || got != a.expectedState) {
        if (error)
            *error = QStringLiteral("Réponse refusée : elle ne vient pas de la demande en cours.");
        return QString();
    }
    const QString code = q.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    if (code.isEmpty() && error)
        *error = QStringLiteral("Google n'a pas donné l'autorisation (") + q.queryItemValue(QStringLiteral("error"))
               + u')';
    return code;
}

Outcome getAuthToken(bool refresh)
{
    GoogleAuthState& a = googleAuth();
    a.authOk = false;
    const GoogleConfig config = googleConfig();
    QList<QPair<QString, QString>> fields = {{QStringLiteral("client_id"), config.clientId},
                                             {QStringLiteral("client_secret"), config.clientSecret}};
    if (refresh) {
        fields << qMakePair(QStringLiteral("refresh_token"), refreshToken())
               << qMakePair(QStringLiteral("grant_type"), QStringLiteral("refresh_token"));
    } else {
        // The return address and verifier must be those consentAddress used for this code, or
        // Google refuses the exchange.
        fields << qMakePair(QStringLiteral("redirect_uri"), a.redirectUri)
               << qMakePair(QStringLiteral("code"), a.authCode)
               << qMakePair(QStringLiteral("grant_type"), QStringLiteral("authorization_code"))
               << qMakePair(QStringLiteral("code_verifier"), a.codeVerifier);
    }
    if (!config.isUsable()) {
        JournaliserErreur(QStringLiteral("getAuthToken"), 0,
                          QStringLiteral("Erreur lors de l'obtention du jeton Google Calendar: application non "
                                         "enregistrée (identifiant client absent)"));
        a.authRequired = true;
        return Outcome::refusal(QStringLiteral("Application Google non enregistrée sur ce poste"));
    }
    const GoogleAnswer answer = googleRequest("POST", config.tokenUrl, QString(), platform::formulaireEncode(fields),
                                              "application/x-www-form-urlencoded");
    const QString bodyText = QString::fromUtf8(answer.body);
    const JsonValue read = ParseJson(bodyText);
    if (answer.answered && answer.status == 200 && read.kind() == JsonValue::Kind::Dictionary) {
        const auto d = read.dictionary();
        const QDateTime now = Clock::now();
        state().setField(kFieldAccessToken, googleMemberText(d, QStringLiteral("access_token")));
        state().setField(kFieldTokenType, googleMemberText(d, QStringLiteral("token_type")));
        // expires_in is a duration in seconds, kept as a clock time: 3600 received at 14:00:00 is
        // stored as 15:00:00.
        setTokenExpiry(now.addSecs(qint64(d->item(QStringLiteral("expires_in")).number().toDouble())));
        // A refresh answer normally carries no new refresh token, so storing the member then would
        // erase the one still in use.
        if (!refresh)
            state().setField(kFieldRefreshToken, googleMemberText(d, QStringLiteral("refresh_token")));
        a.authCode.clear();  // a code serves once
        a.authOk = true;
        return Outcome::success();
    }
    // The server's text is masked before it is logged, as it may repeat a token or a code.
    JournaliserErreur(QStringLiteral("getAuthToken"), answer.status,
                      answer.answered ? maskGoogleSecrets(QStringLiteral("Erreur lors de l'obtention du jeton Google Calendar: ")
                                                          + QString::number(answer.status) + u':' + bodyText)
                                      : QStringLiteral("Erreur lors de l'obtention du jeton Google Calendar: pas de réponse (")
                                            + answer.error + u')');
    a.authRequired = true;
    // A 200 whose body is not a JSON object needs its own text, because raisonEchecGoogle returns
    // an empty reason for 200.
    return Outcome::refusal(answer.answered && answer.status == 200 ? QStringLiteral("Réponse illisible du serveur Google")
                                                                    : raisonEchecGoogle(answer));
}

Outcome exchangeConsentCode(const QString& code)
{
    GoogleAuthState& a = googleAuth();
    a.authCode = code;
    // Set before the request and whatever its result, so that connectGoogleAccount does not send a
    // second exchange after a refused one.
    a.codeExchanged = true;
    Outcome o = getAuthToken(false);
    a.authCode.clear();  // a code serves once, also when refused
    return o;
}

bool isTokenValid()
{
    return !accessToken().isEmpty() && tokenExpiry() > Clock::now();
}

Outcome checkAuth()
{
    GoogleAuthState& a = googleAuth();
    if (accessToken().isEmpty())
        return Outcome::refusal({});
    // The refresh result is not tested: the calendar list request below gives the verdict, and its
    // 200 also clears the authRequired that a failed refresh sets.
    if (!isTokenValid())
        getAuthToken(true);
    const std::optional<GoogleAnswer> r = CalendarListReq();
    if (!r)
        return Outcome::refusal(gcal().calendarListFailure);
    if (r->status == 200) {
        a.authRequired = false;
        a.authOk = true;
        return Outcome::success();
    }
    const Outcome refus = Outcome::refusal(raisonEchecGoogle(*r));
    // Other statuses leave both flags as they stand, so an outage such as 503 does not by itself
    // call for a new consent; only 401 does.
    if (r->status == 400 || r->status == 401) {
        JournaliserErreur(QStringLiteral("checkAuth"), r->status, QString::number(r->status));
        a.authOk = false;
        if (r->status == 401)
            a.authRequired = true;
    }
    return refus;
}

void clearAuth()
{
    for (const QString& f : {kFieldAccessToken, kFieldRefreshToken, kFieldTokenType, kFieldTokenExtra})
        state().setField(f, QString());
    // The expiry gets a past date rather than an empty text; tokenExpiry would read both as 1900.
    setTokenExpiry(QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
}

Outcome initGoogleServices()
{
    GoogleAuthState& a = googleAuth();
    // Consent is presumed necessary until both tokens are found. checkAuth can set authRequired
    // again, and connectGoogleAccount reads the flag afterwards.
    a.authRequired = true;
    a.authOk = false;
    if (refreshToken().isEmpty() || accessToken().isEmpty())
        return Outcome::refusal({});
    a.authRequired = false;
    return checkAuth();
}

bool connectGoogleAccount(const QString& account, const std::function<void()>& consent)
{
    GoogleAuthState& a = googleAuth();
    // Tokens of the previous account would still pass the check below, and consent for the new one
    // would never be asked.
    if (state().setting(keys::GoogleUsername) != account)
        clearAuth();
    initGoogleServices();
    if (a.authRequired) {
        // A changed account always reaches this point, since clearAuth emptied its tokens, so the
        // new name is saved here.
        state().setSetting(keys::GoogleUsername, account);
        a.consentDone = false;
        a.codeExchanged = false;
        a.authCode.clear();
        consent();
        // Serves a consent that only left its code in authCode; one that went through
        // exchangeConsentCode has already had its answer, and authOk holds the result.
        if (!a.codeExchanged)
            getAuthToken(false);
    }
    return a.authOk;
}

}
