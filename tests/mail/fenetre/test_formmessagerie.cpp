// The mailbox window on the real browser engine (offscreen), driven with mouse and keys on
// SQLite: messages stored by the mail engine, a row clicked and shown, its HTML view with an
// inline picture and a remote one that is never fetched, the item menu on a right click,
// folders, group titles, the search box, the layout switch; then "retrieve now" against the
// POP3 test server. One program: the engine starts once.
#include "MailTestSupport.h"
#include "WindowInput.h"
#include "Pop3TestSupport.h"

#include "mail/AnalyserDonnees.h"
#include "mail/LireMails.h"
#include "mail/ui/FormEnvoiMail2.h"
#include "mail/ui/FormMessagerie.h"
#include "database/SharedDatabase.h"
#include "platform/MimeMessage.h"
#include "shared/ComposeWindow.h"
#include "platform/InstanceRegistry.h"
#include "platform/ui/HtmlView.h"
#include "shared/Footer.h"
#include "shared/MessageBox.h"
#include "shared/PrincipaleFields.h"
#include "shared/ui/BoutonOrv.h"
#include "shell/ui/Navigation.h"
#include "shared/FormMessagerieFields.h"

#include <QCheckBox>
#include <QClipboard>
#include <QMimeData>
#include <QUrl>
#include <unistd.h>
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
        // The mailbox lists the users as the base holds them.
        Database base = OuvrirBase();
        for (const char* nom : {"Alice Martin", "Bruno Petit", "Systeme"}) {
            if (base.scalar(QStringLiteral("select count(*) from Utilisateurs where Utilisateur = ?"), {QString::fromUtf8(nom)}).toInt() == 0) {
                ASSERT_TRUE(base.execute(QStringLiteral("insert into Utilisateurs (UserName, ComputerName, Utilisateur) values (?, ?, ?)"),
                                         {QString::fromUtf8(nom), QStringLiteral("poste"), QString::fromUtf8(nom)}));
            }
        }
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
    // The account of a test mailbox, picked up by the mailbox's "Relever".
    void reglerReleve(const Pop3Mailbox& box)
    {
        state().CheminInitial = freshFolder(QStringLiteral("prog"));
        test::reglerCompte(box);
        state().setSetting(QStringLiteral("InterroPOP3"), QStringLiteral("1"));
    }
    // A click on the first row of the list, where today's newest message stands.
    void cliquerPremiereLigne(FormMessagerie* w, Qt::MouseButton bouton = Qt::LeftButton)
    {
        input::mouseClick(w->listeMails()->inputWidget(), bouton, {}, QPoint(40, 16));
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
    input::mouseClick(w->modeHTML(), Qt::LeftButton, {}, QPoint(6, w->modeHTML()->height() / 2));
    EXPECT_FALSE(w->modeHTML()->isChecked());
    EXPECT_TRUE(w->pageVue().endsWith(QStringLiteral("/TempEmail.html")));
    EXPECT_FALSE(w->pageVue().contains(QStringLiteral("tempemail")));

    // A right click shows the message and the item menu.
    cliquerPremiereLigne(w, Qt::RightButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->menuMessage()->isVisible(); }, 10000));
    w->menuMessage()->close();

    // The search box: Enter lists the matches only.
    input::keyClicks(w->recherche(), QStringLiteral("comptable"));
    const int avantRecherche = w->constructions();
    input::keyClick(w->recherche(), Qt::Key_Return);
    EXPECT_EQ(w->constructions(), avantRecherche + 1);
    ASSERT_TRUE(w->listeMails()->waitForLoad(20000));
    const QString trouves = w->listeMails()->waitForText();
    EXPECT_TRUE(trouves.contains(QStringLiteral("Candidature comptable")));
    EXPECT_FALSE(trouves.contains(QStringLiteral("Offre Atelier")));

    // A folder: the list is built for it and the search text cleared; a group title only
    // moves the marker; then toolbar delete has nothing to act on.
    input::mouseClick(w->libDossier(3), Qt::LeftButton);
    EXPECT_EQ(w->etat().DossierEnCours, 3);
    EXPECT_TRUE(w->recherche()->text().isEmpty());
    ASSERT_TRUE(w->listeMails()->waitForLoad(20000));
    EXPECT_TRUE(w->listeMails()->waitForText().contains(QStringLiteral("aucun élément")));
    const int avantTitre = w->constructions();
    input::mouseClick(w->libDossier(4), Qt::LeftButton);
    EXPECT_EQ(w->etat().DossierEnCours, 4);
    EXPECT_EQ(w->constructions(), avantTitre);
    input::mouseClick(w->menuM(4), Qt::LeftButton);
    EXPECT_EQ(compter(QStringLiteral("Select count(*) from Messages")), 2);

    // The layout switch: the view goes under the list.
    input::mouseClick(w->libDossier(1), Qt::LeftButton);
    input::mouseClick(w->menuM(6), Qt::LeftButton);
    EXPECT_EQ(w->etat().DispositionVerticale, 1);
    EXPECT_GT(w->webBrowser1()->y(), w->listeMails()->y() + w->listeMails()->height() - 5);
    ASSERT_TRUE(w->listeMails()->waitForLoad(20000));
    capture(w, QStringLiteral("vertical"));
}

// The question about the missing address waits while window events run: the user may close
// the mailbox behind it meanwhile, and the opening then ends without the window.
TEST_P(Messagerie, ClosedWhileItsAddressQuestionWaits)
{
    installFormMessagerie();
    state().setSetting(QStringLiteral("MonEmail"), QString());
    state().setSetting(QStringLiteral("EmailSociete"), QString());
    int questions = 0;
    setMessageHandler([&](const QString&, int) {
        ++questions;
        if (FormMessagerie* w = FormMessagerie::instance()) {
            w->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        return 7;
    });
    for (const QString& nom : {fenetre::Messagerie, fenetre::AppelsRecus}) {
        const int avant = questions;
        ASSERT_TRUE(ouvrirFenetre(nom)) << qPrintable(nom);
        EXPECT_GT(questions, avant) << qPrintable(nom);
        EXPECT_EQ(FormMessagerie::instance(), nullptr) << qPrintable(nom);
    }
}

// Without an address the mailbox asks once, whichever footer picture opened it, and stays
// where it stood while it asked: a window that moved as the question was answered took the
// next click somewhere else. "Oui" opens the settings on the page that holds the address,
// with the focus in it.
TEST_P(Messagerie, AddressQuestionAskedOnceWithTheWindowStillAndTheAddressPageOpened)
{
    installFormMessagerie();
    state().setSetting(QStringLiteral("MonEmail"), QString());
    state().setSetting(QStringLiteral("EmailSociete"), QString());
    // The main window the mailbox opens over.
    QWidget principale;
    principale.setObjectName(QStringLiteral("Principale"));
    principale.setGeometry(QGuiApplication::primaryScreen()->availableGeometry().adjusted(0, 0, 0, -40));
    principale.show();
    QList<std::pair<int, QString>> pages;
    CrochetsMessagerie& c = crochetsMessagerie();
    const auto ancien = c.afficherParam;
    c.afficherParam = [&](int page, const QString& champ) { pages.append({page, champ}); };
    for (const QString& nom : {fenetre::Messagerie, fenetre::AppelsRecus}) {
        SCOPED_TRACE(nom.toStdString());
        QStringList questions;
        QRect pendant;
        setMessageHandler([&](const QString& t, int) {
            questions << t;
            if (FormMessagerie* w = FormMessagerie::instance())
                pendant = w->frameGeometry();
            return 6;
        });
        pages.clear();
        ASSERT_TRUE(ouvrirFenetre(nom));
        FormMessagerie* w = FormMessagerie::instance();
        ASSERT_NE(w, nullptr);
        QTest::qWait(100);
        ASSERT_EQ(questions.size(), 1) << questions.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(questions[0].contains(QStringLiteral("adresse email")));
        EXPECT_EQ(w->frameGeometry(), pendant);
        EXPECT_EQ(pages, (QList<std::pair<int, QString>>{{1, QStringLiteral("MonEmail")}}));
        EXPECT_EQ(w->etat().DossierEnCours, nom == fenetre::AppelsRecus ? 5 : 1);
        // A folder clicked asks again, as it lists nothing without an address.
        input::mouseClick(w->libDossier(2), Qt::LeftButton);
        EXPECT_EQ(questions.size(), 2);
        delete w;
    }
    c.afficherParam = ancien;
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
    reglerReleve(box);
    box.add(messageHtml(QStringLiteral("Offre relevée"), QDateTime(QDate(2026, 12, 15), QTime(9, 30))));

    FormMessagerie* w = ouvrir();
    EXPECT_TRUE(w->listeMails()->waitForText().contains(QStringLiteral("aucun élément")));
    input::mouseClick(w->menuM(5), Qt::LeftButton);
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

// A message too large to be picked up is in the list all the same, by its sender and subject,
// and its view says why it stayed on the server; the pick-up says so once.
TEST_P(Messagerie, RetrieveNowShowsAMessageTooLargeAndWhyItStayedOnTheServer)
{
    ORV_REQUIRE_POP3();
    Pop3Mailbox box;
    ASSERT_TRUE(box.ok());
    reglerReleve(box);
    box.add(messageMime(QStringLiteral("Julie Morel <julie.morel@mail.fr>"), QStringLiteral("alice@cabinet.fr"),
                        QStringLiteral("Candidature et portfolio"), QDateTime(QDate(2026, 12, 15), QTime(9, 30)),
                        QStringLiteral("Bonjour, voici mon portfolio."),
                        {{QStringLiteral("portfolio.pdf"), QByteArray(19000000, 'p'), "application/pdf"}}));

    FormMessagerie* w = ouvrir();
    input::mouseClick(w->menuM(5), Qt::LeftButton);
    ASSERT_EQ(compter(QStringLiteral("Select count(*) from Messages")), 1);
    EXPECT_EQ(messages.filter(QStringLiteral("dépasse la taille que la relève accepte")).size(), 1)
        << messages.join(u'|').toStdString();
    ASSERT_TRUE(w->listeMails()->waitForLoad(20000));
    EXPECT_TRUE(w->listeMails()->waitForText().contains(QStringLiteral("Candidature et portfolio")));
    QSignalSpy vue(w, &FormMessagerie::vueAffichee);
    cliquerPremiereLigne(w);
    ASSERT_TRUE(QTest::qWaitFor([&] { return vue.size() > 0; }, 10000));
    ASSERT_TRUE(w->webBrowser1()->waitForLoad(20000));
    const QString vu = w->webBrowser1()->waitForText();
    EXPECT_TRUE(vu.contains(QStringLiteral("Ce message fait 26 Mo : il dépasse la taille que la relève accepte")))
        << vu.toStdString();
    capture(w, QStringLiteral("trop-gros"));
}

// "Relever" with the Outlook intake chosen reads the mail store once per account kind of the
// personal setting CompteOutlook. Here the store is missing, so each reading says so once.
TEST_P(Messagerie, RetrieveNowReadsTheOutlookStoreOncePerAccountKind)
{
    const struct {
        const char* compte;
        int lectures;
    } cas[] = {{"", 1}, {"Personnel", 1}, {"Société", 1}, {"Les deux", 2}, {"Aucun", 0}};
    ProgramState& st = state();
    st.CheminInitial = freshFolder(QStringLiteral("prog"));
    st.setSetting(QStringLiteral("InterroMSO"), QStringLiteral("1"));
    st.setSetting(QStringLiteral("InterroPOP3"), QStringLiteral("0"));
    st.setSetting(QStringLiteral("RacineMaildir"), freshFolder(QStringLiteral("store")) + QStringLiteral("/absent"));
    FormMessagerie* w = ouvrir();
    for (const auto& c : cas) {
        st.setSetting(QStringLiteral("CompteOutlook"), QString::fromUtf8(c.compte));
        messages.clear();
        input::mouseClick(w->menuM(5), Qt::LeftButton);
        EXPECT_EQ(messages.count(QStringLiteral("Erreur GET objet : 429")), c.lectures) << c.compte;
    }
}

// A reply and a forward as the user makes them: the message picked up from the POP3 server,
// clicked in the list, answered from the toolbar, a file pasted into the compose window's
// attachments, sent through the test SMTP receiver; then the same message forwarded to an
// address typed in. Each delivery holds "RE:"/"FW:" + the subject, the quoted text and the
// file byte for byte, and each sending leaves its "Envoi E-mail à " event.
TEST_P(Messagerie, ReplyAndForwardFromTheListReachTheSmtpReceiver)
{
    ORV_REQUIRE_POP3();
    const QString portSmtp = qEnvironmentVariable("ORV_TEST_SMTP_PLAIN_PORT");
    if (portSmtp.isEmpty())
        GTEST_SKIP() << "no test SMTP server (ORV_TEST_SMTP_* unset)";
    Pop3Mailbox box;
    ASSERT_TRUE(box.ok());
    reglerReleve(box);
    ProgramState& st = state();
    st.setSetting(QStringLiteral("TypeEnvoi"), QStringLiteral("2"));
    st.setSetting(QStringLiteral("SMTP"), qEnvironmentVariable("ORV_TEST_SMTP_HOST"));
    st.setSetting(QStringLiteral("PorSMTP"), portSmtp);
    st.setSetting(QStringLiteral("UseSSL"), QStringLiteral("0"));
    st.setSetting(QStringLiteral("CDOAuth"), QStringLiteral("0"));
    BaseCommune() = db;
    installFormEnvoiMail2();
    installFormMessagerie();

    const QString candidat = QStringLiteral("lea-%1@exemple.test").arg(::getpid());
    const QString collegue = QStringLiteral("collegue-%1@exemple.test").arg(::getpid());
    box.add(messageMime(QStringLiteral("Léa Martin <%1>").arg(candidat), QStringLiteral("alice@cabinet.fr"),
                        QStringLiteral("Candidature comptable"), QDateTime(QDate(2026, 12, 15), QTime(9, 30)),
                        QStringLiteral("Bonjour,\r\nVoici mon CV <b>complet</b> ; ma lettre.\r\nLéa")));
    FormMessagerie* w = ouvrir();
    input::mouseClick(w->menuM(5), Qt::LeftButton);
    ASSERT_TRUE(w->listeMails()->waitForLoad(20000));
    ASSERT_TRUE(w->listeMails()->waitForText().contains(QStringLiteral("Candidature comptable")));
    QSignalSpy vue(w, &FormMessagerie::vueAffichee);
    cliquerPremiereLigne(w);
    ASSERT_TRUE(QTest::qWaitFor([&] { return vue.size() > 0; }, 10000));

    QByteArray octets;
    for (int i = 0; i < 40000; ++i)
        octets += char((i * 31 + i / 97) & 0xff);
    auto envoyer = [&](const QString& nomFichier) -> FormEnvoiMail2* {
        FormEnvoiMail2* c = FormEnvoiMail2::existing();
        if (!c || !c->CKEditor->waitForLoad(20000))
            return nullptr;
        // The file pasted into the attachment view, as from the file manager.
        const QString fichier = QDir(freshFolder()).filePath(nomFichier);
        QFile f(fichier);
        if (!f.open(QIODevice::WriteOnly) || f.write(octets) != octets.size())
            return nullptr;
        f.close();
        auto* donnees = new QMimeData;
        donnees->setUrls({QUrl::fromLocalFile(fichier)});
        QApplication::clipboard()->setMimeData(donnees);
        input::mouseClick(c->WebBrowser1->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        input::keyClick(c->WebBrowser1, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(c->fichiersJoints().size(), 1);
        return c;
    };
    auto livre = [&](const QString& a) {
        platform::MimeMessage m;
        EXPECT_TRUE(m.loadFile(QDir(qEnvironmentVariable("ORV_TEST_SMTP_MAILROOT")).filePath(a + QStringLiteral("/1.eml"))))
            << a.toStdString();
        return m;
    };

    // Reply: the sender as recipient, "RE:" + the subject, the received text quoted as text.
    input::mouseClick(w->menuM(1), Qt::LeftButton);
    FormEnvoiMail2* c = envoyer(QStringLiteral("Réponse signée.pdf"));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->Destinataire->text(), candidat);
    EXPECT_EQ(c->Sujet->text(), QStringLiteral("RE:Candidature comptable"));
    capture(c, QStringLiteral("reponse"));
    input::mouseClick(c->ImageBouton[0], Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([] { return !composeWindow().isLoaded(); }, 20000));
    platform::MimeMessage reponse = livre(candidat);
    EXPECT_EQ(reponse.subject(), QStringLiteral("RE:Candidature comptable"));
    EXPECT_TRUE(reponse.html().contains(QStringLiteral("Voici mon CV &lt;b&gt;complet&lt;/b&gt; ; ma lettre.")))
        << reponse.html().toStdString();
    EXPECT_TRUE(reponse.html().contains(QStringLiteral("<b>De : </b>") + candidat));
    ASSERT_EQ(reponse.attachmentCount(), 1);
    EXPECT_EQ(reponse.attachmentName(0), QStringLiteral("Réponse signée.pdf"));
    EXPECT_EQ(reponse.attachmentBytes(0), octets);

    // Forward: no recipient until one is typed, "FW:" + the subject, the same quote.
    input::mouseClick(w->menuM(2), Qt::LeftButton);
    c = envoyer(QStringLiteral("Dossier Léa.pdf"));
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->Destinataire->text().isEmpty());
    EXPECT_EQ(c->Sujet->text(), QStringLiteral("FW:Candidature comptable"));
    input::keyClicks(c->Destinataire, collegue);
    c->List1->hide();
    input::mouseClick(c->ImageBouton[0], Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([] { return !composeWindow().isLoaded(); }, 20000));
    platform::MimeMessage transfert = livre(collegue);
    EXPECT_EQ(transfert.subject(), QStringLiteral("FW:Candidature comptable"));
    EXPECT_TRUE(transfert.html().contains(QStringLiteral("Voici mon CV &lt;b&gt;complet&lt;/b&gt; ; ma lettre.")));
    ASSERT_EQ(transfert.attachmentCount(), 1);
    EXPECT_EQ(transfert.attachmentName(0), QStringLiteral("Dossier Léa.pdf"));
    EXPECT_EQ(transfert.attachmentBytes(0), octets);

    const QStringList details = [&] {
        QStringList r;
        Recordset rs = db.openRecordset(QStringLiteral("Select Detail from Evenements where Detail like ? order by Num"),
                                        {QStringLiteral("Envoi E-mail à *")});
        for (; rs.isOpen() && !rs.Eof(); rs.MoveNext())
            r << rs.text(QStringLiteral("Detail"));
        return r;
    }();
    ASSERT_EQ(details.size(), 2);
    EXPECT_TRUE(details[0].startsWith(QStringLiteral("Envoi E-mail à ") + candidat)) << details[0].toStdString();
    EXPECT_TRUE(details[1].startsWith(QStringLiteral("Envoi E-mail à ") + collegue)) << details[1].toStdString();
    BaseCommune() = Database();
}

// Fast mode: "retrieve now" starts the background "Auto" copy and follows it; the list is
// rebuilt when the copy stores messages, a second start is refused while it runs, and once
// the copy has ended the follow-up stops with "Fin d'exécution des processus".
TEST_P(Messagerie, FastModeFollowUpStopsWhenTheAutoCopyEnds)
{
    state().setSetting(QStringLiteral("ModeRapide"), QStringLiteral("1"));
    int lancements = 0;
    crochetsMessagerie().demarrerCopie = [&](const QStringList& arguments) {
        ++lancements;
        EXPECT_EQ(arguments, QStringList{QStringLiteral("Auto")});
        // This process stands for the copy: registered under "Auto" until the test ends it.
        Outcome r;
        r.ok = platform::InstanceRegistry::registerSelf(QStringLiteral("Auto"));
        return r;
    };
    FormMessagerie* w = ouvrir();
    input::mouseClick(w->menuM(5), Qt::LeftButton);
    EXPECT_EQ(lancements, 1);
    EXPECT_TRUE(w->timer1()->isActive());
    EXPECT_EQ(pieds.last(), QStringLiteral("En cours..."));
    input::mouseClick(w->menuM(5), Qt::LeftButton);
    EXPECT_EQ(lancements, 1);
    EXPECT_EQ(messages.last(), QStringLiteral("Le processus est déjà en cours d'exécution"));

    // The copy stores a message: the follow-up lists it while the copy still runs.
    stocker(messageMime(QStringLiteral("Paul Durand <paul@durand.fr>"), QStringLiteral("alice@cabinet.fr"),
                        QStringLiteral("Relevé en tâche de fond"), QDateTime(QDate(2026, 12, 15), QTime(9, 0)),
                        QStringLiteral("Bonjour")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->listeMails()->waitForText().contains(QStringLiteral("tâche de fond")); },
                                10000));
    EXPECT_TRUE(w->timer1()->isActive());
    EXPECT_FALSE(pieds.contains(QStringLiteral("Fin d'exécution des processus")));

    platform::InstanceRegistry::unregisterSelf();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->timer1()->isActive(); }, 5000));
    EXPECT_EQ(pieds.last(), QStringLiteral("Fin d'exécution des processus"));
    crochetsMessagerie().demarrerCopie = nullptr;
}

// A mail whose CV is its attachment: "Intégrer le mail en candidature" clicked on it takes no
// text, and the window says why and where the CV is.
TEST_P(Messagerie, TheMailIntakeOfAMailWithItsCvAttachedSaysWhyItTakesNothing)
{
    platform::MimeMessage m;
    ASSERT_TRUE(m.loadFile(dataFile(QStringLiteral("monde/mails/nodemailer-cv-odt.eml"))));
    m.setUidl(QStringLiteral("odt1"));
    ASSERT_GT(AnalyserDonnees(m, QString()), 0);
    FormMessagerie* w = ouvrir();
    ASSERT_TRUE(w->listeMails()->waitForText().contains(QStringLiteral("CV comptable")));
    QSignalSpy vue(w, &FormMessagerie::vueAffichee);
    cliquerPremiereLigne(w);
    ASSERT_TRUE(QTest::qWaitFor([&] { return vue.size() > 0; }, 10000));
    ASSERT_TRUE(w->boutonOrv2()->isVisible());
    messages.clear();
    input::mouseClick(w->boutonOrv2(), Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Le texte de ce message "))) << qPrintable(messages[0]);
    // This office does not analyse attachments (RecupPJ off): the way to the setting is told.
    EXPECT_TRUE(messages[0].endsWith(QStringLiteral("Le CV joint « Sarah Benali.odt » s'intègre par « Réanalyser PJ candidature », "
                                                    "une fois cochée « Analyse des CV et création des candidatures » dans les "
                                                    "paramètres.")))
        << qPrintable(messages[0]);
    EXPECT_EQ(compter(QStringLiteral("Select count(*) from CV")), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, Messagerie, ::testing::Values(Engine::SQLite), engineParamName);
