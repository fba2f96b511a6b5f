// The month grid, the day lists of marks and the day's action frames of the day panel,
// without database: the rows come as the query gives them.
#include "agenda/GrilleMois.h"
#include "agenda/ListeActionsJour.h"

#include "shared/Clock.h"
#include "shared/ProgramState.h"

#include "QtPrint.h"

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::agenda;

namespace {

// Fixture that fixes the two globals the tests run under: the program state, with Paul as the
// user, and the clock, held at 10:00 on Wednesday 18 March 2026. The lists built below are nearly
// all for that same user and day, so expected values don't depend on when the suite runs.
class ListeJour : public ::testing::Test {
protected:
    void SetUp() override
    {
        state().reset();
        state().Utilisateur = QStringLiteral("Paul");
        Clock::setFixed(QDateTime(QDate(2026, 3, 18), QTime(10, 0)));
    }
    void TearDown() override
    {
        // The fixed clock and the state are shared by the whole process, so both are put back
        // here; otherwise tests that run later would inherit this date and user.
        Clock::useSystem();
        state().reset();
    }
    // Builds one row as the query would give it. The company comes last in the parameters so that
    // tests which don't care about it can leave it out, whereas LigneAction itself takes it before
    // the detail.
    static LigneAction ligne(qint32 num, const QString& detail, qint32 numSoc = 7,
                             const QString& societe = QStringLiteral("ACME"))
    {
        return LigneAction{num, numSoc, societe, detail};
    }
    // Gives the body texts of the first n frames, not their titles. Each text is trimmed because a
    // listed action's text ends in a line break, and a hidden frame gives "-" so that positions
    // still count in the comparison. n must not exceed the number of frames.
    static QStringList titres(const ListeActionsJour& l, int n = 5)
    {
        QStringList t;
        for (int i = 0; i < n; ++i)
            t << (l.cadres[size_t(i)].visible ? l.cadres[size_t(i)].texte.trimmed() : QStringLiteral("-"));
        return t;
    }
};

}  // namespace

// Cells count from 0 in rows of seven, Monday to Sunday. A month that begins on a Tuesday starts
// in cell 1 and one that begins on a Sunday in cell 6, but one that begins on a Monday starts in
// cell 7. Cell 0 is thus empty in each case, which lets the loop look at the cell before the 1st
// without going below zero.
TEST_F(ListeJour, MonthGridStartsOnTheRightCell)
{
    struct Cas {
        QDate jour;
        int premiereCellule;
        int nbJours;
    } cas[] = {
        {QDate(2024, 1, 15), 7, 31},   // Monday 1st: the first row stays empty
        {QDate(2023, 10, 3), 6, 31},   // Sunday 1st
        {QDate(2024, 10, 9), 1, 31},   // Tuesday 1st
        {QDate(2023, 2, 14), 2, 28},   // Wednesday 1st, non-leap February
        {QDate(2024, 2, 29), 3, 29},   // Thursday 1st, leap February
        {QDate(2026, 4, 30), 2, 30},
    };
    for (const Cas& c : cas) {
        const GrilleMois g = DessinerMois(c.jour, QString(), QString());
        // For January 2024 the 1st is in cell 7, cell 6 is empty, the 31st is in cell 7 + 31 - 1 =
        // 37 and cell 38 is empty again.
        EXPECT_EQ(g.cellules[size_t(c.premiereCellule)].texte, u"1") << c.jour.toString().toStdString();
        EXPECT_EQ(g.cellules[size_t(c.premiereCellule - 1)].texte, QString());
        EXPECT_EQ(g.cellules[size_t(c.premiereCellule + c.nbJours - 1)].texte, QString::number(c.nbJours));
        const int apres = c.premiereCellule + c.nbJours;
        if (apres < 42) {
            EXPECT_EQ(g.cellules[size_t(apres)].texte, QString());
        }
        // An empty cell gives an invalid date, which lets a caller tell it from a day. Nine cells
        // after the 1st is the 10th: cell 16 for January 2024.
        EXPECT_FALSE(g.dateCellule(c.premiereCellule - 1).isValid());
        EXPECT_EQ(g.dateCellule(c.premiereCellule + 9), QDate(c.jour.year(), c.jour.month(), 10));
    }
    EXPECT_EQ(DessinerMois(QDate(2024, 3, 5), {}, {}).titre, u"Mars 2024");
    EXPECT_EQ(DessinerMois(QDate(2026, 12, 5), {}, {}).titre, u"Décembre 2026");
}

TEST_F(ListeJour, MarksTakeBothWrittenFormsAndColourTheDays)
{
    // 5 and 12 as a month rebuild writes them, 07 as a one-day update appends it.
    const QString actions = QStringLiteral(" 5 12 20  07 ");
    const QString executes = QStringLiteral(" 3 20 ");
    for (int d : {5, 7, 12, 20})
        EXPECT_TRUE(jourDansListe(actions, d)) << d;
    // 1 and 2 appear as digits inside 12 and 20, so a plain substring search would find them. The
    // list has to be compared by whole numbers.
    for (int d : {1, 2, 3, 10, 17, 25, 50})
        EXPECT_FALSE(jourDansListe(actions, d)) << d;

    // March 2024 begins on a Friday: day d in cell 3 + d.
    const GrilleMois g = DessinerMois(QDate(2024, 3, 12), actions, executes);
    const auto cell = [&](int d) { return g.cellules[size_t(3 + d)]; };
    EXPECT_EQ(cell(5).couleur, kNoir);
    EXPECT_TRUE(cell(5).gras);
    EXPECT_EQ(cell(3).couleur, kRougeDimanche);  // Sunday, done: red and bold
    EXPECT_TRUE(cell(3).gras);
    // The 4th is a Monday found in neither list, so it shows the plain look: grey and not bold.
    EXPECT_EQ(cell(4).couleur, kGrisJour);
    EXPECT_FALSE(cell(4).gras);
    // The background follows the day passed in, here the 12th, independently of the marks; its
    // neighbour stays white.
    EXPECT_EQ(cell(12).fond, kFondJourPanneau);
    EXPECT_EQ(cell(13).fond, kBlanc);
    // True here because the 12th is in the list of actions. The call for the 4th further down, a
    // day in neither list, gives false.
    EXPECT_TRUE(g.jourAfficheMarque);
    EXPECT_EQ(g.cellules[0].couleur, kGrisVide);
    EXPECT_EQ(g.cellules[6].couleur, kRougeDimanche);
    EXPECT_FALSE(DessinerMois(QDate(2024, 3, 4), actions, executes).jourAfficheMarque);

    // A file with one line: no bold done day.
    const GrilleMois sansExecutes = DessinerMois(QDate(2024, 3, 12), actions, QString());
    EXPECT_FALSE(sansExecutes.cellules[size_t(3 + 3)].gras);
}

TEST_F(ListeJour, DayUpdatesAddAndRemoveEitherForm)
{
    QString l = QStringLiteral(" 5 7 12 ");
    // Adding doesn't look for the day first: it appends " 07 " with its own spaces although 7 is
    // already there, hence the double space and the two forms of the same day.
    ajouterJourListe(l, 7);
    EXPECT_EQ(l, u" 5 7 12  07 ");
    // One removal has to take out both "7" and "07", or the day would stay marked. The neighbours
    // 5 and 12 must survive it.
    retirerJourListe(l, 7);
    EXPECT_FALSE(jourDansListe(l, 7));
    EXPECT_TRUE(jourDansListe(l, 5));
    EXPECT_TRUE(jourDansListe(l, 12));
    retirerJourListe(l, 5);
    EXPECT_FALSE(jourDansListe(l, 5));
    EXPECT_TRUE(jourDansListe(l, 12));
    ajouterJourListe(l, 25);
    EXPECT_TRUE(jourDansListe(l, 25));
}

TEST_F(ListeJour, CardGridKeepsThePanelsBoldDaysOnItsOwnColours)
{
    const GrilleMois panneau = DessinerMois(QDate(2024, 3, 20), QStringLiteral(" 5 "), QString());
    // The card takes only the bold from the panel's grid. The 5th is bold but keeps the plain
    // grey, and the highlighted day is the card's own 12th, not the panel's 20th.
    const GrilleMois carte = AfficherMois(QDate(2024, 3, 12), &panneau);
    EXPECT_TRUE(carte.cellules[size_t(3 + 5)].gras);
    EXPECT_EQ(carte.cellules[size_t(3 + 5)].couleur, kGrisJour);
    EXPECT_EQ(carte.cellules[size_t(3 + 12)].fond, kFondJourFiche);
    EXPECT_EQ(carte.cellules[size_t(3 + 20)].fond, kBlanc);
    // The bold must not carry over to another month. The panel's bold 5 March is in cell 8, which
    // in April 2024 holds the 2nd, so copying cell by cell would mark a wrong day.
    const GrilleMois autreMois = AfficherMois(QDate(2024, 4, 12), &panneau);
    for (const CelluleJour& c : autreMois.cellules)
        EXPECT_FALSE(c.gras);
}

// The done mark wins over URGENT, as the first case shows. The urgent words match in either case,
// while the done mark must be written with its capital. The word URGENT is not enough by itself: a
// text of 307 characters and one that says "pas avant lundi" both stay ordinary.
TEST_F(ListeJour, RowsFallIntoOneCategory)
{
    struct Cas {
        QString detail;
        Categorie attendue;
    } cas[] = {
        {QStringLiteral("URGENT rappeler\r\nTâche exécutée le 12/03/2026 par Paul"), Executee},
        {QStringLiteral("rappeler, c'est urgent"), Importante},
        {QStringLiteral("Important : devis"), Importante},
        {QStringLiteral("URGENT ") + QString(300, QLatin1Char('x')), Normale},
        {QStringLiteral("URGENT mais pas avant lundi"), Normale},
        {QStringLiteral("Rappeler Durand"), Normale},
        {QStringLiteral("tâche exécutée en minuscules"), Normale},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(categorieAction(c.detail), c.attendue) << c.detail.toStdString();
}

TEST_F(ListeJour, TitleAndTextAsTheFramesShowThem)
{
    // The separator is written even when there is no company, so the title then begins with it.
    EXPECT_EQ(titreAction(QString(), QStringLiteral("Rappeler Durand")).left(3), u" - ");
    EXPECT_TRUE(titreAction(QStringLiteral("ACME"), QStringLiteral("Processus automatique (PRC4)"))
                    .endsWith(u" (Processus)"));
    const QString detail = QStringLiteral(
        "Rappeler Durand: devis\r\nPlanification modifiée le 10/03\r\nx\r\nProcessus (PRC4)\r\n"
        "(OTL1234)\r\nSuite:  à voir");
    // Of the six lines two are kept, each ending in a line break. The rescheduling note, the
    // one-letter line and the two lines with process codes are dropped, and colons are removed
    // from what remains: "Suite:  à voir" keeps its two spaces but loses the colon.
    EXPECT_EQ(texteAction(detail), u"Rappeler Durand devis\r\nSuite  à voir\r\n");
}

TEST_F(ListeJour, FramesFollowTheCategoriesAndTheCount)
{
    ListeActionsJour l;
    l.construire({ligne(1, QStringLiteral("Rappeler")), ligne(2, QStringLiteral("Tâche exécutée")),
                  ligne(3, QStringLiteral("URGENT devis"))},
                 {}, QDate(2026, 3, 18), QStringLiteral("Paul"));
    // Important rows come first, then ordinary ones, then done ones, whatever the order of the
    // query: rows 1, 2, 3 land in frames as 3, 1, 2.
    EXPECT_EQ(l.cadres[0].couleur, kRougeImportant);
    EXPECT_EQ(l.cadres[0].numEvt, 3);
    EXPECT_EQ(l.cadres[1].couleur, kNoirAction);
    EXPECT_EQ(l.cadres[2].couleur, kGrisExecute);
    EXPECT_FALSE(l.cadres[3].visible);
    // The done row counts in the total but not in what remains, hence 2 out of 3.
    EXPECT_EQ(l.actionsRestantes(), u"2 / 3 action(s) restante(s)");
    EXPECT_EQ(l.topActionsRestantes(), 6000);
    // Three rows fill frames 0 to 2 and frame 3 stays empty, so the next free place is 4.
    // Recurring events start from there.
    EXPECT_EQ(l.prochainCadre, 4);
    // The undated tasks' frame moves down to frame 4 when it stood less than 1000 below.
    EXPECT_EQ(l.topCadreListeTaches(topCadre(4) + 500), topCadre(4));
    EXPECT_EQ(l.topCadreListeTaches(topCadre(4) + 1500), topCadre(4) + 1500);

    ListeActionsJour vide;
    vide.construire({}, {}, QDate(2026, 3, 18), QStringLiteral("Paul"));
    // With no rows the caption is empty rather than "0 / 0".
    EXPECT_EQ(vide.actionsRestantes(), QString());
    for (const CadreAction& c : vide.cadres)
        EXPECT_FALSE(c.visible);  // frame 0 hidden: the window says "Pas d'action programmée ce jour"

    // Seven actions: five frames, the caption at its lowest place.
    QList<LigneAction> sept;
    for (int i = 0; i < 7; ++i)
        sept << ligne(i + 1, QStringLiteral("Action %1").arg(i));
    ListeActionsJour l7;
    l7.construire(sept, {}, QDate(2026, 3, 18), QStringLiteral("Paul"));
    // Frame indexes start at 0, so 4 is the fifth and last frame for listed actions. The two
    // remaining rows are reached by scrolling.
    EXPECT_EQ(l7.dernierCadre, 4);
    EXPECT_EQ(l7.topActionsRestantes(), 8160);
    EXPECT_TRUE(l7.cadres[4].visible);
    EXPECT_FALSE(l7.cadres[5].visible);
}

// The texts hold words that look like field names and record separators. They must come through as
// plain text, and the numbers must be those of the row: 4, not the 99 written in the detail.
TEST_F(ListeJour, RecordsKeepKeysAndSeparatorsInsideTheirText)
{
    ListeActionsJour l;
    l.construire({ligne(4, QStringLiteral("Voir NumEvt=99 -nextEvent- TexteAction=x"), 12,
                        QStringLiteral("TitreAction=SA"))},
                 {}, QDate(2026, 3, 18), QStringLiteral("Paul"));
    EXPECT_EQ(l.cadres[0].numEvt, 4);
    EXPECT_EQ(l.cadres[0].numSoc, 12);
    EXPECT_TRUE(l.cadres[0].titre.startsWith(u"TitreAction=SA - "));
    EXPECT_EQ(l.cadres[0].texte, u"Voir NumEvt=99 -nextEvent- TexteAction=x\r\n");
}

// An occurrence shows when the event's weekday matches the day, its end has not passed and it
// belongs to the user. Each of the three variants breaks one of these conditions. The first falls
// on a Thursday though its text still says "tous les mercredis", so the date decides and not the
// wording.
TEST_F(ListeJour, OccurrencesFollowTheListedActions)
{
    const QDate mercredi(2026, 3, 18);
    ElementRecurrent r;
    r.num = 50;
    r.numSoc = 9;
    r.utilisateur = QStringLiteral("Paul");
    r.dateEvenement = QDateTime(QDate(2026, 3, 4), QTime(9, 0));  // a Wednesday
    r.dateCreation = QDateTime(QDate(2026, 3, 1), QTime(8, 0));
    r.detail = QStringLiteral("Réunion d'équipe tous les mercredis, salle 2");
    ElementRecurrent autreJour = r;
    autreJour.num = 51;
    autreJour.dateEvenement = QDateTime(QDate(2026, 3, 5), QTime(9, 0));
    ElementRecurrent fini = r;
    fini.num = 52;
    // The series ended a week before the day shown.
    fini.fin = QDate(2026, 3, 11);
    ElementRecurrent autreUtilisateur = r;
    autreUtilisateur.num = 53;
    autreUtilisateur.utilisateur = QStringLiteral("Anne");

    QList<LigneAction> cinq;
    for (int i = 0; i < 5; ++i)
        cinq << ligne(i + 1, QStringLiteral("Action %1").arg(i));
    ListeActionsJour l;
    l.construire(cinq, {r, autreJour, fini, autreUtilisateur}, mercredi, QStringLiteral("Paul"));
    EXPECT_FALSE(l.cadres[5].visible);  // the frame the fill loop left empty
    EXPECT_TRUE(l.cadres[6].visible);
    EXPECT_EQ(l.cadres[6].titre, u"Evenement récurrent ");
    EXPECT_EQ(l.cadres[6].texte, r.detail);  // its comma hides nothing
    EXPECT_EQ(l.cadres[6].numEvt, 50);
    EXPECT_FALSE(l.cadres[7].visible);

    // The event already listed in a frame is not repeated; without rows it takes frame 0.
    ListeActionsJour deja;
    deja.construire({ligne(50, QStringLiteral("Réunion"), 9)}, {r}, mercredi, QStringLiteral("Paul"));
    // One row fills frame 0 and frame 1 stays empty, so a repeated occurrence would have appeared
    // in frame 2.
    EXPECT_FALSE(deja.cadres[2].visible);
    ListeActionsJour seule;
    seule.construire({}, {r}, mercredi, QStringLiteral("Paul"));
    EXPECT_TRUE(seule.cadres[0].visible);
    EXPECT_TRUE(seule.actionTrouvee);
    // The occurrence counts as an action found but not in the caption, which covers the listed
    // rows alone.
    EXPECT_EQ(seule.actionsRestantes(), QString());
}

// Scrolling moves a window of five frames by one over a ring ordered important, ordinary, done,
// with the order of the rows kept inside each group. Here the ring is P0 P1 P2 P3 N0 N1 D0.
TEST_F(ListeJour, ArrowCyclesThroughTheDaysActions)
{
    // Four important, two ordinary, one done.
    QList<LigneAction> lignes{ligne(1, QStringLiteral("URGENT P0")), ligne(2, QStringLiteral("URGENT P1")),
                              ligne(3, QStringLiteral("N0")),        ligne(4, QStringLiteral("URGENT P2")),
                              ligne(5, QStringLiteral("Tâche exécutée D0")),
                              ligne(6, QStringLiteral("URGENT P3")), ligne(7, QStringLiteral("N1"))};
    ListeActionsJour l;
    l.construire(lignes, {}, QDate(2026, 3, 18), QStringLiteral("Paul"));
    const auto vu = [&] { return titres(l).join(QLatin1Char(' ')); };
    EXPECT_EQ(vu(), u"URGENT P0 URGENT P1 URGENT P2 URGENT P3 N0");
    l.defiler();
    EXPECT_EQ(vu(), u"URGENT P1 URGENT P2 URGENT P3 N0 N1");
    l.defiler();
    EXPECT_EQ(vu(), u"URGENT P2 URGENT P3 N0 N1 Tâche exécutée D0");
    EXPECT_EQ(l.cadres[4].couleur, kGrisExecute);
    l.defiler();
    // The third step passes the end of the ring, so P0 comes back in the last frame.
    EXPECT_EQ(vu(), u"URGENT P3 N0 N1 Tâche exécutée D0 URGENT P0");
    // Colour and event number travel with the action. This frame was grey for D0 one step earlier,
    // and a stale number would make a click act on the wrong event.
    EXPECT_EQ(l.cadres[4].couleur, kRougeImportant);
    EXPECT_EQ(l.cadres[4].numEvt, 1);

    // Six ordinary actions.
    QList<LigneAction> six;
    for (int i = 0; i < 6; ++i)
        six << ligne(i + 1, QStringLiteral("N%1").arg(i));
    ListeActionsJour n;
    n.construire(six, {}, QDate(2026, 3, 18), QStringLiteral("Paul"));
    const QStringList attendus{QStringLiteral("N0 N1 N2 N3 N4"), QStringLiteral("N1 N2 N3 N4 N5"),
                               QStringLiteral("N2 N3 N4 N5 N0"), QStringLiteral("N3 N4 N5 N0 N1")};
    // The view is compared before each step, so the first expected string is the unscrolled one.
    for (const QString& a : attendus) {
        EXPECT_EQ(titres(n).join(QLatin1Char(' ')), a);
        n.defiler();
    }

    // Important and done but no ordinary ones, six done only.
    QList<LigneAction> mixte{ligne(1, QStringLiteral("URGENT A")), ligne(2, QStringLiteral("URGENT B")),
                             ligne(3, QStringLiteral("URGENT C")), ligne(4, QStringLiteral("URGENT D")),
                             ligne(5, QStringLiteral("Tâche exécutée E")),
                             ligne(6, QStringLiteral("Tâche exécutée F"))};
    ListeActionsJour m;
    m.construire(mixte, {}, QDate(2026, 3, 18), QStringLiteral("Paul"));
    m.defiler();
    m.defiler();
    // The ring goes straight from important to done when the ordinary group is empty. Two steps
    // over A B C D E F leave C to F, then A again.
    EXPECT_EQ(titres(m).join(QLatin1Char(' ')),
              u"URGENT C URGENT D Tâche exécutée E Tâche exécutée F URGENT A");

    // Five actions never scroll; frames after the fifth keep their occurrence.
    QList<LigneAction> cinq = six.mid(0, 5);
    ListeActionsJour c;
    c.construire(cinq, {}, QDate(2026, 3, 18), QStringLiteral("Paul"));
    // Ten frames are compared, not five, so a step that wrongly filled a hidden frame would show
    // up too.
    const QStringList avant = titres(c, 10);
    c.defiler();
    EXPECT_EQ(titres(c, 10), avant);
}
