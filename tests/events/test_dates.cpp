/*
 * Tables of French phrases, each paired with the day it was typed and the exact text
 * DateDepuisTexte must return, pin down how typed wording becomes an event date. The checks
 * compare strings, not dates, so zero padding and impossible days such as 45/3/2026 are part of
 * what is fixed. The result depends on the clock, on the "WE" setting and on the fields of
 * FormAction, which the tests set before calling. The last tests cover the neighbouring readers:
 * dates and times read back from text, the Outlook marker, and the removal of header lines.
 */
#include "EventTestSupport.h"

#include "events/EventParsers.h"
#include "events/EventText.h"

using namespace orv;
using orv::test::at;

namespace {

class DateFromText : public orv::test::EventTest {};

struct DateCase {
    QDateTime now;
    const char* text;
    const char* expected;
};

// Sets the clock before each phrase is read, because most results are counted from the current
// day. The clock stays on the last case's day after the call, so a direct check placed after it
// must not assume the fixture's day.
void checkAll(std::initializer_list<DateCase> cases)
{
    for (const DateCase& c : cases) {
        Clock::setFixed(c.now);
        EXPECT_EQ(DateDepuisTexte(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected))
            << c.text << " typed on " << c.now.toString(Qt::ISODate).toStdString();
    }
}

// A Wednesday, which the weekday cases count from: "jeudi" is the next day, 19 March, "mardi" is
// the 24th, and "mercredi" is a full week on, the 25th.
const QDateTime wed = at(2026, 3, 18);

}  // namespace

TEST_F(DateFromText, FixedPhrasesAndDelays)
{
    // Delays in months are counted as 30 days, not by calendar month: 18 March + 30 days is 17
    // April, and "ds 2 mois" adds 60 days and gives 17 May. Only certain counts are recognised:
    // "deux jours", "10j" and "15j" move the day, while "quatre jours" and "12j" fall through to
    // today. "aujourd'hui" gives the month without a leading zero, unlike the other phrases.
    checkAll({
        {wed, "demain", "19/03/2026"},
        {wed, "après-demain", "20/03/2026"},
        {wed, "avant-hier", "16/03/2026"},
        {wed, "hier", "17/03/2026"},
        {wed, "la semaine prochaine", "25/03/2026"},
        {wed, "le mois prochain", "17/04/2026"},
        {wed, "mois prochain", "18/03/2026"},  // not a fixed phrase without "le"
        {wed, "aujourd'hui", "18/3/2026"},
        {wed, "dans 3 semaines", "08/04/2026"},
        {wed, "dans deux jours", "20/03/2026"},
        {wed, "dans quatre jours", "18/03/2026"},
        {wed, "dans 10j", "28/03/2026"},
        {wed, "dans 15j", "02/04/2026"},
        {wed, "dans 12j", "18/03/2026"},
        {wed, "ds 2 mois", "17/05/2026"},
        {wed, "dans 1 an", "18/03/2027"},
    });
}

TEST_F(DateFromText, DayAndMonth)
{
    // With a month name, the month decides the year: on 31 March, 12 March is 19 days past but
    // keeps 2026, while on 2 April it moves to 2027. With a month in digits, the distance counts:
    // "le 5 003" is 13 days back and stays in 2026, "rdv le 1 003" is 17 days back and goes to
    // 2027. The digits are copied as typed, hence "003" in the result, and a day such as 45 is not
    // checked against the month.
    checkAll({
        {wed, "rdv le 12 mars", "12/3/2026"},
        {at(2026, 1, 5), "le 12 mars", "12/3/2026"},
        {at(2026, 4, 2), "le 12 mars", "12/3/2027"},
        {at(2026, 3, 31), "le 12 mars", "12/3/2026"},
        {wed, "le 1er mars", "1/3/2026"},
        {wed, "jeudi 5 mars", "5/3/2026"},
        {at(2026, 4, 2), "le 12 03 rdv", "12/03/2026"},  // the first words win over the year
        {wed, "rdv 12 03", "12/03/2026"},
        {wed, "le 5 003 2011", "5/3/2011"},
        {wed, "le 5 003", "5/003/2026"},
        {wed, "rdv le 1 003", "1/003/2027"},  // more than 15 days ago: next year
        {wed, "le 45 mars", "45/3/2026"},
    });
}

TEST_F(DateFromText, DayNumberAlone)
{
    // A day number still to come is taken in the current month. One already past is moved on by a
    // number of days, so it need not keep its number: 3 January + 30 is 2 February, 12 March + 30
    // is 11 April, and 3 February + 31 is 6 March, or 5 March in the leap year 2028. "le 31" typed
    // in April runs over into 1 May. A number followed by "h" is an hour and leaves today.
    checkAll({
        {at(2026, 1, 20), "le 3", "02/02/2026"},
        {at(2026, 2, 20), "le 3", "06/03/2026"},
        {at(2028, 2, 20), "le 3", "05/03/2028"},
        {at(2026, 1, 20), "le 25", "25/01/2026"},
        {at(2026, 4, 10), "le 31", "01/05/2026"},
        {at(2026, 1, 20), "le 20", "20/01/2026"},  // no day from the rule: today
        {wed, "du 12 au 15 mars", "11/04/2026"},  // the earliest position: "du 12"
        {wed, "le 12h", "18/03/2026"},
        {wed, "le 12 h", "18/03/2026"},
    });
}

// A time written after a weekday or "le" names the hour: the weekday (or the other rules)
// give the day, never the hour's digits read as a day of the month.
TEST_F(DateFromText, TimeAfterWeekdayIsNoDayOfTheMonth)
{
    checkAll({
        {wed, "réunion mardi 10h30", "24/03/2026"},
        {wed, "mardi 10h", "24/03/2026"},
        {wed, "RDV vendredi 9h15 chez le client", "20/03/2026"},
        {at(2026, 3, 24), "réunion mardi 10h30", "31/03/2026"},  // today's weekday: a week on
        {wed, "rdv le 20h30", "18/03/2026"},
        // A day number after a weekday is still a day, and a month after it still a date.
        {wed, "mardi 24", "24/03/2026"},
        {wed, "mardi 24 mars 10h30", "24/3/2026"},
        {wed, "jeudi 5 mars", "5/3/2026"},
        {wed, "le 20 à 10h30", "20/03/2026"},
    });
}

TEST_F(DateFromText, MonthPeriodsAndWholeDates)
{
    // Each period word stands for a fixed day: "début" the 5th, "en" the 10th, "mi" the 15th,
    // "fin" the 25th. A month already over goes to the next year, so "fin avril" typed on 4 May
    // 2026 gives 2027. The year 2030 is taken from the text, but 2009 is not and the current year
    // is used.
    checkAll({
        {wed, "en mars 2030", "10/3/2030"},
        {at(2026, 5, 4), "fin avril", "25/4/2027"},
        {at(2026, 5, 4), "début mai", "5/5/2026"},
        {wed, "début mai 2030", "05/5/2030"},
        {wed, "mi juin 2009", "15/6/2026"},
        {wed, "12/03/2027", "12/03/2027"},
        {wed, "12.03.2027", "12/03/2027"},
        {wed, "7/4/27", "07/04/2027"},
        {wed, "livré le 7/4/27", "7/4/2026"},  // "le 7 4" comes first
        {wed, "06 12 34 56 78", "18/03/2026"},  // a phone number is no date
    });
}

TEST_F(DateFromText, WeekdaysUndatedTasksAndFallbacks)
{
    // 01/01/2030 is the day given to a task that names no date. Naming an hour, as in "à 15h",
    // brings the same task back to today. In the last two rows the date inside the "a écrit :"
    // header is passed over and "demain" below or after it decides.
    checkAll({
        {wed, "jeudi", "19/03/2026"},
        {wed, "mercredi", "25/03/2026"},  // today's weekday: a week later
        {wed, "tous les lundis jusqu'au 30 juin", "23/03/2026"},
        {wed, "appeler le fournisseur", "01/01/2030"},
        {wed, "Concernant le dossier Dupont envoyer la facture", "01/01/2030"},
        {wed, "appeler le fournisseur à 15h", "18/03/2026"},
        {wed, "ne pas rappeler", "18/03/2026"},
        {wed, "réunion d'équipe", "18/03/2026"},
        {wed, "", "18/03/2026"},
        {wed, "Le 12 mai, Paul a écrit : demain", "19/03/2026"},
        {wed, "Le 18/03/2026 vous avez écrit :\r\nRDV avec le directeur demain", "19/03/2026"},
    });
}

TEST_F(DateFromText, EventCardDayIsTheLastFallback)
{
    // The clock is not set in this test, so the expected days rest on the fixture's own day, 18
    // March 2026. The field counts only while FormAction is visible, and a date found in the text
    // goes before it.
    state().setField(QStringLiteral("FormAction.Visible"), true);
    state().setField(QStringLiteral("FormAction.JourJ"), QStringLiteral("20/12/2026"));
    EXPECT_EQ(DateDepuisTexte(QStringLiteral("réunion d'équipe")), "20/12/2026");
    EXPECT_EQ(DateDepuisTexte(QStringLiteral("demain")), "19/03/2026");
    // 01/01/2030, the day of undated tasks, is not taken over from the card: the result is today
    // again.
    state().setField(QStringLiteral("FormAction.JourJ"), QStringLiteral("01/01/2030"));
    EXPECT_EQ(DateDepuisTexte(QStringLiteral("réunion d'équipe")), "18/03/2026");
    state().setField(QStringLiteral("FormAction.JourJ"), QStringLiteral("20/12/2026"));
    state().setField(QStringLiteral("FormAction.Visible"), false);
    EXPECT_EQ(DateDepuisTexte(QStringLiteral("réunion d'équipe")), "18/03/2026");
}

TEST_F(DateFromText, WeekEndsOffMoveFoundDaysToMonday)
{
    state().setSetting(QStringLiteral("WE"), QStringLiteral("1"));
    checkAll({
        {at(2026, 3, 20), "demain", "23/03/2026"},       // Friday: Saturday becomes Monday
        {at(2026, 3, 21), "aujourd'hui", "23/03/2026"},  // a Saturday
        {at(2026, 3, 21), "demain", "23/03/2026"},       // Sunday becomes Monday
        {wed, "samedi", "21/03/2026"},                   // a weekday name is kept
        {wed, "le 31 février", "31/2/2027"},             // not a date: not moved
        {wed, "demain", "19/03/2026"},
    });
    // With the setting off, the same Friday phrase keeps its Saturday, 21 March, which shows that
    // the move to Monday came from "WE" and not from the phrase.
    state().setSetting(QStringLiteral("WE"), QStringLiteral("0"));
    checkAll({{at(2026, 3, 20), "demain", "21/03/2026"}});
}

TEST(EventDateTexts, ReadBackInDayMonthOrder)
{
    EXPECT_EQ(readEventDate(u"5/3/2027"), QDate(2027, 3, 5));
    EXPECT_EQ(readEventDate(u"05/03/27 14:00"), QDate(2027, 3, 5));
    EXPECT_EQ(readEventDate(u"2027-03-05"), QDate(2027, 3, 5));
    EXPECT_EQ(readEventDate(u"03/25/2027"), QDate(2027, 3, 25));  // month/day when only it fits
    EXPECT_FALSE(readEventDate(u"31/2/2027").isValid());
    // The second argument makes the reader tolerant: a day past the end of the month is brought
    // back to its last day, and letters after the month's digits are dropped, so "12H30" is read
    // as month 12. Without it, the 31st of February stays invalid.
    EXPECT_EQ(readEventDate(u"31/2/2027", true), QDate(2027, 2, 28));
    EXPECT_EQ(readEventDate(u"5/12H30/2026", true), QDate(2026, 12, 5));
    EXPECT_FALSE(readEventDate(u"demain").isValid());
    EXPECT_FALSE(readEventDate(u"").isValid());
    EXPECT_EQ(readEventTime(u"9:30"), QTime(9, 30));
    EXPECT_EQ(readEventTime(u"14:5"), QTime(14, 5));
    EXPECT_EQ(readEventTime(u"09:30:15"), QTime(9, 30, 15));
    EXPECT_FALSE(readEventTime(u"25:00").isValid());
    // Hours alone are not a time; at least the minutes must follow.
    EXPECT_FALSE(readEventTime(u"12").isValid());
}

TEST(EventDetailMarkers, OutlookIdentifierAndTextBeforeIt)
{
    // The identifier runs from "(OTL" to the first closing bracket, so the "x)" after it is left
    // out. If the bracket is missing it runs to the end of the text, and an ordinary bracket such
    // as "(note)" is not taken for the marker.
    EXPECT_EQ(outlookItemId(QStringLiteral("RDV\r\n(OTL00AB)x)")), "00AB");
    EXPECT_EQ(outlookItemId(QStringLiteral("RDV (note)\r\n(OTL7")), "7");
    EXPECT_EQ(outlookItemId(QStringLiteral("RDV")), QString());
    // Only the marker is cut off; the line break before it stays in the text.
    EXPECT_EQ(sansMarqueurOutlook(QStringLiteral("RDV\r\n(OTL00AB)")), "RDV\r\n");
}

// The typed words under the lines the program put before them; a line that only ends like a
// header further down is the user's.
TEST(EventDetailMarkers, TypedTextWithoutTheProgramsOwnFirstLines)
{
    // In the last row nothing follows the header, so the text comes back whole instead of empty.
    const struct {
        const char* detail;
        const char* tape;
    } cas[] = {
        {"RDV Durand", "RDV Durand"},
        {"Le 17/03/2026 vous avez écrit :\r\nRDV Durand", "RDV Durand"},
        {"Planification modifiée par Paul\r\nLe 17/03/2026 vous avez écrit :\r\nRDV Durand\r\nsalle B", "RDV Durand\r\nsalle B"},
        {"Planification modifiée par Paul\r\nPoint budget", "Point budget"},
        {"Point budget\r\nLe client m'a dit vous avez écrit :\r\nsuite", "Point budget\r\nLe client m'a dit vous avez écrit :\r\nsuite"},
        {"Le 17/03/2026 vous avez écrit :", "Le 17/03/2026 vous avez écrit :"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(texteTape(QString::fromUtf8(c.detail)), QString::fromUtf8(c.tape)) << c.detail;
}
