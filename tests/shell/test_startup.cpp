#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "../common/TestEnv.h"
#include "database/SharedDatabase.h"
#include "platform/Paths.h"
#include "shared/Files.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shell/Startup.h"

using namespace orv;

namespace {

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        state().reset();
        data = test::freshFolder(QStringLiteral("data"));
        QDir(data).removeRecursively();  // a machine where the program never ran
        saved = qgetenv("ORVELLE_DATA");
        qputenv("ORVELLE_DATA", data.toLocal8Bit());
        setStartupWindows({});
    }
    void TearDown() override
    {
        BaseCommune().close();
        BaseCommune() = Database();
        qputenv("ORVELLE_DATA", saved);
        state().reset();
        platform::followDataFolderModes(QString()); // the usual creation mask again
    }
    QString data;
    QByteArray saved;
};

}

TEST_F(StartupTest, FirstRunMakesTheDataFolderTheBaseAndTheUser)
{
    MessageRecorder boxes;
    ASSERT_TRUE(demarrageCommun());
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_EQ(state().Chemin, QDir::cleanPath(data));
    for (const char* sub : {"PJ", "PJ/Photos", "PJ/Emails", "PJ/CVaIntegrer"})
        EXPECT_TRUE(QDir(data).exists(QString::fromLatin1(sub))) << sub;
    EXPECT_TRUE(QFile::exists(QDir(data).filePath(QStringLiteral("Lumacontact.dat"))));
    EXPECT_FALSE(state().Utilisateur.isEmpty());
    EXPECT_EQ(state().fieldText(QStringLiteral("Principale.VersionTX")), QStringLiteral("25"));

    // A second start keeps the base.
    const QDateTime before = QFileInfo(QDir(data).filePath(QStringLiteral("Lumacontact.dat"))).birthTime();
    BaseCommune().close();
    ASSERT_TRUE(demarrageCommun());
    EXPECT_EQ(QFileInfo(QDir(data).filePath(QStringLiteral("Lumacontact.dat"))).birthTime(), before);
}

namespace {
int modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}
}

// The data folder holds personal data: made for its owner only, and so is what goes in it.
// A folder that exists already (shared by an administrator) keeps its modes.
TEST_F(StartupTest, DataFolderMadeForItsOwnerOnly)
{
    MessageRecorder boxes;
    ASSERT_TRUE(demarrageCommun());
    EXPECT_EQ(modeOf(data), 0700);
    EXPECT_EQ(modeOf(QDir(data).filePath(QStringLiteral("Lumacontact.dat"))), 0600);
    EXPECT_EQ(modeOf(QDir(data).filePath(QStringLiteral("PJ/CVaIntegrer"))), 0700);
    // A candidate's CV copied into the data folder.
    const QString source = QDir(test::freshFolder(QStringLiteral("recu"))).filePath(QStringLiteral("cv.txt"));
    ASSERT_TRUE(EcrireFichier(source, QStringLiteral("CV"), 0));
    ASSERT_TRUE(QFile::setPermissions(source, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                                  | QFileDevice::ReadOther));
    const QString copie = QDir(data).filePath(QStringLiteral("PJ/S1/cv.txt"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(copie).path()));
    ASSERT_TRUE(CopierFichierProgression(source, copie));
    EXPECT_EQ(modeOf(copie), 0600);
    EXPECT_EQ(modeOf(QFileInfo(copie).path()), 0700);
}

TEST_F(StartupTest, ExistingDataFolderKeepsItsModes)
{
    const mode_t usual = ::umask(022);
    ::umask(usual);
    ASSERT_TRUE(QDir().mkpath(data));
    ASSERT_EQ(::chmod(QFile::encodeName(data).constData(), 0775), 0);
    MessageRecorder boxes;
    ASSERT_TRUE(demarrageCommun());
    EXPECT_EQ(modeOf(data), 0775);
    const int base = modeOf(QDir(data).filePath(QStringLiteral("Lumacontact.dat")));
    EXPECT_EQ(base & 0066, 0644 & 0066 & ~int(usual)) << std::oct << base;
    EXPECT_EQ(modeOf(QDir(data).filePath(QStringLiteral("PJ"))) & 0077, 0777 & 0077 & ~int(usual));
}

TEST_F(StartupTest, ScreenWarningsSayOnceAndTheStartGoesOn)
{
    MessageRecorder boxes;
    StartupWindows w;
    w.logicalDpi = [] { return 120.0; };
    w.screenWidthTwips = [] { return 15000.0; };
    setStartupWindows(w);
    ASSERT_TRUE(demarrageCommun());
    ASSERT_EQ(boxes.shown.size(), 2);
    EXPECT_TRUE(boxes.shown[0].texte.startsWith(QStringLiteral("Pour fonctionner correctement l'écran nécessite une définition de 96 ppp")));
    EXPECT_TRUE(boxes.shown[1].texte.contains(QStringLiteral("1200*700")));

    // With an argument only the resolution warning.
    boxes.shown.clear();
    BaseCommune().close();
    state().Commande = QStringLiteral("Auto");
    ASSERT_TRUE(demarrageCommun());
    EXPECT_EQ(boxes.shown.size(), 1);
}

TEST_F(StartupTest, RedirectionToAMissingSharedBase)
{
    QDir().mkpath(data);
    const QString ailleurs = test::freshFolder(QStringLiteral("partage"));
    ASSERT_TRUE(EcrireFichier(QDir(data).filePath(QStringLiteral("redirection.txt")), ailleurs, 0));
    {
        MessageRecorder boxes;
        ASSERT_TRUE(demarrageCommun());
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_EQ(boxes.shown[0].texte, QStringLiteral("Connexion à la base ") + ailleurs
                                            + QStringLiteral(" impossible, la connexion va s'effectuer en local"));
        EXPECT_EQ(state().Chemin, QDir::cleanPath(data));
    }
    // An unattended run stops without a word.
    BaseCommune().close();
    state().Commande = QStringLiteral("Auto");
    MessageRecorder boxes;
    EXPECT_FALSE(demarrageCommun());
    EXPECT_TRUE(state().Terminer);
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(StartupTest, RedirectionToASharedBaseAndOdbcInLowerCase)
{
    // The shared folder holds a base: it becomes the data folder.
    const QString partage = test::freshFolder(QStringLiteral("partage"));
    {
        SqliteTarget t;
        t.path = QDir(partage).filePath(QStringLiteral("Lumacontact.dat"));
        t.createIfMissing = true;
        Database db = Database::sqlite(t);
        ASSERT_TRUE(db.open());
        db.close();
    }
    QDir().mkpath(data);
    EcrireFichier(QDir(data).filePath(QStringLiteral("redirection.txt")), partage, 0);
    MessageRecorder boxes;
    ASSERT_TRUE(demarrageCommun());
    EXPECT_EQ(state().Chemin, partage);
    EXPECT_TRUE(QDir(partage).exists(QStringLiteral("PJ/CVaIntegrer")));

    // "odbc" in lower case is a folder name, not the MySQL mode.
    BaseCommune().close();
    BaseCommune() = Database();
    EcrireFichier(QDir(data).filePath(QStringLiteral("redirection.txt")), QStringLiteral("odbc"), 0);
    ASSERT_TRUE(demarrageCommun());
    EXPECT_TRUE(state().setting(QStringLiteral("ODBCconnexion")).isEmpty());
    EXPECT_EQ(state().Chemin, QDir::cleanPath(data));
}

TEST_F(StartupTest, InteractiveValues)
{
    MessageRecorder boxes;
    ASSERT_TRUE(demarrageCommun());
    Database db = OuvrirBase();
    ASSERT_TRUE(db);
    ASSERT_TRUE(db.execute(QStringLiteral("Insert into Societes (RaisonSociale, Proprietaire) values ('A', 'Paul')")));
    ASSERT_TRUE(db.execute(QStringLiteral("Insert into Societes (RaisonSociale, Proprietaire) values ('B', '')")));
    ASSERT_TRUE(db.execute(QStringLiteral("Insert into Societes (RaisonSociale, Proprietaire) values ('C', 'Anne')")));
    ASSERT_TRUE(db.execute(QStringLiteral("Insert into Societes (RaisonSociale) values ('D')")));
    state().setSetting(QStringLiteral("UseGoogleAccount"), QStringLiteral("1"));
    valeursDemarrageInteractif();
    SubNbProcAuto();
    EXPECT_EQ(state().fieldText(QStringLiteral("Principale.ListeResp")), QStringLiteral("Anne\r\nPaul"));
    // The saved Google synchronisation stays on from one start to the next.
    EXPECT_TRUE(state().settingOn(QStringLiteral("UseGoogleAccount")));
    EXPECT_TRUE(state().fieldOn(QStringLiteral("Principale.FormCVPremPlan")));
    EXPECT_EQ(state().fieldText(QStringLiteral("Principale.NbProcessus")), QStringLiteral("0"));
    EXPECT_TRUE(state().fieldText(QStringLiteral("Principale.TypesAct")).startsWith(QStringLiteral("Contact téléphonique,")));
}
