/*
 * Exercises deleting an event, marking it done, finding a free half-hour and spotting a company in
 * free text, against a database the fixture provides. A test seeds rows with addEvent, addCompany
 * or addContact, sets the form fields and settings the code consults, then calls one function.
 * Results are read back from three places: the stored row, the message boxes kept by
 * MessageRecorder, and calls, the ordered list of view refreshes. Form fields and settings have to
 * be set before the call, since they decide which views are refreshed.
 */
#include "EventDbFixture.h"

#include "events/EventStore.h"
#include "shared/MessageBox.h"

using namespace orv;
using orv::test::at;

namespace {

class DeleteEvent : public orv::test::EventDbTest {};
class CompleteEvent : public orv::test::EventDbTest {};
class FreeSlot : public orv::test::EventDbTest {};
class CompanyInText : public orv::test::EventDbTest {};

// Passed as the third argument for every seeded event; it lies before all the event dates used
// here.
const QDateTime kBefore = at(2026, 3, 1);
// Compared as exact text, so the date and the name must agree with the day and user the fixture
// runs under. The same 18 March 2026 is expected as the new event date in
// EditedTextOfTheCardReplacesTheStoredOne.
const QString kDone = QStringLiteral("Tâche exécutée le 18/03/2026 par Paul");

}  // namespace

// Number 0 is refused with a message and returns false. Answering No to the question returns true
// although the row stays, so the result must not be read as "the row is gone".
TEST_F(DeleteEvent, NumberZeroAndDeclinedConfirmation)
{
    const qint32 num = addEvent(5, at(2026, 3, 20), kBefore, QStringLiteral("Paul"),
                                QStringLiteral("RDV"));
    {
        // One recorder serves both calls, so box 0 belongs to the refused number and box 1 to the
        // declined question. A total of two shows that number 0 never reached the confirmation.
        MessageRecorder boxes(ReponseNon);
        EXPECT_FALSE(SupprimerEvenement(0, 5, QString(), QString()));
        EXPECT_EQ(boxes.shown[0].texte, "Cet évènement n'est pas valide, il ne peut être supprimé");
        EXPECT_TRUE(SupprimerEvenement(num, 5, QString(), QString()));
        ASSERT_EQ(boxes.shown.size(), 2);
        EXPECT_EQ(boxes.shown[1].texte, "Confirmez-vous la suppression de cet évènement ?");
        EXPECT_EQ(boxes.shown[1].boutons, 4);
    }
    EXPECT_TRUE(row(num).found);
}

// The whole chain after a confirmed delete: the row, its linked calendar item, then the open
// views. FormProspect.Num holds 5, the company passed to the call, so its card counts as being on
// screen.
TEST_F(DeleteEvent, RowFirstThenItsCalendarItemThenTheViews)
{
    state().setSetting(QStringLiteral("MAJOutlook"), QStringLiteral("1"));
    state().setField(QStringLiteral("FormAction.Visible"), true);
    state().setField(QStringLiteral("FormProspect.Num"), 5);
    state().setField(QStringLiteral("FormJourCalendrier.Visible"), true);
    state().setField(QStringLiteral("FormJourCalendrier.Dt"), QStringLiteral("20/03/2026"));
    state().setField(QStringLiteral("FormListeActions.Visible"), true);
    // A second appointment on the same day that must survive, which shows the item is picked by
    // its id and not by its day.
    const QString garde = ajouterRendezVous(at(2026, 3, 20, 11), QStringLiteral("Autre"));
    const QString id = ajouterRendezVous(at(2026, 3, 20, 9), QStringLiteral("RDV"));
    // The text ends with "(OTL", the item's id and ")". This marker is the only link between the
    // row and its calendar item.
    const qint32 num = addEvent(5, at(2026, 3, 20, 9), kBefore, QStringLiteral("Paul"),
                                QStringLiteral("RDV\r\n(OTL") + id + u')');
    MessageRecorder boxes(ReponseOui);
    // The date text carries a time, yet the day list is expected to be refreshed for 2026-03-20
    // alone.
    EXPECT_TRUE(SupprimerEvenement(num, 5, QStringLiteral("20/03/2026 09:00:00"), QString()));
    EXPECT_FALSE(row(num).found);
    const auto rdv = rendezVous();
    ASSERT_EQ(rdv.size(), 1);
    EXPECT_EQ(rdv[0].entryId, garde);
    // The lists are compared whole, so a missing, extra or reordered refresh fails the test.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("masquerFiche"), QStringLiteral("suiviSociete"),
                                  QStringLiteral("jour"),
                                  QStringLiteral("actualiserJour 2026-03-20"),
                                  QStringLiteral("plusEnCours 5 1")}));
}

// Company 0 stands for a call from the calendar. The card shows company 8 while the event belongs
// to 5, and it is refreshed all the same; then the calendar is told the number of the deleted
// event.
TEST_F(DeleteEvent, FromTheCalendarTheCardIsRefreshedWhenItShowsACompany)
{
    state().setField(QStringLiteral("FormProspect.Num"), 8);
    state().setField(QStringLiteral("FormNewCal.Visible"), true);
    const qint32 num = addEvent(5, at(2026, 3, 20), kBefore, QStringLiteral("Paul"),
                                QStringLiteral("RDV"));
    MessageRecorder boxes(ReponseOui);
    EXPECT_TRUE(SupprimerEvenement(num, 0, QString(), QString()));
    EXPECT_EQ(calls, (QStringList{QStringLiteral("suiviSociete"), QStringLiteral("cal %1").arg(num)}));
}

// The recurring list is a loaded copy that a delete does not touch by itself. The text argument
// decides on the reload: without it the size stays 2 after the first delete, and with "chaque
// mardi" the reload finds neither row, so the size goes from 2 straight to 0.
TEST_F(DeleteEvent, RecurringListReloadsOnlyForARecurringText)
{
    state().setSetting(QStringLiteral("GererReccurrents"), QStringLiteral("1"));
    const qint32 a = addEvent(5, at(2026, 3, 23, 9), kBefore, QStringLiteral("Paul"),
                              QStringLiteral("Réunion chaque lundi"));
    const qint32 b = addEvent(5, at(2026, 3, 24, 9), kBefore, QStringLiteral("Paul"),
                              QStringLiteral("Point chaque mardi"));
    // Loads the copy before anything is deleted; the assertion below fixes the starting size the
    // later checks rely on.
    ChargerRecurrents();
    ASSERT_EQ(Recurrents().size(), 2);
    MessageRecorder boxes(ReponseOui);
    SupprimerEvenement(a, 5, QString(), QString());  // from the company card: no text
    EXPECT_EQ(Recurrents().size(), 2);
    SupprimerEvenement(b, 5, QStringLiteral("18/03/2026"), QStringLiteral("Point chaque mardi"));
    EXPECT_TRUE(Recurrents().isEmpty());
}

// Dropping the table makes the delete statement fail after the user has said yes. The result is
// false, and no view is refreshed for a row that was not removed.
TEST_F(DeleteEvent, AFailedDeleteIsReported)
{
    state().setSetting(QStringLiteral("MAJOutlook"), QStringLiteral("1"));
    ASSERT_TRUE(db.execute(QStringLiteral("Drop table Evenements")));
    MessageRecorder boxes(ReponseOui);
    EXPECT_FALSE(SupprimerEvenement(12, 5, QString(), QString()));
    // Box 0 is the confirmation and box 1 the failure message.
    ASSERT_EQ(boxes.shown.size(), 2);
    EXPECT_TRUE(boxes.shown[1].texte.startsWith(QStringLiteral("Cet évènement n'a pas pu être supprimé")));
    EXPECT_TRUE(rendezVous().isEmpty());
    EXPECT_TRUE(calls.isEmpty());
}

// Marking twice adds two lines: an earlier completion is neither detected nor replaced. With an
// empty date and text the event also keeps its date of 20 March, unlike in the next test, where it
// moves.
TEST_F(CompleteEvent, AppendsACompletionLineEachTime)
{
    const qint32 num = addEvent(5, at(2026, 3, 20), kBefore, QStringLiteral("Paul"),
                                QStringLiteral("Relancer le client"));
    EXPECT_TRUE(MarquerEffectue(num, 5, QString(), QString()));
    EXPECT_TRUE(MarquerEffectue(num, 5, QString(), QString()));
    // The stored text is followed by a space and a line break before each completion line. Text
    // passed by the caller gets the line break without the space.
    EXPECT_EQ(row(num).detail, QStringLiteral("Relancer le client \r\n") + kDone +
                                   QStringLiteral(" \r\n") + kDone);
    EXPECT_EQ(row(num).dateEvenement, at(2026, 3, 20));
}

// With a company and a text given, the passed text takes the place of the stored one before the
// completion line is added, and an event planned for 2030 is brought back to the current day.
TEST_F(CompleteEvent, EditedTextOfTheCardReplacesTheStoredOne)
{
    state().setField(QStringLiteral("FormProspect.Num"), 5);
    state().setField(QStringLiteral("FormListeActions.Visible"), true);
    const qint32 num = addEvent(5, at(2030, 1, 1), kBefore, QStringLiteral("Paul"),
                                QStringLiteral("Rédiger la proposition"));
    // Both kinds of quote have to come back from the database unchanged; an apostrophe put raw
    // into an SQL string would end it early.
    const QString edited = QStringLiteral("Rédiger la proposition d'O'Neil \"v2\"");
    EXPECT_TRUE(MarquerEffectue(num, 5, QStringLiteral("01/01/2030"), edited));
    EXPECT_EQ(row(num).detail, edited + QStringLiteral("\r\n") + kDone);
    EXPECT_EQ(row(num).dateEvenement, at(2026, 3, 18));  // the task became history
    // The list is refreshed for 1 January 2030, the day the event leaves, not for its new date.
    // The last value of plusEnCours is 0 here and 1 after a delete.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("suiviSociete"),
                                  QStringLiteral("actualiserJour 2030-01-01"),
                                  QStringLiteral("plusEnCours 5 0")}));
}

// With company 0 the date acts as a check on the row: 21/03 is refused with a message, 20/03 is
// accepted even though the row also has a time of 09:00. The text argument is not used, and an
// empty date skips the check.
TEST_F(CompleteEvent, WithoutCompanyTheDayMustMatch)
{
    const qint32 num = addEvent(5, at(2026, 3, 20, 9), kBefore, QStringLiteral("Paul"),
                                QStringLiteral("Point"));
    MessageRecorder boxes;
    EXPECT_FALSE(MarquerEffectue(num, 0, QStringLiteral("21/03/2026"), QStringLiteral("ignoré")));
    EXPECT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(row(num).detail, "Point");
    EXPECT_TRUE(MarquerEffectue(num, 0, QStringLiteral("20/03/2026"), QStringLiteral("ignoré")));
    EXPECT_EQ(row(num).detail, QStringLiteral("Point \r\n") + kDone);
    EXPECT_TRUE(MarquerEffectue(num, 0, QString(), QString()));  // from the calendar
    EXPECT_TRUE(row(num).detail.endsWith(QStringLiteral(" \r\n") + kDone + QStringLiteral(" \r\n") + kDone));
}

// Two ways to fail, each giving false and one message: a number that matches no row, then a
// statement that cannot run because the table is gone. Neither refreshes a view.
TEST_F(CompleteEvent, FailuresAreReported)
{
    MessageRecorder boxes;
    EXPECT_FALSE(MarquerEffectue(999, 5, QString(), QString()));  // no such row
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown[0].texte.startsWith(
        QStringLiteral("Cet évènement n'a pas pu être marqué comme effectué.")));
    ASSERT_TRUE(OuvrirBase().execute(QStringLiteral("Drop table Evenements")));
    EXPECT_FALSE(MarquerEffectue(1, 5, QString(), QString()));
    EXPECT_EQ(boxes.shown.size(), 2);
    EXPECT_TRUE(calls.isEmpty());
}

// Slots go in half-hours from 09:00 and the first gap wins: events at 09:00 and 10:00 give 09:30.
// Events at 08:30 or midnight do not push the start back.
TEST_F(FreeSlot, FirstHourFromNineThatNoEventOccupies)
{
    const QDate day(2026, 3, 20);
    // Empties the table first, so a case sees only its own events; an empty list therefore stands
    // for a free day.
    const auto slotWith = [&](std::initializer_list<QTime> times) {
        db.execute(QStringLiteral("Delete from Evenements"));
        for (const QTime& t : times)
            addEvent(1, QDateTime(day, t), kBefore, QStringLiteral("Marc"), QStringLiteral("x"));
        return CreneauLibre(day);
    };
    EXPECT_EQ(slotWith({}), "09:00:00");
    EXPECT_EQ(slotWith({QTime(9, 0)}), "09:30:00");
    EXPECT_EQ(slotWith({QTime(9, 0), QTime(9, 30)}), "10:00:00");
    EXPECT_EQ(slotWith({QTime(9, 0), QTime(10, 0)}), "09:30:00");
    EXPECT_EQ(slotWith({QTime(9, 45)}), "09:00:00");
    EXPECT_EQ(slotWith({QTime(8, 30)}), "09:00:00");
    EXPECT_EQ(slotWith({QTime(0, 0), QTime(9, 0)}), "09:30:00");
    addEvent(1, QDateTime(day.addDays(1), QTime(9, 0)), kBefore, QStringLiteral("Marc"),
             QStringLiteral("x"));
    EXPECT_EQ(CreneauLibre(day.addDays(1)), "09:30:00");
    // Has to come last, as the cases above need the open base. The same day gave 09:30 just
    // before, so 09:00 shows that the occupied slot is no longer seen.
    BaseCommune().close();
    EXPECT_EQ(CreneauLibre(day.addDays(1)), "09:00:00");  // no base: the default
}

// A name is looked for after a word that introduces it, such as "chez", "Rappeler", "avec" or
// "Mme", among both companies and contacts. The result is the company's number, or -1 if nothing
// matches.
TEST_F(CompanyInText, NamesAfterCivilitiesLinkingWordsAndVerbs)
{
    const qint32 girard = addCompany(QStringLiteral("Transports Girard"));
    const qint32 lumiere = addCompany(QStringLiteral("Lumière"));
    const qint32 obrien = addCompany(QStringLiteral("O'Brien"));
    const qint32 roche = addCompany(QStringLiteral("Roche et fils"));
    const qint32 lafont = addCompany(QStringLiteral("Lafont SA"));
    addContact(girard, QStringLiteral("Durand"), QStringLiteral("Jacques"));
    // Stored with a hyphen and searched below as "Marie Laure Roche": hyphen and space must
    // compare equal, and the first name may come before the last name.
    addContact(roche, QStringLiteral("Roche"), QStringLiteral("Marie-Laure"));
    // Found through the first name alone in "Appeler avec Paul".
    addContact(lafont, QStringLiteral("Lafont"), QStringLiteral("Paul"));
    const struct {
        const char* text;
        qint32 expected;
    } cases[] = {
        {"Rappeler Durand", girard},
        {"RDV chez Lumière", lumiere},
        {"RDV chez Girard demain", girard},  // part of a company name
        {"RDV chez O'Brien", obrien},
        {"Mme Marie Laure Roche", roche},
        {"Appeler avec Paul", lafont},
        {"M Roy", -1},
        {"M 12rue", -1},
        {"Le 18/03/2026 vous avez écrit :\r\nRappeler Durand", girard},
        {"Rien à voir", -1},
        {"", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SocieteDansTexte(QString::fromUtf8(c.text)), c.expected) << c.text;
}

// Martin is the last name of two contacts and the first name of a third, so the word after it has
// to settle the choice.
TEST_F(CompanyInText, HomonymsAndFarWords)
{
    const qint32 a = addCompany(QStringLiteral("Alpha"));
    const qint32 b = addCompany(QStringLiteral("Beta"));
    const qint32 c = addCompany(QStringLiteral("Gamma"));
    addContact(a, QStringLiteral("Martin"), QStringLiteral("Luc"));
    addContact(b, QStringLiteral("Paul"), QStringLiteral("Martin"));
    addContact(c, QStringLiteral("Martin"), QStringLiteral("Anne"));
    // Matches the contact with last name Paul and first name Martin, so a full match in either
    // order beats the two that share only the last name.
    EXPECT_EQ(SocieteDansTexte(QStringLiteral("M Martin Paul")), b);
    // No contact is called Jules, which leaves the last name alone: Alpha and Gamma both fit, and
    // Gamma was added last.
    EXPECT_EQ(SocieteDansTexte(QStringLiteral("M Martin Jules")), c);  // the last one found
    // Twelve words come before "chez", which makes Alpha word 14. The company exists, so only the
    // distance explains the -1.
    const QString far = QStringLiteral("un deux trois quatre cinq six sept huit neuf dix onze "
                                       "douze chez Alpha");
    EXPECT_EQ(SocieteDansTexte(far), -1);
    bool ok = false;
    BaseCommune().close();
    // With a folder that does not exist the closed base cannot be opened again. Unmatched text
    // gives -1 too, so ok is what tells the caller that the search could not be made.
    state().Chemin = QStringLiteral("/nonexistent/folder");
    EXPECT_EQ(SocieteDansTexte(QStringLiteral("Rappeler Martin"), &ok), -1);
    EXPECT_FALSE(ok);
}
