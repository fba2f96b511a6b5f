#include "platform/HttpRequest.h"

#include <QUrl>

#include <curl/curl.h>

namespace orv::platform {

QByteArray HttpEchange::entete(const QByteArray& nom) const
{
    QByteArray found;
    const QByteArray wanted = nom.toLower() + ':';
    for (const QByteArray& line : entetes.split('\n')) {
        if (line.toLower().startsWith(wanted))
            found = line.mid(wanted.size()).trimmed();
        else if (line.startsWith("HTTP/"))
            found.clear();  // a new answer (after a 100 Continue): only its headers count
    }
    return found;
}

namespace {

struct Arret {
    const std::atomic<bool>* annulation;
    curl_off_t maxOctets;
};

// Stops the transfer on a cancel, and as soon as the body passes the size allowed (an
// answer without a length is otherwise read whole before it is cut).
int arreterSiAnnule(void* p, curl_off_t, curl_off_t recus, curl_off_t, curl_off_t)
{
    const Arret* a = static_cast<const Arret*>(p);
    return a->annulation->load() || recus > a->maxOctets ? 1 : 0;
}

}

HttpEchange httpRequest(const HttpRequete& requete, const NetOptions& options, qint64 maxBytes)
{
    HttpSession once;
    return once.request(requete, options, maxBytes);
}

HttpSession::HttpSession() : transfer_(std::make_unique<NetTransfer>()) {}

HttpSession::~HttpSession() = default;

HttpEchange HttpSession::request(const HttpRequete& requete, const NetOptions& options, qint64 maxBytes)
{
    HttpEchange e;
    HttpReponse& r = e.reponse;
    const QString bas = requete.url.trimmed().toLower();
    if (!bas.startsWith(QLatin1String("https://")) && !bas.startsWith(QLatin1String("http://"))) {
        r.erreur = QStringLiteral("Adresse non prise en charge");
        return e;
    }
    NetTransfer& t = *transfer_;
    CURL* c = static_cast<CURL*>(t.handle());
    if (!c) {
        r.erreur = QStringLiteral("libcurl indisponible");
        return e;
    }
    // Every option of the previous request dropped; the open connections, the TLS sessions
    // and the name cache stay with the handle.
    curl_easy_reset(c);
    t.applyCommon(options);
    // The trace of the layer would hold the request headers (a bearer token): not kept here.
    curl_easy_setopt(c, CURLOPT_VERBOSE, 0L);
    const QByteArray u = requete.url.trimmed().toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, u.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(maxBytes));
    curl_easy_setopt(c, CURLOPT_TIMEOUT, long(requete.delaiSecondes));
    Arret arret{requete.annulation, curl_off_t(maxBytes)};
    if (requete.annulation) {
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &arreterSiAnnule);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, &arret);
    }
    const QByteArray methode = requete.methode.toUpper();
    const bool withBody = !requete.corps.isEmpty() || methode == "POST" || methode == "PUT";
    if (methode == "GET") {
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    } else {
        if (withBody) {
            curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(requete.corps.size()));
            curl_easy_setopt(c, CURLOPT_POSTFIELDS, requete.corps.constData());
        }
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, methode.constData());
    }
    curl_slist* list = nullptr;
    QList<QByteArray> lines;
    if (withBody && !requete.typeContenu.isEmpty())
        lines << "Content-Type: " + requete.typeContenu;
    lines << QByteArray("Expect:");
    for (const auto& [name, value] : requete.entetes)
        lines << name + ": " + value;
    for (const QByteArray& l : std::as_const(lines))
        list = curl_slist_append(list, l.constData());
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, list);
    const NetResult n = t.perform();
    if (n.newConnection)
        ++connections_;
    curl_slist_free_all(list);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, nullptr);
    long code = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &code);
    r.statut = int(code);
    r.transfere = n.ok && code > 0;
    r.corps = n.body.left(maxBytes);
    if (!n.ok)
        r.erreur = n.error;  // already told in French, with the server named
    e.entetes = n.headers;
    return e;
}

QByteArray formulaireEncode(const QList<QPair<QString, QString>>& champs)
{
    QByteArray out;
    for (const auto& [name, value] : champs) {
        if (!out.isEmpty())
            out += '&';
        out += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return out;
}

}
