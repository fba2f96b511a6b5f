// The reminders a person was given, in the base: the first copy of the program to write the
// row gives the reminder, the others (another connection here, as another workstation or a
// background run holds one) find it given.
#include "DbTestSupport.h"
#include "TestEnv.h"

#include <QDir>

#include "events/RappelsDonnes.h"

using namespace orv;

namespace {

class RappelsDonnes : public test::EngineTest {
protected:
    Reclamation reclamer(Database& base, qint32 num, const QDateTime& echeance, const QString& qui, GenreRappel g)
    {
        return reclamerRappel(base, num, echeance, qui, g, QDateTime(QDate(2026, 3, 18), QTime(10, 0)));
    }
    const QDateTime dix{QDate(2026, 3, 18), QTime(10, 10)};
};

}

TEST_P(RappelsDonnes, TheFirstCopyGivesEachReminderOnce)
{
    Database autre = autrePoste();
    ASSERT_TRUE(autre.open());
    const struct {
        const char* cas;
        Database* base;
        qint32 num;
        QDateTime echeance;
        const char* qui;
        GenreRappel genre;
        Reclamation attendu;
    } cas[] = {
        {"first seen", &db, 7, dix, "Paul", GenreRappel::DansUnQuartDHeure, Reclamation::Acquise},
        {"the same copy again", &db, 7, dix, "Paul", GenreRappel::DansUnQuartDHeure, Reclamation::DejaDonnee},
        {"another copy", &autre, 7, dix, "Paul", GenreRappel::DansUnQuartDHeure, Reclamation::DejaDonnee},
        {"the other kind", &autre, 7, dix, "Paul", GenreRappel::Immediat, Reclamation::Acquise},
        {"the other kind elsewhere", &db, 7, dix, "Paul", GenreRappel::Immediat, Reclamation::DejaDonnee},
        {"another person", &db, 7, dix, "Marc O'Neil", GenreRappel::DansUnQuartDHeure, Reclamation::Acquise},
        {"re-planned", &autre, 7, dix.addSecs(1800), "Paul", GenreRappel::DansUnQuartDHeure, Reclamation::Acquise},
        {"another event", &db, 8, dix, "Paul", GenreRappel::DansUnQuartDHeure, Reclamation::Acquise},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        EXPECT_EQ(reclamer(*c.base, c.num, c.echeance, QString::fromUtf8(c.qui), c.genre), c.attendu);
    }
    EXPECT_EQ(db.scalar(QStringLiteral("Select count(*) from RappelsDonnes")).toInt(), 5);
}

// A base made before the table existed (a background run that starts before the window has
// brought the base up to date) gets it at the first reminder.
TEST_P(RappelsDonnes, ABaseWithoutTheTableGetsIt)
{
    ASSERT_TRUE(db.execute(QStringLiteral("DROP TABLE RappelsDonnes"), {}, StatementForm::Native));
    Database autre = autrePoste();
    ASSERT_TRUE(autre.open());
    EXPECT_EQ(reclamer(autre, 7, dix, QStringLiteral("Paul"), GenreRappel::Immediat), Reclamation::Acquise);
    EXPECT_EQ(reclamer(db, 7, dix, QStringLiteral("Paul"), GenreRappel::Immediat), Reclamation::DejaDonnee);
}

// Old rows go; those of the days still reminded stay.
TEST_P(RappelsDonnes, RowsOfRemindersGivenDaysAgoGo)
{
    reclamerRappel(db, 1, dix.addDays(-5), QStringLiteral("Paul"), GenreRappel::Immediat, dix.addDays(-5));
    reclamerRappel(db, 2, dix, QStringLiteral("Paul"), GenreRappel::Immediat, dix);
    oublierRappelsAnciens(db, dix.addDays(-3));
    EXPECT_EQ(db.scalar(QStringLiteral("Select NumEvenement from RappelsDonnes")).toInt(), 2);
    EXPECT_EQ(db.scalar(QStringLiteral("Select count(*) from RappelsDonnes")).toInt(), 1);
}

ORV_BOTH_ENGINES(RappelsDonnes);

// A file the program may only read: the reminder is not lost, the copy's own memory decides.
TEST(RappelsDonnesLecture, ABaseThatCannotWriteLeavesItToTheCopy)
{
    SqliteTarget t;
    t.path = QDir(test::freshFolder(QStringLiteral("rappels-lecture"))).filePath(QStringLiteral("Lumacontact.dat"));
    t.createIfMissing = true;
    {
        Database ecriture = Database::sqlite(t);
        ASSERT_TRUE(ecriture.open());
        ASSERT_TRUE(ecriture.hasTable(QStringLiteral("RappelsDonnes")));
        ecriture.close();
    }
    t.readOnly = true;
    t.createIfMissing = false;
    Database lecture = Database::sqlite(t);
    ASSERT_TRUE(lecture.open());
    EXPECT_EQ(reclamerRappel(lecture, 7, QDateTime(QDate(2026, 3, 18), QTime(10, 10)), QStringLiteral("Paul"),
                             GenreRappel::Immediat, QDateTime(QDate(2026, 3, 18), QTime(10, 0))),
              Reclamation::SansBase);
}
