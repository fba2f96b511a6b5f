// Users, rights and the settings text on an embedded base in a test folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>

#include "TestEnv.h"
#include "database/SharedDatabase.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysAgendas.h"
#include "shared/settings/KeysMessagerie.h"
#include "shared/settings/KeysPoste.h"
#include "shared/settings/KeysReception.h"
#include "shared/settings/KeysSociete.h"
#include "shared/settings/KeysTelephonie.h"
#include "users/Rights.h"
#include "users/SecretBox.h"
#include "users/Settings.h"
#include "users/Users.h"

using namespace orv;

namespace {

// Fixture that gives each test its own folder, an unopened shared base and known state. The
// program keeps its settings, rights and base handle in globals, so SetUp clears what an earlier
// test may have left and TearDown undoes it again. Tests then play the program's life:
// ChargerUtilisateurs() to start, EnregistrerParametres() to save, restart() for the next run on
// the same folder.
class UsersBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        state().reset();
        reinitialiserParametres();
        BaseCommune() = Database();
        folder = test::freshFolder(QStringLiteral("users"));
        state().Chemin = folder;
        // The apostrophe is deliberate: the row is registered as "o brien", with a space in its
        // place, so the queries and raw() calls below must use that spelling to find it.
        state().UserName = QStringLiteral("o'brien");
        state().ComputerName = QStringLiteral("poste1");
        state().Commande = QStringLiteral("Auto");
        // Both key files sit in the test folder, so no key outside it is used. restart() leaves
        // these paths alone, which lets a value sealed in one run be read in the next.
        setKeyPathsForTests(QDir(folder).filePath(QStringLiteral("perso.key")),
                            QDir(folder).filePath(QStringLiteral("install.key")));
    }
    void TearDown() override
    {
        // The base is closed before its handle is replaced, and the key paths are emptied so that
        // later tests don't point into this folder.
        BaseCommune().close();
        BaseCommune() = Database();
        setKeyPathsForTests({}, {});
        state().reset();
    }
    // Reads the settings text straight from the row, past the settings layer, so a test can check
    // what was really written rather than what the program holds in memory.
    QString raw(const QString& userName)
    {
        Database db = OuvrirBase();
        return db.scalar(QStringLiteral("Select Parametres from Utilisateurs where UserName = ?"), {userName})
            .toString();
    }
    // Plays a second start of the program on the same base and key files. Nothing is saved here: a
    // setting changed since the last EnregistrerParametres() is lost, which is how tests tell
    // stored values from values merely held in memory.
    void restart()
    {
        BaseCommune().close();
        // Taken as a copy before reset(), because the folder must be put back for the next start
        // to find the same base.
        const QString chemin = state().Chemin;
        state().reset();
        reinitialiserParametres();
        state().Chemin = chemin;
        state().UserName = QStringLiteral("o'brien");
        state().ComputerName = QStringLiteral("poste1");
        state().Commande = QStringLiteral("Auto");
        ChargerUtilisateurs();
    }
    QString folder;
};

}

// Positions count from 0. This test has no fixture, so it resets the global state itself at both
// ends.
TEST(Rights, FlagsByPosition)
{
    state().reset();
    state().Droits = QStringLiteral("1;0;1");
    EXPECT_TRUE(ADroit(0));
    EXPECT_FALSE(ADroit(1));
    EXPECT_TRUE(ADroit(2));
    // With "1;0;1" the last position is 2; asking for 3 runs past the end and reads as refused.
    EXPECT_FALSE(ADroit(3));
    state().Droits = kDroitsNouvelUtilisateur;
    EXPECT_TRUE(ADroit(15));
    EXPECT_TRUE(ADroit(16));
    EXPECT_FALSE(ADroit(17));
    // Asking with an empty rights text has a side effect: ADroit() grants the right and leaves
    // kDroitsTous in the state. Rights must therefore be loaded before the first question, or
    // everything is open.
    state().Droits.clear();
    EXPECT_TRUE(ADroit(20));
    EXPECT_EQ(state().Droits, kDroitsTous);
    state().reset();
}

// On an empty base the first start has to create two rows, the user's own and the shared "Systeme"
// one.
TEST_F(UsersBase, FirstStartRegistersUserAndSharedRow)
{
    ChargerUtilisateurs();
    EXPECT_FALSE(state().Terminer);
    EXPECT_EQ(state().Utilisateur, QStringLiteral("o brien"));
    // The first run works with the rights the new row holds: the candidate base (13) is open
    // at once, restricted visibility (15, 16) as the row says, vacancies (17) not restricted.
    EXPECT_EQ(state().Droits, kDroitsNouvelUtilisateur);
    EXPECT_TRUE(ADroit(13));
    EXPECT_TRUE(ADroit(16));
    EXPECT_FALSE(ADroit(17));
    Database db = OuvrirBase();
    EXPECT_EQ(db.scalar(QStringLiteral("Select Droits from Utilisateurs where UserName = ? and ComputerName = ?"),
                        {QStringLiteral("o brien"), QStringLiteral("poste1")})
                  .toString(),
              kDroitsNouvelUtilisateur);
    EXPECT_EQ(db.scalar(QStringLiteral("Select Count(*) from Utilisateurs where UserName = 'Systeme'")).toInt(), 1);
    const QStringList liste = state().field(QStringLiteral("Principale.ListeUtilisateurs")).toStringList();
    EXPECT_TRUE(liste.contains(QStringLiteral("Systeme")));
    EXPECT_TRUE(liste.contains(QStringLiteral("o brien")));
    // A second start must find the rows instead of adding them again, so the count stays at 2.
    restart();
    EXPECT_EQ(state().Droits, kDroitsNouvelUtilisateur);
    EXPECT_EQ(db.scalar(QStringLiteral("Select Count(*) from Utilisateurs")).toInt(), 2);
}

// Three outcomes are kept apart: an empty text is replaced in the row and in memory, a short or
// absent one gets a default in memory only, and a usable one is taken as it stands.
TEST_F(UsersBase, RowWithEmptyRightsIsFilledAndUsedAtOnceShortOrMissingRightsGetTheDefault)
{
    ChargerUtilisateurs();
    Database db = OuvrirBase();
    struct Cas {
        const char* nom;
        // QVariant rather than QString, so that a case can store a database null as something
        // different from an empty text.
        QVariant stocke;
        QString enMemoire;
        QVariant apres;
    };
    // Columns are the label, the stored value, the rights held after the start, and the value then
    // found in the row. For "1;0;1" memory gets kDroitsParDefaut while the row still says "1;0;1".
    // The last case shows that a closing semicolon is accepted.
    const Cas cas[] = {
        {"empty text", QString(""), kDroitsNouvelUtilisateur, kDroitsNouvelUtilisateur},
        {"short text", QStringLiteral("1;0;1"), kDroitsParDefaut, QStringLiteral("1;0;1")},
        {"no value", QVariant(), kDroitsParDefaut, QVariant()},
        {"row as edited", QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;0;"), QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;0;"),
         QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;0;")},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        db.execute(QStringLiteral("Update Utilisateurs set Droits = ? where UserName = ?"),
                   {c.stocke, QStringLiteral("o brien")});
        restart();
        // restart() closed the shared base, so the handle is fetched again before the row is read.
        db = OuvrirBase();
        EXPECT_EQ(state().Droits, c.enMemoire);
        const QVariant apres = db.scalar(QStringLiteral("Select Droits from Utilisateurs where UserName = ?"),
                                         {QStringLiteral("o brien")});
        // Null and empty both turn into an empty string, so the text comparison alone would miss a
        // null row that had been filled with "".
        EXPECT_EQ(apres.isNull(), c.apres.isNull());
        EXPECT_EQ(apres.toString(), c.apres.toString());
    }
}

// The two rows follow different rules: the shared row keeps double quotes, the user's row turns
// each into a space. Both store a line break inside a value as "§", since "\r\n" ends each key's
// line.
TEST_F(UsersBase, LineBreaksQuotesAndSecretsSurviveSaveAndLoad)
{
    ChargerUtilisateurs();
    state().setSetting(QStringLiteral("RaisonSociale"), QStringLiteral("Acme \"SA\"\r\nParis"));
    state().setSetting(QStringLiteral("MaSignature"), QStringLiteral("Bien \"cordialement\"\r\nJean"));
    // The quote, "=" and "§" are all characters that the row format treats specially; they come
    // back intact only if the password is sealed before those rules apply.
    state().setSetting(QStringLiteral("MotDePasse"), QStringLiteral("s3cr\"et=§"));
    state().setSetting(QStringLiteral("PasswordFTP"), QStringLiteral("ftp-secret"));
    EnregistrerParametres();
    const QString user = raw(QStringLiteral("o brien"));
    const QString shared = raw(QStringLiteral("Systeme"));
    EXPECT_TRUE(shared.contains(QString::fromUtf8("RaisonSociale=Acme \"SA\"§Paris\r\n")));
    // Each quote becomes one space, so the space already before "cordialement" gives two in a row.
    // This loss is permanent: the reload below returns the spaces, not the quotes.
    EXPECT_TRUE(user.contains(QString::fromUtf8("MaSignature=Bien  cordialement §Jean\r\n")));
    EXPECT_FALSE(user.contains(QStringLiteral("s3cr")));
    EXPECT_FALSE(shared.contains(QStringLiteral("ftp-secret")));
    // Sealed values carry a prefix that differs by row: ORVSB1P in the user's, ORVSB1I in the
    // shared one.
    EXPECT_TRUE(user.contains(QStringLiteral("MotDePasse=ORVSB1P:")));
    EXPECT_TRUE(shared.contains(QStringLiteral("PasswordFTP=ORVSB1I:")));

    // Nothing changed: no row is written again.
    Database db = OuvrirBase();
    // A marker is planted behind the program's back; if the save rewrote the row, the marker would
    // be gone. The real text is put back afterwards because the restart has to read it.
    db.execute(QStringLiteral("Update Utilisateurs set Parametres = 'marque' where UserName = 'Systeme'"));
    EnregistrerParametres();
    EXPECT_EQ(raw(QStringLiteral("Systeme")), QStringLiteral("marque"));
    db.execute(QStringLiteral("Update Utilisateurs set Parametres = ? where UserName = 'Systeme'"), {shared});

    restart();
    EXPECT_EQ(state().setting(QStringLiteral("RaisonSociale")), QStringLiteral("Acme \"SA\"\r\nParis"));
    EXPECT_EQ(state().setting(QStringLiteral("MaSignature")), QStringLiteral("Bien  cordialement \r\nJean"));
    // A password keeps its quote and its "§": the row's rules do not reach inside a secret.
    EXPECT_EQ(state().setting(QStringLiteral("MotDePasse")), QStringLiteral("s3cr\"et=§"));
    EXPECT_EQ(state().setting(QStringLiteral("PasswordFTP")), QStringLiteral("ftp-secret"));
}

// A secret stored in clear is still read as it is, and the next save seals it even though no
// setting was changed in between.
TEST_F(UsersBase, ClearSecretOfAnOlderRowIsSealedAtNextSave)
{
    ChargerUtilisateurs();
    Database db = OuvrirBase();
    db.execute(QStringLiteral("Update Utilisateurs set Parametres = ? where UserName = ?"),
               {QStringLiteral("MotDePasseOut=ancien\r\nSMTP=smtp.test\r\n"), QStringLiteral("o brien")});
    restart();
    EXPECT_EQ(state().setting(QStringLiteral("MotDePasseOut")), QStringLiteral("ancien"));
    EnregistrerParametres();
    EXPECT_FALSE(raw(QStringLiteral("o brien")).contains(QStringLiteral("ancien")));
    // Reads the value once more, this time from its sealed form, to show that sealing did not
    // alter it.
    restart();
    EXPECT_EQ(state().setting(QStringLiteral("MotDePasseOut")), QStringLiteral("ancien"));
}

// Rows as an earlier version stored them (keys left out, fields emptied, "-1" and "Vrai" for a
// ticked box, a number that is none) read as they always did: the typed readers give each key's
// default where its callers used to, and a save writes each value as it was stored, never the
// default a reader put in its place.
TEST_F(UsersBase, RowsStoredTheOldWayReadTheSameAndAreWrittenAsStored)
{
    ChargerUtilisateurs();
    EnregistrerParametres();
    // The samples cover an empty value, a word where a number belongs, and several spellings of a
    // ticked box. Keys such as Alerte2 and TypeEnvoi are left out on purpose to exercise the
    // defaults.
    const QString partage = QString::fromUtf8("RaisonSociale=Cabinet Ancien\r\nTVA=\r\nDevise=\r\nPremierMois=abc\r\n"
                                              "Alerte1=-1\r\nAnal2=Vrai\r\nEmailConnu1=rh@ancien.fr\r\n");
    const QString perso = QString::fromUtf8("Utilisateur=o brien\r\nPorPOP= 995 \r\nPorSMTP=\r\nCDOAuth=0\r\n"
                                            "JoursAlertes=\r\nUtiliserFixe=True\r\nModeRapide=-1\r\nAnteChrono=1\r\n");
    Database db = OuvrirBase();
    db.execute(QStringLiteral("Update Utilisateurs set Parametres = ? where UserName = 'Systeme'"), {partage});
    db.execute(QStringLiteral("Update Utilisateurs set Parametres = ? where UserName = ?"), {perso, QStringLiteral("o brien")});
    restart();

    // The stored text stays empty while the typed reader answers 20: the default exists only in
    // the reading and is not put into the settings.
    EXPECT_EQ(state().setting(keys::TVA), QString());
    EXPECT_DOUBLE_EQ(readSetting(keys::TVA), 20);
    EXPECT_EQ(readSetting(keys::Devise), QStringLiteral("Eur"));
    EXPECT_EQ(readSetting(keys::PremierMois), 1);
    EXPECT_EQ(readSetting(keys::RaisonSociale), QStringLiteral("Cabinet Ancien"));
    EXPECT_TRUE(readSetting(keys::Alerte1));
    EXPECT_TRUE(readSetting(keys::Anal2));
    EXPECT_FALSE(readSetting(keys::Alerte2));
    EXPECT_EQ(readSetting(keys::EmailConnu1), QStringLiteral("rh@ancien.fr"));
    // Spaces around the number are ignored when reading " 995 ", yet the save below must keep them
    // in the row.
    EXPECT_EQ(readSetting(keys::PorPOP), 995);
    EXPECT_EQ(readSettingText(keys::PorSMTP), QStringLiteral("25"));
    // A stored 0 is a real value, not a missing one.
    EXPECT_EQ(readSetting(keys::CDOAuth), 0);
    EXPECT_EQ(readSetting(keys::JoursAlertes), 5);
    EXPECT_EQ(readSetting(keys::TypeEnvoi), 1);
    EXPECT_TRUE(readSetting(keys::UtiliserFixe));
    EXPECT_TRUE(readSetting(keys::ModeRapide));
    EXPECT_TRUE(readSetting(keys::AnteChrono));

    // Gathers typed readings into one list of texts, so that the values before the save and after
    // the reload can be compared in one go.
    const auto lus = [] {
        return QStringList{QString::number(readSetting(keys::TVA)), readSetting(keys::Devise),
                           QString::number(readSetting(keys::PremierMois)), QString::number(readSetting(keys::PorPOP)),
                           readSettingText(keys::PorSMTP), QString::number(readSetting(keys::CDOAuth)),
                           QString::number(readSetting(keys::JoursAlertes)), QString::number(readSetting(keys::Alerte1)),
                           QString::number(readSetting(keys::Anal2)), QString::number(readSetting(keys::UtiliserFixe))};
    };
    const QStringList avant = lus();
    // MonEmail belongs to the user's row, so changing it gives the save something to write there
    // while the old-style values around it stay untouched.
    state().setSetting(keys::MonEmail, QStringLiteral("moi@ancien.fr"));
    EnregistrerParametres();
    // The line ending is part of each expected text: "TVA=" alone would also match "TVA=20", the
    // very default that must not be written.
    for (const char* ligne : {"TVA=\r\n", "Devise=\r\n", "PremierMois=abc\r\n", "Alerte1=-1\r\n", "Anal2=Vrai\r\n"})
        EXPECT_TRUE(raw(QStringLiteral("Systeme")).contains(QString::fromUtf8(ligne))) << ligne;
    for (const char* ligne : {"PorPOP= 995 \r\n", "PorSMTP=\r\n", "CDOAuth=0\r\n", "JoursAlertes=\r\n", "UtiliserFixe=True\r\n"})
        EXPECT_TRUE(raw(QStringLiteral("o brien")).contains(QString::fromUtf8(ligne))) << ligne;
    restart();
    EXPECT_EQ(lus(), avant);
}

// A save merges with the row as it now stands: only the key changed here is written over, and a
// change made elsewhere to another key survives.
TEST_F(UsersBase, SaveKeepsKeysAnotherCopyChangedMeanwhile)
{
    ChargerUtilisateurs();
    EnregistrerParametres();
    // Another workstation sets the service of this user's row.
    Database db = OuvrirBase();
    QString text = raw(QStringLiteral("o brien"));
    // Relies on the earlier save having written MonService as an empty line; without it the
    // replacement would find nothing and the check at the end would fail.
    text.replace(QStringLiteral("MonService=\r\n"), QStringLiteral("MonService=Paris\r\n"));
    db.execute(QStringLiteral("Update Utilisateurs set Parametres = ? where UserName = ?"),
               {text, QStringLiteral("o brien")});
    state().setSetting(QStringLiteral("MonEmail"), QStringLiteral("moi@test.fr"));
    EnregistrerParametres();
    const QString after = raw(QStringLiteral("o brien"));
    EXPECT_TRUE(after.contains(QStringLiteral("MonService=Paris\r\n")));
    EXPECT_TRUE(after.contains(QStringLiteral("MonEmail=moi@test.fr\r\n")));
}

// The same key changed by this copy and by another since this one read the row: the user is
// asked with both values (a secret never shown); "Non", or a run nobody sees, takes the row's
// value, which the program then holds; "Oui" writes this copy's.
TEST_F(UsersBase, TheSameKeyChangedByAnotherCopyIsAskedAbout)
{
    struct Cas {
        const char* cle;
        int reponse;
        // True when this copy's value should be the one left in the row.
        bool mienne;
        const char* libelle;  // as the settings window captions it
    };
    // Cancelling counts like "Non": the other copy's value stays. The password case checks that
    // the question names the key without showing its value.
    const Cas cas[] = {{"MonEmail", ReponseNon, false, "Adresse Email personnelle"},
                       {"MonEmail", ReponseOui, true, "Adresse Email personnelle"},
                       {"MonEmail", ReponseAnnuler, false, "Adresse Email personnelle"},
                       {"MotDePasse", ReponseOui, true, "Mot de passe"}};
    for (const Cas& c : cas) {
        const QString cle = QString::fromLatin1(c.cle);
        SCOPED_TRACE(c.cle);
        restart();
        // Saves a common starting value first. The conflict arises because both sides then move
        // away from it: "depart" becomes "autre" in the row and "moi" in memory.
        state().setSetting(cle, QStringLiteral("depart"));
        ASSERT_TRUE(EnregistrerParametres());
        // Another copy of this user on this computer writes the key its own way.
        Database db = OuvrirBase();
        // The pattern takes everything after "=" up to the line's end, so it also replaces a
        // sealed password of unknown length. The "=" keeps MotDePasse from matching MotDePasseOut.
        ASSERT_TRUE(db.execute(QStringLiteral("Update Utilisateurs set Parametres = ? where UserName = ?"),
                               {raw(QStringLiteral("o brien")).replace(QRegularExpression(cle + QStringLiteral("=[^\r]*")),
                                                                       cle + QStringLiteral("=autre")),
                                QStringLiteral("o brien")}));
        state().setSetting(cle, QStringLiteral("moi"));
        // Nobody else touches this key, so it must be stored whatever the answer is, and must not
        // raise a second question.
        state().setSetting(QStringLiteral("SMTP"), QStringLiteral("smtp.moi.fr"));
        // Created after the first save, so it records only the boxes of the contested one and
        // answers them with the case's reply.
        MessageRecorder boites(c.reponse);
        ASSERT_TRUE(EnregistrerParametres());
        ASSERT_EQ(boites.shown.size(), 1);
        const QString q = boites.shown[0].texte;
        EXPECT_TRUE(q.contains(QStringLiteral("Le paramètre « ") + QString::fromUtf8(c.libelle)
                               + QStringLiteral(" » a été modifié sur un autre poste")))
            << q.toStdString();
        EXPECT_EQ(q.contains(QStringLiteral("« autre »")), cle != QLatin1String("MotDePasse")) << "a secret is never shown";
        // Reloading checks the row itself, not just what memory held after the answer.
        restart();
        EXPECT_EQ(state().setting(cle), c.mienne ? QStringLiteral("moi") : QStringLiteral("autre"));
        EXPECT_EQ(state().setting(QStringLiteral("SMTP")), QStringLiteral("smtp.moi.fr"));
    }
    // The program holds the value taken, and a further save asks nothing.
    restart();
    state().setSetting(QStringLiteral("MonEmail"), QStringLiteral("x"));
    ASSERT_TRUE(EnregistrerParametres());
    Database db = OuvrirBase();
    ASSERT_TRUE(db.execute(QStringLiteral("Update Utilisateurs set Parametres = ? where UserName = ?"),
                           {raw(QStringLiteral("o brien")).replace(QStringLiteral("MonEmail=x"), QStringLiteral("MonEmail=y")),
                            QStringLiteral("o brien")}));
    // The row went from "x" to "y" while this copy goes from "x" to "z". With "Non" the state must
    // end at "y", and parametresRepris() must list the key as taken from the row.
    state().setSetting(QStringLiteral("MonEmail"), QStringLiteral("z"));
    MessageRecorder boites(ReponseNon);
    ASSERT_TRUE(EnregistrerParametres());
    EXPECT_EQ(state().setting(QStringLiteral("MonEmail")), QStringLiteral("y"));
    EXPECT_EQ(parametresRepris(), QStringList{QStringLiteral("MonEmail")});
    // The recorder still holds the box from the conflict, so it is emptied before checking that
    // the next save is silent.
    boites.shown.clear();
    state().setSetting(QStringLiteral("SMTP"), QStringLiteral("smtp.autre.fr"));
    ASSERT_TRUE(EnregistrerParametres());
    EXPECT_TRUE(boites.shown.isEmpty());
}

TEST_F(UsersBase, VisibilityByService)
{
    ChargerUtilisateurs();
    Database db = OuvrirBase();
    db.execute(QStringLiteral("Insert into Utilisateurs (UserName, ComputerName, Utilisateur, Parametres) values (?,?,?,?)"),
               {QStringLiteral("a"), QStringLiteral("p"), QStringLiteral("Alice"), QStringLiteral("MonService=Paris Nord\r\n")});
    db.execute(QStringLiteral("Insert into Utilisateurs (UserName, ComputerName, Utilisateur, Parametres) values (?,?,?,?)"),
               {QStringLiteral("b"), QStringLiteral("p"), QStringLiteral("Bob"), QStringLiteral("MonService=Lyon\r\n")});
    db.execute(QStringLiteral("Insert into Utilisateurs (UserName, ComputerName, Utilisateur, Parametres) values (?,?,?,?)"),
               {QStringLiteral("c"), QStringLiteral("p"), QStringLiteral("Chloe"), QStringLiteral("MonService=\r\n")});
    // A user without a service sees everyone, even Bob in Lyon.
    state().MonService.clear();
    EXPECT_TRUE(PeutVoir(QStringLiteral("Bob")));
    state().MonService = QStringLiteral("Paris");
    struct Case { const char* owner; bool visible; };
    // With service "Paris", an owner may be a user or a service name. Alice passes through her
    // "Paris Nord", Chloe because she has no service, while Bob's "Lyon" hides him. "paris" and
    // "Paris Sud" have no user row and match as service names, regardless of case; "Inconnu"
    // matches neither way and is hidden. The empty owner, "Tous", "-1" and "999" are visible.
    for (const Case& c : {Case{"", true}, Case{"Tous", true}, Case{"-1", true}, Case{"paris", true},
                          Case{"Alice", true}, Case{"Bob", false}, Case{"Chloe", true}, Case{"Inconnu", false},
                          Case{"Paris Sud", true}, Case{"999", true}})
        EXPECT_EQ(PeutVoir(QString::fromUtf8(c.owner)), c.visible) << c.owner;
}
