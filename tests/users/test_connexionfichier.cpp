// Writing "ConnexionODBC.txt": scrambled, password sealed, read back by the database layer.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "TestEnv.h"
#include "database/ConnectionFile.h"
#include "database/SharedDatabase.h"
#include "platform/Paths.h"
#include "shared/Files.h"
#include "shared/Helpers.h"
#include "shared/ProgramState.h"
#include "users/ConnexionFichier.h"
#include "users/SecretBox.h"

using namespace orv;

namespace {

// The password carries a double quote, an equals sign and a non-ASCII character, so a read-back
// equal to this text shows that none of them breaks the splitting into items or the encoding.
const QString kTexte = QStringLiteral(
    "ODBC;DRIVER=MySQL ODBC 8.0 Unicode Driver;SERVER=db.agence.fr;PORT=3307;DATABASE=orv;"
    "UID=recrut;PWD=Mot\"De=Passe§1;OPTION=3;DSN=ma_source;SSLMODE=REQUIRED");

// The key paths, the secret reader, the program state and the connection file outlive a single
// test, so SetUp and TearDown both put them back.
class ConnexionFichier : public ::testing::Test {
protected:
    void SetUp() override
    {
        state().reset();
        folder = test::freshFolder(QStringLiteral("connexion"));
        setKeyPathsForTests(QDir(folder).filePath(QStringLiteral("perso.key")),
                            QDir(folder).filePath(QStringLiteral("install.key")));
        // The reader lets the database layer open a sealed password; ChargerConnexionODBC needs it
        // to give back the clear text.
        installerLecteurSecrets();
        QFile::remove(connexionOdbcFilePath());
    }
    void TearDown() override
    {
        QFile::remove(connexionOdbcFilePath());
        setProtectedSecretReader({});
        setKeyPathsForTests({}, {});
        state().reset();
    }
    QString folder;
};

}

TEST_F(ConnexionFichier, WrittenThenReadBackWithoutAClearPassword)
{
    // The old file is replaced.
    ASSERT_TRUE(EcrireFichier(connexionOdbcFilePath(), Brouiller(QStringLiteral("ancien")), 2));
    ASSERT_TRUE(EcrireConnexionODBC(kTexte));

    const QByteArray raw = test::readAll(connexionOdbcFilePath());
    EXPECT_TRUE(raw.endsWith("\r\n"));
    // A single line end, at the very end, means one line in the file: nothing of the earlier text
    // remains beside the new one.
    EXPECT_EQ(raw.count("\r\n"), 1);
    const QString plain = Debrouiller(LireFichier(connexionOdbcFilePath()));
    // Checked after unscrambling, so the password has to be sealed and not merely scrambled.
    EXPECT_FALSE(plain.contains(QStringLiteral("Passe")));
    EXPECT_TRUE(plain.contains(QStringLiteral(";PWD=ORVSB1P:")));
    EXPECT_TRUE(plain.contains(QStringLiteral(";UID=recrut;")));
    EXPECT_FALSE(raw.contains("Passe"));

    // A different value is set first, so the equality below can only come from the file replacing
    // it.
    state().setSetting(QStringLiteral("ODBCconnexion"), QStringLiteral("valeur des paramètres"));
    ChargerConnexionODBC();
    EXPECT_EQ(state().setting(QStringLiteral("ODBCconnexion")), kTexte);
    EXPECT_TRUE(EstMySQL());
}

TEST_F(ConnexionFichier, AnAlreadyProtectedOrEmptyPasswordIsWrittenAsItIs)
{
    // Sealed beforehand: the exact comparison would fail if writing sealed the password a second
    // time.
    const QString scelle = connexionAvecMotDePasseProtege(kTexte);
    ASSERT_TRUE(EcrireConnexionODBC(scelle));
    EXPECT_EQ(Debrouiller(LireFichier(connexionOdbcFilePath())), scelle);

    QString sansMotDePasse = kTexte;
    // The searched item must match the one in kTexte to the letter, because replace() leaves the
    // text unchanged when it finds nothing.
    sansMotDePasse.replace(QString::fromUtf8("PWD=Mot\"De=Passe§1"), QStringLiteral("PWD="));
    ASSERT_TRUE(EcrireConnexionODBC(sansMotDePasse));
    ChargerConnexionODBC();
    EXPECT_EQ(state().setting(QStringLiteral("ODBCconnexion")), sansMotDePasse);
}

TEST_F(ConnexionFichier, NoKeyNoFile)
{
    // The personal key cannot be made under a file: the old file stays, nothing in clear.
    ASSERT_TRUE(EcrireFichier(QDir(folder).filePath(QStringLiteral("fichier")), QStringLiteral("x"), 2));
    // "fichier" was just created as a regular file, so no key can be created beneath it and
    // sealing has to fail.
    setKeyPathsForTests(QDir(folder).filePath(QStringLiteral("fichier/perso.key")),
                        QDir(folder).filePath(QStringLiteral("install.key")));
    ASSERT_TRUE(EcrireFichier(connexionOdbcFilePath(), Brouiller(QStringLiteral("ancien")), 2));
    EXPECT_FALSE(EcrireConnexionODBC(kTexte));
    EXPECT_EQ(Debrouiller(LireFichier(connexionOdbcFilePath())), QStringLiteral("ancien"));

    // A text too short for the layout with a password item is not written either.
    EXPECT_FALSE(EcrireConnexionODBC(QStringLiteral("ODBC;SERVER=h;PWD=secret")));
    // Unscrambled before the search, since scrambling alone could hide the word.
    EXPECT_FALSE(Debrouiller(LireFichier(connexionOdbcFilePath())).contains(QStringLiteral("secret")));
}
