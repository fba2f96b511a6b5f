#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

// The network layer of the program (libcurl underneath): one handle per session, reused
// from one transfer to the next so that a protocol session (POP3, SMTP, FTP) stays on one
// connection. Common to every protocol: connect and low-speed time-outs, certificates
// verified against the system store plus an optional CA file, and a session log made of
// libcurl's trace in which every client line of the login is masked. POP3, SMTP, FTP and
// HTTPS sessions are built on it; their slow calls run in an AsyncJob.
namespace orv::platform {

struct NetOptions {
    int connectTimeoutSeconds = 30;
    // A transfer slower than `lowSpeedBytes` a second for `lowSpeedSeconds` is abandoned.
    int lowSpeedBytes = 10;
    int lowSpeedSeconds = 60;
    QString caFile;          // extra certificate authorities (PEM), besides the system store
    bool verifyPeer = true;  // certificates verified unless the user turned it off
};

// What libcurl says of one transfer.
struct NetResult {
    bool ok = false;
    int curlCode = 0;
    QString error;        // why it failed, in French with the server named; empty when ok
    QString libraryText;  // libcurl's own words, for the logs only
    QByteArray body;      // what the write callback received
    QByteArray headers;   // server response lines (protocol replies)
    bool newConnection = false;  // the transfer had to open a new connection
    bool bodyCut = false;        // the body ran past the limit of the transfer: the rest was dropped
    qsizetype bodyReceived = 0;  // bytes of body the server sent, kept or dropped
    bool bodyEndsLine = false;   // the last two of them were CR LF
    // The server had closed the connection when the transfer ended: libcurl ends a protocol
    // answer whose connection closes as if it were whole, and keeps the connection as alive.
    bool peerClosed = false;
};

class NetTransfer {
public:
    NetTransfer();
    ~NetTransfer();
    NetTransfer(const NetTransfer&) = delete;
    NetTransfer& operator=(const NetTransfer&) = delete;

    // The libcurl easy handle (options of the protocol session); guarded by mutex().
    void* handle() const;
    std::mutex& mutex() { return mutex_; }

    // Common options: time-outs, TLS verification, trace. Call before each perform.
    void applyCommon(const NetOptions& options);
    // Ends the session: the open connection is closed (with the protocol's goodbye) and
    // the handle released; perform() then fails. The log stays.
    void closeHandle();
    // Runs one transfer with the options set on the handle. With a `bodyLimit`, the body keeps
    // its first `bodyLimit` bytes only: the rest is read from the connection and dropped, so
    // the session stays where the protocol expects it.
    NetResult perform(qsizetype bodyLimit = -1);

    // Gives up the transfer under way, from any thread, within a fraction of a second: its
    // connections are shut down and it ends with CURLE_ABORTED_BY_CALLBACK. The request stays,
    // so a transfer started afterwards on the session ends at once too.
    void requestAbort();
    bool abortRequested() const { return abort_; }

    // The session log: libcurl's trace ("* " info, "> " client, "< " server), with every
    // client line of the login (USER, PASS, AUTH and the SASL lines after it) masked.
    QString sessionLog() const;

private:
    static int traceCallback(void* handle, int type, char* data, size_t size, void* self);
    static size_t writeCallback(char* data, size_t size, size_t n, void* self);
    static size_t headerCallback(char* data, size_t size, size_t n, void* self);
    friend struct NetTransferSockets;
    void trace(int type, const QByteArray& data);

    void* curl_ = nullptr;
    std::mutex mutex_;
    mutable std::mutex logMutex_;
    QStringList log_;
    bool inLogin_ = false;
    QByteArray body_;
    qsizetype bodyLimit_ = -1;
    bool bodyCut_ = false;
    qsizetype bodyReceived_ = 0;
    char bodyLast_[2] = {0, 0};
    QByteArray headers_;
    std::atomic<bool> abort_{false};
    int responseSeconds_ = 0;  // the wait for a protocol answer, told when it ran out
    std::mutex socketsMutex_;
    std::vector<int> sockets_;  // the connections open on the handle, shut down by requestAbort()
};

// True when libcurl's code says the server could not be reached or did not answer in time
// (name, connection, time-out, nothing received): trying again at once would only wait again.
bool serverUnreachable(int curlCode);

// The reason a transfer failed as the user reads it: libcurl's code told in French, with the
// kind of server (POP3, SMTP, FTP, web, from the address's scheme) and the server itself named
// ("Le serveur POP3 pop.exemple.fr:110 n'a pas répondu dans le délai (15 s)"). libcurl's own
// text only lends the figures it holds (the time waited). Every network reason that reaches
// the user goes through it.
QString networkFailureText(int curlCode, const QString& libraryText, const QString& url);
// Whether such a reason says the server refused the login or the access: it was reached.
bool isLoginRefusal(const QString& error);

// A server certificate the checks refused (unknown authority, expired, other host name) is
// reported as "Certificat du serveur non reconnu : " and the reason, so that callers can
// tell it from an address or port that answers nothing.
QString certificateRefusal(const QString& reason);
bool isCertificateRefusal(const QString& error);

// The masked form of a client line of a login exchange (exposed for tests).
QString maskedClientLine(const QString& line, bool* loginContinues);

}
