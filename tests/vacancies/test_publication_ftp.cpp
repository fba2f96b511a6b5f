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
#include "ServeurFtpJetable.h"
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

// The page goes up under a name of its own and takes the site's name once whole: a server that
// dies, or whose disk fills, after 1 MB of a 6.75 MB page leaves the page published before
// byte for byte, says so, and the next upload puts the new page whole in its place. The
// server is the test's own, so the one every test shares keeps running.
TEST(PublicationFtpCoupee, AnUploadCutMidFileLeavesThePagePublishedBeforeWhole)
{
    if (!test::ServeurFtpJetable::indisponible().isEmpty())
        GTEST_SKIP() << test::ServeurFtpJetable::indisponible().toStdString();
    const QString local = test::freshFolder(QStringLiteral("pubcoupee")) + QStringLiteral("/TempDuranval.html");
    QByteArray page;
    while (page.size() < 6750 * 1024)
        page += "<A NAME='r1'></A><FONT Face='Arial' size=4 color=#0>Comptable unique</FONT><hr>\r\n";
    {
        QFile f(local);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(page);
    }
    const QByteArray avant("<HTML>NOS POSTES A POURVOIR : la page d'hier</HTML>\r\n");
    const struct {
        const char* faute;
        bool serveurMort;
        const char* raison;
    } cas[] = {
        {"mort:1048576", true, "a coupé la connexion"},
        {"plein:1048576", false, "Le serveur FTP localhost:"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.faute);
        test::ServeurFtpJetable serveur;
        ASSERT_TRUE(serveur.demarrer(QString::fromLatin1(c.faute))) << serveur.erreur().toStdString();
        ASSERT_TRUE(QDir(serveur.dossier()).mkpath(QStringLiteral("www")));
        const QString enLigne = serveur.dossier() + QStringLiteral("/www/annonces-orv.html");
        {
            QFile f(enLigne);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(avant);
        }
        ParametresFTP p;
        p.adresse = serveur.adresse();
        p.login = serveur.utilisateur();
        p.motDePasse = serveur.motDePasse();
        p.certificatsAC = envPublicationFtp("ORV_TEST_CA_FILE");
        p.repFTP = QStringLiteral("www");
        qint64 plusLoin = 0;
        ResultatFTP r = EnvoyerFichierFTP(p, local, [&](qint64 o, qint64) { plusLoin = std::max(plusLoin, o); });
        EXPECT_FALSE(r.ok);
        EXPECT_GE(plusLoin, 1048576) << "the cut came before the file was on its way";
        EXPECT_TRUE(r.message.isEmpty()) << r.message.toStdString();
        EXPECT_TRUE(r.journal.contains(QStringLiteral("Le fichier « www/annonces-orv.html » du serveur n'a pas été remplacé.")))
            << r.journal.toStdString();
        EXPECT_TRUE(r.journal.contains(QString::fromUtf8(c.raison))) << r.journal.toStdString();
        EXPECT_EQ(test::readAll(enLigne), avant) << "the site's page holds " << test::readAll(enLigne).size() << " bytes";
        // What went up aside is taken away by a server that still answers; a dead one keeps a
        // hidden file beside the page, never the page's name.
        const QStringList aCote = QDir(serveur.dossier() + QStringLiteral("/www"))
                                      .entryList(QDir::Files | QDir::Hidden, QDir::Name);
        if (c.serveurMort) {
            ASSERT_EQ(aCote.size(), 2) << aCote.join(u' ').toStdString();
            EXPECT_TRUE(aCote[0].startsWith(QStringLiteral(".annonces-orv.html.")) && aCote[0].endsWith(QStringLiteral(".part")))
                << aCote[0].toStdString();
        } else {
            EXPECT_EQ(aCote, QStringList{QStringLiteral("annonces-orv.html")});
        }

        ASSERT_TRUE(serveur.demarrer()) << serveur.erreur().toStdString();
        p.adresse = serveur.adresse();
        r = EnvoyerFichierFTP(p, local);
        ASSERT_TRUE(r.ok) << r.journal.toStdString();
        EXPECT_EQ(test::readAll(enLigne), page);
        EXPECT_EQ(QDir(serveur.dossier() + QStringLiteral("/www")).entryList(QDir::Files | QDir::Hidden).size(),
                  c.serveurMort ? 2 : 1);
    }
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
