#include "platform/FtpUpload.h"

#include <QFile>
#include <QRandomGenerator>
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

// Where a file goes up before it takes its name: beside it, hidden from a web server's listing,
// and of its own sending alone (two workstations publishing at once never write one file).
QString temporaryName(const QString& remoteName)
{
    const qsizetype slash = remoteName.lastIndexOf(u'/');
    return remoteName.left(slash + 1) + u'.' + remoteName.mid(slash + 1) + u'.'
           + QString::number(QRandomGenerator::global()->generate(), 16) + QStringLiteral(".part");
}

// A name that would carry a second command to the server (a line break) is no file name.
bool safeRemoteName(const QString& name)
{
    if (name.isEmpty())
        return false;
    for (QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}

struct SList {
    curl_slist* list = nullptr;
    std::vector<QByteArray> keep;
    void add(const QString& command)
    {
        keep.push_back(command.toUtf8());
        list = curl_slist_append(list, keep.back().constData());
    }
    ~SList() { curl_slist_free_all(list); }
};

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

NetResult FtpUpload::run(const QString& remoteName, bool noBody, const QStringList& commands)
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
    SList quote;
    for (const QString& command : commands)
        quote.add(command);
    curl_easy_setopt(c, CURLOPT_QUOTE, quote.list);
    NetResult r = net_->perform();
    curl_easy_setopt(c, CURLOPT_QUOTE, nullptr);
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
    if (!safeRemoteName(remoteName)) {
        error_ = QStringLiteral("Nom de fichier distant incorrect : ") + QString(remoteName).replace(u'\n', u' ').replace(u'\r', u' ');
        return false;
    }
    QFile f(localPath);
    if (!f.open(QIODevice::ReadOnly)) {
        error_ = QStringLiteral("Fichier illisible : ") + localPath;
        return false;
    }
    // The file takes its name only once the server holds it whole: a transfer cut in the
    // middle (a server that dies, a full disk, a line that drops) leaves whatever bore that
    // name before, never the first part of the new file.
    const QString aside = temporaryName(remoteName);
    NetResult r;
    {
        std::lock_guard<std::mutex> lock(net_->mutex());
        CURL* c = static_cast<CURL*>(net_->handle());
        if (!c || s_.host.isEmpty()) {
            error_ = c ? QStringLiteral("Aucun serveur FTP") : QStringLiteral("Session FTP fermée");
            return false;
        }
        net_->applyCommon(s_.net);
        const QByteArray u = url(aside).toUtf8();
        const QByteArray user = s_.user.toUtf8();
        const QByteArray pass = s_.password.toUtf8();
        SList rename;
        rename.add(QStringLiteral("RNFR ") + aside);
        rename.add(QStringLiteral("RNTO ") + remoteName);
        curl_easy_setopt(c, CURLOPT_URL, u.constData());
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, pass.constData());
        curl_easy_setopt(c, CURLOPT_USE_SSL, long(s_.requireTls ? CURLUSESSL_ALL : CURLUSESSL_TRY));
        curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
        curl_easy_setopt(c, CURLOPT_NOBODY, 0L);
        curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(c, CURLOPT_READFUNCTION, &readFile);
        curl_easy_setopt(c, CURLOPT_READDATA, &f);
        curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(f.size()));
        curl_easy_setopt(c, CURLOPT_POSTQUOTE, rename.list);
        if (progress) {
            curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &reportProgress);
            curl_easy_setopt(c, CURLOPT_XFERINFODATA, &progress);
            curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        }
        r = net_->perform();
        curl_easy_setopt(c, CURLOPT_POSTQUOTE, nullptr);
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 1L);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, nullptr);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, nullptr);
        curl_easy_setopt(c, CURLOPT_UPLOAD, 0L);
        curl_easy_setopt(c, CURLOPT_READDATA, nullptr);
        curl_easy_setopt(c, CURLOPT_USERNAME, nullptr);
        curl_easy_setopt(c, CURLOPT_PASSWORD, nullptr);
    }
    if (r.ok) {
        error_.clear();
        return true;
    }
    if (r.curlCode == CURLE_QUOTE_ERROR) {
        // Whole on the server, but its name is refused: some servers rename only onto a free
        // name. The old file goes and the new one takes its place at once.
        const NetResult again = run(QString(), true,
                                    {QStringLiteral("*DELE ") + remoteName, QStringLiteral("RNFR ") + aside,
                                     QStringLiteral("RNTO ") + remoteName});
        if (again.ok) {
            error_.clear();
            return true;
        }
        r = again;
    }
    error_ = r.error;
    // What went up is taken away where the server still answers; the file of the final name
    // was never touched.
    run(QString(), true, {QStringLiteral("*DELE ") + aside});
    return false;
}

void FtpUpload::disconnect()
{
    std::lock_guard<std::mutex> lock(net_->mutex());
    net_->closeHandle();
}

QString FtpUpload::sessionLog() const { return net_->sessionLog(); }

}
