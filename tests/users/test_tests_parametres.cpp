// The handlers of the settings window's mail, telephony, calendar and maintenance pages: the
// port rules and the pick-up cascade, the POP3 read test against the test server, the modem
// test on a pseudo-terminal, the Google account and calendar list, the unlocks, the cache.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSerialPort>
#include <QSysInfo>

#include "Pop3TestSupport.h"
#include "TestEnv.h"
#include "database/SharedDatabase.h"
#include "platform/InstanceRegistry.h"
#include "shared/Clock.h"
#include "shared/Files.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/Modem.h"
#include "shared/ProgramState.h"
#include "shared/TunnelLocal.h"
#include "shared/Yield.h"
#include "users/AgendasParametres.h"
#include "users/Bascule.h"
#include "users/EditionParametres.h"
#include "users/MaintenanceParametres.h"
#include "users/ParametresHooks.h"
#include "users/SecretBox.h"
#include "users/Settings.h"
#include "users/TestsParametres.h"
#include "users/Users.h"

using namespace orv;

namespace {

// Works the settings pages without a window: a test sets texts and boxes of an EditionParametres
// by control name, clicks, then checks the other controls, state(), the base and the messages.
// Function members such as attendre, sablier, redemarrer and confirmerSynchro, together with
// parametresHooks(), replace waiting, restarting, questions and the Google calls. The fixture
// loads the users into a fresh folder first, since the handlers read and write process-wide state,
// and puts that state back at the end. Tests that need the POP3 server or socat are skipped when
// these are absent.
QString u8(const char* s) { return QString::fromUtf8(s); }

// Gives each test its own folder, base and key files, with claire as the loaded user. Tests may
// replace hooks, fix the clock or change the state freely, because TearDown undoes all three.
class Pages : public ::testing::Test {
protected:
    void SetUp() override
    {
        state().reset();
        reinitialiserParametres();
        BaseCommune() = Database();
        dossier = test::freshFolder(QStringLiteral("pages"));
        setKeyPathsForTests(QDir(dossier).filePath(QStringLiteral("perso.key")),
                            QDir(dossier).filePath(QStringLiteral("install.key")));
        state().Chemin = dossier;
        state().CheminInitial = dossier;
        state().UserName = QStringLiteral("claire");
        state().ComputerName = QStringLiteral("poste1");
        state().Commande = QStringLiteral("Auto");
        ChargerUtilisateurs();
    }
    void TearDown() override
    {
        // Hooks set by a test capture its local variables by reference, so they must not outlive
        // it.
        parametresHooks() = ParametresHooks();
        BaseCommune().close();
        BaseCommune() = Database();
        setKeyPathsForTests({}, {});
        // MaintenanceOperations fixes the clock without releasing it; this gives the next test the
        // real time again.
        Clock::useSystem();
        state().reset();
    }
    QString dossier;
};

}

TEST(PortsSSL, PlainAndSecurePortsFollowTheBox)
{
    // Just the usual port of the other mode, or a blank one, is replaced: ticking turns 110 into
    // 995 and clearing turns it back. A port chosen by hand, like 143, stays in both directions,
    // and so does a port that already suits the box.
    const struct {
        const char* port;
        bool ssl;
        const char* attendu;
    } cas[] = {{"110", true, "995"}, {"995", false, "110"}, {"", true, "995"}, {"", false, "110"},
               {"143", true, "143"}, {"143", false, "143"}, {"995", true, "995"}, {"110", false, "110"}};
    for (const auto& c : cas)
        EXPECT_EQ(portApresSSL(u8(c.port), c.ssl, QStringLiteral("110"), QStringLiteral("995")), u8(c.attendu))
            << c.port << " " << c.ssl;
    EXPECT_EQ(portApresSSL(QStringLiteral("25"), true, QStringLiteral("25"), QStringLiteral("465")), QStringLiteral("465"));
    EXPECT_EQ(portApresSSL(QStringLiteral("465"), false, QStringLiteral("25"), QStringLiteral("465")), QStringLiteral("25"));
}

// The boxes drive the ports, the pick-up cascade waits for the end of the filling, and the
// send-mode buttons follow TypeEnvoi.
TEST_F(Pages, MailPageHandlers)
{
    EditionParametres e;
    e.ChargerDepuisPrincipale();
    e.setTexte(QStringLiteral("PorPOP"), QStringLiteral("110"));
    e.setEtat(QStringLiteral("Pop3SSL"), 1);
    EXPECT_EQ(e.texte(QStringLiteral("PorPOP")), QStringLiteral("995"));
    EXPECT_EQ(state().setting(QStringLiteral("Pop3SSL")), QStringLiteral("1"));  // at once
    // PorSMTP was not typed here: it comes from the loaded settings, where its default is 25, and
    // so moves to 465.
    e.setEtat(QStringLiteral("UseSSL"), 1);
    EXPECT_EQ(e.texte(QStringLiteral("PorSMTP")), QStringLiteral("465"));

    // Clearing InterroPOP3 still ticks the three boxes; InterroMSO only when MAJsuivi is clear.
    for (const char* n : {"MAJsuivi", "CreactionProspect", "RecupPJ"})
        e.setEtat(u8(n), 0);
    // The three boxes were cleared just before, so finding them ticked after this on-and-off can
    // only come from the InterroPOP3 handler.
    e.setEtat(QStringLiteral("InterroPOP3"), 1);
    e.setEtat(QStringLiteral("InterroPOP3"), 0);
    for (const char* n : {"MAJsuivi", "CreactionProspect", "RecupPJ"})
        EXPECT_EQ(e.etat(u8(n)), 1) << n;
    EXPECT_EQ(state().setting(QStringLiteral("RecupPJ")), QStringLiteral("1"));
    // MAJsuivi is still ticked from the cascade above, so ticking InterroMSO must leave this
    // cleared box alone.
    e.setEtat(QStringLiteral("CreactionProspect"), 0);
    e.setEtat(QStringLiteral("InterroMSO"), 1);
    EXPECT_EQ(e.etat(QStringLiteral("CreactionProspect")), 0);

    // A filling with InterroPOP3 saved on leaves the other boxes as saved.
    state().setSetting(QStringLiteral("InterroPOP3"), QStringLiteral("1"));
    // A saved pair the cascade would not produce: if it ran during the filling, MAJsuivi would end
    // at 1.
    state().setSetting(QStringLiteral("MAJsuivi"), QStringLiteral("0"));
    EditionParametres f;
    f.ChargerDepuisPrincipale();
    EXPECT_EQ(f.etat(QStringLiteral("InterroPOP3")), 1);
    EXPECT_EQ(f.etat(QStringLiteral("MAJsuivi")), 0);

    // "0" and "2" tick the button of that number, "7" matches none of the three, and "abc" counts
    // as 0. The conditional operator binds last, so the whole test before it decides between 1 and
    // 0.
    for (const char* t : {"0", "2", "7", "abc"}) {
        e.setTexte(QStringLiteral("TypeEnvoi"), u8(t));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(e.etat(QStringLiteral("Choix(%1)").arg(i)), u8(t) == QString::number(i) || (i == 0 && u8(t) == u8("abc")) ? 1 : 0)
                << t << " " << i;
    }
}

// Dialing modes exclude each other; caller identification drives its three boxes.
TEST_F(Pages, TelephonyPageHandlers)
{
    EditionParametres e;
    // No filling takes place here; the handlers answer to setEtat alone.
    e.setEtat(QStringLiteral("UtiliserFixe"), 1);
    e.setEtat(QStringLiteral("UtiliserSkype"), 1);
    EXPECT_EQ(e.etat(QStringLiteral("UtiliserFixe")), 0);
    e.setEtat(QStringLiteral("Numeroteur"), 1);
    for (const char* n : {"UtiliserFixe", "UtiliserSkype", "UtiliserXLite"})
        EXPECT_EQ(e.etat(u8(n)), 0) << n;
    // Clearing the current mode brings none of the others back, so all four may be off together.
    e.setEtat(QStringLiteral("Numeroteur"), 0);
    for (const char* n : {"UtiliserFixe", "UtiliserSkype", "Numeroteur", "UtiliserXLite"})
        EXPECT_EQ(e.etat(u8(n)), 0) << n;

    // Ticking this box also ticks its three dependants, which is why CreerTel is found at 1 below
    // without having been set. MajTel is then cleared by hand to see what the next ticking does to
    // it.
    e.setEtat(QStringLiteral("PresentationNumero"), 1);
    e.setEtat(QStringLiteral("MajTel"), 0);
    // Clearing disables the three boxes but does not untick them.
    e.setEtat(QStringLiteral("PresentationNumero"), 0);
    for (const char* n : {"CreerTel", "MajTel", "InformerTel"})
        EXPECT_FALSE(e.actif(u8(n))) << n;
    EXPECT_EQ(e.etat(QStringLiteral("CreerTel")), 1);  // kept
    // Ticking again enables the three boxes and ticks MajTel anew, so the choice made by hand
    // above is not remembered.
    e.setEtat(QStringLiteral("PresentationNumero"), 1);
    EXPECT_EQ(e.etat(QStringLiteral("MajTel")), 1);
    EXPECT_TRUE(e.actif(QStringLiteral("InformerTel")));
}

// The modem test on a pseudo-terminal whose other end answers as a modem would.
TEST_F(Pages, ModemTestOnAPseudoTerminal)
{
    // socat joins two pseudo-terminals: what the program writes to "modem" is read from "pair",
    // and the reverse. Raw mode without echo keeps the commands and answers unchanged.
    QProcess socat;
    const QString lien = QDir(dossier).filePath(QStringLiteral("modem")), pair = QDir(dossier).filePath(QStringLiteral("pair"));
    socat.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + lien, QStringLiteral("pty,raw,echo=0,link=") + pair});
    if (!socat.waitForStarted(3000))
        GTEST_SKIP() << "socat is not available";
    // A started process does not mean that its links exist yet, so this waits for both, up to 50
    // times 50 ms, while events keep running.
    for (int i = 0; i < 50 && !(QFile::exists(lien) && QFile::exists(pair)); ++i)
        waitProcessingEvents(50);
    ASSERT_TRUE(QFile::exists(pair));

    // Each case gives the commands the false modem accepts, then what the test must send, how
    // often it pauses and what it shows. Accepting AT+VCID=1 stops the search after one pause.
    // Accepting ATZ alone runs through all six caller-number commands, with five pauses between
    // them. Refusing ATZ ends the test at once, with no pause.
    const struct {
        QStringList acceptes;
        QStringList envoyes;
        int pauses;
        QStringList messages;
    } cas[] = {
        {{QStringLiteral("ATZ"), QStringLiteral("AT+VCID=1")},
         {QStringLiteral("ATZ"), QStringLiteral("AT#CID=1"), QStringLiteral("AT+VCID=1")},
         1,
         {QStringLiteral("Connexion correcte au modem")}},
        {{QStringLiteral("ATZ")},
         {QStringLiteral("ATZ"), QStringLiteral("AT#CID=1"), QStringLiteral("AT+VCID=1"), QStringLiteral("AT#CLS=8#CID=1"),
          QStringLiteral("AT#CID=2"), QStringLiteral("AT%CCID=1"), QStringLiteral("AT%CCID=2")},
         5,
         {u8("[sablier] Votre modem semble ne pas être compatible avec la présentation du numéro"),
          QStringLiteral("Connexion correcte au modem")}},
        {{}, {QStringLiteral("ATZ")}, 0, {u8("[sablier] Le modem 56Kb ne répond pas")}},
    };
    for (const auto& c : cas) {
        QSerialPort modemFictif(pair);
        ASSERT_TRUE(modemFictif.open(QIODevice::ReadWrite));
        QStringList recus;
        // A command may arrive in pieces or several at a time, so bytes gather here and are taken
        // out one carriage return at a time.
        QByteArray tampon;
        QObject::connect(&modemFictif, &QSerialPort::readyRead, [&] {
            tampon += modemFictif.readAll();
            int fin;
            while ((fin = tampon.indexOf('\r')) >= 0) {
                const QString cmd = QString::fromLatin1(tampon.left(fin)).trimmed();
                tampon.remove(0, fin + 1);
                // Blank lines are neither recorded nor answered; an answer to one would be read as
                // the reply to some command.
                if (cmd.isEmpty())
                    continue;
                recus += cmd;
                modemFictif.write(c.acceptes.contains(cmd) ? "\r\nOK\r\n" : "\r\nERROR\r\n");
            }
        });
        EditionParametres e;
        // The port field takes a device path here, where its default is the number 3.
        e.setTexte(QStringLiteral("PortCOM"), lien);
        QList<int> pauses;
        // Records each pause instead of waiting, so the case checks both their number and their
        // 300 ms length.
        e.attendre = [&](int ms) { pauses += ms; };
        // The hourglass lasts while the modem is asked; the final message comes without it.
        bool occupe = false;
        int bascules = 0;
        e.sablier = [&](const QString& controle, bool on) {
            EXPECT_TRUE(controle.isEmpty());
            occupe = on;
            ++bascules;
        };
        QStringList montres;
        // Marks a message shown while the hourglass is on, which lets the expected texts tell a
        // warning given during the dialogue from the closing message.
        const MessageHandler avant = setMessageHandler([&](const QString& texte, int) {
            montres += (occupe ? QStringLiteral("[sablier] ") : QString()) + texte;
            return int(ReponseNon);
        });
        e.cliquer(QStringLiteral("Label4"));
        // Put back before the checks, as the handler refers to local variables of this round.
        setMessageHandler(avant);
        EXPECT_EQ(recus, c.envoyes);
        EXPECT_EQ(pauses, QList<int>(c.pauses, 300));
        EXPECT_EQ(montres, c.messages);
        EXPECT_FALSE(occupe);
        // Two calls in all: the hourglass goes on once and off once, whatever the modem answered.
        EXPECT_EQ(bascules, 2);
        EXPECT_TRUE(modem().isOpen());  // the port stays open after the test
        // modem() is shared by the whole program, and the next round opens the same link again.
        modem().close();
    }
    socat.terminate();
    socat.waitForFinished(3000);
}

// The read test against the test POP3 server: the report lines and the count, the wrong
// password and the wrong port, never the password itself.
TEST_F(Pages, ReadTestAgainstTheTestServer)
{
    if (!test::pop3Available())
        GTEST_SKIP() << "no test POP3 server (ORV_TEST_POP3_* unset)";
    test::Pop3Mailbox boite;
    ASSERT_TRUE(boite.ok());
    // Two messages, so that the count in the report can be checked against a known number.
    boite.add("From: a@b.fr\r\nSubject: un\r\n\r\ncorps\r\n");
    boite.add("From: a@b.fr\r\nSubject: deux\r\n\r\ncorps\r\n");
    state().setSetting(QStringLiteral("CertificatsAC"), boite.caFile());
    state().DebugMode = 1;  // every log written, so none may hold the password
    const QString bon = boite.password();
    // One case for each outcome: a good login, a refused password, and port 1, where no mail
    // server is expected to answer. The texts are compared by their start, which leaves the rest
    // of the report free.
    const struct {
        QString motDePasse;
        int port;
        QString debut;
    } cas[] = {{bon, boite.stlsPort(), u8("Authentification réussie\r\nNombre emails dans la boite : 2\r\nLes paramètres POP sont bien configurés")},
               {QStringLiteral("mauvais-secret"), boite.stlsPort(), u8("Echec d'authentification\r\nVeuillez vérifier votre nom d'utilisateur")},
               {bon, 1, u8("Connexion au serveur en échec\r\nVeuillez vérifier l'adresse et le port de votre serveur POP\r\n")}};
    for (const auto& c : cas) {
        EditionParametres e;
        // Blanks around the host must not reach the connection, and the trimmed name is what the
        // state holds after the test.
        e.setTexte(QStringLiteral("POP3"), QStringLiteral("  ") + boite.host() + QStringLiteral(" "));
        e.setTexte(QStringLiteral("PorPOP"), QString::number(c.port));
        e.setTexte(QStringLiteral("CodeUtilisateur"), boite.user());
        e.setTexte(QStringLiteral("MotDePasse"), c.motDePasse);
        e.setTexte(QStringLiteral("CertificatsAC"), boite.caFile());  // the page's field is what the test uses
        MessageRecorder rec;
        e.cliquer(QStringLiteral("tester"));
        const QString t = e.texte(QStringLiteral("Text1"));
        EXPECT_TRUE(t.startsWith(c.debut)) << t.toStdString();
        // Checked for the refused password as well as the right one, since the failure report
        // could just as easily repeat it.
        EXPECT_FALSE(t.contains(c.motDePasse)) << t.toStdString();
        EXPECT_TRUE(e.visible(QStringLiteral("Text1")));
        // Success and failure are both reported in the page's text field; a box is kept for
        // missing parameters, as checked at the end of this test.
        EXPECT_TRUE(rec.shown.isEmpty());
        EXPECT_EQ(state().setting(QStringLiteral("POP3")), boite.host());  // trimmed into the main window
    }
    const QDir logs(logFolder());
    // Reads every file of the log folder, for both passwords, once all three cases have run.
    for (const QString& nom : logs.entryList(QDir::Files)) {
        QFile f(logs.filePath(nom));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString texte = QString::fromUtf8(f.readAll());
        EXPECT_FALSE(texte.contains(bon)) << nom.toStdString();
        EXPECT_FALSE(texte.contains(QStringLiteral("mauvais-secret"))) << nom.toStdString();
    }
    state().DebugMode = 0;
    EditionParametres vide;
    // Blanks alone count as no server name, so the test ends with a box and not a failed
    // connection.
    vide.setTexte(QStringLiteral("POP3"), QStringLiteral("   "));
    MessageRecorder rec;
    vide.cliquer(QStringLiteral("tester"));
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_EQ(rec.shown[0].texte, u8("Vous devez renseigner les paramètres de messagerie"));
}

// A server whose certificate comes from an authority the program was not given: the test
// names the certificate beside the address message; the authority's file typed on the page
// is used at once, before any save.
TEST_F(Pages, ReadTestNamesARefusedCertificate)
{
    if (!test::pop3Available())
        GTEST_SKIP() << "no test POP3 server (ORV_TEST_POP3_* unset)";
    test::Pop3Mailbox boite;
    ASSERT_TRUE(boite.ok());
    boite.add("From: a@b.fr\r\nSubject: un\r\n\r\ncorps\r\n");
    // An authority other than the one that signed the test server's certificate, which is what
    // makes the first two cases fail.
    const QString autre = qEnvironmentVariable("ORV_TEST_OTHER_CA_FILE");
    // STLS on the plain port when offered (SSL off), or TLS from the first byte.
    const struct {
        QString ac;
        int port;
        bool ssl;
        QString texte;
    } cas[] = {
        {autre, boite.stlsPort(), false,
         u8("Connexion au serveur en échec\r\nVeuillez vérifier l'adresse et le port de votre serveur POP\r\n"
            "Certificat du serveur non reconnu : autorité de certification inconnue\r\n")},
        {autre, boite.tlsPort(), true,
         u8("Connexion au serveur en échec\r\nVeuillez vérifier l'adresse et le port de votre serveur POP\r\n"
            "Certificat du serveur non reconnu : autorité de certification inconnue\r\n")},
        {boite.caFile(), boite.tlsPort(), true, u8("Authentification réussie\r\nNombre emails dans la boite : 1\r\n")},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.port);
        // Emptied in each round, so the authority can come only from the field typed on the page
        // below.
        state().setSetting(QStringLiteral("CertificatsAC"), QString());
        EditionParametres e;
        e.setTexte(QStringLiteral("POP3"), boite.host());
        e.setTexte(QStringLiteral("PorPOP"), QString::number(c.port));
        // Written into the state and not through the box, whose handler would apply the port rule;
        // the port stays the one of the case.
        state().setSetting(QStringLiteral("Pop3SSL"), c.ssl ? QStringLiteral("1") : QStringLiteral("0"));
        e.setTexte(QStringLiteral("CodeUtilisateur"), boite.user());
        e.setTexte(QStringLiteral("MotDePasse"), boite.password());
        e.setTexte(QStringLiteral("CertificatsAC"), c.ac);
        MessageRecorder rec;
        e.cliquer(QStringLiteral("tester"));
        const QString t = e.texte(QStringLiteral("Text1"));
        EXPECT_TRUE(t.startsWith(c.texte)) << t.toStdString();
        EXPECT_TRUE(rec.shown.isEmpty());
    }
}

// The tunnel's address "127.0.0.1" is tested as the pick-up reads it: the server behind the
// tunnel over TLS, or, without a configuration for the port, nothing tried and the reason.
TEST_F(Pages, ReadTestOfTheTunnelAddressFollowsThePickUpsRule)
{
    if (!test::pop3Available())
        GTEST_SKIP() << "no test POP3 server (ORV_TEST_POP3_* unset)";
    test::Pop3Mailbox boite;
    ASSERT_TRUE(boite.ok());
    boite.add("From: a@b.fr\r\nSubject: un\r\n\r\ncorps\r\n");
    // The tests set Chemin to this folder, and the tunnel's configuration is looked for in its
    // stunnel subfolder.
    const QString conf = QDir(dossier).filePath(QStringLiteral("stunnel/stunnel.conf"));
    // Both written configurations lead to the same real server, so the accept line alone separates
    // them: port 25 does not match the 1110 typed on the page, port 1110 does.
    const QString cible = QStringLiteral("connect = %1:%2\r\n").arg(boite.host()).arg(boite.tlsPort());
    const struct {
        QString configuration;  // none when empty
        QString debut;
    } cas[] = {
        {QString(), u8("Connexion au serveur en échec\r\n") + texteTunnelAbsent(QStringLiteral("POP3"), QStringLiteral("1110"))},
        {QStringLiteral("[ssmtp]\r\naccept = 127.0.0.1:25\r\n") + cible,
         u8("Connexion au serveur en échec\r\nL'adresse « 127.0.0.1 » du serveur POP3 est réservée au tunnel TLS local "
            "(stunnel) : sa configuration ") + conf + u8(" ne prévoit pas le port 1110. Pour un serveur de messagerie "
                                                         "installé sur ce poste, indiquez « localhost ».")},
        {QStringLiteral("[pop3s]\r\naccept = 127.0.0.1:1110\r\n") + cible,
         u8("Authentification réussie\r\nNombre emails dans la boite : 1\r\n")},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.configuration.toStdString());
        // Without this, a case that expects no configuration, or another one, could read the file
        // of the round before.
        QFile::remove(conf);
        if (!c.configuration.isEmpty()) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(conf).absolutePath()));
            ASSERT_TRUE(EcrireFichier(conf, c.configuration, 0));
        }
        // The box stays off in all cases. The last one still succeeds on the server's TLS port, so
        // the tunnel's address must bring TLS by itself.
        state().setSetting(QStringLiteral("Pop3SSL"), QStringLiteral("0"));
        EditionParametres e;
        e.setTexte(QStringLiteral("POP3"), QStringLiteral("127.0.0.1"));
        e.setTexte(QStringLiteral("PorPOP"), QStringLiteral("1110"));
        e.setTexte(QStringLiteral("CodeUtilisateur"), boite.user());
        e.setTexte(QStringLiteral("MotDePasse"), boite.password());
        e.setTexte(QStringLiteral("CertificatsAC"), boite.caFile());
        MessageRecorder rec;
        // The test starts no tunnel and nothing is set to listen on 1110; reaching the mailbox
        // means that the connect line was followed to the server directly.
        e.cliquer(QStringLiteral("tester"));
        const QString t = e.texte(QStringLiteral("Text1"));
        EXPECT_TRUE(t.startsWith(c.debut)) << t.toStdString();
        EXPECT_TRUE(rec.shown.isEmpty());
        // A test saves nothing: the address stays the tunnel's.
        EXPECT_EQ(state().setting(QStringLiteral("POP3")), QStringLiteral("127.0.0.1"));
    }
}

// "Configuration du tunnel TLS" on a workstation without one says so instead of doing nothing.
TEST_F(Pages, TunnelConfigurationLinkSaysWhenThereIsNone)
{
    EditionParametres e;
    MessageRecorder rec;
    // The folder is fresh, so no stunnel subfolder exists and the message must give the full path
    // that was looked for.
    e.cliquer(QStringLiteral("Image12"));
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_EQ(rec.shown[0].texte, u8("Aucune configuration de tunnel TLS sur ce poste : le fichier ")
                                      + QDir(dossier).filePath(QStringLiteral("stunnel/stunnel.conf")) + u8(" est introuvable."));
}

// The logo's address is quoted in its tag, so a path with a space keeps the tag whole.
TEST_F(Pages, LogoTagIsQuoted)
{
    // Hands the path back unchanged, so the tag can be compared with the chosen file without any
    // transfer.
    parametresHooks().envoyerImageFtp = [](const QString& chemin) { return chemin; };
    EditionParametres e;
    // Holds both a space and double quotes. The space is covered by the quoted attribute; the
    // quotes must become &quot; or they would end it early.
    e.choisirImage = [] { return QStringLiteral("/home/claire/Mes images/logo \"1\".png"); };
    e.setTexte(QStringLiteral("MaSignature"), QStringLiteral("<b>Claire</b>"));
    MessageRecorder rec;
    e.cliquer(QStringLiteral("InsererLogo"));
    EXPECT_EQ(e.texte(QStringLiteral("MaSignature")),
              QStringLiteral("<b>Claire</b>\r\n<img src=\"/home/claire/Mes images/logo &quot;1&quot;.png\">"));
    ASSERT_EQ(rec.shown.size(), 1);
}

// The account text shows "Se connecter" only for an address; anything else forgets the
// connection.
TEST_F(Pages, GoogleAccountText)
{
    // What counts is a dot after the "@": "claire.martin@gmail" has its dot before it and is
    // refused, and "claire.gmail.com" has no "@" at all.
    const struct {
        const char* compte;
        bool valide;
    } cas[] = {{"claire@gmail.com", true}, {"claire@gmail", false}, {"claire.martin@gmail", false},
               {"c.martin@gmail.com", true}, {"", false}, {"claire.gmail.com", false}};
    int effacements = 0;
    parametresHooks().googleEffacerAutorisation = [&] { ++effacements; };
    for (const auto& c : cas) {
        EXPECT_EQ(compteGoogleValide(u8(c.compte)), c.valide) << c.compte;
        EditionParametres e;
        // A calendar id and a list are put in place first, so that forgetting them can be seen.
        state().setSetting(QStringLiteral("AgendaId"), QStringLiteral("id1"));
        state().setField(QStringLiteral("Google.ListeAgenda"), QStringList{QStringLiteral("Perso")});
        // Counts from here, so that what the typing below causes is measured alone.
        effacements = 0;
        e.setTexte(QStringLiteral("GoogleAccount"), u8(c.compte));
        if (*c.compte) {
            EXPECT_EQ(e.visible(QStringLiteral("Label11")), c.valide) << c.compte;
        }
        // One erasure for a text that is no address; none for a valid account, nor for a blank
        // one.
        EXPECT_EQ(effacements, c.valide || !*c.compte ? 0 : 1) << c.compte;
        if (!c.valide && *c.compte) {
            EXPECT_EQ(state().setting(QStringLiteral("AgendaId")), QString());
            EXPECT_TRUE(state().field(QStringLiteral("Google.ListeAgenda")).toStringList().isEmpty());
        }
    }
}

// The calendar list offers the calendars the account owns; an empty "items" selects nothing.
TEST_F(Pages, GoogleCalendarList)
{
    QFile f(test::dataFile(QStringLiteral("users/calendarlist.json")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString reponse = QString::fromUtf8(f.readAll());
    const ListeAgendasGoogle l = lireListeAgendas(reponse);
    EXPECT_EQ(l.elements, 4);
    EXPECT_EQ(l.noms, (QStringList{u8("Recrutement"), u8("Entretiens été")}));
    EXPECT_EQ(l.ids, (QStringList{QStringLiteral("recrutement@group.calendar.google.com"), QStringLiteral("claire@gmail.com")}));

    // The hook below refers to this variable, so assigning to it later changes what the next click
    // receives.
    QString reponseCourante = reponse;
    parametresHooks().googleInitialiser = [] { return GoogleConnexion{false, true}; };
    parametresHooks().googleListeAgendas = [&] { return reponseCourante; };
    // One id is known to exist and any other is reported gone, which includes the id of the first
    // calendar.
    parametresHooks().googleAgendaExiste = [](const QString& id) {
        return id == QLatin1String("claire@gmail.com") ? AgendaGoogle::Existe : AgendaGoogle::Disparu;
    };
    EditionParametres e;
    e.setTexte(QStringLiteral("GoogleAccount"), QStringLiteral("claire@gmail.com"));
    e.cliquer(QStringLiteral("Label11"));
    EXPECT_EQ(e.controle(QStringLiteral("ListeAgenda")).elements, l.noms);
    // With no calendar chosen before, the first of the list is selected, and its name and id are
    // stored together.
    EXPECT_EQ(state().setting(QStringLiteral("AgendaId")), l.ids[0]);
    EXPECT_EQ(e.texte(QStringLiteral("GoogleAgenda")), QStringLiteral("Recrutement"));
    // Choosing a line must change both settings; a name stored with the id of another calendar
    // would synchronise the wrong one.
    e.setIndice(QStringLiteral("ListeAgenda"), 1);
    EXPECT_EQ(state().setting(QStringLiteral("GoogleAgenda")), u8("Entretiens été"));
    EXPECT_EQ(state().setting(QStringLiteral("AgendaId")), QStringLiteral("claire@gmail.com"));

    reponseCourante = QStringLiteral("{\"kind\": \"calendar#calendarList\", \"items\": []}");
    e.cliquer(QStringLiteral("Label11"));
    // An empty answer clears the list and its ids, so lines from the first click cannot be chosen
    // any more.
    EXPECT_TRUE(e.controle(QStringLiteral("ListeAgenda")).elements.isEmpty());
    EXPECT_TRUE(state().field(QStringLiteral("Google.ListeAgendasIds")).toStringList().isEmpty());
    EXPECT_EQ(state().setting(QStringLiteral("AgendaId")), QStringLiteral("claire@gmail.com"));  // nothing selected anew
}

// Ticking the Google box creates the synchronisation table on a base lacking it.
TEST_F(Pages, GoogleBoxCreatesTheSyncTable)
{
    // The load created the table, so it is dropped to obtain a base lacking it. The drop itself
    // must succeed, or the test would prove nothing.
    ASSERT_TRUE(OuvrirBase().execute(QStringLiteral("Drop table SyncGCal")));
    ASSERT_FALSE(TableExiste(QStringLiteral("SyncGCal")));
    EditionParametres e;
    MessageRecorder rec;
    e.setEtat(QStringLiteral("UseGoogleAccount"), 1);
    EXPECT_TRUE(TableExiste(QStringLiteral("SyncGCal")));
    // An insert naming the four columns checks the table's structure as well as its existence.
    EXPECT_TRUE(OuvrirBase().execute(QStringLiteral("Insert into SyncGCal (AgendaId, EventId, NumEvt, Deleted) values ('a', 'e', '12', 0)")));
    EXPECT_TRUE(rec.shown.isEmpty());
}

// Unlocking twice the same day; the missing log; the cache reset while another copy runs.
TEST_F(Pages, MaintenanceOperations)
{
    Clock::setFixed(QDateTime(QDate(2026, 12, 17), QTime(9, 0)));
    {
        MessageRecorder rec;
        // The first call stores the fixed day in DateVerrou; the second finds that same day there
        // and only reports it. The clock is fixed so that midnight cannot fall between the two.
        DeverrouillerBase();
        DeverrouillerBase();
        ASSERT_EQ(rec.shown.size(), 2);
        const QString d = QDir::toNativeSeparators(dossier);
        EXPECT_EQ(rec.shown[0].texte, u8("La base est déverrouillée pour la journée. (") + d + QLatin1Char(')'));
        EXPECT_EQ(rec.shown[1].texte, u8("La base de données est déjà déverrouillée (") + d + QLatin1Char(')'));
        EXPECT_EQ(state().setting(QStringLiteral("DateVerrou")), QStringLiteral("17/12/2026"));
    }
    EditionParametres e;
    {
        MessageRecorder rec;
        // No log was written in this fresh folder, and a missing file gives the same message as an
        // empty one.
        e.cliquer(QStringLiteral("Label14"));
        ASSERT_EQ(rec.shown.size(), 1);
        EXPECT_EQ(rec.shown[0].texte, QStringLiteral("Votre fichier log est vide"));
    }

    // The cache file exists and the box is ticked; another copy of the program runs.
    const QString cache = QDir(dossier).filePath(QStringLiteral("cache.dat"));
    QFile c(cache);
    ASSERT_TRUE(c.open(QIODevice::WriteOnly));
    // An empty file is enough, since the checks below look at whether it exists.
    c.close();
    state().setSetting(QStringLiteral("BaseSynchro"), cache);
    // The file is there but the mode is off: one of the two conditions is missing, so the click
    // ends with this single message and asks nothing.
    e.setEtat(QStringLiteral("ModeSynchro"), 0);
    {
        MessageRecorder rec(ReponseOui);
        e.cliquer(QStringLiteral("Label18"));
        ASSERT_EQ(rec.shown.size(), 1);
        EXPECT_EQ(rec.shown[0].texte, u8("Pas de fichier cache ou bien le mode synchro n'est pas activé"));
    }
    e.setEtat(QStringLiteral("ModeSynchro"), 1);
    ASSERT_TRUE(platform::InstanceRegistry::registerSelf());
    QDir().mkpath(platform::InstanceRegistry::folder());
    // Imitates another running copy: process 1 exists on any Unix system, and the host name is
    // this machine's, so the entry looks alive and local.
    const QString autre = QDir(platform::InstanceRegistry::folder()).filePath(QStringLiteral("1.lock"));
    QFile l(autre);
    ASSERT_TRUE(l.open(QIODevice::WriteOnly));
    l.write("1\norvelle\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    l.close();
    bool redemarre = false;
    e.redemarrer = [&] { redemarre = true; };
    {
        MessageRecorder rec(ReponseOui);
        e.cliquer(QStringLiteral("Label18"));
        // The first message is the question, answered yes; the second reports the failure. The
        // cache must then still exist and no restart may follow.
        ASSERT_EQ(rec.shown.size(), 2);
        EXPECT_TRUE(rec.shown[1].texte.startsWith(u8("Problème de suppression du cache.")));
    }
    EXPECT_TRUE(QFile::exists(cache));
    EXPECT_FALSE(redemarre);
    // With the other copy's entry gone, the same click and answer now delete the cache, ask for
    // the restart and set the stop flag.
    QFile::remove(autre);
    {
        MessageRecorder rec(ReponseOui);
        e.cliquer(QStringLiteral("Label18"));
    }
    EXPECT_FALSE(QFile::exists(cache));
    EXPECT_TRUE(redemarre);
    EXPECT_TRUE(state().Terminer);
    // Withdraws this process from the registry, which does not belong to the test's folder and
    // would keep the entry.
    platform::InstanceRegistry::unregisterSelf();
}

// Deferred writing: the first switch asks; "Annuler" leaves the box unticked in the window, the
// main window and the saved row (the next start must not run on a refused local copy);
// confirming restarts; once the folder exists the save points at the local copy.
TEST_F(Pages, SynchronisedModeSwitch)
{
    const QString dossierLocal = QFileInfo(cheminBaseSynchro(dossier)).absolutePath();
    // The three stages depend on whether this folder exists, so one left by an interrupted run
    // must go first.
    QDir(dossierLocal).removeRecursively();
    auto ligne = [] {
        return OuvrirBase().scalar(QStringLiteral("Select Parametres from Utilisateurs where UserName = 'claire'")).toString();
    };
    {
        EditionParametres e;
        e.ChargerDepuisPrincipale();
        e.setEtat(QStringLiteral("ModeSynchro"), 1);
        QStringList questions;
        // Keeps the question and refuses it, as "Annuler" would.
        e.confirmerSynchro = [&](const QString& q) { questions += q; return false; };
        MessageRecorder rec;
        // A refusal cancels the switch but not the save: the end is the ordinary one, and the row
        // is written with ModeSynchro=0.
        EXPECT_EQ(e.enregistrer(), FinEnregistrement::Effectue);
        ASSERT_EQ(questions.size(), 1);
        EXPECT_TRUE(questions[0].startsWith(u8("Vous avez choisi de fonctionner en mode synchronisation")));
        EXPECT_EQ(e.etat(QStringLiteral("ModeSynchro")), 0);
        EXPECT_EQ(state().setting(QStringLiteral("ModeSynchro")), QStringLiteral("0"));
        EXPECT_TRUE(ligne().contains(QStringLiteral("ModeSynchro=0\r\n")));
        // A refused switch must not prepare the local folder, whose presence would make the next
        // save skip the question.
        EXPECT_FALSE(QDir(dossierLocal).exists());
    }
    {
        EditionParametres e;
        e.ChargerDepuisPrincipale();
        e.setEtat(QStringLiteral("ModeSynchro"), 1);
        e.setEtat(QStringLiteral("NePasExecuterProcessus"), 1);
        e.confirmerSynchro = [](const QString&) { return true; };
        bool redemarre = false;
        e.redemarrer = [&] { redemarre = true; };
        MessageRecorder rec;
        EXPECT_EQ(e.enregistrer(), FinEnregistrement::Redemarrage);
        EXPECT_TRUE(redemarre);
        EXPECT_TRUE(state().Terminer);  // ends at once, nothing more written
        // The confirmed switch left the stop flag on, and a save made while it is on writes
        // nothing; the last stage needs it off.
        state().Terminer = false;
        EXPECT_TRUE(ligne().contains(QStringLiteral("ModeSynchro=1\r\n"))) << ligne().toStdString();
        // Created by the confirmed switch; the last stage relies on finding it.
        EXPECT_TRUE(QDir(dossierLocal).exists());
    }
    {
        bool menus = true;
        // Starts from true, so the false checked below can come only from the hook being called to
        // turn the menus off.
        parametresHooks().menusCandidatSynchro = [&](bool actifs) { menus = actifs; };
        EditionParametres e;
        e.ChargerDepuisPrincipale();
        e.setEtat(QStringLiteral("ModeSynchro"), 1);
        // The folder now exists, so the question must not come back; being called at all fails the
        // test.
        e.confirmerSynchro = [](const QString&) { ADD_FAILURE() << "asked again"; return false; };
        MessageRecorder rec;
        EXPECT_EQ(e.enregistrer(), FinEnregistrement::Effectue);
        EXPECT_EQ(state().setting(QStringLiteral("BaseSynchro")), cheminBaseSynchro(dossier));
        EXPECT_FALSE(menus);
    }
    // Leaves no local copy behind, since its presence changes how a later save behaves.
    QDir(dossierLocal).removeRecursively();
}
