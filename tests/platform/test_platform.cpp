#include "platform/Cp1252.h"
#include "platform/DurableCopy.h"
#include "platform/InstanceRegistry.h"
#include "platform/Launcher.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace orv::platform;

TEST(Cp1252, EveryByteRoundTrips)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString text = fromCp1252(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(toCp1252(text), all);
}

TEST(Cp1252, KnownCharacters)
{
    struct Case {
        unsigned char byte;
        char16_t ch;
    };
    const Case cases[] = {{0x80, 0x20AC}, {0x8C, 0x0152}, {0x92, 0x2019}, {0x96, 0x2013},
                          {0x9C, 0x0153}, {0x9F, 0x0178}, {0xE9, 0x00E9}, {0x81, 0x0081},
                          {0x9D, 0x009D}, {0xA0, 0x00A0}, {0x41, 0x0041}};
    for (const Case& c : cases) {
        EXPECT_EQ(cp1252Char(c.byte), c.ch) << int(c.byte);
        unsigned char back = 0;
        EXPECT_TRUE(cp1252Byte(c.ch, &back));
        EXPECT_EQ(back, c.byte);
    }
}

TEST(Cp1252, UnmappableCharactersBecomeOneReplacement)
{
    EXPECT_EQ(toCp1252(u"a\u4E2Db"), QByteArray("a?b"));
    EXPECT_EQ(toCp1252(QString::fromUtf8("x\xF0\x9F\x98\x80y")), QByteArray("x?y"));
}

TEST(Cp1252, Utf8OrCp1252Detection)
{
    EXPECT_EQ(decodeUtf8OrCp1252("caf\xC3\xA9"), QString::fromUtf8("café"));
    EXPECT_EQ(decodeUtf8OrCp1252("caf\xE9"), QString::fromUtf8("café"));
    EXPECT_EQ(decodeUtf8OrCp1252("\xEF\xBB\xBFok"), QStringLiteral("ok"));
    EXPECT_EQ(decodeUtf8OrCp1252("\x80"), QString(QChar(0x20AC)));
}

TEST(Paths, PrivateTempFolderIsMode0700)
{
    const QString folder = privateTempFolder();
    ASSERT_TRUE(QFileInfo(folder).isDir());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(workFolder().startsWith(folder));
    EXPECT_TRUE(QFileInfo(workFolder()).isDir());
}

TEST(Paths, PrivateFolderIsTightenedWhenTooOpen)
{
    const QString folder = QDir::tempPath() + QStringLiteral("/orvtest-open-") + QString::number(::getpid());
    QDir().mkpath(folder);
    ::chmod(QFile::encodeName(folder).constData(), 0777);
    EXPECT_TRUE(ensurePrivateFolder(folder));
    struct stat st {};
    ::stat(QFile::encodeName(folder).constData(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    QDir(folder).removeRecursively();
}

TEST(Paths, DataFolderFollowsEnvironment)
{
    const QByteArray saved = qgetenv("ORVELLE_DATA");
    qputenv("ORVELLE_DATA", "/tmp/somewhere/else/");
    EXPECT_EQ(commonDataFolder(), QStringLiteral("/tmp/somewhere/else"));
    qunsetenv("ORVELLE_DATA");
    EXPECT_TRUE(commonDataFolder().endsWith(QStringLiteral("/OrvelleV5")));
    qputenv("ORVELLE_DATA", saved);
}

TEST(Paths, LocalFilesystem)
{
    EXPECT_TRUE(isLocalFilesystem(QDir::tempPath()));
    EXPECT_TRUE(isLocalFilesystem(QDir::tempPath() + QStringLiteral("/does/not/exist/yet")));
}

TEST(InstanceRegistry, CountsThisCopyByMode)
{
    const int before = InstanceRegistry::count();
    ASSERT_TRUE(InstanceRegistry::registerSelf(QStringLiteral("Auto")));
    EXPECT_EQ(InstanceRegistry::count(), before + 1);
    EXPECT_EQ(InstanceRegistry::count(QStringLiteral("Auto")), 1);
    EXPECT_EQ(InstanceRegistry::count(QStringLiteral("Import")), 0);
    InstanceRegistry::unregisterSelf();
    EXPECT_EQ(InstanceRegistry::count(), before);
}

TEST(InstanceRegistry, StaleLockOfADeadCopyIsIgnored)
{
    // A lock file left by a process that no longer exists.
    QFile stale(InstanceRegistry::folder() + QStringLiteral("/999999.lock"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("999999\norvelle\nlocalhost\n");
    stale.close();
    EXPECT_EQ(InstanceRegistry::count(), 0);
    EXPECT_FALSE(stale.exists());
}

TEST(Launcher, ProgramsComeFromTheProgramFolder)
{
    setProgramFolder(QStringLiteral("/opt/orv"));
    EXPECT_EQ(programPath(QStringLiteral("pdftexter")), QStringLiteral("/opt/orv/pdftexter"));
    EXPECT_EQ(programPath(QStringLiteral("/usr/bin/true")), QStringLiteral("/usr/bin/true"));
    const LaunchResult r = startProgram(QStringLiteral("pdftexter"), {});
    EXPECT_FALSE(r.started);
    EXPECT_FALSE(r.error.isEmpty());
    setProgramFolder(QString());
}

TEST(Launcher, ArgumentsAreNeverInterpretedByAShell)
{
    const QString out = QDir::tempPath() + QStringLiteral("/orvtest-launch-") + QString::number(::getpid());
    QFile::remove(out);
    // "/usr/bin/touch" with an argument that a shell would split and run.
    const LaunchResult r = startProgram(QStringLiteral("/usr/bin/touch"), {out + QStringLiteral("; rm -rf x")});
    ASSERT_TRUE(r.started);
    for (int i = 0; i < 100 && !QFileInfo::exists(out + QStringLiteral("; rm -rf x")); ++i)
        QThread::msleep(20);
    EXPECT_TRUE(QFileInfo::exists(out + QStringLiteral("; rm -rf x")));
    EXPECT_FALSE(QFileInfo::exists(out));
    QFile::remove(out + QStringLiteral("; rm -rf x"));
}

// A copy whose wait for the disk runs behind its caller: it has its name only once finished, and
// one dropped or failed leaves nothing in the folder, not even its temporary file.
TEST(DurableCopy, NamedOnlyWhenFinishedAndNothingLeftOtherwise)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = dir.filePath(QStringLiteral("cv.pdf"));
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QByteArray octets = QByteArray(200000, 'x') + QByteArray("fin");
    f.write(octets);
    f.close();
    QDir().mkpath(dir.filePath(QStringLiteral("S1")));
    const QString cible = dir.filePath(QStringLiteral("S1/cv.pdf"));
    auto contenu = [&] { return QDir(dir.filePath(QStringLiteral("S1"))).entryList(QDir::Files); };
    {
        int blocs = 0;
        DurableCopy c(source, cible, [&] { ++blocs; });
        ASSERT_TRUE(c.written());
        EXPECT_GE(blocs, 3);
        EXPECT_FALSE(QFile::exists(cible));
        ASSERT_TRUE(c.finish());
        EXPECT_TRUE(c.finish());
    }
    QFile lu(cible);
    ASSERT_TRUE(lu.open(QIODevice::ReadOnly));
    EXPECT_EQ(lu.readAll(), octets);
    EXPECT_EQ(contenu(), QStringList{QStringLiteral("cv.pdf")});
    ASSERT_TRUE(QFile::remove(cible));
    {
        DurableCopy abandonnee(source, cible);
        EXPECT_TRUE(abandonnee.written());
    }
    EXPECT_TRUE(contenu().isEmpty());
    for (const auto& [de, vers] : {std::pair{dir.filePath(QStringLiteral("absent.pdf")), cible},
                                   {source, dir.filePath(QStringLiteral("S2/cv.pdf"))}}) {
        DurableCopy ratee(de, vers);
        EXPECT_FALSE(ratee.written());
        EXPECT_FALSE(ratee.finish());
    }
    EXPECT_TRUE(contenu().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("S2"))));
}
