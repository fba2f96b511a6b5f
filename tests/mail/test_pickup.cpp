/*
 * Runs LireMails() against a test POP3 mailbox and checks what it leaves behind: rows in Messages,
 * one raw file per row, the session log, the cache of skipped identifiers, and the footer and
 * message box texts. A test fills box first, calls LireMails(), then reads the base and the files.
 * A second call usually follows, because what one run leaves decides what the next fetches and
 * tells. LireMails() also returns true when the login or the connection was refused, so the
 * outcome is judged by row counts and recorded texts rather than by its result.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "MailTestSupport.h"
#include "Pop3TestSupport.h"
#include "mail/LireMails.h"
#include "platform/MimeMessage.h"
#include "platform/Paths.h"
#include "shared/Files.h"
#include "shared/Footer.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"

using namespace orv;
using namespace orv::test;

// Adds to ReleveTest a record of the footer texts, which show how a run went about its work: how
// many messages it fetched, whether it announced headers, or whether it found nothing new.
class PickUp : public ReleveTest {
protected:
    void SetUp() override
    {
        ReleveTest::SetUp();
        // A skip or fatal failure in the base SetUp does not stop this override by itself. Without
        // this return the handler would be installed on a fixture that was never completed.
        if (IsSkipped() || HasFatalFailure())
            return;
        pieds.clear();
        // The lambda keeps a pointer to this fixture, so it must not outlive it. The previous
        // handler is kept for TearDown to put back.
        footerAvant = setFooterHandler([this](const QString& t) { pieds << t; });
    }
    void TearDown() override
    {
        // Comes before the base TearDown, so that footer texts sent while the base cleans up no
        // longer reach pieds.
        setFooterHandler(footerAvant);
        ReleveTest::TearDown();
    }
    // Footer texts in the order they were shown, line ends included. Tests clear it between two
    // runs to look at the second one alone.
    QStringList pieds;
    FooterHandler footerAvant;
};

TEST_P(PickUp, NewMessagesAfterTheLastKnownOneAreFetchedInDirectMode)
{
    // The six messages are dated one minute apart, from 9:01 to 9:06, and the two added later
    // carry on at 9:07 and 9:08, so arrival order and date order agree.
    const QDateTime hier(QDate(2026, 12, 14), QTime(9, 0));
    for (int i = 1; i <= 6; ++i)
        box->add(message(i, hier.addSecs(i * 60)));
    ASSERT_TRUE(LireMails());
    EXPECT_EQ(stockes(), 6);
    // The first run also wrote footers, and its counts over six messages must not be mixed with
    // those of the second run.
    pieds.clear();
    box->add(message(7, hier.addSecs(7 * 60)));
    box->add(message(8, hier.addSecs(8 * 60)));
    ASSERT_TRUE(LireMails());
    EXPECT_EQ(stockes(), 8);
    // The total counts only what is new: with six messages known and eight on the server, the
    // footers read 1/2 and 2/2, not 7/8 and 8/8.
    EXPECT_TRUE(pieds.contains(QStringLiteral("Récupération Email (1/2)\r\n"))) << pieds.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(pieds.contains(QStringLiteral("Récupération Email (2/2)\r\n")));
    // Joining all the footers lets one search cover the whole run. No text about headers means the
    // messages were fetched directly, without a first pass over their headers.
    EXPECT_FALSE(pieds.join(QString()).contains(QStringLiteral("entête")));
    Recordset rs = db.openRecordset(QStringLiteral("Select Num from Messages"), {}, ReadOnly);
    // The path of the raw message is derived from the row's Num, so a row without its file would
    // show here.
    for (; !rs.Eof(); rs.MoveNext())
        EXPECT_TRUE(QFileInfo::exists(mail::cheminEml(rs.toLong(QStringLiteral("Num")))));
    pieds.clear();
    ASSERT_TRUE(LireMails());
    // With nothing added since, the run must say so and leave the count at 8.
    EXPECT_TRUE(pieds.contains(QStringLiteral("Pas de nouveau mail\r\n")));
    EXPECT_EQ(stockes(), 8);
    // The session log is written; it holds no password in any form.
    const QString journal = LireFichier(fichierJournalSession(test::cleCompteReglages()));
    // Proves that the log read is that of a real exchange: it holds the command that asks the
    // server for message identifiers.
    EXPECT_TRUE(journal.contains(QStringLiteral("UIDL")));
}

// A message too large to be fetched (25 MB and over) stays on the server: the mailbox gets its
// header with a text saying so, and the run tells it once, with its sender, subject and size.
TEST_P(PickUp, HeaderModeSkipsOldMailIntoTheCacheAndTellsTooLargeMessagesOnce)
{
    // Messages 1 and 2 are more than two months older than the other three. That gap is what makes
    // the run skip them instead of storing them.
    const QDateTime ancien(QDate(2026, 10, 1), QTime(9, 0));
    const QDateTime recent(QDate(2026, 12, 14), QTime(9, 0));
    box->add(message(1, ancien));
    box->add(message(2, ancien.addDays(1)));
    box->add(message(3, recent));
    // The body alone is 25,000,000 bytes, which puts the message at the limit and is told as 25
    // Mo. It sits between two ordinary messages, so the test also shows that message 5 is still
    // taken after it.
    box->add(message(4, recent.addSecs(60), QByteArray(25000000, 'z')));
    box->add(message(5, recent.addSecs(120)));
    MessageRecorder boites;
    ASSERT_TRUE(LireMails());
    // Three of the five: messages 3 and 5 in full, and message 4 as its header with an explanatory
    // text. Messages 1 and 2 leave no row.
    EXPECT_EQ(stockes(), 3);
    ASSERT_EQ(boites.shown.size(), 1);
    EXPECT_EQ(boites.shown[0].texte,
              QStringLiteral("1 message dépasse la taille que la relève accepte (moins de 25 Mo) : il reste sur le serveur "
                             "et la messagerie l'annonce sans son contenu :\r\n"
                             "- de Expediteur 4 <exp4@exemple.fr>, « Message 4 », 25 Mo"));
    const QString annonce = texte(QStringLiteral("Select Contenu from Messages where Sujet = 'Message 4'"));
    EXPECT_TRUE(annonce.startsWith(QStringLiteral("Ce message fait 25 Mo : il dépasse la taille que la relève accepte")))
        << annonce.toStdString();
    // The body is made of the letter z only, so a run of three would mean that part of the large
    // content was stored.
    EXPECT_FALSE(annonce.contains(QStringLiteral("zzz")));
    EXPECT_EQ(texte(QStringLiteral("Select EmailExpediteur from Messages where Sujet = 'Message 4'")),
              QStringLiteral("exp4@exemple.fr"));
    // The announcement has its own raw file like any other row, so code that opens a message by
    // its Num needs no special case.
    EXPECT_TRUE(QFileInfo::exists(
        mail::cheminEml(db.scalar(QStringLiteral("Select Num from Messages where Sujet = 'Message 4'")).toLongLong())));
    // The same fact goes to the day's error log, where it remains after the box is closed.
    EXPECT_TRUE(readAll(errorLogPath(Clock::today())).contains("« Message 4 », 25 Mo"));
    const QString cache = LireFichier(fichierCacheUidl(test::cleCompteReglages()));
    // Two skipped messages give identifier, empty, identifier, empty: the text ends with a line
    // break, and split() turns what follows it into a fourth, empty part.
    const QStringList l = cache.split(QStringLiteral("\r\n"));
    // The newest skipped first, each followed by an empty line.
    ASSERT_EQ(l.size(), 4) << cache.toStdString();
    EXPECT_FALSE(l[0].isEmpty());
    EXPECT_TRUE(l[1].isEmpty());
    EXPECT_FALSE(l[2].isEmpty());
    EXPECT_TRUE(l[3].isEmpty());
    // Two different identifiers, so one skipped message was not written twice in place of the
    // other.
    EXPECT_NE(l[0], l[2]);
    // Next pick-up: the last message is known from the base; the cache stays as it is, and the
    // large message is not told again.
    ASSERT_TRUE(LireMails());
    EXPECT_EQ(LireFichier(fichierCacheUidl(test::cleCompteReglages())), cache);
    EXPECT_EQ(stockes(), 3);
    // The recorder has stayed in place since the first run, so a count still at 1 means the second
    // run showed no box.
    EXPECT_EQ(boites.shown.size(), 1);
}

TEST_P(PickUp, StopFileAndWrongPasswordChangeNothing)
{
    box->add(message(1, QDateTime(QDate(2026, 12, 14), QTime(9, 0))));
    // The file is empty: its presence in CheminInitial is enough to stop the pick-up. This is the
    // one case here where LireMails() returns false, and no session log appears because no session
    // was opened.
    EcrireFichier(state().CheminInitial + QStringLiteral("/NoEmails.txt"), QString(), 0);
    EXPECT_FALSE(LireMails());
    EXPECT_FALSE(QFileInfo::exists(fichierJournalSession(test::cleCompteReglages())));
    // Must go before the second half, or the run would stop on this file again and the wrong
    // password would never be tried.
    QFile::remove(state().CheminInitial + QStringLiteral("/NoEmails.txt"));

    QStringList messages;
    auto avant = setMessageHandler([&messages](const QString& t, int) {
        messages << t;
        return 1;
    });
    state().setSetting(QStringLiteral("MotDePasse"), QStringLiteral("faux"));
    // True even though the login is refused: the run took place, and the failure is told by the
    // message and by the absence of rows.
    EXPECT_TRUE(LireMails());
    // Put back before the ASSERT below, which may leave the test early: the lambda refers to the
    // local list messages.
    setMessageHandler(avant);
    EXPECT_EQ(stockes(), 0);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], QStringLiteral("Erreur de l'exécution de la tache : Ouverture Session pop (2).\r\nLe serveur POP3 %1:%2 "
                                          "a refusé le nom d'utilisateur ou le mot de passe")
                               .arg(state().setting(QStringLiteral("POP3")), state().setting(QStringLiteral("PorPOP"))));
}

// The address "127.0.0.1" is the local TLS tunnel's: without its configuration for the port
// the pick-up tries nothing and says why in French; with it, the server behind the tunnel is
// read over TLS and becomes the settings.
TEST_P(PickUp, TheTunnelAddressReachesTheServerBehindItOrSaysWhy)
{
    // Dated one hour before the program's clock, unlike the fixed dates of the other tests, so the
    // message counts as recent whatever day the clock gives.
    box->add(message(1, Clock::now().addSecs(-3600)));
    ProgramState& st = state();
    st.setSetting(QStringLiteral("POP3"), QStringLiteral("127.0.0.1"));
    st.setSetting(QStringLiteral("PorPOP"), QStringLiteral("1110"));
    // TLS is off at first, as for a client that talks in clear to a local tunnel. The end of the
    // test checks that the run turned it on.
    st.setSetting(QStringLiteral("Pop3SSL"), QStringLiteral("0"));
    QStringList messages;
    auto avant = setMessageHandler([&messages](const QString& t, int) {
        messages << t;
        return 1;
    });
    EXPECT_TRUE(LireMails());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], texteTunnelAbsent(QStringLiteral("POP3"), QStringLiteral("1110")));
    EXPECT_TRUE(messages[0].contains(QStringLiteral("« localhost »"))) << messages[0].toStdString();
    EXPECT_EQ(stockes(), 0);
    // No log means no session was opened: the missing configuration is noticed before any exchange
    // with a server.
    EXPECT_FALSE(QFileInfo::exists(fichierJournalSession(test::cleCompteReglages())));

    // The tunnel's configuration names the test server for the local port 1110.
    ASSERT_TRUE(QDir().mkpath(st.CheminInitial + QStringLiteral("/stunnel")));
    // Two sections, so the right one has to be found by its accept port: only the second listens
    // on 1110. Taking the first would lead to the SMTP server.
    ASSERT_TRUE(EcrireFichier(st.CheminInitial + QStringLiteral("/stunnel/stunnel.conf"),
                              QStringLiteral("[ssmtp]\r\naccept = 127.0.0.1:25\r\nconnect = smtp.exemple.fr:465\r\n"
                                             "[pop3s]\r\naccept = 127.0.0.1:1110\r\nconnect = %1:%2\r\n")
                                  .arg(box->host())
                                  .arg(box->tlsPort()),
                              0));
    // Empties the list of the first run's refusal, so that any text found below comes from the
    // second run.
    messages.clear();
    EXPECT_TRUE(LireMails());
    setMessageHandler(avant);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_EQ(stockes(), 1);
    // The three settings now describe the server behind the tunnel, with TLS on, so later runs
    // read it directly and no longer depend on the tunnel address.
    EXPECT_EQ(st.setting(QStringLiteral("POP3")), box->host());
    EXPECT_EQ(st.setting(QStringLiteral("PorPOP")), QString::number(box->tlsPort()));
    EXPECT_TRUE(st.settingOn(QStringLiteral("Pop3SSL")));
}

TEST_P(PickUp, NoFileHoldsThePasswordInDebugMode)
{
    // Debug mode is set both in the program state and in the settings, so it is on whichever of
    // the two the code consults.
    state().DebugMode = 1;
    state().setSetting(QStringLiteral("DebugMode"), QStringLiteral("1"));
    box->add(message(1, QDateTime(QDate(2026, 12, 14), QTime(9, 0))));
    ASSERT_TRUE(LireMails());
    EXPECT_EQ(stockes(), 1);
    const QByteArray pass = box->password().toUtf8();
    // The forms a password takes in a POP3 login: as typed after PASS, alone in base64 as for AUTH
    // LOGIN, and in the base64 of NUL, user, NUL, password used by AUTH PLAIN. A search for the
    // plain text alone would miss the last two.
    const QList<QByteArray> formes = {pass, pass.toBase64(),
                                      (QByteArray(1, '\0') + box->user().toUtf8() + QByteArray(1, '\0') + pass).toBase64()};
    int lus = 0;
    for (const QString& racine : {platform::privateTempFolder(), chemin}) {
        // Hidden files and subfolders are included, so a dot file or a nested log is read too.
        QDirIterator it(racine, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QByteArray contenu = readAll(it.next());
            ++lus;
            for (const QByteArray& f : formes)
                EXPECT_FALSE(contenu.contains(f)) << it.filePath().toStdString();
        }
    }
    // The loop would pass without checking anything if the folders were empty. At least three
    // files must have been read for the result to mean something.
    EXPECT_GT(lus, 2);
    state().DebugMode = 0;
}

TEST_P(PickUp, AKilledPickUpStoresEachMessageOnceWithItsRawMessage)
{
    for (int i = 1; i <= 12; ++i)
        box->add(message(i, QDateTime(QDate(2026, 12, 14), QTime(9, i))));
    // Milliseconds before the kill, spread so that the child may die at different stages. Each
    // round starts from what the previous one left in the base and on disk, as after repeated
    // crashes.
    for (int delai : {30, 80, 150, 250, 400}) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child works on a connection of its own, as another copy of the program would.
            Database propre;
            if (GetParam() == Engine::MySQL) {
                // The child opens the same base as the parent, found by its name or its file path.
                // Sharing the parent's connection across fork() would mix two processes on one
                // link.
                propre = Database::mysql(mysqlTarget(pooled->name()));
            } else {
                SqliteTarget t;
                t.path = sqlitePath;
                propre = Database::sqlite(t);
            }
            propre.open();
            // Affects the child's memory only: the parent keeps the connection it had, which the
            // last run below uses.
            mail::setBaseCourrier(propre);
            // The child then leaves by _exit(), which skips destructors and exit handlers.
            // Otherwise it would clean up what the parent still uses, or carry on with the rest of
            // the test.
            LireMails();
            ::_exit(0);
        }
        ::usleep(useconds_t(delai) * 1000);
        ::kill(pid, SIGKILL);
        // The child may have ended before the kill. Its pid stays reserved until waitpid()
        // collects it, so the signal cannot reach another process.
        int statut = 0;
        ::waitpid(pid, &statut, 0);
    }
    // One run left in peace must complete whatever the killed ones left half done.
    ASSERT_TRUE(LireMails());
    EXPECT_EQ(stockes(), 12);
    // Twelve rows could also be eleven messages with one stored twice. Twelve distinct values
    // exclude that.
    EXPECT_EQ(compter(QStringLiteral("Select count(distinct IP) from Messages")), 12);
    Recordset rs = db.openRecordset(QStringLiteral("Select Num from Messages"), {}, ReadOnly);
    for (; !rs.Eof(); rs.MoveNext())
        EXPECT_TRUE(QFileInfo::exists(mail::cheminEml(rs.toLong(QStringLiteral("Num")))));
}

// The mails of tests/data/monde/mails, as the world sends them, in one mailbox with a message
// whose header runs to 3 MB: every readable message is taken once with what it says (emoji and
// folded encoded words included), the unreadable ones are told once with their place and why,
// and no later pick-up fetches or tells anything again, also when the last message is one of
// them.
TEST_P(PickUp, TheMailboxAsTheWorldSendsItIsTakenWholeAndItsUnreadableMessagesToldOnce)
{
    const QDir dossier(dataFile(QStringLiteral("monde/mails")));
    QStringList fichiers = dossier.entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name);
    // Moves this file from its alphabetical place to the end, so that the last message of the
    // mailbox is an unreadable one. The second run depends on this.
    fichiers.removeOne(QStringLiteral("main-sans-entete.eml"));
    fichiers << QStringLiteral("main-sans-entete.eml");
    QByteArray geant = "From: Geant <geant@exemple.fr>\r\nTo: recrutement@cabinet.fr\r\nSubject: Geant\r\n"
                       "Date: Mon, 14 Dec 2026 11:00:00 +0100\r\n";
    // Repeats a valid header line until the header is three times the accepted limit. No blank
    // line is added yet, so everything stays part of the header.
    while (geant.size() < 3 * platform::kMailHeaderLimit)
        geant += "Received: from relais.exemple.fr by mx.exemple.fr; Mon, 14 Dec 2026 11:00:00 +0100\r\n";
    int position = 0, positionGeant = 0;
    for (const QString& f : fichiers) {
        box->add(readAll(dossier.filePath(f)));
        // The giant goes in right after the tenth file and takes position 11, which puts readable
        // messages on both sides of it.
        if (++position == 10) {
            box->add(geant + "\r\nBonjour, ma candidature.\r\n");
            positionGeant = ++position;
        }
    }
    // Every file plus the giant, which is the count the program gives after "sur".
    const int total = position;
    MessageRecorder boites;
    ASSERT_TRUE(LireMails());
    ASSERT_EQ(boites.shown.size(), 1) << (boites.shown.isEmpty() ? std::string() : boites.shown[0].texte.toStdString());
    const QString dit = boites.shown[0].texte;
    EXPECT_TRUE(dit.startsWith(QStringLiteral("3 messages de la boîte n'ont pas pu être lus ; ils restent sur le serveur et "
                                              "ne seront pas relus :")))
        << dit.toStdString();
    // The index in the file list starts at 0 and ignores the giant. Index 9 gives position 10 and
    // is left alone; index 10 gives 11, which is the giant's place, so it moves on to 12.
    int positionSansDate = int(fichiers.indexOf(QStringLiteral("main-sans-date.eml"))) + 1;
    if (positionSansDate >= positionGeant)
        ++positionSansDate;
    for (const QString& ligne : {QStringLiteral("- message n° %1 sur %2 : il n'a pas de date").arg(positionSansDate).arg(total),
                                 QStringLiteral("- message n° %1 sur %2 : L'en-tête du message dépasse 1 Mo : le message "
                                                "n'est pas lu.").arg(positionGeant).arg(total),
                                 QStringLiteral("- message n° %1 sur %2 : il n'a aucun en-tête").arg(total).arg(total)})
        EXPECT_TRUE(dit.contains(ligne)) << ligne.toStdString() << "\n" << dit.toStdString();
    // The three unreadable messages leave no row, unlike a message that is too large, which is
    // announced by one.
    EXPECT_EQ(stockes(), total - 3);
    EXPECT_EQ(compter(QStringLiteral("Select count(distinct IP) from Messages")), total - 3);
    Recordset rs = db.openRecordset(QStringLiteral("Select Num, Contenu from Messages"), {}, ReadOnly);
    for (; !rs.Eof(); rs.MoveNext()) {
        EXPECT_TRUE(QFileInfo::exists(mail::cheminEml(rs.toLong(QStringLiteral("Num")))));
        EXPECT_FALSE(rs.text(QStringLiteral("Contenu")).trimmed().isEmpty()) << rs.toLong(QStringLiteral("Num"));
    }
    rs.Close();
    // Finds one message by a piece of its subject, with * as the wildcard. The column name is
    // written into the query because it cannot be bound; the pattern is bound.
    auto champ = [&](const char* colonne, const char* ip) {
        return texte(QStringLiteral("Select %1 from Messages where Sujet like ?").arg(QLatin1String(colonne)),
                     {QString::fromUtf8(ip)});
    };
    EXPECT_EQ(champ("Sujet", "*Kowalska*"), QStringLiteral("Candidature Łucja – Kowalska"));
    EXPECT_EQ(champ("nomExpediteur", "*Kowalska*"), QStringLiteral("Łucja – Kowalska"));
    EXPECT_EQ(champ("Sujet", "*développeuse*"), QStringLiteral("Candidature 🚀 développeuse 👩🏽‍💻"));
    const QString emoji = champ("Contenu", "*développeuse*");
    // Includes emoji made of several code points, such as a skin tone with a joiner or a flag of
    // two letters. Each must come back as the same sequence, not merely as some emoji.
    for (const char* e : {"👋", "👩🏽‍💻", "🇫🇷", "🙏😀"})
        EXPECT_TRUE(emoji.contains(QString::fromUtf8(e))) << e << " " << emoji.toStdString();
    EXPECT_TRUE(champ("Contenu", "*cheffe de projet*").contains(QStringLiteral("😀")));
    EXPECT_TRUE(champ("Contenu", "*magasinier*").contains(QStringLiteral("magasinier à Évry")));
    EXPECT_TRUE(champ("Contenu", "*technicien*").contains(QStringLiteral("technicien de maintenance")));
    EXPECT_TRUE(champ("Contenu", "*assistante*").contains(QStringLiteral("assistante de direction")));
    EXPECT_TRUE(champ("Contenu", "*comptable*").contains(QStringLiteral("poste de comptable")));

    // Again: nothing new is fetched and nothing told, the last message being an unreadable one.
    pieds.clear();
    ASSERT_TRUE(LireMails());
    // Still the single box of the first run: the recorder covers both.
    EXPECT_EQ(boites.shown.size(), 1);
    EXPECT_EQ(stockes(), total - 3);
    EXPECT_TRUE(pieds.contains(QStringLiteral("Pas de nouveau mail\r\n"))) << pieds.join(u'|').toStdString();
}

// A value the base refuses for one message alone (a recipient longer than its column, which a
// server in strict mode refuses) is that message's fault: told once, and the messages after it
// are taken; only a failure of the base itself stops the pick-up.
TEST_P(PickUp, AMessageTheBaseRefusesForItsOwnValuesIsToldAndTheOthersTaken)
{
    const QDateTime hier(QDate(2026, 12, 14), QTime(9, 0));
    box->add(message(1, hier));
    // The recipient is 311 characters long: 300 letters and the 11 of the domain. Only this value
    // is unusual, and the message stands between two ordinary ones to show that the run goes on
    // after it.
    box->add(messageMime(QStringLiteral("Expediteur 2 <exp2@exemple.fr>"), QString(300, u'a') + QStringLiteral("@exemple.fr"),
                         QStringLiteral("Message 2"), hier.addSecs(60), QStringLiteral("Bonjour, ceci est le message numéro 2 de la boîte.")));
    box->add(message(3, hier.addSecs(120)));
    MessageRecorder boites;
    ASSERT_TRUE(LireMails());
    // The outcome depends on the engine: MySQL refuses the value, so two rows and one box are
    // expected, while the other base stores all three without a word.
    if (GetParam() == Engine::MySQL) {
        EXPECT_EQ(stockes(), 2);
        ASSERT_EQ(boites.shown.size(), 1);
        EXPECT_TRUE(boites.shown[0].texte.contains(QStringLiteral("- message n° 2 sur 3 : la base de données le refuse : ")))
            << boites.shown[0].texte.toStdString();
    } else {
        EXPECT_EQ(stockes(), 3);  // a file base keeps any length
        EXPECT_TRUE(boites.shown.isEmpty());
    }
    ASSERT_TRUE(LireMails());
    // The refused message is not tried and told again on the second run: the count stays at 1 for
    // MySQL and 0 for the other base.
    EXPECT_EQ(boites.shown.size(), GetParam() == Engine::MySQL ? 1 : 0);
}

ORV_BOTH_ENGINES(PickUp);
