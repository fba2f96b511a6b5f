// Ages in years completed: the bounds of an age range against the age itself, every day of
// several years around leap days, so that a search and a card never disagree on one person.
#include "shared/Ages.h"

#include <gtest/gtest.h>

using namespace orv;

TEST(Ages, YearsCompletedOnTheBirthdayAndOnFirstMarchForTwentyNinthFebruary)
{
    const struct {
        QDate naissance, jour;
        int age;
    } cas[] = {
        {QDate(1986, 12, 15), QDate(2026, 12, 15), 40}, {QDate(1986, 12, 16), QDate(2026, 12, 15), 39},
        {QDate(1986, 12, 14), QDate(2026, 12, 15), 40}, {QDate(1996, 2, 29), QDate(2027, 2, 28), 30},
        {QDate(1996, 2, 29), QDate(2027, 3, 1), 31},    {QDate(1996, 2, 29), QDate(2028, 2, 29), 32},
        {QDate(2026, 12, 15), QDate(2026, 12, 15), 0},
    };
    for (const auto& c : cas)
        EXPECT_EQ(ageRevolu(c.naissance, c.jour), c.age) << c.naissance.toString(Qt::ISODate).toStdString() << " on "
                                                          << c.jour.toString(Qt::ISODate).toStdString();
}

// Every day of six years as "today", every birth date near the bounds of 30 to 40: a date lies
// between the bounds exactly when its age does.
TEST(Ages, BoundsOfARangeLetInExactlyItsAges)
{
    for (QDate jour(2023, 1, 1); jour < QDate(2029, 1, 1); jour = jour.addDays(1)) {
        const BornesNaissance b = bornesNaissance(30, 40, jour);
        const BornesNaissance seul = bornesNaissance(40, 40, jour);
        ASSERT_TRUE(b.depuis && b.avant && seul.depuis && seul.avant);
        for (const QDate& autour : {jour.addYears(-30), jour.addYears(-41)})
            for (QDate n = autour.addDays(-400); n < autour.addDays(400); n = n.addDays(1)) {
                const int age = ageRevolu(n, jour);
                const bool dedans = n >= *b.depuis && n < *b.avant;
                ASSERT_EQ(dedans, age >= 30 && age <= 40) << n.toString(Qt::ISODate).toStdString() << " on "
                                                          << jour.toString(Qt::ISODate).toStdString();
                ASSERT_EQ(n >= *seul.depuis && n < *seul.avant, age == 40);
            }
    }
    EXPECT_FALSE(bornesNaissance(30, std::nullopt, QDate(2026, 1, 1)).depuis);
    EXPECT_FALSE(bornesNaissance(std::nullopt, 40, QDate(2026, 1, 1)).avant);
}
