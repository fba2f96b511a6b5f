/*
 * Sends messages through EnvoyerEmail to a running SMTP receiver, then judges each by the files
 * the receiver wrote, not by the return value alone. A test starts from the account that reglages
 * writes into the shared program state, picks a listener with ecouter, sends to a fresh address
 * and reads the result back under that address with recu. Failures are also followed through the
 * footer texts gathered in `pieds` and the reason kept by raisonEchecEnvoi. Later tests reach the
 * same sender by other ways: a local tunnel's configuration, the settings window's fields and the
 * "Envoi" command mode.
 */
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

#include "MailTestSupport.h"
#include "mail/EnvoyerEmail.h"
#include "mail/EvoyerSMTP.h"
#include "mail/MailModule.h"
#include "mail/MajBaseCourrier.h"
#include "platform/MimeMessage.h"
#include "shared/Files.h"
#include "shared/Footer.h"
#include "shared/FormParametresFields.h"
#include "shared/TunnelLocal.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shell/CommandModes.h"
#include "shell/ModeEnvoi.h"

using namespace orv;
using namespace orv::test;

// The SMTP receiver that scripts/servers/smtp.start runs on 127.0.0.1.
namespace {

// An unset variable gives an empty string; SetUp relies on this to skip the tests when there is no
// receiver.
QString smtpEnv(const char* nom) { return qEnvironmentVariable(nom); }

// A message as the receiver filed it.
struct Recu {
    // Stays false when the message file is missing or empty; `message` is then left unparsed, so
    // tests that read it check this first or expect it false.
    bool trouve = false;
    // The bytes as received, kept beside the parsed message for checks on what must not appear
    // anywhere in it, such as a Bcc address.
    QByteArray brut;
    QJsonObject enveloppe;
    platform::MimeMessage message;
};

// Fixture for the real sending path. The settings live in the program's shared state, not in this
// object, so a test that changes something reglages does not rewrite has to put it back itself.
class Smtp : public MailEngineTest {
protected:
    void SetUp() override
    {
        MailEngineTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be tested here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        if (smtpEnv("ORV_TEST_SMTP_PLAIN_PORT").isEmpty())
            GTEST_SKIP() << "no test SMTP server (ORV_TEST_SMTP_* unset)";
        state().Commande.clear();  // interactive: footer texts are written
        // A new program folder has no stunnel subfolder, so no tunnel configuration is found
        // unless a test writes one.
        state().CheminInitial = freshFolder(QStringLiteral("prog"));
        reglages();
        pieds.clear();
        // The handler captures this fixture, so TearDown must put the former one back before the
        // object is destroyed.
        footerAvant = setFooterHandler([this](const QString& t) { pieds << t; });
    }
    // The sound account from which each test departs: certificate authority, login and password
    // all valid, on the STARTTLS listener. It can be called again in mid-test to undo what a case
    // changed in these settings.
    void reglages()
    {
        ProgramState& st = state();
        st.setSetting(QStringLiteral("TypeEnvoi"), QStringLiteral("2"));
        st.setSetting(QStringLiteral("SMTP"), smtpEnv("ORV_TEST_SMTP_HOST"));
        st.setSetting(QStringLiteral("CertificatsAC"), smtpEnv("ORV_TEST_CA_FILE"));
        st.setSetting(QStringLiteral("CodeUtilisateurOut"), smtpEnv("ORV_TEST_SMTP_USER"));
        st.setSetting(QStringLiteral("MotDePasseOut"), smtpEnv("ORV_TEST_SMTP_PASSWORD"));
        st.setSetting(QStringLiteral("CDOAuth"), QStringLiteral("1"));
        ecouter("STARTTLS", false);
    }
    void TearDown() override
    {
        setFooterHandler(footerAvant);
        state().DebugMode = 0;
        MailEngineTest::TearDown();
    }
    // Changes the port and the UseSSL setting only; host and login stay as they were. The name
    // completes the variable's: "AUTH" reads ORV_TEST_SMTP_AUTH_PORT.
    void ecouter(const char* nom, bool ssl)
    {
        // The temporary byte array lives until the end of the whole expression, so the pointer
        // from constData is still valid while smtpEnv reads it.
        state().setSetting(QStringLiteral("PorSMTP"),
                           smtpEnv(QStringLiteral("ORV_TEST_SMTP_%1_PORT").arg(QLatin1String(nom)).toLatin1().constData()));
        state().setSetting(QStringLiteral("UseSSL"), ssl ? QStringLiteral("1") : QStringLiteral("0"));
    }
    // An address of this test alone: the receiver files by first recipient.
    static QString adresse(const QString& nom)
    {
        static int n = 0;
        return QStringLiteral("%1-%2-%3@exemple.test").arg(nom).arg(::getpid()).arg(++n);
    }
    // Reads back what was filed for a send, given its first recipient. Only number 1 of that
    // folder is read, so an address used for two sends would still show the first; hence a new
    // address for each.
    static Recu recu(const QString& premier)
    {
        Recu r;
        const QString dossier = QDir(smtpEnv("ORV_TEST_SMTP_MAILROOT")).filePath(premier.toLower());
        r.brut = readAll(QDir(dossier).filePath(QStringLiteral("1.eml")));
        r.trouve = !r.brut.isEmpty();
        r.enveloppe = QJsonDocument::fromJson(readAll(QDir(dossier).filePath(QStringLiteral("1.json")))).object();
        if (r.trouve)
            r.message.loadBytes(r.brut);
        return r;
    }
    // The recipients of the SMTP envelope, in the order given. They can differ from the message's
    // headers, and that is how a blind copy is seen.
    static QStringList rcpt(const Recu& r)
    {
        QStringList out;
        for (const QJsonValue& v : r.enveloppe.value(QStringLiteral("rcpt_tos")).toArray())
            out << v.toString();
        return out;
    }
    // One message with a fixed sender, subject and body; the tests vary only the recipients, the
    // attachment and the flags. The accents and the dash make each send go through the encoding of
    // both headers and body.
    bool envoyer(const QString& a, const QString& cc = QString(), const QString& cci = QString(),
                 const QString& pj = QString(), bool priorite = false, bool accuse = false, bool lecture = false)
    {
        return EnvoyerEmail(QStringLiteral("Alice Martin<alice@cabinet.fr>"), a, cc, cci,
                            QStringLiteral("Entretien à Genève – été"), QStringLiteral("texte"),
                            QStringLiteral("<html><body><p>Bonjour Zoë, à bientôt.</p></body></html>"), pj, priorite, 0,
                            0, accuse, lecture);
    }
    QStringList pieds;
    FooterHandler footerAvant;
};

}

TEST_P(Smtp, EachListenerDeliversRecipientsTextsAndAttachments)
{
    QByteArray octets;
    // 70000 bytes that take all 256 values, NUL, CR and LF included. The i / 256 term shifts each
    // block of 256 by one (byte 0 is 0, byte 256 is 1), so a block lost, repeated or moved changes
    // the content.
    for (int i = 0; i < 70000; ++i)
        octets += char((i * 7 + i / 256) & 0xff);
    const QString pj = QDir(freshFolder()).filePath(QStringLiteral("CV été.pdf"));
    QFile f(pj);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(octets);
    // Closed before the send, so that all the bytes are in the file when the attachment is read.
    f.close();

    // `ssl` is what the user sets; `tls` and `login` are what the receiver must have recorded.
    // STARTTLS and AUTH expect TLS with UseSSL at 0, since the session is upgraded after it opens;
    // PLAIN expects no login although the account holds one.
    struct Cas {
        const char* ecoute;
        bool ssl;
        bool tls;
        bool login;
    } cas[] = {{"PLAIN", false, false, false},
               {"STARTTLS", false, true, true},
               {"AUTH", false, true, true},
               {"SMTPS", true, true, true}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.ecoute);
        ecouter(c.ecoute, c.ssl);
        // New addresses at each turn. a1 must come first among the recipients, since the message
        // is looked up under it.
        const QString a1 = adresse(QStringLiteral("a")), a2 = adresse(QStringLiteral("b")),
                      a3 = adresse(QStringLiteral("c")), cc = adresse(QStringLiteral("cc")),
                      cci = adresse(QStringLiteral("cci"));
        // "," in the To text: both addresses still receive it.
        ASSERT_TRUE(envoyer(QStringLiteral("Jean Dupont<%1>; %2, %3").arg(a1, a2, a3), cc, cci, pj, true, true, true));
        const Recu r = recu(a1);
        ASSERT_TRUE(r.trouve);
        // To, Cc, then Bcc, each once and in this order; a1 is the bare address, without the name
        // written before it.
        EXPECT_EQ(rcpt(r), (QStringList{a1, a2, a3, cc, cci}));
        EXPECT_EQ(r.enveloppe.value(QStringLiteral("mail_from")).toString(), QStringLiteral("alice@cabinet.fr"));
        EXPECT_EQ(r.enveloppe.value(QStringLiteral("tls")).toBool(), c.tls);
        // Without a login, toString gives an empty string, which equals the QString() expected.
        EXPECT_EQ(r.enveloppe.value(QStringLiteral("login")).toString(),
                  c.login ? smtpEnv("ORV_TEST_SMTP_USER") : QString());
        // Bcc only in the envelope.
        EXPECT_FALSE(r.brut.contains(cci.toUtf8()));
        // Lower-cased and tied to the start of a line, so the header is caught in any spelling
        // while the same word inside a text is not.
        EXPECT_FALSE(r.brut.toLower().contains("\nbcc:"));
        EXPECT_EQ(r.message.subject(), QStringLiteral("Entretien à Genève – été"));
        EXPECT_EQ(r.message.fromName(), QStringLiteral("Alice Martin"));
        EXPECT_TRUE(r.message.html().contains(QStringLiteral("Bonjour Zoë, à bientôt.")));
        // The plain text must carry the words of the HTML body, not just the "texte" that envoyer
        // passes beside it.
        EXPECT_TRUE(r.message.plainText().contains(QStringLiteral("Bonjour Zoë, à bientôt.")));
        ASSERT_EQ(r.message.attachmentCount(), 1);
        EXPECT_EQ(r.message.attachmentName(0), QStringLiteral("CV été.pdf"));
        EXPECT_EQ(r.message.attachmentBytes(0), octets);
        EXPECT_EQ(r.message.header(QStringLiteral("X-Priority")), QStringLiteral("1"));
        EXPECT_TRUE(r.message.header(QStringLiteral("Return-Receipt-To")).contains(QStringLiteral("alice@cabinet.fr")));
        EXPECT_TRUE(
            r.message.header(QStringLiteral("Disposition-Notification-To")).contains(QStringLiteral("alice@cabinet.fr")));
    }
    // Without the flags, none of those headers.
    ecouter("PLAIN", false);
    const QString a = adresse(QStringLiteral("simple"));
    ASSERT_TRUE(envoyer(a));
    const Recu r = recu(a);
    EXPECT_TRUE(r.message.header(QStringLiteral("X-Priority")).isEmpty());
    EXPECT_TRUE(r.message.header(QStringLiteral("Return-Receipt-To")).isEmpty());
    EXPECT_TRUE(r.message.header(QStringLiteral("Disposition-Notification-To")).isEmpty());
}

TEST_P(Smtp, TextBeforeTheHtmlTagAndACopyWithoutAtSignAreLeftOut)
{
    ecouter("PLAIN", false);
    const QString a = adresse(QStringLiteral("bord"));
    ASSERT_TRUE(EnvoyerEmail(QStringLiteral("alice@cabinet.fr"), a, QStringLiteral("Service achats"), QString(),
                             QStringLiteral("Sujet"), QString(),
                             QStringLiteral("reste d'un brouillon<HTML><BODY>Le corps</BODY></HTML>"), QString()));
    const Recu r = recu(a);
    ASSERT_TRUE(r.trouve);
    // "Service achats" has no at sign: it must reach neither the envelope nor a Cc header, and
    // must not stop the send to the valid address.
    EXPECT_EQ(rcpt(r), QStringList{a});
    EXPECT_TRUE(r.message.header(QStringLiteral("Cc")).isEmpty());
    EXPECT_TRUE(r.message.html().contains(QStringLiteral("Le corps")));
    // Searched in the raw bytes, so that the text before the tag is found in whichever part it
    // might have been left.
    EXPECT_FALSE(r.brut.contains("brouillon"));
    // A single bare To address is named by the text before its at sign.
    EXPECT_TRUE(r.message.header(QStringLiteral("To")).startsWith(a.section(QLatin1Char('@'), 0, 0)));
}

TEST_P(Smtp, LoginFollowsCDOAuthAndFallsBackOnThePop3Login)
{
    // CDOAuth 0: no AUTH even where the server offers it, whatever the login settings hold.
    ecouter("STARTTLS", false);
    state().setSetting(QStringLiteral("CDOAuth"), QStringLiteral("0"));
    QString a = adresse(QStringLiteral("sansauth"));
    ASSERT_TRUE(envoyer(a));
    // isNull holds for a JSON null but not for a missing key, so this also fails when no envelope
    // was filed at all.
    EXPECT_TRUE(recu(a).enveloppe.value(QStringLiteral("login")).isNull());
    // ... and where the server requires it, the message is refused.
    ecouter("AUTH", false);
    a = adresse(QStringLiteral("refusesansauth"));
    EXPECT_FALSE(envoyer(a));
    EXPECT_FALSE(recu(a).trouve);

    // An empty SMTP login: the POP3 login and password serve.
    state().setSetting(QStringLiteral("CDOAuth"), QStringLiteral("1"));
    // The port is still that of the AUTH listener, which refused the send without a login just
    // above. With both SMTP fields empty, a success can come only from the POP3 pair set next.
    state().setSetting(QStringLiteral("CodeUtilisateurOut"), QString());
    state().setSetting(QStringLiteral("MotDePasseOut"), QString());
    state().setSetting(QStringLiteral("CodeUtilisateur"), smtpEnv("ORV_TEST_SMTP_USER"));
    state().setSetting(QStringLiteral("MotDePasse"), smtpEnv("ORV_TEST_SMTP_PASSWORD"));
    a = adresse(QStringLiteral("pop3"));
    ASSERT_TRUE(envoyer(a));
    EXPECT_EQ(recu(a).enveloppe.value(QStringLiteral("login")).toString(), smtpEnv("ORV_TEST_SMTP_USER"));
}

TEST_P(Smtp, FailuresGiveFalseWithTheirFooterText)
{
    struct Cas {
        const char* nom;
        // Run inside the loop, after reglages, not when the table is built; the recipients of the
        // table, by contrast, are made at once.
        std::function<void()> regler;
        QString destinataire;
        QString pied;
        QString raison;  // what the reason given to the user holds (the server's words first)
    } cas[] = {
        {"mauvais mot de passe", [&] { ecouter("AUTH", false); state().setSetting(QStringLiteral("MotDePasseOut"), QStringLiteral("faux")); },
         adresse(QStringLiteral("mdp")), QStringLiteral("Echec de connexion SMTP."), QStringLiteral("Le serveur SMTP a répondu : 535")},
        {"destinataire refusé", [&] { ecouter("PLAIN", false); }, QStringLiteral("refuse@exemple.test"),
         QStringLiteral("Echec de l'envoi."), QStringLiteral("Le serveur SMTP a répondu : 550")},
        {"certificat d'une autre autorité", [&] { ecouter("SMTPS", true); state().setSetting(QStringLiteral("CertificatsAC"), smtpEnv("ORV_TEST_OTHER_CA_FILE")); },
         adresse(QStringLiteral("ac")), QStringLiteral("Echec de connexion SMTP."), QStringLiteral("certificat")},
        // SSL on for a port other than 25 and 587 means TLS from the first byte.
        {"TLS exigé, serveur sans TLS", [&] { ecouter("PLAIN", true); state().setSetting(QStringLiteral("PorSMTP"), smtpEnv("ORV_TEST_SMTP_PLAIN_PORT")); },
         adresse(QStringLiteral("tls")), QStringLiteral("Echec de connexion SMTP."), QStringLiteral("SSL")},
        {"rien n'écoute", [&] { state().setSetting(QStringLiteral("SMTP"), QStringLiteral("127.0.0.2")); state().setSetting(QStringLiteral("PorSMTP"), QStringLiteral("1")); },
         adresse(QStringLiteral("port")), QStringLiteral("Echec de connexion SMTP."), QStringLiteral("Connexion impossible au serveur SMTP")},
        // A POP3 account saved without an SMTP server: the send says where to give one.
        {"aucun serveur", [&] { state().setSetting(QStringLiteral("SMTP"), QString()); },
         adresse(QStringLiteral("vide")), QStringLiteral("Echec de connexion SMTP."),
         QStringLiteral("Aucun serveur SMTP n'est renseigné : indiquez-le dans les paramètres")},
    };
    for (Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Puts back the password, authority or host that the case before changed; without it each
        // failure would carry over and hide the next one's cause.
        reglages();
        c.regler();
        pieds.clear();
        // The refused address stands first: nothing is filed under any recipient.
        const QString autre = adresse(QStringLiteral("autre"));
        // Were the refused recipient merely skipped, `autre` would become the first one and the
        // message would be filed under it, which the last check of the loop would find.
        EXPECT_FALSE(envoyer(c.destinataire + QStringLiteral(";") + autre));
        EXPECT_TRUE(pieds.contains(c.pied)) << pieds.join(QLatin1Char('|')).toStdString();
        // The text naming the failed step comes earlier; the general one must close the list,
        // since it is the one left on display.
        EXPECT_EQ(pieds.last(), QStringLiteral("L'envoi du message a échoué"));
        EXPECT_TRUE(raisonEchecEnvoi().contains(c.raison)) << raisonEchecEnvoi().toStdString();
        EXPECT_FALSE(recu(autre).trouve);
    }
    // A message that leaves clears the reason of the failure before it.
    reglages();
    // The last case left the reason filled and the SMTP setting empty, hence the call to reglages
    // before this send.
    EXPECT_TRUE(envoyer(adresse(QStringLiteral("apres"))));
    EXPECT_TRUE(raisonEchecEnvoi().isEmpty());
}

// A server that takes the connection and never greets (a hung server, a firewall that swallows
// the session): a background run gives the send up after the settings test's limits, 15 s to
// connect and 30 s of silence, and goes on, instead of waiting for ever.
TEST_P(Smtp, ASilentServerIsGivenUpWithinTheLimits)
{
    QTcpServer muet;  // the system accepts for it; it never reads nor writes
    ASSERT_TRUE(muet.listen(QHostAddress::LocalHost));
    reglages();
    state().setSetting(QStringLiteral("SMTP"), QStringLiteral("localhost"));
    state().setSetting(QStringLiteral("PorSMTP"), QString::number(muet.serverPort()));
    state().setSetting(QStringLiteral("UseSSL"), QStringLiteral("0"));
    state().Commande = QStringLiteral("Auto");
    QElapsedTimer chrono;
    chrono.start();
    EXPECT_FALSE(envoyer(adresse(QStringLiteral("muet"))));
    // 15 s and 30 s make 45 s, with 5 s to spare for a slow machine. The connection itself is
    // accepted at once, so it is the limit on silence that should end the send.
    EXPECT_LT(chrono.elapsed(), 50000);
    // The command is shared state: left at "Auto", it would make later sends behave as a
    // background run.
    state().Commande.clear();
}

TEST_P(Smtp, AMessageAcceptedIsSentEvenWhenTheGoodbyeFails)
{
    state().DebugMode = 1;
    ecouter("DROP", false);
    const QString a = adresse(QStringLiteral("coupure"));
    // The receiver has filed the message, so a false here would report as unsent something its
    // recipient will get, and invite a second send.
    EXPECT_TRUE(envoyer(a));
    EXPECT_TRUE(recu(a).trouve);
    EXPECT_TRUE(pieds.contains(QStringLiteral("Connection to SMTP server not closed cleanly.")));
    // The warning about the closing must not be the last word: the final footer text is that of a
    // success.
    EXPECT_EQ(pieds.last(), QStringLiteral("Envoi message terminé"));
    EXPECT_TRUE(readAll(debugLogPath(Clock::now().date())).contains("Echec de fermuture SMTP"));
}

TEST_P(Smtp, NoFileHoldsThePasswordOrAnAuthPayloadInDebugMode)
{
    state().DebugMode = 1;
    state().setSetting(QStringLiteral("DebugMode"), QStringLiteral("1"));
    ecouter("AUTH", false);
    // One login accepted here and one refused below, on two listeners, so both the normal trace
    // and the error trace are written before the search.
    ASSERT_TRUE(envoyer(adresse(QStringLiteral("debug"))));
    ecouter("SMTPS", true);
    state().setSetting(QStringLiteral("MotDePasseOut"), QStringLiteral("mauvais-secret-42"));
    EXPECT_FALSE(envoyer(adresse(QStringLiteral("debug2"))));
    const QByteArray user = smtpEnv("ORV_TEST_SMTP_USER").toUtf8();
    QList<QByteArray> formes;
    // Each password is looked for in clear, in base64 as AUTH LOGIN sends it, and inside the AUTH
    // PLAIN payload, which is the base64 of NUL, user, NUL, password. The user name is added below
    // in base64 only: in clear it may appear.
    for (const QByteArray& pass : {smtpEnv("ORV_TEST_SMTP_PASSWORD").toUtf8(), QByteArray("mauvais-secret-42")})
        formes << pass << pass.toBase64() << (QByteArray(1, '\0') + user + QByteArray(1, '\0') + pass).toBase64();
    formes << user.toBase64();
    int lus = 0;
    for (const QString& racine : {platform::privateTempFolder(), chemin}) {
        // Hidden files and subfolders are included, so that a temporary or log file is searched
        // wherever it was put.
        QDirIterator it(racine, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QByteArray contenu = readAll(it.next());
            ++lus;
            for (const QByteArray& f : formes)
                EXPECT_FALSE(contenu.contains(f)) << it.filePath().toStdString();
        }
    }
    // Without this, a walk that found no file would pass for a success; the next check likewise
    // proves that the debug log was really being written.
    EXPECT_GT(lus, 0);
    EXPECT_TRUE(readAll(debugLogPath(Clock::now().date())).contains("EvoyerSMTP"));
}

TEST_P(Smtp, ATunnelConfigurationMigratesOnce)
{
    ProgramState& st = state();
    st.setSetting(QStringLiteral("SMTP"), QStringLiteral("127.0.0.1"));
    st.setSetting(QStringLiteral("PorSMTP"), QStringLiteral("2525"));
    st.setSetting(QStringLiteral("UseSSL"), QStringLiteral("0"));
    // Without the tunnel's configuration there is no server: nothing is tried, and the reason
    // says what the address is kept for and what reaches a server of this workstation.
    pieds.clear();
    EXPECT_FALSE(envoyer(adresse(QStringLiteral("sanstunnel"))));
    EXPECT_TRUE(pieds.contains(QStringLiteral("Echec de connexion SMTP.")));
    const QString raison = raisonEchecEnvoi();
    // Compared with the function that builds the text, which proves the right reason was chosen
    // but nothing about its wording; the loop below checks the words themselves.
    EXPECT_EQ(raison, texteTunnelAbsent(QStringLiteral("SMTP"), QStringLiteral("2525")));
    for (const char* mot : {"« 127.0.0.1 »", "tunnel TLS local", "stunnel.conf", "est introuvable", "« localhost »"})
        EXPECT_TRUE(raison.contains(QString::fromUtf8(mot))) << mot << " in " << raison.toStdString();

    const QString dossier = QDir(st.CheminInitial).filePath(QStringLiteral("stunnel"));
    ASSERT_TRUE(QDir().mkpath(dossier));
    const QString conf = QDir(dossier).filePath(QStringLiteral("stunnel.conf"));
    // The section is found by its accept port: PorSMTP is 2525, so [ssmtp] applies and [pop3s], on
    // 1110, does not. One accept line has an address and the other a bare port, and the spacing
    // differs, so both forms must be read.
    ASSERT_TRUE(EcrireFichier(conf,
                              QStringLiteral("[pop3s]\r\naccept = 127.0.0.1:1110\r\nconnect = pop.exemple.fr:995\r\n"
                                             "[ssmtp]\r\naccept  = 2525\r\nclient = yes\r\nconnect = %1:%2")
                                  .arg(smtpEnv("ORV_TEST_SMTP_HOST"), smtpEnv("ORV_TEST_SMTP_SMTPS_PORT")),
                              0));
    QString a = adresse(QStringLiteral("tunnel"));
    // This single send does both things: it replaces the settings with the tunnel's target, then
    // delivers to that server directly.
    ASSERT_TRUE(envoyer(a));
    EXPECT_TRUE(recu(a).trouve);
    EXPECT_EQ(st.setting(QStringLiteral("SMTP")), smtpEnv("ORV_TEST_SMTP_HOST"));
    EXPECT_EQ(st.setting(QStringLiteral("PorSMTP")), smtpEnv("ORV_TEST_SMTP_SMTPS_PORT"));
    // The tunnel did the encryption; once it is bypassed the program must do it, so the 0 set
    // above has to become on.
    EXPECT_TRUE(st.settingOn(QStringLiteral("UseSSL")));
    // The next send goes straight to the server: the file is no longer read.
    ASSERT_TRUE(QFile::remove(conf));
    a = adresse(QStringLiteral("tunnel2"));
    ASSERT_TRUE(envoyer(a));
    EXPECT_TRUE(recu(a).trouve);
}

TEST_P(Smtp, SettingsWindowTraceAndItsFields)
{
    ProgramState& st = state();
    // With the window visible the send takes its account from the window's fields instead of the
    // saved settings, and writes its progress into Text1.
    st.setField(QStringLiteral("FormParametres.Visible"), true);
    st.setField(fields::FormParametres::Text1Visible, true);
    st.setField(fields::FormParametres::SMTP, smtpEnv("ORV_TEST_SMTP_HOST"));
    st.setField(fields::FormParametres::PorSMTP, smtpEnv("ORV_TEST_SMTP_AUTH_PORT"));
    st.setField(fields::FormParametres::UseSSL, QStringLiteral("0"));  // STARTTLS is required by the server
    st.setField(fields::FormParametres::CDOAuth, QStringLiteral("1"));
    st.setField(fields::FormParametres::CodeUtilisateurOut, smtpEnv("ORV_TEST_SMTP_USER"));
    st.setField(fields::FormParametres::MotDePasseOut, smtpEnv("ORV_TEST_SMTP_PASSWORD"));
    st.setSetting(QStringLiteral("PorSMTP"), QStringLiteral("1"));  // replaced by the window's field
    const QString a = adresse(QStringLiteral("parametres"));
    EXPECT_TRUE(envoyer(a));
    EXPECT_TRUE(recu(a).trouve);
    EXPECT_EQ(st.fieldText(fields::FormParametres::Text1), QStringLiteral("Tentative d'envoi\r\nEnvoi OK\r\n"));

    st.setField(fields::FormParametres::MotDePasseOut, QStringLiteral("faux"));
    EXPECT_FALSE(envoyer(adresse(QStringLiteral("parametres2"))));
    // The whole text is compared: the trace of the first send must be gone, not followed by the
    // new one.
    EXPECT_EQ(st.fieldText(fields::FormParametres::Text1),
              QStringLiteral("Echec de l'authentification.\r\nVeuillez vérifier le nom d'utilisateur et le mot de passe "
                             "de connexion au serveur SMTP.\r\n"));
    // Closed again in the shared state, so that later sends go back to the saved settings.
    st.setField(QStringLiteral("FormParametres.Visible"), false);
}

TEST_P(Smtp, EnvoiModeSendsTheRequestFileAndWritesTheResult)
{
    // The mode's sender as the program installs it; the walk's hook it also installs is
    // put back, so that other tests of this program keep their own.
    static bool installe = false;
    // Installed once per process, as the installation is global and outlasts the fixture. The
    // prospect hook is taken out first, because that call is what returns the former one to
    // restore.
    if (!installe) {
        const CreationProspect avant = setCreationProspect({});
        installMailModule();
        setCreationProspect(avant);
    }
    installe = true;
    state().Commande = QStringLiteral("Envoi");
    ecouter("PLAIN", false);
    const QString a = adresse(QStringLiteral("envoi"));
    // The request below names the file without a folder, so it must be in the private temporary
    // folder, where the mode looks for it.
    const QString pj = QDir(platform::privateTempFolder()).filePath(QStringLiteral("offre.txt"));
    ASSERT_TRUE(EcrireFichier(pj, QStringLiteral("Offre d'emploi"), 0));
    // The fields are separated by semicolons: sender, recipient, subject, attachment, HTML body. A
    // semicolon inside the body is written $pv$, so "Un$pv$deux" must arrive as "Un;deux".
    ASSERT_TRUE(EcrireFichier(fichierMessageAEnvoyer(),
                              QStringLiteral("alice@cabinet.fr;%1;Votre candidature;offre.txt;<p>Un$pv$deux</p>").arg(a),
                              0));
    executerModeCommande(ModeCommande::Envoi, QStringLiteral("Envoi"));
    EXPECT_EQ(readAll(fichierMessageEnvoye()).trimmed(), QByteArray("True"));
    // The request must be gone once handled, or a later run would find it and send the message
    // again.
    EXPECT_FALSE(QFile::exists(fichierMessageAEnvoyer()));
    const Recu r = recu(a);
    ASSERT_TRUE(r.trouve);
    EXPECT_EQ(r.message.subject(), QStringLiteral("Votre candidature"));
    EXPECT_TRUE(r.message.html().contains(QStringLiteral("Un;deux")));
    ASSERT_EQ(r.message.attachmentCount(), 1);
    // The line end comes from EcrireFichier, which adds it when writing the file; the attachment
    // itself travels byte for byte.
    EXPECT_EQ(r.message.attachmentBytes(0), QByteArray("Offre d'emploi\r\n"));
    state().Terminer = false;
    state().Commande.clear();
}

// Each test above runs once, with SQLite as the fixture's engine.
INSTANTIATE_TEST_SUITE_P(Sqlite, Smtp, ::testing::Values(Engine::SQLite), engineParamName);
