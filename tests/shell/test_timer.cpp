#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "shared/Clock.h"
#include "shared/Files.h"
#include "shared/ProgramState.h"
#include "shell/MainTimer.h"

using namespace orv;

namespace {

struct Recorded {
    int hidden = 0, ended = 0, alerts = 0, started = 0, closedBox = 0;
    int copies = 1;
    QStringList refreshes;
};

MainTimer makeTimer(Recorded& r)
{
    MainTimer::Hooks h;
    h.hideMainWindow = [&] { ++r.hidden; };
    h.endProcess = [&] { ++r.ended; };
    h.closeMessageBox = [&] { ++r.closedBox; };
    h.verifierAlertes = [&] { ++r.alerts; };
    h.runningCopies = [&] { return r.copies; };
    h.startAutoCopy = [&] { ++r.started; return true; };
    h.refreshCandidates = [&](const QString& f) { r.refreshes << f; };
    h.dataFolderLocal = [](const QString& d) { return d.startsWith(QLatin1Char('/')); };
    return MainTimer(std::move(h));
}

// The counter only moves by ticks: tick until it reads `n` (each tick below the period adds one).
void tickTo(MainTimer& t, int n)
{
    while (t.compteur() < n)
        t.tick();
}

class TimerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        state().reset();
        QFile::remove(fichierIntegration());
        state().Chemin = QStringLiteral("/data");
        state().setField(QStringLiteral("Principale.ListeUtilisateurs"),
                         QStringList{QStringLiteral("Systeme"), QStringLiteral("Marie")});
        state().setField(QStringLiteral("FormBasDePage.Visible"), true);
    }
    void TearDown() override { state().reset(); }
};

}

TEST(TimerPeriod, UsersTimesThousandPlusFiveHundredAtMostThirtyTwo)
{
    EXPECT_EQ(periodeTimer(2), 2500);
    EXPECT_EQ(periodeTimer(32), 32500);
    EXPECT_EQ(periodeTimer(40), 32500);
}

TEST_F(TimerTest, TerminerEndsTheProcessAndAnArgumentKeepsTheWindowHidden)
{
    Recorded r;
    MainTimer t = makeTimer(r);
    state().Commande = QStringLiteral("auto");
    t.tick();
    EXPECT_EQ(r.hidden, 1);
    EXPECT_EQ(r.ended, 0);
    EXPECT_EQ(t.compteur(), 0);  // nothing else runs with an argument
    state().Terminer = true;
    t.tick();
    EXPECT_EQ(r.ended, 1);
}

// A run with an argument ends as soon as Terminer is set, without waiting for a tick; a
// start without one, or a run still at work, waits for the timer as before.
TEST_F(TimerTest, ARunWithAnArgumentEndsAsSoonAsTerminerIsSet)
{
    const struct {
        const char* commande;
        bool terminer;
        bool finit;
    } cas[] = {
        {"/cv/dupont.txt", true, true},
        {"Auto", true, true},
        {"Auto", false, false},
        {"", true, false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.commande);
        Recorded r;
        MainTimer t = makeTimer(r);
        state().Commande = QString::fromUtf8(c.commande);
        state().Terminer = c.terminer;
        EXPECT_EQ(t.terminerSansAttendre(), c.finit);
        EXPECT_EQ(r.ended, c.finit ? 1 : 0);
        EXPECT_EQ(r.hidden, c.finit ? 1 : 0);
    }
}

TEST_F(TimerTest, ACopyWithoutFooterEndsEveryFifteenTicksButNotWhileABoxWaits)
{
    Recorded r;
    MainTimer t = makeTimer(r);
    state().setField(QStringLiteral("FormBasDePage.Visible"), false);
    state().setField(QStringLiteral("FormMsgBox.Visible"), true);
    for (int i = 0; i < 30; ++i)
        t.tick();
    EXPECT_FALSE(state().Terminer);

    state().setField(QStringLiteral("FormMsgBox.Visible"), false);
    ASSERT_EQ(t.compteur() % 15, 0);  // 30 ticks: the next check is fifteen ticks away
    for (int i = 0; i < 14; ++i)
        t.tick();
    EXPECT_FALSE(state().Terminer);
    t.tick();
    EXPECT_TRUE(state().Terminer);
}

TEST_F(TimerTest, WithAFooterTheCopyStays)
{
    Recorded r;
    MainTimer t = makeTimer(r);
    for (int i = 0; i < 45; ++i)
        t.tick();
    EXPECT_FALSE(state().Terminer);
}

TEST_F(TimerTest, PeriodicBlockRunsOnTheTickAfterThePeriod)
{
    Recorded r;
    MainTimer t = makeTimer(r);
    tickTo(t, 2500);
    t.tick();  // raises it to P + 1
    EXPECT_EQ(r.started, 0);
    t.tick();
    EXPECT_EQ(r.started, 1);  // 1 copy < 2 entries + 3
    EXPECT_EQ(t.compteur(), 0);

    // Enough copies: none started.
    r.copies = 5;
    tickTo(t, 2501);
    t.tick();
    EXPECT_EQ(r.started, 1);
    r.copies = 4;
    tickTo(t, 2501);
    t.tick();
    EXPECT_EQ(r.started, 2);

    // A progress counter in the footer or an open import assistant skips the block; the next
    // try is one period later.
    state().setField(QStringLiteral("FormBasDePage.InfoSysteme"), QStringLiteral("12/40"));
    tickTo(t, 2501);
    t.tick();
    EXPECT_EQ(r.started, 2);
    EXPECT_EQ(t.compteur(), 0);
    state().setField(QStringLiteral("FormBasDePage.InfoSysteme"), QString());
    state().setField(QStringLiteral("FormAssistImport.Visible"), true);
    tickTo(t, 2501);
    t.tick();
    EXPECT_EQ(r.started, 2);
}

// A reminder comes within a minute of its time: the check runs every half minute, whatever the
// number of users, from the first half minute after the start.
TEST_F(TimerTest, TheAlertsCheckRunsEveryHalfMinute)
{
    Recorded r;
    MainTimer t = makeTimer(r);
    for (int i = 0; i < kTicksAlertes - 1; ++i)
        t.tick();
    EXPECT_EQ(r.alerts, 0);
    t.tick();
    EXPECT_EQ(r.alerts, 1);
    for (int i = 0; i < 3 * kTicksAlertes; ++i)
        t.tick();
    EXPECT_EQ(r.alerts, 4);
    EXPECT_LE(kTicksAlertes, 60);
}

// What holds the check back: long work under way, not a window merely left open.
TEST_F(TimerTest, LongWorkHoldsTheAlertsBackAnOpenImportAssistantDoesNot)
{
    const struct {
        const char* cas;
        const char* champ;
        QVariant valeur;
        bool verifie;
    } cas[] = {
        {"nothing under way", "", {}, true},
        {"the import assistant open", "FormAssistImport.Visible", true, true},
        {"an import pass", "FormAssistImport.EnCours", true, false},
        {"a progress counter", "FormBasDePage.InfoSysteme", QStringLiteral("12/40"), false},
        {"a synchronisation", "FormSynchronisation.Visible", true, false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        state().setField(QStringLiteral("FormAssistImport.Visible"), false);
        state().setField(QStringLiteral("FormAssistImport.EnCours"), false);
        state().setField(QStringLiteral("FormBasDePage.InfoSysteme"), QString());
        state().setField(QStringLiteral("FormSynchronisation.Visible"), false);
        if (*c.champ)
            state().setField(QString::fromLatin1(c.champ), c.valeur);
        Recorded r;
        MainTimer t = makeTimer(r);
        for (int i = 0; i < kTicksAlertes; ++i)
            t.tick();
        EXPECT_EQ(r.alerts, c.verifie ? 1 : 0);
    }
    // A data folder on another machine gets no alerts from the timer.
    state().setField(QStringLiteral("FormSynchronisation.Visible"), false);
    state().Chemin = QStringLiteral("smb://serveur/orvelle");
    Recorded r;
    MainTimer t = makeTimer(r);
    for (int i = 0; i < kTicksAlertes; ++i)
        t.tick();
    EXPECT_EQ(r.alerts, 0);
}

// What the footer says after the program's own work: a counter holds the alerts back, a
// saved file's path or a date does not (every path here holds a "/").
TEST_F(TimerTest, OnlyACounterInTheFooterHoldsTheAlertsBack)
{
    const struct {
        const char* texte;
        bool compteur;
    } cas[] = {
        {"12/40", true},
        {"Import 3/40", true},
        {"Envoi en cours : 3 / 12", true},
        {"Index des mots des CV : 250 / 1000", true},
        {"Preparation à la première connexion (3/500)", true},
        {"Fichier enregistré : /home/anne/Documents/Courrier Martin.docx", false},
        {"Export enregistré dans le fichier /home/anne/.local/share/OrvelleV5/Lumacontact2.csv", false},
        {"Fichier enregistré : /home/anne/2026/05/cv 3.pdf", false},
        {"PDF enregistré : /tmp/12/40.pdf", false},
        {"Sauvegarde du 15/12/2026", false},
        {"", false},
    };
    for (const auto& c : cas) {
        const QString texte = QString::fromUtf8(c.texte);
        EXPECT_EQ(compteurProgression(texte), c.compteur) << c.texte;
        Recorded r;
        MainTimer t = makeTimer(r);
        state().setField(QStringLiteral("FormBasDePage.InfoSysteme"), texte);
        for (int i = 0; i < kTicksAlertes; ++i)
            t.tick();
        EXPECT_EQ(r.alerts, c.compteur ? 0 : 1) << c.texte;
    }
}

TEST(IntegrationMarker, RecentMeansTheSameTenMinuteSlot)
{
    const QDate d(2026, 5, 4);
    EXPECT_FALSE(integrationRecente(QDateTime(d, QTime(10, 29, 59)), QDateTime(d, QTime(10, 30, 0))));
    EXPECT_TRUE(integrationRecente(QDateTime(d, QTime(10, 31)), QDateTime(d, QTime(10, 38))));
    EXPECT_TRUE(integrationRecente(QDateTime(d.addDays(-1), QTime(10, 31)), QDateTime(d, QTime(10, 38))));
}

TEST_F(TimerTest, MarkerIsDeletedAndARecentOneRefreshesTheCandidates)
{
    Recorded r;
    MainTimer t = makeTimer(r);
    state().Utilisateur = QStringLiteral("Marie d'Arc");
    ASSERT_TRUE(EcrireFichier(fichierIntegration(), QStringLiteral("x"), 0));
    {
        FixedClock clock(QDateTime::currentDateTime());  // the file's time is the real one
        t.tick();
    }
    EXPECT_FALSE(QFile::exists(fichierIntegration()));
    ASSERT_EQ(r.refreshes.size(), 1);
    EXPECT_TRUE(r.refreshes[0].contains(QStringLiteral("'Marie d''Arc'")));

    ASSERT_TRUE(EcrireFichier(fichierIntegration(), QStringLiteral("x"), 0));
    {
        FixedClock clock(QDateTime::currentDateTime().addSecs(3600));
        t.tick();
    }
    EXPECT_FALSE(QFile::exists(fichierIntegration()));
    EXPECT_EQ(r.refreshes.size(), 1);
}

TEST(IntegrationFilter, UserOrServiceAndTheDialect)
{
    const QDate d(2026, 5, 4);
    EXPECT_EQ(filtreIntegration(QStringLiteral("Marie"), QString(), false, d),
              QStringLiteral(" where (CV.Utilisateur = 'Marie' or CV.Utilisateur = 'System') and "
                             "CV.DateIntegration >= #2026-05-04#"));
    const QString s = filtreIntegration(QStringLiteral("Marie"), QStringLiteral("Ventes"), true, d);
    EXPECT_TRUE(s.startsWith(QStringLiteral(" where (CV.Utilisateur = 'Ventes' and CV.DateIntegration >= curdate()")));
    EXPECT_TRUE(s.contains(QStringLiteral("Evenements.Utilisateur = 'Marie'")));
    EXPECT_TRUE(s.endsWith(QStringLiteral("or (CV.Utilisateur = 'System' and CV.DateIntegration >= curdate())")));
}
