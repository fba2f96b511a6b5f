#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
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

// The moment the end of a message is about to go to the server (sendJob): once it has left,
// the server may take the message whatever then becomes of the connection. A caller that
// records its sends sees waiting() turn true on its own thread while it polls the job, writes
// down that the message may be leaving, and answers release(true) to let the end go, or
// release(false) to give the message up unsent.
class EndOfMessageGate {
public:
    bool waiting() const { return state_ == Waiting; }
    void release(bool go) { state_ = go ? Released : Refused; }

private:
    friend class SmtpSession;
    enum State { Idle, Waiting, Released, Refused };
    std::atomic<int> state_{Idle};
};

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
    // With a gate, the last bytes of the message wait for its release.
    std::unique_ptr<AsyncJob> sendJob(const QByteArray& message, const QString& from,
                                      const QStringList& recipients,
                                      std::shared_ptr<EndOfMessageGate> gate = {});
    // Gives up the step under way, from the thread that polls it, within a fraction of a
    // second; the session is of no further use but for close().
    void abort();
    // After a step: whether it found no server or no answer in time (serverUnreachable).
    bool serverSilent() const { return silent_; }
    // After a failed send: whether the end of the message had left without the server
    // refusing it, so that the server may have taken the message.
    bool sendMayHaveLeft() const { return mayHaveLeft_; }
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
    std::atomic<bool> silent_{false};
    std::atomic<bool> mayHaveLeft_{false};
};

}
