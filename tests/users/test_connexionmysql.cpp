// The MySQL connection set-up: the connection text, the five-step test, the connection of
// the program to a new base and its first-connection copy.
#include "DbTestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "TestEnv.h"
#include "database/ConnectionText.h"
#include "database/SharedDatabase.h"
#include "database/Schema.h"
#include "database/SslOptions.h"
#include "database/StoredFiles.h"
#include "shared/settings/KeysConnexion.h"
#include "platform/Paths.h"
#include "shared/AlertesSocietes.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "users/Bascule.h"
#include "users/ConnexionMySQL.h"
#include "users/SecretBox.h"
#include "users/Settings.h"
#include "users/Users.h"

using namespace orv;

namespace {

// The test's outside world: the driver present, the server answering the ping.
class ServicesFactices {
public:
    ServicesFactices()
    {
        previous_ = servicesTestMySQL();
        servicesTestMySQL().pauses = false;
        servicesTestMySQL().pendant = {};
        servicesTestMySQL().ping = [this](const QString& hote, const QString&) {
            hotes << hote;
            return pingRepond;
        };
    }
    ~ServicesFactices() { servicesTestMySQL() = previous_; }
    QStringList hotes;
    int pingRepond = 1;

private:
    ServicesTestMySQL previous_;
};

}

// "host:port" gives a SERVER and a PORT item and comes back whole; several ":" split at the
// last; SSL variables and flags go into the text and come back; a key the text no longer
// carries keeps its value and an empty flag becomes "0".
TEST(ConnexionMySQL, TextRoundTrip)
{
    state().reset();
    SslOptions ssl;
    ssl.ca = QStringLiteral("/etc/ca.pem");
    ssl.verify = QStringLiteral("1");
    ssl.toState();
    ChampsMySQL c;
    c.serveur = QStringLiteral("db.exemple.fr:3307");
    c.id = QStringLiteral("claire");
    c.pws = QStringLiteral("s3cret");
    const QString texte = construireTexteConnexion(c);
    EXPECT_EQ(texte, QStringLiteral("ODBC;DRIVER=MySQL ODBC 5.1 Driver;SERVER=db.exemple.fr;PORT=3307;DATABASE=duranval;"
                                    "UID=claire;PWD=s3cret;OPTION=18451;SSLCA=/etc/ca.pem;SSLVERIFY=1"));
    ChampsMySQL lu;
    lu.serveur = QStringLiteral("ancien");
    SslOptions vide;
    vide.toState();
    DecomposerTexteConnexion(texte, lu);
    EXPECT_EQ(lu.serveur, QStringLiteral("db.exemple.fr:3307"));
    EXPECT_EQ(lu.id, QStringLiteral("claire"));
    EXPECT_EQ(lu.pws, QStringLiteral("s3cret"));
    EXPECT_EQ(lu.option, QStringLiteral("18451"));
    EXPECT_EQ(SslOptions::fromState().ca, QStringLiteral("/etc/ca.pem"));
    EXPECT_EQ(SslOptions::fromState().verify, QStringLiteral("1"));
    EXPECT_EQ(SslOptions::fromState().noTls10, QStringLiteral("0"));
    EXPECT_EQ(hoteServeur(lu.serveur), QStringLiteral("db.exemple.fr"));

    ChampsMySQL deux;
    deux.serveur = QStringLiteral("fe80::1:3306");
    EXPECT_TRUE(construireTexteConnexion(deux).contains(QStringLiteral(";SERVER=fe80::1;PORT=3306;")));
    ChampsMySQL retour;
    DecomposerTexteConnexion(construireTexteConnexion(deux), retour);
    EXPECT_EQ(retour.serveur, QStringLiteral("fe80::1:3306"));

    // A text without SSL items keeps the variables as they were.
    DecomposerTexteConnexion(QStringLiteral("ODBC;DRIVER=d;SERVER=h;DATABASE=b;UID=u;PWD=p;OPTION=3"), retour);
    EXPECT_EQ(retour.serveur, QStringLiteral("h"));
    EXPECT_EQ(SslOptions::fromState().ca, QStringLiteral("/etc/ca.pem"));
    state().reset();
}

namespace {

class ConnexionServeur : public ::testing::Test {
protected:
    void SetUp() override
    {
        ORV_REQUIRE_MYSQL();
        state().reset();
        reinitialiserParametres();
        BaseCommune() = Database();
        const QString racine = test::freshFolder(QStringLiteral("mysql"));
        setKeyPathsForTests(QDir(racine).filePath(QStringLiteral("perso.key")),
                            QDir(racine).filePath(QStringLiteral("install.key")));
        state().Chemin = racine;
        state().UserName = QStringLiteral("claire");
        state().ComputerName = QStringLiteral("poste1");
        state().Commande = QStringLiteral("Auto");
        QDir().mkpath(platform::commonDataFolder());
        QFile::remove(connexionOdbcFilePath());
        ChargerUtilisateurs();
        base = std::make_unique<test::ScratchMySqlBase>();
        ASSERT_TRUE(base->ok());
        DecomposerTexteConnexion(test::mysqlConnectionText(base->name()), champs);
        // The page's option number, which the test server's driver does not need.
        champs.option = QStringLiteral("18451");
    }
    void TearDown() override
    {
        rechargementEcrans() = {};
        BaseCommune().close();
        BaseCommune() = Database();
        QFile::remove(connexionOdbcFilePath());
        base.reset();
        setKeyPathsForTests({}, {});
        state().reset();
    }
    qint64 compter(const QString& table)
    {
        Database db = Database::mysql(test::mysqlTarget(base->name()));
        if (!db.open())
            return -1;
        const qint64 n = db.scalar(QStringLiteral("Select count(*) from ") + table).toLongLong();
        db.close();
        return n;
    }
    std::unique_ptr<test::ScratchMySqlBase> base;
    ChampsMySQL champs;
    EtatTestMySQL etat;
    ServicesFactices services;
};

}

// A good connection: every picture passed, the text kept in the settings; the ping went to
// the host alone.
TEST_F(ConnexionServeur, TestPasses)
{
    int majs = 0;
    EXPECT_TRUE(TesterConnexionMySQL(champs, etat, [&] { ++majs; }));
    for (EtatIndic i : etat.indic)
        EXPECT_EQ(i, EtatIndic::Valide);
    EXPECT_TRUE(etat.message.isEmpty());
    EXPECT_GT(majs, 2);
    EXPECT_EQ(services.hotes, QStringList{hoteServeur(champs.serveur)});
    EXPECT_EQ(state().setting(QStringLiteral("ODBCconnexion")), construireTexteConnexion(champs));
    EXPECT_FALSE(BaseCommune().isOpen());
}

// A wrong password: the engine's number and text, pictures 2 to 4 pending (their fields are
// filled), and a failed test keeps the connection file the workstation works with.
TEST_F(ConnexionServeur, WrongPasswordStatusAndPictures)
{
    QFile f(connexionOdbcFilePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("connexion en service\r\n");
    f.close();
    champs.pws = QStringLiteral("mauvais");
    MessageRecorder messages;
    EXPECT_FALSE(testerParametresMySQL(champs, etat));
    EXPECT_EQ(etat.indic[0], EtatIndic::Valide);
    EXPECT_EQ(etat.indic[1], EtatIndic::Valide);
    for (int i = 2; i < 5; ++i)
        EXPECT_EQ(etat.indic[i], EtatIndic::Attente) << i;
    EXPECT_TRUE(etat.message.contains(QRegularExpression(QStringLiteral("^\\d+ \\S"))))
        << etat.message.toStdString();
    EXPECT_EQ(messages.shown.last().texte, QStringLiteral("Erreur de connexion"));
    EXPECT_TRUE(QFile::exists(connexionOdbcFilePath()));

    // An empty password field: its picture fails.
    champs.pws.clear();
    champs.id = QStringLiteral("inconnu");
    EXPECT_FALSE(TesterConnexionMySQL(champs, etat));
    EXPECT_EQ(etat.indic[2], EtatIndic::Attente);
    EXPECT_EQ(etat.indic[3], EtatIndic::Attente);
    EXPECT_EQ(etat.indic[4], EtatIndic::Echec);
}

// The driver check stops the test; a server that does not answer the ping only shows on its
// picture; the test link wants its three fields in order.
TEST_F(ConnexionServeur, DriverPingAndRequiredFields)
{
    servicesTestMySQL().piloteDisponible = [] { return false; };
    EXPECT_FALSE(TesterConnexionMySQL(champs, etat));
    EXPECT_EQ(etat.indic[0], EtatIndic::Echec);
    EXPECT_EQ(etat.indic[1], EtatIndic::Inconnu);
    EXPECT_EQ(etat.message, QStringLiteral("Driver ODBC non trouvé"));
    EXPECT_TRUE(services.hotes.isEmpty());

    servicesTestMySQL().piloteDisponible = [] { return true; };
    services.pingRepond = 0;
    EtatTestMySQL e2;
    EXPECT_TRUE(TesterConnexionMySQL(champs, e2));
    EXPECT_EQ(e2.indic[1], EtatIndic::Echec);
    EXPECT_EQ(e2.indic[4], EtatIndic::Valide);

    MessageRecorder messages;
    ChampsMySQL vide;
    vide.driver.clear();
    vide.option.clear();
    QString champ;
    EXPECT_FALSE(testerParametresMySQL(vide, e2, {}, &champ));
    EXPECT_EQ(champ, QStringLiteral("ODBCserveur"));
    EXPECT_EQ(messages.shown.last().texte, QStringLiteral("ODBCserveur, Information obligatoire"));
    vide.serveur = QStringLiteral("h");
    EXPECT_FALSE(testerParametresMySQL(vide, e2, {}, &champ));
    EXPECT_EQ(champ, QStringLiteral("ODBCdriver"));
}

// The first connection to an empty base: the schema, then the users, templates, links and
// shared dictionary rows of the embedded base; MySQL mode from then on. Connecting again
// copies nothing.
TEST_F(ConnexionServeur, EmptyBaseGetsSchemaAndFirstCopy)
{
    {
        Database local = OuvrirBase();
        ASSERT_TRUE(local.execute(QStringLiteral("Insert into Modeles (NomModele, TypeModele, Contenu) values (?,?,?)"),
                                  {QStringLiteral("Relance"), QStringLiteral("Email"), QStringLiteral("Bonjour é")}));
        ASSERT_TRUE(local.execute(QStringLiteral("Insert into Liens (TitreLien, Lien) values (?,?)"),
                                  {QStringLiteral("Carte"), QStringLiteral("https://exemple.fr")}));
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(local.execute(QStringLiteral("Insert into Referentiel (Activite, Famille, Terme) values (?,?,?)"),
                                      {QStringLiteral("INFORMATIONS COMMUNES"), QStringLiteral("F"), QStringLiteral("T%1").arg(i)}));
        ASSERT_TRUE(local.execute(QStringLiteral("Insert into Referentiel (Activite, Terme) values ('AUTRE', 'x')")));
        BaseCommune().close();
        BaseCommune() = Database();
    }
    int rechargements = 0;
    rechargementEcrans() = {[] {}, [&] { ++rechargements; }};
    MessageRecorder messages;
    QStringList progression;
    alertes_soc::AjoutAlerte(12);
    EXPECT_TRUE(ConnecterBaseMySQL(champs, etat, [&] { progression << etat.message; }));
    EXPECT_EQ(alertes_soc::mails(), QString()) << "the alert lists name companies of the base left";
    EXPECT_EQ(messages.shown.last().texte, QStringLiteral("La base MySQL Duranval est désignée comme base par défaut"));
    EXPECT_TRUE(QFile::exists(connexionOdbcFilePath()));
    EXPECT_TRUE(EstMySQL());
    EXPECT_EQ(rechargements, 1);
    EXPECT_EQ(compter(QStringLiteral("Utilisateurs")), 2) << "Systeme and claire";
    EXPECT_EQ(compter(QStringLiteral("Modeles")), 1);
    EXPECT_EQ(compter(QStringLiteral("Liens")), 1);
    EXPECT_EQ(compter(QStringLiteral("Referentiel")), 3);
    EXPECT_GE(compter(QStringLiteral("DocumentsAo")), 0);
    EXPECT_TRUE(progression.contains(QStringLiteral("Preparation à la première connexion (3/500)")));
    EXPECT_TRUE(progression.contains(QStringLiteral("Preparation à la première connexion (Relance)")));
    {
        Database db = Database::mysql(test::mysqlTarget(base->name()));
        ASSERT_TRUE(db.open());
        EXPECT_EQ(db.scalar(QStringLiteral("Select Contenu from Modeles")).toString(), QStringLiteral("Bonjour é"));
    }

    EXPECT_TRUE(ConnecterBaseMySQL(champs, etat));
    EXPECT_EQ(compter(QStringLiteral("Utilisateurs")), 2);
    EXPECT_EQ(compter(QStringLiteral("Modeles")), 1);
    EXPECT_EQ(compter(QStringLiteral("Referentiel")), 3);
}

// A workstation joins a team by its connection text, its own page saying its documents stay in
// a folder: where the base says the team keeps them in the base (a colleague's settings, or the
// stored documents' marker), the workstation keeps its own there too and is told; where it
// does not, the page's folder holds.
TEST_F(ConnexionServeur, AWorkstationThatJoinsTakesTheTeamsDocumentsChoiceFromTheBase)
{
    const struct {
        const char* base;
        const char* preuve;
        bool dansLaBase;
    } cas[] = {
        {"a colleague keeps them in the base",
         "insert into Utilisateurs (UserName, ComputerName, Utilisateur, Parametres) values ('bruno', 'poste-b', 'Bruno', "
         "'MonEmail=b@cabinet.fr\r\nODBCcheminPJ=/home/bruno/OrvelleV5/PJ(MySQL)\r\n')",
         true},
        {"the base holds the stored documents' marker",
         "insert into Documents (NumSoc, NomDocument) values (-2, 'Maintenance Orv - Ne pas effacer')", true},
        {"a colleague keeps them in his folder",
         "insert into Utilisateurs (UserName, ComputerName, Utilisateur, Parametres) values ('bruno', 'poste-b', 'Bruno', "
         "'Remarque=(MySQL) ailleurs\r\nODBCcheminPJ=/home/bruno/OrvelleV5\r\n')",
         false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.base);
        base = std::make_unique<test::ScratchMySqlBase>();
        ASSERT_TRUE(base->ok());
        DecomposerTexteConnexion(test::mysqlConnectionText(base->name()), champs);
        {
            Database db = Database::mysql(test::mysqlTarget(base->name()));
            ASSERT_TRUE(db.open() && createSchema(db));
            ASSERT_TRUE(db.execute(QString::fromUtf8(c.preuve)));
        }
        champs.cheminPJ = state().Chemin;
        MessageRecorder messages;
        ASSERT_TRUE(ConnecterBaseMySQL(champs, etat));
        EXPECT_EQ(EstFichiersODBC(), c.dansLaBase) << readSetting(keys::ODBCcheminPJ).toStdString();
        EXPECT_EQ(champs.cheminPJ.contains(QStringLiteral("(MySQL)")), c.dansLaBase);
        EXPECT_EQ(messages.shown.last().texte.contains(QStringLiteral("L'équipe garde ses documents joints dans la base MySQL")),
                  c.dansLaBase)
            << messages.shown.last().texte.toStdString();
        // It holds at the next start.
        reinitialiserParametres();
        ChargerUtilisateurs();
        EXPECT_EQ(EstFichiersODBC(), c.dansLaBase);
        BaseCommune().close();
        BaseCommune() = Database();
        QFile::remove(connexionOdbcFilePath());
        state().setSetting(QStringLiteral("ODBCcheminPJ"), QString());
    }
}

// A workstation that joined before it could take the team's choice kept the CVs it took in in
// its own folder: a colleague who opens one is told which workstation holds it and how to put
// it in the base, and "Corriger les fichiers joints sur MySQL" on that workstation puts them
// there and keeps its documents there from then on.
TEST_F(ConnexionServeur, DocumentsKeptApartAreNamedWithTheirWorkstationAndTheRepairPutsThemInTheBase)
{
    champs.cheminPJ = state().Chemin;
    MessageRecorder messages;
    ASSERT_TRUE(ConnecterBaseMySQL(champs, etat));
    ASSERT_FALSE(EstFichiersODBC());
    Database db = Database::mysql(test::mysqlTarget(base->name()));
    ASSERT_TRUE(db.open());
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (Num, RaisonSociale) values (12, 'DURAND Léa')")));
    ASSERT_TRUE(db.execute(QStringLiteral("insert into CV (NumSoc, Nom, Utilisateur, NomFichier) values (12, 'DURAND', 'claire', 'cv lea.docx')")));
    const QByteArray octets("PK\x03\x04 le CV de Léa");
    ASSERT_TRUE(QDir(state().Chemin).mkpath(QStringLiteral("PJ/S12")));
    {
        QFile f(QDir(state().Chemin).filePath(QStringLiteral("PJ/S12/cv lea.docx")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(octets);
    }
    // The team keeps its documents in the base: a colleague said so.
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Utilisateurs (UserName, ComputerName, Utilisateur, Parametres) values "
                                          "('bruno', 'poste-b', 'Bruno', 'ODBCcheminPJ=/home/bruno/OrvelleV5/PJ(MySQL)')")));
    const QString dit = messageDocumentIntrouvable(12, QStringLiteral("cv lea.docx"));
    EXPECT_TRUE(dit.startsWith(QStringLiteral("Fichier introuvable dans la base MySQL :\r\ncv lea.docx\r\n"))) << dit.toStdString();
    EXPECT_TRUE(dit.contains(QStringLiteral("Il a été enregistré par claire sur le poste « poste1 »"))) << dit.toStdString();
    EXPECT_TRUE(dit.contains(QStringLiteral("« Corriger les fichiers joints sur MySQL »"))) << dit.toStdString();
    EXPECT_EQ(messageDocumentIntrouvable(99, QStringLiteral("autre.pdf")),
              QStringLiteral("Fichier introuvable:\r\nautre.pdf\r\nRenommé ou supprimé"));

    CorrigerFichiersJointsMySQL();
    EXPECT_TRUE(EstFichiersODBC());
    EXPECT_EQ(db.scalar(QStringLiteral("select Contenu from Documents where NumSoc = 12 and NomDocument = 'cv lea.docx'")).toByteArray(),
              octets);
    EXPECT_TRUE(messages.shown.last().texte.startsWith(QStringLiteral("Les documents joints de ce poste"))) << messages.shown.last().texte.toStdString();
    EXPECT_EQ(test::readAll(RecupFicSocOdbc(12, QStringLiteral("cv lea.docx"))), octets);
}

// A failed test connects nothing and writes nothing.
TEST_F(ConnexionServeur, FailedTestConnectsNothing)
{
    champs.pws = QStringLiteral("mauvais");
    MessageRecorder messages;
    EXPECT_FALSE(ConnecterBaseMySQL(champs, etat));
    EXPECT_EQ(messages.shown.last().texte, QStringLiteral("Erreur de connexion"));
    EXPECT_FALSE(QFile::exists(connexionOdbcFilePath()));
    EXPECT_EQ(compter(QStringLiteral("information_schema.tables where table_schema = database()")), 0);
}

// The server check of the test: one echo request to the loopback answers; no host, no
// answer; the output lands in the file.
TEST(ConnexionMySQL, SystemPing)
{
    const QString sortie = QDir(test::freshFolder(QStringLiteral("ping"))).filePath(QStringLiteral("testping.txt"));
    const auto ping = servicesTestMySQL().ping;
    ASSERT_TRUE(bool(ping));
    const int r = ping(QStringLiteral("127.0.0.1"), sortie);
    if (r == 0 && test::readAll(sortie).contains("Operation not permitted"))
        GTEST_SKIP() << "no echo requests allowed here";
    EXPECT_EQ(r, 1);
    EXPECT_TRUE(test::readAll(sortie).contains("127.0.0.1"));
    EXPECT_EQ(ping(QString(), sortie), 0);
}

// A picked attachment folder named "PJ", in any case, stands for the data folder above it;
// any other folder is kept as picked.
TEST(ConnexionMySQL, PickedAttachmentFolder)
{
    const struct {
        const char* choisi;
        const char* garde;
    } cas[] = {{"/srv/Donnees/PJ", "/srv/Donnees"},
               {"/srv/Donnees/pj", "/srv/Donnees"},
               {"/srv/Donnees/Pj", "/srv/Donnees"},
               {"C:\\Donnees\\PJ", "C:\\Donnees"},
               {"/srv/Donnees", "/srv/Donnees"},
               {"/srv/Donnees/PJX", "/srv/Donnees/PJX"},
               {"/srv/Donnees/APJ", "/srv/Donnees/APJ"},
               {"/srv/PJ/Donnees", "/srv/PJ/Donnees"},
               {"PJ", "PJ"},
               {"/PJ", "/"}};
    for (const auto& c : cas)
        EXPECT_EQ(dossierDonneesDepuisPJ(QString::fromUtf8(c.choisi)), QString::fromUtf8(c.garde)) << c.choisi;
}
