/*
 * Exercises the mail platform code with GoogleTest: reading and rewriting MIME messages, turning
 * attachment names into file names, wording network failures in French, and talking to a POP3
 * server. The message tests load bytes or a file into a MimeMessage, and the rewriting ones save
 * it and read it back through a second object, so what they compare has been through the disk. The
 * POP3 tests fill a Pop3Settings, build a Pop3Session from it and take jobs from it in order: open
 * first, then the listing that supplies the ids, then a header or message by id. A job is started
 * with run(), and its result or error text is read after wait().
 */
#include "platform/MimeMessage.h"
#include "platform/NetTransfer.h"
#include "platform/Pop3Session.h"
#include "platform/SafeName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>
#include <gtest/gtest.h>

#include "Pop3TestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include "TestEnv.h"

using namespace orv::platform;

namespace {

// A message as a mail client writes it: Latin-1 encoded words and a raw Latin-1 header, a
// text and an HTML alternative, a PDF and a text attachment.
QByteArray sampleMessage()
{
    QByteArray m;
    m += "Return-Path: <jeanne@exemple.fr>\r\n";
    m += "From: =?ISO-8859-1?Q?Jos=E9e_Lef=E8vre?= <josee.lefevre@exemple.fr>\r\n";
    m += "To: recrutement@cabinet.fr, autre@cabinet.fr\r\n";
    m += "Subject: =?ISO-8859-1?Q?Candidature_spontan=E9e?=\r\n";
    // The bare byte 0xE9 is é in Latin-1 and is not valid UTF-8 in this position, so the reader
    // needs another way to decode a header that declares no charset.
    m += "X-Commentaire: \xe9t\xe9\r\n";
    m += "Date: Tue, 15 Dec 2026 09:30:00 +0100\r\n";
    m += "Message-ID: <abc123@exemple.fr>\r\n";
    m += "MIME-Version: 1.0\r\n";
    m += "Content-Type: multipart/mixed; boundary=\"XX\"\r\n\r\n";
    m += "--XX\r\nContent-Type: multipart/alternative; boundary=\"YY\"\r\n\r\n";
    // The "=" at the end of the line is a quoted-printable soft break: it vanishes together with
    // the line end, and "d'avance" joins " =E0 vous." to give "d'avance à vous." on one line.
    m += "--YY\r\nContent-Type: text/plain; charset=ISO-8859-1\r\n"
         "Content-Transfer-Encoding: quoted-printable\r\n\r\nBonjour, voici mon CV. Merci d'avance=\r\n =E0 vous.\r\n";
    m += "--YY\r\nContent-Type: text/html; charset=UTF-8\r\n\r\n<p>Bonjour, voici mon <b>CV</b>.</p>\r\n";
    m += "--YY--\r\n";
    // The encoded word stands inside quotes and is glued to letters on both sides, so a decoder
    // that expects it to be set apart by spaces would leave it undecoded. The 20 base64 characters
    // carry no padding and decode to 15 bytes.
    m += "--XX\r\nContent-Type: application/pdf; name=\"cv.pdf\"\r\n"
         "Content-Disposition: attachment; filename=\"CV Jos=?ISO-8859-1?Q?=E9?=e.pdf\"\r\n"
         "Content-Transfer-Encoding: base64\r\n\r\nJVBERi0xLjQKJeLjz9MK\r\n";
    // This part has the same type as a text body; its disposition is what makes it an attachment,
    // and it must not end up in plainText().
    m += "--XX\r\nContent-Type: text/plain; name=\"notes.txt\"\r\n"
         "Content-Disposition: attachment; filename=\"notes.txt\"\r\n\r\nligne 1\r\n";
    m += "--XX--\r\n";
    return m;
}

}

TEST(MimeMessage, ReadsHeadersBodiesAndAttachments)
{
    MimeMessage msg;
    ASSERT_TRUE(msg.loadBytes(sampleMessage()));
    EXPECT_EQ(msg.fromAddress(), QStringLiteral("josee.lefevre@exemple.fr"));
    EXPECT_EQ(msg.fromName(), QStringLiteral("Josée Lefèvre"));
    EXPECT_EQ(msg.subject(), QStringLiteral("Candidature spontanée"));
    EXPECT_EQ(msg.toCount(), 2);
    // Recipients are counted from 0, so 1 is the second address of two, and 2 is already past the
    // end and gives an empty string instead of failing.
    EXPECT_EQ(msg.toAddress(1), QStringLiteral("autre@cabinet.fr"));
    EXPECT_EQ(msg.toAddress(2), QString());
    EXPECT_EQ(msg.header(QStringLiteral("Message-ID")), QStringLiteral("<abc123@exemple.fr>"));
    // 09:30 at +0100 is 08:30 UTC. QDateTime compares instants, so the check holds whatever time
    // zone the machine runs in.
    EXPECT_EQ(msg.date(), QDateTime::fromSecsSinceEpoch(QDateTime(QDate(2026, 12, 15), QTime(8, 30), Qt::UTC).toSecsSinceEpoch()));
    // The sought text spans the end of one header and the start of the next, which checks the
    // decoding, the CRLF and the original order of the headers together.
    EXPECT_TRUE(msg.headerText().contains(QStringLiteral("X-Commentaire: été\r\nDate:")));
    EXPECT_TRUE(msg.hasHtml());
    EXPECT_TRUE(msg.html().contains(QStringLiteral("<b>CV</b>")));
    EXPECT_EQ(msg.plainText().trimmed(), QStringLiteral("Bonjour, voici mon CV. Merci d'avance à vous."));
    // An assertion that stops the test, because the lines below index attachments 0 and 1.
    ASSERT_EQ(msg.attachmentCount(), 2);
    EXPECT_EQ(msg.attachmentName(0), QStringLiteral("CV Josée.pdf"));
    EXPECT_EQ(msg.attachmentBytes(0).left(8), QByteArray("%PDF-1.4"));
    EXPECT_EQ(msg.attachmentSize(0), 15);
    EXPECT_EQ(msg.attachmentName(1), QStringLiteral("notes.txt"));
}

// A message that was not modified must be written back byte for byte, not rebuilt from its parsed
// parts. Its key depends on the content, so it is the same whether the message came from memory or
// from a file.
TEST(MimeMessage, SavedUnchangedKeepsTheBytesAndTheKey)
{
    const QString folder = orv::test::freshFolder();
    MimeMessage msg;
    ASSERT_TRUE(msg.loadBytes(sampleMessage()));
    const QString path = folder + QStringLiteral("/m.eml");
    ASSERT_TRUE(msg.saveFile(path));
    EXPECT_EQ(orv::test::readAll(path), sampleMessage());
    MimeMessage again;
    ASSERT_TRUE(again.loadFile(path));
    EXPECT_EQ(again.globalKey(), msg.globalKey());
    EXPECT_EQ(msg.globalKey().size(), 40);

    QByteArray other = sampleMessage();
    // The replacement has the same length and touches only the Message-ID, so the two keys cannot
    // differ merely because the sizes do.
    other.replace("abc123", "abc124");
    MimeMessage third;
    ASSERT_TRUE(third.loadBytes(other));
    EXPECT_NE(third.globalKey(), msg.globalKey());
}

TEST(MimeMessage, RemovingAndRenamingAttachmentsRewritesTheMessage)
{
    const QString folder = orv::test::freshFolder();
    MimeMessage msg;
    ASSERT_TRUE(msg.loadBytes(sampleMessage()));
    ASSERT_TRUE(msg.setAttachmentName(0, QStringLiteral("cv-propre.pdf")));
    ASSERT_TRUE(msg.saveFile(folder + QStringLiteral("/r.eml")));
    MimeMessage renamed;
    ASSERT_TRUE(renamed.loadFile(folder + QStringLiteral("/r.eml")));
    EXPECT_EQ(renamed.attachmentName(0), QStringLiteral("cv-propre.pdf"));
    // Renaming forces the message to be rewritten; the decoded content of the attachment must come
    // through that unchanged.
    EXPECT_EQ(renamed.attachmentBytes(0), msg.attachmentBytes(0));

    // Works on the object already renamed and saved above, so removal is tested as a second change
    // on top of the first. The count must drop at once in memory, and again in the file read back.
    msg.removeAttachments();
    EXPECT_EQ(msg.attachmentCount(), 0);
    ASSERT_TRUE(msg.saveFile(folder + QStringLiteral("/s.eml")));
    MimeMessage bare;
    ASSERT_TRUE(bare.loadFile(folder + QStringLiteral("/s.eml")));
    EXPECT_EQ(bare.attachmentCount(), 0);
    EXPECT_TRUE(bare.plainText().contains(QStringLiteral("voici mon CV")));
    EXPECT_EQ(bare.subject(), msg.subject());
}

// A forwarded application's CV is an attachment of the forwarding message, two messages down
// or as the forwarded message's only part; taken out, none is left, the texts stay, and the
// message read again has none either. Its name keeps its dash and comma in its file.
TEST(MimeMessage, AttachmentsOfForwardedMessagesAreTheMessagesAndGoWithIt)
{
    const QString folder = orv::test::freshFolder();
    const struct {
        const char* fichier;
        const char* nom;
        const char* texte;
    } cas[] = {
        {"python-transfert-double.eml", "CV Anne-Sophie Perrot – juriste, 2026.docx", "je vous transfère cette candidature"},
        {"python-transfert-seul.eml", "CV Nathalie Vasseur.pdf", "reçu à l'accueil ce matin"},
        {"liste-recueil.eml", "Sonia Roux, CV.docx", "Messages du jour"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.fichier);
        MimeMessage msg;
        ASSERT_TRUE(msg.loadFile(orv::test::dataFile(QStringLiteral("monde/mails/") + QLatin1String(c.fichier))));
        const QString nom = QString::fromUtf8(c.nom);
        // The position of the attachment is not assumed, as a forwarded message may bring other
        // parts before it. It is looked up by its decoded name, and -1 stands for not found.
        int at = -1;
        for (int i = 0; i < msg.attachmentCount(); ++i)
            if (msg.attachmentName(i) == nom)
                at = i;
        // Stops here when the name was not found, since -1 would otherwise be used as an index
        // below.
        ASSERT_GE(at, 0);
        EXPECT_EQ(msg.attachmentFileName(at), nom);
        EXPECT_EQ(QFileInfo(msg.saveAttachment(at, folder)).fileName(), nom);
        EXPECT_GT(msg.attachmentSize(at), 10);
        msg.removeAttachments();
        EXPECT_EQ(msg.attachmentCount(), 0);
        // The passes share one folder and write the same file name, so saveFile() has to replace
        // what the previous pass left, or the message read back would be the wrong one.
        ASSERT_TRUE(msg.saveFile(folder + QStringLiteral("/sans.eml")));
        MimeMessage relu;
        ASSERT_TRUE(relu.loadFile(folder + QStringLiteral("/sans.eml")));
        EXPECT_EQ(relu.attachmentCount(), 0);
        EXPECT_TRUE(relu.plainText().contains(QString::fromUtf8(c.texte))) << relu.plainText().toStdString();
        EXPECT_EQ(relu.subject(), msg.subject());
    }
}

TEST(MimeMessage, HostileAttachmentNamesStayInTheirFolder)
{
    const QString root = orv::test::freshFolder();
    const QString folder = root + QStringLiteral("/in");
    QDir().mkpath(folder);
    const QString longName = QString(300, QLatin1Char('a')) + QStringLiteral(".pdf");
    // QStringLiteral takes its length from the literal's array, so the third name really holds a
    // null character followed by "b.doc"; a conversion from a plain C string would have stopped at
    // "a".
    const QString names[] = {QStringLiteral("../../x"), longName, QStringLiteral("a\u0000b.doc"),
                             QStringLiteral(".."), QStringLiteral("/etc/passwd")};
    for (const QString& name : names) {
        MimeMessage msg;
        ASSERT_TRUE(msg.loadBytes(sampleMessage()));
        msg.setAttachmentName(0, name);
        const QString path = msg.saveAttachment(0, folder);
        // A hostile name must still lead to a saved file: the name is repaired, not refused, so an
        // empty path is a failure here.
        ASSERT_FALSE(path.isEmpty()) << name.toStdString() << msg.lastError().toStdString();
        EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(folder).absoluteFilePath());
        // File systems commonly limit a name to 255 bytes, not characters, hence the measure on
        // the UTF-8 form.
        EXPECT_LE(QFileInfo(path).fileName().toUtf8().size(), 255);
    }
    // The long name is 300 letters plus ".pdf", 304 bytes. It is cut before the extension to 236 +
    // 4 = 240 bytes, so the file still opens as what it is.
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/") + QString(236, QLatin1Char('a')) + QStringLiteral(".pdf")));
    // The root may hold the "in" folder but no file: one written a level too high would show up
    // here.
    EXPECT_EQ(QDir(root).entryList(QDir::Files | QDir::NoDotAndDotDot).size(), 0);
}

TEST(SafeName, Table)
{
    struct Case {
        QString in, out;
    };
    // Both slash and backslash separate folders, and what follows the last one is kept. Characters
    // such as ":", "*" and "?" become one underscore apiece, while outer spaces and a leading dot
    // are dropped. When nothing usable is left, as with ".." or an empty name, the result is
    // "fichier", so a caller still gets a name.
    const Case cases[] = {
        {QStringLiteral("cv.pdf"), QStringLiteral("cv.pdf")},
        {QStringLiteral("../../x"), QStringLiteral("x")},
        {QStringLiteral("..\\..\\y.doc"), QStringLiteral("y.doc")},
        {QStringLiteral(".."), QStringLiteral("fichier")},
        {QStringLiteral(""), QStringLiteral("fichier")},
        {QStringLiteral("a:b*c?.odt"), QStringLiteral("a_b_c_.odt")},
        {QStringLiteral(" .cache "), QStringLiteral("cache")},
        // What a name holds beyond the letters a text filter keeps stays in it.
        {QStringLiteral("CV Hélène Marchand-Vidal – assistante, 2026 (v2) & co + n°3.docx"),
         QStringLiteral("CV Hélène Marchand-Vidal – assistante, 2026 (v2) & co + n°3.docx")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(safeFileName(c.in), c.out) << c.in.toStdString();
    // Here é takes two bytes in UTF-8, so the name is 405 bytes long for 205 characters. With 5
    // bytes kept for ".docx", 235 remain, which is 117 whole letters or 239 bytes in all; the test
    // therefore sets an upper bound and not an exact size.
    const QString longAccents = QString(200, QChar(0xE9)) + QStringLiteral(".docx");
    const QString cut = safeFileName(longAccents);
    EXPECT_TRUE(cut.endsWith(QStringLiteral(".docx")));
    EXPECT_LE(cut.toUtf8().size(), 240);
}

TEST(Pop3Protocol, LoginLinesAreMaskedAndRepliesParsed)
{
    // The flag is passed in and out: it carries from one line to the next the fact that a login is
    // under way.
    bool login = false;
    EXPECT_EQ(maskedClientLine(QStringLiteral("USER pool1"), &login), QStringLiteral("USER ****"));
    EXPECT_EQ(maskedClientLine(QStringLiteral("PASS secret"), &login), QStringLiteral("PASS ****"));
    EXPECT_EQ(maskedClientLine(QStringLiteral("AUTH PLAIN AHBvb2wxAHNlY3JldA=="), &login),
              QStringLiteral("AUTH ****"));
    EXPECT_TRUE(login);
    // The reply to an AUTH exchange is bare base64 with no command word to recognise. It is masked
    // whole only because the flag is still set from the lines above; with the flag cleared, an
    // ordinary command passes through as it is.
    EXPECT_EQ(maskedClientLine(QStringLiteral("cG9vbDE="), &login), QStringLiteral("****"));
    login = false;
    EXPECT_EQ(maskedClientLine(QStringLiteral("UIDL"), &login), QStringLiteral("UIDL"));

    QList<int> numbers;
    // A line is split at its first space only, so the id "b b" keeps its own space. The empty line
    // adds nothing, and ids and numbers stay in step, index by index.
    EXPECT_EQ(parseUidlList("1 aaa\r\n2 b b\r\n\r\n", &numbers),
              (QStringList{QStringLiteral("aaa"), QStringLiteral("b b")}));
    EXPECT_EQ(numbers, (QList<int>{1, 2}));
    qint64 a = 0, b = 0;
    // The greeting comes first and has no figures, so the parser has to go on to the line that
    // carries two numbers. When no line does, as in the last check, it returns false.
    EXPECT_TRUE(parseOkNumbers("+OK Dovecot ready.\r\n+OK 3 1460\r\n", a, b));
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 1460);
    EXPECT_FALSE(parseOkNumbers("+OK Logged in.\r\n", a, b));
}

// Why a transfer failed reaches the user in French with the server named, whatever the
// protocol; libcurl's own words only lend their figures.
TEST(NetFailures, LibraryCodesAreToldInFrenchWithTheServer)
{
    // Code 28 appears twice because the library's text decides between two sentences: no answer at
    // all, or an answer that is too slow. Figures are taken from that text, 15001 milliseconds
    // becoming 15 s. The protocol comes from the URL's scheme, pop3s counting as POP3, and the
    // port is shown only where the URL has one. The host must be found even in a URL that is
    // malformed, and a code without its own sentence, such as 99, falls back to a general one with
    // the number.
    const struct {
        int code;
        const char* library;
        const char* url;
        const char* text;
    } cas[] = {
        {28, "Operation timed out after 15001 milliseconds with 0 bytes received", "pop3://pop.exemple.fr:110/",
         "Le serveur POP3 pop.exemple.fr:110 n'a pas répondu dans le délai (15 s)"},
        {28, "Operation too slow. Less than 10 bytes/sec transferred the last 30 seconds", "pop3://pop.exemple.fr:110/",
         "Le serveur POP3 pop.exemple.fr:110 n'envoie presque plus rien (moins de 10 octets par seconde pendant 30 s)"},
        {3, "URL using bad/illegal format or missing URL", "pop3://pop exemple.fr:110/",
         "Adresse incorrecte du serveur POP3 pop exemple.fr:110 : vérifiez le nom du serveur et le port"},
        {7, "Couldn't connect to server", "smtp://mail.exemple.fr:587/",
         "Connexion impossible au serveur SMTP mail.exemple.fr:587 : serveur arrêté, port fermé ou accès filtré"},
        {6, "Could not resolve host: ftp.exemple.fr", "ftp://ftp.exemple.fr/offres/a.html",
         "Le serveur FTP ftp.exemple.fr est introuvable : ce nom ne correspond à aucune machine connue"},
        {67, "Login denied", "pop3s://pop.exemple.fr:995/",
         "Le serveur POP3 pop.exemple.fr:995 a refusé le nom d'utilisateur ou le mot de passe"},
        {56, "Recv failure: Connection reset by peer", "https://www.googleapis.com/calendar/v3",
         "Le serveur web www.googleapis.com a coupé la connexion"},
        {99, "Some new failure", "pop3://pop.exemple.fr:110/",
         "Échec de l'échange avec le serveur POP3 pop.exemple.fr:110 (erreur réseau 99)"},
    };
    for (const auto& c : cas) {
        const QString t = networkFailureText(c.code, QString::fromUtf8(c.library), QString::fromUtf8(c.url));
        EXPECT_EQ(t, QString::fromUtf8(c.text)) << c.code;
        // The refusal is recognised from the finished French text, not from the code. Rewording
        // the sentence for code 67 therefore means checking isLoginRefusal() too.
        EXPECT_EQ(isLoginRefusal(t), c.code == 67) << c.code;
    }
}

// The same through real transfers: a port that takes nothing, a server that takes the
// connection and never greets, an address that is no address.
namespace {

// A socket listening on a free port of 127.0.0.1: the system accepts for it, it never writes.
struct Ecoute {
    int fd = -1;
    // Stays 0 when any step of the setup fails, which is how a test learns that the listener is
    // not usable.
    int port = 0;
    Ecoute()
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed structure leaves the port at 0, which asks the system to pick a free one.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        // The order matters: the port is chosen by bind(), so getsockname() can report it only
        // afterwards, writing the real address over the one requested. A failure at any step skips
        // the rest, and the destructor closes the socket if it was opened.
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), n) != 0 || ::listen(fd, 4) != 0
            || ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) != 0)
            return;
        port = ntohs(a.sin_port);
    }
    ~Ecoute() { fermer(); }
    void fermer()
    {
        if (fd >= 0)
            ::close(fd);
        // Marks the socket as closed, so the destructor does nothing after an explicit call.
        // Closing the same number twice could hit a descriptor that the process has opened since.
        fd = -1;
    }
};

}

TEST(NetFailures, RealTransfersFailWithTheirFrenchReason)
{
    Ecoute muet;
    ASSERT_GT(muet.port, 0);
    // Opened while the first listener is still held, so the two ports are different.
    Ecoute ferme;
    ASSERT_GT(ferme.port, 0);
    const int portFerme = ferme.port;
    // Closing the listener leaves a port number that was free a moment ago and that nobody listens
    // on, so a connection to it is refused instead of waiting.
    ferme.fermer();
    const struct {
        QString host;
        int port;
        // Only the start of each sentence is compared; the rest gives the delay or the likely
        // causes.
        QString debut;
    } cas[] = {
        {QStringLiteral("127.0.0.1"), portFerme,
         QStringLiteral("Connexion impossible au serveur POP3 127.0.0.1:%1").arg(portFerme)},
        {QStringLiteral("127.0.0.1"), muet.port,
         QStringLiteral("Le serveur POP3 127.0.0.1:%1 n'a pas répondu dans le délai").arg(muet.port)},
        {QStringLiteral("pop exemple.fr"), 110, QStringLiteral("Adresse incorrecte du serveur POP3")},
    };
    for (const auto& c : cas) {
        Pop3Settings s;
        s.host = c.host;
        s.port = c.port;
        s.user = QStringLiteral("u");
        s.password = QStringLiteral("p");
        // The silent listener never greets, so this case lasts until a time limit ends it; short
        // limits keep the test short.
        s.net.connectTimeoutSeconds = 5;
        s.net.lowSpeedSeconds = 1;
        Pop3Session session(s);
        auto open = session.openJob();
        open->run();
        // The outcome is taken from wait(), and the error text is read after it.
        EXPECT_FALSE(open->wait());
        EXPECT_TRUE(open->resultErrorText().startsWith(c.debut)) << open->resultErrorText().toStdString();
    }
}

// Gives each test its own mailbox, as GoogleTest builds a new fixture object for every test:
// messages added by one are not seen by the next.
class Pop3Server : public ::testing::Test {
protected:
    void SetUp() override
    {
        ORV_REQUIRE_POP3();
        box = std::make_unique<orv::test::Pop3Mailbox>();
        // A fatal failure in SetUp() keeps GoogleTest from running the test body, so the tests use
        // the box without checking it.
        ASSERT_TRUE(box->ok());
    }
    // Settings that should log in. The flag picks both the port and the matching mode: TLS from
    // the first byte, or a plain connection upgraded by STLS. TLS is required in both cases. Tests
    // of refusals start from here and spoil a single field, so that field alone explains the
    // failure.
    Pop3Settings settings(bool implicitTls) const
    {
        Pop3Settings s;
        s.host = box->host();
        s.port = implicitTls ? box->tlsPort() : box->stlsPort();
        s.user = box->user();
        s.password = box->password();
        s.implicitTls = implicitTls;
        s.requireTls = true;
        s.net.caFile = box->caFile();
        s.net.connectTimeoutSeconds = 30; // dovecot's login process is slow to start on a loaded machine
        return s;
    }
    // The same arguments give the same bytes, so a test can call it again to get the expected
    // content instead of keeping a copy.
    static QByteArray message(int n, const QByteArray& body = "corps\r\n")
    {
        return "From: a" + QByteArray::number(n) + "@exemple.fr\r\nTo: x@cabinet.fr\r\nSubject: m"
               + QByteArray::number(n) + "\r\nDate: Tue, 15 Dec 2026 09:30:00 +0100\r\n\r\n" + body;
    }
    std::unique_ptr<orv::test::Pop3Mailbox> box;
};

TEST_F(Pop3Server, ListsHeadersSizesAndMessagesOverBothTlsForms)
{
    box->add(message(1));
    // POP3 ends an answer with a line holding a single dot, so a line that starts with a dot is
    // sent with a second one in front. The session has to take it off again to give back the
    // original bytes.
    box->add(message(2, "ligne\r\n.point en tete\r\n"));
    // The second pass expects the same two messages, so reading them and closing the session must
    // not have deleted anything.
    for (bool implicitTls : {false, true}) {
        Pop3Session s(settings(implicitTls));
        auto open = s.openJob();
        ASSERT_TRUE(open->run());
        ASSERT_TRUE(open->wait()) << open->resultErrorText().toStdString() << "\n"
                                  << s.sessionLog().toStdString();
        EXPECT_EQ(s.messageCount(), 2);
        auto list = s.uidlJob();
        list->run();
        ASSERT_TRUE(list->wait());
        // The ids are available once the listing job has finished; the header, size and message
        // calls below are all addressed by them.
        const QStringList ids = s.uidls();
        ASSERT_EQ(ids.size(), 2);
        auto top = s.headerJob(ids[1]);
        top->run();
        ASSERT_TRUE(top->wait());
        EXPECT_TRUE(top->result().contains("Subject: m2"));
        // "ligne" occurs in the body alone, so its absence shows that the header job did not bring
        // the body along.
        EXPECT_FALSE(top->result().contains("ligne"));
        // The size is that of the message itself, 116 bytes here, without the extra dot added for
        // the transfer.
        EXPECT_EQ(s.messageSize(ids[1]), message(2, "ligne\r\n.point en tete\r\n").size());
        auto retr = s.messageJob(ids[1]);
        retr->run();
        ASSERT_TRUE(retr->wait());
        EXPECT_EQ(retr->result(), message(2, "ligne\r\n.point en tete\r\n"));
        s.close();
        const QString log = s.sessionLog();
        EXPECT_TRUE(log.contains(QStringLiteral("UIDL")));
        // The password is looked for in the three forms in which a login can send it: as it is, in
        // base64 by itself, and in base64 within the AUTH PLAIN string of null, user, null,
        // password.
        EXPECT_FALSE(log.contains(box->password()));
        EXPECT_FALSE(log.contains(QString::fromLatin1(box->password().toUtf8().toBase64())));
        // The length 1 is needed: without it QByteArray would treat "\0" as an empty string and
        // the sought text would not be the one sent.
        EXPECT_FALSE(log.contains(QString::fromLatin1(
            (QByteArray("\0", 1) + box->user().toUtf8() + QByteArray("\0", 1) + box->password().toUtf8()).toBase64())));
    }
}

TEST_F(Pop3Server, RefusesACertificateOfAnotherAuthorityOrHost)
{
    box->add(message(1));
    {
        Pop3Settings s = settings(true);
        // Host, port and password stay right; only the authority the certificate is checked
        // against changes.
        s.net.caFile = orv::test::pop3Env("ORV_TEST_OTHER_CA_FILE");
        Pop3Session session(s);
        auto open = session.openJob();
        open->run();
        EXPECT_FALSE(open->wait());
        EXPECT_EQ(open->status(), orv::platform::AsyncJob::StatusFailed);
    }
    {
        Pop3Settings s = settings(false);
        s.host = QStringLiteral("127.0.0.1");  // the certificate names "localhost" only
        Pop3Session session(s);
        auto open = session.openJob();
        open->run();
        EXPECT_FALSE(open->wait());
    }
    {
        Pop3Settings s = settings(false);
        // The certificate and host are right this time, so the connection gets as far as the
        // login, and the text must be recognised as a login refusal and not as some other failure.
        s.password = QStringLiteral("faux");
        Pop3Session session(s);
        auto open = session.openJob();
        open->run();
        EXPECT_FALSE(open->wait());
        EXPECT_TRUE(isLoginRefusal(open->resultErrorText())) << open->resultErrorText().toStdString();
    }
}

// A header of tens of megabytes is not kept whole in memory for the message reader to refuse:
// the header's answer keeps what the reader may take and a little more, and the session goes
// on with the next command on its connection.
TEST_F(Pop3Server, AHeaderAnswerPastTheReadersLimitIsCutAndTheSessionGoesOn)
{
    QByteArray enorme = "From: a@exemple.fr\r\nSubject: geant\r\nDate: Tue, 15 Dec 2026 09:30:00 +0100\r\n";
    // Adds whole header lines until the header reaches three times the limit, so the cut falls
    // well inside it and not near its end.
    while (enorme.size() < 3 * kMailHeaderLimit)
        enorme += "Received: from relais.exemple.fr by mx.exemple.fr; Tue, 15 Dec 2026 09:30:00 +0100\r\n";
    box->add(enorme + "\r\ncorps\r\n");
    box->add(message(2));
    Pop3Session s(settings(true));
    auto open = s.openJob();
    open->run();
    ASSERT_TRUE(open->wait()) << open->resultErrorText().toStdString();
    auto list = s.uidlJob();
    list->run();
    ASSERT_TRUE(list->wait());
    const QStringList ids = s.uidls();
    ASSERT_EQ(ids.size(), 2);
    auto top = s.headerJob(ids[0]);
    top->run();
    // Cutting the answer counts as success for the job; it is the message reader that refuses the
    // result further down.
    ASSERT_TRUE(top->wait()) << top->resultErrorText().toStdString();
    // The result must go past the limit, or the reader would accept a truncated header as if it
    // were complete. The margin is at most 4 bytes, so memory use stays close to the limit.
    EXPECT_GT(top->result().size(), kMailHeaderLimit);
    EXPECT_LE(top->result().size(), kMailHeaderLimit + 4);
    MimeMessage lu;
    EXPECT_FALSE(lu.loadBytes(top->result()));
    // Any part of the long header still waiting on the connection would be read as the beginning
    // of this answer, and the comparison with the second message would fail.
    auto retr = s.messageJob(ids[1]);
    retr->run();
    ASSERT_TRUE(retr->wait()) << retr->resultErrorText().toStdString();
    EXPECT_EQ(retr->result(), message(2));
}
