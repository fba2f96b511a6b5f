#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

#include "platform/AsyncJob.h"
#include "platform/NetTransfer.h"

// An SMTP session over the network layer: one connection kept from the opening to the
// goodbye, certificates verified, the login by libcurl's SASL (the best mechanism the
// server offers), never logged in clear (the session log masks the AUTH exchange).
namespace orv::platform {

struct SmtpSettings {
    QString host;
    int port = 25;
    QString user;
    QString password;
    bool login = true;          // false: no AUTH whatever the name and password hold
    bool implicitTls = false;   // smtps: TLS from the first byte
    bool requireTls = false;    // STARTTLS required; otherwise used when the server offers it
    QString heloName;           // the name given in EHLO (this machine's)
    NetOptions net;
};

// The TLS form of the program's SSL flag: on, TLS is required (STARTTLS on ports 25 and
// 587, implicit TLS on any other port); off, STARTTLS is used when the server offers it.
void applySmtpSslFlag(SmtpSettings& settings, bool sslFlag);

// The reason of a failed exchange, in French: the server's last error reply as it wrote it
// when it gave one, else the network failure (unknown host, refused connection, time-out,
// TLS, certificate) naming the server.
QString smtpFailureText(int curlCode, const QString& libraryText, const QByteArray& serverLines, const QString& host,
                        int port);

class SmtpSession {
public:
    explicit SmtpSession(SmtpSettings settings);
    ~SmtpSession();

    // Connects (greeting, EHLO, TLS) without logging in: the connection test.
    std::unique_ptr<AsyncJob> connectJob();
    // Connects and logs in. With `loginRequired`, a server that offers no login fails.
    std::unique_ptr<AsyncJob> loginJob(bool loginRequired);
    // Opens the connection used for sending: connected and, when settings.login, logged in.
    std::unique_ptr<AsyncJob> openJob();
    // Sends one message on the open connection: MAIL FROM, one RCPT per recipient (any
    // refusal fails the whole send), DATA. Success means the server accepted the message.
    std::unique_ptr<AsyncJob> sendJob(const QByteArray& message, const QString& from,
                                      const QStringList& recipients);
    // Says goodbye (QUIT) on the connection and closes it. False when the connection was
    // already gone or the server did not answer the goodbye.
    bool close();

    // Why the last step failed (smtpFailureText), empty before any failure.
    QString lastError() const;
    QString sessionLog() const;

private:
    QString failureText(const NetResult& r) const;
    NetResult command(const QString& verb, bool withLogin);
    QString url() const;

    SmtpSettings s_;
    std::unique_ptr<NetTransfer> net_;
    QString error_;
    bool loggedIn_ = false;  // the open connection was made with the login
};

}
