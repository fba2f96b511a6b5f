// The program's web fetcher against a local server: pages, failures, time-out, cancel,
// refused schemes and certificates; and the sites file of the program folder.
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>

#include "ServeurWebTest.h"
#include "TestEnv.h"
#include "WebTestSupport.h"
#include "candidates/web/CVWebFetch.h"
#include "candidates/web/CVWebSites.h"
#include "platform/Paths.h"

using namespace orv;
using orv::test::ReponseTest;
using orv::test::ServeurWebTest;

// One fetcher makes three calls in a row, and each result is judged from its own ReponseWeb: ok,
// the decoded text, the status and a message. The failed page must not hide behind the two good
// ones before it.
TEST(CVWebFetch, FetchesPagesAsTextAndReportsFailures)
{
    ServeurWebTest serveur;
    serveur.gestionnaire = [](const QString& chemin) {
        if (chemin == QLatin1String("/utf8"))
            return ReponseTest{200, QStringLiteral("<p>Chef de projet à Lyon</p>").toUtf8()};
        // The single byte E9 is é in ISO-8859-1 and is not valid UTF-8 here, so the right text can
        // only come from the charset in the header.
        if (chemin == QLatin1String("/latin"))
            return ReponseTest{200, QByteArray("<p>D\xe9veloppeur</p>"), "text/html; charset=ISO-8859-1"};
        return ReponseTest{404, "absent", "text/plain"};
    };
    TransfertInternet inet;
    ReponseWeb r = inet.openUrl(serveur.base() + QStringLiteral("/utf8"));
    EXPECT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.texte, QStringLiteral("<p>Chef de projet à Lyon</p>"));
    r = inet.openUrl(serveur.base() + QStringLiteral("/latin"));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.texte, QStringLiteral("<p>Développeur</p>"));
    r = inet.openUrl(serveur.base() + QStringLiteral("/rien"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.statut, 404);
    EXPECT_FALSE(r.message.isEmpty());
    // The exact list also shows that each address was asked once, the failed one included.
    EXPECT_EQ(serveur.chemins(), (QStringList{"/utf8", "/latin", "/rien"}));
    // A plain GET: no user agent sent.
    EXPECT_TRUE(serveur.journal.value(0).startsWith(QLatin1String("GET /utf8 HTTP/1.1")));
}

TEST(CVWebFetch, OnlyHttpAndHttpsAddressesGoOut)
{
    TransfertInternet inet;
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "javascript:alert(1)", "127.0.0.1/x", "",
                            "http://", "gopher://127.0.0.1/"}) {
        const ReponseWeb r = inet.openUrl(QString::fromLatin1(url));
        EXPECT_FALSE(r.ok) << url;
        EXPECT_TRUE(r.octets.isEmpty()) << url;
        EXPECT_TRUE(r.message.contains(QStringLiteral("http"))) << url;
    }
    // The scheme is matched whatever its case, and the next line shows that a port and a query are
    // accepted.
    EXPECT_TRUE(adresseWebAdmise(QStringLiteral("HTTPS://fr.linkedin.com/in/x")));
    EXPECT_TRUE(adresseWebAdmise(QStringLiteral("http://127.0.0.1:8080/search?q=a")));
}

// openUrlOctets takes its cap from the caller, while openUrl applies TailleMaxPage. Both are tried
// with a body just over the limit, and the last case sends a body whose length is not announced.
TEST(CVWebFetch, SizesAreCapped)
{
    ServeurWebTest serveur;
    serveur.gestionnaire = [](const QString& chemin) {
        if (chemin == QLatin1String("/photo"))
            return ReponseTest{200, QByteArray(3000, 'x'), "image/jpeg"};
        if (chemin == QLatin1String("/flot"))
            return ReponseTest{200, QByteArray(TailleMaxPage + 100000, 'a'), "text/html", true};
        return ReponseTest{200, QByteArray(TailleMaxPage + 10, 'a')};
    };
    TransfertInternet inet;
    // The cap is inclusive: 3000 bytes pass with a cap of 3000 and fail with 2999. A refused body
    // is dropped whole, so a caller does not get a cut image.
    EXPECT_TRUE(inet.openUrlOctets(serveur.base() + QStringLiteral("/photo"), 3000).ok);
    const ReponseWeb petit = inet.openUrlOctets(serveur.base() + QStringLiteral("/photo"), 2999);
    EXPECT_FALSE(petit.ok);
    EXPECT_TRUE(petit.octets.isEmpty());
    const ReponseWeb page = inet.openUrl(serveur.base() + QStringLiteral("/gros"));
    EXPECT_FALSE(page.ok);
    EXPECT_LE(page.octets.size(), TailleMaxPage);
    // Without a length the reading stops at the cap.
    const ReponseWeb flot = inet.openUrl(serveur.base() + QStringLiteral("/flot"));
    EXPECT_FALSE(flot.ok);
    EXPECT_TRUE(flot.octets.isEmpty());
    EXPECT_TRUE(flot.texte.isEmpty());
}

TEST(CVWebFetch, TimeOutAndCancelEndATransferThatHangs)
{
    // A server that takes the connection and never answers.
    QTcpServer muet;
    // Port 0 lets the system pick a free port. The system completes the connection for a listening
    // socket, but nothing here reads the request or replies, so the client is left waiting.
    ASSERT_TRUE(muet.listen(QHostAddress::LocalHost, 0));
    const QString url = QStringLiteral("http://127.0.0.1:%1/page").arg(muet.serverPort());
    TransfertInternet inet;
    // The unit is the second. The bound of ten seconds leaves room for a slow machine and still
    // tells this delay from the default of a minute.
    inet.setRequestTimeout(1);
    QElapsedTimer t;
    t.start();
    ReponseWeb r = inet.openUrl(url);
    EXPECT_FALSE(r.ok);
    EXPECT_LT(t.elapsed(), 10000);
    // The delay is kept for the next operation (the default would wait a minute).
    t.restart();
    EXPECT_FALSE(inet.openUrl(url).ok);
    EXPECT_LT(t.elapsed(), 10000);

    // With 90 seconds the time-out cannot be what ends the next transfer, so finishing in under
    // ten seconds proves that the cancel did it.
    inet.setRequestTimeout(90);
    // Starts false so that the check after the transfer also fails if the timer callback did not
    // run.
    bool secondRefuse = false;
    // The callback fires while the openUrl call below is still waiting, so that call has to keep
    // processing events. This is how a user's click can reach the fetcher in the middle of a
    // transfer.
    QTimer::singleShot(150, [&] {
        // A click during the transfer: no second transfer starts.
        const ReponseWeb second = inet.openUrl(url);
        secondRefuse = !second.ok && second.message.contains(QStringLiteral("déjà"));
        // The refused second call must leave the first one running; otherwise the cancel would
        // have nothing to end.
        EXPECT_TRUE(inet.enCours());
        inet.cancel();
    });
    t.restart();
    r = inet.openUrl(url);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(QStringLiteral("annulé"))) << r.message.toStdString();
    EXPECT_LT(t.elapsed(), 10000);
    EXPECT_TRUE(secondRefuse);
    EXPECT_FALSE(inet.enCours());
    // The fetcher works again after a cancel.
    ServeurWebTest serveur;
    serveur.gestionnaire = [](const QString&) { return ReponseTest{200, "ok"}; };
    EXPECT_TRUE(inet.openUrl(serveur.base() + QStringLiteral("/")).ok);
}

TEST(CVWebFetch, UntrustedCertificateIsRefused)
{
    const auto cert = orv::test::certificatServeurTest();
    if (!cert.ok())
        GTEST_SKIP() << "no test certificate (openssl missing)";
    ServeurWebTest serveur(cert.cert, cert.cle);
    serveur.gestionnaire = [](const QString&) { return ReponseTest{200, "<p>secret</p>"}; };
    TransfertInternet inet;
    const ReponseWeb r = inet.openUrl(serveur.base() + QStringLiteral("/search?q=x"));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.texte.isEmpty());
    EXPECT_TRUE(r.octets.isEmpty());
    EXPECT_GE(serveur.connexions, 1);  // the server was reached ...
    EXPECT_TRUE(serveur.journal.isEmpty());  // ... and no request was sent to it
    // The same server once its authority is named: the refusal was the certificate's.
    if (!cert.autorite.isEmpty()) {
        // Only the authority changes between the two calls: same fetcher, same server, same
        // address. The journal then holds one request, the second call's.
        inet.options().caFile = cert.autorite;
        const ReponseWeb ok = inet.openUrl(serveur.base() + QStringLiteral("/search?q=x"));
        EXPECT_TRUE(ok.ok) << ok.message.toStdString();
        EXPECT_EQ(serveur.chemins(), QStringList{QStringLiteral("/search?q=x")});
    }
}

// Two readings of the same folder are compared: without a file, then with one that overrides some
// keys. What the file leaves out must keep its default.
TEST(CVWebSites, DefaultsAndTheProgramFolderFile)
{
    const QString dossier = orv::test::freshFolder(QStringLiteral("prog"));
    // No file: the defaults.
    SitesWeb s = chargerSitesWeb(dossier);
    EXPECT_TRUE(s.moteurStandard.endsWith(QLatin1String("/search?q=")));
    EXPECT_TRUE(s.moteurSecondaire.endsWith(QLatin1String("/search/web/results/?q=")));
    EXPECT_TRUE(s.rechercheInDeed.endsWith(QLatin1String("/emplois?q=")));
    EXPECT_EQ(s.restrictionCVStandard.value(4), QStringLiteral("fr.linkedin.com/in/"));
    EXPECT_EQ(s.marqueursCV.size(), 8);
    EXPECT_EQ(s.marqueursAO.size(), 9);
    EXPECT_EQ(s.restrictionAO.size(), 8);
    // Numbers 1 to 9 without 6 give the eight restrictions. Offers root 6 is InDeed, which is
    // asked through its own search address and needs no site restriction.
    EXPECT_FALSE(s.restrictionAO.contains(6));

    QFile f(dossier + QStringLiteral("/SitesWeb.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file mixes a comment, CRLF line ends, an empty value and a line without an equals sign.
    // Two values contain "=" themselves, so a line has to be split at its first one only.
    f.write("# local\r\nMoteurStandard=http://127.0.0.1:1/search?q=\r\nCVStandard4=local.test/in/\r\n"
            "MarqueurCV=\r\nMarqueurCV=local.test/in\r\nAO3=x.test&first=\r\nligne sans egal\r\n");
    f.close();
    platform::setProgramFolder(dossier);
    // Called without an argument, the loader takes the folder set just above. The setting is
    // cleared right after the call so that it does not reach other tests.
    s = chargerSitesWeb();
    platform::setProgramFolder(QString());
    EXPECT_EQ(s.moteurStandard, QStringLiteral("http://127.0.0.1:1/search?q="));
    EXPECT_EQ(s.restrictionCVStandard.value(4), QStringLiteral("local.test/in/"));
    EXPECT_EQ(s.restrictionCVStandard.value(2), QStringLiteral("www.doyoubuzz.com"));  // default kept
    // Markers are replaced as a list, not merged: one named marker takes the place of the eight
    // defaults, and the empty entry adds nothing.
    EXPECT_EQ(s.marqueursCV, QStringList{QStringLiteral("local.test/in")});
    EXPECT_EQ(s.marqueursAO.size(), 9);
    EXPECT_EQ(s.restrictionAO.value(3), QStringLiteral("x.test&first="));
}

TEST(CVWebSites, ShippedFileMatchesTheDefaults)
{
    // The file shipped in the program folder says what the defaults say.
    const QByteArray texte = orv::test::readAll(QStringLiteral(ORV_SOURCE_DIR "/resources/program/SitesWeb.txt"));
    // Keys missing from a file keep their defaults, so an empty text could pass every comparison
    // below without proving anything.
    ASSERT_FALSE(texte.isEmpty());
    const SitesWeb a = lireSitesWeb(QString::fromUtf8(texte));
    const SitesWeb d = SitesWeb::parDefaut();
    EXPECT_EQ(a.moteurStandard, d.moteurStandard);
    EXPECT_EQ(a.moteurSecondaire, d.moteurSecondaire);
    EXPECT_EQ(a.rechercheInDeed, d.rechercheInDeed);
    EXPECT_EQ(a.restrictionCVStandard, d.restrictionCVStandard);
    EXPECT_EQ(a.restrictionCVSecondaire, d.restrictionCVSecondaire);
    EXPECT_EQ(a.restrictionAO, d.restrictionAO);
    EXPECT_EQ(a.marqueursCV, d.marqueursCV);
    EXPECT_EQ(a.marqueursAO, d.marqueursAO);
}
