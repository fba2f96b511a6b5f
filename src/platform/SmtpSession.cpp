/*
 * Drives an SMTP conversation through one libcurl handle: NOOP to connect or log in, an upload to
 * send a message, QUIT to end. The steps run as jobs that capture `this`, so the session must
 * outlive them. Each transfer holds the mutex of net_, and the next step can go on over the same
 * connection. Failures leave their text in error_, while the reply lines tell a server's refusal
 * from a network that went silent. loggedIn_ carries the login choice from the login or the send
 * to close().
 */
#include "platform/SmtpSession.h"

#include <QUrl>
#include <cctype>
#include <chrono>
#include <curl/curl.h>
#include <thread>

namespace orv::platform {

namespace {

// State of one message while libcurl reads it. It lives on the stack of the send job, so the
// handle may point to it only during that job.
struct Upload {
    QByteArray data;
    qsizetype at = 0;
    std::function<bool()> beforeEnd;  // false gives the message up before its last bytes
    // Set just before the last bytes are copied; the send job reads it after the transfer to judge
    // whether the message may have been taken.
    bool endHandedOver = false;
};

size_t readUpload(char* buffer, size_t size, size_t n, void* self)
{
    Upload* u = static_cast<Upload*>(self);
    const qsizetype room = qsizetype(size * n);
    // For 100000 bytes and a 65536-byte buffer, the first call copies 65536; the second finds
    // 34464 left, reaches the end and asks beforeEnd. Any further call returns 0, libcurl's sign
    // for the end of data, and the flag keeps beforeEnd from being asked again.
    const qsizetype count = qMin(room, u->data.size() - u->at);
    if (!u->endHandedOver && u->at + count >= u->data.size()) {
        // The server takes nothing before the message has ended: holding back its last bytes
        // holds back the moment it may be taken.
        if (u->beforeEnd && !u->beforeEnd())
            return CURL_READFUNC_ABORT;
        u->endHandedOver = true;
    }
    memcpy(buffer, u->data.constData() + u->at, size_t(count));
    u->at += count;
    return size_t(count);
}

// Whether the server's reply lines hold a successful login (235).
bool loginAccepted(const QByteArray& lines)
{
    for (const QByteArray& line : lines.split('\n'))
        if (line.startsWith("235"))
            return true;
    return false;
}

// The server's own words: the last reply line it gave with an error code (4xx, 5xx).
QString serverErrorLine(const QByteArray& lines)
{
    QString found;
    for (const QByteArray& raw : lines.split('\n')) {
        const QByteArray line = raw.trimmed();
        // Only the first three characters are tested, so "550-" continuation lines match too and
        // the last line of a long refusal is the one kept.
        if (line.size() >= 3 && (line[0] == '4' || line[0] == '5') && std::isdigit(uchar(line[1]))
            && std::isdigit(uchar(line[2])))
            found = QString::fromUtf8(line);
    }
    return found;
}

// No server, or no answer in time: a server that answered with an error code was there
// (libcurl reports a refused recipient as a send error).
bool isSilence(const NetResult& r)
{
    return !r.ok && serverUnreachable(r.curlCode) && serverErrorLine(r.headers).isEmpty();
}

}

QString smtpFailureText(int curlCode, const QString& libraryText, const QByteArray& serverLines, const QString& host,
                        int port)
{
    // What the server itself said wins: it names the refused address, the full mailbox, the
    // login it did not take. Without a reply, the network's failure in French.
    const QString reply = serverErrorLine(serverLines);
    if (!reply.isEmpty())
        return QStringLiteral("Le serveur SMTP a répondu : ") + reply;
    const QString where = host + QLatin1Char(':') + QString::number(port);
    switch (curlCode) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("Serveur SMTP introuvable : ") + host;
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("Connexion impossible au serveur SMTP ") + where;
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("Le serveur SMTP ") + where + QStringLiteral(" ne répond pas");
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("Le serveur SMTP a refusé le nom d'utilisateur ou le mot de passe");
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("Le serveur SMTP ") + where + QStringLiteral(" ne propose pas de connexion sécurisée (SSL)");
    case CURLE_PEER_FAILED_VERIFICATION:
        return QStringLiteral("Le certificat du serveur SMTP ") + where + QStringLiteral(" n'a pas pu être vérifié");
    case CURLE_SSL_CONNECT_ERROR:
        return QStringLiteral("La connexion sécurisée (SSL) avec le serveur SMTP ") + where + QStringLiteral(" a échoué");
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        return QStringLiteral("Le serveur SMTP ") + where + QStringLiteral(" a coupé la connexion");
    // Other codes get the general wording of networkFailureText(), with the address built above.
    default:
        break;
    }
    return networkFailureText(curlCode, libraryText, QStringLiteral("smtp://") + where);
}

void applySmtpSslFlag(SmtpSettings& s, bool sslFlag)
{
    // Ports 25 and 587 open in clear and move to TLS by STARTTLS. With the flag set, 465 gets both
    // implicitTls and requireTls, 587 gets requireTls alone; without it, both are cleared.
    s.implicitTls = sslFlag && s.port != 25 && s.port != 587;
    s.requireTls = sslFlag;
}

SmtpSession::SmtpSession(SmtpSettings settings)
    : s_(std::move(settings)), net_(std::make_unique<NetTransfer>())
{
}

SmtpSession::~SmtpSession()
{
    // Waits for a step still holding the mutex, and lets go of it before net_, which owns it, is
    // destroyed.
    std::lock_guard<std::mutex> lock(net_->mutex());
    net_->closeHandle();
}

QString SmtpSession::url() const
{
    const QString helo = s_.heloName.isEmpty() ? QStringLiteral("localhost") : s_.heloName;
    return QStringLiteral("%1://%2:%3/%4")
        .arg(s_.implicitTls ? QStringLiteral("smtps") : QStringLiteral("smtp"), s_.host)
        .arg(s_.port)
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(helo)));
}

// Takes the mutex itself, and std::mutex is not recursive: a caller must not hold it. That is why
// close() locks only after this returns.
NetResult SmtpSession::command(const QString& verb, bool withLogin)
{
    std::lock_guard<std::mutex> lock(net_->mutex());
    CURL* c = static_cast<CURL*>(net_->handle());
    if (!c || s_.host.isEmpty()) {
        NetResult closed;
        closed.error = c ? QStringLiteral("Aucun serveur SMTP") : QStringLiteral("Session SMTP fermée");
        return closed;
    }
    net_->applyCommon(s_.net);
    const QByteArray u = url().toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, u.constData());
    const QByteArray user = s_.user.toUtf8();
    const QByteArray pass = s_.password.toUtf8();
    // Both the step and the settings must want a login; otherwise the null values clear any
    // credentials on the handle.
    const bool login = withLogin && s_.login;
    curl_easy_setopt(c, CURLOPT_USERNAME, login ? user.constData() : nullptr);
    curl_easy_setopt(c, CURLOPT_PASSWORD, login ? pass.constData() : nullptr);
    // CURLUSESSL_ALL fails the transfer when TLS cannot be had; CURLUSESSL_TRY carries on in
    // clear.
    curl_easy_setopt(c, CURLOPT_USE_SSL,
                     long(s_.implicitTls || s_.requireTls ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    // The handle is shared with the send job, so the mail options are cleared: libcurl must issue
    // the verb below, not a message.
    curl_easy_setopt(c, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, nullptr);
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, nullptr);
    const QByteArray req = verb.toUtf8();
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, req.constData());
    NetResult r = net_->perform();
    silent_ = isSilence(r);
    // The handle outlives this step, so the verb and the credentials are taken off it again.
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, nullptr);
    curl_easy_setopt(c, CURLOPT_USERNAME, nullptr);
    curl_easy_setopt(c, CURLOPT_PASSWORD, nullptr);
    return r;
}

std::unique_ptr<AsyncJob> SmtpSession::connectJob()
{
    // Nothing is sent until the job runs. A NOOP without credentials is enough to open the
    // connection and prove that the server answers.
    return std::make_unique<AsyncJob>([this](QByteArray& result, QString& error) {
        const NetResult r = command(QStringLiteral("NOOP"), false);
        if (!r.ok) {
            error = error_ = failureText(r);
            return false;
        }
        loggedIn_ = false;
        result = r.headers;
        return true;
    });
}

std::unique_ptr<AsyncJob> SmtpSession::loginJob(bool loginRequired)
{
    return std::make_unique<AsyncJob>([this, loginRequired](QByteArray& result, QString& error) {
        const NetResult r = command(QStringLiteral("NOOP"), true);
        if (!r.ok) {
            error = error_ = failureText(r);
            return false;
        }
        // libcurl logs in when the server offers it; a new connection that shows no
        // accepted login means the server offered none.
        if (loginRequired && s_.login && r.newConnection && !loginAccepted(r.headers)) {
            // Only a new connection gets here: a reused one may have logged in earlier, so the
            // lack of a 235 line in its replies would prove nothing.
            error = error_ = QStringLiteral("Le serveur ne propose pas d'authentification");
            return false;
        }
        // Follows the setting, not a 235 line seen. close() passes it on so that QUIT carries the
        // same credentials, which libcurl compares before reusing an SMTP connection.
        loggedIn_ = s_.login;
        result = r.headers;
        return true;
    });
}

// A server that offers no login is accepted here, unlike with loginJob(true).
std::unique_ptr<AsyncJob> SmtpSession::openJob() { return loginJob(false); }

// Does not take the mutex, which a running step holds until its transfer ends; the wait in the
// send job and close() both look at this request.
void SmtpSession::abort() { net_->requestAbort(); }

std::unique_ptr<AsyncJob> SmtpSession::sendJob(const QByteArray& message, const QString& from,
                                               const QStringList& recipients,
                                               std::shared_ptr<EndOfMessageGate> gate)
{
    // The message, addresses and gate are captured by value, so the caller's own may go before the
    // job runs.
    return std::make_unique<AsyncJob>([this, message, from, recipients, gate](QByteArray& result, QString& error) {
        // Reset before the early returns below, so a send that never started does not keep the
        // answer of the previous one.
        mayHaveLeft_ = false;
        std::lock_guard<std::mutex> lock(net_->mutex());
        CURL* c = static_cast<CURL*>(net_->handle());
        if (!c || s_.host.isEmpty()) {
            error = error_ = QStringLiteral("Session SMTP fermée");
            return false;
        }
        // Without recipients, libcurl would not treat the transfer as a mail to send.
        if (recipients.isEmpty()) {
            error = error_ = QStringLiteral("Aucun destinataire");
            return false;
        }
        net_->applyCommon(s_.net);
        const QByteArray u = url().toUtf8();
        curl_easy_setopt(c, CURLOPT_URL, u.constData());
        const QByteArray user = s_.user.toUtf8();
        const QByteArray pass = s_.password.toUtf8();
        curl_easy_setopt(c, CURLOPT_USERNAME, s_.login ? user.constData() : nullptr);
        curl_easy_setopt(c, CURLOPT_PASSWORD, s_.login ? pass.constData() : nullptr);
        curl_easy_setopt(c, CURLOPT_USE_SSL,
                         long(s_.implicitTls || s_.requireTls ? CURLUSESSL_ALL : CURLUSESSL_TRY));
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, nullptr);
        // An empty `from` gives "<>", the null sender that SMTP uses for bounces.
        const QByteArray fromBytes = QByteArray("<") + from.toUtf8() + '>';
        curl_easy_setopt(c, CURLOPT_MAIL_FROM, fromBytes.constData());
        // libcurl keeps the pointer to this list without copying it, so it must stay allocated
        // until the transfer is over.
        curl_slist* rcpt = nullptr;
        for (const QString& r : recipients)
            rcpt = curl_slist_append(rcpt, (QByteArray("<") + r.toUtf8() + '>').constData());
        curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt);
        Upload upload{message, 0, {}, false};
        if (gate)
            upload.beforeEnd = [this, gate] {
                // Runs inside libcurl's read callback: the transfer stands still here, mutex held,
                // with the last bytes not yet handed over. Waiting shows the holder of the gate
                // that this point is reached.
                gate->state_ = EndOfMessageGate::Waiting;
                for (;;) {
                    const int state = gate->state_;
                    if (state == EndOfMessageGate::Released)
                        return true;
                    // Refused and an abort end the same way: readUpload() aborts the transfer and
                    // endHandedOver stays false.
                    if (state == EndOfMessageGate::Refused || net_->abortRequested())
                        return false;
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            };
        curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(c, CURLOPT_READFUNCTION, &readUpload);
        curl_easy_setopt(c, CURLOPT_READDATA, &upload);
        // libcurl also announces this size to a server that supports the SIZE extension.
        curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(message.size()));
        const NetResult r = net_->perform();
        // A connection lost after the last bytes, with no error line, sets mayHaveLeft_; a 552
        // reply, or a gate that refused, leaves it false.
        silent_ = isSilence(r);
        // Once the message has ended, only a refusal from the server says it was not taken.
        mayHaveLeft_ = !r.ok && upload.endHandedOver && serverErrorLine(r.headers).isEmpty();
        // These resets come before `upload` goes out of scope and before the list is freed, or the
        // handle would keep dangling pointers into the next step.
        curl_easy_setopt(c, CURLOPT_UPLOAD, 0L);
        curl_easy_setopt(c, CURLOPT_READDATA, nullptr);
        curl_easy_setopt(c, CURLOPT_MAIL_RCPT, nullptr);
        curl_easy_setopt(c, CURLOPT_MAIL_FROM, nullptr);
        curl_easy_setopt(c, CURLOPT_USERNAME, nullptr);
        curl_easy_setopt(c, CURLOPT_PASSWORD, nullptr);
        curl_slist_free_all(rcpt);
        if (!r.ok) {
            error = error_ = failureText(r);
            return false;
        }
        loggedIn_ = s_.login;
        result = r.headers;
        return true;
    });
}

bool SmtpSession::close()
{
    // Checked before QUIT, so an aborted session starts no new transfer just to say goodbye.
    if (net_->abortRequested()) {
        // A step given up: its connection is dropped without a goodbye.
        std::lock_guard<std::mutex> lock(net_->mutex());
        net_->closeHandle();
        error_ = QStringLiteral("Envoi interrompu");
        return false;
    }
    // The goodbye goes on the connection of the send; a connection made anew for it means
    // the old one was gone.
    const NetResult r = command(QStringLiteral("QUIT"), loggedIn_);
    std::lock_guard<std::mutex> lock(net_->mutex());
    net_->closeHandle();
    // A QUIT that succeeds on a new connection still counts as a failure, with a text of its own
    // since `r` holds no error.
    if (!r.ok || r.newConnection) {
        error_ = r.ok ? QStringLiteral("Connexion SMTP perdue avant la fin de session") : failureText(r);
        return false;
    }
    return true;
}

QString SmtpSession::lastError() const { return error_; }

QString SmtpSession::failureText(const NetResult& r) const
{
    // A result made without a transfer (no server, session closed) carries our own text.
    if (r.curlCode == 0)
        return r.error;
    return smtpFailureText(r.curlCode, r.libraryText, r.headers, s_.host, s_.port);
}

QString SmtpSession::sessionLog() const { return net_->sessionLog(); }

}
