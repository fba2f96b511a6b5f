// The change journal of synchronised set-ups.
#include <QDir>
#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "TestEnv.h"
#include "database/JournalSynchro.h"
#include "shared/Clock.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"

using namespace orv;

namespace {

// Notes changes in a fresh data folder and compares the bytes left in its PJ subfolder. SetUp
// resets the shared program state, then sets the folder and the user's name; modes() must come
// after it, because the reset would wipe the two switches. NoterModificationSynchro takes all of
// these from that state, and the date from the clock in force. Failures show up as recorded
// message boxes, since the calls' results are not looked at.
class JournalSynchro : public ::testing::Test {
protected:
    void SetUp() override
    {
        state().reset();
        state().Chemin = test::freshFolder(QStringLiteral("donnees"));
        state().Utilisateur = QStringLiteral("Hélène;Roy");
        QDir(state().Chemin).mkpath(QStringLiteral("PJ"));
    }
    void TearDown() override { state().reset(); }
    QString pj(const char* nom) const { return QDir(state().Chemin).filePath(QStringLiteral("PJ/") + QLatin1String(nom)); }
    static void modes(bool modeSynchro, bool posteSynchro)
    {
        state().setSetting(QStringLiteral("ModeSynchro"), modeSynchro ? QStringLiteral("1") : QStringLiteral("0"));
        state().setField(QStringLiteral("Principale.PosteSynchro"), posteSynchro);
    }
};

}

TEST_F(JournalSynchro, TheWorkstationsModeChoosesTheJournal)
{
    const FixedClock clock(QDateTime(QDate(2026, 12, 15), QTime(19, 50, 49)));
    MessageRecorder box;
    // modeSynchro wins: once it is on, the client journal is written whatever posteSynchro says.
    // The second switch counts only when the first is off, and with both off nothing is noted.
    struct Case {
        bool modeSynchro, posteSynchro;
        const char* journal;  // nullptr: none written
    } cases[] = {
        {false, false, nullptr},
        {true, true, "MajClient.txt"},
        {true, false, "MajClient.txt"},
        {false, true, "MajMaitre.txt"},
    };
    for (const Case& c : cases) {
        // Each case needs an empty PJ folder: the second and third write the same journal, so
        // without this the third would find two lines in it.
        SetUp();
        modes(c.modeSynchro, c.posteSynchro);
        NoterModificationSynchro(QStringLiteral("CV"), 42, QStringLiteral("M"));
        const QStringList written = QDir(state().Chemin + QStringLiteral("/PJ")).entryList(QDir::Files);
        if (!c.journal) {
            EXPECT_TRUE(written.isEmpty()) << written.join(u',').toStdString();
            continue;
        }
        EXPECT_EQ(written, QStringList{QLatin1String(c.journal)});
        // Windows-1252, CR LF, the user's name unchanged with its ";".
        EXPECT_EQ(test::readAll(pj(c.journal)), QByteArray("CV;42;M;15/12/2026 19:50:49;H\xE9l\xE8ne;Roy\r\n"));
    }
    EXPECT_TRUE(box.shown.isEmpty());
}

TEST_F(JournalSynchro, EntriesAreOnlyEverAppended)
{
    modes(false, true);
    QFile f(pj("MajMaitre.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("AO;1;M;01/12/2026 08:00:00;Paul\r\n");
    // Closed before the first entry is noted, so that the hand-written line is on disk and the new
    // ones land after it.
    f.close();
    {
        const FixedClock clock(QDateTime(QDate(2026, 12, 16), QTime(9, 5, 0)));
        NoterModificationSynchro(QStringLiteral("Contacts"), 7, QStringLiteral("C"));
        NoterModificationSynchro(QStringLiteral("Finance"), 1234567, QStringLiteral("C"));
    }
    // The old line stays first, byte for byte, and both new ones follow in call order; the hour 9
    // is written as 09.
    EXPECT_EQ(test::readAll(pj("MajMaitre.txt")),
              QByteArray("AO;1;M;01/12/2026 08:00:00;Paul\r\n"
                         "Contacts;7;C;16/12/2026 09:05:00;H\xE9l\xE8ne;Roy\r\n"
                         "Finance;1234567;C;16/12/2026 09:05:00;H\xE9l\xE8ne;Roy\r\n"));
}

TEST_F(JournalSynchro, WithoutThePjFolderEveryEntryIsToldAndLost)
{
    QDir(state().Chemin + QStringLiteral("/PJ")).removeRecursively();
    modes(true, false);
    MessageRecorder box;
    NoterModificationSynchro(QStringLiteral("CV"), 1, QStringLiteral("M"));
    NoterModificationSynchro(QStringLiteral("CV"), 2, QStringLiteral("M"));
    // One box for each lost entry: the second failure is told as well, not silenced by the first.
    ASSERT_EQ(box.shown.size(), 2);
    EXPECT_EQ(box.shown[0].texte, QStringLiteral("Problème de mise à jour en écriture différée"));
    EXPECT_EQ(box.shown[0].boutons, 0);
    // Noting an entry does not make the missing folder again.
    EXPECT_FALSE(QFileInfo::exists(state().Chemin + QStringLiteral("/PJ")));
}

TEST_F(JournalSynchro, TwoProcessesAppendingAtOnceKeepEveryLineWhole)
{
    modes(false, true);
    // A long name makes each line several hundred bytes: mixed writes would show.
    state().Utilisateur = QString(300, QLatin1Char('u'));
    constexpr int kParProcessus = 1000;
    pid_t enfants[2];
    for (int c = 0; c < 2; ++c) {
        // The child starts with a copy of the state, so the mode, folder and long name set above
        // hold in both processes and both append to one file.
        enfants[c] = fork();
        ASSERT_GE(enfants[c], 0);
        if (enfants[c] == 0) {
            MessageRecorder box;
            for (int i = 0; i < kParProcessus; ++i)
                NoterModificationSynchro(c == 0 ? QStringLiteral("CV") : QStringLiteral("AO"), i, QStringLiteral("M"));
            // _exit ends the child at once, so it does not go on to run the remaining tests or the
            // teardown. Its own expectations would not reach the parent, so a shown box is
            // reported as exit status 1.
            _exit(box.shown.isEmpty() ? 0 : 1);
        }
    }
    // Both children must have ended before the journal is read, or lines could still be missing.
    for (pid_t p : enfants) {
        int status = 0;
        waitpid(p, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const QByteArray all = test::readAll(pj("MajMaitre.txt"));
    ASSERT_TRUE(all.endsWith("\r\n"));
    // Splitting on the line feed leaves the carriage return on the last field, which is why it is
    // compared with 300 letters and '\r'.
    QList<QByteArray> lines = all.split('\n');
    lines.removeLast();  // after the last line end
    ASSERT_EQ(lines.size(), 2 * kParProcessus);
    QSet<QByteArray> seen;
    for (const QByteArray& l : lines) {
        const QList<QByteArray> f = l.split(';');
        // Five fields hold because this test's user name has no ";"; the fixture's own name would
        // give six.
        ASSERT_EQ(f.size(), 5) << l.constData();
        EXPECT_TRUE(f[0] == "CV" || f[0] == "AO");
        EXPECT_EQ(f[2], "M");
        EXPECT_EQ(f[4], QByteArray(300, 'u') + '\r');
        seen.insert(f[0] + ';' + f[1]);
    }
    // With 2000 lines and 2000 distinct pairs of table and number, no entry was lost or written
    // twice. The order between the two processes is left open.
    EXPECT_EQ(seen.size(), 2 * kParProcessus);
}
