/*
 * The tests run demarrageCommun, the start shared by interactive and unattended runs, on data
 * folders that are missing, already there, redirected, full or faulty, and check its return value,
 * the program state, the files on disk and the boxes shown. The folder reaches the program through
 * ORVELLE_DATA, which the fixture points at a path that does not exist yet. A MessageRecorder has
 * to be in place before the start whose boxes are checked. Since the base, the state, the
 * environment and the creation mask belong to the process, a test that starts twice closes
 * BaseCommune in between, and TearDown puts everything back.
 */
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <sys/stat.h>

#include "../common/BaseFautes.h"
#include "../common/TestEnv.h"
#include "database/SharedDatabase.h"
#include "platform/Paths.h"
#include "shared/Files.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shell/Startup.h"

using namespace orv;

namespace {

// Gives each test a data path with nothing behind it and no screen functions. Tests that need the
// folder beforehand create it themselves.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        state().reset();
        data = test::freshFolder(QStringLiteral("data"));
        QDir(data).removeRecursively();  // a machine where the program never ran
        // Kept so that TearDown can put back the value found before the test.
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
    // The first base is closed so that the second start has to open the file again. The birth time
    // is compared because a start may write to the base, but must not replace it.
    BaseCommune().close();
    ASSERT_TRUE(demarrageCommun());
    EXPECT_EQ(QFileInfo(QDir(data).filePath(QStringLiteral("Lumacontact.dat"))).birthTime(), before);
}

namespace {
// Returns the nine permission bits of a path, or -1 when stat fails, so a missing file can never
// pass for one with the expected mode.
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
    // The source is made 0644, readable by everybody, so the 0600 expected on the copy cannot have
    // been taken over from it.
    ASSERT_TRUE(QFile::setPermissions(source, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                                  | QFileDevice::ReadOther));
    const QString copie = QDir(data).filePath(QStringLiteral("PJ/S1/cv.txt"));
    // The test makes this folder itself, after the start. Its 0700 therefore shows that the start
    // left a restrictive creation mask on the whole process, not just on the folders it made.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(copie).path()));
    ASSERT_TRUE(CopierFichierProgression(source, copie));
    EXPECT_EQ(modeOf(copie), 0600);
    EXPECT_EQ(modeOf(QFileInfo(copie).path()), 0700);
}

TEST_F(StartupTest, ExistingDataFolderKeepsItsModes)
{
    // umask can only be read by setting it, so a value is set and the previous one put back at
    // once.
    const mode_t usual = ::umask(022);
    ::umask(usual);
    ASSERT_TRUE(QDir().mkpath(data));
    // An explicit chmod, because the mode given by mkpath depends on the mask of whoever runs the
    // tests.
    ASSERT_EQ(::chmod(QFile::encodeName(data).constData(), 0775), 0);
    MessageRecorder boxes;
    ASSERT_TRUE(demarrageCommun());
    EXPECT_EQ(modeOf(data), 0775);
    const int base = modeOf(QDir(data).filePath(QStringLiteral("Lumacontact.dat")));
    // Only the read and write bits of group and others are compared, against what the usual mask
    // leaves of 0644. With a mask of 022 that is 0044; with 077 it is 0.
    EXPECT_EQ(base & 0066, 0644 & 0066 & ~int(usual)) << std::oct << base;
    // Same comparison for a folder, starting from 0777: a mask of 022 leaves 0055 for group and
    // others.
    EXPECT_EQ(modeOf(QDir(data).filePath(QStringLiteral("PJ"))) & 0077, 0777 & 0077 & ~int(usual));
}

TEST_F(StartupTest, ScreenWarningsSayOnceAndTheStartGoesOn)
{
    MessageRecorder boxes;
    StartupWindows w;
    // These functions replace the real screen, so the result does not depend on the machine. The
    // two values together bring up both warnings, and neither warning stops the start.
    w.logicalDpi = [] { return 120.0; };
    w.screenWidthTwips = [] { return 15000.0; };
    setStartupWindows(w);
    ASSERT_TRUE(demarrageCommun());
    ASSERT_EQ(boxes.shown.size(), 2);
    EXPECT_TRUE(boxes.shown[0].texte.startsWith(QStringLiteral("Pour fonctionner correctement l'écran nécessite une définition de 96 ppp")));
    EXPECT_TRUE(boxes.shown[1].texte.contains(QStringLiteral("1200*700")));

    // With an argument only the resolution warning.
    boxes.shown.clear();
    // Closed so that the second start opens the base anew; the boxes were cleared above so that
    // the count covers this start alone.
    BaseCommune().close();
    state().Commande = QStringLiteral("Auto");
    ASSERT_TRUE(demarrageCommun());
    EXPECT_EQ(boxes.shown.size(), 1);
}

TEST_F(StartupTest, RedirectionToAMissingSharedBase)
{
    // The fixture removed the folder, and redirection.txt must lie in it before the start.
    QDir().mkpath(data);
    // This folder exists but holds no base, which is what makes the redirection fail.
    const QString ailleurs = test::freshFolder(QStringLiteral("partage"));
    ASSERT_TRUE(EcrireFichier(QDir(data).filePath(QStringLiteral("redirection.txt")), ailleurs, 0));
    {
        MessageRecorder boxes;
        ASSERT_TRUE(demarrageCommun());
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_EQ(boxes.shown[0].texte, QStringLiteral("Connexion à la base ") + ailleurs
                                            + QStringLiteral(" impossible, la connexion va s'effectuer en local"));
        // After the box, the interactive start falls back to the local folder and still succeeds.
        EXPECT_EQ(state().Chemin, QDir::cleanPath(data));
    }
    // An unattended run stops without a word.
    BaseCommune().close();
    // With the same redirection and the Auto command there is no local fallback: the start returns
    // false and sets Terminer.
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
        // The base is only opened and closed here; the test puts no table in it.
        Database db = Database::sqlite(t);
        ASSERT_TRUE(db.open());
        db.close();
    }
    QDir().mkpath(data);
    EcrireFichier(QDir(data).filePath(QStringLiteral("redirection.txt")), partage, 0);
    MessageRecorder boxes;
    ASSERT_TRUE(demarrageCommun());
    // The subfolders are made in the shared folder too, not only in the local one.
    EXPECT_EQ(state().Chemin, partage);
    EXPECT_TRUE(QDir(partage).exists(QStringLiteral("PJ/CVaIntegrer")));

    // "odbc" in lower case is a folder name, not the MySQL mode.
    BaseCommune().close();
    // An empty handle, so that nothing of the shared folder's base is carried into the next start.
    BaseCommune() = Database();
    EcrireFichier(QDir(data).filePath(QStringLiteral("redirection.txt")), QStringLiteral("odbc"), 0);
    ASSERT_TRUE(demarrageCommun());
    EXPECT_TRUE(state().setting(QStringLiteral("ODBCconnexion")).isEmpty());
    // No base is found under that folder name, so the start ends up on the local folder, as with a
    // missing shared base.
    EXPECT_EQ(state().Chemin, QDir::cleanPath(data));
}

TEST_F(StartupTest, InteractiveValues)
{
    MessageRecorder boxes;
    ASSERT_TRUE(demarrageCommun());
    Database db = OuvrirBase();
    ASSERT_TRUE(db);
    // The four rows cover two named owners, an empty one and a null one. Paul is inserted before
    // Anne, so the list expected below, Anne then Paul, shows that it is sorted and leaves out the
    // empty and null owners.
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

// A first start whose data folder lies on a disk that can make no more files cannot make its
// base: it says the disk is full, naming where, and stops.
TEST_F(StartupTest, AFirstStartOnADiskThatTakesNoMoreFilesSaysItIsFull)
{
    state().reset();
    const QString dossier = test::freshFolder(QStringLiteral("sans-fichier"));
    test::DisquePlein disque(dossier, 64 * 1024 * 1024, 64);
    if (!disque.monte())
        GTEST_SKIP() << "no tmpfs for a full disk here";
    const QString donnees = QDir(dossier).filePath(QStringLiteral("data"));
    // The folder is made while files can still be created, so that the failure comes from making
    // the base and not from making its folder.
    ASSERT_TRUE(QDir().mkpath(donnees));
    disque.remplirFichiers();
    // This is the value set by the fixture; the one from before the test stays in saved.
    const QByteArray donneesOrigine = qgetenv("ORVELLE_DATA");
    qputenv("ORVELLE_DATA", donnees.toLocal8Bit());
    MessageRecorder boxes;
    EXPECT_FALSE(demarrageCommun());
    // disque is destroyed when the test body ends, before TearDown runs, so the base has to be
    // closed here.
    BaseCommune().close();
    BaseCommune() = Database();
    qputenv("ORVELLE_DATA", donneesOrigine);
    EXPECT_TRUE(state().Terminer);
    ASSERT_EQ(boxes.shown.size(), 1);
    const QString texte = boxes.shown[0].texte;
    EXPECT_TRUE(texte.contains(QStringLiteral("est plein (il ne peut plus y être créé aucun fichier)"))) << texte.toStdString();
    EXPECT_TRUE(texte.contains(QDir::toNativeSeparators(donnees))) << texte.toStdString();
}

// A base file that a workstation cannot work on is told at start, file and cause named, the
// start stops, and the file keeps every byte: 16 KB of garbage over the users' table, a file
// its user may not write, an "immutable" file, a full disk.
TEST_F(StartupTest, AFaultyBaseIsToldAtStartAndLeftAsItWas)
{
    // The last two differ in what runs out: DisquePlein leaves no room for bytes, PlusDeFichier
    // lets no further file be created. The message must tell them apart.
    enum class Faute { Endommagee, LectureSeule, Immuable, DisquePlein, PlusDeFichier };
    // nom only labels the failing case in the trace; cause is the piece of text that the box must
    // contain.
    const struct {
        Faute faute;
        const char* nom;
        const char* cause;
    } cas[] = {
        {Faute::Endommagee, "endommagée", "est endommagé"},
        {Faute::LectureSeule, "lecture seule", "est en lecture seule (les droits du fichier"},
        {Faute::Immuable, "immuable", "est en lecture seule (il est protégé contre toute modification"},
        {Faute::DisquePlein, "disque plein", "est plein (il ne reste"},
        {Faute::PlusDeFichier, "plus un fichier de libre", "est plein (il ne peut plus y être créé aucun fichier"},
    };
    const QByteArray donneesOrigine = qgetenv("ORVELLE_DATA");
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        state().reset();
        const QString dossier = test::freshFolder(QStringLiteral("faute"));
        // Stays null for the cases that need no disk of their own. Being local to the loop, a disk
        // lasts for one case only.
        std::unique_ptr<test::DisquePlein> disque;
        if (c.faute == Faute::DisquePlein || c.faute == Faute::PlusDeFichier) {
            disque = c.faute == Faute::DisquePlein
                ? std::make_unique<test::DisquePlein>(dossier)
                : std::make_unique<test::DisquePlein>(dossier, 64 * 1024 * 1024, 200);
            // Skips this case alone: GTEST_SKIP would leave the test and drop the cases that
            // follow.
            if (!disque->monte()) {
                std::cout << "[ SKIPPED  ] no tmpfs for a full disk here\n";
                continue;
            }
        }
        const QString donnees = QDir(dossier).filePath(QStringLiteral("data"));
        qputenv("ORVELLE_DATA", donnees.toLocal8Bit());
        {
            // A healthy first start, so that the fault applied below hits a complete base. Its
            // recorder ends with the block, which keeps these boxes out of the later count.
            MessageRecorder premier;
            ASSERT_TRUE(demarrageCommun());  // makes the base and this workstation's user
            BaseCommune().close();
            BaseCommune() = Database();
        }
        const QString base = QDir(donnees).filePath(QStringLiteral("Lumacontact.dat"));
        ASSERT_TRUE(QFile::exists(base));
        std::unique_ptr<test::FichierImmuable> immuable;
        switch (c.faute) {
        case Faute::Endommagee:
            ASSERT_TRUE(test::endommagerTable(base, QStringLiteral("Utilisateurs")));
            break;
        case Faute::LectureSeule:
            ASSERT_TRUE(QFile::setPermissions(base, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
            break;
        case Faute::Immuable:
            // Held by a pointer declared outside the switch, so that the protection lasts through
            // the start and can be lifted at the end of the round.
            immuable = std::make_unique<test::FichierImmuable>(base);
            if (!immuable->pose()) {
                std::cout << "[ SKIPPED  ] no immutable attribute here\n";
                continue;
            }
            break;
        case Faute::DisquePlein:
            // With no side files left over, SQLite finds no space already allocated to reuse once
            // the disk is full.
            QFile::remove(base + QStringLiteral("-wal"));
            QFile::remove(base + QStringLiteral("-shm"));
            disque->remplir();
            break;
        case Faute::PlusDeFichier:
            // Removed before the disk is filled, so that SQLite would have to create them again,
            // which needs new files.
            QFile::remove(base + QStringLiteral("-wal"));
            QFile::remove(base + QStringLiteral("-shm"));
            disque->remplirFichiers();
            break;
        }
        // Read after the fault is applied: the start must keep the damaged bytes as they are,
        // neither repairing nor replacing them.
        const QByteArray avant = test::readAll(base);
        state().reset();
        MessageRecorder boxes;
        {
            // File modes do not hold back a root process, so the read-only case needs the start to
            // run with an ordinary user's rights. The block limits this to the start, and the
            // checks below run as before.
            test::DroitsCommeUnUtilisateur droits;
            EXPECT_FALSE(demarrageCommun());
            BaseCommune().close();
            BaseCommune() = Database();
        }
        EXPECT_TRUE(state().Terminer);
        ASSERT_EQ(boxes.shown.size(), 1);
        const QString texte = boxes.shown[0].texte;
        EXPECT_TRUE(texte.contains(QDir::toNativeSeparators(base))) << texte.toStdString();
        EXPECT_TRUE(texte.contains(QString::fromUtf8(c.cause))) << texte.toStdString();
        EXPECT_EQ(test::readAll(base), avant);
        // An interactive start ends with a zero status: its user read the message.
        EXPECT_EQ(state().CodeSortie, 0);
        // An immutable file cannot be deleted, and the next round asks for a folder of the same
        // name.
        immuable.reset();
        if (c.faute == Faute::LectureSeule)
            QFile::setPermissions(base, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    qputenv("ORVELLE_DATA", donneesOrigine);
}
