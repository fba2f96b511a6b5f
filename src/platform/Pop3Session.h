#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>

#include "platform/AsyncJob.h"
#include "platform/NetTransfer.h"

// A POP3 session of the mail pick-up over the network layer: one connection for the whole
// pick-up (the numbers of the UIDL list hold on it), messages named by their unique
// identifier. It reads only: STAT, UIDL, TOP n 0, LIST n, RETR n; it never deletes.
// When libcurl had to reconnect, the identifier list is read again before a number is used.
namespace orv::platform {

struct Pop3Settings {
    QString host;
    int port = 110;
    QString user;
    QString password;
    bool implicitTls = false;  // pop3s: TLS from the first byte
    bool requireTls = false;   // STLS required; otherwise used when the server offers it
    NetOptions net;
};

// The TLS form of the program's SSL flag: on, TLS is required (STLS on port 110, implicit
// TLS on any other port); off, STLS is used when offered.
void applySslFlag(Pop3Settings& settings, bool sslFlag);

class Pop3Session {
public:
    explicit Pop3Session(Pop3Settings settings);
    ~Pop3Session();

    // Opens the session (connect, TLS, login) and reads the message count.
    std::unique_ptr<AsyncJob> openJob();
    // The number of messages (STAT), -1 when it cannot be read. Runs in a job, polled
    // with `pump`.
    int messageCount(const std::function<void()>& pump = {});
    // The identifier list (UIDL); its result is "number identifier" lines. uidls() reads
    // the list of the last finished list job.
    std::unique_ptr<AsyncJob> uidlJob();
    QStringList uidls() const;
    // The header of one message (TOP n 0), the whole message (RETR n). A header is kept up to
    // just past kMailHeaderLimit bytes (what the message reader refuses), however long the
    // server's answer. An answer the connection cut (no final line, the connection found
    // closed, a message shorter than the `announcedSize` of the list) fails its job, the server named, and the session asks
    // nothing more (serverSilent); so does a UIDL list cut short.
    std::unique_ptr<AsyncJob> headerJob(const QString& uidl);
    std::unique_ptr<AsyncJob> messageJob(const QString& uidl, qint64 announcedSize = -1);
    // The size of one message in bytes (LIST n), -1 when the server gives none.
    qint64 messageSize(const QString& uidl, const std::function<void()>& pump = {});
    // Ends the session (QUIT) and closes the connection.
    void close();
    // Gives up the exchange under way, from any thread; every later one fails at once.
    void abort();

    QString sessionLog() const;
    QString lastError() const;
    // True when the last command found no server or no answer in time (serverUnreachable), or
    // an answer cut short.
    bool serverSilent() const { return silent_; }

private:
    struct Entry {
        int number = 0;
        QString uidl;
    };
    NetResult command(const QString& custom, bool noBody, int messageNumber, qsizetype bodyLimit = -1);
    bool readList(QString& error);
    int numberOf(const QString& uidl) const;
    std::unique_ptr<AsyncJob> byNumberJob(const QString& uidl, bool headerOnly, qint64 announcedSize);
    // The failure text of an answer cut by the connection, `what` naming what was being sent.
    QString cutAnswer(const QString& what);
    QString baseUrl() const;

    Pop3Settings s_;
    std::unique_ptr<NetTransfer> net_;
    mutable std::mutex listMutex_;
    QList<Entry> list_;
    bool opened_ = false;
    std::atomic<bool> silent_{false};
    QString error_;
};

// Parses a UIDL answer ("1 abc\r\n2 def\r\n") into its identifiers, in order.
QStringList parseUidlList(const QByteArray& body, QList<int>* numbers = nullptr);
// The two numbers of a "+OK n m" reply among server lines (the last such line); false when none.
bool parseOkNumbers(const QByteArray& lines, qint64& first, qint64& second);

}
