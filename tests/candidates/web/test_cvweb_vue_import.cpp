// The web CV read and imported through the program's own fetcher, against a local server:
// the page and the photo are the only requests, the photo lands in the candidate's folder,
// and a server whose certificate the program does not trust gives nothing.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

#include "ServeurWebTest.h"
#include "TestEnv.h"
#include "WebTestSupport.h"
#include "candidates/intake/AssistImport.h"
#include "candidates/web/CVWebImport.h"
#include "candidates/card/FicheCV.h"
#include "candidates/card/OutilsCV.h"
#include "database/Database.h"
#include "shared/Clock.h"
#include "shared/ProgramState.h"
#include "shared/TreeNodes.h"

using namespace orv;
using orv::test::ReponseTest;
using orv::test::ServeurWebTest;

namespace {

// A solid 60 by 60 image encodes to a small JPEG, and zero bytes after its end bring it up to
// `taille`. Decoders stop at the end-of-image marker, so the picture still reads while its file
// size is known exactly. An encoding already longer than `taille` is returned as it is.
QByteArray photoJpeg(int taille)
{
    QImage i(60, 60, QImage::Format_RGB32);
    i.fill(Qt::darkGreen);
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    i.save(&buf, "JPG", 90);
    buf.close();
    if (b.size() < taille)
        b.append(QByteArray(taille - b.size(), '\0'));
    return b;
}

// The importers and the program state are reached through global accessors, so each test starts
// from a reset and leaves one behind it.
class CVWebReseau : public ::testing::Test {
protected:
    void SetUp() override
    {
        state().reset();
        state().Chemin = test::freshFolder(QStringLiteral("data"));
        state().Utilisateur = QStringLiteral("Alice Martin");
        SqliteTarget t;
        // The base's path is built from Chemin, which must therefore be set first.
        t.path = QDir(state().Chemin).filePath(QStringLiteral("Lumacontact.dat"));
        t.createIfMissing = true;
        db = Database::sqlite(t);
        // A fatal failure here makes GoogleTest skip the test body, but TearDown still runs.
        ASSERT_TRUE(db.open());
        assistImport().reset();
        assistImport().setDatabase(db);
        modCVWeb().reset();
        // The lambda holds `this`, so it must not be called once the fixture is gone; the reset in
        // TearDown comes before that.
        modCVWeb().setBase([this] { return db; });
    }
    void TearDown() override
    {
        modCVWeb().reset();
        assistImport().reset();
        db.close();
        state().reset();
    }
    Database db;
    FixedClock horloge{QDateTime(QDate(2026, 12, 17), QTime(10, 0))};
};

}

TEST_F(CVWebReseau, PageAndPhotoComeThroughTheProgramsFetcherOnly)
{
    ServeurWebTest serveur;
    const QString base = serveur.base();
    serveur.gestionnaire = [base](const QString& chemin) {
        if (chemin == QLatin1String("/jean-dupont"))
            return ReponseTest{200, QStringLiteral("<html><body><img id=\"photo\" src=\"%1/p.jpg?x=1&amp;y=2\">"
                                                   "<p>Jean DUPONT</p><p>Chef de projet</p><p>jean.dupont@exemple.fr</p>"
                                                   "<p>EXPÉRIENCE PROFESSIONNELLE</p>"
                                                   "<p>2016 : Chef de projet informatique chez Sopra, Lyon</p>"
                                                   "<p>FORMATION</p><p>2015 : Ingénieur INSA Lyon</p></body></html>")
                                        .arg(base)
                                        .toUtf8()};
        // The page writes the address with `&amp;`. Only a request with the entity decoded to `&`
        // matches here; a raw one would fall through to the 404.
        if (chemin == QLatin1String("/p.jpg?x=1&y=2"))
            return ReponseTest{200, photoJpeg(4000), "image/jpeg"};
        return ReponseTest{404, "absent", "text/plain"};
    };
    FicheCV fiche;
    // The address given has /cv/contact/ in it, yet the request expected at the server is
    // /jean-dupont alone.
    ASSERT_TRUE(modCVWeb().LirePageCV(base + QStringLiteral("/cv/contact/jean-dupont"), fiche));
    EXPECT_FALSE(modCVWeb().CopiePhotoLocale().isEmpty());
    MemoryTreeNodes arbre;
    // No address is passed: the import relies on the page read just before by LirePageCV.
    const qint64 num = modCVWeb().ImporterCVWeb(QStringLiteral("Jean"), QStringLiteral("DUPONT"),
                                                QStringLiteral("Chef de projet"), &arbre);
    ASSERT_GT(num, 0);
    const qint32 numSoc = db.scalar(QStringLiteral("select NumSoc from CV where Num = ?"), {num}).toInt();
    const QString dossier = outils_cv::dossierCandidat(numSoc);
    // QFileInfo gives size 0 for a missing file, so this also proves that the photo was written.
    EXPECT_EQ(QFileInfo(QDir(dossier).filePath(QStringLiteral("image1.jpg"))).size(), 4000);
    EXPECT_TRUE(QFile::exists(QDir(dossier).filePath(QStringLiteral("Jean-DUPONT.url"))));
    // The whole list is compared, in order: one request for the page, then two for the photo.
    EXPECT_EQ(serveur.chemins(), (QStringList{"/jean-dupont", "/p.jpg?x=1&y=2", "/p.jpg?x=1&y=2"}));
}

TEST_F(CVWebReseau, AServerWithAnUntrustedCertificateGivesNoPageAndATrustedOneIsRead)
{
    const test::CertificatTest c = test::certificatServeurTest();
    if (!c.ok())
        GTEST_SKIP() << "openssl missing";
    ServeurWebTest serveur(c.cert, c.cle);
    // Every path gets a 200, so a failed read cannot come from a missing page.
    serveur.gestionnaire = [](const QString&) { return ReponseTest{200, "<p>Jean DUPONT</p>"}; };
    FicheCV fiche;
    QString erreur;
    EXPECT_FALSE(modCVWeb().LirePageCV(serveur.base() + QStringLiteral("/jean-dupont"), fiche, &erreur));
    EXPECT_FALSE(erreur.isEmpty());
    EXPECT_TRUE(modCVWeb().TexteCVWeb.isEmpty());
    // The TLS handshake fails before an HTTP request is sent, so the handler sees no path.
    EXPECT_TRUE(serveur.chemins().isEmpty());

    // Once its authority is trusted, an https key is read like any other address.
    platform::NetOptions& options = TransfertInternet::programme().options();
    // `options` refers to the program-wide fetcher's own settings, so a copy is kept to put back.
    // The read below uses EXPECT, which lets the test go on to that restore even when it fails.
    const platform::NetOptions avant = options;
    options.caFile = c.autorite;
    EXPECT_TRUE(modCVWeb().LirePageCV(serveur.base() + QStringLiteral("/jean-dupont"), fiche, &erreur))
        << erreur.toStdString();
    options = avant;
    EXPECT_TRUE(modCVWeb().TexteCVWeb.contains(QStringLiteral("DUPONT"))) << modCVWeb().TexteCVWeb.toStdString();
    // Only the second read left a trace.
    EXPECT_EQ(serveur.chemins(), QStringList{"/jean-dupont"});
}
