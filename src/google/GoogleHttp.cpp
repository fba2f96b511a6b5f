/*
 * Sends the requests to Google, repeats those refused for their rate, and turns failures into
 * French reasons for the user. googleRequest takes the calling thread's session, and its waits go
 * through a replaceable hook so that they can be skipped. Transport errors are masked before they
 * enter the answer, and raisonEchecGoogle then works from that answer alone, apart from checking
 * that the application is registered.
 */
#include "google/GoogleHttp.h"

#include "shared/GoogleFields.h"
#include "shared/Seams.h"

#include "google/GoogleConfig.h"
#include "platform/HttpRequest.h"
#include "platform/NetTransfer.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysMessagerie.h"

#include <QRegularExpression>
#include <QThread>
#include <QUrl>

namespace orv::google {

namespace {

// One handle per thread for every request to Google: a run of the sync makes hundreds of
// requests to the same server, each of which would otherwise open its own TLS connection.
platform::HttpSession& googleSession()
{
    // Created at a thread's first request and destroyed when the thread ends; being per thread, it
    // needs no lock.
    thread_local platform::HttpSession session;
    return session;
}

bool googleRateLimited(const GoogleAnswer& a)
{
    // A 403 can also be a plain refusal of access, which waiting would not cure, so the body must
    // name the rate limit.
    return a.status == 429 || (a.status == 403 && a.body.contains("rateLimitExceeded"));
}

}  // namespace

GoogleHttpHooks& googleHttpHooks()
{
    static GoogleHttpHooks hooks;
    // Refilled at each access, so after resetGoogleHttpHooks has emptied the hook the next caller
    // still finds a real sleep.
    if (!hooks.sleep)
        hooks.sleep = [](int ms) { QThread::msleep(ulong(ms)); };
    return hooks;
}

void resetGoogleHttpHooks()
{
    googleHttpHooks() = GoogleHttpHooks();
}

GoogleAnswer googleRequest(const QByteArray& method, const QString& url, const QString& bearer,
                           const QByteArray& body, const QByteArray& contentType)
{
    // Without a registered application nothing is sent anywhere.
    if (!googleConfig().isUsable()) {
        GoogleAnswer none;
        none.error = QStringLiteral("Application Google non enregistrée (identifiant client absent)");
        return none;
    }
    platform::HttpRequete req;
    req.methode = method;
    req.url = url;
    req.corps = body;
    req.typeContenu = contentType;
    req.entetes << qMakePair(QByteArray("Accept"), QByteArray("application/json"));
    if (!bearer.isEmpty())
        req.entetes << qMakePair(QByteArray("Authorization"), "Bearer " + bearer.toUtf8());
    platform::NetOptions options;
    options.caFile = certificatsGoogle();
    options.connectTimeoutSeconds = 20;
    GoogleAnswer a;
    for (int attempt = 0;; ++attempt) {
        const platform::HttpEchange e = googleSession().request(req, options);
        a = GoogleAnswer();
        a.answered = e.reponse.transfere;
        a.status = e.reponse.statut;
        a.body = e.reponse.corps;
        a.error = maskGoogleSecrets(e.reponse.erreur);
        // Four requests at most, attempts 0 to 3. A transport failure is returned at once, without
        // a retry.
        if (!a.answered || !googleRateLimited(a) || attempt == 3)
            return a;
        bool ok = false;
        const int retryAfter = e.entete("Retry-After").toInt(&ok);
        // Retry-After is obeyed up to a minute: "120" waits 60 s. When it is absent or given as a
        // date, toInt fails and the waits are 1, 2 then 4 s.
        googleHttpHooks().sleep(ok && retryAfter >= 0 ? qMin(retryAfter, 60) * 1000 : 1000 << attempt);
    }
}

QString raisonEchecGoogle(const GoogleAnswer& answer)
{
    if (!answer.answered) {
        const QString e = answer.error;
        if (!googleConfig().isUsable())
            return QStringLiteral("Application Google non enregistrée sur ce poste");
        // The order of these tests matters: a certificate error often mentions SSL too, and would
        // otherwise be reported as the general secure connection failure below.
        if (platform::isCertificateRefusal(e) || e.contains(QLatin1String("certificate"), Qt::CaseInsensitive)
            || e.contains(QLatin1String("SSL peer"), Qt::CaseInsensitive))
            return QStringLiteral("Certificat du serveur non reconnu");
        if (e.contains(QLatin1String("resolve"), Qt::CaseInsensitive))
            return QStringLiteral("Serveur Google introuvable");
        if (e.contains(QLatin1String("timed out"), Qt::CaseInsensitive)
            || e.contains(QLatin1String("timeout"), Qt::CaseInsensitive))
            return QStringLiteral("Le serveur Google ne répond pas");
        if (e.contains(QLatin1String("SSL"), Qt::CaseInsensitive) || e.contains(QLatin1String("TLS"), Qt::CaseInsensitive))
            return QStringLiteral("Connexion sécurisée impossible");
        return QStringLiteral("Serveur Google injoignable");
    }
    if (answer.status == 200)
        return QString();
    // Tested before the general 400, so that a wrong client registration is not shown as a refusal
    // of the user's access.
    if (answer.status == 400 && (answer.body.contains("invalid_client") || answer.body.contains("unauthorized_client")))
        return QStringLiteral("Application non reconnue par Google");
    if (answer.status == 400 || answer.status == 401 || answer.status == 403)
        return QStringLiteral("Accès refusé");
    if (answer.status == 429)
        return QStringLiteral("Trop de demandes, réessayez plus tard");
    if (answer.status >= 500)
        return QStringLiteral("Service Google indisponible (code %1)").arg(answer.status);
    return QStringLiteral("Réponse inattendue du serveur Google (code %1)").arg(answer.status);
}

QString certificatsGoogle()
{
    // The user's own certificate setting wins over the installation's.
    const QString personnel = readSetting(keys::CertificatsAC);
    return personnel.isEmpty() ? googleConfig().caFile : personnel;
}

QString maskGoogleSecrets(const QString& text)
{
    QString out = text;
    const ProgramState& st = state();
    const GoogleConfig config = googleConfig();
    for (const QString& secret : {st.fieldText(fields::Google::AccessToken),
                                  st.fieldText(fields::Google::RefreshToken), config.clientSecret}) {
        // An empty or very short value would match all over the text and make it unreadable.
        if (secret.size() >= 4)
            out.replace(secret, QStringLiteral("****"));
    }
    // Catches values by their name, including tokens and codes not held in the state: code=abc&x=1
    // becomes code=****&x=1. The value ends at a quote, "&", space, comma or "}".
    static const QRegularExpression named(
        QStringLiteral(R"re((["']?(?:access_token|refresh_token|id_token|code|code_verifier|client_secret)["']?\s*[:=]\s*["']?)([^"'&\s,}]+))re"));
    out.replace(named, QStringLiteral("\\1****"));
    static const QRegularExpression bearer(QStringLiteral(R"((Bearer\s+)\S+)"));
    out.replace(bearer, QStringLiteral("\\1****"));
    return out;
}

QString googlePathSegment(const QString& id)
{
    // Also encodes "/" and "@", so an id stays one segment of the path: "a/b@c" gives "a%2Fb%40c".
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

void GoogleHttpHooks::seams(SeamList& l) const
{
    l.add("sleep", sleep);
}

namespace {
// The variable exists for its initialisation, which registers the hook at program start.
const bool seamsGoogleHttpHooks = registerSeams("googleHttpHooks", [](SeamList& l) { googleHttpHooks().seams(l); });
}

}
