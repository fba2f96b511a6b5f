// The browser view and the page printer, on the real engine (offscreen). One program for all
// of them: the engine starts once.
#include "platform/ui/HtmlView.h"
#include "WindowInput.h"
#include "platform/ui/PagePrinter.h"
#include "TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QFontMetrics>
#include <QPageRanges>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include "QtPrint.h"

// Readable failures.
void PrintTo(const QUrl& u, std::ostream* os)
{
    *os << u.toString(QUrl::FullyEncoded).toStdString();
}

using orv::platform::HtmlView;
using orv::platform::PagePrinter;
using Mode = HtmlView::Mode;

namespace {

// Names the mode in failure traces. The last return serves a value outside the three enumerators.
const char* modeName(Mode m)
{
    switch (m) {
    case Mode::Received: return "Received";
    case Mode::Generated: return "Generated";
    case Mode::Editor: return "Editor";
    }
    return "?";
}

// The closing slash makes the folder itself the base. Without it a relative "logo.png" would be
// looked for in the parent folder, since a relative address replaces what follows the last slash.
QUrl folderUrl(const QString& folder)
{
    return QUrl::fromLocalFile(folder + QLatin1Char('/'));
}

// A failed ASSERT leaves only this helper, not the test that called it: the test goes on and fails
// later for want of the file.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// A link of its own band of the page, so a click at the band's middle lands on it.
QString bandLink(int band, const QString& href, const QString& text)
{
    return QStringLiteral("<a href=\"%1\" style=\"position:absolute;left:0;top:%2px;width:300px;"
                          "height:40px;display:block\">%3</a>")
        .arg(href)
        .arg(band * 50)
        .arg(text);
}
// The middle of the link bandLink makes for the same band. Band 2 starts at 100 and is 40 high, so
// its centre is at 150, 120; the spacing of 50 leaves a gap of 10 between neighbours.
QPoint bandCentre(int band)
{
    return {150, band * 50 + 20};
}

// Lets the engine draw what it loaded: a click before the first frame may be lost.
void settle(HtmlView& v, int ms = 150)
{
    QTest::qWait(ms);
    (void)v;
}

// Shows the window before loading, since clicks and grabs need a page that is really drawn, then
// waits for the load and for a first frame. As in writeFile, a failed ASSERT returns to the caller
// without ending the test.
void showPage(HtmlView& v, const QString& html, const QUrl& base)
{
    v.resize(640, 480);
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    v.setHtml(html, base);
    ASSERT_TRUE(v.waitForLoad());
    settle(v);
}

// A loopback HTTP server that answers 404 and counts every connection made to it.
class CountingServer {
public:
    CountingServer()
    {
        // Port 0 lets the system pick a free one, which base() then reads back.
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                // Counted as soon as the connection is accepted, before any byte is read, so a
                // preconnect that asks for nothing counts too.
                ++connections_;
                QObject::connect(s, &QTcpSocket::readyRead, s, [s] {
                    // The request isn't looked at: whatever comes in gets the same empty 404.
                    // Closing the connection afterwards brings the disconnected signal, which
                    // frees the socket.
                    s->readAll();
                    s->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                    s->disconnectFromHost();
                });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1/").arg(server_.serverPort()); }
    int connections() const { return connections_; }

private:
    QTcpServer server_;
    int connections_ = 0;
};

// Needs the pdftotext tool on the path. The final "-" sends the text to standard output; if the
// tool can't start, the result is empty and the checks for expected words fail.
QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Reads the "Pages:" line that pdfinfo prints; the label is six characters long, hence mid(6).
// Returns -1 without such a line, which can't be mistaken for a real count.
int pdfPages(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(30000);
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

// A report of 3,000 invoice lines (about 60 A4 pages) written into `folder`: its path.
QString pageFactures(const QString& folder)
{
    const QString page = folder + QStringLiteral("/rapport.html");
    // The rows run from F-0 to F-2999, so finding F-2999 in a PDF shows that the end of the report
    // was written. The word "Factures" stands in the heading only, which marks the first page.
    QByteArray html = "<html><head><meta charset=\"utf-8\"></head><body><h1>Factures</h1><table>";
    for (int i = 0; i < 3000; ++i)
        html += "<tr><td>F-" + QByteArray::number(i) + "</td><td>Anne O'Hara</td><td>1 250,50</td></tr>";
    html += "</table></body></html>";
    writeFile(page, html);
    return page;
}

// A progress box whose title the window manager can show whole beside its buttons.
bool titreEntier(const QProgressDialog* boite)
{
    // Measures the title in bold, the wider form a title bar may use, and keeps 100 pixels for the
    // buttons: a title 160 wide needs a box of at least 260.
    QFont gras = boite->font();
    gras.setBold(true);
    return boite->width() >= QFontMetrics(gras).horizontalAdvance(boite->windowTitle()) + 100;
}

// Empty when the variable isn't set. Callers then take no pictures, and the checks stay the same
// either way.
QString screenshotDir()
{
    return qEnvironmentVariable("ORV_SCREENSHOT_DIR");
}

}  // namespace

// An editor page's object of the program, reached by the page's scripts.
class EditorPeer : public QObject {
    Q_OBJECT
public:
    // Being invokable is what lets a page's script call this through the web channel. Each call is
    // kept in order, so a test can check both the text and the number of calls.
    Q_INVOKABLE void recevoir(const QString& text) { received << text; }
    QStringList received;
};

TEST(HtmlView, PageTextReadsBackInEveryMode)
{
    const QString folder = orv::test::freshFolder(QStringLiteral("texte"));
    writeFile(folder + QStringLiteral("/ficpj.html"),
              "<html><head><meta charset=\"utf-8\"></head><body><h1>Pièces jointes</h1>"
              "<p>CV Élodie&nbsp;Marchal.pdf</p></body></html>");
    // A message past the size the engine takes directly (a large picture inside it) goes
    // through a file.
    const QString big = QStringLiteral("<!DOCTYPE html><p>Début</p><img src=\"data:image/png;base64,")
                        + QString(2'500'000, QLatin1Char('A')) + QStringLiteral("\"><p>Fin du message</p>");

    for (Mode mode : {Mode::Received, Mode::Generated, Mode::Editor}) {
        SCOPED_TRACE(modeName(mode));
        HtmlView v(mode);
        v.setHtml(QStringLiteral("<p>Bonjour <b>Amélie</b> &amp; Cie</p><p>Poste&nbsp;: DRH</p>"),
                  folderUrl(folder));
        // Paragraphs come back parted by an empty line, entities decoded and the no-break space
        // kept as U+00A0. There is no separate wait for the load: waitForText covers it.
        EXPECT_EQ(v.waitForText(), QStringLiteral("Bonjour Amélie & Cie\n\nPoste\u00a0: DRH"));

        v.loadFile(folder + QStringLiteral("/ficpj.html"));
        EXPECT_EQ(v.waitForText(), QStringLiteral("Pièces jointes\n\nCV Élodie\u00a0Marchal.pdf"));
        EXPECT_EQ(v.url(), QUrl::fromLocalFile(folder + QStringLiteral("/ficpj.html")));

        if (mode != Mode::Received)
            continue;
        // Finding both the first and the last paragraph shows that the page arrived whole, with
        // the 2,500,000 characters of picture data between them.
        v.setHtml(big, folderUrl(folder));
        const QString text = v.waitForText();
        EXPECT_TRUE(text.startsWith(QStringLiteral("Début"))) << text.left(40).toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral("Fin du message"))) << text.right(40).toStdString();
    }
}

TEST(HtmlView, LocalPicturesLoadFromTheBaseFolder)
{
    const QString folder = orv::test::freshFolder(QStringLiteral("images"));
    // A picture of 20 by 20 which the page stretches to 100 by 100. The pixel at 50, 50 is
    // therefore inside it, and the one at 200, 50 is on the white background.
    QImage red(20, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(folder + QStringLiteral("/logo.png")));
    const QString page = QStringLiteral(
        "<body style=\"margin:0;background:white\">"
        "<img src=\"logo.png\" style=\"position:absolute;left:0;top:0;width:100px;height:100px\">"
        "<p style=\"margin-top:120px\">%1</p></body>");
    struct Case {
        Mode mode;
        QString filler;  // a large page takes the way through a file
    };
    const QString largePicture = QStringLiteral("<img src=\"data:image/png;base64,")
                                 + QString(2'000'000, QLatin1Char('A')) + QStringLiteral("\">");
    for (const Case& c : {Case{Mode::Received, {}}, Case{Mode::Generated, {}},
                          Case{Mode::Editor, {}},
                          Case{Mode::Received, largePicture}}) {
        SCOPED_TRACE(modeName(c.mode));
        SCOPED_TRACE(c.filler.size());
        HtmlView v(c.mode);
        showPage(v, page.arg(c.filler), folderUrl(folder));
        // Gives the picture, which loads apart from the page's own text, more time to be drawn
        // before the grab.
        QTest::qWait(200);
        const QImage shot = v.grab().toImage();
        EXPECT_EQ(QColor(shot.pixel(50, 50)), QColor(Qt::red));
        EXPECT_EQ(QColor(shot.pixel(200, 50)), QColor(Qt::white));
    }
}

// Puts all the links of one mode on a single page, each in its own band, and clicks each of them
// twice. A reported link must give one signal per click with its full address, and in both cases
// the page must stay where it was.
TEST(HtmlView, LinkClicksAreReportedAndNotFollowed)
{
    const QString folder = orv::test::freshFolder(QStringLiteral("liens"));
    const QUrl base = folderUrl(folder);
    struct Case {
        Mode mode;
        QString href;
        QString reported;  // empty: the click stays inside the page
    };
    const QString f = base.toString();
    const std::vector<Case> cases = {
        // The program's pages use in-page links as commands, clicked again and again.
        {Mode::Generated, QStringLiteral("#pjDel12"), f + QStringLiteral("#pjDel12")},
        {Mode::Generated, QStringLiteral("#pj7;CV%20Dupont.pdf"), f + QStringLiteral("#pj7;CV%20Dupont.pdf")},
        {Mode::Generated, QStringLiteral("fiche.html?n=3"), f + QStringLiteral("fiche.html?n=3")},
        {Mode::Generated, QStringLiteral("mailto:rh@exemple.fr"), QStringLiteral("mailto:rh@exemple.fr")},
        {Mode::Generated, QStringLiteral("javascript:alert(1)"), {}},
        // A received message keeps its own jumps and never leaves for its links.
        {Mode::Received, QStringLiteral("https://exemple.fr/offre?id=4"), QStringLiteral("https://exemple.fr/offre?id=4")},
        {Mode::Received, QStringLiteral("autre.html"), f + QStringLiteral("autre.html")},
        {Mode::Received, QStringLiteral("#haut"), {}},  // last: the jump scrolls the page
        // An editor page keeps its scripts' clicks; a link away from it is reported.
        {Mode::Editor, QStringLiteral("autre.html"), f + QStringLiteral("autre.html")},
    };
    for (Mode mode : {Mode::Generated, Mode::Received, Mode::Editor}) {
        SCOPED_TRACE(modeName(mode));
        // The margin of 600 puts the target of "#haut" below the view, which is 480 high, so that
        // the jump really has to scroll.
        QString html = QStringLiteral("<body><p id=\"haut\" style=\"margin-top:600px\">Fiche</p>");
        std::vector<std::pair<int, Case>> mine;
        for (const Case& c : cases)
            if (c.mode == mode) {
                // The link is placed while the list still lacks it, so its band equals the index
                // it is stored under on the next line, and the click loop finds it there.
                html += bandLink(int(mine.size()), c.href, QStringLiteral("lien %1").arg(mine.size()));
                mine.emplace_back(int(mine.size()), c);
            }
        HtmlView v(mode);
        showPage(v, html + QStringLiteral("</body>"), base);
        const QString before = v.waitForText();
        QSignalSpy spy(&v, &HtmlView::linkClicked);
        for (const auto& [band, c] : mine) {
            SCOPED_TRACE(c.href.toStdString());
            // Cleared for each link, so the number of signals can be compared with the number of
            // the click.
            spy.clear();
            // The second click matters for in-page links: a browser already at that fragment has
            // nowhere to go, yet the click must be reported again.
            for (int click = 1; click <= 2; ++click) {
                input::mouseClick(v.inputWidget(), Qt::LeftButton, {}, bandCentre(band));
                if (c.reported.isEmpty()) {
                    // That nothing comes can only be shown by waiting a while; the other branch
                    // returns as soon as the signal arrives.
                    QTest::qWait(300);
                    EXPECT_EQ(spy.size(), 0);
                } else {
                    EXPECT_TRUE(QTest::qWaitFor([&] { return spy.size() == click; }, 5000))
                        << "click " << click << ": " << spy.size() << " reports";
                    ASSERT_EQ(spy.size(), click);
                    EXPECT_EQ(spy.last().at(0).toUrl(), QUrl(c.reported));
                }
            }
            QTest::qWait(100);
            // The fragment is left out of the comparison because a jump inside a received page may
            // change it. The rest of the address must still be the base.
            EXPECT_EQ(v.url().adjusted(QUrl::RemoveFragment), base);
            EXPECT_EQ(v.waitForText(), before);
        }
    }
}

TEST(HtmlView, GeneratedPageFormIsReportedWithItsFieldsAndNotSent)
{
    // A quick-entry form sent with GET to its own page: typed in the box, sent with Enter.
    const QString dossier = orv::test::freshFolder(QStringLiteral("formulaire"));
    const QString page = dossier + QStringLiteral("/Duranval.html");
    QFile f(page);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // "texte" is not an HTML input type, and browsers treat an unknown type as a plain text box.
    // The form has no action, so it would be sent to the page's own address.
    f.write("<html><head><meta charset=\"utf-8\"></head><body><form method=\"GET\">"
            "<input type=\"texte\" name=\"texte\" size=\"54\" autofocus>"
            "<input type=\"submit\" value=\"Ok\"></form></body></html>");
    f.close();
    HtmlView v(Mode::Generated);
    v.resize(640, 480);
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    v.loadFile(page);
    ASSERT_TRUE(v.waitForLoad());
    settle(v, 300);
    QSignalSpy envois(&v, &HtmlView::formSubmitted);
    // The click puts the focus in the text box, so the typing below doesn't depend on autofocus.
    input::mouseClick(v.inputWidget(), Qt::LeftButton, {}, QPoint(60, 18));
    input::keyClicks(v.inputWidget(), QStringLiteral("a+b: c?d&e"));
    input::keyClick(v.inputWidget(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return envois.size() == 1; }, 5000));
    const QUrl envoi = envois.first().at(0).toUrl();
    EXPECT_EQ(envoi.adjusted(QUrl::RemoveQuery), QUrl::fromLocalFile(page));
    // The typed "a+b: c?d&e" in form encoding: the plus becomes %2B, the colon %3A, the space a
    // plus, the question mark %3F and the ampersand %26. A plus left as it was would read back as
    // a space.
    EXPECT_EQ(envoi.query(QUrl::FullyEncoded), QStringLiteral("texte=a%2Bb%3A+c%3Fd%26e"));
    // Leaves time for a navigation to start. The address must still be the file without the query,
    // since the form was reported but not sent.
    QTest::qWait(200);
    EXPECT_EQ(v.url(), QUrl::fromLocalFile(page));
}

TEST(HtmlView, ScriptsRunOnlyInEditorPages)
{
    // Tries three ways for a script to run: a script element, the error handler of a missing
    // picture and the body's load handler. Any one of them would turn "avant" into "après".
    const QString page = QStringLiteral(
        "<p id=\"p\">avant</p>"
        "<script>document.getElementById('p').textContent = 'après';</script>"
        "<img src=\"absent.png\" onerror=\"document.getElementById('p').textContent = 'après'\">"
        "<body onload=\"document.getElementById('p').textContent = 'après'\"></body>");
    const QString folder = orv::test::freshFolder(QStringLiteral("scripts"));
    for (auto [mode, expected] : {std::pair{Mode::Received, "avant"}, std::pair{Mode::Generated, "avant"},
                                  std::pair{Mode::Editor, "après"}}) {
        SCOPED_TRACE(modeName(mode));
        HtmlView v(mode);
        v.setHtml(page, folderUrl(folder));
        ASSERT_TRUE(v.waitForLoad());
        // The picture's error may be raised after the load is reported, so the text is read a
        // little later.
        QTest::qWait(100);
        EXPECT_EQ(v.waitForText().trimmed(), QString::fromUtf8(expected));
    }
}

TEST(HtmlView, ReceivedAndGeneratedPagesFetchNothingFromTheNetwork)
{
    CountingServer server;
    const QString r = server.base();
    // Gathers many kinds of element and attribute that can make a browser open a connection. One
    // arg call is enough, as it replaces each %1 with the server's address.
    const QString page = QStringLiteral(
        "<html><head>"
        "<link rel=\"stylesheet\" href=\"%1style.css\">"
        "<link rel=\"preconnect\" href=\"%1\"><link rel=\"dns-prefetch\" href=\"%1\">"
        "<link rel=\"prefetch\" href=\"%1suite.html\"><link rel=\"icon\" href=\"%1favicon.ico\">"
        "<style>@import url(\"%1import.css\"); body { background: url(\"%1fond.png\"); }</style>"
        "<meta http-equiv=\"refresh\" content=\"0; url=%1rafraichi.html\">"
        "</head><body>"
        "<p>Bonjour</p><img src=\"%1pixel.gif\" width=\"1\" height=\"1\">"
        "<img srcset=\"%1grand.png 2x\"><picture><source srcset=\"%1p.webp\"><img alt=\"\"></picture>"
        "<iframe src=\"%1cadre.html\"></iframe><video poster=\"%1affiche.png\" src=\"%1film.mp4\"></video>"
        "<audio src=\"%1son.mp3\" autoplay></audio><object data=\"%1objet.swf\"></object>"
        "<embed src=\"%1embed.swf\"><input type=\"image\" src=\"%1bouton.png\">"
        "<table background=\"%1table.png\"><tr><td>cellule</td></tr></table>"
        "<svg><image href=\"%1svg.png\" width=\"10\" height=\"10\"/></svg>"
        "<a href=\"%1lien\" ping=\"%1ping\">lien</a>"
        "<form action=\"%1envoi\" method=\"post\"><input name=\"q\" value=\"x\"></form>"
        "</body></html>").arg(r);
    const QString folder = orv::test::freshFolder(QStringLiteral("distant"));
    for (Mode mode : {Mode::Received, Mode::Generated}) {
        SCOPED_TRACE(modeName(mode));
        HtmlView v(mode);
        showPage(v, page, folderUrl(folder));
        // Late fetches such as the refresh and the media get a full second to show up. The count
        // isn't reset between the two modes, so it must still be zero after both.
        QTest::qWait(1000);
        EXPECT_EQ(server.connections(), 0);
        // Still the page the program showed (the refresh went nowhere).
        EXPECT_EQ(v.url(), folderUrl(folder));
        EXPECT_TRUE(v.waitForText().startsWith(QStringLiteral("Bonjour")));
    }
    // The same page in an editor page does reach the server: the count above can see requests.
    HtmlView editor(Mode::Editor);
    editor.setHtml(QStringLiteral("<img src=\"%1pixel.gif\">").arg(r), folderUrl(folder));
    // The result of the load doesn't matter here: the picture gets a 404, and only the connection
    // it makes is of interest.
    editor.waitForLoad();
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.connections() > 0; }, 5000));
}

TEST(HtmlView, ReceivedPageCannotMoveToALocalFile)
{
    const QString folder = orv::test::freshFolder(QStringLiteral("rafraichi"));
    // The target exists and lies in the page's own base folder, so staying on the message can't be
    // explained by a missing file.
    writeFile(folder + QStringLiteral("/secret.txt"), "contenu local");
    const QString target = QUrl::fromLocalFile(folder + QStringLiteral("/secret.txt")).toString();
    HtmlView v(Mode::Received);
    v.setHtml(QStringLiteral("<meta http-equiv=\"refresh\" content=\"0; url=%1\"><p>Message</p>").arg(target),
              folderUrl(folder));
    ASSERT_TRUE(v.waitForLoad());
    // The refresh asks for a delay of 0, so a move that was allowed would have happened well
    // within this wait.
    QTest::qWait(700);
    EXPECT_EQ(v.url(), folderUrl(folder));
    EXPECT_EQ(v.waitForText(), QStringLiteral("Message"));
}

TEST(HtmlView, EditorPagesTalkToTheProgram)
{
    EditorPeer peer;
    HtmlView v(Mode::Editor);
    v.exposeObject(QStringLiteral("editeur"), &peer);
    // The page uses QWebChannel without loading a script that defines it, so the view has to
    // supply it along with the transport. The object is found under the name given to
    // exposeObject.
    v.setHtml(QStringLiteral(
        "<div id=\"t\" contenteditable=\"true\">Madame, Monsieur</div><script>"
        "new QWebChannel(qt.webChannelTransport, function (c) {"
        "  c.objects.editeur.recevoir(document.getElementById('t').textContent); });"
        "</script>"));
    ASSERT_TRUE(v.waitForLoad());
    // The channel is set up by an exchange of messages that may end after the load is reported,
    // hence a wait on the peer itself.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !peer.received.isEmpty(); }, 5000));
    EXPECT_EQ(peer.received, QStringList{QStringLiteral("Madame, Monsieur")});

    QVariant answer;
    // The value handed back is that of the last expression, 6 * 7, while the assignment before it
    // changes the page that readHtml returns below. The answer comes later through the callback,
    // so the test waits for it.
    v.runScript(QStringLiteral("document.getElementById('t').textContent = 'Chère Élise'; 6 * 7"),
                [&](const QVariant& r) { answer = r; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return answer.isValid(); }, 5000));
    EXPECT_EQ(answer.toInt(), 42);
    QString html;
    v.readHtml([&](const QString& h) { html = h; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return !html.isEmpty(); }, 5000));
    EXPECT_TRUE(html.contains(QStringLiteral("Chère Élise"))) << html.toStdString();

    // Other pages have no channel to the program and run none of its scripts.
    HtmlView other(Mode::Generated);
    EditorPeer stranger;
    other.exposeObject(QStringLiteral("editeur"), &stranger);
    other.setHtml(QStringLiteral("<p id=\"t\">Texte</p>"));
    ASSERT_TRUE(other.waitForLoad());
    bool called = false;
    other.runScript(QStringLiteral("document.getElementById('t').textContent = 'changé'"),
                    [&](const QVariant&) { called = true; });
    QTest::qWait(300);
    // In a generated page the script is dropped together with its callback, so a caller must not
    // wait for the callback to continue its work.
    EXPECT_FALSE(called);
    EXPECT_EQ(other.waitForText(), QStringLiteral("Texte"));
}

// Covers the blocking form of runScript: it returns the script's value, or an invalid one once the
// time is up. The optional flag tells an answer from a timeout.
TEST(HtmlView, AScriptWaitedForGivesItsResultOrNothingOnceItsTimeIsUp)
{
    HtmlView v(Mode::Editor);
    // Asked while the page still loads: the wait covers the load.
    v.setHtml(QStringLiteral("<p id=\"t\">Chère Élise</p>"));
    bool answered = false;
    EXPECT_EQ(v.runScriptAndWait(QStringLiteral("document.getElementById('t').textContent"), 5000, &answered).toString(),
              QStringLiteral("Chère Élise"));
    EXPECT_TRUE(answered);
    EXPECT_EQ(v.runScriptAndWait(QStringLiteral("6 * 7"), 5000).toInt(), 42);

    // A page that runs no script never answers: the caller gets its window back.
    HtmlView silent(Mode::Generated);
    silent.setHtml(QStringLiteral("<p>Texte</p>"));
    ASSERT_TRUE(silent.waitForLoad());
    QElapsedTimer clock;
    clock.start();
    // Set to true first, so the flag can only be false below if the call itself wrote it.
    answered = true;
    EXPECT_FALSE(silent.runScriptAndWait(QStringLiteral("6 * 7"), 300, &answered).isValid());
    EXPECT_FALSE(answered);
    // The lower bound sits a little under the 300 asked for, to allow for coarse timers. The upper
    // one shows that the given limit was used and not a much longer wait.
    EXPECT_GE(clock.elapsed(), 250);
    EXPECT_LT(clock.elapsed(), 4000);
}

// Loads the page once and prints it twice, first whole and then page 2 alone, reading the PDF
// files back with outside tools. Text that can be found again shows that the pages are written as
// text and not as pictures.
TEST(PagePrinter, PrintsAPageFileToPdfWithItsText)
{
    const QString folder = orv::test::freshFolder(QStringLiteral("impression"));
    const QString page = folder + QStringLiteral("/previsu.html");
    writeFile(page,
              "<html><head><meta charset=\"utf-8\"></head><body>"
              "<h1>Relevé des actions du jour</h1><p>Entretien avec Élodie Marchal</p>"
              "<div style=\"page-break-before: always\"><h2>Deuxième page</h2>"
              "<p>Appel de la société Dupont &amp; Fils</p></div></body></html>");
    PagePrinter printer;
    ASSERT_TRUE(printer.load(page));

    struct Case {
        int from, to;  // 0: every page
        int pages;
        QStringList present, absent;
    };
    const std::vector<Case> cases = {
        {0, 0, 2, {QStringLiteral("Relevé des actions du jour"), QStringLiteral("Élodie Marchal"),
                   QStringLiteral("Deuxième page"), QStringLiteral("Dupont & Fils")}, {}},
        {2, 2, 1, {QStringLiteral("Dupont & Fils")}, {QStringLiteral("Relevé")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        const QString pdf = folder + QStringLiteral("/page%1.pdf").arg(c.from);
        QPrinter p(QPrinter::HighResolution);
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
        p.setPageSize(QPageSize(QPageSize::A4));
        // A printer with no range set prints all its pages, so the case with 0 leaves it alone.
        // The range 2 to 2 must give a single page, without the first page's heading.
        if (c.from)
            p.setFromTo(c.from, c.to);
        ASSERT_TRUE(printer.print(p));
        EXPECT_EQ(pdfPages(pdf), c.pages);
        const QString text = pdfText(pdf);
        for (const QString& s : c.present)
            EXPECT_TRUE(text.contains(s)) << s.toStdString() << " in " << text.toStdString();
        for (const QString& s : c.absent)
            EXPECT_FALSE(text.contains(s)) << s.toStdString();
    }

    PagePrinter missing;
    // A file that isn't there makes load return false, so the caller learns of it before printing.
    EXPECT_FALSE(missing.load(folder + QStringLiteral("/absent.html")));
}

TEST(PagePrinter, PreviewShowsThePagesAndPrintsNothingOnCancel)
{
    const QString folder = orv::test::freshFolder(QStringLiteral("apercu"));
    const QString page = folder + QStringLiteral("/calendrier.html");
    writeFile(page,
              "<html><head><meta charset=\"utf-8\"></head><body><h1>Planning de la semaine</h1>"
              "<table border=\"1\"><tr><th>Lundi</th><th>Mardi</th></tr>"
              "<tr><td>9h Entretien</td><td>14h Réunion</td></tr></table>"
              "<p style=\"page-break-before: always\">Suite du planning</p></body></html>");
    PagePrinter printer;
    ASSERT_TRUE(printer.load(page));
    // Stays at -1 if the dialog is never seen, which the check on two pages then reports.
    int pages = -1;
    QString title;
    // Watches for the dialog as a user would: once its pages are drawn, looks and cancels.
    QTimer watch;
    watch.setInterval(50);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // preview() doesn't return while its dialog is open, so the dialog can only be reached
        // from a timer that the dialog's own event loop runs.
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        auto* preview = dialog ? dialog->findChild<QPrintPreviewWidget*>() : nullptr;
        // The dialog may be up before its pages are drawn. Returning here leaves the timer
        // running, and the next tick looks again.
        if (!preview || preview->pageCount() < 1)
            return;
        // Stopped before anything else: the wait for the screenshot below runs the event loop, and
        // a further tick would enter this code a second time.
        watch.stop();
        title = dialog->windowTitle();
        pages = preview->pageCount();
        if (!screenshotDir().isEmpty()) {
            dialog->resize(1000, 760);
            QTest::qWait(300);
            dialog->grab().save(QDir(screenshotDir()).filePath(QStringLiteral("apercu-page.png")));
        }
        // Cancelling the dialog is what makes preview() return false.
        dialog->reject();
    });
    watch.start();
    EXPECT_FALSE(printer.preview());
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(title, QStringLiteral("Aperçu avant impression"));
}

// A long page: the preview is drawn from the engine's PDF, as many pages as the PDF has, the
// user told how far it went; stopping while it is prepared closes it and prints nothing.
TEST(PagePrinter, ALongPagePreviewsEveryPageAndStopsWhenTheUserAsks)
{
    const QString folder = orv::test::freshFolder(QStringLiteral("apercu-long"));
    const QString page = pageFactures(folder);
    PagePrinter printer;
    ASSERT_TRUE(printer.load(page, 60000));
    // The engine's own count of pages for the same layout.
    const QString pdf = folder + QStringLiteral("/moteur.pdf");
    QPrinter a4(QPrinter::HighResolution);
    // Written straight by the engine to obtain a page count independent of the preview. The two
    // counts can agree only if the preview uses the same layout as this default printer.
    ASSERT_TRUE(printer.view().ecrirePdf(pdf, a4.pageLayout()));
    const int attendues = pdfPages(pdf);
    // Makes sure the report is long enough for the progress box to be seen while the preview is
    // prepared.
    ASSERT_GT(attendues, 20);

    // Left to run: the preview shows every page, and the progress said how far it went.
    int pages = -1;
    QString suivi;
    // Starts true and is combined with each sighting, so a single tick with too narrow a box makes
    // it false for good.
    bool titreApercu = true;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // Follows the progress box while it is the active modal window. The label is overwritten
        // on each tick, so the last one seen is what remains for the check.
        if (auto* p = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget()); p && p->isVisible()
            && p->labelText().startsWith(QStringLiteral("Aperçu : page"))) {
            if (suivi.isEmpty() && !screenshotDir().isEmpty())
                p->grab().save(QDir(screenshotDir()).filePath(QStringLiteral("apercu-progression.png")));
            suivi = p->labelText();
            titreApercu = titreApercu && titreEntier(p);
        }
        // While the progress box is in front the cast gives null, and the timer keeps running
        // until the preview dialog takes its place with pages to show.
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        auto* preview = dialog ? dialog->findChild<QPrintPreviewWidget*>() : nullptr;
        if (!preview || preview->pageCount() < 1)
            return;
        watch.stop();
        pages = preview->pageCount();
        if (!screenshotDir().isEmpty()) {
            QTest::qWait(300);
            dialog->grab().save(QDir(screenshotDir()).filePath(QStringLiteral("apercu-long.png")));
        }
        dialog->reject();
    });
    watch.start();
    EXPECT_FALSE(printer.preview());
    EXPECT_EQ(pages, attendues);
    // The label ends with the total: for 60 pages it would end in " sur 60". The page number
    // before it depends on when the last tick fell, so it isn't checked.
    EXPECT_TRUE(suivi.endsWith(QStringLiteral(" sur %1").arg(attendues))) << suivi.toStdString();
    EXPECT_TRUE(titreApercu) << "the box shows \"Aperçu avant impression\" whole";

    // Stopped while the pages are prepared: "Annuler", as a user clicks it.
    printer.load(page, 60000);
    bool apercuMontre = false;
    bool annule = false;
    QTimer guet;
    guet.setInterval(20);
    QObject::connect(&guet, &QTimer::timeout, [&] {
        // Records whether a preview with pages ever appeared, which must not happen once the
        // preparation has been stopped.
        if (qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget())
            && QApplication::activeModalWidget()->findChild<QPrintPreviewWidget*>()->pageCount() > 0)
            apercuMontre = true;
        auto* p = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        if (annule || !p || !p->isVisible())
            return;
        for (QPushButton* b : p->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Annuler")) {
                // Set before the click, so a tick that comes during the click, or after it while
                // the box is still closing, doesn't click again.
                annule = true;
                orv::test::input::mouseClick(b);
            }
    });
    guet.start();
    EXPECT_FALSE(printer.preview());
    // The first watch ended itself when it found the preview, but this one goes on ticking until
    // it is stopped here, before the next preview opens.
    guet.stop();
    EXPECT_TRUE(annule) << "the progress came with its button";
    EXPECT_FALSE(apercuMontre) << "stopped: no preview of the pages";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // The stop ended the engine's work with its process: a new preview loads the page again and
    // shows every page.
    pages = -1;
    watch.start();
    EXPECT_FALSE(printer.preview());
    EXPECT_EQ(pages, attendues);
}

// A view with an engine of its own: a PDF the caller stops writing ends with the engine's
// process, the page loads again and is written whole; a view on the shared engine keeps its
// page when its writing is stopped.
TEST(HtmlView, AStoppedPdfEndsTheEngineOfItsOwnView)
{
    // Stops a long PDF partway, first in a view with its own engine and then in one on the shared
    // engine, and compares what is left. The report is long enough for a stop after 200 ms to fall
    // inside the writing.
    const QString folder = orv::test::freshFolder(QStringLiteral("moteur-propre"));
    const QString page = pageFactures(folder);
    QPrinter a4(QPrinter::HighResolution);
    // Makes the callback that ecrirePdf asks whether to go on: true until the time is up, then
    // false. The clock starts when the callback is made, just before the writing, and is held by a
    // shared pointer so that copies of the callback share one start time.
    const auto arreterApres = [](int ms) {
        auto t = std::make_shared<QElapsedTimer>();
        t->start();
        return [t, ms] { return t->elapsed() < ms; };
    };
    {
        // The tag argument asks for an engine process that belongs to this view alone, which is
        // why it can be ended without touching other pages.
        HtmlView propre(HtmlView::Mode::Generated, HtmlView::MoteurPropre{});
        propre.loadFile(page);
        ASSERT_TRUE(propre.waitForLoad(60000));
        EXPECT_FALSE(propre.ecrirePdf(folder + QStringLiteral("/arrete.pdf"), a4.pageLayout(), arreterApres(200)));
        // The engine stays down after the stop until the next loadFile, which starts it again; the
        // flag is then false and the PDF can be written whole.
        EXPECT_TRUE(propre.moteurArrete());
        propre.loadFile(page);
        ASSERT_TRUE(propre.waitForLoad(60000));
        EXPECT_FALSE(propre.moteurArrete());
        const QString entier = folder + QStringLiteral("/entier.pdf");
        ASSERT_TRUE(propre.ecrirePdf(entier, a4.pageLayout()));
        EXPECT_GT(pdfPages(entier), 20);
    }
    HtmlView partagee(HtmlView::Mode::Generated);
    partagee.loadFile(page);
    ASSERT_TRUE(partagee.waitForLoad(60000));
    // The writing fails here as well, but the engine keeps running. Even the explicit
    // arreterMoteur below has no effect on an engine that other views use.
    EXPECT_FALSE(partagee.ecrirePdf(folder + QStringLiteral("/partage.pdf"), a4.pageLayout(), arreterApres(200)));
    EXPECT_FALSE(partagee.moteurArrete());
    partagee.arreterMoteur();
    EXPECT_FALSE(partagee.moteurArrete()) << "the shared engine serves other windows";
}

// The preview printed to a PDF file, as a user does it from the preview's print button: every
// page with its text kept as text; a range of pages is written by the engine behind a progress
// box with "Annuler", which stops it and prints nothing.
TEST(PagePrinter, APreviewPrintedToAPdfFileIsWholeAndItsWritingCanBeStopped)
{
    const QString folder = orv::test::freshFolder(QStringLiteral("apercu-pdf"));
    const QString page = pageFactures(folder);
    PagePrinter printer;
    ASSERT_TRUE(printer.load(page, 60000));
    // One way of printing from the preview. An empty range stands for the whole report, and the
    // last field asks for the writing to be stopped through its box.
    struct Cas {
        const char* nom;
        QPageRanges pages;
        bool annuler;
    };
    QPageRanges deuxATrois;
    deuxATrois.addRange(2, 3);
    const Cas cas[] = {{"every page", {}, false}, {"pages 2 to 3", deuxATrois, false}, {"stopped", {}, true}};
    // Page count of the whole report, taken from the preview in each run. It is the expected size
    // of the full PDF and the end of the range in the run that is stopped.
    int toutes = 0;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Spaces in the case's name become hyphens, for instance "sortie-pages-2-to-3.pdf", so
        // that each run writes a file of its own.
        const QString pdf = folder + QStringLiteral("/sortie-%1.pdf").arg(QString::fromLatin1(c.nom).replace(u' ', u'-'));
        bool imprime = false;
        bool boiteVue = false;
        bool titreOk = true;
        QTimer guet;
        guet.setInterval(20);
        QObject::connect(&guet, &QTimer::timeout, [&] {
            // This watch has two tasks, told apart by the window in front: first the preview,
            // where it starts the print, and then the box shown while the file is written.
            if (auto* b = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget()); b && b->isVisible()
                && b->labelText() == QStringLiteral("Écriture du fichier PDF…")) {
                boiteVue = true;
                titreOk = titreOk && titreEntier(b);
                if (c.annuler)
                    for (QPushButton* bouton : b->findChildren<QPushButton*>())
                        if (bouton->text() == QStringLiteral("Annuler"))
                            orv::test::input::mouseClick(bouton);
                // With the box in front there is no preview to act on, and the timer goes on so
                // that the box's title is checked on each tick.
                return;
            }
            auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            auto* apercu = dialog ? dialog->findChild<QPrintPreviewWidget*>() : nullptr;
            // The preview is in front on many ticks, and may be again after the writing. The flag
            // keeps the print from being started twice.
            if (imprime || !apercu || apercu->pageCount() < 1)
                return;
            // The print button's choice of a PDF file, then the print the dialog starts.
            imprime = true;
            toutes = apercu->pageCount();
            dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
            dialog->printer()->setOutputFileName(pdf);
            // Stopped: every page but the first, long enough to write for its box to show.
            QPageRanges pages = c.pages;
            if (c.annuler) {
                pages.clear();
                pages.addRange(2, toutes);
            }
            dialog->printer()->setPageRanges(pages);
            // From the event loop, as the dialog's button does: the watch goes on meanwhile.
            QTimer::singleShot(0, dialog, [dialog, apercu] {
                // The print runs to its end or its stop before the dialog is accepted. preview()
                // must still return false after a stop, so its result can't rest on the dialog
                // being accepted.
                apercu->print();
                dialog->accept();
            });
        });
        guet.start();
        const bool fait = printer.preview();
        guet.stop();
        ASSERT_TRUE(imprime);
        EXPECT_TRUE(titreOk);
        if (c.annuler) {
            // The box is required only in this run. A writing that goes through may be over before
            // a tick sees it, so the other two runs don't insist on it.
            EXPECT_TRUE(boiteVue) << "the writing came with its box";
            EXPECT_FALSE(fait);
            // After a stop no file is given as the last PDF, so a caller can't go on to open one
            // that was left unfinished.
            EXPECT_TRUE(printer.dernierPdf().isEmpty());
            continue;
        }
        EXPECT_TRUE(fait);
        EXPECT_EQ(printer.dernierPdf(), pdf);
        // The whole report has as many pages as the preview showed, and the range 2 to 3 gives
        // two.
        EXPECT_EQ(pdfPages(pdf), c.pages.isEmpty() ? toutes : 2);
        const QString texte = pdfText(pdf);
        // The full PDF must reach the last row. The range is searched for the name repeated on
        // each row, since which row numbers fall on pages 2 and 3 depends on the fonts.
        EXPECT_TRUE(texte.contains(c.pages.isEmpty() ? QStringLiteral("F-2999") : QStringLiteral("Anne O'Hara")));
        EXPECT_EQ(texte.contains(QStringLiteral("Factures")), c.pages.isEmpty()) << "the title is on page 1 only";
    }
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Pictures of the views to look at (ORV_SCREENSHOT_DIR, tests/platform/htmlview/screenshots.sh).
TEST(HtmlView, Screenshots)
{
    const QString out = screenshotDir();
    // Skipped in an ordinary run, as this test makes pictures for people to look at and checks
    // hardly anything itself.
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_SCREENSHOT_DIR not set";
    const QString folder = orv::test::freshFolder(QStringLiteral("captures"));
    QImage logo(120, 40, QImage::Format_RGB32);
    logo.fill(QColor(0x1f, 0x4e, 0x79));
    ASSERT_TRUE(logo.save(folder + QStringLiteral("/logo.png")));
    {
        HtmlView v(Mode::Received);
        // The message mixes a picture from the base folder, which is drawn, with a remote one that
        // a received page doesn't fetch, so the capture shows how the missing picture's
        // alternative text looks.
        showPage(v, QStringLiteral(
            "<img src=\"logo.png\"><p>Bonjour Madame Marchal,</p><p>Veuillez trouver ci-joint "
            "mon CV pour le poste de <b>chargée de recrutement</b>.</p>"
            "<p><img src=\"http://127.0.0.1:9/traceur.gif\" alt=\"[image distante]\"></p>"
            "<p>Cordialement,<br>Élodie</p>"), folderUrl(folder));
        v.grab().save(QDir(out).filePath(QStringLiteral("htmlview-recu.png")));
    }
    {
        HtmlView v(Mode::Generated);
        // Uses the kind of in-page links that generated pages employ as commands, to show how such
        // a list of documents is drawn.
        showPage(v, QStringLiteral(
            "<table style=\"font-family:Arial;font-size:9pt\"><tr><td><a href=\"#pj12;CV.pdf\">CV.pdf</a></td>"
            "<td><a href=\"#pjDel12\">Supprimer</a></td></tr><tr><td><a href=\"#pj13;Lettre.docx\">"
            "Lettre.docx</a></td><td><a href=\"#pjDel13\">Supprimer</a></td></tr></table>"
            "<p><a href=\"#pjAdd\">Ajouter un document</a></p>"), folderUrl(folder));
        v.grab().save(QDir(out).filePath(QStringLiteral("htmlview-genere.png")));
    }
}

#include "test_htmlview.moc"
