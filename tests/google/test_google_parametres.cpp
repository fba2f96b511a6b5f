// The calendars page of the settings window with the Google module plugged in, driven with
// real clicks and keys against the local fake: the account linked through the consent
// window, the calendar chosen from the list, a calendar gone or a silent server, and the
// tokens forgotten when the account text is no longer an address.
#include "GoogleFake.h"
#include "WindowInput.h"

#include "TestEnv.h"
#include "database/SharedDatabase.h"
#include "google/GCalEvent.h"
#include "google/GCalRequests.h"
#include "google/GCalSync.h"
#include "google/GoogleAuth.h"
#include "google/GoogleConfig.h"
#include "google/ui/Form2.h"
#include "google/ui/InstallGoogle.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "users/ParametresHooks.h"
#include "users/SecretBox.h"
#include "users/Settings.h"
#include "users/Users.h"
#include "users/ui/FormParametres.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QUrl>

using namespace orv;
using namespace orv::google;

namespace {

const QString kCompte = QStringLiteral("recruteur@example.fr");

class PageAgendasGoogle : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!test::GoogleFake::available())
            GTEST_SKIP() << "no Google fake (ORV_TEST_GCAL_URL unset)";
        state().reset();
        reinitialiserParametres();
        BaseCommune() = Database();
        dossier = test::freshFolder(QStringLiteral("paramgoogle"));
        setKeyPathsForTests(QDir(dossier).filePath(QStringLiteral("perso.key")),
                            QDir(dossier).filePath(QStringLiteral("install.key")));
        state().Chemin = dossier;
        state().CheminInitial = dossier;
        state().UserName = QStringLiteral("claire");
        state().ComputerName = QStringLiteral("poste1");
        state().Commande = QStringLiteral("Auto");
        ChargerUtilisateurs();
        state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;");
        saved = parametresHooks();
        installGoogle();
        fake = std::make_unique<test::GoogleFake>();
        // A fresh installation: no account linked yet.
        for (const char* k : {"GoogleUsername", "AgendaId", "GoogleAgenda"})
            state().setSetting(QString::fromUtf8(k), QString());
        // The browser: the consent page followed back to the window's listener.
        Form2::openUrl() = [this](const QUrl& u) {
            ++consentements;
            test::GoogleFake::browse(u.toString(QUrl::FullyEncoded));
            return true;
        };
        fenetre = new FormParametres;
        fenetre->setAttribute(Qt::WA_DeleteOnClose, false);
        fenetre->show();
        fenetre->AfficherParam(13);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        delete fenetre;
        Form2::openUrl() = [](const QUrl&) { return false; };
        fake.reset();
        parametresHooks() = saved;
        BaseCommune().close();
        BaseCommune() = Database();
        setKeyPathsForTests({}, {});
        state().reset();
    }
    template <class W = QWidget>
    W* ctl(const char* nom)
    {
        W* w = qobject_cast<W*>(fenetre->controle(QString::fromUtf8(nom)));
        EXPECT_TRUE(w) << nom;
        return w;
    }
    void cliquer(QWidget* w)
    {
        ASSERT_TRUE(w);
        ASSERT_TRUE(w->isVisible());
        input::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        QApplication::processEvents();
    }
    void taperCompte(const QString& texte)
    {
        auto* le = ctl<QLineEdit>("GoogleAccount");
        le->selectAll();
        input::keyClick(le, Qt::Key_Delete);
        input::keyClicks(le, texte);
        QApplication::processEvents();
    }
    void cliquerAgenda(int ligne)
    {
        auto* liste = ctl<QListWidget>("ListeAgenda");
        if (!liste->isVisible())
            cliquer(ctl("Image15"));
        ASSERT_TRUE(liste->isVisible());
        QListWidgetItem* it = liste->item(ligne);
        ASSERT_TRUE(it);
        input::mouseClick(liste->viewport(), Qt::LeftButton, {}, input::pointDeLigne(liste->viewport(), liste->visualItemRect(it)));
        QApplication::processEvents();
    }
    QStringList elements()
    {
        QStringList out;
        auto* liste = ctl<QListWidget>("ListeAgenda");
        for (int i = 0; i < liste->count(); ++i)
            out << liste->item(i)->text();
        return out;
    }

    ParametresHooks saved;
    std::unique_ptr<test::GoogleFake> fake;
    QString dossier;
    QPointer<FormParametres> fenetre;
    int consentements = 0;
};

}  // namespace

TEST_F(PageAgendasGoogle, ConnectionConsentAndCalendarChoice)
{
    ASSERT_TRUE(ctl("Label11")->isEnabled());
    taperCompte(kCompte);
    MessageRecorder messages;
    cliquer(ctl("Label11"));
    // The consent window ran once, tokens came, the owned calendars are offered.
    EXPECT_EQ(consentements, 1);
    EXPECT_TRUE(googleAuth().authOk);
    EXPECT_FALSE(accessToken().isEmpty());
    EXPECT_EQ(state().setting(QStringLiteral("GoogleUsername")), kCompte);
    EXPECT_EQ(elements(), (QStringList{QStringLiteral("Agenda principal"), QStringLiteral("Equipe (primary-cal)")}));
    EXPECT_EQ(state().setting(QStringLiteral("AgendaId")), QStringLiteral("primary-cal@example"));
    EXPECT_EQ(ctl<QLineEdit>("GoogleAgenda")->text(), QStringLiteral("Agenda principal"));

    // The second calendar: checked with Google, then chosen.
    cliquerAgenda(1);
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(state().setting(QStringLiteral("AgendaId")), QStringLiteral("team@example"));
    EXPECT_EQ(state().setting(QStringLiteral("GoogleAgenda")), QStringLiteral("Equipe (primary-cal)"));
    EXPECT_EQ(ctl<QLineEdit>("GoogleAgenda")->text(), QStringLiteral("Equipe (primary-cal)"));
    EXPECT_FALSE(ctl("ListeAgenda")->isVisible());

    // Connecting again with the tokens held asks no new consent.
    cliquer(ctl("Label11"));
    EXPECT_EQ(consentements, 1);
    EXPECT_EQ(elements().size(), 2);
}

TEST_F(PageAgendasGoogle, CalendarGoneOrNoAnswer)
{
    taperCompte(kCompte);
    MessageRecorder messages;
    cliquer(ctl("Label11"));
    ASSERT_EQ(elements().size(), 2);

    // The server does not answer: said so, the choice unchanged.
    fake->fault({{"match", "calendarList"}, {"drop", true}});
    cliquerAgenda(1);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].texte, QStringLiteral("Pas de réponse du serveur Google."));
    EXPECT_EQ(state().setting(QStringLiteral("AgendaId")), QStringLiteral("primary-cal@example"));

    // A refused list (500) is no answer either: never taken for a calendar gone.
    fake->fault({{"match", "calendarList"}, {"status", 500}});
    cliquerAgenda(1);
    ASSERT_EQ(messages.shown.size(), 2);
    EXPECT_EQ(messages.shown[1].texte, QStringLiteral("Pas de réponse du serveur Google."));

    // A calendar removed on Google since the list was read: said so, the list read again.
    QStringList ids = state().field(QStringLiteral("Google.ListeAgendasIds")).toStringList();
    ids[1] = QStringLiteral("removed@example");
    state().setField(QStringLiteral("Google.ListeAgendasIds"), ids);
    cliquerAgenda(1);
    ASSERT_EQ(messages.shown.size(), 3);
    EXPECT_EQ(messages.shown[2].texte, QStringLiteral("Cet agenda n'existe plus, veuillez en sélectionner un autre."));
    EXPECT_EQ(state().setting(QStringLiteral("AgendaId")), QStringLiteral("primary-cal@example"));
    EXPECT_EQ(state().field(QStringLiteral("Google.ListeAgendasIds")).toStringList().value(1), QStringLiteral("team@example"));
}

TEST_F(PageAgendasGoogle, ConsentWindowClosedOrAccountChanged)
{
    // The consent window closed by hand: no code, nothing exchanged, no calendar offered.
    Form2::openUrl() = [this](const QUrl&) {
        ++consentements;
        QTimer::singleShot(50, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* f = qobject_cast<Form2*>(w); f && f->isVisible())
                    f->close();
        });
        return true;
    };
    taperCompte(kCompte);
    MessageRecorder messages;
    cliquer(ctl("Label11"));
    EXPECT_EQ(consentements, 1);
    EXPECT_FALSE(googleAuth().authOk);
    EXPECT_TRUE(accessToken().isEmpty());
    EXPECT_TRUE(elements().isEmpty());
    int tokenRequests = 0;
    for (const QJsonValue& r : fake->log())
        tokenRequests += r[QStringLiteral("path")].toString() == QStringLiteral("/token");
    EXPECT_EQ(tokenRequests, 0);

    // Linked, then the account text made no address: tokens forgotten, the next run starts over.
    Form2::openUrl() = [](const QUrl& u) {
        test::GoogleFake::browse(u.toString(QUrl::FullyEncoded));
        return true;
    };
    cliquer(ctl("Label11"));
    ASSERT_FALSE(accessToken().isEmpty());
    dateMinSynchro() = QDateTime(QDate(2026, 12, 1), QTime(8, 0));
    taperCompte(QStringLiteral("recruteur"));
    EXPECT_FALSE(ctl("Label11")->isVisible());
    EXPECT_TRUE(accessToken().isEmpty());
    EXPECT_TRUE(refreshToken().isEmpty());
    EXPECT_EQ(dateMinSynchro(), GCalEvent::noDate());
    EXPECT_TRUE(state().setting(QStringLiteral("AgendaId")).isEmpty());
}

// A token endpoint whose certificate comes from an authority this workstation does not know:
// the consent window says why in French and stays open; trusted through the installation's
// "CertificatsAC", the account links; a failure outside the window is told by the page.
TEST_F(PageAgendasGoogle, UnknownCertificateToldInFrenchAndTrustedThroughCertificatsAC)
{
    const QString autreAC = qEnvironmentVariable("ORV_TEST_OTHER_CA_FILE");
    if (autreAC.isEmpty())
        GTEST_SKIP() << "no second test CA (ORV_TEST_OTHER_CA_FILE unset)";
    state().setSetting(QStringLiteral("CertificatsAC"), autreAC);
    QString vu;
    bool ouverteAvecLaRaison = false;
    int tours = 0;
    Form2::openUrl() = [&](const QUrl& u) {
        ++consentements;
        test::GoogleFake::browse(u.toString(QUrl::FullyEncoded));
        // The user reads the window once the exchange has failed, then closes it.
        auto* attente = new QTimer;
        QObject::connect(attente, &QTimer::timeout, [&, attente] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* f = qobject_cast<Form2*>(w);
                if (!f || !f->isVisible())
                    continue;
                if (f->Message->text().contains(QStringLiteral("a échoué")) || ++tours > 400) {
                    vu = f->Message->text();
                    ouverteAvecLaRaison = f->isVisible();
                    f->close();
                    attente->deleteLater();
                    attente->stop();
                }
            }
        });
        attente->start(50);
        return true;
    };
    const QDate jour = QDate::currentDate();
    QFile::remove(errorLogPath(jour));
    taperCompte(kCompte);
    MessageRecorder messages;
    cliquer(ctl("Label11"));
    EXPECT_EQ(consentements, 1);
    EXPECT_TRUE(ouverteAvecLaRaison);
    EXPECT_TRUE(vu.startsWith(QStringLiteral("La connexion à Google a échoué : Certificat du serveur non reconnu.")))
        << vu.toStdString();
    EXPECT_FALSE(googleAuth().authOk);
    EXPECT_TRUE(accessToken().isEmpty());
    EXPECT_TRUE(elements().isEmpty());
    // Told once, in the window; the error log has the details, in UTF-8.
    EXPECT_TRUE(messages.shown.isEmpty());
    QFile journal(errorLogPath(jour));
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    const QByteArray octets = journal.readAll();
    EXPECT_TRUE(octets.contains("Error in getAuthToken"));
    EXPECT_TRUE(octets.contains("pas de r\xC3\xA9ponse")) << octets.toStdString();
    EXPECT_TRUE(QString::fromUtf8(octets).toUtf8() == octets);

    // The installation's authority, the user's setting empty: the account links.
    state().setSetting(QStringLiteral("CertificatsAC"), QString());
    GoogleConfig config = googleConfig();
    config.caFile = qEnvironmentVariable("ORV_TEST_CA_FILE");
    setGoogleConfigOverride(&config);
    Form2::openUrl() = [this](const QUrl& u) {
        ++consentements;
        test::GoogleFake::browse(u.toString(QUrl::FullyEncoded));
        return true;
    };
    cliquer(ctl("Label11"));
    EXPECT_EQ(consentements, 2);
    EXPECT_TRUE(googleAuth().authOk);
    EXPECT_EQ(elements().size(), 2);
    EXPECT_TRUE(messages.shown.isEmpty());

    // The user's own setting comes first: with tokens held and no window, the page tells why.
    state().setSetting(QStringLiteral("CertificatsAC"), autreAC);
    cliquer(ctl("Label11"));
    EXPECT_EQ(consentements, 2);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].texte, QStringLiteral("La connexion à Google a échoué : Certificat du serveur non reconnu."));
}
