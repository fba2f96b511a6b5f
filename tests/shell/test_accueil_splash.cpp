// The splash window and its version check, against a local web server.
#include <QApplication>
#include "WindowInput.h"
#include <QDir>
#include <QFile>
#include <QHostInfo>
#include <QProcess>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "../common/ServeurWebTest.h"
#include "platform/InstanceRegistry.h"
#include "shared/MessageBox.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shell/VerificationVersion.h"
#include "shell/ui/Accueil.h"

using namespace orv;

namespace {

// Writes the two addresses into the user's own native settings under the name "Orvelle". Two empty
// strings stand for "no address": TearDown leaves them that way, and one test uses them to check
// that no request is then made.
void adresses(const QString& page, const QString& miseAJour)
{
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Orvelle"));
    s.setValue(QStringLiteral("Installation/AdressePageVersion"), page);
    s.setValue(QStringLiteral("Installation/AdresseMiseAJour"), miseAJour);
    s.sync();
}

// Each test has its own local web server, which answers every request with the current content of
// page and notes the path in demandes. The questions and the addresses to open are caught in lists
// in the same way, so a test sets page and reponse, calls charger() and then compares the lists.
class SplashTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        state().reset();
        qunsetenv("SESSIONNAME");  // the console: fades and the version check
        ancienneVersion = QCoreApplication::applicationVersion();
        // The checks depend on this number: it gives "Version 5.10" and "Révision 3" on the
        // labels, and the pages served are compared with it.
        QCoreApplication::setApplicationVersion(QStringLiteral("5.10.3"));
        // Addresses are collected here, so that a "Oui" opens no browser during the tests.
        Accueil::setOuvreurAdresse([this](const QString& a) {
            ouvertes.append(a);
            return true;
        });
        // The previous handler is kept so that TearDown can put it back. Each question asked must
        // come with the value 4 for its buttons, and it is answered with whatever reponse holds at
        // that moment.
        ancien = setMessageHandler([this](const QString& t, int boutons) {
            questions.append(t);
            EXPECT_EQ(boutons, 4);
            return reponse;
        });
        // The lambda reads page when the request arrives, not when it is installed, which lets a
        // test change the page between two loads.
        serveur.gestionnaire = [this](const QString& chemin) {
            demandes.append(chemin);
            test::ReponseTest r;
            r.corps = page;
            return r;
        };
        adresses(serveur.base() + QStringLiteral("/version.html"), QStringLiteral("https://maj.example.test/orvelle-maj"));
    }
    void TearDown() override
    {
        // The splash goes first, and the event loop runs for a moment, while the handlers are
        // still in place: they capture this fixture and must not be called once it is gone.
        Accueil::decharger();
        QTest::qWait(10);
        Accueil::setOuvreurAdresse({});
        setMessageHandler(ancien);
        adresses(QString(), QString());
        QCoreApplication::setApplicationVersion(ancienneVersion);
        state().reset();
    }
    // Loads the splash and waits for the version page's answer.
    Accueil* charger()
    {
        // charger() gives null when no splash is made, and there is then nothing to wait for. The
        // result of the wait is ignored: a check still running after 20 seconds shows up in the
        // expectations of the calling test.
        Accueil* s = Accueil::charger();
        if (s)
            (void)QTest::qWaitFor([s] { return !s->verificationEnCours(); }, 20000);
        return s;
    }

    test::ServeurWebTest serveur;
    QByteArray page;
    QStringList demandes, questions, ouvertes;
    // "Non" unless a test changes it, so a question alone never leads to opening the update
    // address.
    int reponse = ReponseNon;
    MessageHandler ancien;
    QString ancienneVersion;
};

}

TEST_F(SplashTest, ShowsTheVersionAndAClickHidesIt)
{
    // The page gives the running version itself, so the check is made but asks nothing.
    page = "5.10.3";
    Accueil* s = charger();
    ASSERT_TRUE(s);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(s));
    EXPECT_EQ(s->label1()->text(), QStringLiteral("Version 5.10"));
    EXPECT_EQ(s->label2()->text(), QStringLiteral("Révision 3"));
    EXPECT_EQ(s->info()->text(), QStringLiteral("Ouverture de la base de données"));
    Accueil::setInfo(QStringLiteral("Chargement des utilisateurs"));
    EXPECT_EQ(s->info()->text(), QStringLiteral("Chargement des utilisateurs"));
    input::mouseClick(s, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(s->isVisible());
    EXPECT_TRUE(questions.isEmpty());
}

TEST_F(SplashTest, BackgroundModeShowsNoSplash)
{
    // With the command "Auto", charger() must make no window at all and must not contact the
    // server either.
    state().Commande = QStringLiteral("Auto");
    EXPECT_FALSE(Accueil::charger());
    EXPECT_FALSE(Accueil::instance());
    EXPECT_TRUE(demandes.isEmpty());
}

TEST_F(SplashTest, NewerVersionAskedWithTheWholePageText)
{
    // Versions compare number by number, not as text: 5.9.9 is older than 5.10.3 although "9"
    // sorts after "1", and 4.99.99 is older because its first number is. A page with only two
    // numbers, or an empty one, asks nothing.
    const struct {
        QByteArray page;
        bool question;
    } cas[] = {
        {"<html><body><b>5.10.4</b> du 3 mars</body></html>", true},
        {"5.11.0", true},
        {"6.0.0", true},
        {"5.10.3", false},
        {"5.9.9", false},
        {"4.99.99", false},
        {"5.10", false},
        {"", false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.page.toStdString());
        page = c.page;
        questions.clear();
        demandes.clear();
        charger();
        // One load makes exactly one request, whether or not a question follows.
        EXPECT_EQ(demandes, QStringList{QStringLiteral("/version.html")});
        EXPECT_EQ(questions.size(), c.question ? 1 : 0);
        Accueil::decharger();
    }
    page = "<p>5.10.4 du 3 mars</p>";
    questions.clear();
    charger();
    // Must stop the test here on failure, since the next line reads the first element of the list.
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0], QStringLiteral("Une mise à jour de OrvelleV5 (v5.10.4 du 3 mars est disponible, "
                                           "Souhaitez-vous la télécharger maintenant ?"));
    EXPECT_TRUE(ouvertes.isEmpty());  // "Non"
    EXPECT_FALSE(state().Terminer);
}

TEST_F(SplashTest, NoRequestWhenTurnedOffRemoteOrAlreadyStarted)
{
    // A version this high would raise a question on any check that was made, so the empty lists at
    // the end prove that none of the four loads below made one.
    page = "9.0.0";
    state().setSetting(QStringLiteral("ControleMAJ"), QStringLiteral("1"));
    charger();
    Accueil::decharger();
    state().setSetting(QStringLiteral("ControleMAJ"), QStringLiteral("0"));
    // This field marks the main window as already shown, the second reason for making no check.
    state().setField(fields::Principale::Visible, true);
    charger();
    Accueil::decharger();
    state().setField(fields::Principale::Visible, false);
    // A session name of this form stands for a remote session: no check, and no fade either, hence
    // the full opacity expected right after loading.
    qputenv("SESSIONNAME", "RDP-Tcp#3");
    Accueil* s = charger();
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->isVisible());  // at once, at full opacity
    EXPECT_DOUBLE_EQ(s->windowOpacity(), 1.0);
    Accueil::decharger();
    qunsetenv("SESSIONNAME");
    adresses(QString(), QString());  // no address: no check
    charger();
    // With no check under way charger() returns at once, so a request sent late would be missed
    // without this pause.
    QTest::qWait(200);
    EXPECT_TRUE(demandes.isEmpty());
    EXPECT_TRUE(questions.isEmpty());
}

TEST_F(SplashTest, YesOpensTheUpdaterAndEndsThisUsersOtherCopies)
{
    // Another copy of this program, registered like a running copy.
    const pid_t copie = ::fork();
    ASSERT_GE(copie, 0);
    // The child must never go on into the test's code. It sleeps in pause() until a signal ends
    // it, which is what the test looks for.
    if (copie == 0) {
        for (;;)
            ::pause();
    }
    // A program of another file, registered under a number it took over: left alone.
    QProcess autre;
    autre.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(autre.waitForStarted());
    // Writes a lock file named after the process number, holding that number, a program name and
    // this computer's name on three lines, as a running copy would leave it.
    const auto inscrire = [](qint64 pid) {
        QFile f(QDir(platform::InstanceRegistry::folder()).filePath(QStringLiteral("%1.lock").arg(pid)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::number(pid) + "\northographe\n" + QHostInfo::localHostName().toUtf8() + "\n");
    };
    inscrire(copie);
    inscrire(autre.processId());

    page = "5.10.4";
    reponse = ReponseOui;
    charger();
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(ouvertes, QStringList{QStringLiteral("https://maj.example.test/orvelle-maj")});
    EXPECT_TRUE(state().Terminer);

    int statut = 0;
    // With WNOHANG, waitpid() returns 0 while the child still runs, so the wait ends on the
    // child's number or on an error.
    pid_t fini = 0;
    (void)QTest::qWaitFor([&] { return (fini = ::waitpid(copie, &statut, WNOHANG)) != 0; }, 5000);
    if (fini == 0) {  // never left running behind the test
        ::kill(copie, SIGKILL);
        ::waitpid(copie, &statut, 0);
    }
    EXPECT_EQ(fini, copie);
    // The signal itself is checked: a child that had to be killed above ends on SIGKILL and fails
    // here too.
    EXPECT_TRUE(WIFSIGNALED(statut) && WTERMSIG(statut) == SIGTERM);
    EXPECT_EQ(autre.state(), QProcess::Running);
    autre.kill();
    autre.waitForFinished();
    // Removes the lock files written above, which would otherwise still name these ended processes
    // to the tests that follow.
    QDir(platform::InstanceRegistry::folder()).removeRecursively();
}
