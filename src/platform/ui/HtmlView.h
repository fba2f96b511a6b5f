#pragma once
#include <QPageLayout>
#include <QPageRanges>
#include <QWidget>
#include <functional>
#include <memory>

class QUrl;
class QPrinter;
class QWebEngineProfile;

// The browser control of every window that shows HTML: received or stored pages (mail
// bodies, stored documents), pages the program generates from data (cards, lists,
// attachment pages, home page, reports) and the program's own editor pages. It is a
// Chromium view (Qt WebEngine) behind this small interface, so that windows include no
// browser header. Loading is asynchronous: `loadFinished` tells when a page is there,
// `waitForLoad`/`waitForText` wait for it where a caller must (printing, tests).
//
// What each mode lets a page do:
//   Received   no scripts, nothing fetched from the network; a click on a link leaves the
//              page as it is and is reported by `linkClicked` (jumps inside the page stay).
//   Generated  the same, and every click on a link is reported, a jump inside the page or a
//              second click on the same link included (the program's pages use links such
//              as "#pjDel12" as commands).
//   Editor     the program's own pages: scripts on, a web channel to the objects that
//              `exposeObject` registers ("qwebchannel.js" is already in the page), remote
//              pictures allowed. A link click that would leave the page is reported instead.
// In every mode local pictures load from the folder of the base URL given with the text.
namespace orv::platform {

class HtmlView : public QWidget {
    Q_OBJECT
public:
    enum class Mode { Received, Generated, Editor };

    // Called by main() before the application object is made: the engine then shares its
    // drawing contexts with the windows, and a run as root starts without the sandbox
    // Chromium refuses to run there. A view made without it still works. Without a graphics
    // card the views draw in software and OpenGL is left unloaded.
    static void prepareEngine();
    // Called once the application object is made, after prepareEngine().
    static void applicationCreated();

    explicit HtmlView(Mode mode, QWidget* parent = nullptr);
    // A view whose pages run in an engine process of its own, shared with no other view:
    // `arreterMoteur` may end it (a long print the user stopped) without touching any window.
    struct MoteurPropre {};
    HtmlView(Mode mode, MoteurPropre, QWidget* parent = nullptr);
    ~HtmlView() override;

    Mode mode() const;

    // Shows HTML text. `baseUrl` (usually QUrl::fromLocalFile(folder + "/")) is where the
    // page's relative links and local pictures are found; without it only pictures named by
    // a full file: URL load.
    void setHtml(const QString& html, const QUrl& baseUrl);
    void setHtml(const QString& html);
    // Shows a page file ("ficpj.html" of the private temporary folder) or a URL.
    void loadFile(const QString& path);
    void load(const QUrl& url);
    QUrl url() const;

    // True from a load request until its page has finished loading.
    bool isLoading() const;
    // Waits (running the event loop) until the current load ends; false on a failed load or
    // after `timeoutMs`.
    bool waitForLoad(int timeoutMs = 30000);

    // The page's text as a reader sees it. `readText` answers later through the callback
    // (never before it returns); `waitForText` waits for the load and the answer (empty
    // after `timeoutMs`).
    void readText(std::function<void(const QString&)> done);
    QString waitForText(int timeoutMs = 30000);
    // The page's HTML as it stands now (an editor page's edited text).
    void readHtml(std::function<void(const QString&)> done);

    // Editor pages only: runs a script of the program in the page, the result (a number,
    // text, list or map) through the callback, which may be empty.
    void runScript(const QString& script, std::function<void(const QVariant&)> done = {});
    // Editor pages only: runs a script once the page is loaded and waits (running the event
    // loop) for its result. A page still loading or silent after `timeoutMs` gives an
    // invalid value and *answered false, so an editor that never answers costs the wait and
    // not the window; a result that comes later is dropped.
    QVariant runScriptAndWait(const QString& script, int timeoutMs, bool* answered = nullptr);
    // Editor pages only: makes `object` reachable from the page's scripts as
    // channel.objects.<name> (its properties, signals and invokable methods).
    void exposeObject(const QString& name, QObject* object);

    // Prints the loaded page on `printer` (paper, or a PDF file: PDF files keep the text as
    // text). Waits until it is printed; true on success.
    bool print(QPrinter& printer);
    // Writes the loaded page as a PDF file laid out on `mise` (the pages a print would give;
    // only those of `pages` when it names some). Waits, letting window events run, until the
    // file is written or `continuer` answers false (asked every 100 ms; the user stopped);
    // false then, or when it failed. On a view with an engine of its own a stop ends the
    // engine's work at once (arreterMoteur); elsewhere the file stopped for is left to the
    // engine, which may still write it.
    bool ecrirePdf(const QString& fichier, const QPageLayout& mise, const std::function<bool()>& continuer = {},
                   const QPageRanges& pages = {});

    // A view with an engine of its own: ends the engine process of its page now, and with it
    // any work of the engine (a PDF being written) and the memory it held; the page must be
    // loaded again before the next use. Nothing on another view.
    void arreterMoteur();
    // Whether the page is gone with its engine process (stopped, or ended by itself).
    bool moteurArrete() const;

    // Whether a right click shows the browser's own menu (on by default). A right click on a
    // link is reported by `linkContextMenu` in every mode but the editor's.
    void setContextMenuEnabled(bool enabled);

    // The widget that takes the mouse and keyboard (for tests and focus handling): the
    // browser's drawing surface once a page has been shown, else the view itself.
    QWidget* inputWidget() const;

signals:
    // A link the user clicked, as an absolute URL (resolved against the page's base); the
    // view did not follow it.
    void linkClicked(const QUrl& url);
    // A right click on a link (received and generated pages), as an absolute URL.
    void linkContextMenu(const QUrl& url);
    // A generated page's form sent with GET (the address holds the fields); the view did not
    // follow it.
    void formSubmitted(const QUrl& url);
    void loadFinished(bool ok);

private:
    HtmlView(Mode mode, QWebEngineProfile* profilPropre, QWidget* parent);
    struct Impl;
    std::unique_ptr<Impl> d;
};

}
