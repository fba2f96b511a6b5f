// The event card's analysis of the typed text, its day rules and its pick lists, on a
// fixed clock (Wednesday 18 March 2026, 10:00) with a small current companies' file.
#include "agenda/CarteAction.h"

#include "TestEnv.h"
#include "events/EventParsers.h"
#include "events/EventText.h"
#include "shared/Clock.h"
#include "shared/Files.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"

#include <QDir>
#include <QFile>
#include "QtPrint.h"

#include <gtest/gtest.h>
#include <ostream>


using namespace orv;
using namespace orv::agenda;

namespace {

// Needs no database: the card works from the program state, the fixed clock and, where a test
// writes it, the companies' file. With today fixed at 18 March 2026, "demain" is the 19th.
class Analyse : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The state is global, so it is emptied before the fields below are filled, and again at
        // the end for the next test.
        state().reset();
        Clock::setFixed(QDateTime(QDate(2026, 3, 18), QTime(10, 0)));
        state().Utilisateur = QStringLiteral("Paul");
        state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1");
        state().Chemin = test::freshFolder(QStringLiteral("chemin"));
        QDir(state().Chemin).mkpath(QStringLiteral("PJ"));
        state().setField(fields::Principale::ListeUtilisateurs,
                         QStringList{QStringLiteral("Paul"), QStringLiteral("Anne")});
    }
    void TearDown() override
    {
        Clock::useSystem();
        state().reset();
    }
    // The file as a Windows workstation writes it (Windows-1252, CR LF).
    void societesCourantes(const QString& texte)
    {
        QFile f(cheminSocCourantes());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Latin-1 and Windows-1252 agree on the accented letters used here: the È of LUMIÈRE is
        // one byte, the same in both. The file is flushed when `f` goes out of scope, before the
        // card reads it.
        f.write(texte.toLatin1());
    }
};

}  // namespace

// The cases sit on the limits between units. Up to 150 the label stays in minutes, with a leading
// space, and 151 turns into hours. 210 and 240 give half a day and 480 a whole one. Halves round
// to the even number: 330 minutes are 5.5 hours and give 6, 390 are 6.5 and also give 6, and 3600
// are 2.5 days and give 2.
TEST_F(Analyse, DurationLabels)
{
    struct Cas {
        int minutes;
        const char16_t* libelle;
    } cas[] = {
        {30, u" 30 mn"}, {150, u" 150 mn"}, {151, u"3 h"},   {180, u"3 h"},   {210, u"1/2 j"},
        {240, u"1/2 j"}, {300, u"5 h"},     {330, u"6 h"},   {390, u"6 h"},   {480, u"1 j"},
        {700, u"12 h"},  {1000, u"17 h"},   {1001, u"17 h"}, {1440, u"24 h"}, {2880, u"2 j"},
        {3600, u"2 j"},
    };
    // The streamed minutes name the failing case, since all of them share one assertion.
    for (const Cas& c : cas)
        EXPECT_EQ(libelleDuree(c.minutes), QString::fromUtf16(c.libelle)) << c.minutes;
}

TEST_F(Analyse, TextFillsTheDeducedFieldsAndLightsThem)
{
    CarteAction c;
    // One sentence feeds several fields: "demain" gives the day, "14h" becomes "14:00", and the
    // word after "M" becomes the name searched for, in capitals.
    c.setTexteAction(QStringLiteral("Rendez-vous avec M Vaudrel demain à 14h"));
    EXPECT_EQ(c.jourJ, DateDepuisTexte(c.texteAction));
    EXPECT_EQ(readEventDate(c.jourJ), QDate(2026, 3, 19));
    EXPECT_EQ(c.heure, u"14:00");
    EXPECT_EQ(c.nomRecherche, u"VAUDREL");
    EXPECT_EQ(c.utilisateur, u"Paul");
    EXPECT_EQ(c.nature, ActionIndividuelle);
    EXPECT_TRUE(c.mailVisible);
    EXPECT_FALSE(c.frame1Visible);
    // These five fields received a new value from the text, so each starts at the first colour of
    // the fade.
    for (const QString& f : {champ::JourJ, champ::Heure, champ::Duree, champ::TypedAction, champ::NatureEvenement})
        EXPECT_EQ(c.fond(f), kEtapesFondu[0]) << f.toStdString();
    EXPECT_EQ(c.fond(champ::Periodicite), kBlanc);  // unchanged: not lit

    // Six ticks take a lit field back to white, one step at a time.
    for (int i = 1; i <= 6; ++i) {
        // Each tick moves one entry along the colour table: entry 0 is the freshly lit field and
        // entry 6 its last step, after which the field leaves `surlignage`.
        c.fondu();
        EXPECT_EQ(c.fond(champ::JourJ), kEtapesFondu[size_t(i)]) << i;
    }
    EXPECT_TRUE(c.surlignage.isEmpty());
}

// The nature depends on the day found and on the clock. No day gives a task to do, with the day
// field hidden; yesterday gives information; today at 16h is still ahead of 10:00 and gives an
// individual action. The type in brackets makes the meeting a collective event.
TEST_F(Analyse, NatureAndAssigneeFollowTheText)
{
    struct Cas {
        QString texte;
        int nature;
        bool jourVisible;
    } cas[] = {
        {QStringLiteral("Rappeler Durand"), TacheARealiser, false},
        {QStringLiteral("Réunion demain à 9h (Réunion)"), EvenementCollectif, true},
        {QStringLiteral("Appel hier à 9h"), Information, true},
        {QStringLiteral("Appel aujourd'hui à 16h"), ActionIndividuelle, true},
    };
    for (const Cas& k : cas) {
        // A new card for each case, because values deduced from one text can stay when the next is
        // typed.
        CarteAction c;
        c.setTexteAction(k.texte);
        EXPECT_EQ(c.nature, k.nature) << k.texte.toStdString() << " " << c.jourJ.toStdString();
        EXPECT_EQ(c.jourJVisible, k.jourVisible) << k.texte.toStdString();
    }

    // An assignment of more than 1000 minutes goes to the planning and stays there.
    CarteAction p;
    const QString long_ = QStringLiteral("Mission du 20 mars au 25 mars");
    // Guards the premise: if this text were read as 1000 minutes or less, the checks below would
    // no longer test the planning rule.
    ASSERT_GT(DureeDepuisTexte(long_), 1000);
    p.setTexteAction(long_);
    EXPECT_EQ(p.utilisateur, u"Planning");
    EXPECT_EQ(p.nature, AffectationPlanning);
    // The second text is short, so the nature goes back to an individual action, but the assignee
    // set by the first text is not taken back.
    p.setTexteAction(QStringLiteral("Mission demain à 9h"));
    EXPECT_EQ(p.utilisateur, u"Planning");
    EXPECT_EQ(p.nature, ActionIndividuelle);
}

TEST_F(Analyse, PeriodicityEndDateAndReplanning)
{
    CarteAction c;
    c.setTexteAction(QStringLiteral("Point équipe tous les lundis à 9h jusqu'au 30 avril"));
    EXPECT_EQ(c.periodicite, u"Hebdomadaire");
    EXPECT_EQ(readEventDate(c.dateFin), QDate(2026, 4, 30));
    // The same card goes on here: the periodicity is worked out again from the new text and
    // becomes empty, while the end date survives from the previous one.
    c.setTexteAction(QStringLiteral("Point équipe lundi à 9h"));
    EXPECT_EQ(c.periodicite, QString());
    EXPECT_EQ(readEventDate(c.dateFin), QDate(2026, 4, 30));  // kept without "jusqu'"
    c.setTexteAction(QStringLiteral("Point chaque mois"));
    EXPECT_EQ(c.periodicite, u"Hebdomadaire");

    // A re-planned event keeps its day and time; the rest is still deduced.
    CarteAction r;
    // Day and time are set before the text, as on a card that already has them. Read alone,
    // "demain à 15h" would give 19/03 and 15:00; the "Planification modifiée" line is what keeps
    // 25/03 and 11:00. "pendant 2 heures" still fills the duration.
    r.jourJ = QStringLiteral("25/03/2026");
    r.heure = QStringLiteral("11:00");
    r.setTexteAction(QStringLiteral("Rappeler demain à 15h pendant 2 heures\r\nPlanification modifiée le 12/03"));
    EXPECT_EQ(r.jourJ, u"25/03/2026");
    EXPECT_EQ(r.heure, u"11:00");
    EXPECT_EQ(r.duree, u" 120 mn");
    EXPECT_EQ(r.nature, ActionIndividuelle);

    // A text naming no time leaves the time alone.
    CarteAction h;
    // "demain" changes the day only; a missing hour must not reset one already entered.
    h.heure = QStringLiteral("08:15");
    h.setTexteAction(QStringLiteral("Rappeler Durand demain"));
    EXPECT_EQ(h.heure, u"08:15");
}

TEST_F(Analyse, NameWordsAndTheCurrentCompaniesFile)
{
    // Each line is a company number, a semicolon and the name. The file has to exist before a card
    // analyses its text, as the match is made during setTexteAction.
    societesCourantes(QStringLiteral("12;VAUDREL SA\r\n15;LUMIÈRE\r\n20;DURAND ET FILS\r\n"));
    struct Cas {
        QString texte;
        QString nom;
    } cas[] = {
        {QStringLiteral("Rappeler M Vaudrel"), QStringLiteral("VAUDREL")},
        {QStringLiteral("Rappeler Vaudrel"), QStringLiteral("VAUDREL")},
        {QStringLiteral("Vaudrel rappeler"), QString()},        // the first word never counts
        {QStringLiteral("Rappeler demain"), QString()},          // DEMAIN never counts
        {QStringLiteral("Rendez-vous chez Dupond"), QStringLiteral("DUPOND")},
        {QStringLiteral("Déjeuner avec Pierre Lemaître"), QStringLiteral("LEMAÎTRE")},  // only é and è fold
        // The punctuation after a name is no part of it.
        {QStringLiteral("entretien jeudi 14h avec Mme Dubois, prévoir 1h30"), QStringLiteral("DUBOIS")},
        {QStringLiteral("Rappeler M. Vaudrel."), QStringLiteral("VAUDREL")},
        {QStringLiteral("Relancer (Durand) demain"), QStringLiteral("DURAND")},
    };
    for (const Cas& k : cas) {
        CarteAction c;
        c.setTexteAction(k.texte);
        // The name comes from the text alone: DUPOND is found although the file has no such
        // company.
        EXPECT_EQ(c.nomRecherche, k.nom) << k.texte.toStdString();
    }
    CarteAction c;
    c.setTexteAction(QStringLiteral("Rappeler M Vaudrel"));
    // The searched name is shorter than the one on file: VAUDREL finds "VAUDREL SA", whose number
    // and full name go to the card.
    EXPECT_EQ(c.numSoc, u"12");
    EXPECT_EQ(c.societe, u"VAUDREL SA");
    CarteAction virgule;
    virgule.setTexteAction(QStringLiteral("Réunion avec M Vaudrel, puis déjeuner"));
    // Had the comma stayed on the name, "VAUDREL," would match no line and the number would not be
    // 12.
    EXPECT_EQ(virgule.numSoc, u"12");

    // Opened from a company: the name changes, the company does not.
    CarteAction d;
    // A company number already on the card blocks the lookup result: VAUDREL is number 12 in the
    // file, yet 40 and ACME stay.
    d.numSoc = QStringLiteral("40");
    d.societe = QStringLiteral("ACME");
    d.setTexteAction(QStringLiteral("Rappeler M Vaudrel"));
    EXPECT_EQ(d.nomRecherche, u"VAUDREL");
    EXPECT_EQ(d.numSoc, u"40");
    EXPECT_EQ(d.societe, u"ACME");

    // The pick list: the matching line, a separator, the others.
    c.nomRecherche = QStringLiteral("Durand");
    const auto items = c.listeSocietes();
    // One match, one separator and the two other companies make four. The assertion is fatal
    // because the lines below index up to 3.
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0].first, u"DURAND ET FILS");
    EXPECT_EQ(items[0].second, 20);
    EXPECT_EQ(items[1].second, -1);
    // The separator is an ordinary entry of 64 dashes with -1 as its number.
    EXPECT_EQ(items[1].first, QString(64, QLatin1Char('-')));
    EXPECT_EQ(items[2].first, u"VAUDREL SA");
    EXPECT_EQ(items[3].first, u"LUMIÈRE");  // read as Windows-1252
    // Picking the separator is not refused: its -1 goes to the card like any other number.
    c.choisirSociete(items[1].first, items[1].second);
    EXPECT_EQ(c.numSoc, u"-1");
}

TEST_F(Analyse, PickListsRewriteTheText)
{
    CarteAction c;
    c.setTexteAction(QStringLiteral("Rappeler Durand"));
    // A chosen type is added to the text in brackets on a line of its own. The second choice
    // replaces that line rather than adding another, so only "(Avis positif)" is left below the
    // typed words.
    c.choisirType(QStringLiteral("Contact téléphonique"));
    c.choisirType(QStringLiteral("Avis positif"));
    EXPECT_EQ(c.texteAction, u"Rappeler Durand\r\n(Avis positif)");
    EXPECT_EQ(c.typedAction, u"Avis positif");
    EXPECT_EQ(c.duree, QString());  // an "Avis" has no duration
    EXPECT_TRUE(c.modifie);

    struct Cas {
        QString avant;
        QString item;
        QString apres;
    } cas[] = {
        {QStringLiteral("Rappeler Vaudrel"), QStringLiteral("1h30"), QStringLiteral("Pendant 1h30, Rappeler Vaudrel")},
        {QStringLiteral("Pendant 1h30, Rappeler Vaudrel"), QStringLiteral("2h"),
         QStringLiteral("Pendant 2h, Rappeler Vaudrel")},
        // A comma elsewhere is no clause of the list: nothing of the text is dropped.
        {QStringLiteral("Rappeler Vaudrel, Lyon"), QStringLiteral("45 mn"),
         QStringLiteral("Pendant 45 mn, Rappeler Vaudrel, Lyon")},
    };
    for (const Cas& k : cas) {
        CarteAction d;
        d.setTexteAction(k.avant);
        // The duration is put in front as "Pendant ..., ". When the text already begins with such
        // a clause, it is exchanged: "Pendant 1h30, " becomes "Pendant 2h, " and the rest stays.
        d.choisirDuree(k.item);
        EXPECT_EQ(d.texteAction, k.apres);
        // The expected label is worked out from the rewritten text, which ties the duration field
        // to what the text now says.
        EXPECT_EQ(d.duree, libelleDuree(DureeDepuisTexte(k.apres)));
    }
}

// Moving the day of a stored event can switch it between information and individual action, judged
// against its creation time. On the creation day, 09:10 is near enough to 09:00 to be information,
// while 09:20 is an action, as is the next day. A day before the creation leaves either nature as
// it was, and a collective event is not touched.
TEST_F(Analyse, DayRulesOfAStoredEvent)
{
    // Created on 10/03 at 09:00.
    struct Cas {
        int natureAvant;
        QString jour;
        QString heure;
        int natureApres;
    } cas[] = {
        {Information, QStringLiteral("10/03/2026"), QStringLiteral("09:10"), Information},
        {ActionIndividuelle, QStringLiteral("10/03/2026"), QStringLiteral("09:10"), Information},
        {Information, QStringLiteral("10/03/2026"), QStringLiteral("09:20"), ActionIndividuelle},
        {Information, QStringLiteral("11/03/2026"), QStringLiteral("09:00"), ActionIndividuelle},
        {Information, QStringLiteral("09/03/2026"), QStringLiteral("09:00"), Information},
        {ActionIndividuelle, QStringLiteral("09/03/2026"), QStringLiteral("09:00"), ActionIndividuelle},
        {EvenementCollectif, QStringLiteral("10/03/2026"), QStringLiteral("09:00"), EvenementCollectif},
    };
    for (const Cas& k : cas) {
        CarteAction c;
        // With the analysis off, only the rule inside setJourJ can change the nature.
        c.analyseActive = false;
        c.creeLe = QStringLiteral("10/03/2026 09:00:00");
        c.nature = k.natureAvant;
        // The hour goes in before the day, because setJourJ applies the rule at once and compares
        // both with the creation time.
        c.heure = k.heure;
        c.setJourJ(k.jour);
        EXPECT_EQ(c.nature, k.natureApres) << k.jour.toStdString() << " " << k.heure.toStdString();
    }
    // A new card: the day never changes the nature.
    CarteAction n;
    // No creation date is set here, which is what makes this a new card for the rule.
    n.nature = Information;
    n.setJourJ(QStringLiteral("11/03/2026"));
    EXPECT_EQ(n.nature, Information);
    // The undated day hides the field; the grid follows a day less than 1000 days ahead.
    n.setJourJ(QStringLiteral("01/01/2030"));
    // 1 January 2030 stands for "no date". It is 1385 days after the fixed clock, so the grid
    // stays on March, while 15 May 2026, 58 days ahead, turns it to May.
    EXPECT_FALSE(n.jourJVisible);
    EXPECT_EQ(n.grille.titre, u"Mars 2026");
    n.setJourJ(QStringLiteral("15/05/2026"));
    EXPECT_TRUE(n.jourJVisible);
    EXPECT_EQ(n.grille.titre, u"Mai 2026");
    // "Information" released: today, lit.
    n.choisirNature(Information);
    // Choosing "Information" replaces 15/05 by the day of the fixed clock.
    EXPECT_EQ(n.jourJ, u"18/03/2026");
    EXPECT_EQ(n.fond(champ::JourJ), kEtapesFondu[0]);
    // A click on an empty cell keeps the day and leaves "Information".
    n.cliquerJour(0);
    EXPECT_EQ(n.jourJ, u"18/03/2026");
    EXPECT_EQ(n.nature, ActionIndividuelle);
}

// With the analysis off, the text is stored but no field is deduced or lit.
TEST_F(Analyse, AnalysisOffChangesNothing)
{
    CarteAction c;
    c.activerAnalyse(false);
    c.setTexteAction(QStringLiteral("Rendez-vous demain à 14h"));
    EXPECT_EQ(c.jourJ, QString());
    EXPECT_TRUE(c.surlignage.isEmpty());
    // Switching the analysis on reads the text already on the card; it does not have to be typed
    // again.
    c.activerAnalyse(true);
    EXPECT_EQ(readEventDate(c.jourJ), QDate(2026, 3, 19));
    EXPECT_TRUE(c.modifie);

    state().setSetting(QStringLiteral("EvtAnalSem"), QStringLiteral("1"));
    // The setting is taken up when a card is made, so a new card is needed to see it.
    CarteAction off;
    EXPECT_FALSE(off.analyseActive);
}
