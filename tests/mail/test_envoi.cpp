/*
 * Sends mail through EnvoyerEmail with recording lambdas in place of the Outlook, MAPI and SMTP
 * senders, so a test can read which sender was reached and with what. The Dispatcher fixture
 * installs the lambdas and a footer handler before each test and puts the previous ones back
 * afterwards; its tests steer the send through shared state such as the TypeEnvoi setting and
 * Commande. The other tests need no fixture and check the parts around a send: reading recipient
 * texts, building message bytes, embedding local pictures and preparing a mailto call.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

#include "MailTestSupport.h"
#include "mail/EnvoyerEmail.h"
#include "mail/EnvoyerParClient.h"
#include "mail/EvoyerSMTP.h"
#include "platform/HtmlMailConverter.h"
#include "platform/MimeMessage.h"
#include "platform/OutgoingMail.h"
#include "shared/Footer.h"
#include "shared/FormParametresFields.h"
#include "shared/InputBox.h"
#include "shared/MessageBox.h"
#include "shell/FormBasDePageFields.h"

using namespace orv;
using namespace orv::test;

namespace {

// One call that reached a sender.
struct Appel {
    // The lambdas fill these by position and all are QString, so a changed order still compiles
    // and only shows as wrong values. corps holds the text or the HTML body, whichever the sender
    // was given.
    QString type, emetteur, a, cc, cci, sujet, corps, pj;
};

// Each test starts as a background run with SMTP chosen, the debug switch off and no error text.
// Tests change these values freely because SetUp writes them again.
class Dispatcher : public MailEngineTest {
protected:
    void SetUp() override
    {
        MailEngineTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be tested here before the state is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        state().Commande = QStringLiteral("Auto");
        state().setSetting(QStringLiteral("TypeEnvoi"), QStringLiteral("2"));
        state().setField(fields::FormParametres::ChkEmailDebug, false);
        state().setField(fields::FormBasDePage::InfoSysteme, QString());
        // The call returns the handler it replaces, which TearDown needs.
        footerAvant = setFooterHandler([this](const QString& t) { pieds << t; });
        ExpediteursEmail e;
        e.outlook = [this](const QString& de, const QString& a, const QString& s, const QString& html,
                           const QString& pj, const QString& cc, const QString& cci, bool, bool, bool) {
            appels << Appel{QStringLiteral("outlook"), de, a, cc, cci, s, html, pj};
            // Read through this at the time of the call, so a test can set resultat to false
            // between two sends.
            return resultat;
        };
        // The argument order differs between senders: here cc comes second and cci after the
        // attachment, while the two others pass both after the attachment. There is no sender
        // argument, so emetteur stays empty.
        e.mapi = [this](const QString& a, const QString& cc, const QString& s, const QString& texte, const QString& pj,
                        const QString& cci, bool) {
            appels << Appel{QStringLiteral("mapi"), QString(), a, cc, cci, s, texte, pj};
            return resultat;
        };
        e.smtp = [this](const QString& de, const QString& a, const QString& s, const QString& html, const QString& pj,
                        const QString& cc, const QString& cci, bool, qint16, qint16, bool, bool) {
            appels << Appel{QStringLiteral("smtp"), de, a, cc, cci, s, html, pj};
            return resultat;
        };
        expediteursAvant = setExpediteursEmail(e);
    }
    void TearDown() override
    {
        // The lambdas hold a pointer to this fixture, so they must be out of place before it is
        // destroyed.
        setExpediteursEmail(expediteursAvant);
        setFooterHandler(footerAvant);
        state().setField(fields::FormParametres::ChkEmailDebug, false);
        state().Commande.clear();
        MailEngineTest::TearDown();
    }
    // The text and HTML bodies differ on purpose: the body that arrives tells which one the
    // dispatcher picked.
    bool envoyer(const QString& de, const QString& a)
    {
        return EnvoyerEmail(de, a, QStringLiteral("cc@x.fr"), QStringLiteral("cci@x.fr"), QStringLiteral("Sujet"),
                            QStringLiteral("texte"), QStringLiteral("<p>html</p>"), QString());
    }
    QList<Appel> appels;
    QStringList pieds;
    bool resultat = true;
    FooterHandler footerAvant;
    ExpediteursEmail expediteursAvant;
};

}

TEST_P(Dispatcher, SenderIsCheckedAndAShortOneIsCompleted)
{
    {
        MessageRecorder boites;
        EXPECT_FALSE(envoyer(QString(), QStringLiteral("a@x.fr")));
        EXPECT_FALSE(envoyer(QStringLiteral("alice.cabinet.fr"), QStringLiteral("a@x.fr")));
        // One box for the empty sender and one for the sender without an at sign, shown even
        // though Commande is "Auto". The size is asserted because the next line indexes the list.
        ASSERT_EQ(boites.shown.size(), 2);
        EXPECT_EQ(boites.shown[0].texte, QStringLiteral("Adresse Email éxpéditeur non valide"));
        EXPECT_TRUE(appels.isEmpty());
    }
    // Four characters with an at sign: MonEmail stands in for it.
    ASSERT_TRUE(envoyer(QStringLiteral("a@b."), QStringLiteral("a@x.fr")));
    ASSERT_EQ(appels.size(), 1);
    EXPECT_EQ(appels[0].emetteur, QStringLiteral("alice@cabinet.fr"));

    // Without MonEmail the user is asked; no answer, no send.
    state().setSetting(QStringLiteral("MonEmail"), QString());
    {
        InputBoxRecorder saisie;
        EXPECT_FALSE(envoyer(QStringLiteral("a@b."), QStringLiteral("a@x.fr")));
        ASSERT_EQ(saisie.questions.size(), 1);
        EXPECT_TRUE(saisie.questions[0].startsWith(QStringLiteral("Afin que votre destinataire")));
        EXPECT_EQ(appels.size(), 1);
    }
    {
        InputBoxRecorder saisie(QStringLiteral("moi@agence.fr"));
        EXPECT_TRUE(envoyer(QStringLiteral("a@b."), QStringLiteral("a@x.fr")));
        EXPECT_EQ(appels.last().emetteur, QStringLiteral("moi@agence.fr"));
        // The answer is also stored as the new MonEmail, not just used for this send.
        EXPECT_EQ(state().setting(QStringLiteral("MonEmail")), QStringLiteral("moi@agence.fr"));
    }
    // A sender of five characters or more is kept.
    EXPECT_TRUE(envoyer(QStringLiteral("ab@c.fr"), QStringLiteral("a@x.fr")));
    EXPECT_EQ(appels.last().emetteur, QStringLiteral("ab@c.fr"));
}

TEST_P(Dispatcher, RecipientsAndTheChoiceOfSender)
{
    // "," in the To text becomes a space; ";" stays; Cc and Bcc go as they are.
    ASSERT_TRUE(envoyer(QStringLiteral("moi@agence.fr"), QStringLiteral("a@x.fr, b@y.fr;c@z.fr")));
    EXPECT_EQ(appels.last().a, QStringLiteral("a@x.fr  b@y.fr;c@z.fr"));
    EXPECT_EQ(appels.last().cc, QStringLiteral("cc@x.fr"));
    EXPECT_EQ(appels.last().cci, QStringLiteral("cci@x.fr"));

    // "3" is a number with no sender and "x" is no number at all. QString::toInt gives 0 for "x",
    // which is Outlook's value, so the last row guards against reading the setting without
    // checking the conversion.
    struct Cas {
        QString typeEnvoi;
        QString attendu;  // empty: nothing called
    } cas[] = {{QStringLiteral("0"), QStringLiteral("outlook")},
               {QStringLiteral("1"), QStringLiteral("mapi")},
               {QStringLiteral("2"), QStringLiteral("smtp")},
               {QStringLiteral("3"), QString()},
               {QStringLiteral("x"), QString()}};
    for (const Cas& c : cas) {
        // Emptied for each row so that the expected size is 0 or 1, whatever the earlier rows
        // sent.
        appels.clear();
        state().setSetting(QStringLiteral("TypeEnvoi"), c.typeEnvoi);
        EXPECT_EQ(envoyer(QStringLiteral("moi@agence.fr"), QStringLiteral("a@x.fr")), !c.attendu.isEmpty());
        ASSERT_EQ(appels.size(), c.attendu.isEmpty() ? 0 : 1) << c.typeEnvoi.toStdString();
        if (!c.attendu.isEmpty()) {
            EXPECT_EQ(appels[0].type, c.attendu);
            // MAPI gets the text body, the others the HTML body.
            EXPECT_EQ(appels[0].corps, c.attendu == QLatin1String("mapi") ? QStringLiteral("texte")
                                                                          : QStringLiteral("<p>html</p>"));
        }
    }

    // A To text without a dot or without an at sign: "Email incorrect", in a background run too.
    state().setSetting(QStringLiteral("TypeEnvoi"), QStringLiteral("2"));
    appels.clear();
    for (const QString& a : {QStringLiteral("a@xfr"), QStringLiteral("a.x.fr"), QString()}) {
        // Reset on each turn, or the text left by the previous address would satisfy the check.
        state().setField(fields::FormBasDePage::InfoSysteme, QString());
        EXPECT_FALSE(envoyer(QStringLiteral("moi@agence.fr"), a));
        EXPECT_EQ(state().fieldText(fields::FormBasDePage::InfoSysteme), QStringLiteral("Email incorrect"));
    }
    EXPECT_TRUE(appels.isEmpty());
    EXPECT_TRUE(pieds.isEmpty());  // no footer message in a background run
}

TEST_P(Dispatcher, FooterFollowsAnInteractiveSend)
{
    // An empty Commande makes the run interactive, which is what lets the footer messages through.
    state().Commande.clear();
    ASSERT_TRUE(envoyer(QStringLiteral("moi@agence.fr"), QStringLiteral("a@x.fr")));
    resultat = false;
    EXPECT_FALSE(envoyer(QStringLiteral("moi@agence.fr"), QStringLiteral("b@x.fr")));
    // Each send gives two lines in this order: the recipient before the sender is called, then the
    // outcome it returned.
    EXPECT_EQ(pieds, (QStringList{QStringLiteral("Envoi Email : a@x.fr"), QStringLiteral("Envoi message terminé"),
                                  QStringLiteral("Envoi Email : b@x.fr"),
                                  QStringLiteral("L'envoi du message a échoué")}));
}

TEST_P(Dispatcher, DebugSwitchWritesTheMessageUnderItsToTextOnly)
{
    state().setField(fields::FormParametres::ChkEmailDebug, true);
    const QString dossier = dossierEmailDebug();
    // Clears what an earlier run left, since the end of the test expects exactly one .eml file.
    QDir(dossier).removeRecursively();
    ASSERT_TRUE(EnvoyerEmail(QStringLiteral("Alice<alice@cabinet.fr>"), QStringLiteral("jean@exemple.fr"), QString(),
                             QString(), QStringLiteral("Entretien é"), QString(),
                             QStringLiteral("<html><body>Bonjour <b>Jean</b></body></html>"), QString()));
    // The debug switch replaces the send: the call succeeds, yet no sender is reached.
    EXPECT_TRUE(appels.isEmpty());
    platform::MimeMessage m;
    ASSERT_TRUE(m.loadFile(QDir(dossier).filePath(QStringLiteral("jean@exemple.fr.eml"))));
    EXPECT_EQ(m.subject(), QStringLiteral("Entretien é"));
    EXPECT_EQ(m.fromAddress(), QStringLiteral("alice@cabinet.fr"));
    EXPECT_EQ(m.toAddress(0), QStringLiteral("jean@exemple.fr"));
    EXPECT_TRUE(m.html().contains(QStringLiteral("<b>Jean</b>")));

    // A To text that is no plain file name writes nothing anywhere.
    for (const QString& a : {QStringLiteral("Jean <jean@exemple.fr>"), QStringLiteral("../../x@exemple.fr"),
                             QStringLiteral("a@x.fr/b@y.fr")}) {
        // The To text becomes the file name with ".eml" added, so a slash or ".." would lead the
        // path elsewhere. Such a text is refused with false instead of being altered to fit.
        EXPECT_FALSE(EnvoyerEmail(QStringLiteral("alice@cabinet.fr"), a, QString(), QString(), QStringLiteral("S"),
                                  QString(), QStringLiteral("<p>x</p>"), QString()))
            << a.toStdString();
    }
    // Starts at the private temporary folder and not at dossier, so that a file written beside or
    // above the debug folder within it is found too.
    QDirIterator it(platform::privateTempFolder(), {QStringLiteral("*.eml")}, QDir::Files, QDirIterator::Subdirectories);
    QStringList ecrits;
    while (it.hasNext())
        ecrits << it.next();
    EXPECT_EQ(ecrits, QStringList{QDir(dossier).filePath(QStringLiteral("jean@exemple.fr.eml"))});
}

// A TEST_P suite runs only once it is given parameter values; this line supplies them for
// Dispatcher.
ORV_BOTH_ENGINES(Dispatcher);

TEST(Recipients, TextsAreReadAsNamesAndAddresses)
{
    struct Cas {
        QString texte;
        bool nomAvantArobase;
        QStringList attendus;  // "nom|adresse"
    } cas[] = {
        {QStringLiteral("jean@x.fr"), true, {QStringLiteral("jean|jean@x.fr")}},
        {QStringLiteral("jean@x.fr"), false, {QStringLiteral("|jean@x.fr")}},
        {QStringLiteral("Jean Dupont<jean@x.fr>"), true, {QStringLiteral("Jean Dupont|jean@x.fr")}},
        {QStringLiteral("\"Dupont  Jean\" <jean@x.fr>"), true, {QStringLiteral("Dupont  Jean|jean@x.fr")}},
        {QStringLiteral("a@x.fr;B<b@y.fr>; c@z.fr"), true,
         {QStringLiteral("|a@x.fr"), QStringLiteral("B|b@y.fr"), QStringLiteral("|c@z.fr")}},
        {QStringLiteral("a@x.fr,b@y.fr"), false, {QStringLiteral("|a@x.fr"), QStringLiteral("|b@y.fr")}},
        // What "a@x.fr, b@y.fr" becomes in the To text: both still receive it.
        {QStringLiteral("a@x.fr  b@y.fr"), true, {QStringLiteral("|a@x.fr"), QStringLiteral("|b@y.fr")}},
        {QStringLiteral("a@x.fr;"), true, {QStringLiteral("a|a@x.fr")}},
    };
    for (const Cas& c : cas) {
        QStringList lus;
        // Joined into one text so that name, address and order are compared together.
        for (const DestinataireEmail& d : lireDestinataires(c.texte, c.nomAvantArobase))
            lus << d.nom + QLatin1Char('|') + d.adresse;
        EXPECT_EQ(lus, c.attendus) << c.texte.toStdString();
    }
}

TEST(OutgoingMail, LineBreaksNeverStartAHeaderAndBccStaysOutOfTheMessage)
{
    platform::OutgoingMail m;
    ASSERT_TRUE(m.loadMime(platform::HtmlMailConverter().convert(QStringLiteral("<p>x</p>"), QStringLiteral("x"))));
    m.setSubject(QStringLiteral("Bonjour\r\nBcc: pirate@x.fr\nX-Injecte: 1"));
    ASSERT_TRUE(m.setSender(QStringLiteral("Alice\r\nX-Nom: 1"), QStringLiteral("alice@cabinet.fr")));
    // An address with a line break is refused, whereas the subject, the names and the header value
    // are accepted and must be made harmless when written.
    EXPECT_FALSE(m.addRecipient(platform::OutgoingMail::To, QString(), QStringLiteral("a@x.fr\r\nBcc: b@y.fr")));
    // Placed between angle brackets, this text would read as two complete addresses.
    EXPECT_FALSE(m.addRecipient(platform::OutgoingMail::To, QString(), QStringLiteral("a@x.fr>, <b@y.fr")));
    ASSERT_TRUE(m.addRecipient(platform::OutgoingMail::To, QStringLiteral("Jean\nX-To: 1"), QStringLiteral("jean@x.fr")));
    ASSERT_TRUE(m.addRecipient(platform::OutgoingMail::Bcc, QString(), QStringLiteral("cache@x.fr")));
    ASSERT_TRUE(m.addHeader(QStringLiteral("Return-Receipt-To"), QStringLiteral("a@x.fr\r\nX-Recu: 1")));
    // A colon ends a header name, so "X-A: b" would carry part of a value with it.
    EXPECT_FALSE(m.addHeader(QStringLiteral("X-A: b"), QStringLiteral("1")));
    const QByteArray b = m.bytes();
    // The header ends at the first empty line; adding 2 keeps the CR LF of its last line.
    const QByteArray entete = b.left(b.indexOf("\r\n\r\n") + 2);
    for (const QByteArray& l : entete.split('\n')) {
        // Trimming removes the CR left by the split and also leading spaces, so even a folded
        // continuation line starting with one of these names fails the test. Header names ignore
        // case, hence the lower case.
        const QByteArray ligne = l.trimmed().toLower();
        EXPECT_FALSE(ligne.startsWith("bcc") || ligne.startsWith("x-injecte") || ligne.startsWith("x-nom")
                     || ligne.startsWith("x-to") || ligne.startsWith("x-recu"))
            << ligne.constData();
    }
    EXPECT_FALSE(b.contains("cache@x.fr"));
    // The hidden recipient is found only here: delivery uses this list, not the header. The two
    // refused addresses are absent from it.
    EXPECT_EQ(m.envelopeRecipients(), (QStringList{QStringLiteral("jean@x.fr"), QStringLiteral("cache@x.fr")}));
    // Every line ends with CR LF.
    EXPECT_FALSE(QByteArray(b).replace("\r\n", "").contains('\n'));
}

TEST(HtmlMailConverter, LocalPicturesTravelAsRelatedPartsAndOtherFilesStay)
{
    const QString dossier = freshFolder(QStringLiteral("img"));
    const QString logo = QDir(dossier).filePath(QStringLiteral("logo.png"));
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(logo));
    const QString secret = QDir(dossier).filePath(QStringLiteral("notes.txt"));
    QFile f(secret);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("confidentiel");
    f.close();
    const QString html = QStringLiteral("<html><body><img src=\"file://%1\"><img src='%1'><img src=\"%2\">"
                                        "<img src=\"https://exemple.fr/a.png\"></body></html>")
                             .arg(logo, secret);
    const QByteArray mime = platform::HtmlMailConverter().convert(html, QStringLiteral("texte"));
    platform::MimeMessage m;
    ASSERT_TRUE(m.loadBytes(mime));
    EXPECT_EQ(m.plainText().trimmed(), QStringLiteral("texte"));
    const QString h = m.html();
    // Both quote styles are counted because the converter may keep the one it found.
    EXPECT_EQ(h.count(QStringLiteral("src=\"cid:")) + h.count(QStringLiteral("src='cid:")), 2);  // one picture, used twice
    EXPECT_TRUE(h.contains(secret));  // not a picture: left as it stands, not sent
    EXPECT_TRUE(h.contains(QStringLiteral("https://exemple.fr/a.png")));
    EXPECT_FALSE(mime.contains("confidentiel"));
    EXPECT_TRUE(mime.contains("Content-Id:") || mime.contains("Content-ID:"));
    EXPECT_TRUE(mime.contains("multipart/related"));
}

TEST(MailClient, NoteTextAndMailtoAddress)
{
    // In these rows outer line breaks go, runs of spaces shrink to one, and single breaks become
    // blank lines. The second text already has a blank line and comes out unchanged.
    struct Cas {
        QString texte, attendu;
    } cas[] = {
        {QStringLiteral("\r\nLigne 1\r\nLigne  2\r\n"), QStringLiteral("Ligne 1\r\n\r\nLigne 2")},
        {QStringLiteral("Un\r\n\r\nDeux\r\nTrois"), QStringLiteral("Un\r\n\r\nDeux\r\nTrois")},
        {QStringLiteral("a        b"), QStringLiteral("a b")},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(texteNoteMapi(c.texte), c.attendu) << c.texte.toStdString();

    const QString url = adresseMailto(QStringLiteral("Jean<jean@x.fr>;b@y.fr"), QStringLiteral("c@z.fr"),
                                      QStringLiteral("d@z.fr"), QStringLiteral("-x"),
                                      QStringLiteral("a&attach=/etc/passwd é\r\n$(id)"));
    // Names are dropped and ";" becomes ",". In the body "&" turns into %26 and "=" into %3D, so
    // the text cannot open an attach field of its own; "é" is two UTF-8 bytes, %C3%A9. The subject
    // "-x" stays inside an argument that starts with mailto:, so it cannot pass for an option.
    EXPECT_EQ(url, QStringLiteral("mailto:jean@x.fr,b@y.fr?cc=c@z.fr&bcc=d@z.fr&subject=-x&body=a%26attach%3D%2Fetc%2Fpasswd%20%C3%A9%0D%0A%24%28id%29"));
    QStringList args;
    QString erreur;
    EXPECT_FALSE(argumentsXdgEmail(url, QStringLiteral("/nulle/part.pdf"), args, erreur));
    const QString pj = QDir(freshFolder()).filePath(QStringLiteral("cv.pdf"));
    QFile p(pj);
    ASSERT_TRUE(p.open(QIODevice::WriteOnly));
    // An empty file is enough here; the refused path above differs in that nothing exists there.
    p.close();
    ASSERT_TRUE(argumentsXdgEmail(url, pj, args, erreur));
    // Comparing the whole list also shows that the refused call left nothing behind in args.
    EXPECT_EQ(args, (QStringList{QStringLiteral("--attach"), pj, url}));
}
