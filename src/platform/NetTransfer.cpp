/*
 * Runs libcurl transfers on one easy handle and turns each outcome into a result with a French
 * reason. applyCommon() hands `this` to the callbacks; perform() empties the per-transfer buffers,
 * blocks in libcurl while the callbacks fill them, then copies them out. The log and the list of
 * open sockets outlive a single transfer. requestAbort() may come from another thread, so it
 * touches only the atomic flag and the socket list under its mutex. The free functions translate
 * codes and texts, and two of them recognise a failure by the exact French wording produced here.
 */
#include "platform/NetTransfer.h"

#include <algorithm>

#include <QRegularExpression>
#include <QUrl>

#include <curl/curl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace orv::platform {

namespace {
// Global initialisation has to be finished before an easy handle is made; call_once makes
// constructors running in other threads wait for it.
void initCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
}

// `loginContinues` is state the caller keeps from one line to the next: AUTH sets it, the other
// login verbs clear it, and any other line leaves it alone. So "PASS abc" gives "PASS ****", and
// after "AUTH LOGIN" a following "abc" gives "****". With a null pointer the line is judged by its
// verb alone.
QString maskedClientLine(const QString& line, bool* loginContinues)
{
    // Upper case makes "pass abc" match too. A line without a space is its own verb, so a bare
    // "AUTH" is also caught.
    const QString verb = line.section(QLatin1Char(' '), 0, 0).toUpper();
    static const QStringList loginVerbs = {QStringLiteral("USER"), QStringLiteral("PASS"),
                                           QStringLiteral("AUTH"), QStringLiteral("APOP")};
    if (loginVerbs.contains(verb)) {
        // "AUTH PLAIN" alone, "AUTH LOGIN": SASL lines follow until the server answers.
        if (loginContinues)
            *loginContinues = verb == QLatin1String("AUTH");
        return verb + QStringLiteral(" ****");
    }
    // A continuation line has no verb to keep, so all of it is hidden.
    if (loginContinues && *loginContinues)
        return QStringLiteral("****");
    return line;
}

NetTransfer::NetTransfer()
{
    initCurl();
    // The handle can be null if libcurl fails here; perform() checks for it.
    curl_ = curl_easy_init();
}

NetTransfer::~NetTransfer() { closeHandle(); }

// Cleaning up can still run the trace and socket callbacks, so the members they use must be alive:
// that holds in the destructor's body. The pointer is cleared so that an explicit call followed by
// the destructor releases the handle once.
void NetTransfer::closeHandle()
{
    if (curl_)
        curl_easy_cleanup(static_cast<CURL*>(curl_));
    curl_ = nullptr;
}

void* NetTransfer::handle() const { return curl_; }

// The callbacks through which the handle's connections are known to requestAbort().
struct NetTransferSockets {
    // A non-zero return makes libcurl end the transfer with CURLE_ABORTED_BY_CALLBACK.
    static int progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        return static_cast<NetTransfer*>(self)->abort_ ? 1 : 0;
    }
    // Replaces libcurl's own socket creation so that each descriptor is recorded. Once an abort is
    // requested no new connection is opened.
    static curl_socket_t open(void* self, curlsocktype, curl_sockaddr* a)
    {
        NetTransfer* t = static_cast<NetTransfer*>(self);
        if (t->abort_)
            return CURL_SOCKET_BAD;
        const int fd = ::socket(a->family, a->socktype, a->protocol);
        if (fd >= 0) {
            // If an abort arrives between the test above and this point, its loop misses the
            // descriptor; the progress callback then ends the transfer instead.
            std::lock_guard<std::mutex> lock(t->socketsMutex_);
            t->sockets_.push_back(fd);
        }
        return fd;
    }
    static int close(void* self, curl_socket_t fd)
    {
        NetTransfer* t = static_cast<NetTransfer*>(self);
        // Forgotten before it is closed, so that an abort never shuts down a number that
        // another file has taken meanwhile.
        std::lock_guard<std::mutex> lock(t->socketsMutex_);
        t->sockets_.erase(std::remove(t->sockets_.begin(), t->sockets_.end(), fd), t->sockets_.end());
        return ::close(fd);
    }
};

// The options stay on the handle until they are set again. The callbacks receive `this` as a bare
// pointer, which is one reason the object must not be copied or moved.
void NetTransfer::applyCommon(const NetOptions& o)
{
    CURL* c = static_cast<CURL*>(curl_);
    // Without this libcurl may use signals for its time-outs, which does not suit a program with
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // curl_easy_setopt is variadic and reads a long for numeric options, hence the casts here and
    // the L suffixes below.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(o.connectTimeoutSeconds));
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, long(o.lowSpeedBytes));
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(o.lowSpeedSeconds));
    // A protocol server that takes the connection and never answers a command (or never
    // greets) is given up after the same time as a stalled transfer.
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(o.lowSpeedSeconds));
    // Kept only for the message perform() builds when libcurl's text gives no duration.
    responseSeconds_ = o.lowSpeedSeconds;
    // Two separate checks follow one switch: the peer option covers the certificate's chain, the
    // host option its name. 2 is the value that demands a matching name.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, o.verifyPeer ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, o.verifyPeer ? 2L : 0L);
    if (!o.caFile.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, o.caFile.toLocal8Bit().constData());
    // libcurl calls the debug function only in verbose mode; the session log and the early
    // shutdown in trace() both depend on it.
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, &NetTransfer::traceCallback);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, this);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &NetTransfer::writeCallback);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &NetTransfer::headerCallback);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, this);
    // A transfer waiting on a server that says nothing can still be given up (requestAbort):
    // the progress callback is called about once a second even while nothing moves, and the
    // connections are known so that their shutdown wakes the transfer at once.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &NetTransferSockets::progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(c, CURLOPT_OPENSOCKETFUNCTION, &NetTransferSockets::open);
    curl_easy_setopt(c, CURLOPT_OPENSOCKETDATA, this);
    curl_easy_setopt(c, CURLOPT_CLOSESOCKETFUNCTION, &NetTransferSockets::close);
    curl_easy_setopt(c, CURLOPT_CLOSESOCKETDATA, this);
}

// The flag is raised before the list is read, so a connection opened too late for the loop is
// still stopped by the open or progress callback. The sockets are shut down, not closed: libcurl
// still owns the descriptors, and their numbers must not be reused under it.
void NetTransfer::requestAbort()
{
    abort_ = true;
    std::lock_guard<std::mutex> lock(socketsMutex_);
    for (int fd : sockets_)
        ::shutdown(fd, SHUT_RDWR);
}

// Blocks until the transfer ends. All per-transfer state is reset first, because the handle and
// this object serve many transfers and the callbacks only add to what they find.
NetResult NetTransfer::perform(qsizetype bodyLimit)
{
    NetResult r;
    body_.clear();
    bodyLimit_ = bodyLimit;
    bodyCut_ = false;
    bodyReceived_ = 0;
    bodyLast_[0] = bodyLast_[1] = 0;
    headers_.clear();
    CURL* c = static_cast<CURL*>(curl_);
    // After closeHandle() this is the way out: `ok` is false while `curlCode` keeps its 0, so `ok`
    // is the field to test.
    if (!c) {
        r.error = QStringLiteral("libcurl indisponible");
        return r;
    }
    char errbuf[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
    const CURLcode code = curl_easy_perform(c);
    // The buffer lives on this stack frame, so libcurl must forget it before the function returns;
    // the handle goes on being used.
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
    long connects = 0;
    curl_easy_getinfo(c, CURLINFO_NUM_CONNECTS, &connects);
    // The count covers this transfer only: 0 means the session's existing connection was reused.
    r.newConnection = connects > 0;
    curl_socket_t socket = CURL_SOCKET_BAD;
    // A peeking, non-waiting recv() returns 0 only when the peer has closed its side. An idle open
    // connection gives -1, and waiting data gives 1 and stays in place for libcurl.
    if (curl_easy_getinfo(c, CURLINFO_ACTIVESOCKET, &socket) == CURLE_OK && socket != CURL_SOCKET_BAD) {
        char octet = 0;
        r.peerClosed = ::recv(socket, &octet, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
    }
    r.curlCode = int(code);
    r.ok = code == CURLE_OK;
    // A transfer given up by requestAbort() ends however its shut connection made it end.
    if (!r.ok && abort_)
        r.curlCode = CURLE_ABORTED_BY_CALLBACK;
    if (!r.ok) {
        // The error buffer holds the details, such as the time waited, but may be empty; the
        // generic text for the code then stands in.
        r.libraryText = QString::fromUtf8(errbuf[0] ? errbuf : curl_easy_strerror(code)).trimmed();
        const char* url = nullptr;
        curl_easy_getinfo(c, CURLINFO_EFFECTIVE_URL, &url);
        // The code passed is the one possibly replaced above, so an abort reads as an interruption
        // and not as a broken connection. A text that already carries its figure ends with ")", as
        // in "(15 s)", and is left alone; otherwise a 60-second limit adds " (60 s)".
        r.error = networkFailureText(r.curlCode, r.libraryText, QString::fromUtf8(url ? url : ""));
        // libcurl's words for an answer that did not come whole in time hold no figure.
        if (r.curlCode == CURLE_OPERATION_TIMEDOUT && !r.error.endsWith(u')') && responseSeconds_ > 0)
            r.error += QStringLiteral(" (%1 s)").arg(responseSeconds_);
    }
    r.body = body_;
    r.bodyCut = bodyCut_;
    r.bodyReceived = bodyReceived_;
    // Judged on the bytes received, not on those kept, so it stays right when the body was cut.
    r.bodyEndsLine = bodyLast_[0] == '\r' && bodyLast_[1] == '\n';
    // The limit applies to one transfer.
    bodyLimit_ = -1;
    r.headers = headers_;
    body_.clear();
    headers_.clear();
    return r;
}

namespace {

struct ServeurNomme {
    QString genre;  // "POP3", "SMTP", "FTP", "web", or empty
    QString nom;    // host, with the port when the address gives one
};

ServeurNomme serveurDe(const QString& url)
{
    ServeurNomme s;
    const QString schema = url.section(QStringLiteral("://"), 0, 0).toLower();
    if (schema.startsWith(QLatin1String("pop3")))
        s.genre = QStringLiteral("POP3");
    else if (schema.startsWith(QLatin1String("smtp")))
        s.genre = QStringLiteral("SMTP");
    else if (schema.startsWith(QLatin1String("ftp")))
        s.genre = QStringLiteral("FTP");
    else if (schema.startsWith(QLatin1String("http")))
        s.genre = QStringLiteral("web");
    const QUrl u(url);
    if (u.isValid() && !u.host().isEmpty()) {
        s.nom = u.host();
        if (u.port() > 0)
            s.nom += u':' + QString::number(u.port());
    } else {
        // An address the library could not read is shown as it was given, without its path.
        s.nom = url.contains(QStringLiteral("://")) ? url.section(QStringLiteral("://"), 1).section(u'/', 0, 0) : url;
    }
    return s;
}

}

// The wording is also an interface: isLoginRefusal() searches for the phrases of the two refusal
// cases, and perform() looks at the closing parenthesis of the time-out texts. Change them
// together.
QString networkFailureText(int curlCode, const QString& libraryText, const QString& url)
{
    const ServeurNomme s = serveurDe(url);
    // "serveur POP3 pop.exemple.fr:110", to go after "le", "au", "du", "avec le".
    const QString serveur = QStringLiteral("serveur ") + (s.genre.isEmpty() ? QString() : s.genre + u' ') + s.nom;
    const QString le = QStringLiteral("Le ") + serveur;
    switch (curlCode) {
    case CURLE_OPERATION_TIMEDOUT: {
        // A server that still sends, but a few bytes at a time, is told apart from a silent one.
        const QRegularExpressionMatch lent =
            QRegularExpression(QStringLiteral("Less than (\\d+) bytes/sec transferred the last (\\d+) seconds"))
                .match(libraryText);
        // "Less than 10 bytes/sec transferred the last 60 seconds" gives "moins de 10 octets par
        // seconde pendant 60 s".
        if (lent.hasMatch())
            return le + QStringLiteral(" n'envoie presque plus rien (moins de %1 octets par seconde pendant %2 s)")
                            .arg(lent.captured(1), lent.captured(2));
        // "after 15002 milliseconds" is 15.002 s, rounded to " (15 s)". Without a match no figure
        // is given, and perform() may add its own.
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("after (\\d+) milliseconds")).match(libraryText);
        const QString delai = m.hasMatch() ? QStringLiteral(" (%1 s)").arg(qRound(m.captured(1).toDouble() / 1000.0))
                                           : QString();
        return le + QStringLiteral(" n'a pas répondu dans le délai") + delai;
    }
    case CURLE_URL_MALFORMAT:
        return QStringLiteral("Adresse incorrecte du ") + serveur + QStringLiteral(" : vérifiez le nom du serveur et le port");
    case CURLE_UNSUPPORTED_PROTOCOL:
        return QStringLiteral("Protocole inconnu dans l'adresse du ") + serveur;
    case CURLE_COULDNT_RESOLVE_HOST:
        return le + QStringLiteral(" est introuvable : ce nom ne correspond à aucune machine connue");
    case CURLE_COULDNT_RESOLVE_PROXY:
        return QStringLiteral("Le serveur mandataire (proxy) est introuvable");
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("Connexion impossible au ") + serveur
               + QStringLiteral(" : serveur arrêté, port fermé ou accès filtré");
    case CURLE_LOGIN_DENIED:
        return le + QStringLiteral(" a refusé le nom d'utilisateur ou le mot de passe");
    case CURLE_REMOTE_ACCESS_DENIED:
        return le + QStringLiteral(" a refusé l'accès");
    case CURLE_USE_SSL_FAILED:
        return le + QStringLiteral(" ne propose pas de connexion sécurisée (SSL/TLS)");
    case CURLE_SSL_CONNECT_ERROR:
        return QStringLiteral("La connexion sécurisée (SSL/TLS) avec le ") + serveur + QStringLiteral(" a échoué");
    // Does not name the server, because isCertificateRefusal() expects its fixed prefix at the
    // very start.
    case CURLE_PEER_FAILED_VERIFICATION:
        return certificateRefusal(libraryText);
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        return le + QStringLiteral(" a coupé la connexion");
    case CURLE_WEIRD_SERVER_REPLY:
        return le + QStringLiteral(" a fait une réponse inattendue");
    case CURLE_PARTIAL_FILE:
        return QStringLiteral("Transfert incomplet depuis le ") + serveur;
    case CURLE_UPLOAD_FAILED:
        return le + QStringLiteral(" a refusé l'envoi");
    case CURLE_HTTP_RETURNED_ERROR:
        return le + QStringLiteral(" a répondu par une erreur");
    case CURLE_TOO_MANY_REDIRECTS:
        return le + QStringLiteral(" renvoie sans fin vers d'autres adresses");
    case CURLE_WRITE_ERROR:
    case CURLE_READ_ERROR:
        return QStringLiteral("Erreur de lecture ou d'écriture d'un fichier pendant l'échange avec le ") + serveur;
    case CURLE_OUT_OF_MEMORY:
        return QStringLiteral("Mémoire insuffisante pour l'échange avec le ") + serveur;
    case CURLE_ABORTED_BY_CALLBACK:
        return QStringLiteral("Échange interrompu avec le ") + serveur;
    default:
        break;
    }
    // The code is kept in the text since nothing else identifies these failures.
    return QStringLiteral("Échec de l'échange avec le ") + serveur + QStringLiteral(" (erreur réseau %1)").arg(curlCode);
}

// Searches inside the text because the server's name, which varies, comes before these phrases.
bool isLoginRefusal(const QString& error)
{
    return error.contains(QStringLiteral(" a refusé le nom d'utilisateur ou le mot de passe"))
           || error.contains(QStringLiteral(" a refusé l'accès"));
}

// The first match wins, so order matters in the table: "self-signed certificate in certificate
// chain" also contains "self-signed certificate" and must be tried before it, or an unknown
// authority would be reported as a self-signed certificate. Both spellings, with and without the
// hyphen, are listed.
QString certificateRefusal(const QString& reason)
{
    // The usual reasons in French; any other one as the TLS library words it.
    static const std::pair<const char*, const char*> known[] = {
        {"unable to get local issuer certificate", "autorité de certification inconnue"},
        {"self-signed certificate in certificate chain", "autorité de certification inconnue"},
        {"self signed certificate in certificate chain", "autorité de certification inconnue"},
        {"self-signed certificate", "certificat auto-signé"},
        {"self signed certificate", "certificat auto-signé"},
        {"certificate has expired", "certificat expiré"},
        {"does not match target host name", "le certificat ne porte pas le nom du serveur"},
        {"no alternative certificate subject name matches", "le certificat ne porte pas le nom du serveur"},
    };
    QString text = reason;
    for (auto [english, french] : known)
        if (reason.contains(QLatin1String(english), Qt::CaseInsensitive)) {
            text = QString::fromUtf8(french);
            break;
        }
    return QStringLiteral("Certificat du serveur non reconnu : ") + text;
}

bool isCertificateRefusal(const QString& error)
{
    // Must stay identical to the prefix written by certificateRefusal().
    return error.startsWith(QStringLiteral("Certificat du serveur non reconnu : "));
}

size_t NetTransfer::writeCallback(char* data, size_t size, size_t n, void* self)
{
    NetTransfer* t = static_cast<NetTransfer*>(self);
    const qsizetype received = qsizetype(size * n);
    // The last two bytes are tracked across calls. When a CR ends one block and the LF arrives
    // alone in the next, the shift in the one-byte case still leaves CR LF.
    if (received >= 2) {
        t->bodyLast_[0] = data[received - 2];
        t->bodyLast_[1] = data[received - 1];
    } else if (received == 1) {
        t->bodyLast_[0] = t->bodyLast_[1];
        t->bodyLast_[1] = data[0];
    }
    t->bodyReceived_ += received;
    qsizetype taken = received;
    // With a limit of 100 and 90 bytes held, a block of 30 keeps 10 and sets the cut mark; later
    // blocks keep 0. A body of exactly 100 bytes is not marked as cut. A negative limit means
    // none.
    if (t->bodyLimit_ >= 0 && t->body_.size() + taken > t->bodyLimit_) {
        taken = std::max<qsizetype>(0, t->bodyLimit_ - t->body_.size());
        t->bodyCut_ = true;
    }
    t->body_.append(data, taken);
    // Dropped bytes are reported as handled too: a smaller count would make libcurl fail the
    // transfer with CURLE_WRITE_ERROR.
    return size * n;
}

size_t NetTransfer::headerCallback(char* data, size_t size, size_t n, void* self)
{
    static_cast<NetTransfer*>(self)->headers_.append(data, qsizetype(size * n));
    return size * n;
}

int NetTransfer::traceCallback(void*, int type, char* data, size_t size, void* self)
{
    // The data has no terminating NUL, so its size must go with it.
    static_cast<NetTransfer*>(self)->trace(type, QByteArray(data, qsizetype(size)));
    return 0;
}

void NetTransfer::trace(int type, const QByteArray& data)
{
    if (type != CURLINFO_TEXT && type != CURLINFO_HEADER_IN && type != CURLINFO_HEADER_OUT)
        return;  // bodies and TLS records stay out of the log
    // A connection given up for a server that crawls or says nothing is closed at once: the
    // goodbye (QUIT) libcurl sends on it would otherwise wait as long again for that server.
    if (type == CURLINFO_TEXT
        && (data.startsWith("server response timeout") || data.startsWith("Operation too slow")
            || data.startsWith("Operation timed out"))) {
        // This lock ends with the block, before the log's lock is taken, so the two are never held
        // together.
        std::lock_guard<std::mutex> lock(socketsMutex_);
        for (int fd : sockets_)
            ::shutdown(fd, SHUT_RDWR);
    }
    // One call may carry several lines; each is logged with its own mark, without its CR or LF.
    const QStringList lines = QString::fromUtf8(data).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    std::lock_guard<std::mutex> lock(logMutex_);
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (type == CURLINFO_HEADER_OUT) {
            // `inLogin_` carries the masking state between calls, as one login spans several
            // client lines.
            log_ << QStringLiteral("> ") + maskedClientLine(line, &inLogin_);
        } else if (type == CURLINFO_HEADER_IN) {
            // Only these replies end the login. A server challenge in the middle of the exchange
            // matches none of them, so the client's next answer stays masked.
            if (line.startsWith(QLatin1String("+OK")) || line.startsWith(QLatin1String("-ERR"))
                || line.startsWith(QLatin1String("235")) || line.startsWith(QLatin1String("535"))
                || line.startsWith(QLatin1String("230")) || line.startsWith(QLatin1String("530")))
                inLogin_ = false;
            log_ << QStringLiteral("< ") + line;
        } else {
            log_ << QStringLiteral("* ") + line;
        }
    }
}

QString NetTransfer::sessionLog() const
{
    // The log may be read while a transfer in another thread is still adding to it.
    std::lock_guard<std::mutex> lock(logMutex_);
    return log_.join(QStringLiteral("\r\n"));
}

// Refused logins, certificate failures and aborts give false. perform() replaces the code of an
// aborted transfer, so a connection shut down on request does not count as unreachable here.
bool serverUnreachable(int curlCode)
{
    switch (curlCode) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        return true;
    default:
        return false;
    }
}

}
