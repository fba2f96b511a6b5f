#pragma once
#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

#include "platform/NetTransfer.h"
#include "shared/Outcome.h"

// The program's one channel for web pages (the main window's Internet transfer control):
// the web CV and job-offer searches, the web CV view and the imports fetch through it. One
// transfer at a time, a plain GET (no header, no user agent set, no redirection followed)
// through the network layer, on a worker while window events are processed, until it ends,
// its time-out passes or the user cancels it. Only http and https addresses go out;
// certificates are verified and a TLS error is a failure; answers are capped in size.
// The search and import logic takes the fetch as a function (`RecupererPage`,
// `RecupererOctets`), so tests hand it a fake or point it at a local server.
namespace orv {

// What one fetch gave.
// `ok`: a 2xx answer came back whole; `message`: why it failed, in French, empty when ok.
struct ReponseWeb : Outcome {
    int statut = 0;       // the HTTP status, 0 when no answer
    QByteArray octets;    // the body as received (capped)
    QString texte;        // the body as text (charset of the answer, else UTF-8 or Windows-1252)
};

using RecupererPage = std::function<ReponseWeb(const QString& url)>;
using RecupererOctets = std::function<ReponseWeb(const QString& url, qint64 maxOctets)>;

// Largest page read as text, and largest picture or file read as bytes.
inline constexpr qint64 TailleMaxPage = 2 * 1024 * 1024;
inline constexpr qint64 TailleMaxOctets = 5 * 1024 * 1024;

// True for an absolute http or https address with a host: the only ones fetched.
bool adresseWebAdmise(const QString& url);
// The text of a body: the charset named by the Content-Type (or a <meta charset>), else UTF-8
// when the bytes are valid UTF-8, else Windows-1252.
QString texteDePage(const QByteArray& octets, const QByteArray& typeContenu = {});

class TransfertInternet {
public:
    TransfertInternet();
    ~TransfertInternet();
    TransfertInternet(const TransfertInternet&) = delete;
    TransfertInternet& operator=(const TransfertInternet&) = delete;

    // The program's one fetcher.
    static TransfertInternet& programme();

    // Seconds a whole transfer may take; kept from one operation to the next until set again.
    void setRequestTimeout(int secondes) { delai_ = secondes > 0 ? secondes : DelaiParDefaut; }
    static constexpr int DelaiParDefaut = 60;

    // Fetches the page at `url` as text (at most TailleMaxPage bytes read).
    ReponseWeb openUrl(const QString& url);
    // Fetches `url` as bytes, at most `maxOctets`.
    ReponseWeb openUrlOctets(const QString& url, qint64 maxOctets = TailleMaxOctets);
    // Stops the transfer under way (it ends as a failure); nothing when none runs.
    void cancel();
    bool enCours() const { return enCours_; }

    // Network options (tests add their certificate authority here).
    platform::NetOptions& options() { return options_; }

    // This fetcher as the functions the logic takes.
    RecupererPage recupererPage();

private:
    ReponseWeb transferer(const QString& url, qint64 maxOctets);

    int delai_ = DelaiParDefaut;
    bool enCours_ = false;
    std::atomic<bool> annule_{false};
    platform::NetOptions options_;
};

}
