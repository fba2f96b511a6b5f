/*
 * Reads a mailbox over POP3 through one libcurl handle: each request goes through command(), and
 * the jobs interpret the headers or body it returns. The UIDL list ties identifiers to message
 * numbers, and a fetch looks its number up when the job runs, because a reconnection can change
 * it. The transfer's mutex is held for a single command and listMutex_ for a single list access,
 * not both together. The jobs capture the session's pointer, so the session must outlive them.
 */
#include "platform/Pop3Session.h"

#include <curl/curl.h>

#include "platform/MimeMessage.h"

namespace orv::platform {

namespace {
// How much shorter than its LIST size a message may come and still count as whole: the
// pick-up has always taken a text within 20 characters of the size as complete.
constexpr qint64 kSizeSlack = 20;
}

void applySslFlag(Pop3Settings& s, bool sslFlag)
{
    // With the flag on, port 110 gives implicitTls false and requireTls true, while port 995 gives
    // both true.
    s.implicitTls = sslFlag && s.port != 110;
    s.requireTls = sslFlag;
}

QStringList parseUidlList(const QByteArray& body, QList<int>* numbers)
{
    QStringList out;
    for (QByteArray line : body.split('\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line == ".")
            continue;
        // "1 abc" splits into number 1 and identifier "abc". A status line such as "+OK 2
        // messages" has a blank but no number before it, so it is passed over.
        const int sp = int(line.indexOf(' '));
        if (sp <= 0)
            continue;
        bool ok = false;
        const int n = line.left(sp).toInt(&ok);
        if (!ok)
            continue;
        // Both lists grow together here, so an index in one names the same message in the other;
        // readList relies on that.
        out << QString::fromLatin1(line.mid(sp + 1).trimmed());
        if (numbers)
            numbers->append(n);
    }
    return out;
}

bool parseOkNumbers(const QByteArray& lines, qint64& first, qint64& second)
{
    bool found = false;
    // "+OK 2 320" gives 2 and 320, while a greeting in words fails the conversion. A later
    // matching line overwrites an earlier one, and without a match the caller's variables keep
    // their values.
    for (const QByteArray& raw : lines.split('\n')) {
        const QList<QByteArray> w = raw.trimmed().split(' ');
        if (w.size() >= 3 && w[0] == "+OK") {
            bool a = false, b = false;
            const qint64 x = w[1].toLongLong(&a);
            const qint64 y = w[2].toLongLong(&b);
            if (a && b) {
                first = x;
                second = y;
                found = true;
            }
        }
    }
    return found;
}

Pop3Session::Pop3Session(Pop3Settings settings)
    : s_(std::move(settings)), net_(std::make_unique<NetTransfer>())
{
}

Pop3Session::~Pop3Session() { close(); }

QString Pop3Session::baseUrl() const
{
    return QStringLiteral("%1://%2:%3/")
        .arg(s_.implicitTls ? QStringLiteral("pop3s") : QStringLiteral("pop3"), s_.host)
        .arg(s_.port);
}

NetResult Pop3Session::command(const QString& custom, bool noBody, int messageNumber, qsizetype bodyLimit)
{
    // The handle keeps its options between requests, so the lock covers the set-up and the
    // transfer as one step.
    std::lock_guard<std::mutex> lock(net_->mutex());
    CURL* c = static_cast<CURL*>(net_->handle());
    if (!c) {
        NetResult closed;
        closed.error = QStringLiteral("Session POP3 fermée");
        return closed;
    }
    net_->applyCommon(s_.net);
    QString url = baseUrl();
    // A number in the URL path makes libcurl retrieve that message; 0 leaves the path empty and
    // the custom request says what is asked.
    if (messageNumber > 0)
        url += QString::number(messageNumber);
    const QByteArray u = url.toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, u.constData());
    const QByteArray user = s_.user.toUtf8();
    const QByteArray pass = s_.password.toUtf8();
    curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, pass.constData());
    // CURLUSESSL_ALL fails the command when TLS cannot be had, whereas CURLUSESSL_TRY goes on
    // without it.
    curl_easy_setopt(c, CURLOPT_USE_SSL,
                     long(s_.implicitTls || s_.requireTls ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    const QByteArray req = custom.toUtf8();
    // The null matters: it removes the previous command's request, so a message fetch after UIDL
    // does not send UIDL again.
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, custom.isEmpty() ? nullptr : req.constData());
    // STAT and LIST n answer in one line, which arrives among the headers; without NOBODY libcurl
    // would wait for a multi-line body.
    curl_easy_setopt(c, CURLOPT_NOBODY, noBody ? 1L : 0L);
    NetResult r = net_->perform(bodyLimit);
    // Written after each transfer, so a success clears an earlier silence. cutAnswer must
    // therefore set the flag after command() has returned.
    silent_ = !r.ok && serverUnreachable(r.curlCode);
    return r;
}

QString Pop3Session::cutAnswer(const QString& what)
{
    // The connection is gone: nothing is asked of it again in this pick-up.
    silent_ = true;
    return networkFailureText(CURLE_RECV_ERROR, QString(), baseUrl()) + QStringLiteral(" pendant l'envoi ") + what;
}

bool Pop3Session::readList(QString& error)
{
    const NetResult r = command(QStringLiteral("UIDL"), false, 0);
    if (!r.ok) {
        error = r.error;
        return false;
    }
    // A list without its final line may lack identifiers, or end inside one.
    if (!r.bodyEndsLine || r.peerClosed) {
        error = cutAnswer(QStringLiteral("de la liste des messages"));
        return false;
    }
    QList<int> numbers;
    const QStringList ids = parseUidlList(r.body, &numbers);
    // The lock is taken only once the network exchange is over, so readers of the list wait just
    // for the swap. A failed read returns earlier and leaves the old list in place.
    std::lock_guard<std::mutex> lock(listMutex_);
    list_.clear();
    for (int i = 0; i < ids.size(); ++i)
        list_.append({numbers[i], ids[i]});
    return true;
}

int Pop3Session::numberOf(const QString& uidl) const
{
    std::lock_guard<std::mutex> lock(listMutex_);
    for (const Entry& e : list_)
        if (e.uidl == uidl)
            return e.number;
    // POP3 numbers start at 1, which leaves 0 free to mean unknown.
    return 0;
}

std::unique_ptr<AsyncJob> Pop3Session::openJob()
{
    return std::make_unique<AsyncJob>([this](QByteArray& result, QString& error) {
        const NetResult r = command(QStringLiteral("STAT"), true, 0);
        if (!r.ok) {
            error = r.error;
            return false;
        }
        // Set only after a successful STAT: from then on byNumberJob treats a new connection as a
        // reconnection.
        opened_ = true;
        result = r.headers;
        return true;
    });
}

int Pop3Session::messageCount(const std::function<void()>& pump)
{
    AsyncJob job([this](QByteArray& result, QString& error) {
        const NetResult r = command(QStringLiteral("STAT"), true, 0);
        qint64 n = -1, size = 0;
        if (!r.ok || !parseOkNumbers(r.headers, n, size)) {
            error = r.ok ? QStringLiteral("Réponse STAT illisible") : r.error;
            return false;
        }
        // "+OK 3 1200" passes "3" through the job's byte result, which is turned back into a
        // number below.
        result = QByteArray::number(n);
        return true;
    });
    job.run();
    if (!job.wait(pump)) {
        error_ = job.resultErrorText();
        return -1;
    }
    return job.result().toInt();
}

std::unique_ptr<AsyncJob> Pop3Session::uidlJob()
{
    return std::make_unique<AsyncJob>([this](QByteArray& result, QString& error) {
        if (!readList(error))
            return false;
        std::lock_guard<std::mutex> lock(listMutex_);
        for (const Entry& e : list_)
            result += QByteArray::number(e.number) + ' ' + e.uidl.toLatin1() + "\r\n";
        return true;
    });
}

QStringList Pop3Session::uidls() const
{
    std::lock_guard<std::mutex> lock(listMutex_);
    QStringList out;
    for (const Entry& e : list_)
        out << e.uidl;
    return out;
}

std::unique_ptr<AsyncJob> Pop3Session::byNumberJob(const QString& uidl, bool headerOnly, qint64 announcedSize)
{
    return std::make_unique<AsyncJob>([this, uidl, headerOnly, announcedSize](QByteArray& result, QString& error) {
        // If the list said 4 and a reconnection moved the message to 5, the first round reads the
        // list again and the second fetches 5. For the size test, an announced 1000 bytes accepts
        // 980 received and refuses 979.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const int n = numberOf(uidl);
            if (n <= 0) {
                error = QStringLiteral("Message inconnu du serveur : ") + uidl;
                return false;
            }
            // TOP is cut at the body limit given here; the whole message is fetched with
            // command()'s default of -1.
            const NetResult r = headerOnly ? command(QStringLiteral("TOP %1 0").arg(n), false, 0, kMailHeaderLimit + 4)
                                           : command(QString(), false, n);
            if (!r.ok) {
                error = r.error;
                return false;
            }
            // libcurl ends a transfer whose connection closed inside the answer as if it were
            // whole: the connection is found closed, what it passed on of the answer seldom
            // ends a line, and a message comes shorter than the list announced (by more than
            // the few bytes a server's count may be off).
            if (!r.bodyEndsLine || r.peerClosed)
                error = cutAnswer(headerOnly ? QStringLiteral("d'un en-tête de message") : QStringLiteral("d'un message"));
            else if (!headerOnly && announcedSize >= 0 && r.bodyReceived < announcedSize - kSizeSlack)
                error = cutAnswer(QStringLiteral("d'un message (%1 %2 sur %3 annoncés)")
                                      .arg(r.bodyReceived)
                                      .arg(r.bodyReceived < 2 ? QStringLiteral("octet reçu") : QStringLiteral("octets reçus"))
                                      .arg(announcedSize));
            // The error text doubles as the flag of a cut answer. Leaving here keeps the list from
            // being asked for on a dead connection.
            if (!error.isEmpty())
                return false;
            // A new connection is a new POP3 session: its numbers may differ. Read the
            // list again and fetch again when this identifier moved.
            if (r.newConnection && opened_ && attempt == 0) {
                if (!readList(error))
                    return false;
                // A message gone from the new list gives 0, so the next round ends with the
                // unknown-message error.
                if (numberOf(uidl) != n)
                    continue;
            }
            result = r.body;
            return true;
        }
        error = QStringLiteral("Liste des messages instable");
        return false;
    });
}

std::unique_ptr<AsyncJob> Pop3Session::headerJob(const QString& uidl)
{
    // -1 switches the size comparison off; a header has no announced size to be held against.
    return byNumberJob(uidl, true, -1);
}

std::unique_ptr<AsyncJob> Pop3Session::messageJob(const QString& uidl, qint64 announcedSize)
{
    return byNumberJob(uidl, false, announcedSize);
}

qint64 Pop3Session::messageSize(const QString& uidl, const std::function<void()>& pump)
{
    AsyncJob job([this, uidl](QByteArray& result, QString& error) {
        const int n = numberOf(uidl);
        if (n <= 0) {
            error = QStringLiteral("Message inconnu du serveur : ") + uidl;
            return false;
        }
        const NetResult r = command(QStringLiteral("LIST %1").arg(n), true, 0);
        qint64 num = 0, size = -1;
        // The reply must repeat the number asked for, so another "+OK" line holding two numbers is
        // not taken for this message's size.
        if (!r.ok || !parseOkNumbers(r.headers, num, size) || num != n) {
            error = r.ok ? QStringLiteral("Réponse LIST illisible") : r.error;
            return false;
        }
        result = QByteArray::number(size);
        return true;
    });
    job.run();
    if (!job.wait(pump)) {
        error_ = job.resultErrorText();
        return -1;
    }
    return job.result().toLongLong();
}

void Pop3Session::close()
{
    if (!net_)
        return;
    // Waits for the command under way, so the handle is not closed beneath a transfer.
    std::lock_guard<std::mutex> lock(net_->mutex());
    // Closing the handle sends QUIT on the open connection; nothing is deleted (no DELE
    // was ever sent).
    net_->closeHandle();
    opened_ = false;
}

// Takes no lock: the running command holds the mutex for its whole transfer, and waiting for it
// would defeat the abort.
void Pop3Session::abort() { net_->requestAbort(); }

QString Pop3Session::sessionLog() const { return net_->sessionLog(); }

QString Pop3Session::lastError() const { return error_; }

}
