/*
 * Fetches one document with a GET over a NetTransfer made for that call alone. An address that is
 * not http or https is refused before any handle is used, and failures come back as text in the
 * reply.
 */
#include "platform/HttpGet.h"

#include <QUrl>
#include <curl/curl.h>

namespace orv::platform {

HttpReponse httpGet(const QString& url, const NetOptions& options, qint64 maxBytes)
{
    HttpReponse r;
    const QString bas = url.trimmed().toLower();
    if (!bas.startsWith(QLatin1String("https://")) && !bas.startsWith(QLatin1String("http://"))) {
        r.erreur = QStringLiteral("Adresse non prise en charge");
        return r;
    }
    NetTransfer t;
    CURL* c = static_cast<CURL*>(t.handle());
    if (!c) {
        r.erreur = QStringLiteral("libcurl indisponible");
        return r;
    }
    // The shared options go first, so that the settings below have the last word.
    t.applyCommon(options);
    const QByteArray u = url.trimmed().toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, u.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(maxBytes));
    curl_easy_setopt(c, CURLOPT_TIMEOUT, 120L);
    const NetResult n = t.perform();
    long code = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &code);
    r.statut = int(code);
    // True for an error status such as 404 too, when the transfer itself went well: callers must
    // also read statut.
    r.transfere = n.ok && code > 0;
    r.corps = n.body.left(maxBytes);
    if (!n.ok)
        r.erreur = n.error;  // already told in French, with the server named
    return r;
}

}
