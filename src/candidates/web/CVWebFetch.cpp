/*
 * Fetches http and https addresses and decodes the answer's bytes into text. Page and byte
 * requests both end in transferer, which checks the address, runs the request on a worker job and
 * processes window events until it finishes. Handlers run during that wait can come back into the
 * same object, so enCours_ refuses a second transfer and annule_ carries a cancel request to the
 * running one. The outcome, good or bad, comes back as a ReponseWeb.
 */
#include "candidates/web/CVWebFetch.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QThread>
#include <QUrl>

#include "platform/AsyncJob.h"
#include "platform/Cp1252.h"
#include "platform/HttpRequest.h"

namespace orv {

bool adresseWebAdmise(const QString& url)
{
    const QUrl u(url.trimmed());
    // A relative address such as "page.html" can parse as a valid URL but has no host, so it stops
    // here.
    if (!u.isValid() || u.host().isEmpty())
        return false;
    const QString s = u.scheme().toLower();
    return s == QLatin1String("http") || s == QLatin1String("https");
}

namespace {

// The Content-Type header wins; only when it names no charset are the first 4096 bytes of the body
// searched, where a meta tag normally stands. The name comes back unquoted and in lower case, so
// charset="UTF-8" gives "utf-8", and empty means none was found.
QByteArray charsetDe(const QByteArray& typeContenu, const QByteArray& octets)
{
    static const QRegularExpression re(QStringLiteral("charset\\s*=\\s*[\"']?([A-Za-z0-9_.:-]+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    auto m = re.match(QString::fromLatin1(typeContenu));
    if (!m.hasMatch())
        m = re.match(QString::fromLatin1(octets.left(4096)));
    return m.hasMatch() ? m.captured(1).toLatin1().toLower() : QByteArray();
}

}

QString texteDePage(const QByteArray& octets, const QByteArray& typeContenu)
{
    const QByteArray cs = charsetDe(typeContenu, octets);
    if (cs == "windows-1252" || cs == "iso-8859-1" || cs == "iso-8859-15" || cs == "latin1" || cs == "cp1252")
        return platform::fromCp1252(octets);
    // A charset Qt does not know, or bytes that do not fit the one named, fall through to the
    // UTF-8 or Windows-1252 decoding below.
    if (!cs.isEmpty() && cs != "utf-8" && cs != "utf8") {
        QStringDecoder d(cs.constData());
        if (d.isValid()) {
            const QString t = d.decode(octets);
            if (!d.hasError())
                return t;
        }
    }
    return platform::decodeUtf8OrCp1252(octets);
}

TransfertInternet::TransfertInternet() = default;
TransfertInternet::~TransfertInternet() = default;

TransfertInternet& TransfertInternet::programme()
{
    static TransfertInternet inet;
    return inet;
}

ReponseWeb TransfertInternet::openUrl(const QString& url) { return transferer(url, TailleMaxPage); }

ReponseWeb TransfertInternet::openUrlOctets(const QString& url, qint64 maxOctets)
{
    // A limit of 0 or less becomes 1 byte, and one above TailleMaxOctets is brought down to it.
    return transferer(url, qBound<qint64>(1, maxOctets, TailleMaxOctets));
}

void TransfertInternet::cancel()
{
    if (enCours_)
        annule_ = true;
}

ReponseWeb TransfertInternet::transferer(const QString& url, qint64 maxOctets)
{
    ReponseWeb r;
    if (!adresseWebAdmise(url)) {
        r.message = QStringLiteral("Adresse non prise en charge : seules les adresses http et https sont lues.");
        return r;
    }
    // Window events run during the transfer: a second click must not start a second one.
    if (enCours_) {
        r.message = QStringLiteral("Un téléchargement est déjà en cours.");
        return r;
    }
    enCours_ = true;
    annule_ = false;

    platform::HttpRequete rq;
    rq.url = url.trimmed();
    rq.delaiSecondes = delai_;
    rq.annulation = &annule_;
    // The job gets its own copy, so a change made through options() while events run does not
    // reach the request under way.
    const platform::NetOptions options = options_;
    // The worker owns what it touches: a cancelled or abandoned wait never leaves it
    // writing into freed memory.
    auto echange = std::make_shared<platform::HttpEchange>();
    platform::AsyncJob job([rq, options, maxOctets, echange](QByteArray&, QString&) {
        *echange = platform::httpRequest(rq, options, maxOctets);
        return echange->reponse.transfere;
    });
    job.run();
    // Events are handled in slices of at most 10 ms between checks of the job; a cancel() from a
    // button arrives here.
    job.wait([] { QCoreApplication::processEvents(QEventLoop::AllEvents, 10); });

    // Reads the request and clears it in one step. A cancel is tested before the answer, so it
    // wins even when the transfer had already finished.
    const bool annule = annule_.exchange(false);
    enCours_ = false;
    const platform::HttpReponse& h = echange->reponse;
    r.statut = h.statut;
    r.octets = h.corps;
    if (annule) {
        r.message = QStringLiteral("Téléchargement annulé.");
        r.octets.clear();
        r.statut = 0;
        return r;
    }
    if (!h.transfere) {
        r.message = QStringLiteral("Page inaccessible : ") + h.erreur;
        r.octets.clear();
        return r;
    }
    // Decoded before the status test, so a 404 answer still hands its body and text to the caller,
    // with ok left false.
    r.texte = texteDePage(r.octets, echange->entete("Content-Type"));
    if (h.statut < 200 || h.statut > 299) {
        r.message = QStringLiteral("Page inaccessible : réponse %1 du serveur.").arg(h.statut);
        return r;
    }
    r.ok = true;
    return r;
}

RecupererPage TransfertInternet::recupererPage()
{
    return [this](const QString& url) { return openUrl(url); };
}

}
