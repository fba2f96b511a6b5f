// The consent window driven as a user would (the browser replaced by a client of the fake),
// and the older update window's hand-over to its external program.
#include "DbTestSupport.h"
#include "WindowInput.h"
#include "GoogleFake.h"

#include "TestEnv.h"
#include "agenda/CalendarHooks.h"
#include "google/GCalRequests.h"
#include "google/GCalSync.h"
#include "google/GoogleConfig.h"
#include "google/ui/InstallGoogle.h"
#include "shared/Footer.h"
#include "google/GoogleAuth.h"
#include "google/MajGoogle.h"
#include "google/ui/Form2.h"
#include "google/ui/FormMAJGoogle.h"
#include "google/ui/GoogleConnexion.h"
#include "platform/Paths.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "users/AgendasParametres.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QPixmap>
#include <QTest>
#include <QTimer>
#include <QUrl>

using namespace orv;
using namespace orv::google;

TEST(Form2, ConsentThroughTheBrowserClosesTheWindow)
{
    ORV_REQUIRE_GCAL();
    test::GoogleFake fake;
    int opened = 0;
    Form2::openUrl() = [&](const QUrl& u) {
        ++opened;
        // The first time the browser does not open: the user presses "Réessayer".
        if (opened == 1) {
            QTimer::singleShot(50, [] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* f = qobject_cast<Form2*>(w); f && f->isVisible()) {
                        EXPECT_TRUE(f->Message->text().contains(QStringLiteral("Réessayer")));
                        EXPECT_EQ(f->windowTitle(), QStringLiteral("Configuration Google Calendar"));
                        input::mouseClick(f->Command1, Qt::LeftButton);
                    }
            });
            return false;
        }
        test::GoogleFake::browse(u.toString(QUrl::FullyEncoded));
        return true;
    };
    state().setSetting(QStringLiteral("GoogleUsername"), QStringLiteral("ancien@example.fr"));
    EXPECT_TRUE(seConnecterGoogle(QStringLiteral("recruteur@example.fr")));
    EXPECT_EQ(opened, 2);
    EXPECT_TRUE(googleAuth().consentDone);
    EXPECT_EQ(state().setting(QStringLiteral("GoogleUsername")), QStringLiteral("recruteur@example.fr"));
    // The settings page offers the calendars the account owns, read from the list just read.
    const ListeAgendasGoogle agendas = lireListeAgendas(gcal().calendarListText);
    ASSERT_EQ(agendas.ids.size(), 2);
    EXPECT_EQ(agendas.ids[0], QStringLiteral("primary-cal@example"));
    Form2::openUrl() = [](const QUrl&) { return false; };
}

TEST(Form2, ClosedWithoutConsent)
{
    ORV_REQUIRE_GCAL();
    test::GoogleFake fake;
    Form2::openUrl() = [](const QUrl&) {
        QTimer::singleShot(50, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* f = qobject_cast<Form2*>(w); f && f->isVisible())
                    f->close();
        });
        return true;
    };
    EXPECT_FALSE(seConnecterGoogle(QStringLiteral("recruteur@example.fr")));
    EXPECT_TRUE(googleAuth().consentDone);
    EXPECT_TRUE(googleAuth().authRequired);
    EXPECT_TRUE(accessToken().isEmpty());
    Form2::openUrl() = [](const QUrl&) { return false; };
}

TEST(FormMAJGoogle, HandsTheEventToTheExternalProgram)
{
    const QString folder = test::freshFolder(QStringLiteral("prog"));
    state().CheminInitial = folder;
    FormMAJGoogle w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Mise à jour Google"));
    // Without the program nothing is written.
    EXPECT_FALSE(w.MajEvtGoogle(1, QStringLiteral("A")));
    EXPECT_FALSE(QFile::exists(QDir(platform::privateTempFolder()).filePath(QStringLiteral("EvtGoogle1.txt"))));

    // The file's text: the offset in force on the day, apostrophes as double quotes.
    const QString winter = texteEvtGoogle(7, QDateTime(QDate(2026, 1, 15), QTime(9, 0)),
                                          QStringLiteral("RDV l'équipe (Rendez-vous / Entretien)"), QStringLiteral("M"));
    EXPECT_TRUE(winter.startsWith(QStringLiteral("{\r\n  \"Id\": \"7\",\r\n")));
    EXPECT_TRUE(winter.contains(QStringLiteral("l\"équipe")));
    EXPECT_TRUE(winter.contains(QStringLiteral("\"couleurEvt\": \"V\"")));
    EXPECT_TRUE(winter.endsWith(QStringLiteral("\"Action\": \"M\"\r\n}")));
    const QDateTime summerDay(QDate(2026, 7, 15), QTime(9, 0));
    const int off = summerDay.offsetFromUtc() / 60;
    const QString expected = QStringLiteral("2026-07-15T09:00:00%1%2:%3")
                                 .arg(off < 0 ? QStringLiteral("-") : QStringLiteral("+"))
                                 .arg(qAbs(off) / 60, 2, 10, QChar(u'0'))
                                 .arg(qAbs(off) % 60, 2, 10, QChar(u'0'));
    EXPECT_TRUE(texteEvtGoogle(8, summerDay, QStringLiteral("x"), QString()).contains(expected));

    // The account check without an address: the transfer error is shown.
    MessageRecorder messages;
    EXPECT_FALSE(w.TestIndentificationGoogle());
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].texte, kErreurCompteGoogle);
}

TEST(InstallGoogle, CalendarSynchroniserRunsTheSync)
{
    agenda::calendarHooks().syncEvents = nullptr;
    installGoogle();
    ASSERT_TRUE(agenda::calendarHooks().syncEvents);
    // Without a base the run stops before any request, the footer kept.
    QStringList footer;
    setFooterHandler([&](const QString& t) { footer << t; });
    google::setGoogleConfigOverride(nullptr);
    state().Chemin = test::freshFolder(QStringLiteral("nobase")) + QStringLiteral("/absent");
    agenda::calendarHooks().syncEvents();
    setFooterHandler({});
    EXPECT_EQ(footer, QStringList{kFooterSynchro});
}

// With ORV_SCREENSHOT_DIR set (tests/google/screenshots_google.sh runs it under a virtual X
// server of each screen size), the consent window and the update window are saved as they
// show: the window alone and the whole screen.
TEST(GoogleWindows, Screenshots)
{
    const QString dir = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "ORV_SCREENSHOT_DIR unset";
    const auto save = [&](QWidget* w, const QString& name) {
        QApplication::processEvents();
        QTest::qWait(200);
        const QSize screen = w->screen()->size();
        const QString suffix = QStringLiteral("-%1x%2.png").arg(screen.width()).arg(screen.height());
        EXPECT_TRUE(w->grab().save(QDir(dir).filePath(name + suffix)));
        EXPECT_TRUE(w->screen()->grabWindow(0).save(QDir(dir).filePath(name + QStringLiteral("-ecran") + suffix)));
        // The whole window on the screen.
        EXPECT_TRUE(w->screen()->availableGeometry().contains(w->frameGeometry())) << qPrintable(name);
    };
    {
        Form2::openUrl() = [](const QUrl&) { return true; };
        Form2 w;
        w.googleUsername = QStringLiteral("recruteur@example.fr");
        w.show();
        save(&w, QStringLiteral("form2"));
        Form2::openUrl() = [](const QUrl&) { return false; };
        input::mouseClick(w.Command1, Qt::LeftButton);
        save(&w, QStringLiteral("form2-navigateur-ferme"));
        w.reject();
    }
    {
        FormMAJGoogle w;
        w.LabelEtat->setText(QStringLiteral("Mise à jour..."));
        w.show();
        save(&w, QStringLiteral("formmajgoogle"));
        for (QLabel* l : {w.LabelAgenda, w.LabelContacts, w.LabelEtat})
            EXPECT_GE(l->height(), l->sizeHint().height()) << qPrintable(l->text());
    }
}
