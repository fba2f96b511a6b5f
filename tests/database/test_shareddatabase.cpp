// The shared database object: opening, reuse, fall-backs and the small operations around it.
#include "DbTestSupport.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

#include "BaseFautes.h"
#include "ServeurJetable.h"
#include "TestEnv.h"
#include "database/BaseFileHealth.h"
#include "database/Schema.h"
#include "database/SharedDatabase.h"
#include "database/DossierPoste.h"
#include "platform/Paths.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"

using namespace orv;

namespace {

// The fixture gives each test a fresh data folder and resets the process-wide pieces the openings
// depend on: program state, shared connection and recordset, retry delays, busy timeout, exit
// handler and connection file. A test prepares files and settings, calls OuvrirBase or
// GetDbConnection, then judges the outcome by the returned object, state().Terminer, the files on
// disk and the messages a MessageRecorder collects. The shared slots outlive a test, so a live
// connection left in them could be handed to the next one.
class SharedBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        state().reset();
        closeSlots();
        // Without delays and with a short busy timeout, the tests on locked files and dead servers
        // end quickly; TearDown sets 200, 2000 and 15000 again for whatever runs later in the
        // process.
        setOpenRetryDelays(0, 0);
        setFileBusyTimeout(200);
        folder = test::freshFolder(QStringLiteral("chemin"));
        state().Chemin = folder;
        QDir().mkpath(platform::commonDataFolder());
        // A connection file left by an earlier run would turn on the MySQL mode as soon as a test
        // sets ODBCconnexion.
        QFile::remove(connexionOdbcFilePath());
    }
    void TearDown() override
    {
        closeSlots();
        // UnreachableServerEndsAnUnattendedRun installs a handler that captures a local counter by
        // reference, so it must not outlive that test.
        setImmediateExitHandler({});
        setOpenRetryDelays(200, 2000);
        setFileBusyTimeout(15000);
        QFile::remove(connexionOdbcFilePath());
        state().reset();
    }
    // The recordset is closed before the connection it may still be reading from.
    static void closeSlots()
    {
        EnregCommun().Close();
        BaseCommune().close();
        // Closing alone leaves an object in the slot; a default Database makes the slot null
        // again, which StoppingProgramOpensNothing checks.
        BaseCommune() = Database();
    }
    QString dataFile() const { return QDir(folder).filePath(QStringLiteral("Lumacontact.dat")); }
    // A failed ASSERT only leaves this helper: the calling test records the failure and carries
    // on.
    static void writeGarbage(const QString& path)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A SQLite file begins with a fixed header text, so these bytes are rejected for their
        // content. An empty file would not do, since SQLite accepts one as a new database.
        f.write(QByteArray(8192, 'x'));
    }
    // Creates a base and closes it again, so that the caller starts with a file no connection
    // holds. The check is an EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    static QString makeBase(const QString& path)
    {
        SqliteTarget t;
        t.path = path;
        t.createIfMissing = true;
        Database db = Database::sqlite(t);
        EXPECT_TRUE(db.open());
        db.close();
        return path;
    }
    // The mode needs two things at once: the text in the ODBCconnexion setting and the connection
    // file on disk. The file holds just x, so the connection text that tests vary reaches the
    // program through the setting.
    void mysqlMode(const QString& connectionText)
    {
        state().setSetting(QStringLiteral("ODBCconnexion"), connectionText);
        QFile f(connexionOdbcFilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x\r\n");
    }
    QString folder;
};

}

TEST_F(SharedBase, FirstOpeningCreatesTheFileWithTheSchema)
{
    // Proves that the file found after the opening was created by OuvrirBase.
    ASSERT_FALSE(QFile::exists(dataFile()));
    Database db = OuvrirBase();
    ASSERT_TRUE(db.isOpen()) << db.lastError().description.toStdString();
    EXPECT_TRUE(QFile::exists(dataFile()));
    EXPECT_EQ(db.engine(), Engine::SQLite);
    EXPECT_TRUE(db.hasTable(QStringLiteral("CV")));
    EXPECT_EQ(state().fieldText(QStringLiteral("Principale.BaseOuverte")),
              QDir::toNativeSeparators(dataFile()));
    // Write-ahead journal on a local disk, so background copies read while one writes.
    QSqlQuery q(db.qtDatabase());
    ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("wal"));
}

TEST_F(SharedBase, ALiveObjectIsReusedAndAClosedOneReopened)
{
    BaseCommune() = OuvrirBase();
    ASSERT_TRUE(BaseCommune().isOpen());
    // Equality of Database objects stands for the same connection, not the same path: the reopened
    // object works on the same file and must still differ from this copy.
    const Database first = BaseCommune();
    EXPECT_TRUE(OuvrirBase() == first);
    BaseCommune().close();
    Database again = OuvrirBase();
    EXPECT_TRUE(again.isOpen());
    EXPECT_FALSE(again == first);
}

// Terminer is tested before anything touches the disk: both entry points return a null object, the
// slot stays null and no base file appears.
TEST_F(SharedBase, StoppingProgramOpensNothing)
{
    state().Terminer = true;
    EXPECT_TRUE(OuvrirBase().isNull());
    EXPECT_TRUE(GetDbConnection().isNull());
    EXPECT_TRUE(BaseCommune().isNull());
    EXPECT_FALSE(QFile::exists(dataFile()));
}

TEST_F(SharedBase, LogoffStopsTheNextOpeningNotALiveObject)
{
    BaseCommune() = OuvrirBase();
    // Opening the temporary QFile for writing creates an empty logoff.txt, closed at the end of
    // the statement; its presence is enough.
    QFile(QDir(folder).filePath(QStringLiteral("logoff.txt"))).open(QIODevice::WriteOnly);
    EXPECT_TRUE(OuvrirBase().isOpen());
    EXPECT_FALSE(state().Terminer);
    // While the connection lives, OuvrirBase returns it and does not act on logoff.txt. Only once
    // it is closed does a real opening take place, which meets the file, gives up and sets
    // Terminer.
    BaseCommune().close();
    EXPECT_TRUE(OuvrirBase().isNull());
    EXPECT_TRUE(state().Terminer);
}

// Both bases exist and are valid, so filePath() tells which one the settings selected; a
// BaseSynchro path without ModeSynchro at 1 has no effect.
TEST_F(SharedBase, SynchronisedCopyOnlyWhenTheModeIsOn)
{
    const QString copy = makeBase(QDir(test::freshFolder()).filePath(QStringLiteral("copie.dat")));
    makeBase(dataFile());
    state().setSetting(QStringLiteral("BaseSynchro"), copy);
    Database db = OuvrirBase();
    EXPECT_EQ(db.filePath(), dataFile());
    // A live connection would be handed back whatever the settings say, so it has to be closed
    // before the mode changes.
    db.close();
    state().setSetting(QStringLiteral("ModeSynchro"), QStringLiteral("1"));
    db = OuvrirBase();
    EXPECT_EQ(db.filePath(), copy);
    EXPECT_FALSE(db.isReadOnly());
}

// A synchronised copy that cannot be read is replaced by the base of the data folder, without any
// message but for reading only. The calling code has to expect its writes to fail.
TEST_F(SharedBase, UnreadableCopyOpensTheDataFolderFileReadOnly)
{
    const QString copy = QDir(test::freshFolder()).filePath(QStringLiteral("copie.dat"));
    writeGarbage(copy);
    makeBase(dataFile());
    state().setSetting(QStringLiteral("BaseSynchro"), copy);
    state().setSetting(QStringLiteral("ModeSynchro"), QStringLiteral("1"));
    MessageRecorder box;
    Database db = OuvrirBase();
    ASSERT_TRUE(db.isOpen());
    EXPECT_EQ(db.filePath(), dataFile());
    EXPECT_TRUE(db.isReadOnly());
    EXPECT_TRUE(box.shown.isEmpty());
    // The isReadOnly() flag alone would not prove the protection, so a write is tried. Its error
    // number is read at once, before another statement can replace it.
    EXPECT_FALSE(db.execute(QStringLiteral("Insert into Contacts (Nom) values ('x')")));
    EXPECT_EQ(db.lastError().number, DbErr::ReadOnlyDatabase);
}

TEST_F(SharedBase, UnreadableFileStopsTheProgramWithAMessage)
{
    // Something that is no file at all in the base's place: neither damaged nor read-only.
    ASSERT_TRUE(QDir().mkpath(dataFile()));
    // The window caption opens the expected message, so it is set to a known text first.
    state().setField(QStringLiteral("Principale.Caption"), QStringLiteral("Orvelle - Agence"));
    MessageRecorder box;
    EXPECT_TRUE(OuvrirBase().isNull());
    ASSERT_EQ(box.shown.size(), 1);
    EXPECT_EQ(box.shown[0].texte,
              QStringLiteral("Orvelle - Agence ne parvient pas à lire le fichier de base de données. "
                             "Vérifier votre accès au dossier partagé puis relancer le logiciel"));
    EXPECT_EQ(box.shown[0].boutons, 0);
    EXPECT_TRUE(state().Terminer);
}

// A file that is no base at all is told as damaged, not as a folder one cannot reach.
TEST_F(SharedBase, AFileThatIsNoBaseIsToldAsDamaged)
{
    writeGarbage(dataFile());
    // The bytes are kept to prove at the end that the refused opening wrote nothing, neither a
    // schema nor a repair.
    const QByteArray avant = test::readAll(dataFile());
    MessageRecorder box;
    EXPECT_TRUE(OuvrirBase().isNull());
    ASSERT_EQ(box.shown.size(), 1);
    EXPECT_TRUE(box.shown[0].texte.startsWith(QStringLiteral("Le fichier de base de données ") + dataFile()
                                              + QStringLiteral(" est endommagé")));
    EXPECT_TRUE(state().Terminer);
    EXPECT_EQ(test::readAll(dataFile()), avant);
}

// Damage that the opening does not see is found by the first statement that meets it: the
// pages are checked, the user told once, the program stopped, and from then on nothing is
// written into the file, by the connection that met it, by another one open on it, or by a
// new one.
TEST_F(SharedBase, AStatementThatMeetsDamageStopsEveryWriteIntoTheFile)
{
    makeBase(dataFile());
    {
        Database db = OuvrirBase();
        ASSERT_TRUE(db.execute(QStringLiteral("Insert into Societes (RaisonSociale) values ('Durand')")));
        ASSERT_TRUE(db.execute(QStringLiteral("Insert into Utilisateurs (UserName, Utilisateur) values ('paul', 'Paul')")));
        db.close();
    }
    // When the last connection closes, SQLite folds the write-ahead journal into the file. The
    // damage must come after that, or intact pages in the journal could hide it.
    closeSlots();
    ASSERT_TRUE(test::endommagerTable(dataFile(), QStringLiteral("Utilisateurs")));
    MessageRecorder box;
    Database db = OuvrirBase();
    ASSERT_TRUE(db.isOpen());
    // This second connection is opened before the damage is met. It stands for other parts of the
    // program that already work on the file and must be stopped as well.
    SqliteTarget t;
    t.path = dataFile();
    Database autre = Database::sqlite(t);
    ASSERT_TRUE(autre.open());
    // Taken once both connections are open, so that whatever the openings themselves write does
    // not count as a difference.
    const QByteArray avant = test::readAll(dataFile());
    EXPECT_TRUE(box.shown.isEmpty());

    // SQLite may report bad pages when the statement starts or only while rows are read, so a
    // recordset that did not open and one that carries an error are both accepted.
    Recordset rs = db.openRecordset(QStringLiteral("Select * from Utilisateurs"));
    EXPECT_TRUE(!rs.isOpen() || rs.error().isError());
    ASSERT_EQ(box.shown.size(), 1);
    EXPECT_TRUE(box.shown[0].texte.contains(QStringLiteral(" est endommagé"))) << box.shown[0].texte.toStdString();
    EXPECT_TRUE(state().Terminer);
    rs.Close();

    // Societes is not the table that was damaged, so these refusals come from the file being
    // marked as bad and not from meeting the bad pages again.
    EXPECT_FALSE(db.execute(QStringLiteral("Insert into Societes (RaisonSociale) values ('Martin')")));
    EXPECT_FALSE(autre.execute(QStringLiteral("Update Societes set RaisonSociale = 'X'")));
    db.close();
    autre.close();
    // The target is the one that autre opened successfully above; the path itself is now refused.
    Database nouvelle = Database::sqlite(t);
    EXPECT_FALSE(nouvelle.open());
    EXPECT_EQ(test::readAll(dataFile()), avant);
    EXPECT_EQ(box.shown.size(), 1);  // told once
}

TEST_F(SharedBase, MissingDataFolderIsNotCreated)
{
    // The parent folder exists, so creating the missing one would succeed if OuvrirBase tried; it
    // must stop instead of starting an empty base in a mistyped or unmounted place.
    state().Chemin = QDir(folder).filePath(QStringLiteral("absent"));
    MessageRecorder box;
    EXPECT_TRUE(OuvrirBase().isNull());
    EXPECT_FALSE(QDir(state().Chemin).exists());
    EXPECT_TRUE(state().Terminer);
}

TEST_F(SharedBase, LockedFileOnALocalDiskStopsWithTheLockMessage)
{
    // The schema has to be there already, because the locking connection inserts into Contacts.
    makeBase(dataFile());
    // Another program holds the file locked for itself.
    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("locker"));
    other.setDatabaseName(dataFile());
    ASSERT_TRUE(other.open());
    {
        // The query lives in its own block so that it is destroyed before the connection is closed
        // and removed.
        QSqlQuery q(other);
        // In this mode SQLite keeps its file locks instead of releasing them after each
        // transaction.
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE")));
        q.next();
        // The transaction is never committed, so the lock holds until other.close(), and the
        // inserted row is then rolled back.
        ASSERT_TRUE(q.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Contacts (Nom) VALUES ('verrou')")));
    }
    // The recorder would answer yes to an offer of the local base. A single message followed by a
    // stop therefore shows that no such offer was made.
    MessageRecorder box(ReponseOui);
    EXPECT_TRUE(OuvrirBase().isNull());
    ASSERT_EQ(box.shown.size(), 1);
    EXPECT_TRUE(box.shown[0].texte.startsWith(
        QStringLiteral("Un problème est survenu lors de l'ouverture de la base de données : ")));
    // The data folder is on a local disk: no offer of the local base.
    EXPECT_TRUE(state().Terminer);
    other.close();
    // Qt wants no QSqlDatabase object left on a connection when removeDatabase is called, hence
    // the empty assignment first.
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("locker"));
}

TEST_F(SharedBase, TableExisteIgnoresCaseAndClosesTheBase)
{
    // TableExiste opens the base by itself, and the slot is closed afterwards whether the table
    // was found or not. A caller that needs the shared connection must open it again.
    EXPECT_TRUE(TableExiste(QStringLiteral("syncgcal")));
    EXPECT_FALSE(BaseCommune().isOpen());
    EXPECT_FALSE(TableExiste(QStringLiteral("Inconnue")));
    EXPECT_FALSE(BaseCommune().isOpen());
    // CV belongs to the schema, so a false answer here means only that nothing could be opened,
    // not that the table is absent.
    state().Terminer = true;
    EXPECT_FALSE(TableExiste(QStringLiteral("CV")));
}

TEST_F(SharedBase, BaseAccessibleReadsTheCandidateTable)
{
    EXPECT_TRUE(BaseAccessible());
    EXPECT_FALSE(EnregCommun().isOpen());
    // BaseAccessible closed its recordset but left the shared connection open, which this
    // statement uses. With CV gone the file still opens, yet the answer becomes false: the check
    // is on reading the table, not on reaching the file.
    ASSERT_TRUE(BaseCommune().execute(QStringLiteral("DROP TABLE CV"), {}, StatementForm::Native));
    EXPECT_FALSE(BaseAccessible());
    // With no live connection left, the next call needs a real opening, which Terminer forbids.
    closeSlots();
    state().Terminer = true;
    EXPECT_FALSE(BaseAccessible());
}

// GetDbConnection returns an object that already knows its target but is not connected; the caller
// opens and closes it.
TEST_F(SharedBase, GetDbConnectionIsPreparedNotOpened)
{
    OuvrirBase();  // creates the file
    Database cn = GetDbConnection();
    ASSERT_FALSE(cn.isNull());
    EXPECT_FALSE(cn.isOpen());
    EXPECT_EQ(cn.filePath(), dataFile());
    ASSERT_TRUE(cn.open());
    EXPECT_TRUE(cn.hasTable(QStringLiteral("Documents")));
    cn.close();

    const QString copy = QDir(folder).filePath(QStringLiteral("absente.dat"));
    state().setSetting(QStringLiteral("BaseSynchro"), copy);
    state().setSetting(QStringLiteral("ModeSynchro"), QStringLiteral("1"));
    MessageRecorder box;
    // The absent copy is reported, yet the object is still returned and aimed at that path. The
    // open() below must then fail rather than create an empty base there, so callers cannot rely
    // on isNull() alone.
    cn = GetDbConnection();
    ASSERT_EQ(box.shown.size(), 1);
    EXPECT_EQ(box.shown[0].texte, QStringLiteral("Fichier base de données introuvable"));
    EXPECT_EQ(cn.filePath(), copy);
    EXPECT_FALSE(cn.open());

    QFile(QDir(folder).filePath(QStringLiteral("logoff.txt"))).open(QIODevice::WriteOnly);
    EXPECT_TRUE(GetDbConnection().isNull());
    EXPECT_TRUE(state().Terminer);
}

// The connection text is complete, but without the connection file EstMySQL() stays false and the
// SQLite file is opened.
TEST_F(SharedBase, MySqlModeNeedsTheConnectionFile)
{
    state().setSetting(QStringLiteral("ODBCconnexion"),
                       QStringLiteral("ODBC;DRIVER=d;SERVER=s;DATABASE=b;UID=u;PWD=p;OPTION=3"));
    EXPECT_FALSE(EstMySQL());
    Database db = OuvrirBase();
    EXPECT_EQ(db.engine(), Engine::SQLite);
}

TEST_F(SharedBase, BadConnectionTextIsReportedByGetDbConnection)
{
    // The text stops after SERVER, so no database is named; the error ends as a message and a null
    // object.
    mysqlMode(QStringLiteral("ODBC;DRIVER=d;SERVER=s"));
    MessageRecorder box;
    EXPECT_TRUE(GetDbConnection().isNull());
    ASSERT_EQ(box.shown.size(), 1);
    EXPECT_TRUE(box.shown[0].texte.startsWith(QStringLiteral("GetDbConnection, Err:\n")));
}

TEST_F(SharedBase, UnreachableServerEndsAnUnattendedRun)
{
    mysqlMode(QStringLiteral("ODBC;DRIVER=d;SERVER=127.0.0.1;PORT=1;DATABASE=b;UID=u;PWD=p;OPTION=3"));
    int exits = 0;
    // The handler only counts the requests to exit, which lets the test go on and check that there
    // was exactly one.
    setImmediateExitHandler([&] { ++exits; });
    MessageRecorder box;
    EXPECT_TRUE(OuvrirBase().isNull());
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(state().Terminer);
    ASSERT_EQ(box.shown.size(), 1);
    // Which server, and what happened to it.
    EXPECT_EQ(box.shown[0].texte,
              QStringLiteral(" Problème de connexion à la base de données MySQL (3151) : la base MySQL « b » sur 127.0.0.1:1 "
                             "ne répond pas (Connexion impossible au serveur MySQL : 127.0.0.1). Veuillez réessayer plus tard"));
}

TEST_F(SharedBase, UnreachableServerOffersTheLocalFileAndNeverOpensItSilently)
{
    makeBase(dataFile());
    mysqlMode(QStringLiteral("ODBC;DRIVER=d;SERVER=127.0.0.1;PORT=1;DATABASE=b;UID=u;PWD=p;OPTION=3"));
    // A visible main window makes the run an attended one: the user is asked about the local file
    // where the previous test ended in an exit.
    state().setField(QStringLiteral("Principale.Visible"), true);
    {
        // The first message tells the failure, the second offers the local file by its path. A no
        // opens nothing and leaves Terminer false, so the user can try again.
        MessageRecorder box(ReponseNon);
        EXPECT_TRUE(OuvrirBase().isNull());
        ASSERT_EQ(box.shown.size(), 2);
        EXPECT_EQ(box.shown[1].boutons, 4);
        EXPECT_TRUE(box.shown[1].texte.contains(QDir::toNativeSeparators(dataFile())));
        EXPECT_FALSE(state().Terminer);
    }
    {
        MessageRecorder box(ReponseOui);
        Database db = OuvrirBase();
        ASSERT_TRUE(db.isOpen());
        EXPECT_EQ(db.engine(), Engine::SQLite);
        EXPECT_EQ(db.filePath(), dataFile());
        EXPECT_EQ(state().fieldText(QStringLiteral("Principale.BaseOuverte")),
                  QDir::toNativeSeparators(dataFile()));
    }
    // The recorder still answers yes, but without a file on disk there must be neither an offer
    // nor a new empty base.
    QFile::remove(dataFile());
    {
        MessageRecorder box(ReponseOui);
        EXPECT_TRUE(OuvrirBase().isNull());
        EXPECT_EQ(box.shown.size(), 1);  // nothing to offer
    }
}

// A server this run worked on dies: each action of the user is told once which base and
// server do not answer and that nothing was saved, the local file is never offered in its
// place, and the first opening after the server is back works and ends the outage.
TEST_F(SharedBase, AServerThatDiesIsToldOncePerActionAndNeverSwappedForTheLocalFile)
{
    if (!test::ServeurJetable::disponible())
        GTEST_SKIP() << "no MariaDB server program";
    // The test starts, kills and restarts this server, so it needs one of its own that no other
    // test works on.
    test::ServeurJetable serveur;
    ASSERT_TRUE(serveur.demarrer()) << serveur.erreur().toStdString();
    // The local file exists and the window is visible, so an offer would be possible; its absence
    // from the messages is what the test proves.
    makeBase(dataFile());
    mysqlMode(serveur.texteConnexion());
    state().setField(QStringLiteral("Principale.Visible"), true);
    // One successful opening is what sets this case apart from a server that was unreachable from
    // the start.
    ASSERT_TRUE(OuvrirBase().isOpen());
    EXPECT_FALSE(serveurInjoignable());

    serveur.tuer();
    MessageRecorder box(ReponseOui);
    // The link is found broken by the statement that needed it, told as such.
    Database db = OuvrirBase();
    // OuvrirBase returned the live object, since nothing had used the link since the server was
    // killed. The row need not exist: the round trip is what fails.
    EXPECT_FALSE(db.execute(QStringLiteral("update Societes set Ville = 'x' where Num = 1")));
    EXPECT_TRUE(estPerteServeur(db.lastError())) << db.lastError().nativeCode.toStdString();
    EXPECT_TRUE(notePerteServeur(db.lastError()));
    // Every later opening of the same action finds the server gone, and says nothing more.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(OuvrirBase().isNull());
    // This count covers the noted loss and the three openings together.
    ASSERT_EQ(box.shown.size(), 1);
    EXPECT_EQ(box.shown[0].texte, texteServeurInjoignable());
    // The previous check compares the message with the program's own function, so its opening is
    // also compared with a literal text.
    EXPECT_TRUE(box.shown[0].texte.startsWith(
        QStringLiteral("La base MySQL « %1 » sur 127.0.0.1:%2 ne répond pas : rien n'a été enregistré.")
            .arg(serveur.base())
            .arg(serveur.port())))
        << box.shown[0].texte.toStdString();
    EXPECT_TRUE(serveurInjoignable());
    EXPECT_FALSE(state().Terminer);

    // The user's next action is told again, once.
    actionUtilisateur();
    EXPECT_TRUE(OuvrirBase().isNull());
    EXPECT_TRUE(OuvrirBase().isNull());
    EXPECT_EQ(box.shown.size(), 2);

    // The ODBCconnexion setting is not touched, so the restarted server has to answer on the same
    // port with the same base.
    ASSERT_TRUE(serveur.relancer()) << serveur.erreur().toStdString();
    // No actionUtilisateur() comes before this opening: staying silent within an action must not
    // stop the program from trying the server again.
    Database revenu = OuvrirBase();
    ASSERT_TRUE(revenu.isOpen());
    EXPECT_EQ(revenu.engine(), Engine::MySQL);
    EXPECT_FALSE(serveurInjoignable());
    EXPECT_TRUE(revenu.execute(QStringLiteral("update Societes set Ville = 'x' where Num = 1")));
    EXPECT_EQ(box.shown.size(), 2);
}

TEST_F(SharedBase, MySqlModeOpensTheServerAndRewritesChemin)
{
    ORV_REQUIRE_MYSQL();
    test::PooledMySqlBase pool;
    ASSERT_TRUE(pool.open().isOpen());
    mysqlMode(test::mysqlConnectionText(pool.name()));
    ASSERT_TRUE(EstMySQL());
    QFile(QDir(folder).filePath(QStringLiteral("logoff.txt"))).open(QIODevice::WriteOnly);
    Database db = OuvrirBase();
    ASSERT_TRUE(db.isOpen()) << db.lastError().description.toStdString();
    EXPECT_EQ(db.engine(), Engine::MySQL);
    // OuvrirBase fills the shared slot itself; the returned object and the slot are the same
    // connection.
    EXPECT_TRUE(BaseCommune() == db);
    EXPECT_FALSE(state().Terminer);  // logoff.txt is for the file only
    EXPECT_EQ(state().fieldText(QStringLiteral("Principale.BaseOuverte")),
              QStringLiteral("Base de données MySQL"));
    EXPECT_TRUE(BaseAccessible());

    struct Case {
        const char* pj;
        const char* chemin;
    };
    // The last PJ folder is removed in any letter case, with either kind of separator, but the
    // (MySQL) suffix goes only when written exactly so: /srv/base/PJ(mysql) keeps its (mysql). The
    // pj in pjdupont is left alone.
    const Case cases[] = {
        {"\\\\srv\\base\\PJ(MySQL)", "\\\\srv\\base"},
        {"X:\\Base\\pJ", "X:\\Base"},
        {"/srv/base/PJ(MySQL)", "/srv/base"},
        {"/srv/base/PJ(mysql)", "/srv/base(mysql)"},
        {"/home/pjdupont/base/PJ", "/home/pjdupont/base"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cheminFromAttachmentFolder(QString::fromLatin1(c.pj)), QString::fromLatin1(c.chemin)) << c.pj;

    // The data folder follows the attachment folder only where that folder is this
    // workstation's: another workstation's folder, or a file in its place, is not taken.
    const QString ici = test::freshFolder(QStringLiteral("poste-ici"));
    const QString propre = folder;
    {
        // A plain file, so that the setting ending in /fichier/PJ leads to a path that exists but
        // is not a folder.
        QFile bouchon(QDir(ici).filePath(QStringLiteral("fichier")));
        ASSERT_TRUE(bouchon.open(QIODevice::WriteOnly));
    }
    const struct {
        QString pj;
        QString chemin;
    } suivis[] = {
        {ici + QStringLiteral("/PJ(MySQL)"), ici},
        {ici + QStringLiteral("/PJ"), ici},
        {QStringLiteral("/home/poste1/OrvelleV5/PJ(MySQL)"), propre},
        {ici + QStringLiteral("/fichier/PJ"), propre},
        {QString(), propre},
    };
    for (const auto& c : suivis) {
        // Chemin starts from the test's own folder on each pass; otherwise a case that must change
        // nothing could pass or fail on the value left by the one before.
        state().Chemin = propre;
        state().setSetting(QStringLiteral("ODBCcheminPJ"), c.pj);
        // The connection is reused here, so Chemin is worked out again on each call and not just
        // when a link is made.
        EXPECT_TRUE(OuvrirBase() == db);
        EXPECT_EQ(state().Chemin, c.chemin) << c.pj.toStdString();
    }
    state().Chemin = propre;
    // What the home page names: the MySQL base and its server, never a folder.
    const QString connecte = baseConnecteeTexte();
    EXPECT_TRUE(connecte.startsWith(QStringLiteral("la base MySQL « ") + pool.name() + QStringLiteral(" » sur ")))
        << connecte.toStdString();

    Database cn = GetDbConnection();
    ASSERT_FALSE(cn.isNull());
    EXPECT_FALSE(cn.isOpen());
    EXPECT_EQ(cn.statementForm(), StatementForm::MySql);
    ASSERT_TRUE(cn.open());
    EXPECT_TRUE(cn.hasTable(QStringLiteral("PjMails")));

    // The server drops the link: the next statement fails, the next opening makes a new one.
    BaseCommune() = OuvrirBase();
    // The number must be asked on the shared connection itself, as CONNECTION_ID() names the link
    // that runs it; cn, a separate link, then kills it.
    const QVariant id = BaseCommune().scalar(QStringLiteral("SELECT CONNECTION_ID()"), {},
                                             StatementForm::Native);
    ASSERT_TRUE(cn.execute(QStringLiteral("KILL ?"), {id}, StatementForm::Native));
    // The statement that meets the broken link fails and is not replayed, but it leaves the object
    // closed, which is how the next OuvrirBase knows to connect again.
    EXPECT_FALSE(BaseCommune().execute(QStringLiteral("Delete from Contacts")));
    EXPECT_FALSE(BaseCommune().isOpen());
    Database again = OuvrirBase();
    ASSERT_TRUE(again.isOpen());
    EXPECT_TRUE(again.execute(QStringLiteral("Delete from Contacts")));
}

// The base file replaced by another (a backup put back) or removed while the program works on
// it: the next opening tells it once and opens nothing; the file that bears the name keeps its
// rows, since the old file's journal never reaches it; what the old file held is saved beside.
TEST_F(SharedBase, ABaseFileReplacedOrRemovedUnderTheProgramIsToldOnceAndItsJournalNeverReachesTheNewFile)
{
    for (const bool supprime : {false, true}) {
        SCOPED_TRACE(supprime ? "removed" : "replaced");
        closeSlots();
        // Forgets that the path was refused; without this the second pass would open nothing.
        resetBaseFileHealth();
        state().Terminer = false;
        QFile::remove(dataFile());
        makeBase(dataFile());
        const QString sauvegarde = QDir(folder).filePath(QStringLiteral("sauvegarde.dat"));
        QFile::remove(sauvegarde);
        // Copied before the ANCIENNE rows are written, so the backup can only contain them if the
        // old journal reaches it.
        ASSERT_TRUE(QFile::copy(dataFile(), sauvegarde));
        {
            SqliteTarget t;
            t.path = sauvegarde;
            Database s = Database::sqlite(t);
            ASSERT_TRUE(s.open());
            ASSERT_TRUE(s.execute(QStringLiteral("Insert into Societes (RaisonSociale) values ('SAUVEGARDE')")));
            s.close();
        }
        BaseCommune() = OuvrirBase();
        ASSERT_TRUE(BaseCommune().isOpen());
        // Rows the program wrote lie in the journal beside the file until it is folded in.
        for (int i = 0; i < 20; ++i)
            ASSERT_TRUE(BaseCommune().execute(QStringLiteral("Insert into Societes (RaisonSociale) values (?)"),
                                              {QStringLiteral("ANCIENNE %1").arg(i)}));
        // Confirms the dangerous situation is really there: a journal of the old file lying beside
        // the name the new file will take.
        ASSERT_TRUE(QFile::exists(dataFile() + QStringLiteral("-wal")));
        // The open connection keeps the old file even though its name is gone or now leads to the
        // backup. The C rename is used because QFile::rename refuses to overwrite an existing
        // file.
        if (supprime)
            ASSERT_TRUE(QFile::remove(dataFile()));
        else
            ASSERT_EQ(::rename(QFile::encodeName(sauvegarde).constData(), QFile::encodeName(dataFile()).constData()), 0);

        MessageRecorder box;
        EXPECT_TRUE(OuvrirBase().isNull());
        EXPECT_TRUE(GetDbConnection().isNull());
        ASSERT_EQ(box.shown.size(), 1);
        EXPECT_TRUE(box.shown[0].texte.startsWith(QStringLiteral("Le fichier de base de données ") + QDir::toNativeSeparators(dataFile())
                                                  + (supprime ? QStringLiteral(" a été supprimé") : QStringLiteral(" a été remplacé"))))
            << box.shown[0].texte.toStdString();
        EXPECT_TRUE(state().Terminer);
        // The old file's writes are refused from now on; closed, it leaves nothing behind.
        EXPECT_FALSE(BaseCommune().execute(QStringLiteral("Insert into Societes (RaisonSociale) values ('APRES')")));
        closeSlots();
        EXPECT_FALSE(QFile::exists(dataFile() + QStringLiteral("-wal")));
        EXPECT_FALSE(QFile::exists(dataFile() + QStringLiteral("-shm")));
        // Terminer is lowered so that the refusal below can only come from the record kept on the
        // file.
        state().Terminer = false;
        EXPECT_TRUE(OuvrirBase().isNull()) << "nothing opens the path again in this run";
        EXPECT_EQ(box.shown.size(), 1);

        // The next run, on whatever bears the name.
        resetBaseFileHealth();
        const QString copie = QDir(folder).filePath(QStringLiteral("Lumacontact (sauvé par Orvelle).dat"));
        // Opens read-only and gives -1 when the file cannot be opened, so a missing base is not
        // taken for one with zero rows.
        auto compter = [](const QString& fichier, const QString& sql) {
            SqliteTarget t;
            t.path = fichier;
            t.readOnly = true;
            Database db = Database::sqlite(t);
            return db.open() ? db.scalar(sql).toInt() : -1;
        };
        // The 20 rows of the loop, ANCIENNE 0 to ANCIENNE 19, were saved from the old file before
        // its journal disappeared.
        EXPECT_EQ(compter(copie, QStringLiteral("select count(*) from Societes where RaisonSociale like 'ANCIENNE%'")), 20);
        if (supprime) {
            EXPECT_FALSE(QFile::exists(dataFile())) << "no empty base in its place";
        } else {
            EXPECT_EQ(compter(dataFile(), QStringLiteral("select count(*) from Societes where RaisonSociale = 'SAUVEGARDE'")), 1);
            EXPECT_EQ(compter(dataFile(), QStringLiteral("select count(*) from Societes where RaisonSociale like 'ANCIENNE%'")), 0);
        }
        // Otherwise the second pass could count the rows saved by the first.
        QFile::remove(copie);
    }
    // TearDown does not clear this record, so the test does it before leaving.
    resetBaseFileHealth();
}
