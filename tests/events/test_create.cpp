/*
 * Checks how CreerEvenement turns a typed sentence, a company number and an optional day into a
 * row of Evenements. The date, time, owner and sometimes the company are read from the words,
 * against a clock fixed at 18/03/2026 10:00, a Wednesday. Tests compare the stored row with what
 * the fixture gathers around it: triggers, calendar entries from rendezVous(), and view refreshes
 * in calls. These lists grow during a test, so a check that something is absent has to stand
 * before the next creation that may add it.
 */
#include "EventDbFixture.h"

#include "events/EventStore.h"
#include "shared/MessageBox.h"

using namespace orv;
using orv::test::at;

namespace {

class CreateEvent : public orv::test::EventDbTest {};

// Put before the text of scheduled entries. It bears the day of writing, not the day of the event,
// and plain notes go without it.
const QString kHeader = QStringLiteral("Le 18/03/2026 vous avez écrit :\r\n");

}  // namespace

TEST_F(CreateEvent, NoteWithoutDayOrTimeIsLoggedNow)
{
    const qint32 num = CreerEvenement(QStringLiteral("Réunion d'équipe"), 5, QString());
    ASSERT_GT(num, 0);
    const auto r = row(num);
    EXPECT_EQ(r.numSoc, 5);
    // With no day or time in the words, the event date equals the creation date. That equality
    // marks a note, and the alert check does not remind of notes.
    EXPECT_EQ(r.dateEvenement, at(2026, 3, 18));
    EXPECT_EQ(r.dateCreation, at(2026, 3, 18));
    EXPECT_EQ(r.detail, "Réunion d'équipe");
    EXPECT_EQ(r.utilisateur, "Paul");
    EXPECT_TRUE(rendezVous().isEmpty());
    EXPECT_EQ(triggers, QStringList{QStringLiteral("6:Réunion d'équipe")});
    EXPECT_EQ(contexteDeclencheur().NumSocDeclencheur.toInt(), 5);
}

TEST_F(CreateEvent, ScheduledEntryKeepsItsHeaderAndGoesToTheCalendar)
{
    state().setSetting(QStringLiteral("MAJOutlook"), QStringLiteral("1"));
    const qint32 num = CreerEvenement(QStringLiteral("RDV demain 15h"), 5, QString());
    const auto r = row(num);
    EXPECT_EQ(r.dateEvenement, at(2026, 3, 19, 15));
    const auto rdv = rendezVous();
    ASSERT_EQ(rdv.size(), 1);
    // The row ends with the calendar entry's identifier between "(OTL" and ")", which ties the two
    // together. The reminder popup cuts this marker off before showing the text.
    EXPECT_EQ(r.detail, kHeader + QStringLiteral("RDV demain 15h\r\n(OTL") + rdv[0].entryId + u')');
    EXPECT_EQ(rdv[0].start, at(2026, 3, 19, 15));
    EXPECT_EQ(rdv[0].duration, 60);
    // The type and the company's name (none here: the calendar file keeps no trailing blank).
    EXPECT_EQ(rdv[0].subject, "Rendez-vous / Entretien");
    EXPECT_EQ(rdv[0].categories, "Catégorie verte");
    EXPECT_TRUE(calls.contains(QStringLiteral("enCours 5")));
}

TEST_F(CreateEvent, DayWithoutTimeTakesTheFreeHourWithAGoogleAccount)
{
    qint32 num = CreerEvenement(QStringLiteral("RDV demain"), 5, QString());
    EXPECT_EQ(row(num).dateEvenement, at(2026, 3, 19, 0));
    EXPECT_TRUE(row(num).detail.startsWith(kHeader));

    state().setSetting(QStringLiteral("UseGoogleAccount"), QStringLiteral("1"));
    // Marc's event at 9:00 for another company still occupies the hour, so the search moves on to
    // 9:30. The earlier entry at midnight does not count as taking a slot in the morning.
    addEvent(9, at(2026, 3, 19, 9), at(2026, 3, 1), QStringLiteral("Marc"), QStringLiteral("x"));
    num = CreerEvenement(QStringLiteral("RDV demain"), 5, QString());
    EXPECT_EQ(row(num).dateEvenement, at(2026, 3, 19, 9, 30));
}

// Earlier than now: a note; within the quarter of an hour: no header and no calendar copy,
// but the day panel, which lists it, shows it at once.
TEST_F(CreateEvent, TimesEarlierOrTooCloseAreNotScheduled)
{
    state().setSetting(QStringLiteral("MAJOutlook"), QStringLiteral("1"));
    state().setField(QStringLiteral("FormListeActions.Visible"), true);
    // Two hours before the clock's 10:00: the date is kept as typed, but the entry is a plain note
    // and the day panel is not refreshed.
    qint32 num = CreerEvenement(QStringLiteral("réunion à 8h"), 5, QString());
    EXPECT_EQ(row(num).dateEvenement, at(2026, 3, 18, 8));
    EXPECT_EQ(row(num).detail, "réunion à 8h");
    EXPECT_FALSE(calls.contains(QStringLiteral("actualiserJour 2026-03-18")));
    num = CreerEvenement(QStringLiteral("Appel à 10h10"), 5, QString());
    EXPECT_EQ(row(num).dateEvenement, at(2026, 3, 18, 10, 10));
    EXPECT_EQ(row(num).detail, "Appel à 10h10");
    EXPECT_TRUE(calls.contains(QStringLiteral("actualiserJour 2026-03-18")));
    EXPECT_FALSE(calls.contains(QStringLiteral("enCours 5")));
    num = CreerEvenement(QStringLiteral("Appel à 10h30"), 5, QString());
    EXPECT_TRUE(row(num).detail.startsWith(kHeader));
    // One calendar entry for three creations: 8:00 is past, 10:10 is ten minutes away and so too
    // close, and 10:30 is the one that gets scheduled.
    EXPECT_EQ(rendezVous().size(), 1);
}

TEST_F(CreateEvent, MeetingOnAWeekdayAtATime)
{
    const qint32 num = CreerEvenement(QStringLiteral("réunion mardi 10h30"), 5, QString());
    // From Wednesday the 18th, "mardi" means the coming Tuesday, the 24th, not the one just past.
    EXPECT_EQ(row(num).dateEvenement, at(2026, 3, 24, 10, 30));
}

TEST_F(CreateEvent, UndatedTask)
{
    state().setField(QStringLiteral("FormListeActions.Visible"), true);
    qint32 num = CreerEvenement(QStringLiteral("Rédiger la proposition"), 5, QString());
    // A task without a day is stored at 01/01/2030 at midnight, a date that stands for "no date"
    // and has its own refresh, taches2030.
    EXPECT_EQ(row(num).dateEvenement, at(2030, 1, 1, 0));
    EXPECT_EQ(row(num).detail, "Rédiger la proposition");
    EXPECT_TRUE(calls.contains(QStringLiteral("taches2030")));
    EXPECT_FALSE(calls.contains(QStringLiteral("enCours 5")));

    // With a Google account the task gets the free hour of its day and counts as scheduled.
    state().setSetting(QStringLiteral("UseGoogleAccount"), QStringLiteral("1"));
    num = CreerEvenement(QStringLiteral("Appeler le fournisseur"), 5, QString());
    EXPECT_EQ(row(num).dateEvenement, at(2030, 1, 1, 9));
    EXPECT_TRUE(row(num).detail.startsWith(kHeader));
}

TEST_F(CreateEvent, OwnerIsTheNameWrittenAfterAt)
{
    ASSERT_TRUE(db.execute(QStringLiteral("Insert into Utilisateurs (Utilisateur) values (?)"),
                           {QStringLiteral("Martin")}));
    // The name is matched to the user whatever its capitals, and "jeudi" gives the next day, the
    // 19th. The menu line keeps neither the name nor the weekday, just the date and "Formation".
    qint32 num = CreerEvenement(QStringLiteral("@martin Formation jeudi"), 5, QString());
    EXPECT_EQ(row(num).utilisateur, "Martin");
    EXPECT_EQ(row(num).dateEvenement, at(2026, 3, 19, 0));
    EXPECT_EQ(MenuEvenementCollectif(), QStringList{QStringLiteral("19/03/2026 - Formation")});
    EXPECT_EQ(Collectifs(), QStringLiteral(" %1").arg(num));

    // A name that is no user is the owner all the same, in proper case.
    const qint32 second = CreerEvenement(QStringLiteral("@DUPONT Réunion vendredi"), 5, QString());
    EXPECT_EQ(row(second).utilisateur, "Dupont");
    EXPECT_EQ(MenuEvenementCollectif().size(), 2);
    // Numbers are appended to one string, each with a blank before it, so the list also begins
    // with a blank.
    EXPECT_EQ(Collectifs(), QStringLiteral(" %1 %2").arg(num).arg(second));

    // The space after the name is what ends it. Without one the owner is stored empty, and does
    // not fall back to the current user.
    num = CreerEvenement(QStringLiteral("@martin"), 5, QString());  // no space: no owner
    EXPECT_EQ(row(num).utilisateur, "");
    // Not at the start: the current user.
    num = CreerEvenement(QStringLiteral("Rappeler @martin"), 5, QString());
    EXPECT_EQ(row(num).utilisateur, "Paul");
}

TEST_F(CreateEvent, OwnerFromTheEventCardAndLongEngagements)
{
    // While the event card is open, its user becomes the owner, here "Tous" in place of Paul.
    state().setField(QStringLiteral("FormAction.Visible"), true);
    state().setField(QStringLiteral("FormAction.Utilisateur"), QStringLiteral("Tous"));
    qint32 num = CreerEvenement(QStringLiteral("Point"), -1, QStringLiteral("20/12/2026"));
    EXPECT_EQ(row(num).utilisateur, "Tous");
    EXPECT_EQ(row(num).numSoc, -1);
    EXPECT_EQ(row(num).dateEvenement, at(2026, 12, 20, 0));
    // Closed before the next creation, so that "Planning" is seen to come from the words "pendant
    // 3 jours" and not from the card.
    state().setField(QStringLiteral("FormAction.Visible"), false);

    num = CreerEvenement(QStringLiteral("Mission pendant 3 jours"), 5, QString());
    EXPECT_EQ(row(num).utilisateur, "Planning");
}

TEST_F(CreateEvent, DayOfTheCardIsUsedOnlyWithoutATime)
{
    qint32 num = CreerEvenement(QStringLiteral("Rappel"), 5, QStringLiteral("20/12/2026"));
    EXPECT_EQ(row(num).dateEvenement, at(2026, 12, 20, 0));
    // A time in the words sets the day as well: the result is today at 16:00, and the 20/12/2026
    // passed in is ignored.
    num = CreerEvenement(QStringLiteral("Rappel à 16h"), 5, QStringLiteral("20/12/2026"));
    EXPECT_EQ(row(num).dateEvenement, at(2026, 3, 18, 16));
}

TEST_F(CreateEvent, CompanyNamedInTheText)
{
    const qint32 soc = addCompany(QStringLiteral("Transports Girard"));
    addContact(soc, QStringLiteral("Durand"), QStringLiteral("Jacques"));
    // Company 0 means not known yet, so it is looked up through the contact named in the text.
    // With -1, below, the event stays without a company even though the same name would match.
    qint32 num = CreerEvenement(QStringLiteral("Rappeler Durand demain"), 0, QString());
    EXPECT_EQ(row(num).numSoc, soc);
    num = CreerEvenement(QStringLiteral("Rappeler Durand demain"), -1, QString());
    EXPECT_EQ(row(num).numSoc, -1);
}

TEST_F(CreateEvent, RefreshesTheViewsThatShowTheEvent)
{
    state().setField(QStringLiteral("FormProspect.Num"), 5);
    state().setField(QStringLiteral("FormJourCalendrier.Visible"), true);
    state().setField(QStringLiteral("FormListeActions.Visible"), true);
    state().setField(QStringLiteral("FormNewCal.Visible"), true);
    state().setField(QStringLiteral("FormCV.Visible"), true);
    state().setField(QStringLiteral("FormCV.NumSoc"), 5);
    state().setField(QStringLiteral("FormCV.LibelleFree4"), QStringLiteral("Notes internes"));
    state().setField(QStringLiteral("FormCV.Free4"), QStringLiteral("12/03/2026 : ancien"));
    const qint32 num = CreerEvenement(QStringLiteral("RDV demain 15h"), 5, QString());
    // The whole list is compared, so the order of the refreshes counts too. The calendar refresh
    // carries the new event's number and therefore has to follow the insert. The note is dated the
    // 18th, the day of writing, while the day panel is refreshed for the 19th, the day of the
    // event.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("suiviSociete"), QStringLiteral("jour"),
                                  QStringLiteral("actualiserJour 2026-03-19"),
                                  QStringLiteral("enCours 5"), QStringLiteral("cal %1").arg(num),
                                  QStringLiteral("suiviCV"),
                                  QStringLiteral("notes 18/03/2026 : RDV demain 15h")}));
    calls.clear();
    state().setSetting(QStringLiteral("GererReccurrents"), QStringLiteral("1"));
    CreerEvenement(QStringLiteral("Point tous les lundis à 9h"), 5, QString());
    EXPECT_TRUE(calls.contains(QStringLiteral("tout")));
    ASSERT_EQ(Recurrents().size(), 1);
    // Monday is stored as 2, which puts Sunday at 1.
    EXPECT_EQ(Recurrents()[0].jourSemaine, 2);
}

TEST_F(CreateEvent, WithoutTheRightNothingIsWritten)
{
    // The 0 stands at place 2, counted from 0. Creation is refused with a message box before
    // anything is written, and the result 0 tells the caller that there is no event.
    state().Droits = QStringLiteral("1;1;0;1");
    MessageRecorder boxes;
    EXPECT_EQ(CreerEvenement(QStringLiteral("RDV demain"), 5, QString()), 0);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].texte,
              "Vous n'avez pas les droits suffisants pour effectuer cette action");
    EXPECT_EQ(eventCount(), 0);
    EXPECT_TRUE(triggers.isEmpty());
}

TEST_F(CreateEvent, AFailedInsertIsReportedAndStopsTheRest)
{
    state().setSetting(QStringLiteral("MAJOutlook"), QStringLiteral("1"));
    state().setField(QStringLiteral("FormProspect.Num"), 5);
    // Dropping the table makes the insert fail. The calendar copy and the open company are set up
    // above so that both would react to a success; after the failure there must be no trigger, no
    // refresh and no calendar entry without a row behind it.
    ASSERT_TRUE(db.execute(QStringLiteral("Drop table Evenements")));
    MessageRecorder boxes;
    EXPECT_EQ(CreerEvenement(QStringLiteral("RDV demain 15h"), 5, QString()), 0);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown[0].texte.startsWith(
        QStringLiteral("L'évènement n'a pas pu être enregistré.")));
    EXPECT_TRUE(triggers.isEmpty());
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(rendezVous().isEmpty());
}

TEST_F(CreateEvent, TypedQuotesAreStoredAsTyped)
{
    const QString text = QStringLiteral("Appel d'O'Brien \"urgent\"; rappeler");
    const qint32 num = CreerEvenement(text, 5, QString());
    // Compares the end of the text, because a header may stand before it. Single quotes, double
    // quotes and the semicolon must come back exactly as typed.
    EXPECT_TRUE(row(num).detail.endsWith(text));
}
