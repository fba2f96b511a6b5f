#pragma once
#include "platform/NetTransfer.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// One FTP session for sending files into an account's initial folder (pictures of e-mail
// templates for the web image host): log in, ask whether a name is taken, send a file under
// a name, log out. TLS is asked for and used when the server offers it (AUTH TLS), with its
// certificate verified; the password goes only to the server and the session log masks it.
// Calls are slow: run them in an AsyncJob from a window.
namespace orv::platform {

struct FtpSettings {
    QString host;      // host name, optionally "host:port"
    int port = 21;
    QString user;
    QString password;
    bool requireTls = false;  // refuse a server that does not offer TLS
    NetOptions net;
};

class FtpUpload {
public:
    explicit FtpUpload(FtpSettings settings);
    ~FtpUpload();
    FtpUpload(const FtpUpload&) = delete;
    FtpUpload& operator=(const FtpUpload&) = delete;

    // Logs in (the initial folder is checked); false with lastError() on a failure.
    bool connect();
    // Whether a file of that name lies in the initial folder; false also when the server
    // cannot tell (lastError() is then set).
    bool exists(const QString& remoteName);
    // Sends a local file under `remoteName` (a name, or a path below the initial folder). The
    // file goes up under a name of its own beside it and is renamed once whole, so a cut
    // transfer leaves the server's file of that name as it was; what went up is removed.
    // `progress`, when given, hears the bytes sent so far and the file's size while the
    // transfer runs (on the calling thread, from inside the transfer).
    bool upload(const QString& localPath, const QString& remoteName,
                const std::function<void(qint64 sent, qint64 total)>& progress = {});
    void disconnect();

    QString lastError() const { return error_; }
    QString sessionLog() const;

private:
    QString url(const QString& remoteName) const;
    // One request on the session; `commands` go to the server after the login.
    NetResult run(const QString& remoteName, bool noBody, const QStringList& commands = {});

    FtpSettings s_;
    std::unique_ptr<NetTransfer> net_;
    QString error_;
};

}
