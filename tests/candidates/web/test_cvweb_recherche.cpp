// The web CV and job-offer searches against a local server standing in for the engines and
// boards: the requests they send, the nodes they add, the batches and the more node.
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QUrlQuery>
#include <gtest/gtest.h>

#include "QtPrint.h"
#include "ServeurWebTest.h"
#include "TestEnv.h"
#include "WebTestSupport.h"
#include "candidates/web/CVWebRecherche.h"
#include "platform/Paths.h"
#include "shared/Clock.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"

using namespace orv;
using orv::test::ReponseTest;
using orv::test::ServeurWebTest;

namespace {

// An engine's answer: two addresses of its own first (style sheet, script), then the results.
QByteArray pageMoteur(const QList<QPair<QString, QString>>& resultats)
{
    QString p = QStringLiteral("<html><head><link href=\"http://moteur.test/a.css\">"
                               "<script src=\"http://moteur.test/b.js\"></script></head><body><ol>");
    // Each link has another attribute after href and its caption ends with the network's name, as
    // a result page would show it. The parser therefore has to stop the address at its closing
    // quote and clean the caption itself.
    for (const auto& [adresse, legende] : resultats)
        p += QStringLiteral("<li class=\"algo\"><h2><a href=\"%1\" h=\"ID=1\">%2</a></h2><p>Profil</p></li>")
                 .arg(adresse, legende);
    return (p + QStringLiteral("</ol></body></html>")).toUtf8();
}

// Ten LinkedIn profiles of one result page (the page number tells them apart).
QList<QPair<QString, QString>> profils(int premier, int nombre = 10)
{
    QList<QPair<QString, QString>> r;
    // A count of 0 gives an empty list, used for a page without results. profils(31, 5) gives
    // profiles 31 to 35.
    for (int i = 0; i < nombre; ++i) {
        const int n = premier + i;
        r.append({QStringLiteral("https://fr.linkedin.com/in/profil-%1").arg(n),
                  QStringLiteral("Profil Numero %1 - Chef de projet | LinkedIn").arg(n)});
    }
    return r;
}

// Everything after the first "?" is read as the query: "/search?q=chef&first=21" with "first"
// gives 21. A missing or non-numeric parameter gives 0.
int paramEntier(const QString& chemin, const QString& nom)
{
    return QUrlQuery(chemin.section(QLatin1Char('?'), 1)).queryItemValue(nom).toInt();
}

// A program folder whose sites file names the local server.
class RechercheWeb : public ::testing::Test {
protected:
    // The server is a member, so it already exists and has its address when this runs. The folder
    // must be made before the sites file is written in it.
    void SetUp() override
    {
        dossier_ = orv::test::freshFolder(QStringLiteral("prog"));
        ecrireSites(serveur.base());
        platform::setProgramFolder(dossier_);
        // Setting 0 selects the standard engine and 1 the secondary one. It is stored in the
        // program state, which outlives the fixture, so it is set on entry and again in TearDown.
        state().setSetting(QStringLiteral("StrategieWeb"), QStringLiteral("0"));
    }
    void TearDown() override
    {
        platform::setProgramFolder(QString());
        state().setSetting(QStringLiteral("StrategieWeb"), QStringLiteral("0"));
    }
    // Tests that need another address call this again before they search; Truncate makes the new
    // content replace the first. An ASSERT that fails here leaves only this helper, not the test
    // that called it.
    void ecrireSites(const QString& base)
    {
        QFile f(QDir(dossier_).filePath(QStringLiteral("SitesWeb.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // One arg call replaces all three %1 marks, so the two engines and the InDeed search share
        // the same base.
        f.write(QStringLiteral("MoteurStandard=%1/search?q=\nMoteurSecondaire=%1/search/web/results/?q=\n"
                               "RechercheInDeed=%1/emplois?q=\n")
                    .arg(base)
                    .toUtf8());
    }
    // The candidate tree's Internet branch as the list builds it.
    static void racinesCV(TreeNodes& t)
    {
        // This makes nine nodes: the branch, four networks and one launcher under each. Tests that
        // compare the total count depend on this number.
        t.add({}, QStringLiteral("CVroot0"), QStringLiteral("Candidats sur Internet"), 18);
        const char* noms[] = {"Réseau DoYouBuzz", "Réseau Viadeo", "Réseau LinkedIn", "Réseau MonCV"};
        // Networks are numbered from 2, hence the index n - 2. The number links a network's root
        // to its launcher: CVroot4 and CVdet4 are LinkedIn.
        for (int n = 2; n <= 5; ++n) {
            t.add(QStringLiteral("CVroot0"), QStringLiteral("CVroot%1").arg(n), QString::fromUtf8(noms[n - 2]), 18);
            t.add(QStringLiteral("CVroot%1").arg(n), QStringLiteral("CVdet%1").arg(n),
                  QStringLiteral("Lancer la recherche..."), 2);
        }
    }
    // The vacancy tree's board roots.
    static void racinesAO(TreeNodes& t)
    {
        t.add({}, QStringLiteral("AOroot0"), QStringLiteral("Offres sur Internet (BETA)"), 18);
        const char* noms[] = {"Réseau LeBonCoin",  "Réseau Monster",           "Réseau Apec",
                              "Réseau RegionsJob IDF", "Réseau Cadre Emploi", "Tous réseaux via InDeed",
                              "Réseau LesJeudis",  "Réseau CadresOnLine",      "Réseau MeteoJob"};
        // The position in the list is the board's number less one, so InDeed, sixth in the list,
        // is AOroot6. The number decides which restriction and which search address are used.
        for (int n = 1; n <= 9; ++n) {
            t.add(QStringLiteral("AOroot0"), QStringLiteral("AOroot%1").arg(n), QString::fromUtf8(noms[n - 1]), 18);
            t.add(QStringLiteral("AOroot%1").arg(n), QStringLiteral("AOdet%1").arg(n),
                  QStringLiteral("Lancer la recherche..."), 2);
        }
    }

    ServeurWebTest serveur;
    QString dossier_;
};

// A space becomes "+", and other characters with a meaning in a query become percent escapes.
// Letters outside ASCII are escaped byte by byte in UTF-8: é is C3 A9, so it is sent as %C3%A9.
TEST(CVWebRecherchePieces, FormEncodingOfEveryValue)
{
    const struct {
        const char* texte;
        const char* encode;
    } cas[] = {
        {"chef de projet", "chef+de+projet"},
        {"l'ingé", "l%27ing%C3%A9"},
        {"C# è", "C%23+%C3%A8"},
        {"a&b=c+d", "a%26b%3Dc%2Bd"},        // a value never adds a parameter
        {"x%20y", "x%2520y"},                  // a typed % is a %, not an escape
        {"Saint-Étienne", "Saint-%C3%89tienne"},
        {"", ""},
    };
    for (const auto& c : cas)
        EXPECT_EQ(encoderValeurWeb(QString::fromUtf8(c.texte)), QString::fromUtf8(c.encode)) << c.texte;
}

TEST(CVWebRecherchePieces, BatchStartAndRootNumbers)
{
    // Each pair is the number of results already held and the first page number to ask. The values
    // follow 30 * (r / 25) + 1 in whole numbers: 24 gives 1, 25 gives 31 and 74 gives 61.
    const std::pair<int, int> lots[] = {{0, 1}, {24, 1}, {25, 31}, {49, 31}, {50, 61}, {74, 61}, {75, 91}};
    for (auto [r, debut] : lots)
        EXPECT_EQ(debutLot(r), debut) << r;
    EXPECT_EQ(numeroRacineWeb(QStringLiteral("CVroot4")), 4);
    EXPECT_EQ(numeroRacineWeb(QStringLiteral("AOroot9")), 9);
    // An empty key gives 99, while a key whose end is not a number gives 0. Neither is a network
    // or board number, and the two cases stay distinct.
    EXPECT_EQ(numeroRacineWeb(QString()), 99);
    EXPECT_EQ(numeroRacineWeb(QStringLiteral("CVrootX")), 0);
}

// Going back five days can change the month and the year: 3 December 2026 becomes 28 November, and
// 4 January 2027 becomes 30 December 2026.
TEST(CVWebRecherchePieces, DateFragmentIsTheMonthFiveDaysEarlier)
{
    EXPECT_EQ(fragmentDateOffres(QDate(2026, 12, 17)), QStringLiteral("12/2026"));
    EXPECT_EQ(fragmentDateOffres(QDate(2026, 12, 3)), QStringLiteral("11/2026"));
    EXPECT_EQ(fragmentDateOffres(QDate(2027, 1, 4)), QStringLiteral("12/2026"));
}

// The whole first click is checked here without a window: the addresses asked, the profiles added
// under the clicked root, the more node, and the label returned for the count.
TEST_F(RechercheWeb, LinkedInFirstClickAsksFourPagesOfTheStandardEngine)
{
    serveur.gestionnaire = [](const QString& chemin) {
        return ReponseTest{200, pageMoteur(profils(paramEntier(chemin, QStringLiteral("first"))))};
    };
    MemoryTreeNodes arbre;
    racinesCV(arbre);
    // The empty third argument is the place text, and the last one names the root that was
    // clicked. The returned text is meant for the count label.
    const QString libelle = RechercherCVWeb(arbre, QStringLiteral("chef de projet"), {}, QStringLiteral("CVroot4"));
    const QString q = QStringLiteral("/search?q=chef+de+projet+site%3Afr.linkedin.com/in/&first=");
    EXPECT_EQ(serveur.chemins(), (QStringList{q + "1", q + "11", q + "21", q + "31"}));
    // 40 profiles, then the more node in place of the launch child.
    EXPECT_EQ(arbre.childCount(QStringLiteral("CVroot4")), 41);
    EXPECT_EQ(arbre.text(QStringLiteral("CVdet4")), QStringLiteral("Afficher la suite ..."));
    EXPECT_EQ(arbre.parentKey(QStringLiteral("CVdet4")), QStringLiteral("CVroot4"));
    EXPECT_EQ(arbre.image(QStringLiteral("CVdet4")), 2);
    // Keys keep the address's own scheme: an https profile is read over https.
    ASSERT_TRUE(arbre.contains(QStringLiteral("https://fr.linkedin.com/in/profil-1")));
    EXPECT_EQ(arbre.text(QStringLiteral("https://fr.linkedin.com/in/profil-1")),
              QStringLiteral("Profil Numero 1 - Chef de projet - LinkedIn"));
    // In these trees image 19 goes with a result, 18 with a root and 2 with a launcher or more
    // node.
    EXPECT_EQ(arbre.image(QStringLiteral("https://fr.linkedin.com/in/profil-1")), 19);
    // The label counts every node of the tree, not just the profiles: 9 nodes at the start plus 40
    // profiles give "49 CV", as the more node only takes the launcher's place.
    EXPECT_EQ(libelle, QString::number(arbre.count()) + QStringLiteral(" CV"));
    // Other networks untouched.
    EXPECT_EQ(arbre.childCount(QStringLiteral("CVroot2")), 1);
}

TEST_F(RechercheWeb, SecondaryEngineAndEncodedTextAndPlaces)
{
    state().setSetting(QStringLiteral("StrategieWeb"), QStringLiteral("1"));
    // These pages arrive correctly but hold no result. That is not a failure: the four requests
    // are still made and the launcher is removed, whereas it stays when every page fails.
    serveur.gestionnaire = [](const QString&) { return ReponseTest{200, pageMoteur({})}; };
    MemoryTreeNodes arbre;
    racinesCV(arbre);
    RechercherCVWeb(arbre, QStringLiteral("chef de projet"), {}, QStringLiteral("CVroot4"));
    const QString q = QStringLiteral("/search/web/results/?q=chef+de+projet+site%3Afr.linkedin.com"
                                     "&elements_per_page=10&start_index=");
    EXPECT_EQ(serveur.chemins(), (QStringList{q + "1", q + "11", q + "21", q + "31"}));
    // Nothing found: no more node; the launch child is gone until the tree is rebuilt.
    EXPECT_FALSE(arbre.contains(QStringLiteral("CVdet4")));

    state().setSetting(QStringLiteral("StrategieWeb"), QStringLiteral("0"));
    // The journal adds up over searches, so it is emptied for the count of 4 to concern the second
    // search alone.
    serveur.journal.clear();
    // The text and the place are joined by a space and encoded together. The "&" of the place
    // becomes %26, so "co" stays inside q and does not start a parameter of its own.
    RechercherCVWeb(arbre, QStringLiteral("l'ingé C# è"), QStringLiteral("Saint Étienne & co"), QStringLiteral("CVroot2"));
    ASSERT_EQ(serveur.journal.size(), 4);
    EXPECT_EQ(serveur.chemins().value(0),
              QStringLiteral("/search?q=l%27ing%C3%A9+C%23+%C3%A8+Saint+%C3%89tienne+%26+co"
                             "+site%3Awww.doyoubuzz.com&first=1"));
}

// The trees are filled by hand to stand for the state left by an earlier search. The number of
// results already under the root decides what the next click does.
TEST_F(RechercheWeb, MoreNodeAndNextBatches)
{
    serveur.gestionnaire = [](const QString& chemin) {
        return ReponseTest{200, pageMoteur(profils(paramEntier(chemin, QStringLiteral("first"))))};
    };
    // 8 results and the more node: the click only removes the more node.
    {
        MemoryTreeNodes arbre;
        racinesCV(arbre);
        // The launcher is taken out and added again after the results under the same key, so it
        // sits last, where a search leaves its more node.
        arbre.remove(QStringLiteral("CVdet4"));
        for (const auto& [a, l] : profils(1, 8))
            arbre.add(QStringLiteral("CVroot4"), a, l, 19);
        arbre.add(QStringLiteral("CVroot4"), QStringLiteral("CVdet4"), QStringLiteral("Afficher la suite ..."), 2);
        // An empty return goes with a click that sent no request. The tree still changes, as its
        // more node disappears.
        EXPECT_EQ(RechercherCVWeb(arbre, QStringLiteral("chef"), {}, QStringLiteral("CVroot4")), QString());
        EXPECT_TRUE(serveur.journal.isEmpty());
        EXPECT_EQ(arbre.childCount(QStringLiteral("CVroot4")), 8);
        EXPECT_FALSE(arbre.contains(QStringLiteral("CVdet4")));
    }
    // 30 results, 5 of them from page 31: the next batch asks 31 to 61, no double.
    {
        MemoryTreeNodes arbre;
        racinesCV(arbre);
        arbre.remove(QStringLiteral("CVdet4"));
        // With 30 results held, the next start is 30 * (30 / 25) + 1 = 31. Profiles 31 to 35 are
        // put in beforehand so that the first page asked overlaps with what the tree has.
        for (const auto& [a, l] : profils(1, 25) + profils(31, 5))
            arbre.add(QStringLiteral("CVroot4"), a, l, 19);
        arbre.add(QStringLiteral("CVroot4"), QStringLiteral("CVdet4"), QStringLiteral("Afficher la suite ..."), 2);
        RechercherCVWeb(arbre, QStringLiteral("chef"), {}, QStringLiteral("CVroot4"));
        QList<int> pages;
        for (const QString& c : serveur.chemins())
            pages << paramEntier(c, QStringLiteral("first"));
        // The four pages bring profiles 31 to 70, of which 31 to 35 are known. That leaves 35 new
        // ones, so the root ends with 30 + 35 + 1 = 66 children.
        EXPECT_EQ(pages, (QList<int>{31, 41, 51, 61}));
        // 30 + 35 new (36 to 70), each once, and the more node.
        EXPECT_EQ(arbre.childCount(QStringLiteral("CVroot4")), 66);
        EXPECT_EQ(arbre.count(), 8 + 66);  // the branch: 1 + 4 roots + 3 launchers
        EXPECT_TRUE(arbre.contains(QStringLiteral("https://fr.linkedin.com/in/profil-70")));
        EXPECT_TRUE(arbre.contains(QStringLiteral("CVdet4")));
    }
}

// The two ways a page can bring nothing are mixed here. Pages 1 and 11 give 20 profiles, page 21
// fails, and page 31 arrives empty, which is what keeps the more node out.
TEST_F(RechercheWeb, LastPageWithoutResultLeavesNoMoreNode)
{
    serveur.gestionnaire = [](const QString& chemin) {
        const int p = paramEntier(chemin, QStringLiteral("first"));
        if (p == 21)
            return ReponseTest{500, "panne"};  // a failed page: the one before is read again
        return ReponseTest{200, pageMoteur(p == 31 ? profils(0, 0) : profils(p))};
    };
    MemoryTreeNodes arbre;
    racinesCV(arbre);
    const QString libelle = RechercherCVWeb(arbre, QStringLiteral("chef"), {}, QStringLiteral("CVroot4"));
    // The failed page is not asked a second time, and it does not stop the batch: page 31 is still
    // requested after it.
    EXPECT_EQ(serveur.journal.size(), 4);
    // Reading page 11 again in place of the failed one adds no node, because its ten addresses are
    // already in the tree.
    EXPECT_EQ(arbre.childCount(QStringLiteral("CVroot4")), 20);
    EXPECT_FALSE(arbre.contains(QStringLiteral("CVdet4")));
    EXPECT_EQ(libelle, QString::number(arbre.count()) + QStringLiteral(" CV"));
}

// Not one page came back (no network, the site down): the user is told why, the launcher
// stays to try again and the count is not touched.
TEST_F(RechercheWeb, ASearchWhoseEveryPageFailsSaysSoAndKeepsItsLauncher)
{
    serveur.gestionnaire = [](const QString&) { return ReponseTest{503, "indisponible"}; };
    MemoryTreeNodes arbre;
    racinesCV(arbre);
    const int avant = arbre.count();
    // Messages shown from here on are kept in shown, so the test can check both how many there
    // were and what they said.
    MessageRecorder messages;
    EXPECT_EQ(RechercherCVWeb(arbre, QStringLiteral("chef"), {}, QStringLiteral("CVroot4")), QString());
    // The search gives up only after the whole batch has been tried, and the four failures lead to
    // a single message.
    EXPECT_EQ(serveur.journal.size(), 4);
    EXPECT_EQ(arbre.count(), avant);
    EXPECT_EQ(arbre.text(QStringLiteral("CVdet4")), QStringLiteral("Lancer la recherche..."));
    EXPECT_EQ(arbre.parentKey(QStringLiteral("CVdet4")), QStringLiteral("CVroot4"));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].texte.startsWith(QStringLiteral("La recherche de CV sur Internet a échoué : ")))
        << messages.shown[0].texte.toStdString();
}

// With no server at the address the user reads why in French, never the network library's
// English.
TEST_F(RechercheWeb, ASearchWithoutServerSaysWhyInFrench)
{
    // Listening and then closing gives a port number on which nothing answers any more, so the
    // connection itself is refused. This differs from the test above, where a server replied with
    // an error status.
    QTcpServer ferme;
    ASSERT_TRUE(ferme.listen(QHostAddress::LocalHost));
    const quint16 port = ferme.serverPort();
    ferme.close();
    // SetUp pointed the engines at the running server, so the sites file has to be rewritten
    // before the search.
    ecrireSites(QStringLiteral("http://127.0.0.1:%1").arg(port));
    MemoryTreeNodes arbre;
    racinesCV(arbre);
    MessageRecorder messages;
    EXPECT_EQ(RechercherCVWeb(arbre, QStringLiteral("chef"), {}, QStringLiteral("CVroot4")), QString());
    ASSERT_EQ(messages.shown.size(), 1);
    const QString texte = messages.shown[0].texte;
    // The full text is compared, not just its start, so a library message added at the end would
    // fail the test.
    EXPECT_EQ(texte, QStringLiteral("La recherche de CV sur Internet a échoué : Page inaccessible : Connexion "
                                    "impossible au serveur web 127.0.0.1:%1 : serveur arrêté, port fermé ou "
                                    "accès filtré")
                         .arg(port));
}

// The parse of one answer: which results become nodes and under which caption.
TEST(CVWebRecherchePieces, CaptionRules)
{
    const SitesWeb sites = SitesWeb::parDefaut();
    const QString pre = QStringLiteral("<a href=\"http://m/1\"><a href=\"http://m/2\">");
    // A caption that is only the network's name is rebuilt from the address: "prenom-nom" gives
    // "Prenom Nom". Captions are cut at 50 characters, which is why the long name loses its last
    // letter and ends in "Lefebvr". Rows with an empty key are links to lists, groups, companies
    // or pictures, which must add nothing.
    const struct {
        const char* morceau;  // text after "http://"
        const char* cle;      // expected node key, "" for none
        const char* legende;
    } cas[] = {
        {"fr.viadeo.com/fr/profile/prenom-nom\">Viadeo</a>", "http://fr.viadeo.com/fr/profile/prenom-nom",
         "Prenom Nom"},
        {"fr.linkedin.com/in/pn\">Prenom Nom - LinkedIn</a><ul><li>Chef de projet</li></ul>",
         "http://fr.linkedin.com/in/pn", "Prenom Nom - Chef de projet"},
        {"www.doyoubuzz.com/jean\" title=\"CV de Jean Martin, Acheteur\">x</a>", "http://www.doyoubuzz.com/jean",
         "Jean Martin - Acheteur"},
        {"fr.viadeo.com/fr/profile/jean-baptiste-de-la-fontaine-dupont-martin-lefebvre\">Viadeo</a>",
         "http://fr.viadeo.com/fr/profile/jean-baptiste-de-la-fontaine-dupont-martin-lefebvre",
         "Jean Baptiste de La Fontaine Dupont Martin Lefebvr"},
        {"www.doyoubuzz.com/a\">Annuaire des CV page 2</a>", "", ""},
        {"www.doyoubuzz.com/b\">Jean Martin sur doyoubuzz.com</a>", "", ""},
        {"www.doyoubuzz.com/monster/c\">Jean Martin Acheteur</a>", "", ""},
        {"www.doyoubuzz.com/Companies/c\">Jean Martin Acheteur</a>", "", ""},
        {"www.doyoubuzz.com/add\">Jean Martin Acheteur</a>", "", ""},
        {"fr.linkedin.com/in/groups/x\">Groupe des acheteurs</a>", "", ""},
        {"fr.linkedin.com/in/z\"><img src=\"p.png\">Photo de profil</a>", "", ""},
        // A marker far from the start is a link to the network inside another site's page.
        {"exemple.test/un/chemin/assez/long/fr.linkedin.com/in/x\">Article sur LinkedIn</a>", "", ""},
    };
    for (const auto& c : cas) {
        // Each case gets its own tree and parse state, so nothing kept from one page can change
        // the result of the next.
        MemoryTreeNodes arbre;
        arbre.add({}, QStringLiteral("CVroot4"), QStringLiteral("r"), 18);
        EtatAnalyseWeb etat;
        const QString page = pre + QStringLiteral("<a href=\"http://") + QString::fromUtf8(c.morceau);
        analyserPageCV(page, arbre, QStringLiteral("CVroot4"), sites, etat);
        // Tests the first character: an empty expected key means that the link must not become a
        // node.
        if (*c.cle) {
            EXPECT_EQ(arbre.childCount(QStringLiteral("CVroot4")), 1) << c.morceau;
            EXPECT_EQ(arbre.text(QString::fromUtf8(c.cle)), QString::fromUtf8(c.legende)) << c.morceau;
        } else {
            EXPECT_EQ(arbre.childCount(QStringLiteral("CVroot4")), 0) << c.morceau;
        }
    }
}

// The second link has a different address but repeats the caption just before it, so it is
// dropped. The third has a new caption and is kept, which makes two nodes.
TEST(CVWebRecherchePieces, SameCaptionTwiceInARowIsAddedOnce)
{
    MemoryTreeNodes arbre;
    arbre.add({}, QStringLiteral("CVroot5"), QStringLiteral("r"), 18);
    const QString page = QStringLiteral("<a href=\"http://m/1\"><a href=\"http://m/2\">"
                                        "<a href=\"http://moncv.com/a\">Marie Durand - Comptable</a>"
                                        "<a href=\"http://moncv.com/b\">Marie Durand - Comptable</a>"
                                        "<a href=\"http://moncv.com/c\">Paul Leroy - Comptable</a>");
    EtatAnalyseWeb etat;
    EXPECT_TRUE(analyserPageCV(page, arbre, QStringLiteral("CVroot5"), SitesWeb::parDefaut(), etat));
    EXPECT_EQ(arbre.childCount(QStringLiteral("CVroot5")), 2);
    EXPECT_TRUE(arbre.contains(QStringLiteral("http://moncv.com/a")));
    EXPECT_FALSE(arbre.contains(QStringLiteral("http://moncv.com/b")));
}

// --- Job offers ---

// A board's answer: offers of LeBonCoin, or InDeed groups (title, company name, two links,
// the offer) as the board's own search shows them.
QByteArray pageOffres(int premier, int nombre, bool indeed = false)
{
    // Like the engine pages, the answer opens with two links that are not results. The expected
    // counts leave them out.
    QString p = QStringLiteral("<html><a href=\"http://moteur.test/1\"><a href=\"http://moteur.test/2\">");
    for (int i = 0; i < nombre; ++i) {
        const int n = premier + i;
        if (indeed)
            p += QStringLiteral("<a href=\"http://x.test/t\" title=\"Comptable %1 H/F\">"
                                "<a href=\"http://x.test/c\"><span class=\"company_name\">Alpha %1</span>"
                                "<a href=\"http://x.test/f1\">.<a href=\"http://x.test/f2\">."
                                "<a href=\"http://www.indeed.fr/viewjob?jk=job%1\">Voir</a>")
                     .arg(n);
        else
            p += QStringLiteral("<a href=\"http://www.leboncoin.fr/offres_d_emploi/%1.htm\">"
                                "Offre d'emploi Comptable confirm\u00e9 %1 (H/F)</a>")
                     .arg(n);
    }
    return (p + QStringLiteral("</html>")).toUtf8();
}

// The text is split at the comma into the job and the place, each sent in its own parameter. This
// search pages with start, which is why the handler reads that name and not first.
TEST_F(RechercheWeb, InDeedOwnSearchWithPlaceAfterTheComma)
{
    serveur.gestionnaire = [](const QString& chemin) {
        return ReponseTest{200, pageOffres(paramEntier(chemin, QStringLiteral("start")), 10, true)};
    };
    MemoryTreeNodes arbre;
    racinesAO(arbre);
    RechercherOffresWeb(arbre, QStringLiteral("comptable, Lyon"), {}, QStringLiteral("AOroot6"));
    const QString q = QStringLiteral("/emplois?q=comptable&l=Lyon&start=");
    // A batch of offers asks three pages, against four for CVs. Ten offers on each and the more
    // node make the 31 children below.
    EXPECT_EQ(serveur.chemins(), (QStringList{q + "1", q + "11", q + "21"}));
    EXPECT_EQ(arbre.childCount(QStringLiteral("AOroot6")), 31);
    EXPECT_EQ(arbre.text(QStringLiteral("http://www.indeed.fr/viewjob?jk=job1")), QStringLiteral("Comptable 1 - Alpha 1"));
    EXPECT_TRUE(arbre.contains(QStringLiteral("AOdet6")));

    // Without a comma: no place; a place with spaces is encoded like the rest.
    serveur.journal.clear();
    // A new tree is needed: with 30 offers already in the first one, the start would no longer be
    // 1.
    MemoryTreeNodes autre;
    racinesAO(autre);
    RechercherOffresWeb(autre, QStringLiteral("aide comptable"), {}, QStringLiteral("AOroot6"));
    EXPECT_EQ(serveur.chemins().value(0), QStringLiteral("/emplois?q=aide+comptable&start=1"));
    serveur.journal.clear();
    MemoryTreeNodes troisieme;
    racinesAO(troisieme);
    RechercherOffresWeb(troisieme, QStringLiteral("paie, Saint Étienne, Loire"), {}, QStringLiteral("AOroot6"));
    // Only the part between the first two commas is the place. "Loire" does not appear in the
    // request.
    EXPECT_EQ(serveur.chemins().value(0), QStringLiteral("/emplois?q=paie&l=Saint+%C3%89tienne&start=1"));
}

TEST_F(RechercheWeb, LeBonCoinCarriesTheMonthFiveDaysEarlier)
{
    // The date is fixed because the request depends on today. From 3 December, five days back is
    // 28 November, so the text is followed by an encoded space and 11%2F2026.
    FixedClock horloge(QDateTime(QDate(2026, 12, 3), QTime(10, 0)));
    serveur.gestionnaire = [](const QString&) { return ReponseTest{200, pageOffres(1, 3)}; };
    MemoryTreeNodes arbre;
    racinesAO(arbre);
    RechercherOffresWeb(arbre, QStringLiteral("comptable"), {}, QStringLiteral("AOroot1"));
    // A first page of 3 offers ends the batch: one request, no more node.
    EXPECT_EQ(serveur.chemins(),
              QStringList{QStringLiteral("/search?q=comptable%2011%2F2026+site%3Aleboncoin.fr%2Femploi&first=1")});
    // Three offers are kept even though the page is too short for the batch to go on; the launcher
    // goes all the same.
    EXPECT_EQ(arbre.childCount(QStringLiteral("AOroot1")), 3);
    EXPECT_FALSE(arbre.contains(QStringLiteral("AOdet1")));
    // "Offre d'emploi" and "(H/F)" taken out of the caption (which is not trimmed).
    EXPECT_EQ(arbre.text(QStringLiteral("http://www.leboncoin.fr/offres_d_emploi/1.htm")),
              QStringLiteral(" Comptable confirmé 1 "));
}

TEST_F(RechercheWeb, OffersEightSevenSixThenTheMoreNodeStartsAgain)
{
    serveur.gestionnaire = [](const QString& chemin) {
        const int p = paramEntier(chemin, QStringLiteral("first"));
        // The pages give offers 1 to 8, 11 to 17 and 21 to 26. The numbers do not overlap, so all
        // 21 become nodes. A page may thus hold fewer than ten offers and the batch still go on.
        const int nombre = p == 1 ? 8 : p == 11 ? 7 : 6;
        return ReponseTest{200, pageOffres(p, nombre)};
    };
    MemoryTreeNodes arbre;
    racinesAO(arbre);
    RechercherOffresWeb(arbre, QStringLiteral("comptable"), {}, QStringLiteral("AOroot1"));
    EXPECT_EQ(serveur.journal.size(), 3);
    EXPECT_EQ(arbre.childCount(QStringLiteral("AOroot1")), 22);  // 21 offers and the more node
    ASSERT_TRUE(arbre.contains(QStringLiteral("AOdet1")));
    // The more node: 21 offers still give batch 1; page 1 adds nothing new, the batch ends.
    serveur.journal.clear();
    RechercherOffresWeb(arbre, QStringLiteral("comptable"), {}, QStringLiteral("AOroot1"));
    // The start for 21 offers is 30 * (21 / 25) + 1 = 1, so the same first page comes back. Its
    // eight offers are known, and a page without a new offer ends the batch after one request.
    EXPECT_EQ(serveur.journal.size(), 1);
    EXPECT_EQ(paramEntier(serveur.chemins().value(0), QStringLiteral("first")), 1);
    EXPECT_EQ(arbre.childCount(QStringLiteral("AOroot1")), 21);
    EXPECT_FALSE(arbre.contains(QStringLiteral("AOdet1")));
}

TEST(CVWebRecherchePieces, OfferCaptionRules)
{
    const QString pre = QStringLiteral("<a href=\"http://m/1\"><a href=\"http://m/2\">");
    // "Offre d'emploi" is removed whatever its case and leaves the space that followed it. The
    // comma and the bar both become " - ", and a final "h f" goes with the space before it. "Paie"
    // has 4 characters, below the 6 needed, and a caption with "=" is refused.
    const struct {
        const char* morceau;
        const char* legende;  // "" for no node
    } cas[] = {
        {"www.meteojob.com/o/1\">OFFRE D'EMPLOI Comptable</a>", " Comptable"},
        {"www.meteojob.com/o/2\">Paie</a>", ""},               // 5 characters or fewer
        {"www.meteojob.com/o/3\">Comptable a=b</a>", ""},
        {"www.meteojob.com/o/4\">Offres de la semaine</a>", ""},  // a list, not an offer
        {"www.meteojob.com/o/5\">Assistant, Paris | Alpha</a>", "Assistant - Paris - Alpha"},
        {"www.meteojob.com/o/6\">Chef de chantier h f</a>", "Chef de chantier"},
    };
    for (const auto& c : cas) {
        MemoryTreeNodes arbre;
        arbre.add({}, QStringLiteral("AOroot9"), QStringLiteral("r"), 18);
        EtatAnalyseWeb etat;
        // The count returned is the number of offers added from this page, here 0 or 1.
        const int n = analyserPageOffres(pre + QStringLiteral("<a href=\"http://") + QString::fromUtf8(c.morceau), arbre,
                                         QStringLiteral("AOroot9"), SitesWeb::parDefaut(), etat);
        if (*c.legende) {
            ASSERT_EQ(n, 1) << c.morceau;
            // Keys are counted from 1 and the root was added first, so the single offer is number
            // 2. Asking by position avoids writing each address twice.
            EXPECT_EQ(arbre.text(arbre.keyAt(2)), QString::fromUtf8(c.legende)) << c.morceau;
        } else {
            EXPECT_EQ(n, 0) << c.morceau;
        }
    }
}

// The certificate check must hold for a whole search, not just for the fetcher. The refusal has to
// reach the user as a message and leave the tree as it was.
TEST_F(RechercheWeb, UntrustedHttpsEngineGivesNothing)
{
    const auto cert = orv::test::certificatServeurTest();
    if (!cert.ok())
        GTEST_SKIP() << "no test certificate (openssl missing)";
    ServeurWebTest tls(cert.cert, cert.cle);
    tls.gestionnaire = [](const QString& chemin) {
        return ReponseTest{200, pageMoteur(profils(paramEntier(chemin, QStringLiteral("first"))))};
    };
    // From here the engines are on the TLS server, while the fixture's own server keeps running
    // and should receive nothing.
    ecrireSites(tls.base());
    MemoryTreeNodes arbre;
    racinesCV(arbre);
    MessageRecorder messages;
    RechercherCVWeb(arbre, QStringLiteral("chef"), {}, QStringLiteral("CVroot4"));
    // No profile; the launcher stays and the user is told why.
    EXPECT_EQ(arbre.childCount(QStringLiteral("CVroot4")), 1);
    EXPECT_TRUE(arbre.contains(QStringLiteral("CVdet4")));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].texte.contains(QStringLiteral("Certificat du serveur non reconnu")))
        << messages.shown[0].texte.toStdString();
    EXPECT_GE(tls.connexions, 1);
    // The connection was opened, but the refusal came before any request was sent, so the search
    // text did not leave the program.
    EXPECT_TRUE(tls.journal.isEmpty());
    // The plain server stays unasked too: a refused https engine is not replaced by an http one.
    EXPECT_TRUE(serveur.journal.isEmpty());
}

}
