// The SQL date text and the reading of dates as French users type them.
#include <QDir>
#include <QFile>
#include "DbTestSupport.h"
#include <gtest/gtest.h>

#include "database/SharedDatabase.h"
#include "database/DateText.h"
#include "database/SqlDate.h"
#include "platform/Paths.h"
#include "shared/Clock.h"
#include "shared/ProgramState.h"

using namespace orv;

namespace {

// The fixture starts each test in SQLite mode, with no connection file and a reset state, and
// mysqlMode() switches it during a test. The tests compare the date text written for each engine
// and the dates read from French input against tables of cases.
class SqlDate : public ::testing::Test {
protected:
    void SetUp() override
    {
        state().reset();
        QDir().mkpath(platform::commonDataFolder());
        QFile::remove(connexionOdbcFilePath());
    }
    void TearDown() override
    {
        QFile::remove(connexionOdbcFilePath());
        state().reset();
    }
    // No server is contacted: the tests only need EstMySQL() to become true, which takes both the
    // setting and the file.
    void mysqlMode()
    {
        state().setSetting(QStringLiteral("ODBCconnexion"),
                           QStringLiteral("ODBC;DRIVER=d;SERVER=s;DATABASE=b;UID=u;PWD=p;OPTION=3"));
        QFile f(connexionOdbcFilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x\r\n");
    }
    // Its mere presence fixes today at 15 December 2026. Texts that are no date then give
    // 12/15/2026, where the 15 can only be the day, and 15/03 without a year is read in 2026.
    FixedClock clock{QDateTime(QDate(2026, 12, 15), QTime(9, 5))};
};

}

TEST_F(SqlDate, EachBaseHasItsOrder)
{
    struct Case {
        const char* text;
        const char* embedded;
        const char* mysql;
    };
    // Input is read day first: 05.01.2025 is 5 January, written 2025-01-05 for SQLite and
    // 01/05/2025 for MySQL. A time of day is dropped.
    const Case cases[] = {
        {"15/03/2024", "2024-03-15", "03/15/2024"},
        {"15/03/2024 10:30:00", "2024-03-15", "03/15/2024"},
        {"05.01.2025", "2025-01-05", "01/05/2025"},
        {"1/2/2023", "2023-02-01", "02/01/2023"},
        {"2024-03-15 08:00:00", "2024-03-15", "03/15/2024"},
        // Not dates: today, month first, whatever the base.
        {"", "12/15/2026", "12/15/2026"},
        {"Dupont", "12/15/2026", "12/15/2026"},
        {"31/02/2024", "12/15/2026", "12/15/2026"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DateSQL(QString::fromUtf8(c.text)), QString::fromLatin1(c.embedded)) << c.text;
    // The SQLite loop has to come first, since only TearDown leaves the MySQL mode.
    mysqlMode();
    ASSERT_TRUE(EstMySQL());
    for (const Case& c : cases)
        EXPECT_EQ(DateSQL(QString::fromUtf8(c.text)), QString::fromLatin1(c.mysql)) << c.text;
}

TEST_F(SqlDate, RegionalReading)
{
    struct Case {
        const char* text;
        QDateTime expected;
    };
    // Two-digit years are given a century, 24 becoming 2024 and 85 becoming 1985. A time alone
    // falls on 30 December 1899, day zero of OLE dates. An impossible day or hour makes the whole
    // text invalid, never a partly read date.
    const Case cases[] = {
        {"15/03/2024", QDateTime(QDate(2024, 3, 15), QTime(0, 0))},
        {"15-03-24", QDateTime(QDate(2024, 3, 15), QTime(0, 0))},
        {"15/03/85", QDateTime(QDate(1985, 3, 15), QTime(0, 0))},
        {"15/03/2024 10:30", QDateTime(QDate(2024, 3, 15), QTime(10, 30))},
        {"15 mars 2024", QDateTime(QDate(2024, 3, 15), QTime(0, 0))},
        {"1er", QDateTime()},
        {"3 févr. 2025 14:00:05", QDateTime(QDate(2025, 2, 3), QTime(14, 0, 5))},
        {"15/03", QDateTime(QDate(2026, 3, 15), QTime(0, 0))},
        {"2024-03-15T08:09:10", QDateTime(QDate(2024, 3, 15), QTime(8, 9, 10))},
        {"10:30:00", QDateTime(QDate(1899, 12, 30), QTime(10, 30))},
        {"32/01/2024", QDateTime()},
        {"15/03/2024 25:00", QDateTime()},
        {"bonjour", QDateTime()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readRegionalDateTime(QString::fromUtf8(c.text)), c.expected) << c.text;
}

// A statement's literal is rewritten only when all of it is a date; a stored value is read as
// far as it makes one, for the engine's date functions. One table over both readings.
TEST(DateText, ALiteralIsADateOnlyWhenWholeAStoredValueAsFarAsItGoes)
{
    struct Cas {
        const char* texte;
        const char* litteral;  // read as a literal, month first; "" when no date
        const char* stocke;    // read as a stored value, day first
    };
    // A stored value drops a tail that is no time, such as +02:00 or a lone T, and 15/03/202410:20
    // splits after a four-digit year. A time that has begun must still be valid: 24:00 and 10:
    // give no date in either reading.
    const Cas cas[] = {
        {"2024-03-15 10:20:30", "2024-03-15 10:20:30", "2024-03-15 10:20:30"},
        {" 15/03/2024 ", "2024-03-15 00:00:00", "2024-03-15 00:00:00"},
        {"03/04/2024", "2024-03-04 00:00:00", "2024-04-03 00:00:00"},  // each in its order
        {"15.03.24 9:05", "2024-03-15 09:05:00", "2024-03-15 09:05:00"}, // month first gives none
        {"01-02-85", "1985-01-02 00:00:00", "1985-02-01 00:00:00"},
        {"2024-03-15T10:20:30.125", "2024-03-15 10:20:30", "2024-03-15 10:20:30"},
        {"2024-03-15 10:20:30+02:00", "", "2024-03-15 10:20:30"},
        {"2024-03-15 10:20:30.", "", "2024-03-15 10:20:30"},
        {"15/03/202410:20", "", "2024-03-15 10:20:00"},
        {"2024-03-0015", "", "2024-03-15 00:00:00"},
        {"15/03/024", "", "0024-03-15 00:00:00"},
        {"2024-03-15T", "", "2024-03-15 00:00:00"},
        {"2024-03-15 24:00", "", ""},
        {"2024-03-15 10:", "", ""},
        {"2024/03-15", "", ""},
        {"31/02/2024", "", ""},
        {"mars 2024", "", ""},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.texte);
        for (const auto& [lecture, attendu] : {std::pair{DateRead::Literal, c.litteral}, std::pair{DateRead::Stored, c.stocke}}) {
            QDate d;
            QTime t;
            // The order follows the reading, so 03/04/2024 is 4 March as a literal and 3 April as
            // a stored value.
            const SlashOrder ordre = lecture == DateRead::Literal ? SlashOrder::MonthFirst : SlashOrder::DayFirst;
            const bool lu = parseDateText(QString::fromUtf8(c.texte), ordre, d, t, lecture);
            // d and t count only when the parse succeeded. The format has no fraction, so the .125
            // case checks whole seconds only.
            EXPECT_EQ(lu ? QDateTime(d, t).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : QString(),
                      QString::fromUtf8(attendu))
                << (lecture == DateRead::Literal ? "literal" : "stored");
        }
    }
}
