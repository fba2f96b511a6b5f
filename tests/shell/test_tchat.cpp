#include <QDir>
#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "../common/DbTestSupport.h"
#include "../common/TestEnv.h"
#include "platform/Cp1252.h"
#include "shell/NoticeFile.h"
#include "shell/Tchat.h"

using namespace orv;

namespace {

QDateTime tchatInstant(int h, int mi, int jour = 18) { return QDateTime(QDate(2026, 3, jour), QTime(h, mi)); }

void ecrireFichierTchat(const QString& f, const QByteArray& octets)
{
    QFile file(f);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(octets);
}

}

TEST(Tchat, FilePlaceByMode)
{
    EXPECT_EQ(fichierTchat(QStringLiteral("/data"), QStringLiteral("/pj (MySQL)"), false), QStringLiteral("/data/Luma.dat"));
    EXPECT_EQ(fichierTchat(QStringLiteral("/data"), QStringLiteral("/pj(MySQL)"), true), QStringLiteral("/pj/Luma.dat"));
    EXPECT_EQ(fichierTchat(QStringLiteral("/data"), QStringLiteral("/srv/pj"), true), QStringLiteral("/srv/pj/Luma.dat"));
}

TEST(Tchat, EntryAndClearCommands)
{
    EXPECT_EQ(entreeTchat(tchatInstant(9, 5), QStringLiteral("Marie Dupont"), kTchatTous, QStringLiteral("Bonjour")),
              QStringLiteral("09:05 MD : Bonjour"));
    EXPECT_EQ(entreeTchat(tchatInstant(14, 30), QStringLiteral("Marie Dupont"), QStringLiteral("Paul Martin"),
                          QStringLiteral("a\r\n\r\nb")),
              QStringLiteral("14:30 MD : Paul Martin > a\r\nb"));
    for (const char* m : {"cls", "CLS", "Effacer", "clear", "cLeAr"})
        EXPECT_TRUE(estCommandeEffacer(QString::fromLatin1(m))) << m;
    for (const char* m : {"cls ", " cls", "", "effacer tout", "clearly"})
        EXPECT_FALSE(estCommandeEffacer(QString::fromLatin1(m))) << m;
}

TEST(Tchat, TrimKeepsTheTailAtALineBreak)
{
    const QString crlf = QStringLiteral("\r\n");
    struct Cas {
        QString texte;
        int limite;
        QString attendu;
    } cas[] = {
        // Short: unchanged but blank lines reduced.
        {QStringLiteral("a\r\n\r\nb\r\n"), 220, QStringLiteral("a\r\nb\r\n")},
        // Cut line dropped up to its break (break before the 50th character).
        {QString(30, QLatin1Char('x')) + crlf + QString(200, QLatin1Char('y')) + crlf, 220,
         QString(200, QLatin1Char('y')) + crlf},
        // First break of the kept tail at or past the 50th character: kept as cut.
        {QString(100, QLatin1Char('x')) + crlf + QString(169, QLatin1Char('y')), 220,
         QString(49, QLatin1Char('x')) + crlf + QString(169, QLatin1Char('y'))},
        // One character less of the cut line: its break begins at the 49th character.
        {QString(100, QLatin1Char('x')) + crlf + QString(170, QLatin1Char('y')), 220, QString(170, QLatin1Char('y'))},
        // No break at all: only the first character goes.
        {QString(300, QLatin1Char('z')), 250, QString(249, QLatin1Char('z'))},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(couperEchanges(c.texte, c.limite), c.attendu) << c.texte.size();
}

TEST(Tchat, ViewHidesMessagesBetweenOtherUsers)
{
    // The file as two writers leave it: a chat line of several entries, then notices.
    const QByteArray contenu = platform::toCp1252(
        QStringLiteral("10:00 AB : Bonjour à tous§10:01 AB : Bruno Cadet > pour Bruno\r\n"
                       "10:02 CD : Claire Durand > réponse à Claire\r\n"
                       "10:03 EF : Nouveau client\r\n"));
    struct Cas {
        const char* utilisateur;
        QStringList vues;
    } cas[] = {
        {"Anne Blanc", {"10:00 AB : Bonjour à tous", "10:01 AB : Bruno Cadet > pour Bruno", "10:03 EF : Nouveau client"}},
        {"Bruno Cadet", {"10:00 AB : Bonjour à tous", "10:01 AB : Bruno Cadet > pour Bruno", "10:03 EF : Nouveau client"}},
        // Claire is addressed by CD and also writes as CD.
        {"Claire Durand", {"10:00 AB : Bonjour à tous", "10:02 CD : Claire Durand > réponse à Claire", "10:03 EF : Nouveau client"}},
        // Same initials as the sender: the message to a third user shows.
        {"Armand Bel", {"10:00 AB : Bonjour à tous", "10:01 AB : Bruno Cadet > pour Bruno", "10:03 EF : Nouveau client"}},
        {"Xavier", {"10:00 AB : Bonjour à tous", "10:03 EF : Nouveau client"}},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(vueTchat(contenu, QString::fromUtf8(c.utilisateur)), c.vues.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))
            << c.utilisateur;
    EXPECT_EQ(vueTchat(QByteArray(), QStringLiteral("Xavier")), QString());
}

TEST(Tchat, UserListSkipsTheFirmAndSystem)
{
    const QList<UtilisateurTchat> l = utilisateursTchat(
        {QStringLiteral("Marie Dupont"), QString(), QStringLiteral("Systeme"), QStringLiteral("ACME Conseil"),
         QStringLiteral("Paul Martin"), QStringLiteral("Claire")},
        QStringLiteral("ACME Conseil"));
    ASSERT_EQ(l.size(), 4);
    EXPECT_EQ(l[0].nom, kTchatTous);
    EXPECT_EQ(l[0].icone, 5);
    EXPECT_EQ(l[1].nom, QStringLiteral("Marie Dupont"));
    EXPECT_EQ(l[1].icone, 2);
    EXPECT_EQ(l[2].icone, 1);
    EXPECT_EQ(l[3].nom, QStringLiteral("Claire"));
    EXPECT_EQ(l[3].icone, 2);
}

// Three workstations on one shared folder: A writes to B, C writes to everybody without
// having refreshed since; nothing written is lost and each sees what is meant for them.
TEST(Tchat, ThreeUsersOnOneFile)
{
    const QString f = fichierNotices(test::freshFolder());
    Tchat a(f, QStringLiteral("Anne Blanc")), b(f, QStringLiteral("Bruno Cadet")), c(f, QStringLiteral("Claire Durand"));
    EXPECT_FALSE(a.rafraichir());  // no file yet
    EXPECT_FALSE(c.rafraichir());

    a.choisirDestinataire(QStringLiteral("Bruno Cadet"));
    ASSERT_TRUE(a.envoyer(QStringLiteral("Réunion\r\nà 14h"), tchatInstant(10, 0)));
    EXPECT_EQ(a.echanges(), QStringLiteral("10:00 AB : Bruno Cadet > Réunion à 14h\r\n"));
    EXPECT_FALSE(a.rafraichir());  // its own message is not read again

    // The footer of B raises its chat; C's footer shows nothing.
    const QString derniere = derniereLigneNotices(f);
    EXPECT_TRUE(noticePourUtilisateur(derniere, QStringLiteral("Bruno Cadet")).ouvrirTchat);
    EXPECT_EQ(noticePourUtilisateur(derniere, QStringLiteral("Claire Durand")).texte, QString());

    // C writes before any refresh: A's message stays in the file.
    ASSERT_TRUE(c.envoyer(QStringLiteral("Café ?"), tchatInstant(10, 1)));
    EXPECT_EQ(c.echanges(), QStringLiteral("10:01 CD : Café ?\r\n"));
    ASSERT_TRUE(b.rafraichir());
    EXPECT_EQ(b.echanges(), QStringLiteral("10:00 AB : Bruno Cadet > Réunion à 14h\r\n10:01 CD : Café ?\r\n"));
    ASSERT_TRUE(a.rafraichir());
    EXPECT_EQ(a.echanges(), b.echanges());
    EXPECT_FALSE(c.rafraichir());

    // A notice of the footer writer shows as an entry for everybody.
    ASSERT_TRUE(ajouterNotice(f, QStringLiteral("10:02 EF : Nouveau client")));
    ASSERT_TRUE(c.rafraichir());
    EXPECT_EQ(c.echanges(), QStringLiteral("10:01 CD : Café ?\r\n10:02 EF : Nouveau client\r\n"));

    // "cls " is a message; "CLS" empties the file for everybody.
    ASSERT_TRUE(b.envoyer(QStringLiteral("cls "), tchatInstant(10, 3)));
    EXPECT_TRUE(b.echanges().endsWith(QStringLiteral("10:03 BC : cls \r\n")));
    ASSERT_TRUE(b.envoyer(QStringLiteral("CLS"), tchatInstant(10, 4)));
    EXPECT_EQ(b.echanges(), QString());
    EXPECT_TRUE(QFile::exists(f));
    EXPECT_EQ(QFileInfo(f).size(), 0);
    ASSERT_TRUE(a.rafraichir());
    EXPECT_EQ(a.echanges(), QString());

    // An empty message writes an entry with an empty text.
    ASSERT_TRUE(a.envoyer(QString(), tchatInstant(10, 5)));
    EXPECT_EQ(test::readAll(f), QByteArray("10:05 AB : Bruno Cadet > \r\n"));
}

TEST(Tchat, LongConversationKeepsItsTail)
{
    const QString f = fichierNotices(test::freshFolder());
    Tchat a(f, QStringLiteral("Anne Blanc"));
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(a.envoyer(QStringLiteral("message numéro %1 de la matinée").arg(i), tchatInstant(9, i)));
    // Each entry is 41 characters + CR LF: the 220-character tail keeps whole entries.
    EXPECT_LE(a.echanges().size(), kTchatLongueurEcrite);
    EXPECT_TRUE(a.echanges().startsWith(QStringLiteral("09:05 AB : message numéro 5")));
    EXPECT_TRUE(a.echanges().endsWith(QStringLiteral("09:09 AB : message numéro 9 de la matinée\r\n")));

    // Past what the footers keep, the file is cut to the tail a window shows, as one line.
    ecrireFichierTchat(f, QByteArray(kTailleMaxLecture, 'x') + "\r\n10:00 CD : garde-moi\r\n");
    ASSERT_TRUE(a.envoyer(QStringLiteral("suite"), tchatInstant(10, 1)));
    const QByteArray octets = test::readAll(f);
    EXPECT_LT(octets.size(), 400);
    EXPECT_TRUE(octets.endsWith("\xA7" "10:00 CD : garde-moi\r\n10:01 AB : suite\r\n")) << octets.right(80).constData();
    EXPECT_TRUE(a.echanges().endsWith(QStringLiteral("10:00 CD : garde-moi\r\n10:01 AB : suite\r\n"))) << a.echanges().toStdString();
}

TEST(Tchat, TwoCopiesWritingAtOnceLoseNothing)
{
    const QString f = fichierNotices(test::freshFolder());
    constexpr int kParCopie = 30;  // 60 short entries stay below the footers' limit
    pid_t enfants[2];
    for (int c = 0; c < 2; ++c) {
        enfants[c] = fork();
        ASSERT_GE(enfants[c], 0);
        if (enfants[c] == 0) {
            Tchat t(f, c == 0 ? QStringLiteral("Anne Blanc") : QStringLiteral("Claire Durand"));
            bool ok = true;
            for (int i = 0; i < kParCopie; ++i)
                ok = t.envoyer(QStringLiteral("m%1").arg(i, 2, 10, QLatin1Char('0')), tchatInstant(11, 0)) && ok;
            _exit(ok ? 0 : 1);
        }
    }
    for (pid_t p : enfants) {
        int status = 0;
        waitpid(p, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const QByteArray octets = test::readAll(f);
    for (const char* ini : {"AB", "CD"})
        for (int i = 0; i < kParCopie; ++i)
            EXPECT_TRUE(octets.contains(QStringLiteral("11:00 %1 : m%2\r\n").arg(QLatin1String(ini)).arg(i, 2, 10, QLatin1Char('0')).toLatin1()))
                << ini << i;
}

class TchatBase : public test::EngineTest {};

TEST_P(TchatBase, ChosenUserProfileAndLastAction)
{
    const QDateTime now = tchatInstant(15, 20);
    ASSERT_TRUE(db.execute(QStringLiteral("Insert into Utilisateurs (UserName, ComputerName, Utilisateur, Droits) values (?, ?, ?, ?)"),
                           {QStringLiteral("anne"), QStringLiteral("PC-ANNE"), QStringLiteral("Anne Blanc"),
                            QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1")}));
    ASSERT_TRUE(db.execute(QStringLiteral("Insert into Utilisateurs (UserName, ComputerName, Utilisateur, Droits) values (?, ?, ?, ?)"),
                           {QStringLiteral("paul"), QStringLiteral("PC-PAUL"), QStringLiteral("Paul O'Neil"), QStringLiteral("1;1")}));
    auto evt = [&](const QString& u, const QDateTime& quand, const QDateTime& creation, const QString& detail) {
        ASSERT_TRUE(db.execute(QStringLiteral("Insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, Detail) "
                                              "values (1, ?, ?, ?, ?)"),
                               {quand, creation, u, detail}));
    };
    // Logged when done (same day and hour): the latest one counts.
    evt(QStringLiteral("Anne Blanc"), tchatInstant(11, 10), tchatInstant(11, 50), QStringLiteral("appel"));
    evt(QStringLiteral("Anne Blanc"), tchatInstant(14, 5), tchatInstant(14, 59), QStringLiteral("courriel"));
    // Planned (created earlier), later in time: ignored. Another user's: ignored.
    evt(QStringLiteral("Anne Blanc"), tchatInstant(16, 0), tchatInstant(9, 0), QStringLiteral("rdv"));
    evt(QStringLiteral("Paul O'Neil"), tchatInstant(15, 0), tchatInstant(15, 1), QStringLiteral("x"));
    // More than a day back, even when logged when done.
    evt(QStringLiteral("Paul O'Neil"), tchatInstant(15, 0, 17).addSecs(-120), tchatInstant(15, 0, 17).addSecs(-60), QStringLiteral("y"));

    const auto type = [](const QString& d) { return QStringLiteral("Type(%1)").arg(d); };
    const InfoUtilisateurTchat anne = infoUtilisateurTchat(db, QStringLiteral("Anne Blanc"), now, type);
    EXPECT_TRUE(anne.profilLu && anne.actionLue);
    EXPECT_EQ(anne.ordinateur, QStringLiteral("Connecté sur PC-ANNE"));
    EXPECT_EQ(anne.profil, QStringLiteral("Administrateur"));
    EXPECT_EQ(anne.derniereAction, QStringLiteral("Dernière action à 14:05:00, Type(courriel)"));

    const InfoUtilisateurTchat paul = infoUtilisateurTchat(db, QStringLiteral("Paul O'Neil"), tchatInstant(14, 30, 19), type);
    EXPECT_EQ(paul.profil, QStringLiteral("Utilisateur"));
    EXPECT_EQ(paul.derniereAction, QStringLiteral("Dernière action à 15:00:00, Type(x)"));
    const InfoUtilisateurTchat paulPlusTard = infoUtilisateurTchat(db, QStringLiteral("Paul O'Neil"), tchatInstant(15, 30, 20), type);
    EXPECT_EQ(paulPlusTard.derniereAction, QStringLiteral("Pas d'action effectuée aujourd'hui"));

    const InfoUtilisateurTchat inconnu = infoUtilisateurTchat(db, QStringLiteral("Inconnu"), now, type);
    EXPECT_EQ(inconnu.profil, QStringLiteral("Utilisateur non enregistré"));
    EXPECT_EQ(inconnu.ordinateur, QString());
    EXPECT_EQ(inconnu.derniereAction, QStringLiteral("Pas d'action effectuée aujourd'hui"));

    const InfoUtilisateurTchat tous = infoUtilisateurTchat(db, kTchatTous, now, type);
    EXPECT_TRUE(tous.profil.isEmpty() && tous.ordinateur.isEmpty() && tous.derniereAction.isEmpty());
}

ORV_BOTH_ENGINES(TchatBase);
