#include "HtmlView.h"
#include "WebEngineStart.h"
#include "platform/SaveFile.h"

#include "platform/Paths.h"
#include "platform/ui/WebEngineOwner.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPrinter>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <optional>

namespace orv::platform {

namespace {

// Without a graphics card the display's OpenGL is itself drawn by the processor (Mesa's
// llvmpipe, which brings LLVM): the engine's shared context loaded it at the start for a good
// third of the program's memory, to draw pages no better than the engine's own software
// drawing, which needs no OpenGL at all. A card shows as a render node; a user's own choice
// of drawing (Qt's variables) stands.
constexpr const char* kGlIntegration = "QT_XCB_GL_INTEGRATION";
bool softwareDrawing = false;

// Qt and the browser engine say at every start that the display's OpenGL is not there, which
// is the choice above: not for the person at the terminal.
QtMessageHandler handlerBeforeSoftwareDrawing = nullptr;

void quietSoftwareDrawingNotices(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg
        && (text.startsWith(u"QXcbIntegration: Cannot create platform OpenGL context")
            || text.startsWith(u"No suitable graphics backend found")))
        return;
    if (handlerBeforeSoftwareDrawing)
        handlerBeforeSoftwareDrawing(type, context, text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

bool hardwareGraphics()
{
    return !QDir(QStringLiteral("/dev/dri")).entryList({QStringLiteral("renderD*")}, QDir::System).isEmpty();
}

// Pages that may not reach the network: only what is already on this computer or inside the
// page itself loads.
class LocalOnly : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        static const QStringList allowed{QStringLiteral("file"), QStringLiteral("data"),
                                         QStringLiteral("blob"), QStringLiteral("qrc"),
                                         QStringLiteral("about")};
        if (!allowed.contains(info.requestUrl().scheme().toLower()))
            info.block(true);
    }
};

QString webChannelScript()
{
    QFile f(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// Catches link clicks in the page, in a script world of the program's own that the page's
// scripts cannot see (and that runs while the page's scripts are off). Every click on a link
// is reported, none is followed; a received page keeps its jumps inside itself.
QString linkCatcherScript(bool keepInnerJumps)
{
    return webChannelScript() + QStringLiteral(R"JS(
(function () {
    var keepInnerJumps = %1;
    var bridge = null, waiting = [];
    new QWebChannel(qt.webChannelTransport, function (channel) {
        bridge = channel.objects.orvLinks;
        waiting.forEach(function (h) { bridge.clicked(h); });
        waiting = [];
    });
    function linkOf(e) {
        var n = e.target;
        if (n && n.nodeType !== 1) n = n.parentElement;
        return n && n.closest ? n.closest('a[href], area[href]') : null;
    }
    function innerJump(a) {
        var here = document.location.href.split('#')[0];
        return a.href.split('#')[0] === here && a.href.indexOf('#') >= 0;
    }
    document.addEventListener('click', function (e) {
        var a = linkOf(e);
        if (!a || e.button !== 0) return;
        if (keepInnerJumps && innerJump(a)) return;
        e.preventDefault();
        e.stopImmediatePropagation();
        var href = a.href;
        if (/^\s*javascript:/i.test(href)) return;
        if (bridge) bridge.clicked(href); else waiting.push(href);
    }, true);
    document.addEventListener('auxclick', function (e) {
        if (linkOf(e)) e.preventDefault();
    }, true);
    document.addEventListener('contextmenu', function (e) {
        var a = linkOf(e);
        if (!a || /^\s*javascript:/i.test(a.href)) return;
        if (bridge) bridge.contextMenu(a.href);
    }, true);
})();
)JS").arg(keepInnerJumps ? QStringLiteral("true") : QStringLiteral("false"));
}

// Past about 2 MB, text given to the engine directly is not shown at all; such a page goes
// through a file of the private temporary folder.
constexpr qsizetype kDirectHtmlLimit = 1500 * 1024;

// The base URL of a page loaded from a file travels inside it, after a doctype if any (a tag
// before the doctype would switch the page to quirks mode).
QString withBase(const QString& html, const QUrl& baseUrl)
{
    if (baseUrl.isEmpty())
        return html;
    const QString base = QStringLiteral("<base href=\"%1\">")
                             .arg(QString::fromUtf8(baseUrl.toEncoded()).toHtmlEscaped());
    static const QRegularExpression doctype(QStringLiteral("^\\s*<!doctype[^>]*>"),
                                            QRegularExpression::CaseInsensitiveOption);
    const auto m = doctype.match(html);
    if (m.hasMatch())
        return html.left(m.capturedEnd()) + base + html.mid(m.capturedEnd());
    return base + html;
}

}  // namespace

// Receives the clicks of the link catcher.
class HtmlViewLinkBridge : public QObject {
    Q_OBJECT
public:
    explicit HtmlViewLinkBridge(HtmlView* view) : QObject(view), view_(view) {}
    Q_INVOKABLE void clicked(const QString& href) { emit view_->linkClicked(QUrl(href)); }
    Q_INVOKABLE void contextMenu(const QString& href) { emit view_->linkContextMenu(QUrl(href)); }

private:
    HtmlView* view_;
};

namespace {

class Page : public QWebEnginePage {
public:
    // The page belongs to the engine's owner, not to the view: a view never deleted must not
    // keep its page past the profile (the view deletes it when it goes).
    Page(HtmlView* view, HtmlView::Mode mode, QWebEngineProfile* profil)
        : QWebEnginePage(profil), view_(view), mode_(mode)
    {
        web::adoptPage(this);
    }

    // Set by the view before each load of its own: the one navigation a page that may not
    // move by itself is allowed.
    bool ownLoadPending = false;
    // A navigation turned down here still ends as a failed load of the page on screen, which
    // the view does not pass on: the page shown is still the one loaded.
    bool refusedPending = false;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        const bool ok = accept(url, type, isMainFrame);
        if (!ok && isMainFrame)
            refusedPending = true;
        return ok;
    }

    bool accept(const QUrl& url, NavigationType type, bool isMainFrame)
    {
        if (type == NavigationTypeLinkClicked) {
            if (url.scheme().compare(QLatin1String("javascript"), Qt::CaseInsensitive) != 0)
                emit view_->linkClicked(url);
            return false;
        }
        if (!isMainFrame)
            return mode_ == HtmlView::Mode::Editor || type != NavigationTypeFormSubmitted;
        if (ownLoadPending) {
            ownLoadPending = false;
            return true;
        }
        if (type == NavigationTypeFormSubmitted && mode_ == HtmlView::Mode::Generated)
            emit view_->formSubmitted(url);
        // A page of the program's own may reload itself; received and generated pages stay
        // where the program put them (no refresh to another address, no form sent).
        return mode_ == HtmlView::Mode::Editor && type != NavigationTypeFormSubmitted;
    }

    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int,
                                  const QString&) override
    {
    }

private:
    HtmlView* view_;
    HtmlView::Mode mode_;
};

// Runs the event loop until `done` holds or the time is out.
bool spinUntil(const std::function<bool()>& done, int timeoutMs)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    poll.start();
    loop.exec();
    return done();
}

QAtomicInteger<int> fileCounter;

constexpr int kPaperDpi = 300;

}  // namespace

struct HtmlView::Impl {
    Mode mode;
    QWebEngineView* view = nullptr;
    QPointer<Page> page;  // gone if the program ended with this view still there
    QWebChannel* channel = nullptr;
    // The profile of a view with an engine of its own (released once its page is gone).
    QWebEngineProfile* profilPropre = nullptr;
    bool moteurArrete = false;
    bool moteurTermine = false;  // the engine told the page its process ended
    bool loading = false;
    bool lastOk = true;
    QString bigPageFile;  // the private file of a page too large to hand over directly
    // The answer of the last PDF asked of the engine, still empty while it writes it (one at a
    // time: a caller that stopped waiting leaves it running).
    std::shared_ptr<std::optional<bool>> pdfEnCours;

    void beginOwnLoad()
    {
        loading = true;
        page->ownLoadPending = true;
        page->refusedPending = false;
    }
    void dropBigPage()
    {
        if (!bigPageFile.isEmpty())
            QFile::remove(bigPageFile);
        bigPageFile.clear();
    }
};

void HtmlView::prepareEngine()
{
    if (!QCoreApplication::instance()) {
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        if (!hardwareGraphics() && !qEnvironmentVariableIsSet("QT_QUICK_BACKEND")
            && !qEnvironmentVariableIsSet(kGlIntegration)) {
            QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
            // Read once, when the application object connects to the display.
            qputenv(kGlIntegration, "none");
            softwareDrawing = true;
            handlerBeforeSoftwareDrawing = qInstallMessageHandler(quietSoftwareDrawingNotices);
        }
    }
    prepareWebEngineStart();
}

void HtmlView::applicationCreated()
{
    // Programs this one starts (viewers, office suites) keep their own drawing.
    if (softwareDrawing && QCoreApplication::instance()) {
        qunsetenv(kGlIntegration);
        softwareDrawing = false;
    }
}

HtmlView::HtmlView(Mode mode, QWidget* parent) : HtmlView(mode, nullptr, parent) {}

namespace {
// A profile of its own, made once the engine's start is prepared (a profile made before would
// start the engine without its settings: as root, without the sandbox switch it needs there).
QWebEngineProfile* profilDUneVue()
{
    prepareWebEngineStart();
    HtmlView::applicationCreated();
    return web::newProfile();
}
}

HtmlView::HtmlView(Mode mode, MoteurPropre, QWidget* parent) : HtmlView(mode, profilDUneVue(), parent) {}

HtmlView::HtmlView(Mode mode, QWebEngineProfile* profilPropre, QWidget* parent)
    : QWidget(parent), d(std::make_unique<Impl>())
{
    prepareWebEngineStart();
    applicationCreated();
    d->mode = mode;
    d->profilPropre = profilPropre;
    d->view = new QWebEngineView(this);
    d->page = new Page(this, mode, profilPropre ? profilPropre : web::sharedProfile());
    d->view->setPage(d->page);
    // A page whose engine ended (stopped here, or by itself) is loaded again before its next use.
    connect(d->page, &QWebEnginePage::renderProcessTerminated, this, [this] {
        d->moteurArrete = true;
        d->moteurTermine = true;
        // A load under way ended with the process.
        d->loading = false;
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(d->view);
    setFocusProxy(d->view);

    QWebEngineSettings* s = d->page->settings();
    const bool editor = mode == Mode::Editor;
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, editor);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, editor);
    s->setAttribute(QWebEngineSettings::HyperlinkAuditingEnabled, false);
    s->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    s->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    s->setAttribute(QWebEngineSettings::PrintElementBackgrounds, true);
    if (!editor)
        d->page->setUrlRequestInterceptor(new LocalOnly(d->page));

    d->channel = new QWebChannel(d->page);
    QWebEngineScript script;
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setRunsOnSubFrames(false);
    if (editor) {
        d->page->setWebChannel(d->channel, QWebEngineScript::MainWorld);
        script.setName(QStringLiteral("orv-webchannel"));
        script.setWorldId(QWebEngineScript::MainWorld);
        script.setSourceCode(webChannelScript());
    } else {
        d->channel->registerObject(QStringLiteral("orvLinks"), new HtmlViewLinkBridge(this));
        d->page->setWebChannel(d->channel, QWebEngineScript::ApplicationWorld);
        script.setName(QStringLiteral("orv-links"));
        script.setWorldId(QWebEngineScript::ApplicationWorld);
        script.setSourceCode(linkCatcherScript(mode == Mode::Received));
    }
    d->page->scripts().insert(script);

    connect(d->page, &QWebEnginePage::loadStarted, this, [this] {
        d->loading = true;
        d->moteurArrete = false;
        d->moteurTermine = false;
    });
    connect(d->page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        d->loading = false;
        if (!ok && d->page->refusedPending) {
            d->page->refusedPending = false;
            return;
        }
        d->lastOk = ok;
        emit loadFinished(ok);
    });
}

HtmlView::~HtmlView()
{
    // The view, then its page, both before the shared profile (which outlives every page).
    delete d->view;
    d->view = nullptr;
    delete d->page;
    d->dropBigPage();
    if (d->profilPropre)
        web::releaseProfile(d->profilPropre);
}

void HtmlView::arreterMoteur()
{
    if (!d->profilPropre || !d->page)
        return;
    const qint64 pid = d->page->renderProcessPid();
    d->moteurArrete = true;
    d->loading = false;
    // The engine's own process for this view alone: ending it ends its work where it stands.
    // The page is loaded again only once the engine has taken the end in (a load sent to the
    // process on its way out would never end).
    if (pid > 0 && ::kill(pid_t(pid), SIGKILL) == 0) {
        d->moteurTermine = false;
        spinUntil([this] { return d->moteurTermine; }, 5000);
    }
}

bool HtmlView::moteurArrete() const
{
    return d->moteurArrete;
}

HtmlView::Mode HtmlView::mode() const
{
    return d->mode;
}

void HtmlView::setHtml(const QString& html)
{
    setHtml(html, QUrl());
}

void HtmlView::setHtml(const QString& html, const QUrl& baseUrl)
{
    d->dropBigPage();
    d->beginOwnLoad();
    if (html.size() < kDirectHtmlLimit / 3 || html.toUtf8().size() < kDirectHtmlLimit) {
        d->page->setHtml(html, baseUrl);
        return;
    }
    const QString path = privateTempFolder()
                         + QStringLiteral("/page-%1-%2.html")
                               .arg(QCoreApplication::applicationPid())
                               .arg(fileCounter.fetchAndAddRelaxed(1));
    QSaveFile f(path);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(withBase(html, baseUrl).toUtf8());
        if (commitSaveFile(f)) {
            d->bigPageFile = path;
            d->page->load(QUrl::fromLocalFile(path));
            return;
        }
    }
    d->page->setHtml(html, baseUrl);
}

void HtmlView::loadFile(const QString& path)
{
    load(QUrl::fromLocalFile(QDir::cleanPath(QFileInfo(path).absoluteFilePath())));
}

void HtmlView::load(const QUrl& url)
{
    d->dropBigPage();
    d->beginOwnLoad();
    d->page->load(url);
}

QUrl HtmlView::url() const
{
    return d->page->url();
}

bool HtmlView::isLoading() const
{
    return d->loading;
}

bool HtmlView::waitForLoad(int timeoutMs)
{
    if (!spinUntil([this] { return !d->loading; }, timeoutMs))
        return false;
    return d->lastOk;
}

void HtmlView::readText(std::function<void(const QString&)> done)
{
    d->page->toPlainText([done = std::move(done)](const QString& text) {
        if (done)
            done(text);
    });
}

QString HtmlView::waitForText(int timeoutMs)
{
    if (!waitForLoad(timeoutMs))
        return {};
    bool answered = false;
    QString text;
    // The answer may come after this view is gone: it only writes to what the guard says lives.
    auto alive = std::make_shared<bool>(true);
    readText([&, alive](const QString& t) {
        if (!*alive)
            return;
        text = t;
        answered = true;
    });
    spinUntil([&] { return answered; }, timeoutMs);
    *alive = false;
    return text;
}

void HtmlView::readHtml(std::function<void(const QString&)> done)
{
    d->page->toHtml([done = std::move(done)](const QString& html) {
        if (done)
            done(html);
    });
}

void HtmlView::runScript(const QString& script, std::function<void(const QVariant&)> done)
{
    if (d->mode != Mode::Editor)
        return;
    d->page->runJavaScript(script, QWebEngineScript::MainWorld,
                           [done = std::move(done)](const QVariant& v) {
                               if (done)
                                   done(v);
                           });
}

QVariant HtmlView::runScriptAndWait(const QString& script, int timeoutMs, bool* answered)
{
    if (answered)
        *answered = false;
    if (isLoading() && !waitForLoad(timeoutMs))
        return QVariant();
    struct Answer {
        QVariant value;
        bool received = false;
    };
    auto answer = std::make_shared<Answer>();
    QEventLoop loop;
    QPointer<QEventLoop> guard(&loop);
    runScript(script, [answer, guard](const QVariant& v) {
        answer->value = v;
        answer->received = true;
        if (guard)
            guard->quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    if (!answer->received)
        loop.exec();
    if (answered)
        *answered = answer->received;
    return answer->value;
}

void HtmlView::exposeObject(const QString& name, QObject* object)
{
    if (d->mode != Mode::Editor)
        return;
    d->channel->registerObject(name, object);
}

bool HtmlView::print(QPrinter& printer)
{
    if (!waitForLoad())
        return false;
    bool finished = false;
    bool ok = false;
    QEventLoop loop;
    QMetaObject::Connection c;
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        // Straight from the engine: the PDF keeps the page's text as text (a print through
        // the printer's painter would give pictures of the pages).
        c = connect(d->view, &QWebEngineView::pdfPrintingFinished, &loop,
                    [&](const QString&, bool success) {
                        ok = success;
                        finished = true;
                        loop.quit();
                    });
        d->view->printToPdf(printer.outputFileName(), printer.pageLayout(), printer.pageRanges());
    } else {
        c = connect(d->view, &QWebEngineView::printFinished, &loop, [&](bool success) {
            ok = success;
            finished = true;
            loop.quit();
        });
        // On paper the engine sends a picture of each page at the printer's resolution: at
        // 1200 dpi an A4 page is half a gigabyte and takes many seconds; 300 dpi reads as well.
        if (printer.resolution() > kPaperDpi)
            printer.setResolution(kPaperDpi);
        d->view->print(&printer);
    }
    if (!finished)
        loop.exec();
    disconnect(c);
    return ok;
}

bool HtmlView::ecrirePdf(const QString& fichier, const QPageLayout& mise, const std::function<bool()>& continuer,
                         const QPageRanges& pages)
{
    if (!waitForLoad())
        return false;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(100);
    const auto attendre = [&](const std::shared_ptr<std::optional<bool>>& job) {
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (job->has_value() || (continuer && !continuer()))
                loop.quit();
        });
        poll.start();
        if (!job->has_value())
            loop.exec();
        poll.stop();
        QObject::disconnect(&poll, nullptr, &loop, nullptr);
        return job->has_value();
    };
    // A PDF the engine still writes for an earlier caller comes first.
    if (d->pdfEnCours && !attendre(d->pdfEnCours))
        return false;
    auto fini = std::make_shared<std::optional<bool>>();
    d->pdfEnCours = fini;
    // The answer may come after the caller stopped waiting: it then changes nothing.
    connect(d->view, &QWebEngineView::pdfPrintingFinished, this,
            [fini](const QString&, bool ok) {
                if (!fini->has_value())
                    *fini = ok;
            },
            Qt::SingleShotConnection);
    d->view->printToPdf(fichier, mise, pages);
    if (!attendre(fini) && d->profilPropre) {
        // Stopped: the engine's work ends now rather than running on for the file nobody waits
        // for; the answer that may still come changes nothing.
        arreterMoteur();
        d->pdfEnCours.reset();
        return false;
    }
    return fini->value_or(false);
}

void HtmlView::setContextMenuEnabled(bool enabled)
{
    d->view->setContextMenuPolicy(enabled ? Qt::DefaultContextMenu : Qt::NoContextMenu);
}

QWidget* HtmlView::inputWidget() const
{
    if (QWidget* w = d->view->focusProxy())
        return w;
    return d->view;
}

}  // namespace orv::platform

#include "HtmlView.moc"
