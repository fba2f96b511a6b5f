/*
 * Checks three unrelated helpers: stepping a date by a month, the in-place Shell sort, and the
 * setting that tells the embedded browser which engine to emulate. Most tests run a table of
 * cases, and the failure message prints the inputs so that the failing row can be found. Month
 * stepping depends on a reference date and the clock, both shared outside the tests, so the
 * reference is cleared after each of those tests and today is pinned where it matters. The browser
 * tests replace the registry with two INI files, one for the machine and one for the user, and
 * compare what is read from the first with what is written to the second.
 */
#include "TestEnv.h"
#include "platform/Paths.h"
#include "shared/BrowserSetting.h"
#include "shared/Clock.h"
#include "shared/MonthStep.h"

#include <QFile>
#include <QSettings>
#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <vector>

using namespace orv;

// ---------------------------------------------------------------- month stepping

class MonthStep : public ::testing::Test {
protected:
    // A null date clears the reference, which outlives a test; otherwise the day set here would
    // steer the steps of the next one.
    void TearDown() override { setDateReference(QDateTime()); }
};

TEST_F(MonthStep, KeepsTheReferenceDay)
{
    // The result takes its day from the reference, cut to the length of the target month, and the
    // day of the starting date plays no part. With a reference on the 31st, 29 February steps to
    // 31 March, not 29 March, so a short month does not wear the day down. The rows also cover the
    // turn of the year both ways, and the century rule: 2000 has a 29 February, 2100 has none.
    const struct {
        QDate reference;
        bool forward;
        QDate from;
        QDate expected;
    } cases[] = {
        {{2024, 1, 31}, true, {2024, 1, 1}, {2024, 2, 29}},
        {{2024, 1, 31}, true, {2024, 1, 31}, {2024, 2, 29}},
        {{2024, 1, 31}, true, {2024, 2, 29}, {2024, 3, 31}},
        {{2024, 1, 31}, true, {2024, 3, 31}, {2024, 4, 30}},
        {{2024, 1, 31}, false, {2024, 3, 31}, {2024, 2, 29}},
        {{2023, 1, 31}, true, {2023, 1, 10}, {2023, 2, 28}},
        {{2100, 1, 31}, true, {2100, 1, 5}, {2100, 2, 28}},
        {{2000, 1, 31}, true, {2000, 1, 5}, {2000, 2, 29}},
        {{2024, 5, 10}, true, {2024, 3, 28}, {2024, 4, 10}},
        {{2024, 5, 31}, true, {2023, 12, 3}, {2024, 1, 31}},
        {{2024, 5, 31}, false, {2024, 1, 3}, {2023, 12, 31}},
        {{2024, 5, 31}, false, {2024, 10, 3}, {2024, 9, 30}},
    };
    for (const auto& c : cases) {
        setDateReference(c.reference);
        const QDate got = c.forward ? MoisSuivant(c.from) : MoisPrecedent(c.from);
        EXPECT_EQ(got, c.expected) << c.reference.toString(Qt::ISODate).toStdString() << " "
                                   << c.from.toString(Qt::ISODate).toStdString();
    }
}

TEST_F(MonthStep, TimePartIsDropped)
{
    // Neither time may leak into the result: 23:59 on the 15th must not tip the step into another
    // day.
    setDateReference(QDateTime(QDate(2024, 1, 31), QTime(18, 30)));
    const QDate got = MoisSuivant(QDateTime(QDate(2024, 1, 15), QTime(23, 59)));
    EXPECT_EQ(got, QDate(2024, 2, 29));
}

TEST_F(MonthStep, EmptyReferenceTakesToday)
{
    // Pins today to 31 May 2024, so that the day taken from the clock is known and long enough to
    // be cut in June.
    FixedClock clock(QDateTime(QDate(2024, 5, 31), QTime(10, 0)));
    // Two values count as empty: a null date, and midnight on 30 December 1899, the zero of OLE
    // Automation dates. The second pass also has to wipe the day that the first one stored.
    for (const QDateTime& empty : {QDateTime(), QDateTime(QDate(1899, 12, 30), QTime(0, 0))}) {
        setDateReference(empty);
        EXPECT_TRUE(dateReferenceEmpty());
        // The step itself fills the reference from the clock. Day 31 is cut to 30 for June, but
        // the stored day stays 31, which is why the next step reaches 31 July.
        EXPECT_EQ(MoisSuivant(QDate(2024, 5, 2)), QDate(2024, 6, 30));
        EXPECT_FALSE(dateReferenceEmpty());  // today's day, 31, is kept for the next steps:
        EXPECT_EQ(MoisSuivant(QDate(2024, 6, 30)), QDate(2024, 7, 31));
    }
}

// ---------------------------------------------------------------- Shell sort

TEST(TriShell, SortsTheRangeOnly)
{
    // Both bounds are inclusive indexes, and -1 stands for the matching end of the array. Bounds 1
    // and 2 on 5, 9, 3, 1 swap only the 9 and the 3. A bound past the end cancels the sort instead
    // of being clamped: clamping 1 to 7 would have given 5, 1, 3, 9.
    const struct {
        std::vector<int> values;
        int low, high;
        std::vector<int> expected;
    } cases[] = {
        {{5, 3, 9, 1}, -1, -1, {1, 3, 5, 9}},
        {{5, 9, 3, 1}, 1, 2, {5, 3, 9, 1}},
        {{5, 9, 3, 1}, 0, -1, {1, 3, 5, 9}},
        {{5, 9, 3, 1}, -1, 1, {5, 9, 3, 1}},
        {{5, 9, 3, 1}, 2, 2, {5, 9, 3, 1}},   // one element
        {{5, 9, 3, 1}, 3, 1, {5, 9, 3, 1}},   // high below low
        {{5, 9, 3, 1}, 1, 7, {5, 9, 3, 1}},   // outside the array: left alone
        {{}, -1, -1, {}},
        {{2, 2, 1, 1}, -1, -1, {1, 1, 2, 2}},
    };
    for (const auto& c : cases) {
        std::vector<int> v = c.values;
        TriShell(v, c.low, c.high);
        EXPECT_EQ(v, c.expected) << c.low << " " << c.high;
    }
}

TEST(TriShell, MatchesAnOrdinarySortOnLongArrays)
{
    // The fixed seed gives the same numbers on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (int n : {2, 5, 13, 14, 41, 200, 1000}) {
        // Values run from -250 to 249, so negatives are covered, and the array of 1000 must
        // contain duplicates since only 500 values exist. The remainder is made signed before 250
        // is taken off, because the generator returns unsigned numbers.
        QList<qint64> v;
        for (int i = 0; i < n; ++i)
            v.append(static_cast<qint64>(rng() % 500) - 250);
        QList<qint64> expected = v;
        std::sort(expected.begin(), expected.end());
        TriShell(v);
        EXPECT_EQ(v, expected) << n;
    }
}

TEST(TriShell, TextsCompareByCharacterCode)
{
    // The order is that of the code units, B 66, a 97, b 98, é 233; a dictionary order would not
    // put the capital B before the a.
    QStringList v{QStringLiteral("b"), QStringLiteral("B"), QStringLiteral("é"),
                  QStringLiteral("a")};
    TriShell(v);
    EXPECT_EQ(v, (QStringList{QStringLiteral("B"), QStringLiteral("a"), QStringLiteral("b"),
                              QStringLiteral("é")}));
}

// ---------------------------------------------------------------- browser engine setting

TEST(BrowserSetting, RegistryValueText)
{
    // The type is the Windows registry type code, and the size counts the closing zero of a text:
    // nine characters and the zero make 10. A text stored without that zero keeps its last
    // character. A number is read low byte first and padded to eight hex digits, so 01 02 03 FF
    // gives FF030201. Types outside 1 to 10 give an empty text.
    const struct {
        QByteArray data;
        int type;
        int size;
        const char* text;
    } cases[] = {
        {QByteArray("11.0.9600\0", 10), 1, 10, "11.0.9600"},
        {QByteArray("9.0", 3), 1, 3, "9.0"},
        {QByteArray("x"), 2, 1, "[expand sz]\r\n"},
        {QByteArray("x"), 3, 1, "[binary]"},
        {QByteArray("\x0b\0\0\0", 4), 4, 4, "&H0000000B"},
        {QByteArray("\x01\x02\x03\xff", 4), 4, 4, "&HFF030201"},
        {QByteArray(), 5, 0, "[dword big endian]"},
        {QByteArray(), 6, 0, "[link]"},
        {QByteArray(), 7, 0, "multi sz"},
        {QByteArray(), 8, 0, "[resource list]"},
        {QByteArray(), 9, 0, "[full resource descriptor]"},
        {QByteArray(), 10, 0, "[resource requirements list]"},
        {QByteArray("x"), 11, 1, ""},
        {QByteArray("x"), 0, 1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TexteValeurRegistre(c.data, c.type, c.size), QString::fromLatin1(c.text))
            << c.type;
    // Texts are decoded one byte per character, E9 being é, and not as UTF-8, where these bytes
    // would be invalid.
    EXPECT_EQ(TexteValeurRegistre(QByteArray("\xe9t\xe9\0", 4), 1, 4), QStringLiteral("été"));
}

// Keeps both registry halves in INI files, so the functions under test can be given stores whose
// content is known.
class BrowserEmulation : public ::testing::Test {
protected:
    // Tests also call this in mid-course to replace both stores before another case.
    void SetUp() override
    {
        const QString folder = test::freshFolder(QStringLiteral("registry"));
        machine = std::make_unique<QSettings>(folder + QStringLiteral("/machine.ini"),
                                              QSettings::IniFormat);
        user = std::make_unique<QSettings>(folder + QStringLiteral("/user.ini"),
                                           QSettings::IniFormat);
    }
    void setVersion(const QString& name, const QVariant& value)
    {
        machine->setValue(QLatin1String(BrowserVersionKey) + QLatin1Char('/') + name, value);
    }
    // QSettings has no empty groups, so the key can only exist through a value inside it; another
    // program's entry serves for that.
    void createUserKey()
    {
        user->setValue(QLatin1String(BrowserEmulationKey) + QStringLiteral("/autre.exe"), 9000);
    }
    // Gives an invalid QVariant when the program has no entry, which tells "nothing written" from
    // a written zero.
    QVariant written() const
    {
        return user->value(QLatin1String(BrowserEmulationKey) + QLatin1Char('/')
                           + platform::programName() + QStringLiteral(".exe"));
    }
    std::unique_ptr<QSettings> machine, user;
};

TEST_F(BrowserEmulation, ValueFollowsTheMajorVersion)
{
    // Versions 8 to 11 have their own emulation value; anything else, 12 and 0 included, falls
    // back to 7000. The version is the leading number, after spaces if there are some, so "v11"
    // gives 0. The value name must match in case, and the older "Version" value is not consulted.
    const struct {
        const char* name;  // nullptr: no version value
        QVariant value;
        int version;
        int emulation;
    } cases[] = {
        {"svcVersion", QStringLiteral("11.0.9600.17843"), 11, 11001},
        {"svcVersion", QStringLiteral("10.0.9200.16384"), 10, 10000},
        {"svcVersion", QStringLiteral("9.0"), 9, 9000},
        {"svcVersion", QStringLiteral("8"), 8, 8000},
        {"svcVersion", QStringLiteral("12.0"), 12, 7000},
        {"svcVersion", QStringLiteral(" 11.0"), 11, 11001},
        {"svcVersion", QStringLiteral("v11"), 0, 7000},
        {"svcVersion", 11, 11, 11001},  // stored as a 32-bit number
        {"SvcVersion", QStringLiteral("11.0"), 0, 7000},
        {"Version", QStringLiteral("9.11.9600"), 0, 7000},
        {nullptr, QVariant(), 0, 7000},
    };
    for (const auto& c : cases) {
        // Without new stores, the rows with another name or no name would still find the
        // svcVersion of an earlier row.
        SetUp();
        if (c.name)
            setVersion(QString::fromLatin1(c.name), c.value);
        // Needed in each row, since nothing is written when the user key is absent.
        createUserKey();
        EXPECT_EQ(VersionInternetExplorer(*machine), c.version) << c.value.toString().toStdString();
        EXPECT_TRUE(ReglerEmulationNavigateur(*user, *machine));
        EXPECT_EQ(written().toInt(), c.emulation) << c.value.toString().toStdString();
    }
}

TEST_F(BrowserEmulation, NothingWrittenWithoutTheUserKeyOrWithAnEmptyVersion)
{
    setVersion(QStringLiteral("svcVersion"), QStringLiteral("11.0"));
    // A missing user key is not a failure: the call still returns true.
    EXPECT_TRUE(ReglerEmulationNavigateur(*user, *machine));
    EXPECT_TRUE(user->allKeys().isEmpty());  // the key is not created

    SetUp();
    // An empty version differs from a missing one: both read as 0, but the missing one leads to
    // 7000 being written and the empty one to no write.
    setVersion(QStringLiteral("svcVersion"), QString());
    createUserKey();
    EXPECT_TRUE(ReglerEmulationNavigateur(*user, *machine));
    EXPECT_FALSE(written().isValid());
    EXPECT_EQ(VersionInternetExplorer(*machine), 0);
}

TEST_F(BrowserEmulation, TheProgramsOwnSettingsAreLeftAloneOnAFreshMachine)
{
    // Called without stores, both functions must cope with a machine that has no such keys.
    EXPECT_EQ(VersionInternetExplorer(), 0);
    EXPECT_TRUE(ReglerEmulationNavigateur());
    const QSettings own(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Orvelle"));
    EXPECT_FALSE(own.contains(QLatin1String(BrowserEmulationKey) + QLatin1Char('/')
                              + platform::programName() + QStringLiteral(".exe")));
}
