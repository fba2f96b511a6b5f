/*
 * Checks the CSV export from a single value up to the file on disk: how an entry is written, which
 * file name is taken, and when an export is refused or cut short. The fixture empties the private
 * temporary folder and installs hooks that note the files to open and the footer texts, so nothing
 * is really opened. A test then fills an in-memory row source, passes it with the hooks to
 * ExporterCSV, and compares the returned path, the hook records and the bytes written. Rights and
 * folder are shared state, which SetUp brings back to a known start.
 */
#include "TestEnv.h"
#include "platform/Paths.h"
#include "shared/CsvExport.h"
#include "shared/Footer.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace orv;

namespace {

// Rows held in memory, standing in for a query's result.
class ListSource : public CsvRowSource {
public:
    QStringList names;
    QList<QStringList> rows;
    QString error;          // non-empty: the statement is refused
    // Counts the rows already given: 1 loses the source on the second call of next, 0 before the
    // first row, and -1 turns the loss off.
    int lostAfter = -1;     // rows given before the source is lost
    bool opened = false;

    bool open(QString* e) override
    {
        opened = true;
        if (!error.isEmpty()) {
            *e = error;
            return false;
        }
        return true;
    }
    qint64 recordCount() override { return rows.size(); }
    QStringList fieldNames() override { return names; }
    Fetch next(QStringList& values) override
    {
        // The loss is tested before the end of the rows, so with lostAfter equal to the number of
        // rows the caller gets Lost where it would otherwise get End.
        if (lostAfter >= 0 && next_ >= lostAfter)
            return Fetch::Lost;
        if (next_ >= rows.size())
            return Fetch::End;
        values = rows[next_++];
        return Fetch::Row;
    }

private:
    // Not reset by open: a source that has been read through has no rows left for a second export,
    // so build a new one for each.
    int next_ = 0;
};

// n counts from 1 while CsvExportNames is indexed from 0, so exportPath(2) reads entry 1.
QString exportPath(int n)
{
    return platform::privateTempFolder() + QLatin1Char('/')
           + QLatin1String(CsvExportNames[n - 1]);
}

// Holds a file the way another program holding it open would: an exclusive flock on its own
// open file.
class HeldFile {
public:
    explicit HeldFile(const QString& path)
    {
        // flock belongs to the open file description, so this lock also stops a probe made by the
        // same process through another open. Without O_TRUNC, a file already there has just its
        // first 8 bytes overwritten.
        fd_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ::write(fd_, "ancien\r\n", 8);
        ::flock(fd_, LOCK_EX);
    }
    ~HeldFile() { ::close(fd_); }

private:
    int fd_ = -1;
};

class CsvExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        state().Droits.clear();
        QDir dir(platform::privateTempFolder());
        // The trailing star and the Hidden flag also catch lock files such as
        // .~lock.Lumacontact.csv#, which would make a name count as in use in the next test.
        for (const QString& f : dir.entryList({QStringLiteral("*.csv*")}, QDir::Files | QDir::Hidden))
            dir.remove(f);
        hooks.open = [this](const QString& p) {
            opened.append(p);
            return true;
        };
        hooks.footer = [this](const QString& t) { footer.append(t); };
    }
    void TearDown() override { state().Droits.clear(); }

    ListSource nomVille()
    {
        ListSource s;
        s.names = {QStringLiteral("Nom"), QStringLiteral("Ville")};
        s.rows = {{QString(), QStringLiteral("Paris")}};
        return s;
    }

    CsvExportHooks hooks;
    QStringList opened;
    QStringList footer;
};

}

TEST(CsvEntry, ValuesAreMadeSafeForOneLine)
{
    // Semicolons go first, then a CR LF pair makes the value quoted, and line-end characters are
    // dropped whether paired or not. So "a\rb" gives ab without quotes, while "a\r\nb\r\nc" gives
    // abc in quotes. A quote already in the value is not doubled.
    const struct {
        QString value;
        const char* entry;
    } cases[] = {
        {QStringLiteral("A;B"), "AB;"},
        {QStringLiteral("12;5"), "125;"},
        {QStringLiteral("ligne 1\r\nligne 2"), "\"ligne 1ligne 2\";"},
        {QStringLiteral("a\r\nb\r\nc"), "\"abc\";"},
        {QStringLiteral("a\rb"), "ab;"},
        {QStringLiteral("a\nb"), "ab;"},
        {QStringLiteral("a\n\rb"), "ab;"},
        {QStringLiteral("a\r;\nb"), "\"ab\";"},  // the pair appears once ";" is gone
        {QStringLiteral("dit \"oui\""), "dit \"oui\";"},
        {QStringLiteral(""), ";"},
        {QString(), ";"},
        {QStringLiteral("12/03/2024 10:00:00"), "12/03/2024 10:00:00;"},
    };
    for (const auto& c : cases) {
        QString line;
        appendCsvEntry(line, c.value);
        EXPECT_EQ(line, QString::fromLatin1(c.entry)) << c.value.toStdString();
    }
}

TEST_F(CsvExport, WritesHeaderAndRowsInWindows1252)
{
    ListSource s;
    s.names = {QStringLiteral("RaisonSociale"), QStringLiteral("Ville"), QStringLiteral("Note")};
    s.rows = {{QStringLiteral("Société Générale"), QStringLiteral("Évry"), QStringLiteral("A;B")},
              {QStringLiteral("Dupont et fils"), QString(), QStringLiteral("l1\r\nl2")}};
    const QString path = ExporterCSV(s, hooks);
    EXPECT_EQ(path, exportPath(1));
    EXPECT_EQ(opened, QStringList{exportPath(1)});
    // Each é is the single byte E9 and É is C9. A hex escape takes in every hex digit that follows
    // it, so these literals work because the next characters are t, n, r, v or a space.
    EXPECT_EQ(test::readAll(exportPath(1)),
              QByteArray("Raisonsociale;Ville;Note;\r\n"
                         "Soci\xe9t\xe9 G\xe9n\xe9rale;\xc9vry;AB;\r\n"
                         "Dupont et fils;;\"l1l2\";\r\n"));
    // The footer gets the first 15 characters of each finished row, not of its first field:
    // "Dupont et fils" has 14, so the separator shows as the fifteenth. The header gives no text.
    EXPECT_EQ(footer, (QStringList{QStringLiteral("Société Général"), QStringLiteral("Dupont et fils;")}));
}

TEST_F(CsvExport, NullAndEmptyGiveEmptyEntries)
{
    ListSource s = nomVille();
    ExporterCSV(s, hooks);
    EXPECT_EQ(test::readAll(exportPath(1)), QByteArray("Nom;Ville;\r\n;Paris;\r\n"));
}

TEST_F(CsvExport, RightFiveIsNeeded)
{
    // The deciding entry is the sixth, index 5: "0;0;0;0;0;1;0" passes on that 1 alone. The last
    // case is refused because the entry is " 1" and is not trimmed.
    const struct {
        const char* droits;
        bool allowed;
    } cases[] = {{"", true},
                 {"1;1;1;1;1;1", true},
                 {"0;0;0;0;0;1;0", true},
                 {"1;1;1;1;1;0;1", false},
                 {"1;1;1;1;1", false},  // beyond the last entry
                 {"1;1;1;1;1; 1", false}};
    for (const auto& c : cases) {
        // Removes the file left by an allowed case, so the check for a missing file below speaks
        // for this case alone. It also clears Droits and must therefore come before the
        // assignment.
        SetUp();
        state().Droits = QString::fromLatin1(c.droits);
        MessageRecorder boxes;
        ListSource s = nomVille();
        const QString path = ExporterCSV(s, hooks);
        EXPECT_EQ(!path.isEmpty(), c.allowed) << c.droits;
        EXPECT_EQ(s.opened, c.allowed) << c.droits;
        if (!c.allowed) {
            ASSERT_EQ(boxes.shown.size(), 1);
            EXPECT_EQ(boxes.shown[0].texte,
                      QStringLiteral("Vous n'avez pas les habilitations pour exporter ce contenu"));
            EXPECT_EQ(boxes.shown[0].boutons, 0);
            EXPECT_FALSE(QFile::exists(exportPath(1)));
        }
    }
}

TEST_F(CsvExport, RefusedStatementAndEmptyResultTouchNoFile)
{
    // Known content in the first file shows that neither failure empties or rewrites it.
    QFile old(exportPath(1));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("export precedent\r\n");
    old.close();

    {
        MessageRecorder boxes;
        ListSource s = nomVille();
        s.error = QStringLiteral("Table 'Societe' inconnue");
        EXPECT_TRUE(ExporterCSV(s, hooks).isEmpty());
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_EQ(boxes.shown[0].texte,
                  QStringLiteral("Erreur dans l'exécution de la requête (Table 'Societe' inconnue)"));
    }
    {
        MessageRecorder boxes;
        ListSource s = nomVille();
        s.rows.clear();
        EXPECT_TRUE(ExporterCSV(s, hooks).isEmpty());
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_EQ(boxes.shown[0].texte, QStringLiteral("Aucune occurrence à extraire"));
    }
    EXPECT_EQ(test::readAll(exportPath(1)), QByteArray("export precedent\r\n"));
    EXPECT_FALSE(QFile::exists(exportPath(2)));
    EXPECT_TRUE(opened.isEmpty());
}

// An earlier export is never replaced, closed or not: each export takes the next name and the
// footer names it.
TEST_F(CsvExport, AnEarlierExportIsKeptAndTheNextNameTaken)
{
    QFile old(exportPath(1));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(5000, 'x'));
    old.close();
    QStringList pied;
    setFooterHandler([&pied](const QString& t) { pied << t; });
    ListSource s = nomVille();
    EXPECT_EQ(ExporterCSV(s, hooks), exportPath(2));
    // The handler refers to the local list pied, so it must be taken out before this function
    // returns.
    setFooterHandler({});
    EXPECT_EQ(test::readAll(exportPath(1)), QByteArray(5000, 'x'));
    EXPECT_EQ(test::readAll(exportPath(2)), QByteArray("Nom;Ville;\r\n;Paris;\r\n"));
    EXPECT_EQ(pied, QStringList{QStringLiteral("Export enregistré dans le fichier ") + QDir::toNativeSeparators(exportPath(2))});
    ListSource t = nomVille();
    EXPECT_EQ(ExporterCSV(t, hooks), exportPath(3));
    EXPECT_EQ(opened, (QStringList{exportPath(2), exportPath(3)}));
}

TEST_F(CsvExport, FilesHeldByAnotherProgramAreSkipped)
{
    {
        HeldFile first(exportPath(1));
        ListSource s = nomVille();
        EXPECT_EQ(ExporterCSV(s, hooks), exportPath(2));
        EXPECT_EQ(test::readAll(exportPath(1)), QByteArray("ancien\r\n"));
        {
            HeldFile second(exportPath(2));
            ListSource t = nomVille();
            EXPECT_EQ(ExporterCSV(t, hooks), exportPath(3));
        }
    }
    // A spreadsheet's lock file beside the first name.
    SetUp();
    QFile lock(platform::privateTempFolder() + QStringLiteral("/.~lock.Lumacontact.csv#"));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.close();
    // The temporary closes at once and leaves an empty, unlocked file. An existing name is passed
    // over anyway, so the csvFileInUse checks below are what show that the lock file counts.
    QFile(exportPath(1)).open(QIODevice::WriteOnly);
    ListSource s = nomVille();
    EXPECT_EQ(ExporterCSV(s, hooks), exportPath(2));
    EXPECT_TRUE(csvFileInUse(exportPath(1)));
    EXPECT_FALSE(csvFileInUse(exportPath(2)));
}

TEST_F(CsvExport, FcntlLockCountsAsInUse)
{
    QFile f(exportPath(1));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.write("x");
    f.flush();
    // The braces zero the fields: l_len 0 reaches to the end of the file, and F_OFD_SETLK requires
    // l_pid to be 0.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // A lock on the open file description conflicts with another open in the same process, which
    // an ordinary F_SETLK lock would not do, and the probe below runs in this process.
    ASSERT_EQ(::fcntl(f.handle(), F_OFD_SETLK, &lock), 0);
    EXPECT_TRUE(csvFileInUse(exportPath(1)));
    f.close();  // releases the lock
    EXPECT_FALSE(csvFileInUse(exportPath(1)));
}

TEST_F(CsvExport, WithTheFourFirstNamesHeldTheFifthIsTaken)
{
    HeldFile a(exportPath(1)), b(exportPath(2)), c(exportPath(3)), d(exportPath(4));
    MessageRecorder boxes;
    ListSource s = nomVille();
    const QString cinquieme = platform::privateTempFolder() + QStringLiteral("/Lumacontact5.csv");
    EXPECT_EQ(ExporterCSV(s, hooks), cinquieme);
    EXPECT_EQ(opened, QStringList{cinquieme});
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_EQ(test::readAll(exportPath(4)), QByteArray("ancien\r\n"));
    EXPECT_EQ(test::readAll(cinquieme), QByteArray("Nom;Ville;\r\n;Paris;\r\n"));
}

TEST_F(CsvExport, ALostSourceEndsTheExportWithoutOpeningTheFile)
{
    ListSource s = nomVille();
    s.rows.append({QStringLiteral("Martin"), QStringLiteral("Lyon")});
    // The first row is given and the second call reports the loss: the header and one row stay on
    // disk, but the returned path is empty.
    s.lostAfter = 1;
    MessageRecorder boxes;
    EXPECT_TRUE(ExporterCSV(s, hooks).isEmpty());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_EQ(test::readAll(exportPath(1)), QByteArray("Nom;Ville;\r\n;Paris;\r\n"));
}
