/*
 * Checks how a stored message becomes an HTML page and how the commands on the shown message
 * behave. Most tests store a message with `stocker`, show it with `AfficherMail`, then read the
 * written page back or run a reply, delete, print or company link on it. The view state `etat`
 * passes from call to call and tells the commands which message is shown, so showing comes before
 * acting. The tests on `VueMessagerieBase` run once per engine, and the MySQL run also keeps the
 * files in the base instead of the data folder.
 */
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "MailTestSupport.h"
#include "mail/CommandesMessagerie.h"
#include "mail/ListeMails.h"
#include "mail/MailBase.h"
#include "mail/VueMail.h"
#include "platform/Cp1252.h"
#include "platform/Paths.h"
#include "shared/HtmlText.h"
#include "shared/InputBox.h"
#include "shared/MessageBox.h"

using namespace orv;
using namespace orv::test;

TEST(VueMessagerie, PageTrimmingAndSelectionNumbers)
{
    struct Trim {
        const char* in;
        const char* head;
        const char* foot;
    };
    // `verifHead` drops what stands before the doctype and leaves a text without one alone.
    // `verifFoot` cuts after the next-to-last closing html tag, in either case: three closings
    // keep two, two keep one, and a single closing keeps even the text behind it.
    const Trim cases[] = {
        {"xx<!doctype html><p>a</p>", "<!doctype html><p>a</p>", "xx<!doctype html><p>a</p>"},
        {"<p>sans</p>", "<p>sans</p>", "<p>sans</p>"},
        {"<html>a</html>b</HTML>c", "<html>a</html>b</HTML>c", "<html>a</html>"},
        {"<html>a</html>tail", "<html>a</html>tail", "<html>a</html>tail"},
        {"a</html>b</html>c</html>d", "a</html>b</html>c</html>d", "a</html>b</html>"},
    };
    for (const Trim& c : cases) {
        EXPECT_EQ(verifHead(QString::fromUtf8(c.in)), QString::fromUtf8(c.head)) << c.in;
        EXPECT_EQ(verifFoot(QString::fromUtf8(c.in)), QString::fromUtf8(c.foot)) << c.in;
    }
    // Digits after the "#" are read up to the first other character, so "123contextmenu" gives
    // 123. No digits give 0, and no "#" at all gives -1, which keeps the two cases apart. Twenty
    // nines come back as ten nines, a value that needs a 64-bit type.
    EXPECT_EQ(numeroSelection(QStringLiteral("file:///tmp/ListeMails.html#123")), 123);
    EXPECT_EQ(numeroSelection(QStringLiteral("file:///tmp/ListeMails.html#123contextmenu")), 123);
    EXPECT_EQ(numeroSelection(QStringLiteral("file:///tmp/ListeMails.html#abc")), 0);
    EXPECT_EQ(numeroSelection(QStringLiteral("file:///tmp/ListeMails.html")), -1);
    EXPECT_EQ(numeroSelection(QStringLiteral("#99999999999999999999")), 9999999999);
    // The date in front is dropped while the time and text stay; an empty log gives an empty text.
    EXPECT_EQ(derniereEtapeSuivi(QStringLiteral("15/12/2026 10:00:01 : Relève POP3\r\n10:00:02 : RETR\r\n")),
              QStringLiteral("10:00:01 : Relève POP3"));
    EXPECT_EQ(derniereEtapeSuivi(QString()), QString());
    // Characters outside ASCII become decimal entities while the tags stay as they are, so this
    // helper does not escape markup. The emoji takes two UTF-16 units in a QString but must give
    // one entity, 128512, not two.
    EXPECT_EQ(TextHtmlHelper(QStringLiteral("é<b>\U0001F600")), QStringLiteral("&#233;<b>&#128512;"));
}

// Fixture with one view state per test, as one user's screen would hold it. Code that depends on
// where files are kept branches on `GetParam()`.
class VueMessagerieBase : public MailEngineTest {
protected:
    void SetUp() override
    {
        MailEngineTest::SetUp();
        // The base class may skip or fail when its engine can't be prepared. GoogleTest then
        // leaves out the test body, but this function would go on by itself without the return.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Makes `stocker` take its `PjMails` branch on MySQL, while SQLite covers the files on
        // disk.
        if (GetParam() == Engine::MySQL)
            state().setSetting(QStringLiteral("ODBCcheminPJ"), QStringLiteral("(MySQL)"));
        etat.DossierEnCours = 1;
    }
    void TearDown() override
    {
        // Done on both engines, though MySQL alone sets it, and before the base class tears down
        // what `state()` gives access to.
        state().removeSetting(QStringLiteral("ODBCcheminPJ"));
        MailEngineTest::TearDown();
    }
    // Stores a message as the engine does: its row, and its raw message in the data folder
    // or, files kept in the base, as `PjMails` rows (attachments apart).
    qint64 stocker(const QByteArray& octets, const QString& contenu, const QString& sujet = QStringLiteral("Sujet"))
    {
        platform::MimeMessage m;
        // EXPECT is used here because the ASSERT macros return without a value, which a function
        // returning `qint64` does not allow.
        EXPECT_TRUE(m.loadBytes(octets));
        // Subject and text come from the arguments, not from the parsed message, and the row's
        // date is 15/12/2026 09:30 whatever the Date header says. A test can therefore tell
        // whether a value was taken from the row or from the raw message.
        EXPECT_TRUE(db.execute(QStringLiteral("Insert into Messages (DateHeure, nomExpediteur, EmailExpediteur, NomDestinataire, "
                                              "emaildestinataire, Sujet, Contenu, Source, Type, MajBase, NumSoc) "
                                              "values (?, ?, ?, ?, ?, ?, ?, ?, '', ?, 0)"),
                               {QDateTime(QDate(2026, 12, 15), QTime(9, 30)), m.fromName(), m.fromAddress(),
                                QStringLiteral("Alice"), QStringLiteral("alice@cabinet.fr"), sujet, contenu,
                                QStringLiteral("cle") + QString::number(++n), true}));
        // Read before the `PjMails` inserts below, which would replace the last inserted number.
        const qint64 num = db.lastInsertId();
        if (mail::fichiersEnBase(db)) {
            // The attachments are copied out first, because `removeAttachments` then takes them
            // off `m` and the bytes stored last must be the message without them.
            for (int i = 0; i < m.attachmentCount(); ++i)
                db.execute(QStringLiteral("Insert into PjMails (NumMsg, NomDocument, Contenu) values (?, ?, ?)"),
                           {num, m.attachmentName(i), m.attachmentBytes(i)});
            m.removeAttachments();
            // Uses the same `n` as the row's Source: a row with "cle1" gets its raw message under
            // "cle1.eml". Raising `n` a second time here would break that pair.
            db.execute(QStringLiteral("Insert into PjMails (NumMsg, NomDocument, Contenu) values (?, ?, ?)"),
                       {num, QStringLiteral("cle") + QString::number(n) + QStringLiteral(".eml"), m.bytes()});
        } else {
            // The file gets the untouched bytes, attachments included. The destructor of `f`
            // closes it at the end of this branch, so it is complete before the caller shows the
            // message.
            QFile f(mail::cheminEml(num));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(octets);
        }
        return num;
    }
    // The pages are written in Windows-1252; read as UTF-8, the accents in the expected texts
    // would not match.
    QString lirePage(const QString& chemin) { return platform::fromCp1252(readAll(chemin)); }
    EtatMessagerie etat;
    int n = 0;
    // Date header for the built messages, a day before the date that `stocker` puts in the row.
    const QDateTime date{QDate(2026, 12, 14), QTime(8, 0)};
};

TEST_P(VueMessagerieBase, HeaderBlockAttachmentsStatusesAndEscaping)
{
    // The first line names an attachment the message has, the second a file it lacks. They also
    // differ in case, and the second one must leave no status on the page.
    const QString marqueurs = QStringLiteral(
        "Bonjour\r\nCANDIDATURE TRAITEE -  15/12/2026 10:00 Créé cv.pdf (Alice)\r\n"
        "candidature traitee -  15/12/2026 10:01 Ignoré, déjà présent autre.pdf (Alice)\r\n");
    // Sender name and subject both carry markup, and the extra header has one copy address with a
    // name and one without. The row keeps the default subject "Sujet", so the subject found on the
    // page must come from the raw message.
    const qint64 un = stocker(messageMime(QStringLiteral("\"Jean <b>Dupont</b>\" <jean@dupont.fr>"),
                                          QStringLiteral("alice@cabinet.fr"), QStringLiteral("<img src=x onerror=alert(1)>"),
                                          date, QStringLiteral("Texte"),
                                          {{QStringLiteral("cv.pdf"), QByteArray(1500, 'a')},
                                           {QStringLiteral("note.txt"), QByteArray(999, 'b')}},
                                          "Cc: Paul <paul@x.fr>, marie@y.fr\r\n"),
                              marqueurs);
    VueAffichee v = AfficherMail(db, etat, un, false);
    ASSERT_TRUE(v.trouve);
    const QString page = lirePage(v.page);
    EXPECT_TRUE(page.contains(QStringLiteral("<b>Objet :</b> &lt;img src=x onerror=alert(1)&gt;<BR>")));
    EXPECT_FALSE(page.contains(QStringLiteral("<img")));
    EXPECT_TRUE(page.contains(QStringLiteral("Jean &lt;b&gt;Dupont&lt;/b&gt;")));
    // A named address keeps its brackets in escaped form, a bare one stands alone, and " ; "
    // replaces the comma of the header.
    EXPECT_TRUE(page.contains(QStringLiteral("<b>Copie :</B> Paul &lt;paul@x.fr&gt; ; marie@y.fr<BR>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<b>Pièces Jointes :</b><BR><A href='#pj")));
    // Sizes are shown for files on disk and rounded down: 1500 bytes give 1 Ko and 999 give 0 Ko.
    // With the files in the base the link stands without a size.
    if (GetParam() == Engine::SQLite) {
        EXPECT_TRUE(page.contains(QStringLiteral(">cv.pdf</a><font size=1> 1 Ko</font>&nbsp;")));
        EXPECT_TRUE(page.contains(QStringLiteral(">note.txt</a><font size=1> 0 Ko</font>&nbsp;<BR>")));
        EXPECT_TRUE(QFile::exists(dossierTmppj() + QStringLiteral("/cv.pdf")));
    } else {
        EXPECT_TRUE(page.contains(QStringLiteral(">cv.pdf</a>&nbsp;")));
    }
    // The status of the attachment it names, the line without the name; none for the other.
    EXPECT_EQ(page.count(QStringLiteral("<font color=\"green\" size=1>")), 1);
    EXPECT_TRUE(page.contains(QStringLiteral("<font color=\"green\" size=1>CANDIDATURE TRAITEE -  15/12/2026 10:00 Créé  (Alice)</font>")));
    // The plain header stands once before the text, however often the message is shown.
    AfficherMail(db, etat, un, false);
    EXPECT_EQ(etat.TexteSelection.count(QStringLiteral("Objet :")), 1);
    // The plain header is put in front, so the stored text must still end the selection unchanged.
    EXPECT_TRUE(etat.TexteSelection.endsWith(marqueurs));

    // With one attachment the title is in the singular and the link follows on the same line. The
    // text has a line break and angle brackets, to see that breaks become tags while the brackets
    // are escaped.
    const qint64 seul = stocker(messageMime(QStringLiteral("a@b.fr"), QStringLiteral("alice@cabinet.fr"), QStringLiteral("S"),
                                            date, QStringLiteral("Ligne 1\r\n<Ligne 2>"),
                                            {{QStringLiteral("lettre.doc"), QByteArray(10, 'c')}}),
                                QStringLiteral("Ligne 1\r\n<Ligne 2>"));
    v = AfficherMail(db, etat, seul, false);
    const QString p2 = lirePage(v.page);
    EXPECT_TRUE(p2.contains(QStringLiteral("<b>Pièce Jointe :</b><A href='#pj")));
    EXPECT_TRUE(p2.contains(QStringLiteral("<b>De :</b> a@b.fr<BR>")));  // a bare address once
    EXPECT_TRUE(p2.contains(QStringLiteral("Ligne 1<br>&lt;Ligne 2&gt;")));
    // There is no HTML body, so the HTML box is neither enabled nor ticked.
    EXPECT_FALSE(v.modeHtmlActif);
    EXPECT_FALSE(v.modeHtml);
}

TEST_P(VueMessagerieBase, AttachmentLinksOpenOnlyInsideTheirFolder)
{
    // The space and the plus sign are changed by URL coding and must survive the round trip. The
    // name ".." would mean the parent folder if it were used as a file name.
    const qint64 num = stocker(messageMime(QStringLiteral("a@b.fr"), QStringLiteral("alice@cabinet.fr"), QStringLiteral("S"),
                                           date, QStringLiteral("x"),
                                           {{QStringLiteral("mon cv+.pdf"), QByteArray("pdf")},
                                            {QStringLiteral(".."), QByteArray("dots")}}),
                               QStringLiteral("x"));
    VueAffichee v = AfficherMail(db, etat, num, false);
    const QString page = lirePage(v.page);
    QStringList liens;
    // Collects what stands between the quotes of each link: `href='` is six characters long, hence
    // `p + 6` and the `- 6` in the length. The search resumes at `p + 1`, or it would find the
    // same link forever.
    for (qsizetype p = page.indexOf(QLatin1String("href='")); p >= 0; p = page.indexOf(QLatin1String("href='"), p + 1))
        liens << page.mid(p + 6, page.indexOf(QLatin1Char('\''), p + 6) - p - 6);
    // Must stop the test on failure, because `liens[0]` is read further down.
    ASSERT_EQ(liens.size(), 2);
    for (const QString& lien : liens) {
        const QString fichier = fichierLienPieceJointe(db, QStringLiteral("file:///x/TempEmail.html") + lien);
        ASSERT_FALSE(fichier.isEmpty()) << qPrintable(lien);
        // The closing slash matters: without it a neighbouring folder whose name merely begins the
        // same way would pass.
        EXPECT_TRUE(fichier.startsWith(dossierTmppj() + QLatin1Char('/'))) << qPrintable(fichier);
    }
    // Another page address in front of the same link must make no difference, as the part from
    // "#pj" on decides.
    const QString premier = fichierLienPieceJointe(db, QStringLiteral("file:///x/p.html") + liens[0]);
    EXPECT_EQ(readAll(premier), QByteArray("pdf"));
    if (GetParam() == Engine::MySQL) {
        // The name comes back decoded, with its space and plus sign. A link with no slash, or with
        // letters where a number is expected, gives an empty path.
        EXPECT_TRUE(premier.endsWith(QStringLiteral("/mon cv+.pdf")));
        EXPECT_TRUE(fichierLienPieceJointe(db, QStringLiteral("#pj12")).isEmpty());     // no "/"
        EXPECT_TRUE(fichierLienPieceJointe(db, QStringLiteral("#pjx/a.pdf")).isEmpty());
    }
    // A link of the message's own that names a file elsewhere opens nothing.
    const QString dehors = freshFolder(QStringLiteral("dehors")) + QStringLiteral("/secret.txt");
    // The file really exists, so an empty result below can't be put down to a missing file.
    QFile f(dehors);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("s");
    f.close();
    if (GetParam() == Engine::SQLite) {
        // The first link names an absolute path elsewhere. The second begins with the right folder
        // and then climbs out through "..", so comparing the start of the unresolved text would
        // let it pass.
        EXPECT_TRUE(fichierLienPieceJointe(db, QStringLiteral("#pj") + EncoderURL(dehors)).isEmpty());
        EXPECT_TRUE(fichierLienPieceJointe(db, QStringLiteral("#pj") + EncoderURL(dossierTmppj() + QStringLiteral("/../dehors"))).isEmpty());
    }
    EXPECT_TRUE(fichierLienPieceJointe(db, QStringLiteral("file:///x/p.html#top")).isEmpty());
}

TEST_P(VueMessagerieBase, HtmlPageWithInlinePictureAndModeStates)
{
    const QByteArray png = QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==");
    // The body is quoted-printable: "=E9" is é in iso-8859-1 and "=3D" an equals sign. The picture
    // part's Content-ID equals the "cid:" reference of the first image, and that is how the two
    // are matched.
    QByteArray mime = "From: Jean <jean@dupont.fr>\r\nTo: alice@cabinet.fr\r\nSubject: Photo\r\n"
                      "Date: Mon, 14 Dec 2026 08:00:00 +0100\r\nMIME-Version: 1.0\r\n"
                      "Content-Type: multipart/related; boundary=\"r\"\r\n\r\n--r\r\n"
                      "Content-Type: text/html; charset=iso-8859-1\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n"
                      "<html><body bgcolor=white><p>Caf=E9 <img src=3D\"cid:logo.png@01D4\"> <img src=3D\"http://127.0.0.1:9/t.png\"></p></body></html>\r\n"
                      "--r\r\nContent-Type: image/png\r\nContent-ID: <logo.png@01D4>\r\nContent-Disposition: inline; filename=\"logo.png\"\r\n"
                      "Content-Transfer-Encoding: base64\r\n\r\n" + png.toBase64() + "\r\n--r--\r\n";
    const qint64 num = stocker(mime, QStringLiteral("Café"));
    VueAffichee v = AfficherMail(db, etat, num, false);
    ASSERT_TRUE(v.trouve);
    EXPECT_TRUE(v.modeHtml);  // a new message with an HTML body ticks the box
    ASSERT_TRUE(v.page.endsWith(QStringLiteral("tempemail/TempEmail.html")));
    const QByteArray octets = readAll(v.page);
    // Raw bytes are compared, so é must be the single byte E9. The "cid:" reference is replaced by
    // a path relative to the page, which is why the picture is looked for in "images" beside it.
    EXPECT_TRUE(octets.contains("Caf\xE9 <img src=\"images/logo.png\">")) << octets.constData();
    EXPECT_EQ(readAll(dossierTempEmail() + QStringLiteral("/images/logo.png")), png);
    // The header block goes inside the body, right after a body tag that keeps its attributes. The
    // charset declared must agree with the bytes checked above.
    EXPECT_TRUE(octets.contains("<body bgcolor=white><div style="));
    EXPECT_TRUE(octets.contains("<meta charset=\"iso-8859-1\">"));
    EXPECT_EQ(octets.count("<b>Objet :</b>"), 1);

    // Cleared, the same message shows its text page, the box enabled and unticked.
    v = AfficherMail(db, etat, num, false);
    EXPECT_TRUE(v.page.endsWith(QStringLiteral("/TempEmail.html")));
    // Needed beside the check above, since the HTML page's path also ends in "/TempEmail.html".
    EXPECT_FALSE(v.page.contains(QStringLiteral("tempemail")));
    EXPECT_TRUE(v.modeHtmlActif);
    EXPECT_FALSE(v.modeHtml);

    db.execute(QStringLiteral("delete from Messages where Num = ?"), {num});
    // This number is in no row. Even with the HTML box asked for, the result is empty, and the
    // state must stop pointing at the message shown before.
    v = AfficherMail(db, etat, num + 100, true);
    EXPECT_FALSE(v.trouve);
    EXPECT_FALSE(v.modeHtmlVisible);
    EXPECT_TRUE(v.page.isEmpty());
    EXPECT_FALSE(etat.MessageAffiche);
}

TEST_P(VueMessagerieBase, DeleteRestoreActOnTheMessageShownOnly)
{
    const qint64 num = stocker(messageMime(QStringLiteral("a@b.fr"), QStringLiteral("alice@cabinet.fr"), QStringLiteral("S"),
                                           date, QStringLiteral("x")),
                               QStringLiteral("x"));
    EXPECT_FALSE(EffacerMessage(db, etat));  // nothing shown yet
    AfficherMail(db, etat, num, false);
    // `SupprimerMessage` keeps the row and marks its Type, which `RestaurerMessage` empties again.
    // `EffacerMessage`, used further down, removes the row itself.
    ASSERT_TRUE(SupprimerMessage(db, etat));
    EXPECT_EQ(texte(QStringLiteral("Select Type from Messages where Num = ?"), {num}), QStringLiteral("DELETED"));
    ASSERT_TRUE(RestaurerMessage(db, etat));
    EXPECT_EQ(texte(QStringLiteral("Select Type from Messages where Num = ?"), {num}), QString());
    // A rebuild blanks the view: toolbar delete then does nothing.
    ConstruireListeMails(db, etat, 1);
    // Clearing this flag is enough to block the deletion, and the count below shows the row is
    // still there. Showing the message again makes the same call succeed.
    etat.MessageAffiche = false;
    EXPECT_FALSE(EffacerMessage(db, etat));
    EXPECT_EQ(compter(QStringLiteral("Select count(*) from Messages")), 1);
    AfficherMail(db, etat, num, false);
    EXPECT_TRUE(EffacerMessage(db, etat));
    EXPECT_EQ(compter(QStringLiteral("Select count(*) from Messages")), 0);
}

TEST_P(VueMessagerieBase, ReplyForwardAndPrintQuoteEscaped)
{
    const QString corps = QStringLiteral("Bonjour,\r\n<img src=x onerror=alert(1)>\r\nCordialement");
    const qint64 num = stocker(messageMime(QStringLiteral("Jean <jean@dupont.fr>"), QStringLiteral("alice@cabinet.fr"),
                                           QStringLiteral("RE:Poste"), date, corps),
                               corps, QStringLiteral("RE:Poste"));
    // `stocker` writes 0 here, so the 7 found in the reply proves that the company number is read
    // from the row.
    db.execute(QStringLiteral("Update Messages set NumSoc = 7 where Num = ?"), {num});
    etat.DossierEnCours = 12;
    AfficherMail(db, etat, num, false);
    // The last argument chooses between reply (false) and forward (true). The prefix is added even
    // when the subject already has one, and the recipient is the bare address without the name.
    ReponseMail r = RepondreEMail(db, etat, false);
    ASSERT_TRUE(r.trouve);
    EXPECT_EQ(r.sujet, QStringLiteral("RE:RE:Poste"));
    EXPECT_EQ(r.destinataire, QStringLiteral("jean@dupont.fr"));
    EXPECT_EQ(r.emetteur, QStringLiteral("Alice Martin<alice@cabinet.fr>"));
    EXPECT_EQ(r.numSoc, 7);
    EXPECT_TRUE(r.corps.contains(QStringLiteral("Bonjour,<br>&lt;img src=x onerror=alert(1)&gt;<br>Cordialement</font>")));
    // The whole quote: each header line and the stored text escaped, lines become "<br>".
    ASSERT_TRUE(db.execute(QStringLiteral("Update Messages set Sujet = ? where Num = ?"), {QStringLiteral("<b>Offre</b>"), num}));
    // The message is not shown again after the update, so the new subject can be quoted only if
    // the row is read afresh on each call.
    EXPECT_EQ(RepondreEMail(db, etat, false).corps,
              QStringLiteral("<font size=2 face='arial'><br><br><hr><b>De : </b>jean@dupont.fr<br><b>A : </b>alice@cabinet.fr"
                             "<br><b>Objet : </b>&lt;b&gt;Offre&lt;/b&gt;<br><br>Bonjour,<br>&lt;img src=x onerror=alert(1)&gt;"
                             "<br>Cordialement</font>"));
    // Puts the subject back, as the forward and print checks below expect it.
    ASSERT_TRUE(db.execute(QStringLiteral("Update Messages set Sujet = ? where Num = ?"), {QStringLiteral("RE:Poste"), num}));
    r = RepondreEMail(db, etat, true);
    EXPECT_EQ(r.sujet, QStringLiteral("FW:RE:Poste"));
    // A forward has no recipient yet, so the input focus is to go to that field.
    EXPECT_TRUE(r.destinataire.isEmpty());
    EXPECT_TRUE(r.focusDestinataire);

    ASSERT_TRUE(db.execute(QStringLiteral("Insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, Detail) "
                                          "values (3, ?, ?, 'Bob', ?)"),
                           {date, date, QStringLiteral("Envoi E-mail à : x@y.fr\r\nSujet : <b>")}));
    const qint64 evt = db.lastInsertId();
    // With this value the reply commands work on the selected event instead of the message, and
    // `AfficherEvenement` is what selects one.
    etat.DossierEnCours = 2;
    EXPECT_FALSE(RepondreEMail(db, etat, true).trouve);  // no event selected yet
    const QString detail = AfficherEvenement(db, etat, evt);
    EXPECT_TRUE(lirePage(detail).contains(QStringLiteral("x@y.fr<br>Sujet : &lt;b&gt;</font>")));
    EXPECT_EQ(etat.NumSocEnCours, 3);
    EXPECT_EQ(etat.NumEnCours, num);  // the event does not replace the message shown
    r = RepondreEMail(db, etat, true);
    // An event gives no subject to the forward, even though its detail text contains a "Sujet"
    // line, so the prefix stands alone.
    EXPECT_EQ(r.sujet, QStringLiteral("FW:"));
    EXPECT_TRUE(r.corps.contains(QStringLiteral("<b>Affectation : </b>Bob<br><b>Type action : </b>")));
    EXPECT_FALSE(RepondreEMail(db, etat, false).trouve);  // a sent event is only forwarded

    // Back to a value under which the message counts again; `etat` still holds its number.
    etat.DossierEnCours = 1;
    const QString impression = pageImpressionMessage(db, etat);
    const QString texteImpression = lirePage(impression);
    EXPECT_TRUE(texteImpression.contains(QStringLiteral("<B>Objet  : </B>RE:Poste<hr><br>\r\nBonjour,<br>&lt;img")));
    EXPECT_TRUE(texteImpression.contains(QStringLiteral("<B>A  : </B>Alice - alice@cabinet.fr<br>")));
    // Printing takes its values from the row: the date is the 15th at 09:30, not the 14th of the
    // Date header.
    EXPECT_TRUE(texteImpression.contains(QStringLiteral("<B>Date  : </B>15/12/2026 09:30:00<br>")));
    db.execute(QStringLiteral("delete from Messages where Num = ?"), {num});
    // Once the row is gone the path is empty, so the page printed before is not offered again.
    EXPECT_TRUE(pageImpressionMessage(db, etat).isEmpty());
}

TEST_P(VueMessagerieBase, AssociateWithACompany)
{
    // The names are chosen for the search: two are identical, four contain "Atelier", and one
    // alone contains "oulang". The apostrophe also has to get through the queries.
    for (const char* nom : {"Atelier d'Art", "Atelier d'Art", "Galerie Atelier Nord", "Galerie Atelier Sud", "Boulangerie"})
        ASSERT_TRUE(db.execute(QStringLiteral("Insert into Societes (RaisonSociale) values (?)"), {QString::fromUtf8(nom)}));
    // The lowest number belongs to the first "Atelier d'Art", as it was inserted first.
    const qint64 premiere = db.scalar(QStringLiteral("Select min(Num) from Societes")).toLongLong();
    const qint64 num = stocker(messageMime(QStringLiteral("Jean <jean@dupont.fr>"), QStringLiteral("alice@cabinet.fr"),
                                           QStringLiteral("Devis"), date, QStringLiteral("x")),
                               QStringLiteral("L'offre"), QStringLiteral("Devis"));
    AfficherMail(db, etat, num, false);
    QStringList messages;
    // Records each message text and answers 1 instead of showing a box. It holds a reference to
    // `messages`, so the former handler is put back before the test ends.
    auto ancien = setMessageHandler([&](const QString& t, int) { messages << t; return 1; });
    struct Case {
        const char* saisie;
        ResultatAssociation attendu;
    };
    // An exact name wins before containment is tried: "Atelier" equals no name and is contained in
    // four, so it is refused as ambiguous. The order counts too, since the last successful case
    // leaves its text in the row.
    const Case cases[] = {
        {"", ResultatAssociation::Annule},              // cancelled: nothing, no question of "several"
        {"Atelier", ResultatAssociation::Plusieurs},
        {"Inconnue", ResultatAssociation::Aucune},
        {"Atelier d'Art", ResultatAssociation::Associe},  // exact name: the first of the two
        {"oulang", ResultatAssociation::Associe},         // containment, one company
    };
    for (const Case& c : cases) {
        InputBoxRecorder saisie(QString::fromUtf8(c.saisie));
        EXPECT_EQ(MenuAssocier(db, etat), c.attendu) << c.saisie;
    }
    setMessageHandler(ancien);
    // The ambiguous entry alone shows a message; cancelling and finding nothing stay silent.
    EXPECT_EQ(messages, QStringList{QStringLiteral("Plusieurs sociétés correspondent à Atelier")});
    // The second association has overwritten the result text of the first, while the first one's
    // event remains.
    EXPECT_EQ(texte(QStringLiteral("Select ResultatMAJ from Messages where Num = ?"), {num}), QStringLiteral("Ajout manuel oulang"));
    EXPECT_EQ(compter(QStringLiteral("Select count(*) from Evenements where NumSoc = ?"), {premiere}), 1);
    const QString detail = texte(QStringLiteral("Select Detail from Evenements where NumSoc = ?"), {premiere});
    EXPECT_TRUE(detail.startsWith(QStringLiteral("Réception E-mail de : Jean<jean@dupont.fr>\r\nSujet : Devis\r\n")));
    EXPECT_TRUE(detail.contains(QStringLiteral("L'offre")));
    Recordset rs = db.openRecordset(QStringLiteral("Select DateEvenement, DateCreationEvt from Evenements where NumSoc = ?"), {premiere});
    // The event takes the date and time of the message row. For its creation just the day is
    // compared.
    EXPECT_EQ(rs.toDateTime(QStringLiteral("DateEvenement")), QDateTime(QDate(2026, 12, 15), QTime(9, 30)));
    EXPECT_EQ(rs.toDateTime(QStringLiteral("DateCreationEvt")).date(), QDate(2026, 12, 15));
}

// The TEST_P bodies above run only once they are instantiated for their engines.
ORV_BOTH_ENGINES(VueMessagerieBase);
