/*
 * Checks how French phrases are turned into a start time and a length. HeureDepuisTexte returns
 * text and falls back on the current time, so its expected values depend on the fixed clock;
 * DureeDepuisTexte returns minutes and falls back on 30. Most cases sit in tables where
 * neighbouring phrases differ by one word, to pin down which word decides.
 */
#include "EventTestSupport.h"

#include "events/EventParsers.h"

using namespace orv;
using orv::test::at;

namespace {

class TimeFromText : public orv::test::EventTest {};
class DurationFromText : public orv::test::EventTest {};

// The expected time is compared as text, not as a time: "9:00" from a stated hour and "08:30" from
// a meal are both exact, leading zero included.
struct TextCase {
    const char* text;
    const char* expected;
};

}  // namespace

// An hour as small as 3 is taken as afternoon (15:00) while 9 stays in the morning. Minutes are
// copied without padding, so "14h5" gives "14:5". After "pendant" or "durant" a number is a length
// and the clock's 10:00 is returned, but "pour 2h" is still read as 14:00.
TEST_F(TimeFromText, HoursPartsOfTheDayAndMeals)
{
    // The clock reads 10:00:00.
    const TextCase cases[] = {
        {"rdv à 14h30", "14:30"},
        {"rdv à 14h demain", "14:00"},
        {"rdv à 3h", "15:00"},
        {"à 9h", "9:00"},
        {"rdv 14 heures", "14:00"},
        {"à 14h5", "14:5"},
        {"14:30", "10:00"},  // no H: not read
        {"demain matin", "9:30"},
        {"cet après-midi", "14:00"},
        {"ce soir", "17:00"},
        {"à midi", "12:00"},
        {"matin à 11h", "11:00"},
        {"le matin de bonne heure", "10:00"},
        {"RTT", "9:00"},
        {"congés", "9:00"},
        {"maternité", "9:00"},
        {"pendant 2h", "10:00"},
        {"durant 2h", "10:00"},
        {"pour 2h", "14:00"},
        {"déjeuner", "12:30"},
        {"petit déjeuner", "08:30"},
        {"dîner", "19:30"},
        {"déjeuner à 13h", "13:00"},
        {"appeler le client", "10:00"},
        {"", "10:00"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(HeureDepuisTexte(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected))
            << c.text;
}

TEST_F(TimeFromText, DelaysAndUrgency)
{
    // The 20 seconds tell two results apart: a stated delay keeps them (12:00:20), while urgency
    // gives 10:00:20 + 28:48 = 10:29:08, cut to "10:29".
    Clock::setFixed(at(2026, 3, 18, 10, 0, 20));
    EXPECT_EQ(HeureDepuisTexte(QStringLiteral("dans 2 heures")), "12:00:20");
    EXPECT_EQ(HeureDepuisTexte(QStringLiteral("dans 30 minutes")), "10:30:20");
    EXPECT_EQ(HeureDepuisTexte(QStringLiteral("ds 30 mn")), "10:30:20");
    EXPECT_EQ(HeureDepuisTexte(QStringLiteral("urgent")), "10:29");  // + 28 min 48 s
    EXPECT_EQ(HeureDepuisTexte(QStringLiteral("à traiter immédiatement")), "10:29");
    EXPECT_FALSE(sansHeure(HeureDepuisTexte(QStringLiteral("urgent"))));
    // Without a time in the text the clock's own time is returned, and sansHeure lets a caller
    // recognise that fallback.
    EXPECT_TRUE(sansHeure(HeureDepuisTexte(QStringLiteral("appeler le client"))));
    // Only the header of a scheduled entry is skipped; a reply cut that leaves nothing
    // gives an empty text.
    EXPECT_EQ(HeureDepuisTexte(QStringLiteral(
                  "Le 18/03/2026 vous avez écrit :\r\nRéunion avec le directeur à 16h")),
              "16:00");
    // Differs from an empty input, which gives the clock's time.
    EXPECT_EQ(HeureDepuisTexte(QStringLiteral("vous avez écrit :")), QString());
}

TEST_F(TimeFromText, OnlyTheFirstWordsAreScanned)
{
    // "14h" becomes "14 H": the number must stand at word 21 or before.
    const QString twenty = QStringLiteral("mot ").repeated(20);
    EXPECT_EQ(HeureDepuisTexte(twenty + QStringLiteral("14h")), "14:00");
    // One more word moves the number to word 22, out of reach, so the clock's 10:00 is returned.
    EXPECT_EQ(HeureDepuisTexte(twenty + QStringLiteral("mot 14h")), "10:00");
}

// The kind of event sets the length when none is stated. An appointment takes precedence over its
// subject: "Formation Excel" lasts 180 but "RDV formation" 60. Leave counts 620 for a whole day
// and 240 for a morning or an afternoon.
TEST_F(DurationFromText, KeywordsAndDaysOff)
{
    const struct {
        const char* text;
        int minutes;
    } cases[] = {
        {"", 30},
        {"Voir le stock", 30},
        {"Déjeuner avec le client", 60},
        {"Dîner", 90},
        {"Facture à envoyer", 15},
        {"Formation Excel", 180},
        {"RDV formation", 60},
        {"Rappeler Durand", 15},
        {"Congés", 620},
        {"RTT le matin", 240},
        {"RTT l'après-midi", 240},
        {"Congés toute la journée", 620},
        {"Congés toute la matinée", 240},
        {"Maternité", 620},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DureeDepuisTexte(QString::fromUtf8(c.text)), c.minutes) << c.text;
    // A leave text of 100 characters or more keeps the default.
    EXPECT_EQ(DureeDepuisTexte(QStringLiteral("Congés ") + QStringLiteral("x").repeated(95)), 30);
}

// Days count 24 hours, weeks 7 days and months 30 days: 3 x 7 x 1440 = 30240. Date spans include
// both ends, so 12 to 15 March is 4 days, 5760. Half minutes go to the even number: 90 seconds
// give 2, 30 seconds give 0. Hour spans that run backwards or last ten hours fall back to 60, and
// a huge length stops at the largest 32-bit integer.
TEST_F(DurationFromText, StatedLengthsAndSpans)
{
    const struct {
        const char* text;
        int minutes;
    } cases[] = {
        {"Réunion de 9h30 à 11h30", 120},
        {"Réunion de 9h30 à 11h", 90},
        {"Réunion de 9h15 à 11h", 120},  // "9h15" counts as 9
        {"Réunion de 14h à 9h", 60},
        {"Permanence de 8h à 18h", 60},
        {"Formation pendant 2 jours", 2880},
        {"Appel pendant une demi heure", 30},
        {"Rendez-vous pendant 1h30", 90},
        {"Durée 3/4h", 45},
        {"Durée 1/4 h", 15},
        {"Pendant 14 heures", 840},
        {"pendant 12 heures", 720},
        {"pendant deux heures", 120},
        {"Pendant 90 secondes", 2},
        {"pendant 30 secondes", 0},
        {"Mission pendant 3 semaines", 30240},
        {"Détachement pendant 2 mois", 86400},
        {"Stage pendant une demi journée", 720},
        {"Congés du 12 mars au 15 mars", 5760},
        {"Réunion pendant 2h pour le budget", 120},
        {"Réunion pour faire le point pendant 2h", 90},  // "pour" ends the text read
        {"Projet pendant 99999999 ans", 2147483647},
        // A length is read only after a duration word: "prévoir" is none.
        {"entretien jeudi 14h avec Mme Dubois, prévoir 1h30", 30},
        {"entretien jeudi 14h avec Mme Dubois, durée 1h30", 90},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DureeDepuisTexte(QString::fromUtf8(c.text)), c.minutes) << c.text;
}

TEST_F(DurationFromText, OnlyTheBeginningOfALongTextIsRead)
{
    const QString filler = QStringLiteral("x ").repeated(80);  // 160 characters
    // "pendant" starts at character 161 and is not reached, hence the default of 30. In the next
    // check "durée" opens the text, and the same "2 heures" is then found behind the filler.
    EXPECT_EQ(DureeDepuisTexte(filler + QStringLiteral("pendant 2 heures")), 30);
    EXPECT_EQ(DureeDepuisTexte(QStringLiteral("durée : ") + filler +
                               QStringLiteral("pendant 2 heures")),
              120);
}
