/*
 * Feeds built messages to AnalyserDonnees on each database engine and checks what reaches the
 * Messages and PjMails tables, the raw .eml copy on disk and the logs. A test makes the bytes,
 * passes them through the local analyser helper, and uses the number it returns, above zero when
 * stored and 0 when not, to read the row back. Settings and the shared program state steer the
 * storage, so a test sets them before the call it wants to influence. The closing test needs no
 * database: it follows the MailsNoSuivi list from its file into memory.
 */
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "MailTestSupport.h"
#include "mail/AnalyserDonnees.h"
#include "mail/MailsNoSuivi.h"
#include "platform/MimeMessage.h"
#include "shared/Files.h"
#include "shared/Logs.h"
#include "shell/SuiviProcessus.h"

using namespace orv;
using namespace orv::test;

namespace {

// Parses the bytes into a fresh message, gives it its mailbox identifier, then returns what
// AnalyserDonnees answers. The parse is checked with EXPECT because ASSERT cannot be used in a
// function that returns a value.
qint64 analyser(const QByteArray& bytes, const QString& uidl = QStringLiteral("uid-1"), const QString& origine = {})
{
    platform::MimeMessage m;
    EXPECT_TRUE(m.loadBytes(bytes));
    m.setUidl(uidl);
    return AnalyserDonnees(m, origine);
}

// The trace expected further down spells this moment out as 14/12/2026 09:30:00, so changing it
// here means changing that text too.
const QDateTime kDate(QDate(2026, 12, 14), QTime(9, 30));

}

class Analyse : public MailEngineTest {};

TEST_P(Analyse, StoresEachKindOfMessageWithItsTypeAndRawMessage)
{
    struct Case {
        QString de;
        QString sujet;
        QString corps;
        QList<PieceJointe> pieces;
        QByteArray entetes;
        QString type;
    };
    // An empty expected type is ordinary mail. The spam body is 8 + 6000 characters long so that
    // it passes the storage limit of either engine.
    const QList<Case> cases = {
        {QStringLiteral("Julie Morel <julie.morel@mail.fr>"), QStringLiteral("Candidature comptable"),
         QStringLiteral("Bonjour, veuillez trouver mon CV."),
         {{QStringLiteral("CV Julie Morel.pdf"), cvPdf(QStringLiteral("Julie"), QStringLiteral("Morel"), QStringLiteral("julie.morel@mail.fr")), "application/pdf"}},
         {}, QStringLiteral("CAND")},
        {QStringLiteral("Paul Roy <paul@client.fr>"), QStringLiteral("Rendez-vous"), QStringLiteral("Bonjour, à jeudi."), {}, {}, QString()},
        {QStringLiteral("MAILER-DAEMON <mailer-daemon@mx.fr>"), QStringLiteral("Undelivered Mail"),
         QStringLiteral("This message could not be delivered to jean@ancien.fr"), {}, {}, QStringLiteral("A/R")},
        {QStringLiteral("Promo <promo@vente.fr>"), QStringLiteral("Offre"), QStringLiteral("Achetez " ) + QString(6000, QLatin1Char('x')),
         {}, "X-SpamState: spam\r\n", QStringLiteral("SPAM")},
        {QStringLiteral("Lettre <info@presse.fr>"), QStringLiteral("Notre newsletter"), QStringLiteral("La newsletter du mois"),
         {}, {}, QStringLiteral("NEWS")},
    };
    int i = 0;
    for (const Case& c : cases) {
        // The date uses i before the increment and the identifier uses it after: the first message
        // is 09:30 with uid-1, the fifth 09:34 with uid-5.
        const QDateTime date = kDate.addSecs(i * 60);
        ++i;
        const qint64 num = analyser(messageMime(c.de, QStringLiteral("recrutement@cabinet.fr"), c.sujet, date,
                                                c.corps, c.pieces, c.entetes),
                                    QStringLiteral("uid-%1").arg(i));
        ASSERT_GT(num, 0) << c.sujet.toStdString();
        EXPECT_EQ(texte(QStringLiteral("Select Type from Messages where Num = ?"), {num}), c.type) << c.sujet.toStdString();
        // No origin was passed to analyser, and the row is then marked POP3.
        EXPECT_EQ(texte(QStringLiteral("Select Origine from Messages where Num = ?"), {num}), QStringLiteral("POP3"));
        // The column named IP holds the mailbox identifier of the message.
        EXPECT_EQ(texte(QStringLiteral("Select IP from Messages where Num = ?"), {num}), QStringLiteral("uid-%1").arg(i));
        EXPECT_EQ(texte(QStringLiteral("Select emaildestinataire from Messages where Num = ?"), {num}),
                  QStringLiteral("recrutement@cabinet.fr"));
        EXPECT_EQ(compter(QStringLiteral("Select count(*) from Messages where Num = ? and MajBase = False"), {num}), 1);
        EXPECT_TRUE(QFileInfo::exists(mail::cheminEml(num)));
    }
    const QString spam = texte(QStringLiteral("Select Contenu from Messages where Type = 'SPAM'"));
    // The text is cut to 300 characters on MySQL and to 5000 on the file base, then the six
    // characters of " [...]" are added: 306 or 5006 in all.
    EXPECT_EQ(spam.size(), (GetParam() == Engine::MySQL ? 300 : 5000) + 6);
    EXPECT_TRUE(spam.endsWith(QStringLiteral(" [...]")));
    // The raw message is kept as received.
    const qint64 cand = db.scalar(QStringLiteral("Select Num from Messages where Type = 'CAND'")).toLongLong();
    platform::MimeMessage relu;
    ASSERT_TRUE(relu.loadFile(mail::cheminEml(cand)));
    EXPECT_EQ(relu.attachmentName(0), QStringLiteral("CV Julie Morel.pdf"));
    // The trace shows the sender's display name without the address. The search is for a part of
    // the file because other messages of this test are traced there too.
    EXPECT_TRUE(LireFichier(fichierSuiviProcessus()).contains(QStringLiteral(" : RETR Email 14/12/2026 09:30:00 Julie Morel : Candidature comptable")))
        << LireFichier(fichierSuiviProcessus()).toStdString();
}

TEST_P(Analyse, SameMessageTwiceIsStoredOnceEvenWithALongSender)
{
    // 60 letters plus the 11 of "@exemple.fr" make 71 characters, more than the column keeps.
    const QString longue = QString(60, QLatin1Char('n')) + QStringLiteral("@exemple.fr");
    // Both senders go through with the same identifier, date and subject, so a shared identifier
    // alone does not make two messages duplicates.
    for (const QString& de : {QStringLiteral("Jean <jean@exemple.fr>"), longue}) {
        const QByteArray m = messageMime(de, QStringLiteral("alice@cabinet.fr"), QStringLiteral("Question"), kDate,
                                         QStringLiteral("Bonjour"));
        EXPECT_GT(analyser(m), 0);
        // For the long sender, the row holds a shortened address: comparing the full 71 characters
        // with it would miss the duplicate.
        EXPECT_EQ(analyser(m), 0);
    }
    EXPECT_EQ(compter(QStringLiteral("Select count(*) from Messages")), 2);
    // The long sender was stored last, so the highest Num is its row.
    EXPECT_EQ(texte(QStringLiteral("Select EmailExpediteur from Messages where Num = (Select max(Num) from Messages)")).size(), 50);
}

TEST_P(Analyse, NothingStoredWithoutDateOrValidSender)
{
    // This message has no Date header; the next one has a date but a sender that is not an
    // address. Either lack is enough to refuse the message.
    EXPECT_EQ(analyser("From: x@y.fr\r\nSubject: sans date\r\n\r\ncorps\r\n"), 0);
    EXPECT_EQ(analyser(messageMime(QStringLiteral("pas-une-adresse"), QStringLiteral("a@b.fr"), QStringLiteral("S"), kDate,
                                   QStringLiteral("c"))),
              0);
    EXPECT_EQ(compter(QStringLiteral("Select count(*) from Messages")), 0);
}

TEST_P(Analyse, IsoHeadersAndApplicationsWithoutIntake)
{
    // The names are ISO-8859-1 encoded words, where =E9 is é and an underscore is a space. They
    // must come back decoded from the base, not in their transported form.
    QByteArray m = "From: =?ISO-8859-1?Q?H=E9l=E8ne_Dup=E9?= <helene@exemple.fr>\r\n"
                   "To: alice@cabinet.fr\r\nSubject: =?ISO-8859-1?Q?R=E9ponse_=E0_votre_annonce?=\r\n"
                   "Date: Mon, 14 Dec 2026 09:30:00 +0100\r\nMessage-ID: <iso@x.fr>\r\n\r\nVoici \"mon\" texte\r\n";
    const qint64 num = analyser(m);
    ASSERT_GT(num, 0);
    EXPECT_EQ(texte(QStringLiteral("Select nomExpediteur from Messages where Num = ?"), {num}), QStringLiteral("Hélène Dupé"));
    EXPECT_EQ(texte(QStringLiteral("Select Sujet from Messages where Num = ?"), {num}), QStringLiteral("Réponse à votre annonce"));

    // With RecupPJ at 0 the intake of applications is off, and a message that looks like one in
    // subject, body and file name keeps an empty type.
    state().setSetting(QStringLiteral("RecupPJ"), QStringLiteral("0"));
    const qint64 cand = analyser(messageMime(QStringLiteral("a@b.fr"), QStringLiteral("alice@cabinet.fr"), QStringLiteral("Candidature"),
                                             kDate, QStringLiteral("cv"), {{QStringLiteral("cv.pdf"), "x"}}));
    EXPECT_EQ(texte(QStringLiteral("Select Type from Messages where Num = ?"), {cand}), QString());
}

TEST_P(Analyse, FilesKeptInTheServerBase)
{
    if (GetParam() != Engine::MySQL)
        GTEST_SKIP() << "PjMails rows are the MySQL file mode";
    // This value sends the files to PjMails rows instead of the disk, which is why no .eml file is
    // expected below.
    state().setSetting(QStringLiteral("ODBCcheminPJ"), QStringLiteral("(MySQL)"));
    const QByteArray grosse(16000000, 'g');
    const qint64 num = analyser(messageMime(QStringLiteral("a@b.fr"), QStringLiteral("alice@cabinet.fr"), QStringLiteral("Deux fichiers"),
                                            kDate, QStringLiteral("corps"),
                                            {{QStringLiteral("grosse.bin"), grosse}, {QStringLiteral("cv.pdf"), "%PDF-1.4 petit"}}));
    ASSERT_GT(num, 0);
    EXPECT_FALSE(QFileInfo::exists(mail::cheminEml(num)));
    // Two rows for two attachments, yet one of them is the raw message: cv.pdf and the .eml make
    // two, so the 16,000,000 byte file has no row.
    EXPECT_EQ(compter(QStringLiteral("Select count(*) from PjMails where NumMsg = ?"), {num}), 2);
    EXPECT_EQ(compter(QStringLiteral("Select count(*) from PjMails where NumMsg = ? and NomDocument = 'cv.pdf'"), {num}), 1);
    // The pattern uses * where MySQL expects %, so this query relies on the database layer to
    // translate it.
    const QByteArray eml = db.scalar(QStringLiteral("Select Contenu from PjMails where NumMsg = ? and NomDocument like '*.eml'"), {num}).toByteArray();
    platform::MimeMessage sans;
    ASSERT_TRUE(sans.loadBytes(eml));
    // The copy kept in the base is the message without its attachments; its headers must survive,
    // as the subject shows.
    EXPECT_EQ(sans.attachmentCount(), 0);
    EXPECT_EQ(sans.subject(), QStringLiteral("Deux fichiers"));
}

// "Enreg.RecordCount | the number of equal rows found"; "req" (origin empty) or "reqbis"
// (origin given) names the duplicate query of the file base, which the server base does not
// trace; "Connection errors in MySQL mode are written by JournaliserErreursAdo with the label
// "ProcesFixFicMysql", after the duplicate query and at the end"; "A PjMails row of the same
// name for the same message is replaced in an interactive run and kept in a background run".
TEST_P(Analyse, TraceConnectionErrorsAndAttachmentsOfTheSameName)
{
    const bool serveur = GetParam() == Engine::MySQL;
    // Tracing is switched on and the day's logs are removed, so that the searches and counts below
    // see lines of this test alone.
    state().DebugMode = 1;
    QFile::remove(debugLogPath(Clock::today()));
    QFile::remove(errorLogPath(Clock::today()));
    const QByteArray m = messageMime(QStringLiteral("Jean <jean@exemple.fr>"), QStringLiteral("alice@cabinet.fr"),
                                     QStringLiteral("Question"), kDate, QStringLiteral("Bonjour"));
    ASSERT_GT(analyser(m), 0);
    // Copying the stored row onto the table gives two equal rows. Num is left out of the column
    // list so that the base numbers the copy itself.
    ASSERT_TRUE(db.execute(QStringLiteral("Insert into Messages (DateHeure, EmailExpediteur, Sujet, Source, Longueur) "
                                          "Select DateHeure, EmailExpediteur, Sujet, Source, Longueur from Messages")));
    EXPECT_EQ(analyser(m, QStringLiteral("uid-1"), QStringLiteral("Outlook")), 0);
    const QString trace = QString::fromUtf8(readAll(debugLogPath(Clock::today())));  // the debug log is UTF-8
    const QString compte = serveur ? QStringLiteral(";AnalyserDonnees;ficRS.RecordCount;") : QStringLiteral(";AnalyserDonnees;Enreg.RecordCount;");
    // The 0 comes from the first call, made on an empty table, and the 2 from the second, made
    // after the row was doubled.
    EXPECT_TRUE(trace.contains(compte + QStringLiteral("0\r\n"))) << trace.toStdString();
    EXPECT_TRUE(trace.contains(compte + QStringLiteral("2\r\n"))) << trace.toStdString();
    // One assertion serves both engines: the query text must be present on the file base and
    // absent on the server.
    EXPECT_EQ(trace.contains(QStringLiteral(";Analyser données;req;Select")), !serveur);
    EXPECT_EQ(trace.contains(QStringLiteral(";Analyser données;reqbis;Select")), !serveur);
    state().DebugMode = 0;
    if (!serveur)
        return;

    // The log is read again at each call and the count is a running total: 1 after the first
    // failure, at least 2 after the second.
    auto erreursConnexion = [] {
        return QString::fromLatin1(readAll(errorLogPath(Clock::today()))).count(QStringLiteral("Error in ProcesFixFicMysql"));
    };
    // The duplicate query fails: its error is logged, nothing is stored.
    ASSERT_TRUE(db.execute(QStringLiteral("ALTER TABLE Messages RENAME TO MessagesCache"), {}, StatementForm::Native));
    EXPECT_EQ(analyser(messageMime(QStringLiteral("a@b.fr"), QStringLiteral("alice@cabinet.fr"), QStringLiteral("Un"),
                                   kDate.addSecs(60), QStringLiteral("corps"))),
              0);
    // The table gets its name back before the next step, which needs the duplicate query to work
    // again.
    ASSERT_TRUE(db.execute(QStringLiteral("ALTER TABLE MessagesCache RENAME TO Messages"), {}, StatementForm::Native));
    EXPECT_EQ(erreursConnexion(), 1);
    // The raw message cannot be kept in the base: logged at the end, the row not kept.
    state().setSetting(QStringLiteral("ODBCcheminPJ"), QStringLiteral("(MySQL)"));
    ASSERT_TRUE(db.execute(QStringLiteral("ALTER TABLE PjMails RENAME TO PjMailsCache"), {}, StatementForm::Native));
    EXPECT_EQ(analyser(messageMime(QStringLiteral("a@b.fr"), QStringLiteral("alice@cabinet.fr"), QStringLiteral("Deux"),
                                   kDate.addSecs(120), QStringLiteral("corps"))),
              0);
    ASSERT_TRUE(db.execute(QStringLiteral("ALTER TABLE PjMailsCache RENAME TO PjMails"), {}, StatementForm::Native));
    EXPECT_GE(erreursConnexion(), 2);

    struct Cas {
        const char* commande;
        QByteArray garde;
    };
    const Cas cas[] = {{"", "second"}, {"Auto", "premier"}};
    int i = 0;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.commande);
        state().Commande = QString::fromLatin1(c.commande);
        ++i;
        // Subject, date and identifier change with i (09:40, then 09:50), otherwise the second
        // message could be refused as a duplicate of the first.
        const qint64 num = analyser(messageMime(QStringLiteral("a@b.fr"), QStringLiteral("alice@cabinet.fr"),
                                                QStringLiteral("Pièces %1").arg(i), kDate.addSecs(600 * i), QStringLiteral("corps"),
                                                {{QStringLiteral("cv.pdf"), "premier"}, {QStringLiteral("cv.pdf"), "second"}}),
                                    QStringLiteral("uid-p%1").arg(i));
        ASSERT_GT(num, 0);
        EXPECT_EQ(compter(QStringLiteral("Select count(*) from PjMails where NumMsg = ? and NomDocument = 'cv.pdf'"), {num}), 1);
        EXPECT_EQ(db.scalar(QStringLiteral("Select Contenu from PjMails where NumMsg = ? and NomDocument = 'cv.pdf'"), {num}).toByteArray(),
                  c.garde);
    }
    // The program state is shared, so the run mode must not outlast this test.
    state().Commande.clear();
}

ORV_BOTH_ENGINES(Analyse);

TEST(MailsNoSuivi, CreatedWhenMissingAndSplitIntoLines)
{
    state().reset();
    state().Chemin = freshFolder(QStringLiteral("ns"));
    LoadMailsNoSuivi();
    EXPECT_TRUE(QFileInfo::exists(state().Chemin + QStringLiteral("/PJ/MailsNoSuivi.txt")));
    EXPECT_EQ(mailsNoSuivi(), QString());
    // An empty list splits into one empty entry, not into no entry: the size is 1 here.
    EXPECT_EQ(ttMns(), QStringList{QString()});
    // The last address has no line ending after it, and must still count as the third entry.
    EcrireFichier(state().Chemin + QStringLiteral("/PJ/MailsNoSuivi.txt"), QStringLiteral("a@x.fr\r\nb@y.fr\r\nc@z.fr"), 0);
    LoadMailsNoSuivi();
    EXPECT_EQ(mailsNoSuivi(), QStringLiteral("a@x.fr\r\nb@y.fr\r\nc@z.fr"));
    EXPECT_EQ(ttMns().size(), 3);
    // Without a program folder there is nothing to read, and loading keeps the list already in
    // memory instead of emptying it.
    state().Chemin.clear();
    LoadMailsNoSuivi();
    EXPECT_EQ(ttMns().size(), 3);
    state().reset();
}
