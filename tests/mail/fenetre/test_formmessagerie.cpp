// The mailbox window on the real browser engine (offscreen), driven with mouse and keys on
// SQLite: messages stored by the mail engine, a row clicked and shown, its HTML view with an
// inline picture and a remote one that is never fetched, the item menu on a right click,
// folders, group titles, the search box, the layout switch; then "retrieve now" against the
// POP3 test server. One program: the engine starts once.
#include "MailTestSupport.h"
#include "Pop3TestSupport.h"

#include "mail/AnalyserDonnees.h"
#include "mail/LireMails.h"
#include "mail/ui/FormMessagerie.h"
#include "platform/ui/HtmlView.h"
#include "shared/Footer.h"
#include "shared/MessageBox.h"
#include "shared/PrincipaleFields.h"
#include "shared/ui/BoutonOrv.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QScreen>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QToolButton>

using namespace orv;
using namespace orv::test;

namespace {

const QByteArray kPngMessagerie = QByteArray::fromBase64(
    "iVBORw0KGgoAAAANSUhEUgAAABAAAAAQCAIAAACQkWg2AAAAFklEQVR4nGM4oaFBEmIY1TCqYfhqAAB8MxgQ+Pjr0gAAAABJRU5ErkJggg==");

class Messagerie : public MailEngineTest {
protected:
    void SetUp() override
    {
        MailEngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ProgramState& st = state();
        st.Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1");
        st.setSetting(QStringLiteral("RaisonSociale"), QStringLiteral("Cabinet Lumière"));
        st.setSetting(QStringLiteral("RecupPJ"), QStringLiteral("0"));
        st.setField(fields::Principale::ListeUtilisateurs,
                    QStringList{QStringLiteral("Alice Martin"), QStringLiteral("Bruno Petit"), QStringLiteral("Systeme")});
        avant = setMessageHandler([this](const QString& t, int) {
            messages << t;
            return 7;
        });
        pied = setFooterHandler([this](const QString& t) { pieds << t; });
        ASSERT_TRUE(http.listen(QHostAddress::LocalHost));
        connect();
    }
    void TearDown() override
    {
        delete FormMessagerie::instance();
        setFooterHandler(pied);
        if (avant)
            setMessageHandler(avant);
        MailEngineTest::TearDown();
    }
    void connect()
    {
        QObject::connect(&http, &QTcpServer::newConnection, [this] { ++requetes; });
    }
    qint64 stocker(const QByteArray& octets)
    {
        platform::MimeMessage m;
        EXPECT_TRUE(m.loadBytes(octets));
        return AnalyserDonnees(m, QString());
    }
    QByteArray messageHtml(const QString& sujet, const QDateTime& date)
    {
        const QByteArray distante = "http://127.0.0.1:" + QByteArray::number(http.serverPort()) + "/pixel.png";
        return "From: Jean Dupont <jean@dupont.fr>\r\nTo: alice@cabinet.fr\r\nSubject: " + sujet.toUtf8()
             + "\r\nDate: " + date.toString(Qt::RFC2822Date).toLatin1()
             + "\r\nMessage-ID: <html1@test.fr>\r\nMIME-Version: 1.0\r\n"
               "Content-Type: multipart/related; boundary=\"r\"\r\n\r\n--r\r\n"
               "Content-Type: text/html; charset=utf-8\r\n\r\n"
               "<html><body><h2>Offre de poste</h2><p>Voici notre logo : <img width=64 height=64 src=\"cid:logo@dupont\"></p>"
               "<p><img src=\"" + distante + "\"> <a href=\"https://dupont.fr\">site</a></p></body></html>\r\n"
               "--r\r\nContent-Type: image/png\r\nContent-ID: <logo@dupont>\r\n"
               "Content-Disposition: inline; filename=\"logo.png\"\r\nContent-Transfer-Encoding: base64\r\n\r\n"
             + kPngMessagerie.toBase64() + "\r\n--r--\r\n";
    }
    FormMessagerie* ouvrir(const QSize& taille = QSize(1500, 900))
    {
        FormMessagerie* w = FormMessagerie::obtain();
        w->resize(taille);
        EXPECT_TRUE(w->listeMails()->waitForLoad(20000));
        return w;
    }
    // A click on the first row of the list, where today's newest message stands.
    void cliquerPremiereLigne(FormMessagerie* w, Qt::MouseButton bouton = Qt::LeftButton)
    {
        QTest::mouseClick(w->listeMails()->inputWidget(), bouton, {}, QPoint(40, 16));
    }
    void capture(QWidget* w, const QString& nom)
    {
        const QString dossier = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
        if (!dossier.isEmpty()) {
            QTest::qWait(400);
            const QSize ecran = QGuiApplication::primaryScreen()->size();
            w->grab().save(dossier + QStringLiteral("/messagerie-%1-%2x%3.png").arg(nom).arg(ecran.width()).arg(ecran.height()));
        }
    }
    QStringList messages, pieds;
    MessageHandler avant;
    FooterHandler pied;
    QTcpServer http;
    int requetes = 0;
};

}

TEST_P(Messagerie, RowsClickedShownAndFoldersChosen)
{
    const QDateTime maintenant(QDate(2026, 12, 15), QTime(9, 0));
    stocker(messageMime(QStringLiteral("Paul Durand <paul@durand.fr>"), QStringLiteral("alice@cabinet.fr"),
                        QStringLiteral("Candidature comptable"), maintenant.addDays(-1),
                        QStringLiteral("Bonjour,\r\nVeuillez trouver mon CV.\r\nPaul"),
                        {{QStringLiteral("cv paul.pdf"), QByteArray(2500, 'p'), "application/pdf"}}));
    const qint64 html = stocker(messageHtml(QStringLiteral("Offre Atelier d'Art"), maintenant));
    ASSERT_GT(html, 0);

    FormMessagerie* w = ouvrir();
    EXPECT_EQ(w->etat().DossierListe, 1);
    EXPECT_EQ(w->listeUtilisateurs()->count(), 4);  // three names and the firm
    EXPECT_FALSE(w->listeUtilisateurs()->isEnabled());
    const QString liste = w->listeMails()->waitForText();
    EXPECT_TRUE(liste.contains(QStringLiteral("Offre Atelier d'Art"))) << qPrintable(liste);
    EXPECT_TRUE(liste.contains(QStringLiteral("Candidature comptable")));
    capture(w, QStringLiteral("liste"));

    // A click on the newest row shows it in HTML, its picture unpacked beside the page.
    QSignalSpy vue(w, &FormMessagerie::vueAffichee);
    cliquerPremiereLigne(w);
    ASSERT_TRUE(QTest::qWaitFor([&] { return vue.size() > 0; }, 10000));
    EXPECT_EQ(w->etat().NumEnCours, html);
    EXPECT_TRUE(w->modeHTML()->isChecked());
    ASSERT_TRUE(w->webBrowser1()->waitForLoad(20000));
    const QString texte = w->webBrowser1()->waitForText();
    EXPECT_TRUE(texte.contains(QStringLiteral("Offre de poste")));
    EXPECT_TRUE(texte.contains(QStringLiteral("Objet : Offre Atelier d'Art")));
    EXPECT_TRUE(QFile::exists(w->pageVue().section(QLatin1Char('/'), 0, -2) + QStringLiteral("/images/logo.png")));
    EXPECT_TRUE(w->boutonOrv1()->isVisible());
    QTest::qWait(500);
    EXPECT_EQ(requetes, 0);  // the remote picture is never asked for
    capture(w, QStringLiteral("html"));

    // The same row clicked again selects it again; the box cleared shows the text page.
    vue.clear();
    cliquerPremiereLigne(w);
    ASSERT_TRUE(QTest::qWaitFor([&] { return vue.size() > 0; }, 10000));
    QTest::mouseClick(w->modeHTML(), Qt::LeftButton, {}, QPoint(6, w->modeHTML()->height() / 2));
    EXPECT_FALSE(w->modeHTML()->isChecked());
    EXPECT_TRUE(w->pageVue().endsWith(QStringLiteral("/TempEmail.html")));
    EXPECT_FALSE(w->pageVue().contains(QStringLiteral("tempemail")));

    // A right click shows the message and the item menu.
    cliquerPremiereLigne(w, Qt::RightButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->menuMessage()->isVisible(); }, 10000));
    w->menuMessage()->close();

    // The search box: Enter lists the matches only.
    QTest::keyClicks(w->recherche(), QStringLiteral("comptable"));
    const int avantRecherche = w->constructions();
    QTest::keyClick(w->recherche(), Qt::Key_Return);
    EXPECT_EQ(w->constructions(), avantRecherche + 1);
    ASSERT_TRUE(w->listeMails()->waitForLoad(20000));
    const QString trouves = w->listeMails()->waitForText();
    EXPECT_TRUE(trouves.contains(QStringLiteral("Candidature comptable")));
    EXPECT_FALSE(trouves.contains(QStringLiteral("Offre Atelier")));

    // A folder: the list is built for it and the search text cleared; a group title only
    // moves the marker; then toolbar delete has nothing to act on.
    QTest::mouseClick(w->libDossier(3), Qt::LeftButton);
    EXPECT_EQ(w->etat().DossierEnCours, 3);
    EXPECT_TRUE(w->recherche()->text().isEmpty());
    ASSERT_TRUE(w->listeMails()->waitForLoad(20000));
    EXPECT_TRUE(w->listeMails()->waitForText().contains(QStringLiteral("aucun élément")));
    const int avantTitre = w->constructions();
    QTest::mouseClick(w->libDossier(4), Qt::LeftButton);
    EXPECT_EQ(w->etat().DossierEnCours, 4);
    EXPECT_EQ(w->constructions(), avantTitre);
    QTest::mouseClick(w->menuM(4), Qt::LeftButton);
    EXPECT_EQ(compter(QStringLiteral("Select count(*) from Messages")), 2);

    // The layout switch: the view goes under the list.
    QTest::mouseClick(w->libDossier(1), Qt::LeftButton);
    QTest::mouseClick(w->menuM(6), Qt::LeftButton);
    EXPECT_EQ(w->etat().DispositionVerticale, 1);
    EXPECT_GT(w->webBrowser1()->y(), w->listeMails()->y() + w->listeMails()->height() - 5);
    ASSERT_TRUE(w->listeMails()->waitForLoad(20000));
    capture(w, QStringLiteral("vertical"));
}

TEST_P(Messagerie, ScreenshotsAtBothSizes)
{
    const QString dossier = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
    if (dossier.isEmpty())
        GTEST_SKIP() << "screenshots only under tests/mail/screenshots.sh";
    const QDateTime maintenant(QDate(2026, 12, 15), QTime(9, 0));
    for (int i = 0; i < 12; ++i)
        stocker(messageMime(QStringLiteral("Candidat %1 <c%1@exemple.fr>").arg(i), QStringLiteral("alice@cabinet.fr"),
                            QStringLiteral("Candidature au poste %1").arg(i), maintenant.addSecs(-5400 * i),
                            QStringLiteral("Bonjour,\r\nMa candidature %1.").arg(i), {},
                            {}, QStringLiteral("m%1").arg(i)));
    stocker(messageHtml(QStringLiteral("Offre Atelier d'Art"), maintenant.addSecs(60)));
    FormMessagerie* w = ouvrir();
    w->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    QTest::qWait(300);
    ASSERT_TRUE(w->listeMails()->waitForLoad(20000));
    QSignalSpy vue(w, &FormMessagerie::vueAffichee);
    cliquerPremiereLigne(w);
    ASSERT_TRUE(QTest::qWaitFor([&] { return vue.size() > 0; }, 10000));
    ASSERT_TRUE(w->webBrowser1()->waitForLoad(20000));
    capture(w, QStringLiteral("ecran"));
}

TEST_P(Messagerie, RetrieveNowListsWhatThePop3ServerHolds)
{
    ORV_REQUIRE_POP3();
    Pop3Mailbox box;
    ASSERT_TRUE(box.ok());
    ProgramState& st = state();
    st.CheminInitial = freshFolder(QStringLiteral("prog"));
    st.setSetting(QStringLiteral("POP3"), box.host());
    st.setSetting(QStringLiteral("PorPOP"), QString::number(box.tlsPort()));
    st.setSetting(QStringLiteral("Pop3SSL"), QStringLiteral("1"));
    st.setSetting(QStringLiteral("CodeUtilisateur"), box.user());
    st.setSetting(QStringLiteral("MotDePasse"), box.password());
    st.setSetting(QStringLiteral("CertificatsAC"), box.caFile());
    st.setSetting(QStringLiteral("InterroPOP3"), QStringLiteral("1"));
    QFile::remove(fichierCacheUidl(cleCompte()));
    box.add(messageHtml(QStringLiteral("Offre relevée"), QDateTime(QDate(2026, 12, 15), QTime(9, 30))));

    FormMessagerie* w = ouvrir();
    EXPECT_TRUE(w->listeMails()->waitForText().contains(QStringLiteral("aucun élément")));
    QTest::mouseClick(w->menuM(5), Qt::LeftButton);
    ASSERT_EQ(compter(QStringLiteral("Select count(*) from Messages")), 1);
    ASSERT_TRUE(w->listeMails()->waitForLoad(20000));
    EXPECT_TRUE(w->listeMails()->waitForText().contains(QStringLiteral("Offre relevée")));
    capture(w, QStringLiteral("releve"));
    QSignalSpy vue(w, &FormMessagerie::vueAffichee);
    cliquerPremiereLigne(w);
    ASSERT_TRUE(QTest::qWaitFor([&] { return vue.size() > 0; }, 10000));
    ASSERT_TRUE(w->webBrowser1()->waitForLoad(20000));
    EXPECT_TRUE(w->webBrowser1()->waitForText().contains(QStringLiteral("Offre de poste")));
    QTest::qWait(500);
    EXPECT_EQ(requetes, 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, Messagerie, ::testing::Values(Engine::SQLite), engineParamName);
