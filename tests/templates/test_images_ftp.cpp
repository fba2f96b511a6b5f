// Pictures of e-mail templates sent to the image host over FTP (the test server of
// scripts/servers/ftp.start: TLS offered with the test CA): one upload per file, free names,
// a server down told once per picture with the template saved all the same, and the
// password never written to a log.
#include "DbTestSupport.h"
#include "TestEnv.h"
#include "ServeurFtpJetable.h"
#include "VueMemoire.h"

#include "database/SharedDatabase.h"
#include "platform/FtpUpload.h"
#include "shared/Clock.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/TreeNodes.h"
#include "templates/ImagesModeles.h"
#include "users/SecretBox.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

using namespace orv;

namespace {

QString env(const char* nom) { return qEnvironmentVariable(nom); }

// Runs each test against the real FTP server named by the ORV_TEST_FTP_* variables. Settings,
// clock, message handler and shared database are process-wide, so SetUp points them at this test
// and TearDown puts back the last three. Uploads are checked by reading the server's folder on
// disk, not over FTP.
class ImagesFtp : public test::EngineTest {
protected:
    QString dossier;
    QStringList messages;
    MessageHandler avant;

    void SetUp() override
    {
        if (env("ORV_TEST_FTP_PORT").isEmpty())
            GTEST_SKIP() << "no FTP test server (scripts/servers/ftp.start)";
        EngineTest::SetUp();
        // A skip or fatal failure inside EngineTest::SetUp only returns from that function, so it
        // has to be tested here before db is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        // GestionModeles and the image functions are given no database, so the shared one must be
        // the base the test queries, or the saved row would not be found.
        BaseCommune() = db;
        db.execute(QStringLiteral("delete from Modeles"));
        ProgramState& st = state();
        st.Utilisateur = QStringLiteral("Claire Martin");
        st.DebugMode = 1;
        serveur(env("ORV_TEST_FTP_PORT"));
        st.setSetting(QStringLiteral("LoginFTPImages"), env("ORV_TEST_FTP_USER"));
        st.setSetting(QStringLiteral("PasswordFTPImages"),
                      protegerSecret(env("ORV_TEST_FTP_PASSWORD"), SecretScope::Personal));
        st.setSetting(QStringLiteral("AdresseWebImages"), QStringLiteral("https://images.example/modeles/"));
        st.setSetting(QStringLiteral("CertificatsAC"), env("ORV_TEST_CA_FILE"));
        dossier = test::freshFolder(QStringLiteral("ftpimg"));
        // The handler captures this fixture, so it must be replaced before the fixture is
        // destroyed. Each message is recorded and answered 1, with no window opened.
        avant = setMessageHandler([this](const QString& t, int) {
            messages << t;
            return 1;
        });
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even after SetUp has skipped; avant is then still empty and no
        // handler was installed.
        if (avant)
            setMessageHandler(avant);
        Clock::useSystem();
        BaseCommune() = Database();
        EngineTest::TearDown();
    }
    void serveur(const QString& port)
    {
        state().setSetting(QStringLiteral("AdresseFTPImages"), env("ORV_TEST_FTP_HOST") + u':' + port);
    }
    QString image(const QString& nom, const QByteArray& octets)
    {
        const QString chemin = dossier + u'/' + nom;
        QFile f(chemin);
        f.open(QIODevice::WriteOnly);
        f.write(octets);
        return chemin;
    }
    // A file that is absent or cannot be opened reads as empty, so comparing with non-empty bytes
    // also proves that the file exists.
    QByteArray distant(const QString& nom)
    {
        QFile f(env("ORV_TEST_FTP_HOME") + u'/' + nom);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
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
};

}

TEST_P(ImagesFtp, TwoSourcesOfOneFileUploadOnceUnderAFreeName)
{
    // One minute per engine: both runs share the server's folder.
    const int minute = 20 + int(GetParam());
    Clock::setFixed(QDateTime(QDate(2026, 12, 17), QTime(10, minute, 30)));
    // The expected name is day, hour, minute and second of the fixed clock: with minute 20 it is
    // 17102030. The seconds are appended apart because in "1710%130" Qt would read the marker as
    // %13.
    const QString nom = QStringLiteral("1710%1").arg(minute) + QStringLiteral("30");
    const QString logo = image(QStringLiteral("logo.png"), "PNG-1");
    // One arg() call fills both %1 markers, giving two references to the same file whose tag and
    // attribute differ in case.
    const QString html = QStringLiteral("<p><img src=\"%1\"><br><IMG SRC=\"%1\"></p>").arg(logo);
    // A picture of that name is already on the host (another template shows it).
    QFile::remove(env("ORV_TEST_FTP_HOME") + u'/' + nom + QStringLiteral("_2.png"));
    // With the plain name taken, the upload has to move on to _2, which is why a leftover _2 from
    // an earlier run is removed first.
    QFile ancien(env("ORV_TEST_FTP_HOME") + u'/' + nom + QStringLiteral(".png"));
    ASSERT_TRUE(ancien.open(QIODevice::WriteOnly));
    ancien.write("ANCIEN");
    ancien.close();

    const QString r = EnvoyerImagesLocales(html);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'|'));
    const QString adresse = QStringLiteral("https://images.example/modeles/") + nom + QStringLiteral("_2.png");
    // Both references must carry the same address: a second upload of the logo would have found _2
    // taken as well.
    EXPECT_EQ(r, QStringLiteral("<p><img src=\"%1\"><br><IMG SRC=\"%1\"></p>").arg(adresse));
    EXPECT_EQ(distant(nom + QStringLiteral("_2.png")), QByteArray("PNG-1"));
    EXPECT_EQ(distant(nom + QStringLiteral(".png")), QByteArray("ANCIEN"));
    EXPECT_FALSE(journauxContiennent(env("ORV_TEST_FTP_PASSWORD")));
}

TEST_P(ImagesFtp, ServerDownTellsOncePerPictureAndTheTemplateIsSaved)
{
    serveur(env("ORV_TEST_FTP_DOWN_PORT"));
    const QString a = image(QStringLiteral("a.png"), "A");
    const QString b = image(QStringLiteral("b.jpg"), "B");
    test::VueMemoire vue;
    MemoryTreeNodes arbre;
    GestionModeles g(vue, arbre);
    g.NewEmptyModel();
    vue.html = QStringLiteral("<p><img src=\"%1\"><img src=\"file://%2\"></p>").arg(a, b);
    vue.nom = QStringLiteral("Invitation");
    vue.sujet = QStringLiteral("Soirée");
    g.Valider();
    // Name and subject are filled in, so Valider has no question of its own to add and the count
    // is one failure per picture.
    EXPECT_EQ(messages.size(), 2) << qPrintable(messages.join(u'|'));
    EXPECT_EQ(db.scalar(QStringLiteral("select Contenu from Modeles where NomModele = 'Invitation'")).toString(), vue.html);
    EXPECT_FALSE(journauxContiennent(env("ORV_TEST_FTP_PASSWORD")));
}

TEST_P(ImagesFtp, WrongPasswordOrUnknownAuthorityIsRefused)
{
    const QString a = image(QStringLiteral("c.png"), "C");
    state().setSetting(QStringLiteral("CertificatsAC"), env("ORV_TEST_OTHER_CA_FILE"));
    // Getting the local path back is how a failed sending shows: the caller's picture reference
    // stays as it was.
    EXPECT_EQ(EnvoyerImageFtp(a), a);
    // The right authority is restored so that the second refusal can come only from the password.
    state().setSetting(QStringLiteral("CertificatsAC"), env("ORV_TEST_CA_FILE"));
    state().setSetting(QStringLiteral("PasswordFTPImages"), QStringLiteral("faux"));
    EXPECT_EQ(EnvoyerImageFtp(a), a);
    EXPECT_EQ(messages.size(), 2);
    EXPECT_TRUE(QDir(env("ORV_TEST_FTP_HOME")).entryList({QStringLiteral("*c.png")}).isEmpty());
}

// A picture cut on its way (the host dies, or its disk fills, after 64 KB of 300 KB) never
// lies on the host under a name a template could show: the template keeps its own picture,
// the failure is told, and the next sending puts the whole picture up.
TEST_P(ImagesFtp, APictureCutOnItsWayIsNeverOnTheHostUnderItsName)
{
    if (!test::ServeurFtpJetable::indisponible().isEmpty())
        GTEST_SKIP() << test::ServeurFtpJetable::indisponible().toStdString();
    QByteArray octets(300 * 1024, 'p');
    const QString photo = image(QStringLiteral("photo.jpg"), octets);
    for (const char* faute : {"mort:65536", "plein:65536"}) {
        SCOPED_TRACE(faute);
        messages.clear();
        // A new host for each fault, so nothing left by the first can satisfy or spoil the checks
        // of the second.
        test::ServeurFtpJetable hote;
        ASSERT_TRUE(hote.demarrer(QString::fromLatin1(faute))) << hote.erreur().toStdString();
        state().setSetting(QStringLiteral("AdresseFTPImages"), hote.adresse());
        state().setSetting(QStringLiteral("LoginFTPImages"), hote.utilisateur());
        state().setSetting(QStringLiteral("PasswordFTPImages"), protegerSecret(hote.motDePasse(), SecretScope::Personal));
        EXPECT_EQ(EnvoyerImageFtp(photo), photo);
        EXPECT_EQ(messages.size(), 1) << qPrintable(messages.join(u'|'));
        // Without QDir::Hidden the list leaves out dot files, so a partial upload under a hidden
        // name is tolerated; the failure text does list them.
        EXPECT_TRUE(QDir(hote.dossier()).entryList({QStringLiteral("*.jpg")}, QDir::Files).isEmpty())
            << qPrintable(QDir(hote.dossier()).entryList(QDir::Files | QDir::Hidden).join(u' '));
        ASSERT_TRUE(hote.demarrer()) << hote.erreur().toStdString();
        // The address is read again after the restart, while login and password are kept from the
        // first start.
        state().setSetting(QStringLiteral("AdresseFTPImages"), hote.adresse());
        const QString adresse = EnvoyerImageFtp(photo);
        ASSERT_TRUE(adresse.startsWith(QStringLiteral("https://images.example/modeles/"))) << adresse.toStdString();
        // section(u'/', -1) takes what follows the last slash of the web address, which is the
        // file's name in the host's folder. Comparing all 307200 bytes shows that nothing of the
        // cut attempt remains in the picture.
        EXPECT_EQ(test::readAll(hote.dossier() + u'/' + adresse.section(u'/', -1)), octets);
    }
}

ORV_BOTH_ENGINES(ImagesFtp);
