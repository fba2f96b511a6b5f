/*
 * Tests the program's file helpers on real files: writing and reading Windows-1252 text, block
 * copies with progress, comparison, special folders, the clipboard's file list, cache clearing and
 * handing a file to the desktop. A typical test takes a fresh folder, plants raw bytes with the
 * helpers below, calls the function under test and compares the bytes left on disk, so that an
 * encoding or line-end error cannot hide behind a matching read. Tests that touch the program's
 * shared state go through a fixture that resets it on both sides. The last test also replaces the
 * footer handler and PATH, which belong to the whole process, and puts both back before it ends.
 */
#include "TestEnv.h"
#include "platform/Cp1252.h"
#include "platform/Paths.h"
#include "shared/Files.h"
#include "shared/Footer.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"

#include <QClipboard>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <functional>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <sys/mount.h>

using namespace orv;

namespace {

// Creates or truncates the file and writes the bytes untranslated. A failed ASSERT in here leaves
// this helper only: the calling test records the failure but goes on running.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The same seed gives the same bytes on each run, so a failure can be reproduced. The array may
// start uninitialized because the loop overwrites its full length.
QByteArray randomBytes(qsizetype n, quint32 seed)
{
    QByteArray b(n, Qt::Uninitialized);
    QRandomGenerator g(seed);
    for (char& c : b)
        c = static_cast<char>(g.generate() & 0xFF);
    return b;
}

// Resets the shared program state before the test, against what an earlier one left, and after it,
// so that values such as Chemin or MonService don't reach the next test.
class FilesWithState : public ::testing::Test {
protected:
    void SetUp() override { state().reset(); }
    void TearDown() override { state().reset(); }
};

}

TEST(Files, WriteModesAppendOrReplaceInWindows1252)
{
    const QString dir = test::freshFolder();
    const QString path = dir + QStringLiteral("/f.txt");
    ASSERT_TRUE(EcrireFichier(path, QStringLiteral("première"), 1));  // mode 1 creates
    ASSERT_TRUE(EcrireFichier(path, QStringLiteral("€ deux"), 1));
    // Reads the raw bytes: è is the single byte E8 and € is 80 in Windows-1252, and both calls end
    // their line with CR LF. The second call adds after the first instead of replacing it.
    EXPECT_EQ(test::readAll(path), QByteArray("premi\xE8re\r\n\x80 deux\r\n"));
    for (int mode : {0, 2}) {
        // The old content is far longer than the new line, so a write that started at the
        // beginning without cutting the file would leave a tail of x behind.
        writeBytes(path, QByteArray(5000, 'x'));
        ASSERT_TRUE(EcrireFichier(path, QStringLiteral("nouveau"), mode));
        EXPECT_EQ(test::readAll(path), QByteArray("nouveau\r\n")) << mode;
    }
    // A replaced file leaves no temporary file behind.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("f.txt")});
}

TEST(Files, WriteFailureIsReportedWithANumberAndTheOldFileStays)
{
    const QString dir = test::freshFolder();
    FileError e;
    // The parent folder doesn't exist, so the replacing mode has nowhere to put its file. The
    // description has to name the path, which the search for "absent" checks.
    EXPECT_FALSE(EcrireFichier(dir + QStringLiteral("/absent/f.txt"), QStringLiteral("x"), 0, &e));
    EXPECT_EQ(e.numero, 76);
    EXPECT_TRUE(e.description.contains(QStringLiteral("absent")));
    // Clears the first error, so that the check after the append call can't pass on a value left
    // from the replacing call.
    e = {};
    EXPECT_FALSE(EcrireFichier(dir + QStringLiteral("/absent/f.txt"), QStringLiteral("x"), 1, &e));
    EXPECT_TRUE(e.isError());
    // A folder of that name: nothing can be written there.
    QDir().mkpath(dir + QStringLiteral("/dossier"));
    // A folder already holds the target name. The write has to fail and must not remove the folder
    // to make room for the file.
    EXPECT_FALSE(EcrireFichier(dir + QStringLiteral("/dossier"), QStringLiteral("x"), 0, &e));
    EXPECT_TRUE(QFileInfo(dir + QStringLiteral("/dossier")).isDir());
}

TEST(Files, ReadJoinsLinesWithCrLfWithoutTheLastOne)
{
    const QString path = test::freshFolder() + QStringLiteral("/r.txt");
    // Each case pairs raw bytes with the text expected back. Lines are cut at CR LF or a lone CR,
    // then joined with CR LF and no final one: "a\r\n\r\n" is the two lines "a" and "", hence
    // "a\r\n". The last two cases show the choice of encoding: E9 alone is read as Windows-1252,
    // while the pair C3 A9 is read as UTF-8 and gives one é, not two characters.
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"a\r\nb", QStringLiteral("a\r\nb")},
        {"a\r\nb\r\n", QStringLiteral("a\r\nb")},
        {"a\nb\n", QStringLiteral("a\nb\n")},          // a lone LF stays inside its line
        {"a\rb\r", QStringLiteral("a\r\nb")},          // a lone CR ends a line
        {"a\r\n\r\n", QStringLiteral("a\r\n")},
        {"\r\n", QString()},
        {"", QString()},
        {"\xE9t\xE9 \x80", QStringLiteral("été €")},   // Windows-1252
        {"\xC3\xA9t\xC3\xA9", QStringLiteral("été")},  // UTF-8 from elsewhere
    };
    for (const auto& c : cases) {
        writeBytes(path, c.bytes);
        // QString's comparison treats null and empty as equal, so the cases expecting QString()
        // accept either.
        EXPECT_EQ(LireFichier(path), c.text) << c.bytes.toStdString();
    }
    // A missing file reads as empty text, the same result as an empty file. A caller that must
    // tell them apart can't do so from the text.
    EXPECT_EQ(LireFichier(path + QStringLiteral(".absent")), QString());
}

TEST(Files, WriteThenReadGivesTheTextBack)
{
    const QString path = test::freshFolder() + QStringLiteral("/w.txt");
    const QString text = QStringLiteral("Ligne 1 : « élan »\r\nLigne 2\tŒuvre");
    ASSERT_TRUE(EcrireFichier(path, text, 0));
    // Holds because the two sides mirror each other: the write adds a CR LF after the text and the
    // read drops the last one. The CR LF in the middle, the tab and the characters outside ASCII
    // must come through unchanged.
    EXPECT_EQ(LireFichier(path), text);
}

TEST(Files, BinaryReadStopsAt200000BytesOneCharacterPerByte)
{
    const QString path = test::freshFolder() + QStringLiteral("/b.bin");
    // The file is longer than the 200000 limit, so the cut is really exercised. The first two
    // bytes are then set by hand: 80 must become the euro sign U+20AC, and a zero byte must not
    // end the text.
    QByteArray bytes = randomBytes(300000, 7);
    bytes[0] = '\x80';
    bytes[1] = '\0';
    writeBytes(path, bytes);
    const QString text = LireFichierBinaire(path);
    ASSERT_EQ(text.size(), 200000);
    EXPECT_EQ(text[0], QChar(0x20AC));
    EXPECT_EQ(text[1], QChar(0));
    // Converting back has to give the original bytes, so each byte value needs its own character,
    // including those to which Windows-1252 assigns none.
    EXPECT_EQ(platform::toCp1252(text), bytes.left(200000));

    FileError e;
    EXPECT_TRUE(LireFichierBinaire(path + QStringLiteral(".absent"), &e).isEmpty());
    EXPECT_EQ(e.numero, 53);
}

TEST_F(FilesWithState, CopyShowsProgressEveryTenBlocksAndProcessesEvents)
{
    const QString dir = test::freshFolder();
    // 25 full blocks of 8192 bytes and a rest of 100. Captions come after blocks 10 and 20, which
    // makes two; the rest adds none.
    const QByteArray bytes = randomBytes(8192 * 25 + 100, 11);
    writeBytes(dir + QStringLiteral("/src"), bytes);
    QStringList captions;
    bool timerRan = false;
    // A zero timer fires only when the event loop runs. Nothing in this test runs it, so the flag
    // becomes true only if the copy processes events itself.
    QTimer::singleShot(0, [&] { timerRan = true; });
    ASSERT_TRUE(CopierFichierProgression(dir + QStringLiteral("/src"), dir + QStringLiteral("/dst"),
                                         [&](const QString& c) { captions.append(c); }));
    EXPECT_EQ(test::readAll(dir + QStringLiteral("/dst")), bytes);
    EXPECT_EQ(captions, QStringList(2, QStringLiteral("Initialisation en cours ( 0 Mo / 0 Mo )")));
    EXPECT_TRUE(timerRan);
}

TEST_F(FilesWithState, CopyCaptionCountsMillionsOfBytes)
{
    const QString dir = test::freshFolder();
    // 2100000 bytes hold 256 full blocks of 8192, so captions come at blocks 10, 20 and so on up
    // to 250: 25 of them. Caption i stands for (i + 1) * 10 blocks.
    writeBytes(dir + QStringLiteral("/src"), randomBytes(2100000, 3));
    QStringList captions;
    ASSERT_TRUE(CopierFichierProgression(dir + QStringLiteral("/src"), dir + QStringLiteral("/dst"),
                                         [&](const QString& c) { captions.append(c); }));
    ASSERT_EQ(captions.size(), 25);  // 256 full blocks
    // Block 120 is at 983040 bytes, still shown as 0: millions are cut down, not rounded. Block
    // 130 is the first multiple of ten past one million.
    EXPECT_EQ(captions[11], QStringLiteral("Initialisation en cours ( 0 Mo / 2 Mo )"));  // 983040 bytes
    EXPECT_EQ(captions[12], QStringLiteral("Initialisation en cours ( 1 Mo / 2 Mo )"));  // 1064960 bytes
    EXPECT_EQ(captions[24], QStringLiteral("Initialisation en cours ( 2 Mo / 2 Mo )"));  // 2048000 bytes
}

TEST_F(FilesWithState, CopyWritesTheSplashCaptionOnlyWhileTheSplashIsVisible)
{
    const QString dir = test::freshFolder();
    // Twelve blocks are enough to reach the tenth, where one caption is due.
    writeBytes(dir + QStringLiteral("/src"), randomBytes(8192 * 12, 5));
    // The hidden case has to come first: once a copy has filled Accueil.Info, the field could no
    // longer show that nothing was written. No caption function is passed here, so the copy turns
    // to the state's fields.
    state().setField(QStringLiteral("Accueil.Visible"), false);
    ASSERT_TRUE(CopierFichierProgression(dir + QStringLiteral("/src"), dir + QStringLiteral("/dst")));
    EXPECT_FALSE(state().field(QStringLiteral("Accueil.Info")).isValid());
    state().setField(QStringLiteral("Accueil.Visible"), true);
    ASSERT_TRUE(CopierFichierProgression(dir + QStringLiteral("/src"), dir + QStringLiteral("/dst")));
    EXPECT_EQ(state().fieldText(QStringLiteral("Accueil.Info")),
              QStringLiteral("Initialisation en cours ( 0 Mo / 0 Mo )"));
}

TEST(Files, CopyReplacesWholeAndAFailedCopyLeavesTheDestinationAlone)
{
    const QString dir = test::freshFolder();
    writeBytes(dir + QStringLiteral("/long"), QByteArray(100000, 'L'));
    writeBytes(dir + QStringLiteral("/short"), QByteArray("court"));
    // The destination starts with 100000 bytes and the source has 5, so a leftover tail would show
    // that the old file was written over and not replaced.
    ASSERT_TRUE(CopierFichierProgression(dir + QStringLiteral("/short"), dir + QStringLiteral("/long")));
    EXPECT_EQ(test::readAll(dir + QStringLiteral("/long")), QByteArray("court"));

    // A missing source: the destination keeps its bytes.
    EXPECT_FALSE(CopierFichierProgression(dir + QStringLiteral("/absent"), dir + QStringLiteral("/long")));
    EXPECT_EQ(test::readAll(dir + QStringLiteral("/long")), QByteArray("court"));
    // A file copied onto itself keeps its bytes.
    writeBytes(dir + QStringLiteral("/same"), randomBytes(9000, 1));
    // Taken before the copy, as the expected value can't be read from the file once it has been
    // both source and destination. Its 9000 bytes need one full block and a partial one.
    const QByteArray same = test::readAll(dir + QStringLiteral("/same"));
    EXPECT_TRUE(CopierFichierProgression(dir + QStringLiteral("/same"), dir + QStringLiteral("/same")));
    EXPECT_EQ(test::readAll(dir + QStringLiteral("/same")), same);
    EXPECT_FALSE(CopierFichierProgression(dir + QStringLiteral("/short"), dir + QStringLiteral("/absent/x")));
    // The three files are long, short and same. Hidden files are listed too, so a temporary file
    // with a leading dot would be counted.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden).size(), 3);  // no temporary file left
}

TEST(Files, OnAFullDiskAReplacedFileAndACopyDestinationKeepTheirOldBytes)
{
    // A small disk, filled to its last byte: a write the file system buffers fails only when
    // the bytes reach it, after the program has written them.
    const QString disque = test::freshFolder(QStringLiteral("disque"));
    // Mounting needs privileges that an ordinary run lacks, and the test is then skipped rather
    // than failed. From here on, what is written under this folder goes to the 256k disk.
    if (::mount("tmpfs", QFile::encodeName(disque).constData(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "no small disk to fill (mounting a tmpfs needs root)";
    const QString ancien = disque + QStringLiteral("/Parametres.txt");
    // Both old files must be in place before the disk is filled, since afterwards there is no room
    // to create them.
    ASSERT_TRUE(EcrireFichier(ancien, QStringLiteral("Clé=ancienne valeur"), 0));
    writeBytes(disque + QStringLiteral("/copie.pdf"), "ancien contenu");
    {
        QFile plein(disque + QStringLiteral("/remplissage"));
        // Without a buffer in QFile, each write goes straight to the file system and its result
        // tells whether there was room. The loop below stops at the first write that takes
        // nothing.
        ASSERT_TRUE(plein.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray bloc(4096, 'x');
        while (plein.write(bloc) > 0) {
        }
    }
    // The source is written after the disk is full, so it has to live outside it. Its 3000 bytes
    // are less than one copy block.
    const QString source = test::freshFolder() + QStringLiteral("/cv.pdf");
    writeBytes(source, randomBytes(3000, 2));

    FileError e;
    EXPECT_FALSE(EcrireFichier(ancien, QStringLiteral("Clé=nouvelle valeur"), 0, &e));
    EXPECT_TRUE(e.isError());
    // The old value must still be readable: a write that emptied the file first would have lost it
    // by the time the lack of room was noticed.
    EXPECT_EQ(LireFichier(ancien), QStringLiteral("Clé=ancienne valeur"));
    EXPECT_FALSE(CopierFichierProgression(source, disque + QStringLiteral("/copie.pdf")));
    EXPECT_EQ(test::readAll(disque + QStringLiteral("/copie.pdf")), QByteArray("ancien contenu"));
    // Here no earlier file exists, so the failed copy has to leave nothing under that name.
    EXPECT_FALSE(CopierFichierProgression(source, disque + QStringLiteral("/neuf.pdf")));
    EXPECT_FALSE(QFileInfo::exists(disque + QStringLiteral("/neuf.pdf"))) << "no empty file stands for the copy";
    ::umount2(QFile::encodeName(disque).constData(), MNT_DETACH);
}

TEST(Files, IdenticalFiles)
{
    const QString dir = test::freshFolder();
    const QByteArray a = randomBytes(70000, 9);
    QByteArray b = a;
    // Flips one bit of the last byte. The sizes stay equal, so only a comparison that goes through
    // to the end finds the difference.
    b[b.size() - 1] = static_cast<char>(b[b.size() - 1] ^ 1);
    writeBytes(dir + QStringLiteral("/a"), a);
    writeBytes(dir + QStringLiteral("/b"), b);
    writeBytes(dir + QStringLiteral("/c"), a.left(69999));
    writeBytes(dir + QStringLiteral("/a2"), a);
    writeBytes(dir + QStringLiteral("/e1"), {});
    writeBytes(dir + QStringLiteral("/e2"), {});
    // With compare false, equal sizes are enough: "a" and "b" count as the same although their
    // last bytes differ. With compare true the content decides. Two empty files are identical, but
    // a missing file matches nothing, not even itself.
    const struct {
        const char *p1, *p2;
        bool compare, same;
    } cases[] = {
        {"a", "b", false, true}, {"a", "b", true, false}, {"a", "a2", true, true},
        {"a", "c", false, false}, {"e1", "e2", true, true}, {"a", "absent", false, false},
        {"absent", "absent", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FichiersIdentiques(dir + QLatin1Char('/') + QLatin1String(c.p1),
                                     dir + QLatin1Char('/') + QLatin1String(c.p2), c.compare),
                  c.same)
            << c.p1 << " " << c.p2 << " " << c.compare;
    }
}

TEST(Files, FolderAccessLeavesTheUsersFilesAlone)
{
    const QString dir = test::freshFolder();
    // A user's file with a name as ordinary as test.txt must survive the check with its content,
    // and the check may leave no file of its own in the folder.
    writeBytes(dir + QStringLiteral("/test.txt"), "mes notes");
    EXPECT_TRUE(DossierAccessible(dir));
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("test.txt")});
    EXPECT_EQ(test::readAll(dir + QStringLiteral("/test.txt")), QByteArray("mes notes"));
    EXPECT_FALSE(DossierAccessible(dir + QStringLiteral("/absent")));
    EXPECT_FALSE(DossierAccessible(QString()));
}

TEST(Files, SpecialFolders)
{
    EXPECT_EQ(DossierSpecial(5), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    // Keeps the line above from passing on two empty strings, should the platform give no
    // documents folder.
    EXPECT_FALSE(DossierSpecial(5).isEmpty());
    EXPECT_EQ(DossierSpecial(35), DossierDonnees());
    EXPECT_EQ(DossierDonnees() + QStringLiteral("/data"), platform::commonDataFolder());
    // A number the function doesn't know gives an empty path, which callers have to expect.
    EXPECT_EQ(DossierSpecial(9999), QString());
}

TEST(Files, ClipboardFileList)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The clipboard takes ownership in setMimeData, so the test must not delete this object.
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(QStringLiteral("/home/a/cv dupont.pdf")),
                   QUrl(QStringLiteral("https://exemple.fr/x")),
                   QUrl::fromLocalFile(QStringLiteral("/home/a/photo.jpg"))});
    clipboard->setMimeData(data);
    // The web address is dropped, as it is no local file. The separator stands before each path,
    // including the first.
    EXPECT_EQ(ListeFichiersPressePapier(QStringLiteral(";")),
              QStringLiteral(";/home/a/cv dupont.pdf;/home/a/photo.jpg"));
    // With 1 as second argument, the first local path comes back alone.
    EXPECT_EQ(ListeFichiersPressePapier(QString(), 1), QStringLiteral("/home/a/cv dupont.pdf"));
    // With a space as separator the leading one is gone. The space inside "cv dupont.pdf" is kept
    // as it is, so such a list can't be split back into paths reliably.
    EXPECT_EQ(ListeFichiersPressePapier(QStringLiteral(" ")), QStringLiteral("/home/a/cv dupont.pdf /home/a/photo.jpg"));
    // Text replaces the earlier URLs on the clipboard, and without a local file the list is empty.
    clipboard->setText(QStringLiteral("du texte"));
    EXPECT_EQ(ListeFichiersPressePapier(QStringLiteral(";")), QString());
}

TEST_F(FilesWithState, CompanyCachesOfTheServiceAndTheCommonOnes)
{
    const QString data = test::freshFolder(QStringLiteral("data"));
    const QString pj = data + QStringLiteral("/PJ");
    QDir().mkpath(pj);
    // The caches are looked up in the PJ folder below Chemin, so this must be set before the call.
    state().Chemin = data;
    auto make = [&](const QStringList& names) {
        for (const QString& n : names)
            writeBytes(pj + QLatin1Char('/') + n, "x");
    };
    const QStringList rh{QStringLiteral("Cache-RH1.txt"), QStringLiteral("Cache-RH2.txt"),
                         QStringLiteral("Cache-RH3.txt"), QStringLiteral("Cache-RH4.txt")};
    const QStringList common{QStringLiteral("Cache-1.txt"), QStringLiteral("Cache-2.txt"),
                             QStringLiteral("Cache-3.txt"), QStringLiteral("Cache-4.txt")};
    // These must survive: a number past the 1 to 4 that are cleared, and the cache of another
    // service.
    const QStringList others{QStringLiteral("Cache-5.txt"), QStringLiteral("Cache-VENTE1.txt")};
    make(rh + common + others);
    state().MonService = QStringLiteral("RH");
    ViderCacheSocietes();
    EXPECT_EQ(QDir(pj).entryList(QDir::Files), (QStringList{QStringLiteral("Cache-5.txt"), QStringLiteral("Cache-VENTE1.txt")}));

    // The first pass deleted these eight, while the two others are still there. With no service
    // set only the four common ones go, so 10 - 4 = 6 files remain.
    make(rh + common);
    state().MonService.clear();
    ViderCacheSocietes();
    QStringList left = QDir(pj).entryList(QDir::Files);
    EXPECT_EQ(left.size(), 6);
    for (const QString& n : common)
        EXPECT_FALSE(left.contains(n)) << n.toStdString();
}

TEST_F(FilesWithState, CandidateCachesInTheDataAndTemporaryFolders)
{
    const QString data = test::freshFolder(QStringLiteral("data"));
    const QString pj = data + QStringLiteral("/PJ");
    const QString temp = platform::privateTempFolder();
    QDir().mkpath(pj);
    state().Chemin = data;
    for (const QString& folder : {pj, temp}) {
        // The first two names must go from both folders, the second with a space before its
        // number. 18 is past the last number cleared, and the .html file has the wrong extension
        // though its number is in range.
        for (const char* n : {"CacheCV-1.txt", "CacheCV- 17.txt", "CacheCV-18.txt", "CacheCV-3.html"})
            writeBytes(folder + QLatin1Char('/') + QLatin1String(n), "x");
    }
    ViderCacheCV();
    for (const QString& folder : {pj, temp}) {
        EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/CacheCV-1.txt")));
        EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/CacheCV- 17.txt")));
        EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/CacheCV-18.txt")));
        EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/CacheCV-3.html")));
    }
}

namespace {

// Lets the event loop run until `fait` answers true or `ms` milliseconds pass.
bool attendre(const std::function<bool()>& fait, int ms = 5000)
{
    QDeadlineTimer limite(ms);
    while (!fait() && !limite.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Asks once more after the loop, so a condition met during the last round of events still
    // counts even if the time has run out.
    return fait();
}

}

// A file written for the user and handed to the desktop: where nothing opens it (the tests'
// desktop opener fails as on a machine without a program for it), the user learns where it
// is, in the footer and in a message; where the opener succeeds, nothing is said.
TEST(Files, AWrittenFileThatNothingOpensIsShownWithItsPlace)
{
    const QString dossier = orv::test::freshFolder(QStringLiteral("ecrit"));
    const QString fichier = dossier + QStringLiteral("/Lumacontact.csv");
    QFile f(fichier);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("a;b\r\n");
    f.close();

    QStringList pied;
    // The call returns the handler in place until now, which is kept to be restored at the end.
    // The new one writes into a local list, so it must not outlive this test.
    const orv::FooterHandler avant = orv::setFooterHandler([&pied](const QString& t) { pied << t; });
    {
        orv::MessageRecorder m(orv::ReponseOk);
        orv::OuvrirFichierEcrit(fichier);
        // The failure is reported through the event loop, after OuvrirFichierEcrit has returned.
        // The ASSERT also guards the access to shown[0] below.
        ASSERT_TRUE(attendre([&m] { return !m.shown.isEmpty(); }));
        EXPECT_EQ(m.shown[0].texte, orv::messageFichierNonOuvert(fichier));
        EXPECT_TRUE(m.shown[0].texte.contains(QDir::toNativeSeparators(fichier)));
        ASSERT_FALSE(pied.isEmpty());
        EXPECT_TRUE(pied.last().contains(QDir::toNativeSeparators(fichier)));
    }

    // An opener that takes the file: it leaves a mark, and no message follows.
    const QString bin = orv::test::freshFolder(QStringLiteral("opener"));
    const QString marque = dossier + QStringLiteral("/ouvert");
    QFile stub(bin + QStringLiteral("/xdg-open"));
    ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
    // The script stores its first argument in the mark file, which shows both that it ran and
    // which path it was given. The quotes keep a path with spaces in one piece.
    stub.write(QStringLiteral("#!/bin/sh\necho \"$1\" > '%1'\nexit 0\n").arg(marque).toLocal8Bit());
    stub.close();
    stub.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray chemin = qgetenv("PATH");
    // Puts the stub's folder first, so that its xdg-open is found before one installed on the
    // machine. The old PATH stays behind it.
    qputenv("PATH", bin.toLocal8Bit() + ':' + chemin);
    {
        orv::MessageRecorder m(orv::ReponseOk);
        orv::OuvrirFichierEcrit(fichier);
        EXPECT_TRUE(attendre([&] { return QFileInfo::exists(marque); }));
        // The mark appears before the script has ended, so checking at once would be too early.
        // The condition is never true, which makes this a plain wait of 800 ms with events
        // running, long enough for a wrong message to show up.
        attendre([] { return false; }, 800);  // the opener's end reaches the event loop meanwhile
        EXPECT_TRUE(m.shown.isEmpty());
    }
    // PATH and the footer handler are restored before the next ASSERT, which could otherwise leave
    // the test early with both still changed.
    qputenv("PATH", chemin);
    orv::setFooterHandler(avant);
    QFile lu(marque);
    ASSERT_TRUE(lu.open(QIODevice::ReadOnly));
    // echo adds a line end, hence the trimming. The opener must receive the absolute path, as it
    // may not share the program's working folder.
    EXPECT_EQ(QString::fromLocal8Bit(lu.readAll()).trimmed(), QFileInfo(fichier).absoluteFilePath());
}
