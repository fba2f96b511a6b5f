// The vacancy, event, assignment and follow-up tokens of the merge.
#include "MergeFixture.h"

using namespace orv;

namespace {
// Merges templates with vacancy, event, assignment and follow-up tokens and compares the result
// with the expected text or HTML. Values come from two places: fields of the shared program state,
// which say what card or vacancy is open, and event rows added by the tests. Assignments are
// events too, recognised by the wording of their text. Most tests change the state step by step
// and merge again, so each check depends on the ones before it.
class MergeVacancyEvents : public test::MergeTest {
protected:
    // Fills the fields of an open event card. While it is visible the merge reads the event from
    // here and not from the database.
    void openEventCard(const QString& jour, const QString& heure, const QString& texte)
    {
        ProgramState& s = state();
        s.setField(QStringLiteral("FormAction.Visible"), true);
        s.setField(QStringLiteral("FormAction.JourJ"), jour);
        s.setField(QStringLiteral("FormAction.Heure"), heure);
        s.setField(QStringLiteral("FormAction.TypedAction"), QStringLiteral("Rendez-vous / Entretien"));
        s.setField(QStringLiteral("FormAction.TexteAction"), texte);
    }
    // Writes an assignment as the merge expects to read it: a first line with both dates in the
    // form "AFFECTATION du 01/02/2025 au 31/07/2025", then one "label : value" line for each
    // detail. Changing this wording would stop the tokens from being filled.
    qint32 addAssignment(const QDateTime& when, const QString& from, const QString& to, const QString& lines)
    {
        return addEvent(socA, when, when, QStringLiteral("AFFECTATION du ") + from + QStringLiteral(" au ") + to
                                              + QStringLiteral("\r\n") + lines);
    }
};
}

TEST_P(MergeVacancyEvents, VacancyItsCompanyContactAndCandidates)
{
    ORV_MERGE_ENGINE();
    // The notes of the vacancy keep their line break as "<br>", and the company name is escaped. A
    // vacancy without a start date leaves its token empty.
    EXPECT_EQ(merge(QStringLiteral("#ReferenceAO#|#FonctionAO#|#RaisonSocialeAO#|#villeAO#|#sirenAO#|#NomCAO#|"
                                   "#TitreCAO#|#RemarquesAO#|#DatedebutAO#"),
                    0, 0),
              QStringLiteral("REF-7|Comptable|A&amp;B &lt;script&gt;|Lyon|987654321|DURAND|Madame|"
                             "Poste urgent<br>Début en avril|"));
    // The company of the vacancy only for a template naming it in that exact case.
    EXPECT_EQ(merge(QStringLiteral("#raisonsocialeAO#|#ReferenceAO#"), 0, 0), QStringLiteral("|REF-7"));
    // Tokens written in small letters only do not run the step.
    EXPECT_EQ(merge(QStringLiteral("[#candidatsao#]"), 0, 0), QStringLiteral("[]"));
    // The heading row and the rows under it end with "\r\n", and the comparison covers those
    // breaks too. The category is repeated on each row, not used as a heading.
    EXPECT_EQ(merge(QStringLiteral("#CandidatsAO#"), 0, 0),
              QStringLiteral("<table border=1 cellSpacing=0 borderColor=#c0c0c0 cellPadding=2><tr bgcolor=#e0e0e0>"
                             "<td>Catégorie</td><td>Nom</td><td>Prénom</td><td>Fonction</td><td>Code postal</td></tr>\r\n"
                             "<tr><td>Pressentis</td><td>DUBOIS</td><td>Jeanne</td><td>Comptable</td><td>06000</td></tr>\r\n"
                             "<tr><td>Retenus</td><td>Lee</td><td>Bo</td><td>Audit</td><td>75011</td></tr>\r\n</table>"));
    // Without a current vacancy the token is removed, not left in the letter.
    state().setField(QStringLiteral("Principale.NumAO"), QString());
    EXPECT_EQ(merge(QStringLiteral("[#ReferenceAO#]"), 0, 0), QStringLiteral("[]"));
}

TEST_P(MergeVacancyEvents, EventOfTheCardOrTheCompanysLastScheduledOne)
{
    ORV_MERGE_ENGINE();
    // Shared by all the merges of this test, so that the same five tokens can be compared for each
    // source of the event.
    const QString t = QStringLiteral("#DateEvenement#|#JourJ#|#Heure#|#TypedAction#|#TexteAction#");
    openEventCard(QStringLiteral("05/03/2025"), QStringLiteral("14:30"), QStringLiteral("Voir <Paul>"));
    EXPECT_EQ(merge(t, 0, 0),
              QStringLiteral("05/03/2025 à 14:30|05 mars 2025|14:30|Rendez-vous / Entretien|Voir &lt;Paul&gt;"));
    // Hiding the card sends the merge to the company's events, although the card's other fields
    // keep their values.
    state().setField(QStringLiteral("FormAction.Visible"), false);

    // The two dates of each event point to different winners. 10 May is the furthest first date
    // and 20 February the latest second date, but the event chosen is the one of 2 May: it is
    // still to come, unlike the note of 2 January, and its second date is later than that of the
    // visit.
    addEvent(socA, test::at(2025, 5, 10, 11, 0), test::at(2025, 2, 1, 9, 0), QStringLiteral("Visite annuelle"));
    addEvent(socA, test::at(2025, 5, 2, 9, 30), test::at(2025, 2, 10, 9, 0),
             QStringLiteral("Rendez-vous chez le client\r\n(Rendez-vous / Entretien)"));
    addEvent(socA, test::at(2025, 1, 2, 9, 30), test::at(2025, 2, 20, 9, 0), QStringLiteral("Note passée"));
    state().setField(QStringLiteral("FormProspect.Num"), QString::number(socA));
    // In the plain form the text keeps its "\r\n" and nothing is escaped. The type of the event is
    // taken from the line in parentheses, which also stays in the text.
    EXPECT_EQ(merge(t, 0, 0, 0, MergeForm::Plain),
              QStringLiteral("02/05/2025 09:30:00|02 mai 2025|09:30|Rendez-vous / Entretien|"
                             "Rendez-vous chez le client\r\n(Rendez-vous / Entretien)"));
    state().setField(QStringLiteral("FormProspect.Num"), QString::number(socVide));
    // With no event found, the tokens do not all end alike: the date token stays in the text, the
    // day and hour get a value of their own, and the type and text become empty.
    EXPECT_EQ(merge(t, 0, 0), QStringLiteral("#DateEvenement#|03/03/2025|10:00||"));
    // Only "#Heure#": the step does not run.
    EXPECT_EQ(merge(QStringLiteral("[#Heure#]"), 0, 0), QStringLiteral("[]"));
}

TEST_P(MergeVacancyEvents, AssignmentOfTheCurrentVacancyFirst)
{
    ORV_MERGE_ENGINE();
    // This older assignment carries the reference of the open vacancy, so it wins over the newer
    // one added next. Its "Conditions financières" line feeds both spellings of the cost token,
    // and "Lieu d affectation" the place, not "Lieu d exécution".
    addAssignment(test::at(2025, 1, 10), QStringLiteral("01/02/2025"), QStringLiteral("31/07/2025"),
                  QStringLiteral("Type de contrat : CDD\r\nNature des travaux : Audit <interne>\r\n"
                                 "Lieu d affectation : Lyon\r\nLieu d exécution : Paris\r\n"
                                 "Conditions financières : 450 €/j\r\nAO-%1\r\n")
                      .arg(ao1));
    addAssignment(test::at(2025, 2, 10), QStringLiteral("01/02/2025"), QStringLiteral("31/12/2099"),
                  QStringLiteral("Type de contrat : CDI\r\nAO-999\r\n"));
    const QString t = QStringLiteral("#datedeb#|#datefin#|#duree#|#typecontrat#|#nature#|#lieu#|#Coût#|#COUT#");
    EXPECT_EQ(merge(t, socA, 0),
              QStringLiteral("01/02/2025|31/07/2025|6|CDD|Audit &lt;interne&gt;|Lyon|450 €/j|450 €/j"));
    // No assignment mentions this vacancy, so the company's latest one is used. Its end in 2099
    // gives "Indéterminée" in place of a number of months, and details missing from its text come
    // out empty.
    state().setField(QStringLiteral("Principale.NumAO"), QStringLiteral("12345"));
    EXPECT_EQ(merge(t, socA, 0), QStringLiteral("01/02/2025|31/12/2099|Indéterminée|CDI||||"));
    // A company without an assignment loses the tokens; "#datefin#" alone does not run the step.
    EXPECT_EQ(merge(t, socVide, 0), QStringLiteral("|||||||"));
    EXPECT_EQ(merge(QStringLiteral("[#datefin#]"), socA, 0), QStringLiteral("[]"));

    // The results match days divided by 30, a half going to the even number: 45 days give 1.5 and
    // so 2, 75 days give 2.5 and also 2, 30 days give 1. The last case has 2922 days, 97.4, hence
    // 97: a distant end still gives a number.
    struct Case {
        const char *from, *to, *months;
    } cases[] = {{"01/01/2025", "15/02/2025", "2"}, {"01/01/2025", "17/03/2025", "2"},
                 {"01/01/2025", "31/01/2025", "1"}, {"01/01/2025", "01/01/2033", "97"}};
    for (const Case& c : cases) {
        // The table is emptied each time so that the merge can find only the assignment of the
        // current case.
        ASSERT_TRUE(db.execute(QStringLiteral("delete from Evenements")));
        addAssignment(test::at(2025, 1, 1), QString::fromLatin1(c.from), QString::fromLatin1(c.to), QString());
        EXPECT_EQ(merge(QStringLiteral("#datedeb#|#duree#"), socA, 0),
                  QString::fromLatin1(c.from) + u'|' + QString::fromLatin1(c.months))
            << c.to;
    }
}

TEST_P(MergeVacancyEvents, FollowUpHistoryOfTheShownCandidate)
{
    ORV_MERGE_ENGINE();
    // Three notes with the same text: two on 1 February at different hours and one on 5 January.
    // Duplicates are judged by day and text, not by hour, so two remain.
    addEvent(socCand, test::at(2025, 2, 1, 9, 15), test::at(2025, 2, 1, 9, 15), QStringLiteral("Note ancienne"));
    addEvent(socCand, test::at(2025, 2, 1, 16, 0), test::at(2025, 2, 1, 16, 0), QStringLiteral("Note ancienne"));
    addEvent(socCand, test::at(2025, 1, 5, 9, 15), test::at(2025, 1, 5, 9, 15), QStringLiteral("Note ancienne"));
    // Its id is kept because the HTML uses it for the link and for the name of the detail block.
    // The line "Référence interne : 12-B" is there to become a link to the vacancy.
    const qint32 today = addEvent(socCand, test::at(2025, 3, 3), test::at(2025, 3, 3),
                                  QStringLiteral("Appel <note>\r\nRéférence interne : 12-B\r\nsuite"), QStringLiteral("Paul"));
    addEvent(socCand, test::at(2025, 3, 10, 14, 0), test::at(2025, 3, 1),
             QStringLiteral("Entretien prévu\r\n(Rendez-vous / Entretien)"));
    addEvent(socCand, test::at(2030, 1, 1), test::at(2025, 3, 1), QStringLiteral("Relancer le client"));
    // With "1" the events still to come are placed first, under their own title, and the history
    // follows.
    state().setSetting(QStringLiteral("AnteChrono"), QStringLiteral("1"));

    const QString h = merge(QStringLiteral("#suivi#"), 0, 0);
    EXPECT_EQ(h.count(QStringLiteral("Note ancienne")), 2) << "the same note twice on one day is written once";
    EXPECT_TRUE(h.startsWith(QStringLiteral("<table width=100% border=0><td valign=top width=90><font size=2 color=grey>"
                                           "Tâche à faire</td>")));
    const qsizetype header = h.indexOf(QStringLiteral("<font size=1>Historique du suivi<hr></font>"));
    // The history title has to fall between the two groups: after the event of 10 March, which is
    // still to come, and before the one of 3 March.
    EXPECT_GT(header, h.indexOf(QStringLiteral("10 mars 2025<br><small>14:00</small>")));
    EXPECT_LT(header, h.indexOf(QStringLiteral("03 mars 2025</td>")));
    EXPECT_TRUE(h.contains(QStringLiteral("RENDEZ-VOUS / ENTRETIEN</font> (Claire)")));
    EXPECT_TRUE(h.contains(QStringLiteral("<A href='#%1' style=").arg(today)));
    EXPECT_TRUE(h.contains(QStringLiteral("(Paul)<font size=1 color=grey><br>Appel &lt;note&gt;")));
    EXPECT_TRUE(h.contains(QStringLiteral("<br><A href='#AO-12-B'><font size=2 color=#505050>Consulter le poste</font></a>")));
    EXPECT_TRUE(h.contains(QStringLiteral("onClick=\"document.getElementById('det%1').style.display='block';\" align=right "
                                         "valign=top><img src='file:///opt/orvelle/down.png'></td></table>\r\n")
                               .arg(today)));
    // The short form writes the arrow that opens a detail block but not the block itself. Only
    // "#suividetail#" adds it, hidden at first and with the full text of the event.
    EXPECT_FALSE(h.contains(QStringLiteral("<div id='det")));

    const QString detail = merge(QStringLiteral("#suividetail#"), 0, 0);
    EXPECT_TRUE(detail.contains(QStringLiteral("<div id='det%1' style='display:none;").arg(today)));
    EXPECT_TRUE(detail.contains(QStringLiteral("<font size=2 color=#606060>Appel &lt;note&gt;<br>Référence interne : "
                                              "12-B<br>suite</font></div>")));

    // With "0" the order is reversed: the history comes first and the coming events follow under
    // "Actions futures".
    state().setSetting(QStringLiteral("AnteChrono"), QStringLiteral("0"));
    const QString ordered = merge(QStringLiteral("#suivi#"), 0, 0);
    const qsizetype future = ordered.indexOf(QStringLiteral("<br><i>Actions futures</i><br>&nbsp;<br>"));
    EXPECT_GT(future, ordered.indexOf(QStringLiteral("03 mars 2025</td>")));
    EXPECT_LT(future, ordered.indexOf(QStringLiteral("10 mars 2025")));

    // A candidate card that is open but has no number removes the token. Once the card is hidden
    // the step does not run at all, and the token stays in the text.
    state().setField(QStringLiteral("FormCV.NumSoc"), QString());
    EXPECT_EQ(merge(QStringLiteral("[#suivi#]"), 0, 0), QStringLiteral("[]"));
    hideCandidate();
    EXPECT_EQ(merge(QStringLiteral("[#suivi#]"), 0, 0), QStringLiteral("[#suivi#]"));
}

ORV_BOTH_ENGINES(MergeVacancyEvents);
