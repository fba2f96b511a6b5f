// The publication's list and upload: the recent vacancies and their ticks (numbers matched
// whole, the three-month limit), the remote folder and name from "Rep.", the file sent to the
// local test FTP server (scripts/servers/ftp.start, TLS by the test CA) under its HTML or CSV
// name, into a folder, under a given name, and refused with the server's words for a wrong
// password or a missing folder, the password never in the log; and the command line started
// only as an absolute executable for a user with the right.
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "shared/Logs.h"
#include "vacancies/PublicationFTP.h"
#include "ServeurFtpTest.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QThread>

#include <algorithm>

using namespace orv;

namespace {
QString envPublicationFtp(const char* nom) { return qEnvironmentVariable(nom); }
}

TEST(PublicationFtpCible, FolderAndNameFromTheRepSetting)
{
    struct { const char* rep; bool html; const char* dossier; const char* nom; } cas[] = {
        {"", true, "", "annonces-orv.html"},
        {"", false, "", "annonces-orv.csv"},
        {"www", true, "www", "annonces-orv.html"},
        {"www/offres.html", false, "www/", "offres.html"},
        {"www/sub/Offres.CSV", true, "www/sub/", "Offres.CSV"},
        {"www/ab.html", true, "www/ab.html", "annonces-orv.html"},        // name too short: no match
        {"x/une.html/deux.csv", true, "x/une.html/deux.csv", "annonces-orv.html"},  // two matches
    };
    for (const auto& c : cas) {
        const CibleFTP r = cibleFTP(QString::fromUtf8(c.rep), c.html);
        EXPECT_EQ(r.dossier, QString::fromUtf8(c.dossier)) << c.rep;
        EXPECT_EQ(r.nom, QString::fromUtf8(c.nom)) << c.rep;
    }
    // One match among a too-short name: it wins.
    const CibleFTP un = cibleFTP(QStringLiteral("www/a.html/bcd.htm"), true);
    EXPECT_EQ(un.nom, QStringLiteral("bcd.htm"));
    EXPECT_EQ(un.dossier, QStringLiteral("www/a.html/"));
}

class ListeOffres : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        ASSERT_FALSE(db.isNull());
    }
};

TEST_P(ListeOffres, RecentVacanciesNewestFirstWithTheirTicks)
{
    const QDateTime maintenant(QDate(2026, 6, 30), QTime(12, 0));
    struct { qint64 num; int jours; const char* fonction; } ao[] = {
        {12, 10, "Comptable"}, {112, 100, "Vendeur"}, {5, 400, "Ancien"}, {7, 2, "Chef"},
    };
    for (const auto& a : ao)
        ASSERT_TRUE(db.execute(QStringLiteral("insert into AO (Num, Fonction, Utilisateur, DateCreation) values (?, ?, 'Anne', ?)"),
                               {a.num, QString::fromUtf8(a.fonction), QDateTime(maintenant.date().addDays(-a.jours), QTime(0, 0))}));
    QList<OffreListee> l = ChargerListeOffres(db, false, QStringLiteral("112 5"), maintenant);
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(l[0].num, 7);
    EXPECT_EQ(l[0].texte, QStringLiteral("28/06/2026 Chef (Anne)"));
    EXPECT_EQ(l[1].num, 12);
    EXPECT_FALSE(l[1].cochee);  // 12 is not 112
    EXPECT_EQ(l[2].num, 112);
    EXPECT_TRUE(l[2].cochee);
    l = ChargerListeOffres(db, true, QStringLiteral("12"), maintenant);
    ASSERT_EQ(l.size(), 2);
    EXPECT_TRUE(l[1].cochee);
}

ORV_BOTH_ENGINES(ListeOffres);

class EnvoiFTP : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (envPublicationFtp("ORV_TEST_FTP_PORT").isEmpty())
            GTEST_SKIP() << "no FTP test server (scripts/servers/ftp.start)";
        home = envPublicationFtp("ORV_TEST_FTP_HOME");
        p.adresse = envPublicationFtp("ORV_TEST_FTP_HOST") + u':' + envPublicationFtp("ORV_TEST_FTP_PORT");
        p.login = envPublicationFtp("ORV_TEST_FTP_USER");
        p.motDePasse = envPublicationFtp("ORV_TEST_FTP_PASSWORD");
        p.certificatsAC = envPublicationFtp("ORV_TEST_CA_FILE");
        local = test::freshFolder(QStringLiteral("pubftp")) + QStringLiteral("/PublicationAO.html");
        QFile f(local);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        contenu = QByteArray("<html><body>Comptable \xe9t\xe9</body></html>\r\n");
        f.write(contenu);
    }
    QByteArray surServeur(const QString& chemin)
    {
        QFile f(home + u'/' + chemin);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(absent)");
    }
    bool journauxContiennent(const QString& texte)
    {
        QDirIterator it(logFolder(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly) && f.readAll().contains(texte.toUtf8()))
                return true;
        }
        return false;
    }
    test::VerrouServeurFtp verrou;
    QString home, local;
    QByteArray contenu;
    ParametresFTP p;
};

TEST_F(EnvoiFTP, FileReachesItsFolderAndName)
{
    ASSERT_TRUE(QDir(home).mkpath(QStringLiteral("www/offres")));
    struct { const char* rep; bool html; const char* chemin; } cas[] = {
        {"", true, "annonces-orv.html"},
        {"", false, "annonces-orv.csv"},
        {"www", true, "www/annonces-orv.html"},
        {"www/offres/emplois.htm", true, "www/offres/emplois.htm"},
    };
    for (const auto& c : cas) {
        p.repFTP = QString::fromUtf8(c.rep);
        p.html = c.html;
        const ResultatFTP r = EnvoyerFichierFTP(p, local);
        EXPECT_TRUE(r.ok) << c.rep << " " << r.journal.toStdString();
        EXPECT_TRUE(r.journal.startsWith(QString::number(contenu.size()) + QStringLiteral(" Octets envoyés\r\n")))
            << r.journal.toStdString();
        EXPECT_TRUE(r.message.startsWith(QStringLiteral("Le fichier des annonces est en ligne :")));
        EXPECT_EQ(surServeur(QString::fromUtf8(c.chemin)), contenu) << c.chemin;
    }
    EXPECT_FALSE(journauxContiennent(p.motDePasse));
}

// A file large enough to take several writes reports how far it has gone while it goes up:
// growing byte counts, at least one before the end, never beyond the file, and a rate.
TEST_F(EnvoiFTP, ProgressIsReportedBeforeTheEnd)
{
    QFile f(local);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QByteArray gros(6 * 1024 * 1024, 'x');
    for (qsizetype i = 0; i < gros.size(); i += 97)
        gros[i] = char('a' + i % 26);
    f.write(gros);
    f.close();
    QList<qint64> octets;
    qint64 debitMax = 0;
    const ResultatFTP r = EnvoyerFichierFTP(p, local, [&](qint64 o, qint64 d) {
        octets << o;
        debitMax = std::max(debitMax, d);
    });
    ASSERT_TRUE(r.ok) << r.journal.toStdString();
    ASSERT_FALSE(octets.isEmpty());
    EXPECT_TRUE(std::any_of(octets.begin(), octets.end(), [&](qint64 o) { return o > 0 && o < gros.size(); }))
        << "no report while the file was on its way";
    EXPECT_TRUE(std::is_sorted(octets.begin(), octets.end()));
    EXPECT_LE(octets.last(), gros.size());
    EXPECT_GT(debitMax, 0);
    EXPECT_EQ(surServeur(QStringLiteral("annonces-orv.html")), gros);
    EXPECT_EQ(ligneProgressionFTP(4096, 2048), QStringLiteral("4096 bytes envoyés\r\n2048 bytes par seconde\r\n"));
}

TEST_F(EnvoiFTP, RefusalsInTheServersWords)
{
    // Missing settings: the message, nothing sent.
    ParametresFTP vide = p;
    vide.motDePasse.clear();
    ResultatFTP r = EnvoyerFichierFTP(vide, local);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, QStringLiteral("Veuillez d'abord saisir les paramètres de publication"));
    // A wrong password.
    ParametresFTP faux = p;
    faux.motDePasse = QStringLiteral("mauvais-secret-42");
    r = EnvoyerFichierFTP(faux, local);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.journal.trimmed().isEmpty());
    EXPECT_TRUE(r.message.isEmpty());
    EXPECT_FALSE(r.journal.contains(QStringLiteral("mauvais-secret-42")));
    // A folder that does not exist.
    p.repFTP = QStringLiteral("nulle-part");
    r = EnvoyerFichierFTP(p, local);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.journal.trimmed().isEmpty());
    EXPECT_EQ(surServeur(QStringLiteral("nulle-part/annonces-orv.html")), QByteArray("(absent)"));
    EXPECT_FALSE(journauxContiennent(p.motDePasse));
    EXPECT_FALSE(journauxContiennent(QStringLiteral("mauvais-secret-42")));
}

TEST(PublicationFtpCommande, OnlyAnAbsoluteExecutableWithTheRight)
{
    EXPECT_TRUE(adresseEstCommande(QStringLiteral("C:\\outils\\envoi.exe /s")));
    EXPECT_TRUE(adresseEstCommande(QStringLiteral("envoi.exe")));
    EXPECT_FALSE(adresseEstCommande(QStringLiteral("ftp.agence.fr")));
    EXPECT_EQ(lancerCommandePublication(QStringLiteral("/bin/true"), false),
              QStringLiteral("Vous n'avez pas le droit de lancer un programme"));
    EXPECT_TRUE(lancerCommandePublication(QStringLiteral("envoi.exe /s"), true).startsWith(QStringLiteral("Le programme doit")));
    // No shell: a separator is an argument, not a second command.
    const QString marque = test::freshFolder(QStringLiteral("pubcmd")) + QStringLiteral("/pris");
    EXPECT_EQ(lancerCommandePublication(QStringLiteral("/bin/true ; touch ") + marque, true), QStringLiteral("Shell OK"));
    QThread::msleep(300);
    EXPECT_FALSE(QFile::exists(marque));
}
