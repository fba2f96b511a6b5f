#include "platform/FtpUpload.h"

#include <QFile>
#include <QUrl>
#include <curl/curl.h>

namespace orv::platform {

namespace {

size_t readFile(char* buffer, size_t size, size_t n, void* self)
{
    QFile* f = static_cast<QFile*>(self);
    const qint64 got = f->read(buffer, qint64(size * n));
    return got < 0 ? CURL_READFUNC_ABORT : size_t(got);
}

using Progress = std::function<void(qint64 sent, qint64 total)>;

int reportProgress(void* self, curl_off_t, curl_off_t, curl_off_t ultotal, curl_off_t ulnow)
{
    (*static_cast<const Progress*>(self))(qint64(ulnow), qint64(ultotal));
    return 0;
}

}

FtpUpload::FtpUpload(FtpSettings settings) : s_(std::move(settings)), net_(std::make_unique<NetTransfer>())
{
    const qsizetype colon = s_.host.lastIndexOf(u':');
    if (colon > 0 && !s_.host.contains(u']')) {
        bool ok = false;
        const int port = s_.host.mid(colon + 1).toInt(&ok);
        if (ok && port > 0) {
            s_.port = port;
            s_.host.truncate(colon);
        }
    }
}

FtpUpload::~FtpUpload() { disconnect(); }

QString FtpUpload::url(const QString& remoteName) const
{
    return QStringLiteral("ftp://%1:%2/%3")
        .arg(s_.host)
        .arg(s_.port)
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(remoteName)));
}

NetResult FtpUpload::run(const QString& remoteName, bool noBody)
{
    std::lock_guard<std::mutex> lock(net_->mutex());
    CURL* c = static_cast<CURL*>(net_->handle());
    if (!c || s_.host.isEmpty()) {
        NetResult r;
        r.error = c ? QStringLiteral("Aucun serveur FTP") : QStringLiteral("Session FTP fermée");
        return r;
    }
    net_->applyCommon(s_.net);
    const QByteArray u = url(remoteName).toUtf8();
    const QByteArray user = s_.user.toUtf8();
    const QByteArray pass = s_.password.toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, u.constData());
    curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, pass.constData());
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(s_.requireTls ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    curl_easy_setopt(c, CURLOPT_FTP_USE_EPSV, 1L);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(c, CURLOPT_NOBODY, noBody ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
    NetResult r = net_->perform();
    curl_easy_setopt(c, CURLOPT_USERNAME, nullptr);
    curl_easy_setopt(c, CURLOPT_PASSWORD, nullptr);
    return r;
}

bool FtpUpload::connect()
{
    // The initial folder's listing without its body: login, TLS and the folder are checked.
    const NetResult r = run(QString(), true);
    error_ = r.ok ? QString() : r.error;
    return r.ok;
}

bool FtpUpload::exists(const QString& remoteName)
{
    const NetResult r = run(remoteName, true);
    if (r.ok) {
        error_.clear();
        return true;
    }
    if (r.curlCode != CURLE_REMOTE_FILE_NOT_FOUND && r.curlCode != CURLE_FTP_COULDNT_RETR_FILE)
        error_ = r.error;
    else
        error_.clear();
    return false;
}

bool FtpUpload::upload(const QString& localPath, const QString& remoteName, const Progress& progress)
{
    QFile f(localPath);
    if (!f.open(QIODevice::ReadOnly)) {
        error_ = QStringLiteral("Fichier illisible : ") + localPath;
        return false;
    }
    std::lock_guard<std::mutex> lock(net_->mutex());
    CURL* c = static_cast<CURL*>(net_->handle());
    if (!c || s_.host.isEmpty()) {
        error_ = c ? QStringLiteral("Aucun serveur FTP") : QStringLiteral("Session FTP fermée");
        return false;
    }
    net_->applyCommon(s_.net);
    const QByteArray u = url(remoteName).toUtf8();
    const QByteArray user = s_.user.toUtf8();
    const QByteArray pass = s_.password.toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, u.constData());
    curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, pass.constData());
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(s_.requireTls ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    curl_easy_setopt(c, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, &readFile);
    curl_easy_setopt(c, CURLOPT_READDATA, &f);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(f.size()));
    if (progress) {
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &reportProgress);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, &progress);
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    }
    const NetResult r = net_->perform();
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 1L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, nullptr);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, nullptr);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(c, CURLOPT_READDATA, nullptr);
    curl_easy_setopt(c, CURLOPT_USERNAME, nullptr);
    curl_easy_setopt(c, CURLOPT_PASSWORD, nullptr);
    error_ = r.ok ? QString() : r.error;
    return r.ok;
}

void FtpUpload::disconnect()
{
    std::lock_guard<std::mutex> lock(net_->mutex());
    net_->closeHandle();
}

QString FtpUpload::sessionLog() const { return net_->sessionLog(); }

}
