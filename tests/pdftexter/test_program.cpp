// The built pdftexter program, run as the main program and a person run it: arguments,
// messages, exit codes and the output file.
#include "Extractor.h"
#include "PdfFixture.h"
#include "QtText.h"
#include "TestEnv.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QSettings>
#include <gtest/gtest.h>

using namespace orv::pdftexter;
using orv::pdftexter::test::q;
using orv::pdftexter::test::u;

namespace {

// What one run left behind. The code stays -1 when the program did not end normally, and both
// streams are kept as raw bytes so that line ends can be compared exactly.
struct Outcome {
    int code = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the built program to its end and collects its result. The folder becomes the working
// directory, so tests pass short relative names, and a test that needs a locale or a settings
// folder passes its own environment.
Outcome run(const QStringList& arguments, const QString& folder,
            const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProgram(QStringLiteral(PDFTEXTER_EXE));
    process.setArguments(arguments);
    process.setWorkingDirectory(folder);
    process.setProcessEnvironment(environment);
    process.start();
    // Waits at most one minute. QProcess keeps reading both pipes during the wait, so a long
    // output does not block the program.
    process.waitForFinished(60000);
    Outcome outcome;
    // The exit code has a meaning only after a normal exit; a crash becomes -1, which no test
    // expects.
    outcome.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    outcome.out = process.readAllStandardOutput();
    outcome.err = process.readAllStandardError();
    return outcome;
}

// A folder holding copies of the fixtures under short names.
QString workFolder()
{
    const QString folder = orv::test::freshFolder(QStringLiteral("run"));
    const std::pair<const char*, const char*> files[] = {
        {"two_columns.pdf", "cv.pdf"}, {"three_pages.pdf", "three.pdf"}, {"protected.pdf", "prot.pdf"},
        {"not_a_pdf.pdf", "not.pdf"}, {"positions.pdf", "pos.pdf"}};
    // QFile::copy does not overwrite, so this relies on the folder not already holding these
    // names.
    for (const auto& [from, to] : files)
        QFile::copy(orv::test::dataFile(QStringLiteral("pdf/") + QLatin1String(from)), folder + u'/' + QLatin1String(to));
    return folder;
}

// Builds the exact bytes expected in an output file: the mark FF FE, then each item followed by CR
// LF, in little-endian UTF-16. The item "é" gives E9 00 0D 00 0A 00 after the mark, and an empty
// list gives the mark alone.
QByteArray utf16File(const QStringList& items)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (const QString& item : items) {
        for (QChar ch : item + QStringLiteral("\r\n")) {
            // Low byte first, to agree with the FF FE mark. The loop goes by UTF-16 code units, so
            // a character outside the basic plane would give two units in their right order.
            bytes.append(char(ch.unicode() & 0xFF));
            bytes.append(char(ch.unicode() >> 8));
        }
    }
    return bytes;
}

// Text expected from one page of three.pdf. n must be 1 to 3, since it indexes the array directly.
// There is no final line end, because utf16File and the console expectations add it.
QString threePage(int n)
{
    static const char* names[] = {"un", "deux", "trois"};
    const QString name = QLatin1String(names[n - 1]);
    return QStringLiteral("Page %1\r\nPremière ligne de la page %1\r\nDeuxième ligne de la page %1").arg(name);
}

// The lines printed before extraction starts. The dots and the closing message are left to the
// caller, as their number depends on the pages really extracted.
QString progress(const QString& source, int pages, const QString& output, const char* parity, int from, int to)
{
    // One arg call with all the strings fills the markers in a single pass, so a percent sign
    // followed by a digit in a path is not taken for a marker. That overload wants strings, hence
    // the converted numbers.
    return QStringLiteral("Current file is: \"%1\"\r\nPages: %2\r\nExtract to \"%3\"\r\nExtract %4 pages\r\nPage from %5 to %6\r\n")
        .arg(source, QString::number(pages), output, QLatin1String(parity), QString::number(from), QString::number(to));
}

// The left column is expected whole before the right one, with a blank line after the title lines
// and another between the columns.
const QString CvSmart = QStringLiteral(
    "Jean DUPONT\r\nIngénieur d'études et développement\r\n\r\n"
    "COMPÉTENCES\r\nC++ et Qt\r\nSQL et MariaDB\r\nGestion de projet\r\nLANGUES\r\nAnglais courant\r\nEspagnol lu\r\n\r\n"
    "EXPÉRIENCE\r\n2019-2023 Ingénieur logiciel\r\nSociété Alpha, Lyon\r\n2015-2019 Développeur\r\n"
    "Société Beta, Paris\r\nFORMATION\r\nMaster informatique");

} // namespace

TEST(Program, AsTheMainProgramRunsIt)
{
    const QString folder = workFolder();
    // The source is given as a relative name but is expected back as a full path, while the output
    // name is echoed as it was typed.
    const Outcome o = run({"cv.pdf", "cv.txt", "-Osmart"}, folder);
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(QString::fromUtf8(o.out),
              progress(folder + "/cv.pdf", 1, "cv.txt", "both odd and even", 1, 1) + ".\r\nExtract complete.\r\n");
    EXPECT_EQ(o.err, QByteArray());
    const QByteArray file = orv::test::readAll(folder + "/cv.txt");
    EXPECT_TRUE(file.startsWith("\xFF\xFE"));
    EXPECT_EQ(file, utf16File({CvSmart}));

    // ORIGINAL, the main program's other mode, mixes the two columns row by row.
    ASSERT_EQ(run({"cv.pdf", "cv.txt", "-Ooriginal"}, folder).code, 0);
    // Skips the two bytes of the mark before decoding. The temporary array lives until the end of
    // the whole expression, when the text has already been copied into the string.
    const QString original = QString::fromUtf16(
        reinterpret_cast<const char16_t*>(orv::test::readAll(folder + "/cv.txt").constData() + 2));
    EXPECT_TRUE(original.contains("\r\nCOMPÉTENCES EXPÉRIENCE\r\n")) << original.toStdString();
}

TEST(Program, UsageWhenAskedOrWithoutArgument)
{
    const QString folder = workFolder();
    // The last list shows that a question mark inside a file name also brings up the usage text,
    // with the same code 2 as an empty command line.
    for (const QStringList& arguments : {QStringList(), QStringList{"/?"}, QStringList{"-?"}, QStringList{"cv?.pdf", "x.txt"}}) {
        const Outcome o = run(arguments, folder);
        EXPECT_EQ(o.code, 2) << arguments.join(' ').toStdString();
        EXPECT_EQ(QString::fromUtf8(o.out), q(UsageText()) + "\r\n");
    }
    // A few lines as the program has always printed them, trailing blanks included.
    const QStringList usage = q(UsageText()).split("\r\n");
    // An assertion, not an expectation: the lines below index up to 46 and would read past the end
    // of a shorter list.
    ASSERT_EQ(usage.size(), 48);
    EXPECT_EQ(usage[2], "PDFTEXTER <Source> [<Output File>] [Options]");
    EXPECT_EQ(usage[10], "  -P<Extract option>        : Select to extract only odd pages or even pages ");
    EXPECT_EQ(usage[26], "                                       This is default option.                ");
    EXPECT_EQ(usage[31], "                                       text character widths. Format:" + QString(41, u' ') +
                             "@X=<xpos>,Y=<ypos>@<text>@widths@ENDTEXT@");
    EXPECT_EQ(usage[38], "---------" + QString(26, u' '));
    EXPECT_EQ(usage[46], "Version 1.4.1");
}

TEST(Program, FailuresGiveTheirMessageAndCode)
{
    const QString folder = workFolder();
    // Ends with a slash for building file paths. The case "." uses the bare folder instead,
    // because its message shows the path without a final slash.
    const QString f = folder + u'/';
    const QString bUsage = "\r\n-B usage: -B<BeginPage>: The begin page. An example -B2.\r\n";
    const QString eUsage = "\r\n-E usage: -E<EndPage> The end page. An example -E24.\r\n";
    const QString pUsage = "\r\n-P usage: -P<Extract option> Select to extract only odd pages, even pages or all pages. "
                           "Default is All.\r\nAvailable values: all,even,odd\r\n";
    // Expected when the end page comes before the begin page: -B3 with -E2, or -E0 alone, where
    // the begin page stays at 1.
    const QString endBeforeBegin = "The end page must be smaller then the begin page\r\n";
    // The rows also fix the order of the checks. An absent file with -Bx gives 3 and an unreadable
    // one with -Bx gives 4, so finding and loading the document come before the page values. With
    // -B2.5 and -E1 together, the begin page is the one reported.
    struct Case {
        QStringList arguments;
        int code;
        QString message;
    } cases[] = {
        {{"absent.pdf"}, 3, "File not found: " + f + "absent.pdf\r\n"},
        {{"sub/../absent.pdf", "out.txt", "-Bx"}, 3, "File not found: " + f + "absent.pdf\r\n"},
        {{"."}, 3, "File not found: " + folder + "\r\n"},
        {{"not.pdf", "-Bx"}, 4, "Can not load file: " + f + "not.pdf. Error code is: 2\r\n"},
        {{"not.pdf", "/nowhere/out.txt"}, 4, "Can not load file: " + f + "not.pdf. Error code is: 2\r\n"},
        {{"prot.pdf", "out.txt"}, 4, "Can not load file: " + f + "prot.pdf. Error code is: 4\r\n"},
        {{"prot.pdf", "out.txt", "-Wmauvais"}, 4, "Can not load file: " + f + "prot.pdf. Error code is: 4\r\n"},
        {{"three.pdf", "-X"}, 2, "Invalid parameters: -X.\r\n"},
        {{"three.pdf", "-"}, 2, "Invalid parameters: -.\r\n"},
        {{"three.pdf", "out.txt", "extra"}, 2, "Invalid parameters: extra.\r\n"},
        {{"three.pdf", "out.txt", "-Ofoo"}, 2, "Invalid parameters: -Ofoo.\r\n"},
        {{"three.pdf", "out.txt", "-Tx"}, 2, "Invalid parameters: -Tx.\r\n"},
        {{"three.pdf", "-Bx"}, 2, "Invalid parameter: -Bx" + bUsage},
        {{"three.pdf", "-B2.5", "-E1"}, 2, "Invalid parameter: -B2.5" + bUsage},
        {{"three.pdf", "-E 2x"}, 2, "Invalid parameter: -E 2x" + eUsage},
        {{"three.pdf", "-Pboth"}, 2, "Invalid parameter: -Pboth" + pUsage},
        {{"three.pdf", "-B4"}, 2, "The begin page 4 must be within page range 1 to 3.\r\n"},
        {{"three.pdf", "-B-1"}, 2, "The begin page -1 must be within page range 1 to 3.\r\n"},
        {{"three.pdf", "-E4"}, 2, "The end page 4 must be within page range 1 to 3.\r\n"},
        {{"three.pdf", "-E0"}, 2, endBeforeBegin},
        {{"three.pdf", "-B3", "-E2"}, 2, endBeforeBegin},
        {{"three.pdf", "-B1", "-B3", "-E2"}, 2, endBeforeBegin},  // the last -B counts
        {{"three.pdf", "/nowhere/out.txt"}, 5, "Invalid output file: \"/nowhere/out.txt\".\r\n"},
        {{"three.pdf", "", "-Osmart"}, 5, "Invalid output file: \"\".\r\n"},
        {{"three.pdf", "sub"}, 5, "Invalid output file: \"sub\".\r\n"},
        // The document itself is never taken as the output file.
        {{"three.pdf", "three.pdf"}, 5, "Invalid output file: \"three.pdf\".\r\n"},
        {{"three.pdf", f + "three.pdf"}, 5, "Invalid output file: \"" + f + "three.pdf\".\r\n"},
    };
    // Must exist before the loop: the case with "sub" as output needs a real folder there, which
    // cannot be opened as a file.
    QDir(folder).mkdir("sub");
    // Taken before the runs, since the last two cases name the document as its own output and
    // would empty it if it were opened for writing.
    const QByteArray document = orv::test::readAll(f + "three.pdf");
    for (const Case& c : cases) {
        const Outcome o = run(c.arguments, folder);
        EXPECT_EQ(o.code, c.code) << c.arguments.join(' ').toStdString();
        // Error messages are expected on standard output, with nothing on standard error.
        EXPECT_EQ(QString::fromUtf8(o.out), c.message) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(o.err, QByteArray()) << c.arguments.join(' ').toStdString();
    }
    EXPECT_EQ(orv::test::readAll(f + "three.pdf"), document);
    // The output file is checked before the page values: it was created, and stays empty.
    EXPECT_TRUE(QFile::exists(f + "three.txt"));
    // QFileInfo gives size 0 for a missing file too, so this means something only together with
    // the existence check before it.
    EXPECT_EQ(QFileInfo(f + "three.txt").size(), 0);
}

TEST(Program, OptionsInAnyCaseAndDefaultOutput)
{
    const QString folder = workFolder();
    const QByteArray all = utf16File({threePage(1), threePage(2), threePage(3)});
    // Without an output name the result goes beside the source, under its name with the extension
    // changed: three.pdf gives three.txt.
    ASSERT_EQ(run({"three.pdf", "-Osmart"}, folder).code, 0);
    EXPECT_EQ(orv::test::readAll(folder + "/three.txt"), all);

    // Each of these must give the same file as plain -Osmart: letter case and blanks around a
    // value do not count, -B0 starts at page 1, and -E3 is already the last page.
    for (const char* option : {"-osmart", "-OSMART", "-o Smart ", "-B0", "-b1", "-E3", "-Pall"}) {
        // Removes the result of the previous turn, which would otherwise let a run that wrote
        // nothing pass.
        QFile::remove(folder + "/out.txt");
        const Outcome o = run({"three.pdf", "out.txt", QLatin1String(option)}, folder);
        EXPECT_EQ(o.code, 0) << option;
        EXPECT_EQ(orv::test::readAll(folder + "/out.txt"), all) << option;
    }

    // -B0 -E0 is the whole document; an output file in place is replaced whole.
    QFile big(folder + "/out.txt");
    big.open(QIODevice::WriteOnly);
    // Much longer than the expected text, so a file opened without being cut would keep a tail of
    // x and fail the comparison.
    big.write(QByteArray(100000, 'x'));
    big.close();
    const Outcome o = run({"three.pdf", "out.txt", "-B0", "-E0"}, folder);
    EXPECT_EQ(QString::fromUtf8(o.out),
              progress(folder + "/three.pdf", 3, "out.txt", "both odd and even", 1, 3) + "...\r\nExtract complete.\r\n");
    EXPECT_EQ(orv::test::readAll(folder + "/out.txt"), all);

    // A file name with two dots keeps its first.
    QFile::copy(folder + "/three.pdf", folder + "/cv.v2.pdf");
    ASSERT_EQ(run({"cv.v2.pdf"}, folder).code, 0);
    EXPECT_EQ(orv::test::readAll(folder + "/cv.v2.txt"), all);
}

TEST(Program, ParityAndRange)
{
    const QString folder = workFolder();
    const QString source = folder + "/three.pdf";
    // Here from and to are the range as printed, and pages are those really extracted. Parity goes
    // by the page number in the document, not by its place in the range: -B2 with -Podd gives page
    // 3 only. Without -P the label is "both odd and even", with -PALL it is "all", for the same
    // pages.
    struct Case {
        QStringList options;
        const char* label;
        int from, to;
        QList<int> pages;
    } cases[] = {
        {{"-Podd"}, "odd", 1, 3, {1, 3}},
        {{"-pEVEN"}, "even", 1, 3, {2}},
        {{"-PALL"}, "all", 1, 3, {1, 2, 3}},
        {{"-B2"}, "both odd and even", 2, 3, {2, 3}},
        {{"-B2", "-Podd"}, "odd", 2, 3, {3}},
        {{"-B0", "-E2"}, "both odd and even", 1, 2, {1, 2}},
    };
    for (const Case& c : cases) {
        const Outcome o = run(QStringList{"three.pdf", "out.txt"} + c.options, folder);
        const std::string label = c.options.join(' ').toStdString();
        EXPECT_EQ(o.code, 0) << label;
        QStringList items;
        for (int page : c.pages)
            items.append(threePage(page));
        // One dot for each extracted page, not for each page of the range: -Podd over pages 1 to 3
        // prints two.
        EXPECT_EQ(QString::fromUtf8(o.out), progress(source, 3, "out.txt", c.label, c.from, c.to) +
                                                 QString(c.pages.size(), u'.') + "\r\nExtract complete.\r\n")
            << label;
        EXPECT_EQ(orv::test::readAll(folder + "/out.txt"), utf16File(items)) << label;
    }
}

// A long document's pages, read several at a time, come out as each page read alone, in their
// order, under the header and footer of their own page, with a dot of progress each; lists of
// one word a line with short words among them take the second reading of their page.
TEST(Program, ALongDocumentReadsAsItsPagesOneByOne)
{
    const QString folder = orv::test::freshFolder(QStringLiteral("long"));
    QList<QStringList> pages;
    for (int p = 1; p <= 41; ++p) {
        QStringList l{QStringLiteral("Chapitre %1").arg(p), QStringLiteral("Le candidat de la page %1 a une experience").arg(p)};
        // Every third page gets four lines of one word each. Page 3 ends with "comptable", "de",
        // "paie" and "3", so that both kinds of page are mixed through the document.
        if (p % 3 == 0)
            l << QStringLiteral("comptable") << QStringLiteral("de") << QStringLiteral("paie") << QStringLiteral("%1").arg(p);
        pages << l;
    }
    QFile f(folder + "/long.pdf");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(orv::test::textPdfPages(pages));
    // Closing writes out what is still buffered, which must happen before another process reads
    // the file.
    f.close();
    for (const char* mode : {"-Osmart", "-Ooriginal", "-Osmart2", "-Oposition"}) {
        const Outcome whole = run({"long.pdf", "out.txt", mode, "-H&p/&a", "-Ffin &p"}, folder);
        ASSERT_EQ(whole.code, 0) << mode;
        EXPECT_EQ(QString::fromUtf8(whole.out),
                  progress(folder + "/long.pdf", 41, "out.txt", "both odd and even", 1, 41) + QString(41, u'.')
                      + "\r\nExtract complete.\r\n")
            << mode;
        // The expected file is put together from single pages: one mark at the start, then each
        // page file without its own two-byte mark.
        QByteArray alone("\xFF\xFE", 2);
        for (int p = 1; p <= 41; ++p) {
            const QString n = QString::number(p);
            // The count in &a stays that of the whole document even for a range of one page, so
            // page 7 has the header "7/41" in both readings and the bytes can match.
            ASSERT_EQ(run({"long.pdf", "page.txt", mode, "-B" + n, "-E" + n, "-H&p/&a", "-Ffin &p"}, folder).code, 0);
            alone += orv::test::readAll(folder + "/page.txt").mid(2);
        }
        EXPECT_EQ(orv::test::readAll(folder + "/out.txt"), alone) << mode;
    }
}

TEST(Program, HeaderAndFooter)
{
    const QString folder = workFolder();
    // Header and footer are set apart from the text by LF CR, the reverse of the CR LF between
    // text lines. The quotes here are part of the argument itself, so they stay in the footer and
    // keep the blank after the first one.
    ASSERT_EQ(run({"three.pdf", "out.txt", "-HPage &p of &A", "-F\" =Page&P=\"", "-B2", "-E2"}, folder).code, 0);
    EXPECT_EQ(orv::test::readAll(folder + "/out.txt"),
              utf16File({"Page 2 of 3\n\r" + threePage(2) + "\n\r\" =Page2=\""}));

    // As a shell hands the quoted footer over: trimmed of its leading blank.
    ASSERT_EQ(run({"three.pdf", "out.txt", "-F =Page&p=", "-E1"}, folder).code, 0);
    EXPECT_EQ(orv::test::readAll(folder + "/out.txt"), utf16File({threePage(1) + "\n\r=Page1="}));

    // &n, &f and &d, the date in the short format of the regional settings.
    QProcessEnvironment french = QProcessEnvironment::systemEnvironment();
    // LC_ALL takes precedence over LANG and the other LC_ variables, so the result does not depend
    // on the regional settings of the machine.
    french.insert("LC_ALL", "fr_FR.UTF-8");
    const QString today = QDate::currentDate().toString("dd/MM/yyyy");
    ASSERT_EQ(run({"three.pdf", "out.txt", "-H&n|&f|&d", "-B3"}, folder, french).code, 0);
    EXPECT_EQ(orv::test::readAll(folder + "/out.txt"),
              utf16File({"three.pdf|" + folder + "/three.pdf|" + today + "\n\r" + threePage(3)}));

    // A page without text keeps its header and footer.
    ASSERT_EQ(run({"pos.pdf", "out.txt", "-H&p", "-F-", "-B2"}, folder).code, 0);
    // Both separators remain around the empty text, which is why two LF CR pairs follow each
    // other.
    EXPECT_EQ(orv::test::readAll(folder + "/out.txt"), utf16File({"2\n\r\n\r-"}));
}

TEST(Program, ConsoleMode)
{
    const QString folder = workFolder();
    const Outcome o = run({"three.pdf", "new.txt", "-t", "-H#&p"}, folder);
    EXPECT_EQ(o.code, 0);
    // With -t the pages go to standard output as UTF-8, each followed by CR LF, and neither the
    // progress lines nor the closing message are printed. The named output file is still created,
    // but left empty.
    EXPECT_EQ(QString::fromUtf8(o.out), "#1\n\r" + threePage(1) + "\r\n#2\n\r" + threePage(2) + "\r\n#3\n\r" +
                                            threePage(3) + "\r\n");
    EXPECT_TRUE(QFile::exists(folder + "/new.txt"));
    EXPECT_EQ(QFileInfo(folder + "/new.txt").size(), 0);
}

TEST(Program, PasswordAndPositionModes)
{
    const QString folder = workFolder();
    // -W counts wherever it stands.
    const Outcome o = run({"prot.pdf", "-T", "-B1", "-Wsecret"}, folder);
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(QString::fromUtf8(o.out), "Document protégé\r\n");

    // The position modes write X and Y with the regional decimal separator.
    QProcessEnvironment french = QProcessEnvironment::systemEnvironment();
    french.insert("LC_ALL", "fr_FR.UTF-8");
    const Outcome fr = run({"pos.pdf", "-T", "-Oposition", "-E1"}, folder, french);
    EXPECT_EQ(fr.code, 0);
    // The comma serves both as decimal sign and as separator between the fields. The check stops
    // at the whole part of Y, leaving its decimals free.
    EXPECT_TRUE(fr.out.startsWith("@X=72,00,Y=697,")) << fr.out.toStdString();
    QProcessEnvironment plain = QProcessEnvironment::systemEnvironment();
    plain.insert("LC_ALL", "C");
    const Outcome c = run({"pos.pdf", "-T", "-Oposition2", "-E1"}, folder, plain);
    EXPECT_EQ(c.code, 0);
    EXPECT_TRUE(c.out.startsWith("@X=72.00,Y=697.")) << c.out.toStdString();
    EXPECT_TRUE(c.out.contains("@Bonjour@")) << c.out.toStdString();
}

TEST(Program, StoredSettingsChangeNothing)
{
    const QString folder = workFolder();
    // The reference output, made without the stored settings written below.
    ASSERT_EQ(run({"three.pdf", "plain.txt"}, folder).code, 0);

    const QString config = orv::test::freshFolder(QStringLiteral("config"));
    const QString file = config + "/Orvelle/pdftexter.conf";
    {
        // The inner block matters: the QSettings destructor writes the file, so it has to run
        // before the bytes are read back and the program is started.
        QSettings stored(file, QSettings::IniFormat);
        stored.beginGroup("Software/Brevant/TextExtractor/Setting");
        // A header or footer taken from here would show at once in the output. The last value is
        // text under a key named like a number, which must not disturb the run either.
        stored.setValue("Footer", "PIED &p");
        stored.setValue("Header", "TETE");
        stored.setValue("TextType", 3);
        stored.setValue("Range", "pas un nombre");
    }
    const QByteArray before = orv::test::readAll(file);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // On Unix, QSettings looks for the user's files under this folder, so the run finds the file
    // made above and leaves the real user settings alone.
    environment.insert("XDG_CONFIG_HOME", config);
    ASSERT_EQ(run({"three.pdf", "withsettings.txt"}, folder, environment).code, 0);
    EXPECT_EQ(orv::test::readAll(folder + "/withsettings.txt"), orv::test::readAll(folder + "/plain.txt"));
    // The program only reads its settings.
    EXPECT_EQ(orv::test::readAll(file), before);
}

// The name runs from the last slash to the last dot after it. A dot in a folder name does not
// count, a backslash is an ordinary character, and a name that is only an extension gives an empty
// text.
TEST(Extractor, FileNameWithoutExt)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/a/b/cv.pdf", "cv"}, {"cv.v2.pdf", "cv.v2"}, {"/a.b/readme", "readme"}, {"/a/b\\c.pdf", "b\\c"},
        {"/a/.pdf", ""}, {"/a/b/", ""}};
    for (const auto& [path, name] : cases)
        EXPECT_EQ(FileNameWithoutExt(FromLatin1(path)), FromLatin1(name)) << path;
}

TEST(Extractor, HeaderVariablesAreReplacedInTurn)
{
    // The arguments after the text are the page, the page count, the path and the date. Variables
    // are found in either letter case.
    EXPECT_EQ(ReplaceHeaderVariables(u"&P/&a - &p", 2, 5, u"/x/cv.pdf", u"d"), u"2/5 - 2");
    // A value put in by an earlier variable is read by the later ones.
    EXPECT_EQ(ReplaceHeaderVariables(u"&n", 1, 1, u"/x/a&d.pdf", u"01/02/2025"), u"a01/02/2025.pdf");
    // &F first becomes "/x/&n.pdf", then the &n now inside it becomes "&n.pdf", giving
    // "/x/&n.pdf.pdf". The &n brought in by that last step is not replaced again, so the
    // replacement ends.
    EXPECT_EQ(ReplaceHeaderVariables(u"&F", 1, 1, u"/x/&n.pdf", u"d"), u"/x/&n.pdf.pdf");
}

TEST(Extractor, SaveFailureIsReported)
{
    const QString path = orv::test::freshFolder() + "/missing/out.txt";
    // The parent folder does not exist, so the file cannot be created. A non-empty text reports
    // the failure; success returns an empty one.
    EXPECT_FALSE(SaveOutputFile(u(path), {u"a"}).empty());
    const QString ok = orv::test::freshFolder() + "/out.txt";
    EXPECT_EQ(SaveOutputFile(u(ok), {u"é", u""}), Text());
    // The length is given because the bytes contain zeros, which would otherwise end the literal
    // early: 2 for the mark, 2 for "é", 4 for its line end and 4 for the empty item, which still
    // gets a line, make 12.
    EXPECT_EQ(orv::test::readAll(ok), QByteArray("\xFF\xFE\xE9\0\r\0\n\0\r\0\n\0", 12));
}
