/*
 * The tests check what the home page shows: the choice between guide, dashboard and nothing, the
 * activity trend and its picture, the tips, the links of the guide, the candidate sentence and the
 * counts read from the base. All but the counts are plain functions, tested with tables of values
 * or small files. The counts use rows placed exactly on and one second beyond the limits of each
 * period, with a fixed now. activiteHebdomadaire yields the Semaines from which tendance draws a
 * percentage, and imageMeteo turns that into a picture number.
 */
#include <QDir>
#include <QFile>
#include <QUrl>
#include <gtest/gtest.h>

#include "../common/DbTestSupport.h"
#include "../common/TestEnv.h"
#include "shell/TableauAccueil.h"

using namespace orv;
using namespace orv::accueil;

// Screen 2 gives the guide at rB whatever the other values. Otherwise, with no company, screen 5
// gives GuideOrv.html, screen 0 the top of Guide.html, and 1, 3 and 4 nothing. Once there are
// companies the dashboard shows, except on screen 0 with societe true, which gives the guide at
// rSE.
TEST(TableauAccueil, WhatThePageShowsPerScreen)
{
    struct Cas {
        int ecran;
        qint64 nbSoc;
        bool societe;
        Choix::Sorte sorte;
        const char* page;
        const char* ancre;
    } cas[] = {
        {2, 0, false, Choix::Guide, "Guide.html", "rB"},
        {2, 500, true, Choix::Guide, "Guide.html", "rB"},
        {5, 0, false, Choix::Guide, "GuideOrv.html", ""},
        {0, 0, true, Choix::Guide, "Guide.html", ""},
        {1, 0, false, Choix::Rien, "", ""},
        {3, 0, false, Choix::Rien, "", ""},
        {4, 0, false, Choix::Rien, "", ""},
        {0, 12, true, Choix::Guide, "Guide.html", "rSE"},
        {0, 12, false, Choix::Tableau, "", ""},
        {5, 12, true, Choix::Tableau, "", ""},
        {1, 12, false, Choix::Tableau, "", ""},
    };
    for (const Cas& c : cas) {
        const Choix r = choisir(c.ecran, c.nbSoc, c.societe);
        EXPECT_EQ(r.sorte, c.sorte) << c.ecran << " " << c.nbSoc;
        EXPECT_EQ(r.page, QLatin1String(c.page)) << c.ecran << " " << c.nbSoc;
        EXPECT_EQ(r.ancre, QLatin1String(c.ancre)) << c.ecran << " " << c.nbSoc;
        // The frame is visible in the rSE case alone.
        EXPECT_EQ(r.cadreVisible, QLatin1String(c.ancre) == QLatin1String("rSE"));
    }
}

TEST(TableauAccueil, TrendAndWeatherPicture)
{
    // w1 is the latest week. The expected trends agree with weights of 100, 50, -50 and -100 on
    // the four weeks, divided by the total and rounded down: 1, 2, 1, 1 gives (100 + 100 - 50 -
    // 100) / 5 = 10. With no action at all the trend is 0. tropPeu is true for the totals up to 4
    // and false from 5.
    struct Cas {
        qint64 w1, w2, w3, w4;
        int t;
        int image;
        bool tropPeu;
    } cas[] = {
        {5, 0, 0, 0, 100, 1, false},  {0, 0, 0, 5, -100, 4, false}, {1, 2, 1, 1, 10, 1, false},
        {1, 1, 2, 1, -10, 3, false},  {2, 2, 1, 2, 7, 2, false},    {0, 0, 0, 0, 0, 2, true},
        {1, 1, 0, 2, -13, 4, true},  {1, 1, 1, 1, 0, 2, true},   {0, 0, 1, 0, -50, 4, true},   {0, 1, 0, 0, 50, 1, true},
    };
    for (const Cas& c : cas) {
        Semaines s;
        s.w[0] = c.w1, s.w[1] = c.w2, s.w[2] = c.w3, s.w[3] = c.w4;
        EXPECT_EQ(tendance(s), c.t) << c.w1 << c.w2 << c.w3 << c.w4;
        EXPECT_EQ(imageMeteo(tendance(s)), c.image) << c.w1 << c.w2 << c.w3 << c.w4;
        EXPECT_EQ(tropPeuDActions(s), c.tropPeu);
    }
    // Int rounds down: -12.5 gives -13.
    EXPECT_EQ(imageMeteo(-11), 4);
    // With the table above this fixes the limits: 10 gives picture 1 and 9 picture 2, while -10
    // gives picture 3 and -11 picture 4.
    EXPECT_EQ(imageMeteo(9), 2);
}

TEST(TableauAccueil, TipsTableAndTipOfTheSecond)
{
    Astuces a;
    const QString dossier = test::freshFolder();
    // A missing file is not an error: on a first load the count stays at 0.
    lireAstuces(dossier + QStringLiteral("/absent.txt"), a);
    EXPECT_EQ(a.nombre, 0);
    EXPECT_EQ(indexAstuce(a.nombre, 30), 8);  // the empty slot 8 on a first load

    QFile f(dossier + QStringLiteral("/tooltips.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    for (int i = 1; i <= 10; ++i)
        f.write(QStringLiteral("Astuce n°%1\r\n").arg(i).toLatin1());
    f.close();
    lireAstuces(f.fileName(), a);
    // Ten tips give 11 because slot 0, left empty, is counted as well.
    EXPECT_EQ(a.nombre, 11);
    EXPECT_EQ(a.textes[1], QStringLiteral("Astuce n°1"));
    EXPECT_EQ(a.textes[10], QStringLiteral("Astuce n°10"));
    EXPECT_TRUE(a.textes[0].isEmpty());
    for (int s : {0, 5})
        EXPECT_EQ(indexAstuce(a.nombre, s), 8) << s;
    // The results agree with second * nombre / 60 rounded down, where 0 becomes 8: 6 * 11 / 60
    // gives 1, 59 * 11 / 60 gives 10, and 5 * 11 / 60 gives 0, hence 8.
    EXPECT_EQ(indexAstuce(a.nombre, 6), 1);
    EXPECT_EQ(indexAstuce(a.nombre, 59), 10);

    // Past twenty lines the table is full; a vanished file keeps the table.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (int i = 1; i <= 30; ++i)
        f.write(QByteArray("tip ") + QByteArray::number(i) + "\n");
    f.close();
    lireAstuces(f.fileName(), a);
    // Of the 30 lines the first 20 are kept, in slots 1 to 20; the rest are ignored.
    EXPECT_EQ(a.nombre, 21);
    EXPECT_EQ(a.textes[20], QStringLiteral("tip 20"));
    EXPECT_EQ(indexAstuce(a.nombre, 59), 20);
    QFile::remove(f.fileName());
    lireAstuces(f.fileName(), a);
    EXPECT_EQ(a.nombre, 21);
}

TEST(TableauAccueil, GuideLinksActOnlyFromTheLocalGuide)
{
    const QString prog = test::freshFolder(QStringLiteral("prog"));
    const QString guide = QUrl::fromLocalFile(prog + QStringLiteral("/Guide.html")).toString();
    const QString guideOrv = QUrl::fromLocalFile(prog + QStringLiteral("/GuideOrv.html")).toString();
    EXPECT_EQ(cleLienGuide(guide + QStringLiteral("#FormWeb"), prog), QStringLiteral("FormWeb"));
    EXPECT_EQ(cleLienGuide(guideOrv + QStringLiteral("#FormAssistImport"), prog), QStringLiteral("FormAssistImport"));
    EXPECT_EQ(cleLienGuide(guide + QStringLiteral("#rSE"), prog), QString());  // a section anchor
    EXPECT_EQ(cleLienGuide(guide + QStringLiteral("#abcde"), prog), QString());
    EXPECT_EQ(cleLienGuide(guide, prog), QString());
    // The page name alone is not enough: the same Guide.html on a web host gives no key.
    EXPECT_EQ(cleLienGuide(QStringLiteral("https://exemple.test/Guide.html#FormParametres"), prog), QString());
    // Nor does another local page of the program folder, even with a key that is known.
    EXPECT_EQ(cleLienGuide(QUrl::fromLocalFile(prog + QStringLiteral("/Autre.html")).toString() + QStringLiteral("#FormWeb"), prog),
              QString());

    EXPECT_EQ(lienGuide(QStringLiteral("FormWeb")).fenetre, QStringLiteral("FormNewWeb"));
    // Keys are case-sensitive, and an unknown one gives an empty window name.
    EXPECT_EQ(lienGuide(QStringLiteral("formweb")).fenetre, QString());
    EXPECT_EQ(lienGuide(QStringLiteral("rSE")).fenetre, QString());
    const LienGuide tel = lienGuide(QStringLiteral("FormParamTel"));
    EXPECT_EQ(tel.fenetre, QStringLiteral("FormParametres"));
    EXPECT_EQ(tel.page, 5);
    const LienGuide outlook = lienGuide(QStringLiteral("FormRepriseOutlook"));
    EXPECT_EQ(outlook.fenetre, QStringLiteral("FormAssistImportSoc"));
    EXPECT_EQ(outlook.option, 1);
    EXPECT_EQ(lienGuide(QStringLiteral("FormNouveau")).option, 3);
}

TEST(TableauAccueil, LineTexts)
{
    EXPECT_EQ(texteCandidatures(0), QStringLiteral("0 nouvelle candidature reçue/intégrée durant les 5 derniers jours."));
    EXPECT_EQ(texteCandidatures(1), QStringLiteral("1 nouvelle candidature reçue/intégrée durant les 5 derniers jours."));
    EXPECT_EQ(texteCandidatures(2), QStringLiteral("2 nouvelles candidatures reçues/intégrées durant les 5 derniers jours."));
    // A negative count leaves the number out, so the sentence begins with a space and takes the
    // plural. Zero takes the singular, as French does.
    EXPECT_EQ(texteCandidatures(-1), QStringLiteral(" nouvelles candidatures reçues/intégrées durant les 5 derniers jours."));
}

// Tests of this class take the engine as a parameter and run only through the ORV_BOTH_ENGINES
// line at the end.
class TableauAccueilBase : public test::EngineTest {};

TEST_P(TableauAccueilBase, CountsOfTheDashboard)
{
    const QDateTime now(QDate(2026, 3, 18), QTime(10, 0));
    // The apostrophe checks that the user name reaches the queries without ending a string
    // literal.
    const QString paul = QStringLiteral("Paul O'Neil");
    // An ASSERT in a lambda leaves the lambda only: after a failed insert the test goes on and the
    // counts fail too.
    auto evt = [&](const QString& u, const QDateTime& quand, const QDateTime& creation) {
        ASSERT_TRUE(db.execute(QStringLiteral("Insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, Detail) "
                                              "values (1, ?, ?, ?, 'x')"),
                               {quand, creation, u}));
    };
    const QDateTime avant = now.addDays(-60);
    // Today's scheduled actions: from now (included) to now + 1 day (excluded), created before.
    evt(paul, now, avant);
    evt(paul, now.addSecs(23 * 3600), avant);
    evt(paul, now.addDays(1), avant);                         // w1's bound, not today's
    evt(paul, now.addSecs(3600), now.addSecs(7200));          // created after its date
    evt(paul, now.addSecs(-60), avant);                       // already past
    evt(QStringLiteral("Anne"), now.addSecs(3600), avant);    // another user
    // The two are the rows at now and at 23 hours later.
    EXPECT_EQ(actionsDuJour(db, paul, now), 2);
    EXPECT_EQ(actionsDuJour(db, QStringLiteral("Personne"), now), 0);

    // Weeks: w1 [now-7, now+1d) holds the 4 rows above but the one at now+1d.
    evt(paul, now.addDays(-7), avant);                        // w1
    evt(paul, now.addDays(-7).addSecs(-1), avant);            // w2
    evt(paul, now.addDays(-20), avant);                       // w3
    evt(paul, now.addDays(-21), avant);                       // w3
    evt(paul, now.addDays(-28), avant);                       // w4
    evt(paul, now.addDays(-28).addSecs(-1), avant);           // too old
    const Semaines s = activiteHebdomadaire(db, paul, now);
    // The four earlier rows of this user before now + 1 day, plus the one exactly 7 days back. The
    // row created after its date counts here, though not among today's actions.
    EXPECT_EQ(s.w[0], 5);
    EXPECT_EQ(s.w[1], 1);
    // Each week includes its older bound, so the row exactly 21 days back falls in w3 and not in
    // w4.
    EXPECT_EQ(s.w[2], 2);
    EXPECT_EQ(s.w[3], 1);

    auto cv = [&](const QDateTime& quand) {
        ASSERT_TRUE(db.execute(QStringLiteral("Insert into CV (Nom, DateIntegration) values ('N', ?)"), {quand}));
    };
    EXPECT_EQ(nouvellesCandidatures(db, now), 0);
    cv(now.addDays(-5));
    cv(now.addDays(-1));
    cv(now.addDays(-5).addSecs(-1));
    // Exactly five days back still counts; one second more does not.
    EXPECT_EQ(nouvellesCandidatures(db, now), 2);
}

ORV_BOTH_ENGINES(TableauAccueilBase);
