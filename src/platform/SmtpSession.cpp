#include "platform/SmtpSession.h"

#include <QUrl>
#include <curl/curl.h>

namespace orv::platform {

namespace {

struct Upload {
    QByteArray data;
    qsizetype at = 0;
};

size_t readUpload(char* buffer, size_t size, size_t n, void* self)
{
    Upload* u = static_cast<Upload*>(self);
    const qsizetype room = qsizetype(size * n);
    const qsizetype count = qMin(room, u->data.size() - u->at);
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

}

void applySmtpSslFlag(SmtpSettings& s, bool sslFlag)
{
    s.implicitTls = sslFlag && s.port != 25 && s.port != 587;
    s.requireTls = sslFlag;
}

SmtpSession::SmtpSession(SmtpSettings settings)
    : s_(std::move(settings)), net_(std::make_unique<NetTransfer>())
{
}

SmtpSession::~SmtpSession()
{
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
    const bool login = withLogin && s_.login;
    curl_easy_setopt(c, CURLOPT_USERNAME, login ? user.constData() : nullptr);
    curl_easy_setopt(c, CURLOPT_PASSWORD, login ? pass.constData() : nullptr);
    curl_easy_setopt(c, CURLOPT_USE_SSL,
                     long(s_.implicitTls || s_.requireTls ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    curl_easy_setopt(c, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, nullptr);
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, nullptr);
    const QByteArray req = verb.toUtf8();
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, req.constData());
    NetResult r = net_->perform();
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, nullptr);
    curl_easy_setopt(c, CURLOPT_USERNAME, nullptr);
    curl_easy_setopt(c, CURLOPT_PASSWORD, nullptr);
    return r;
}

std::unique_ptr<AsyncJob> SmtpSession::connectJob()
{
    return std::make_unique<AsyncJob>([this](QByteArray& result, QString& error) {
        const NetResult r = command(QStringLiteral("NOOP"), false);
        if (!r.ok) {
            error = error_ = r.error;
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
            error = error_ = r.error;
            return false;
        }
        // libcurl logs in when the server offers it; a new connection that shows no
        // accepted login means the server offered none.
        if (loginRequired && s_.login && r.newConnection && !loginAccepted(r.headers)) {
            error = error_ = QStringLiteral("Le serveur ne propose pas d'authentification");
            return false;
        }
        loggedIn_ = s_.login;
        result = r.headers;
        return true;
    });
}

std::unique_ptr<AsyncJob> SmtpSession::openJob() { return loginJob(false); }

std::unique_ptr<AsyncJob> SmtpSession::sendJob(const QByteArray& message, const QString& from,
                                               const QStringList& recipients)
{
    return std::make_unique<AsyncJob>([this, message, from, recipients](QByteArray& result, QString& error) {
        std::lock_guard<std::mutex> lock(net_->mutex());
        CURL* c = static_cast<CURL*>(net_->handle());
        if (!c || s_.host.isEmpty()) {
            error = error_ = QStringLiteral("Session SMTP fermée");
            return false;
        }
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
        const QByteArray fromBytes = QByteArray("<") + from.toUtf8() + '>';
        curl_easy_setopt(c, CURLOPT_MAIL_FROM, fromBytes.constData());
        curl_slist* rcpt = nullptr;
        for (const QString& r : recipients)
            rcpt = curl_slist_append(rcpt, (QByteArray("<") + r.toUtf8() + '>').constData());
        curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt);
        Upload upload{message, 0};
        curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(c, CURLOPT_READFUNCTION, &readUpload);
        curl_easy_setopt(c, CURLOPT_READDATA, &upload);
        curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(message.size()));
        const NetResult r = net_->perform();
        curl_easy_setopt(c, CURLOPT_UPLOAD, 0L);
        curl_easy_setopt(c, CURLOPT_READDATA, nullptr);
        curl_easy_setopt(c, CURLOPT_MAIL_RCPT, nullptr);
        curl_easy_setopt(c, CURLOPT_MAIL_FROM, nullptr);
        curl_easy_setopt(c, CURLOPT_USERNAME, nullptr);
        curl_easy_setopt(c, CURLOPT_PASSWORD, nullptr);
        curl_slist_free_all(rcpt);
        if (!r.ok) {
            error = error_ = r.error;
            return false;
        }
        loggedIn_ = s_.login;
        result = r.headers;
        return true;
    });
}

bool SmtpSession::close()
{
    // The goodbye goes on the connection of the send; a connection made anew for it means
    // the old one was gone.
    const NetResult r = command(QStringLiteral("QUIT"), loggedIn_);
    std::lock_guard<std::mutex> lock(net_->mutex());
    net_->closeHandle();
    if (!r.ok || r.newConnection) {
        error_ = r.ok ? QStringLiteral("Connexion SMTP perdue avant la fin de session") : r.error;
        return false;
    }
    return true;
}

QString SmtpSession::lastError() const { return error_; }

QString SmtpSession::sessionLog() const { return net_->sessionLog(); }

}
