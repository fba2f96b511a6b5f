// A web CV on the candidate screen, driven by real mouse events: a click on a result node
// of the tree shows the page's CV on the card (nothing stored), the import link creates
// the candidate and shows it. With ORV_SCREENSHOT_DIR set it draws the card (cvweb-*.png).
#include "DbTestSupport.h"
#include "EcranCandidatsTest.h"
#include "WindowInput.h"
#include "TestEnv.h"

#include "candidates/intake/AssistImport.h"
#include "candidates/web/CVWebImport.h"
#include "candidates/web/CVWebTexte.h"
#include "candidates/list/ListeCV.h"
#include "candidates/card/ui/FicheCVWidget.h"
#include "candidates/ui/FormCV.h"
#include "database/SharedDatabase.h"
#include "platform/Paths.h"
#include "platform/ui/HtmlView.h"
#include "shared/Clock.h"
#include "shared/ProgramState.h"
#include "shared/ui/KeyedTree.h"

#include <QApplication>
#include <QBuffer>
#include <QDesktopServices>
#include <QImage>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace orv;

namespace {

// One string serves three ends: it is the node's key in the tree, the one page address the loader
// answers with success, and the address the desktop browser must be asked for in the second test.
const QString Cle = QStringLiteral("http://www.doyoubuzz.com/helene-morel");

// The page gives a region code, 69, but no full postcode, and its photo address is the one the
// photo loader of the fixture serves.
QByteArray profil()
{
    return QStringLiteral(
               "<html><head><title>Hélène MOREL</title></head><body>"
               "<span class=\"region\">69</span><img id=\"photo\" src=\"http://img.doyoubuzz.com/p.jpg\">"
               "<p>Hélène MOREL</p><p>Comptable confirmée, Lyon</p><p>helene.morel@exemple.fr</p>"
               "<p>EXPÉRIENCE PROFESSIONNELLE</p>"
               "<p>2015 - 2024 : Comptable chez Fiduciaire Rhône, Lyon</p>"
               "<p>Tenue de la comptabilité générale, déclarations fiscales, bilans et liasses</p>"
               "<p>2012 - 2015 : Assistante comptable au cabinet Berthier, Villeurbanne</p>"
               "<p>FORMATION</p><p>2012 : Master Comptabilité Contrôle Audit, Université Lyon 3</p>"
               "<p>LANGUES</p><p>Anglais : courant</p><p>Espagnol : notions</p>"
               "<p>Candidate en recherche active</p></body></html>")
        .toUtf8();
}

// Stands in for the desktop browser: the addresses the program asked it to open.
class NavigateurTest : public QObject {
    Q_OBJECT
public:
    QStringList ouvertes;
public slots:
    // QDesktopServices finds this slot by its name given as text, so a new name here needs the
    // same change in the setUrlHandler call. Declaring a Q_OBJECT class in a .cpp is also why the
    // .moc is included at the end.
    void ouvrir(const QUrl& u) { ouvertes << u.toString(); }
};

// Runs the real candidate screen on a new SQLite base with both web loaders replaced, so no test
// reaches the network. The state, the base and the import objects are made ready before the screen
// is built, and are taken down after it.
class CarteCVWeb : public ::testing::Test {
protected:
    void SetUp() override
    {
        state().reset();
        state().Chemin = test::freshFolder(QStringLiteral("data"));
        QDir().mkpath(state().Chemin + QStringLiteral("/PJ"));
        state().Utilisateur = QStringLiteral("Alice");
        state().CheminInitial = platform::programFolder();
        SqliteTarget t;
        t.path = state().Chemin + QStringLiteral("/Lumacontact.dat");
        // The data folder is new for each test, so the base file does not exist yet and has to be
        // created on opening.
        t.createIfMissing = true;
        db = Database::sqlite(t);
        ASSERT_TRUE(db.open());
        assistImport().reset();
        assistImport().setDatabase(db);
        modCVWeb().reset();
        // The first loader answers for pages, the second for the photo and ignores its number
        // argument. Both write to the same list, so a test can check the order of the requests as
        // well as their addresses.
        modCVWeb().setChargeurs(
            [this](const QString& a) {
                demandes << a;
                ReponseWeb r;
                r.ok = a == Cle;
                if (r.ok)
                    r.octets = profil();
                return r;
            },
            [this](const QString& a, qint64) {
                demandes << a;
                ReponseWeb r;
                r.ok = a == QLatin1String("http://img.doyoubuzz.com/p.jpg");
                if (r.ok) {
                    QImage i(100, 120, QImage::Format_RGB32);
                    i.fill(QColor(70, 110, 160));
                    QBuffer b(&r.octets);
                    b.open(QIODevice::WriteOnly);
                    i.save(&b, "JPG", 90);
                    // The zeros bring the picture above 3000 bytes whatever the encoder produced;
                    // the import tests show that a photo of 2999 bytes is not kept and one of 3000
                    // is.
                    r.octets.append(QByteArray(3000, '\0'));
                }
                return r;
            });
        // The screen gets a function rather than a base, and asks it for the fixture's db when it
        // needs one.
        form = test::ecranCandidats([this] { return db; });
    }
    void TearDown() override
    {
        // The screen goes first, because its function reads db through this fixture; the bases are
        // closed only once no window can use them.
        form.reset();
        // The card's analyses opened the shared database object on this test's base.
        EnregCommun().Close();
        BaseCommune().close();
        // A new empty object replaces the shared base, so the next test does not start with one
        // tied to this test's file.
        BaseCommune() = Database();
        modCVWeb().reset();
        assistImport().reset();
        db.close();
        state().reset();
    }
    // Puts the screen in the state a web search would leave: list filled, one result node present,
    // and that node in view, so that cliquerResultat has a real place to click.
    void montrer()
    {
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->InitListeCV();
        QApplication::processEvents();
        KeyedTree* arbre = form->ListeCV();
        // The result goes under the Internet node when the list has one; otherwise the empty key
        // is passed as its parent.
        const QString parent = arbre->contains(liste_cv::CleInternet) ? liste_cv::CleInternet : QString();
        ASSERT_TRUE(arbre->add(parent, Cle, QStringLiteral("Hélène Morel - Comptable - Lyon"), 19));
        if (!parent.isEmpty())
            arbre->setExpanded(parent, true);
        // The click is aimed at the node's centre in viewport coordinates, so the parent must be
        // open and the node scrolled into view first.
        arbre->ensureVisible(Cle);
        QApplication::processEvents();
    }
    void cliquerResultat()
    {
        // The event goes to the viewport, since that is the widget of a scrolling view that
        // receives the mouse, not the tree itself.
        input::mouseClick(form->ListeCV()->viewport(), Qt::LeftButton, Qt::NoModifier, form->ListeCV()->centreNoeud(Cle));
        QApplication::processEvents();
    }

    // As a member it exists before SetUp and lasts until after TearDown, so the whole life of the
    // screen falls under the same date.
    FixedClock horloge{QDateTime(QDate(2026, 12, 17), QTime(10, 0))};
    Database db;
    std::unique_ptr<FormCV> form;
    QStringList demandes;
};

}

TEST_F(CarteCVWeb, AClickOnAWebResultShowsItsCvAndTheImportLinkMakesTheCandidate)
{
    montrer();
    FicheCVWidget* fiche = ficheCV();
    ASSERT_TRUE(fiche);
    // The card held another candidate's postcode and birth date.
    fiche->fiche().setChamp(QStringLiteral("CP"), QStringLiteral("75001"));
    fiche->fiche().setChamp(QStringLiteral("DateNaissance"), QStringLiteral("01/01/1950"));
    cliquerResultat();
    // One click means exactly two requests, the page and then its photo; a second reading of
    // either would make the list longer and fail here.
    EXPECT_EQ(demandes, (QStringList{Cle, QStringLiteral("http://img.doyoubuzz.com/p.jpg")}));
    // -1 stands in place of a record number: the card is filled, yet the count below finds no row
    // in CV.
    EXPECT_EQ(fiche->fiche().champ(QStringLiteral("Num")), QStringLiteral("-1"));
    EXPECT_EQ(fiche->fiche().champ(QStringLiteral("Prenom")), QStringLiteral("Hélène"));
    EXPECT_EQ(fiche->fiche().champ(QStringLiteral("Nom")), QStringLiteral("MOREL"));
    EXPECT_EQ(fiche->fiche().Identite[1], QStringLiteral("Comptable"));
    // The 75001 set before the click must be gone, and the page's 69 alone must not be taken for a
    // postcode.
    EXPECT_EQ(fiche->fiche().champ(QStringLiteral("CP")), QString());
    EXPECT_EQ(fiche->fiche().champ(QStringLiteral("Utilisateur")), cv_web::MarqueurCVInternet);
    for (int i = 0; i < 7; ++i)
        EXPECT_FALSE(fiche->Bouton(i)->isVisible()) << i;
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from CV")).toInt(), 0);
    platform::HtmlView* web = fiche->WebBrowser1();
    const QString texte = web->waitForText();
    EXPECT_TRUE(texte.contains(QStringLiteral("Importer ce CV dans la base de données locale"))) << texte.toStdString();
    EXPECT_TRUE(texte.contains(QStringLiteral("Fiduciaire"))) << texte.toStdString();
    EXPECT_TRUE(QFile::exists(platform::privateTempFolder() + QStringLiteral("/Duranval.html")));

    // The waits leave the window and the web view time to repaint at each size before the grab.
    // Without the variable the whole block is skipped.
    const QString out = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
    if (!out.isEmpty()) {
        QTest::qWait(500);
        form->grab().save(out + QStringLiteral("/cvweb-1600.png"));
        form->resize(1366, 700);
        QTest::qWait(500);
        form->grab().save(out + QStringLiteral("/cvweb-1366.png"));
        form->resize(1600, 1000);
        QTest::qWait(300);
    }

    // The import link, at the top left of the page's banner.
    QTest::qWait(300);
    input::mouseClick(web->inputWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 16));
    // The link acts through the event loop, so the row is awaited: up to 50 waits of 100 ms, about
    // 5 seconds, ending as soon as the row exists.
    for (int i = 0; i < 50 && db.scalar(QStringLiteral("select count(*) from CV")).toInt() == 0; ++i)
        QTest::qWait(100);
    ASSERT_EQ(db.scalar(QStringLiteral("select count(*) from CV")).toInt(), 1);
    const qint64 num = db.scalar(QStringLiteral("select Num from CV")).toLongLong();
    EXPECT_EQ(db.scalar(QStringLiteral("select OrigineCV from CV")).toString(), QStringLiteral("doyoubuzz"));
    // A stored candidate's node is keyed by "s" and its number, so CV 12 is "s12", unlike the web
    // result, whose key is its address.
    const QString cle = QStringLiteral("s") + QString::number(num);
    EXPECT_TRUE(form->ListeCV()->contains(cle));
    EXPECT_EQ(form->ListeCV()->parentKey(cle), cv_web::CleBrouillon);
}

TEST_F(CarteCVWeb, ThePageOfOriginOpensInTheDesktopBrowserAndAFailedReadSaysSo)
{
    NavigateurTest navigateur;
    // Set before any click, so that http addresses opened through QDesktopServices reach the test
    // object instead of starting a browser.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &navigateur, "ouvrir");
    montrer();
    FicheCVWidget* fiche = ficheCV();
    ASSERT_TRUE(fiche);
    cliquerResultat();
    platform::HtmlView* web = fiche->WebBrowser1();
    ASSERT_TRUE(web->waitForText().contains(QStringLiteral("Consulter la page Internet")));
    QTest::qWait(300);
    // The link stands right of the import link, whose place depends on the fonts: the banner
    // is tried from its right, where blank places do nothing.
    for (int x = 700; x > 100 && navigateur.ouvertes.isEmpty(); x -= 15) {
        // x runs 700, 685 and so on down to 115, at most 40 tries. The loop ends at the first
        // address opened, before it reaches the import link further left.
        input::mouseClick(web->inputWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(x, 16));
        // Gives the click time to reach the slot before the loop condition is read again;
        // otherwise a second click could open the page twice and the list below would hold two
        // addresses.
        QTest::qWait(150);
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    EXPECT_EQ(navigateur.ouvertes, QStringList{Cle});
    // Also proves that none of the tries fell on the import link.
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from CV")).toInt(), 0);

    // A page that cannot be read: the card keeps what the click set, the view says so.
    const QString autre = QStringLiteral("http://www.doyoubuzz.com/absent");
    // This address differs from Cle, so the page loader answers with ok false and the card has
    // only the node's caption to work from.
    ASSERT_TRUE(form->ListeCV()->add(form->ListeCV()->parentKey(Cle), autre, QStringLiteral("Paul Martin - Juriste"), 19));
    form->ListeCV()->ensureVisible(autre);
    QApplication::processEvents();
    input::mouseClick(form->ListeCV()->viewport(), Qt::LeftButton, Qt::NoModifier, form->ListeCV()->centreNoeud(autre));
    QApplication::processEvents();
    // The name comes from the caption "Paul Martin - Juriste", put in capitals, since no page was
    // read.
    EXPECT_EQ(fiche->fiche().champ(QStringLiteral("Nom")), QStringLiteral("MARTIN"));
    EXPECT_TRUE(web->waitForText().contains(QStringLiteral("Erreur de chargement du CV")));
}

#include "test_cv_web_fenetre.moc"
