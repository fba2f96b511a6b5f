/*
 * Checks what the error, debug and activity logs write, byte for byte, and when they write
 * nothing. Paths and contents depend on the global state(), on logFolder() and on the clock, so
 * the fixture clears the first two before each test, and the tests that check a time pin the clock
 * with FixedClock. Error and debug logs are one file per day in UTF-8; the activity log is one
 * Windows-1252 file in the PJ folder of the data.
 */
#include "TestEnv.h"
#include "platform/Paths.h"
#include "shared/Clock.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/Outcome.h"
#include "shared/ProgramState.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace orv;

namespace {

class Logs : public ::testing::Test {
protected:
    void SetUp() override
    {
        state().reset();
        QDir(logFolder()).removeRecursively();
        // One test puts a plain file at the folder's path, which the directory removal above does
        // not take away; it has to go before a log can create the folder.
        QFile::remove(logFolder());
    }
    void TearDown() override
    {
        QFile::remove(logFolder());
        state().reset();
    }
    // A day above 12 shows which number is the month: file names have 12-15-2026, entries
    // 15/12/2026.
    const QDateTime at{QDate(2026, 12, 15), QTime(9, 5, 7)};
};

}

TEST_F(Logs, ErrorEntryCreatesTheFolderAndTheDayFile)
{
    FixedClock clock(at);
    ASSERT_FALSE(QFileInfo::exists(logFolder()));
    JournaliserErreur(QStringLiteral("GetDbConnection"), 3146, QStringLiteral("ODBC--échec de l'appel"));
    Clock::advance(1000);
    JournaliserErreur(QStringLiteral("FormCV.Charger"), -2147467259, QStringLiteral("Erreur € Łódź 😀"));

    const QString path = logFolder() + QLatin1Char('/') + platform::programName() + QStringLiteral("_12-15-2026_error.log");
    EXPECT_EQ(errorLogPath(at.date()), path);
    // Literals are split after some escapes, as in "\xC3\xA9" "chec", because a hexadecimal escape
    // would run on through the "c" that follows.
    EXPECT_EQ(test::readAll(path),
              QByteArray("Error in GetDbConnection\r\n"
                         "  3146, ODBC--\xC3\xA9" "chec de l'appel\r\n"
                         "  15/12/2026 09:05:07\r\n"
                         "\r\n"
                         "Error in FormCV.Charger\r\n"
                         "  -2147467259, Erreur \xE2\x82\xAC \xC5\x81\xC3\xB3" "d\xC5\xBA \xF0\x9F\x98\x80\r\n"
                         "  15/12/2026 09:05:08\r\n"
                         "\r\n"));
}

// An outcome is logged by the engine only when the base refused: a success or a refusal the
// user is told of leaves the error log as it was, whatever its message.
TEST_F(Logs, AnOutcomeLogsOnlyAFailureOfTheBaseUnderItsLabel)
{
    FixedClock clock(at);
    // The third has the form of a failure but an empty label, and log() writes nothing for it
    // either.
    const Outcome quiets[] = {Outcome::success(QStringLiteral("Création effectuée")),
                              Outcome::refusal(QStringLiteral("Ce candidat existe déjà dans la base")),
                              Outcome::failure(QStringLiteral("sans étiquette"), QString(), 5, QStringLiteral("d"))};
    for (const Outcome& o : quiets)
        o.log();
    EXPECT_FALSE(QFileInfo::exists(errorLogPath(at.date())));
    EXPECT_TRUE(quiets[0].ok);
    EXPECT_FALSE(quiets[1].ok);

    const Outcome echec = Outcome::failure(QStringLiteral("Problème de mise à jour du CV : disque plein"),
                                           QStringLiteral("FormModifCV.Valider"), 13, QStringLiteral("disque plein"));
    EXPECT_FALSE(echec.ok);
    echec.log();
    EXPECT_EQ(test::readAll(errorLogPath(at.date())), QByteArray("Error in FormModifCV.Valider\r\n"
                                                                 "  13, disque plein\r\n"
                                                                 "  15/12/2026 09:05:07\r\n"
                                                                 "\r\n"));
}

TEST_F(Logs, MidnightStillShowsTheTimeAndANewDayStartsANewFile)
{
    // Midnight is the case where generalDateText drops the time; an entry has to keep 00:00:00.
    FixedClock clock(QDateTime(QDate(2027, 1, 2), QTime(0, 0, 0)));
    JournaliserErreur(QStringLiteral("X"), 1, QStringLiteral("d"));
    EXPECT_TRUE(test::readAll(errorLogPath(QDate(2027, 1, 2))).contains("  02/01/2027 00:00:00\r\n"));
    EXPECT_TRUE(errorLogPath(QDate(2027, 1, 2)).endsWith(QStringLiteral("_01-02-2027_error.log")));
}

TEST_F(Logs, DebugWritesOnlyInDebugModeAndKeepsMultiLineValues)
{
    FixedClock clock(at);
    state().DebugMode = 0;
    JournaliserDebug(QStringLiteral("FormListe"), QStringLiteral("SQL"), QStringLiteral("select 1"));
    EXPECT_FALSE(QFileInfo::exists(logFolder()));

    // 1 is the value that turns the debug log on; 2 leaves it off as 0 does, without even creating
    // the folder.
    state().DebugMode = 2;
    JournaliserDebug(QStringLiteral("FormListe"), QStringLiteral("SQL"), QStringLiteral("select 1"));
    EXPECT_FALSE(QFileInfo::exists(logFolder()));

    state().DebugMode = 1;
    // Line breaks inside the value are written as they are, so this one entry takes three lines
    // and entries cannot be counted by lines.
    JournaliserDebug(QStringLiteral("FormListe.Charger"), QStringLiteral("SQL"),
                     QStringLiteral("select *\r\nfrom CV\r\nwhere Nom like 'é*'"));
    EXPECT_EQ(test::readAll(debugLogPath(at.date())),
              QByteArray("15/12/2026 09:05:07;FormListe.Charger;SQL;select *\r\nfrom CV\r\n"
                         "where Nom like '\xC3\xA9*'\r\n"));
    EXPECT_TRUE(debugLogPath(at.date()).endsWith(QStringLiteral("_12-15-2026_debug.log")));
}

TEST_F(Logs, UnwritableFolderLosesErrorsSilentlyButShowsDebugFailures)
{
    // A file where the folder should be: the folder cannot be made, whoever runs the test.
    {
        // Opened and closed in its own block, so the file is on disk, with no handle open, before
        // the logging starts.
        QFile blocker(logFolder());
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    MessageRecorder boxes;
    JournaliserErreur(QStringLiteral("OuvrirBase"), 5, QStringLiteral("d"));
    EXPECT_TRUE(boxes.shown.isEmpty());

    state().DebugMode = 1;
    JournaliserDebug(QStringLiteral("FormListe.Charger"), QStringLiteral("SQL"), QStringLiteral("v"));
    // The debug log reports its own failure in two boxes: the bare description, then an "Error in"
    // text for the same procedure that ends with that description.
    ASSERT_EQ(boxes.shown.size(), 2);
    const QString description = boxes.shown[0].texte;
    EXPECT_FALSE(description.isEmpty());
    EXPECT_EQ(boxes.shown[0].boutons, 0);
    EXPECT_EQ(boxes.shown[1].boutons, 0);
    EXPECT_TRUE(boxes.shown[1].texte.startsWith(QStringLiteral("Error in FormListe.Charger\r\n")));
    EXPECT_TRUE(boxes.shown[1].texte.endsWith(QStringLiteral(", ") + description));
}

TEST_F(Logs, ActivityLogIsCreatedThenAppendedTo)
{
    FixedClock clock(at);
    const QString data = test::freshFolder(QStringLiteral("data"));
    QDir().mkpath(data + QStringLiteral("/PJ"));
    state().Chemin = data;
    state().Utilisateur = QStringLiteral("Hélène Martin");
    JournalActivite(QStringLiteral("Suppression du candidat 12"));
    Clock::advance(60000);
    JournalActivite(QStringLiteral("Suppression de la société 4"));
    EXPECT_EQ(activityLogPath(), data + QStringLiteral("/PJ/Log.txt"));
    // One byte per accented letter, \xE9 for "é": here the text is Windows-1252, not UTF-8. The
    // second entry comes 60000 ms later, hence 09:06:07.
    EXPECT_EQ(test::readAll(data + QStringLiteral("/PJ/Log.txt")),
              QByteArray("15/12/2026 09:05:07 H\xE9l\xE8ne Martin : Suppression du candidat 12\r\n"
                         "15/12/2026 09:06:07 H\xE9l\xE8ne Martin : Suppression de la soci\xE9t\xE9 4\r\n"));
}

TEST_F(Logs, ActivityWithoutDataFolderWritesNothing)
{
    // With no data folder the path must be empty; adding /PJ/Log.txt to an empty Chemin would aim
    // at the root of the disk.
    state().Chemin.clear();
    JournalActivite(QStringLiteral("x"));
    EXPECT_TRUE(activityLogPath().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/PJ/Log.txt")));
}

TEST_F(Logs, DriverErrorsGiveOneEntryEachInOrder)
{
    FixedClock clock(at);
    JournaliserErreursAdo(QStringLiteral("GetDbConnection"), {});
    EXPECT_FALSE(QFileInfo::exists(errorLogPath(at.date())));

    JournaliserErreursAdo(QStringLiteral("AjoutFicODBC"),
                          {{QStringLiteral("Access denied"), QStringLiteral("MySQL"), 1045, QStringLiteral("28000")},
                           {QStringLiteral("Table absente"), QStringLiteral("MySQL"), 1146, QStringLiteral("42S02")},
                           {QStringLiteral("Délai dépassé"), QString(), 2013, QString()}});
    const QList<QByteArray> lines = test::readAll(errorLogPath(at.date())).split('\n');
    // Three entries of four lines, the last of each blank, hold 12 line feeds, and the split gives
    // one more, empty piece. Entries therefore start at 0, 4 and 8, and their number lines are 1,
    // 5 and 9.
    ASSERT_EQ(lines.size(), 13);
    EXPECT_EQ(lines[0], "Error in AjoutFicODBC\r");
    EXPECT_EQ(lines[1], "  1045, Access denied;MySQL;1045;28000\r");
    EXPECT_EQ(lines[5], "  1146, Table absente;MySQL;1146;42S02\r");
    EXPECT_EQ(lines[9], "  2013, D\xC3\xA9lai d\xC3\xA9pass\xC3\xA9;;2013;\r");
}
