/*
 * Events are written to a test database, then loaded by ChargerRecurrents() or
 * ChargerCollectifs(), and the lists kept in memory are compared. For recurring events the wording
 * of the detail gives the weekday and the end of the series; for collective ones it gives the
 * label of a menu entry. The lists survive from one load to the next, and several tests rely on
 * this to tell a load that was skipped from one that ran.
 */
#include "EventDbFixture.h"

#include "events/EventStore.h"

using namespace orv;
using orv::test::at;

namespace {

class RecurringEvents : public orv::test::EventDbTest {
protected:
    void SetUp() override
    {
        EventDbTest::SetUp();
        // Without this setting ChargerRecurrents() leaves the list as it stands. The key is
        // spelled with a double c, and the tests must use the same spelling.
        state().setSetting(QStringLiteral("GererReccurrents"), QStringLiteral("1"));
    }
    // Each event is for company 4 on Monday 23 March 2026 at 9:00, whatever weekday its text
    // names. The weekday expected in the list therefore comes from the wording and not from the
    // event's date.
    qint32 add(const QString& detail, const QDateTime& created = at(2026, 3, 10),
               const QString& user = QStringLiteral("Paul"))
    {
        return addEvent(4, at(2026, 3, 23, 9), created, user, detail);
    }
};

class CollectiveEvents : public orv::test::EventDbTest {};

}  // namespace

TEST_F(RecurringEvents, WeekdayAndEndOfTheSeries)
{
    const qint32 a = add(QStringLiteral("Réunion d'équipe tous les lundis jusqu'au 30 juin"));
    add(QStringLiteral("Bilan tous les mardis jusqu'à fin mars"));
    add(QStringLiteral("Suivi tous les jeudis jusqu'à début avril"));
    add(QStringLiteral("Point chaque vendredi"));
    add(QStringLiteral("Tous les jours"));
    add(QStringLiteral("Relevé tous les 15 jours"));
    add(QStringLiteral("Chaque lundi"));  // "CHAQUE" as the first word is not read
    add(QStringLiteral("Sport tous les mercredis jusqu'à nouvel ordre"));
    ChargerRecurrents();
    const auto& list = Recurrents();
    // Eight events go in and five come out: "Tous les jours" and "tous les 15 jours" name no
    // weekday, and "Chaque lundi" starts with the keyword.
    ASSERT_EQ(list.size(), 5);
    EXPECT_EQ(list[0].num, a);
    EXPECT_EQ(list[0].numSoc, 4);
    EXPECT_EQ(list[0].utilisateur, "Paul");
    // Weekdays are numbered from Sunday = 1, so Monday is 2 and Friday 6, unlike
    // QDate::dayOfWeek(), where Monday is 1.
    EXPECT_EQ(list[0].jourSemaine, 2);
    EXPECT_EQ(list[0].fin, QDate(2026, 6, 30));
    EXPECT_EQ(list[0].dateEvenement, at(2026, 3, 23, 9));
    EXPECT_EQ(list[1].jourSemaine, 3);
    // "fin mars" ends the series on the 28th, whereas DateDepuisTexte takes the 25th for "fin
    // avril". "début avril" is the 5th in both.
    EXPECT_EQ(list[1].fin, QDate(2026, 3, 28));
    EXPECT_EQ(list[2].jourSemaine, 5);
    EXPECT_EQ(list[2].fin, QDate(2026, 4, 5));
    EXPECT_EQ(list[3].jourSemaine, 6);
    EXPECT_FALSE(list[3].fin.isValid());  // no end named: the series has no end
    EXPECT_EQ(list[4].jourSemaine, 4);
    EXPECT_FALSE(list[4].fin.isValid());  // "nouvel ordre" names no day
}

TEST_F(RecurringEvents, WhichRowsAreRead)
{
    add(QStringLiteral("Réunion tous les lundis et tous les jeudis, salle B"));
    add(QStringLiteral("Cours chaque mardi"), at(2025, 12, 17));  // created 91 days ago
    add(QStringLiteral("Inscription de M. Roy : Formation tous les lundis"));
    add(QStringLiteral("Formation chaque mardi"), at(2026, 3, 10), QStringLiteral("Marc"));
    addEvent(4, at(2026, 3, 1), at(2026, 3, 10), QStringLiteral("Paul"),
             QStringLiteral("Note tous les lundis"));  // a logged note
    ChargerRecurrents();
    const auto& list = Recurrents();
    // Both entries come from the first event, one for each weekday it names. The others drop out:
    // one was created too long ago, one is an enrolment, one belongs to Marc, and the last is
    // dated before its own creation.
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].jourSemaine, 2);
    EXPECT_EQ(list[1].jourSemaine, 5);
    // A comma in the text does not lose the item.
    EXPECT_EQ(list[1].detail, "Réunion tous les lundis et tous les jeudis, salle B");
    // The text form joins the fields with commas: number, company, user, event date, weekday,
    // creation date, end. The end is empty here, hence the two commas in a row. The detail, which
    // has a comma of its own, must not be placed before them.
    EXPECT_TRUE(list[1].texte().startsWith(QStringLiteral("%1,4,Paul,23/03/2026 09:00:00,5,10/03/2026 10:00:00,,")
                                               .arg(list[1].num)));
}

TEST_F(RecurringEvents, SettingsThatKeepTheList)
{
    add(QStringLiteral("Point chaque vendredi"));
    ChargerRecurrents();
    ASSERT_EQ(Recurrents().size(), 1);
    // Added after the first load, so the size tells what happened: 1 means the old list was kept,
    // 2 means the events were read again.
    add(QStringLiteral("Réunion chaque lundi"));
    state().setSetting(QStringLiteral("ModeRapide"), QStringLiteral("1"));
    ChargerRecurrents();
    EXPECT_EQ(Recurrents().size(), 1);
    state().setSetting(QStringLiteral("ModeRapide"), QStringLiteral("0"));
    state().setSetting(QStringLiteral("GererReccurrents"), QStringLiteral("0"));
    ChargerRecurrents();
    EXPECT_EQ(Recurrents().size(), 1);
    state().setSetting(QStringLiteral("GererReccurrents"), QStringLiteral("1"));
    ChargerRecurrents();
    EXPECT_EQ(Recurrents().size(), 2);
}

TEST_F(CollectiveEvents, FutureMeetingsTrainingsAndEventsOfTheUser)
{
    const QDateTime created = at(2026, 3, 10);
    const qint32 a = addEvent(1, at(2026, 4, 2, 9), created, QStringLiteral("Paul"),
                              QStringLiteral("Formation Excel"));
    addEvent(1, at(2026, 4, 3, 9), created, QStringLiteral("Paul"), QStringLiteral("Appeler Durand"));
    const qint32 b = addEvent(1, at(2026, 4, 4, 9), created, QStringLiteral("Paul"),
                              QStringLiteral("Réunion des partenaires"));
    addEvent(1, at(2026, 4, 5, 9), created, QStringLiteral("Marc"), QStringLiteral("Formation Word"));
    addEvent(1, at(2026, 3, 17, 9), created, QStringLiteral("Paul"), QStringLiteral("Formation passée"));
    addEvent(1, at(2026, 4, 6, 9), created, QStringLiteral("Paul"),
             QStringLiteral("Inscription de M. Roy : Formation Excel"));
    const qint32 c = addEvent(1, at(2026, 4, 7, 9), created, QStringLiteral("Paul"),
                              QStringLiteral("Salon de l'emploi"));
    state().setField(QStringLiteral("FormBasDePage.Visible"), true);
    ChargerCollectifs();
    // The label comes from the kind of event, "Evènement" being used for the fair, which is
    // neither a training nor a meeting. The call to Durand, Marc's training, the one of 17 March
    // and the enrolment are left out.
    EXPECT_EQ(MenuEvenementCollectif(),
              (QStringList{QStringLiteral("02/04 - Formation"), QStringLiteral("04/04 - Réunion"),
                           QStringLiteral("07/04 - Evènement")}));
    // Each number has a space before it, the first included, and they follow the order of the menu
    // entries.
    EXPECT_EQ(Collectifs(), QStringLiteral(" %1 %2 %3").arg(a).arg(b).arg(c));
    EXPECT_TRUE(calls.contains(QStringLiteral("collectifs")));

    // A reload after the events are gone keeps entry 0 as it was and drops the others.
    db.execute(QStringLiteral("Delete from Evenements"));
    ChargerCollectifs();
    // The menu keeps one entry while the list of numbers is empty, so the two need not have the
    // same length.
    EXPECT_EQ(MenuEvenementCollectif(), QStringList{QStringLiteral("02/04 - Formation")});
    EXPECT_EQ(Collectifs(), QString());
}

TEST_F(CollectiveEvents, NoneQualifiesAndFastMode)
{
    ChargerCollectifs();
    // "Evt" is what entry 0 holds before any event has been loaded. An earlier load would have
    // left its own label there, so this needs a fresh state.
    EXPECT_EQ(MenuEvenementCollectif(), QStringList{QStringLiteral("Evt")});
    EXPECT_EQ(Collectifs(), QString());
    state().setSetting(QStringLiteral("ModeRapide"), QStringLiteral("1"));
    addEvent(1, at(2026, 4, 2, 9), at(2026, 3, 10), QStringLiteral("Paul"),
             QStringLiteral("Formation Excel"));
    // An event that qualifies now exists, but fast mode skips the load and the menu stays as it
    // was.
    ChargerCollectifs();
    EXPECT_EQ(MenuEvenementCollectif(), QStringList{QStringLiteral("Evt")});
}
