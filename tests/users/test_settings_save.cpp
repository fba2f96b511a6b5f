// Hidden calendars, the key files, the shared-row guard and the save's error message.
#include <gtest/gtest.h>

#include <QDir>
#include <sys/stat.h>

#include "TestEnv.h"
#include "database/SharedDatabase.h"
#include "shared/Clock.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "users/SecretBox.h"
#include "users/Settings.h"
#include "users/Users.h"

using namespace orv;

namespace {

// Saves settings into a fresh base for each test and checks what reaches the Utilisateurs table. A
// test puts values into the process-wide state(), calls EnregistrerParametres, then reads the row
// back by SQL, so the stored text is judged and not the copy in memory. The fixture must set
// folder, user and key paths before it loads the users, and it puts that shared state back
// afterwards. Where a box matters, a MessageRecorder holds what the save would have shown, with
// the answer it is to give.
const QString kMessageErreur = QString::fromUtf8("Problème lors de l'enregistrement des paramètres");

class SettingsSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        state().reset();
        reinitialiserParametres();
        // The shared handle is replaced before Chemin changes, so a connection left by an earlier
        // test cannot serve this one.
        BaseCommune() = Database();
        folder = test::freshFolder(QStringLiteral("save"));
        state().Chemin = folder;
        state().UserName = QStringLiteral("claire");
        state().ComputerName = QStringLiteral("poste1");
        state().Commande = QStringLiteral("Auto");
        // Both key files go inside the test's folder, where the permission test looks for them.
        // Nothing here creates "cles".
        setKeyPathsForTests(QDir(folder).filePath(QStringLiteral("cles/perso.key")),
                            QDir(folder).filePath(QStringLiteral("install.key")));
        // Comes after the folder, names and key paths, which the load works from; the tests then
        // update claire's row without inserting it.
        ChargerUtilisateurs();
        db = OuvrirBase();
    }
    void TearDown() override
    {
        // The fixture's own handle goes first, then the shared one, so neither still refers to
        // this test's folder when the next test starts.
        db = Database();
        BaseCommune().close();
        BaseCommune() = Database();
        setKeyPathsForTests({}, {});
        state().reset();
    }
    void addUser(const QString& name, const QString& parametres)
    {
        // UserName is stored in lower case and Utilisateur as typed, which lets a test tell the
        // two columns apart. A failed ASSERT here leaves this helper, not the test that called it.
        ASSERT_TRUE(db.execute(
            QStringLiteral("Insert into Utilisateurs (UserName, ComputerName, Utilisateur, Parametres) values (?,?,?,?)"),
            {name.toLower(), QStringLiteral("p"), name, parametres}));
    }
    // Returns the column as stored, so a sealed password appears in its sealed form and line ends
    // stay visible.
    QString raw(const QString& userName)
    {
        return OuvrirBase()
            .scalar(QStringLiteral("Select Parametres from Utilisateurs where UserName = ?"), {userName})
            .toString();
    }
    QString folder;
    Database db;
};

// A file that cannot be examined gives -1, so a key file that was never created fails the
// comparison with 0600. The mask drops the file type: 0100600 becomes 0600.
int fileMode(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 0777);
}

}

TEST_F(SettingsSave, HiddenCalendarsOfOtherUsers)
{
    EXPECT_EQ(UtilisateursAgendaMasque(), QString());
    const QString cache = QString::fromUtf8("CalendrierMasquéPourAutrui=1\r\n");
    // The key sits on the second line here and on the first for Chloe; both must be found.
    addUser(QStringLiteral("Alice"), QStringLiteral("MonService=\r\n") + cache);
    addUser(QStringLiteral("Bruno"), QString::fromUtf8("CalendrierMasquéPourAutrui=0\r\n"));
    addUser(QStringLiteral("Chloe"), cache);
    // These two names share just the start "system" with the shared row, one of them in capitals,
    // and both are expected to be left out although their line says 1.
    addUser(QStringLiteral("Systeme2"), cache);
    addUser(QStringLiteral("SYSTEMX"), cache);
    // The current user's own hidden calendar never counts.
    ASSERT_TRUE(db.execute(QStringLiteral("Update Utilisateurs set Parametres = ? where UserName = ?"),
                           {cache, QStringLiteral("claire")}));
    // Each name follows a "~", with the capitals of Utilisateur. Bruno is absent because his value
    // is 0.
    EXPECT_EQ(UtilisateursAgendaMasque(), QStringLiteral("~Alice~Chloe"));
}

TEST_F(SettingsSave, KeyFilesAreReadableByTheirOwnerOnly)
{
    state().setSetting(QStringLiteral("RaisonSociale"), QStringLiteral("Agence"));
    // One password for each row: MotDePasse belongs to the personal keys and PasswordFTP to the
    // public ones, so a single save needs both key files.
    state().setSetting(QStringLiteral("MotDePasse"), QStringLiteral("perso"));
    state().setSetting(QStringLiteral("PasswordFTP"), QStringLiteral("commun"));
    EnregistrerParametres();
    EXPECT_EQ(fileMode(personalKeyPath()), 0600);
    EXPECT_EQ(fileMode(installationKeyPath()), 0600);
    EXPECT_TRUE(raw(QStringLiteral("Systeme")).contains(QStringLiteral("PasswordFTP=ORVSB1I:")));
}

TEST_F(SettingsSave, BlankOwnCompanyNeverOverwritesTheSharedRowOfSeveralUsers)
{
    // The user list holds "Systeme", this user and a third one.
    state().setField(QStringLiteral("Principale.ListeUtilisateurs"),
                     QStringList{QStringLiteral("Systeme"), QStringLiteral("claire"), QStringLiteral("Alice")});
    ASSERT_TRUE(db.execute(QStringLiteral("Update Utilisateurs set Parametres = ? where UserName = 'Systeme'"),
                           {QStringLiteral("TVA=8.5\r\n")}));
    // 5.5 is held here while the row says 8.5, so a save that ignored the guard would show up in
    // the comparison of the whole shared text. The e-mail below shows that the personal row is
    // still written.
    state().setSetting(QStringLiteral("TVA"), QStringLiteral("5.5"));
    state().setSetting(QStringLiteral("MonEmail"), QStringLiteral("claire@agence.fr"));
    EnregistrerParametres();
    EXPECT_EQ(raw(QStringLiteral("Systeme")), QStringLiteral("TVA=8.5\r\n"));
    EXPECT_TRUE(raw(QStringLiteral("claire")).contains(QStringLiteral("MonEmail=claire@agence.fr\r\n")));

    // An own-company e-mail lifts the guard; the shared text is still the one held here. The
    // rate written meanwhile by another copy is asked about, and the user keeps this one's.
    state().setSetting(QStringLiteral("EmailSociete"), QStringLiteral("contact@agence.fr"));
    {
        MessageRecorder garder(ReponseOui);
        EnregistrerParametres();
        ASSERT_EQ(garder.shown.size(), 1);
        EXPECT_TRUE(garder.shown[0].texte.contains(QStringLiteral("« Taux TVA »")));
    }
    EXPECT_TRUE(raw(QStringLiteral("Systeme")).contains(QStringLiteral("TVA=5.5\r\n")));

    // Two entries only (the shared row and this user): written even when blank.
    reinitialiserParametres();
    state().setSetting(QStringLiteral("EmailSociete"), QString());
    state().setSetting(QStringLiteral("TVA"), QStringLiteral("10"));
    // The company e-mail is blank again, so what lets the write through is the list's length, two
    // entries where the guarded case had three.
    state().setField(QStringLiteral("Principale.ListeUtilisateurs"),
                     QStringList{QStringLiteral("Systeme"), QStringLiteral("claire")});
    EnregistrerParametres();
    EXPECT_TRUE(raw(QStringLiteral("Systeme")).contains(QStringLiteral("TVA=10\r\n")));
}

TEST_F(SettingsSave, AFailedWriteTellsTheUserAndIsTriedAgain)
{
    // Raise(Abort) makes each update of the table fail, whichever connection sends it, until the
    // trigger is dropped.
    ASSERT_TRUE(db.execute(QStringLiteral(
        "Create Trigger verrou Before Update On Utilisateurs Begin Select Raise(Abort, 'verrou'); End")));
    state().setSetting(QStringLiteral("MonEmail"), QStringLiteral("claire@agence.fr"));
    {
        // Hidden main window: no box.
        MessageRecorder boxes;
        EnregistrerParametres();
        EXPECT_TRUE(boxes.shown.isEmpty());
    }
    // Same failing save as above; the visible main window is what turns the failure into a box.
    state().setField(QStringLiteral("Principale.Visible"), true);
    {
        MessageRecorder boxes;
        EnregistrerParametres();
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_EQ(boxes.shown[0].texte, kMessageErreur);
        EXPECT_EQ(boxes.shown[0].boutons, 0);
    }
    {
        // Stopping: nothing written, nothing shown.
        MessageRecorder boxes;
        // The trigger is still in place, so an attempted write would fail and show its box. The
        // flag must be cleared again or the last save would do nothing.
        state().Terminer = true;
        EnregistrerParametres();
        state().Terminer = false;
        EXPECT_TRUE(boxes.shown.isEmpty());
    }
    OuvrirBase().execute(QStringLiteral("Drop Trigger verrou"));
    {
        MessageRecorder boxes;
        EnregistrerParametres();
        EXPECT_TRUE(boxes.shown.isEmpty());
    }
    // The e-mail was set once, before the first failure. Its arrival shows that the failed saves
    // did not count it as already stored.
    EXPECT_TRUE(raw(QStringLiteral("claire")).contains(QStringLiteral("MonEmail=claire@agence.fr\r\n")));
}

// Each load leaves baselines without the special keys, so the first save after it records the
// connection time, even when the row already holds every line of the personal text.
TEST_F(SettingsSave, FirstSaveAfterALoadRecordsTheConnectionTime)
{
    auto dateConnexion = [&] {
        return OuvrirBase()
            .scalar(QStringLiteral("Select DateConnexion from Utilisateurs where UserName = ?"),
                    {QStringLiteral("claire")})
            .toDateTime();
    };
    {
        FixedClock t(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
        state().setSetting(QStringLiteral("MonEmail"), QStringLiteral("claire@agence.fr"));
        EnregistrerParametres();
    }
    EXPECT_EQ(dateConnexion(), QDateTime(QDate(2026, 3, 2), QTime(9, 0)));

    // The next day: the same settings are loaded again and saved unchanged.
    FixedClock t(QDateTime(QDate(2026, 3, 3), QTime(8, 30)));
    // Reset followed by a load imitates a new start of the program on the same base.
    reinitialiserParametres();
    ChargerUtilisateurs();
    const QString avant = raw(QStringLiteral("claire"));
    EnregistrerParametres();
    EXPECT_EQ(raw(QStringLiteral("claire")), avant);
    EXPECT_EQ(dateConnexion(), QDateTime(QDate(2026, 3, 3), QTime(8, 30)));

    // A later save with nothing changed writes nothing.
    {
        // A write would leave 10:00 in the column; 8:30 staying there proves that none took place.
        FixedClock later(QDateTime(QDate(2026, 3, 3), QTime(10, 0)));
        EnregistrerParametres();
    }
    EXPECT_EQ(dateConnexion(), QDateTime(QDate(2026, 3, 3), QTime(8, 30)));
}
