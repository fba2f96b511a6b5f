#include "DocTestSupport.h"
#include "TestEnv.h"

#include "documents/ExtracteurResident.h"
#include "documents/LecturePdf.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>

using namespace orv;
using namespace orv::test;

namespace {

QString joinLines(const QStringList& lines)
{
    return lines.join(crlf) + crlf;
}

const QString filler = QStringLiteral("Une ligne de remplissage pour passer les cent caractères du texte.");

// A program folder holding a stand-in extractor: a shell script.
class FakeExtractor {
public:
    explicit FakeExtractor(const QByteArray& script) : folder_(freshFolder(QStringLiteral("bin")))
    {
        const QString path = folder_ + QStringLiteral("/pdftexter");
        writeBytes(path, "#!/bin/sh\n" + script);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        platform::setProgramFolder(folder_);
    }
    ~FakeExtractor() { platform::setProgramFolder(QString()); }
    QString folder() const { return folder_; }

private:
    QString folder_;
};

// Writes its arguments and a filler line into "cv.txt" of its working folder.
const QByteArray kEchoArguments =
    "{ for a in \"$@\"; do printf 'argument %s\\r\\n' \"$a\"; done;"
    "  printf 'Une ligne de remplissage pour passer les cent caracteres du texte.\\r\\n'; } > cv.txt\n";

QStringList pdfWorkFolders()
{
    return QDir(platform::privateTempFolder()).entryList({QStringLiteral("pdf-*")}, QDir::Dirs);
}

}

// ---------------------------------------------------------------------------------------
// Cleaning of the extractor's output.

TEST_F(DocTest, LetterSpacedLinesBecomeWords)
{
    QStringList lines;
    for (int i = 0; i < 11; ++i)
        lines.append(QStringLiteral("C h e f   d e   p r o j e t"));
    EXPECT_EQ(pdfTextFromLines(lines), QStringLiteral("Chef de projet\r\n").repeated(11));

    // Ten such lines are not enough.
    lines.removeLast();
    lines.append(filler);
    EXPECT_TRUE(pdfTextFromLines(lines).startsWith(QStringLiteral("C h e f d e p r o j e t\r\n")));
}

// A manual's examples look letter-spaced too ("a = b + c + d"): they may lose their spaces,
// the manual's sentences keep theirs.
TEST_F(DocTest, OnlyLinesOfLettersApartLoseTheirSingleSpaces)
{
    QStringList lines;
    for (int i = 0; i < 11; ++i)
        lines.append(QStringLiteral("a = b + c + d"));
    lines.append(QStringLiteral("These switches can be combined to get different effects."));
    lines.append(QStringLiteral("1 Présentation . . . . . . . . . . . . 1"));
    lines.append(QStringLiteral("C h e f   d e   p r o j e t"));
    const QString text = pdfTextFromLines(lines);
    EXPECT_TRUE(text.startsWith(QStringLiteral("a=b+c+d\r\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nThese switches can be combined to get different effects.\r\n"
                                             "1 Présentation . . . . . . . . . . . . 1\r\nChef de projet\r\n")))
        << text.toStdString();
}

TEST_F(DocTest, AccentsWrittenAsCombiningMarksJoinTheirLetters)
{
    const QString text = pdfTextFromLines({QStringLiteral("Expe\u0301riences professionnelles a\u0300 Orle\u0301ans"),
                                           filler});
    EXPECT_TRUE(text.startsWith(QStringLiteral("Expériences professionnelles à Orléans\r\n"))) << text.toStdString();
}

TEST_F(DocTest, DoubledLinesAreHalved)
{
    const QStringList lines{QStringLiteral("Chef de projet Chef de projet"), QStringLiteral("abcdefgabcdefg"),
                            QStringLiteral("abcdefabcdef"), QStringLiteral("x"), QStringLiteral("  Lyon  "), filler};
    EXPECT_EQ(pdfTextFromLines(lines),
              joinLines({QStringLiteral("Chef de projet"), QStringLiteral("abcdefgabcdefg"),
                         QStringLiteral("abcdef"), QStringLiteral("Lyon"), filler}));
}

TEST_F(DocTest, AccentsDrawnApartAreJoinedToTheirLetters)
{
    // An accent left alone at the end of a line goes onto the "e" that begins the next
    // one; any other line that begins with "e" (a word, an e-mail address) stays whole.
    const QStringList lines{QStringLiteral("Exp\u00B4erience tr`es r\u02C6ole a` Lyon, 1 000 \u00AC"),
                            QStringLiteral("Dur\u00E9e : 3 mois"), QStringLiteral("en alternance"),
                            QStringLiteral("Dipl\u00F4me d'ing\u00B4"), QStringLiteral("enieur"),
                            QStringLiteral("Fixe : 04 78 12 34 56"), QStringLiteral("etienne@exemple.fr"), filler};
    EXPECT_EQ(pdfTextFromLines(lines),
              QStringLiteral("Expérience très rôle a` Lyon, 1 000 €\r\nDurée : 3 mois\r\nen alternance\r\n"
                             "Diplôme d'ingénieur\r\nFixe : 04 78 12 34 56\r\netienne@exemple.fr\r\n")
                  + filler + crlf);
}

TEST_F(DocTest, AShortPdfTextIsNoText)
{
    QString line;
    for (int i = 0; line.size() < 98; ++i)
        line += QString::number(i) + u' ';
    line = line.left(97) + u'x';
    EXPECT_EQ(pdfTextFromLines({line.left(97)}), QString());  // 99 characters with its line end
    EXPECT_EQ(pdfTextFromLines({line}), line + crlf);
}

TEST_F(DocTest, OneWordPerLineIsJoined)
{
    QStringList lines;
    for (int i = 0; i < 6; ++i)
        lines << QStringLiteral("ab") << QStringLiteral("cd") << QStringLiteral("  ") << QStringLiteral("Ef")
              << QStringLiteral("gh") << QStringLiteral("  ");
    EXPECT_EQ(pdfTextFromLines(lines), QStringLiteral("abcd\r\nEfgh ").repeated(6));
}

TEST_F(DocTest, DatesInALongTextStartNewLines)
{
    QString words;
    for (int i = 0; i < 25; ++i)
        words += QStringLiteral("lorem ");
    words += QStringLiteral("un poste septembre 2005 chez Acme puis 2005 2008 chez Zeta puis 2009 - 2012 ailleurs ");
    while (words.size() < 1100)
        words += QStringLiteral("lorem ");
    words += QStringLiteral("2013");
    const QString text = pdfTextFromLines({words});
    EXPECT_TRUE(text.contains(QStringLiteral("un poste \r\nSeptembre 2005 chez")));
    EXPECT_TRUE(text.contains(QStringLiteral("puis \r\n2005 2008 chez")));
    EXPECT_TRUE(text.contains(QStringLiteral("puis \r\n2009 - 2012 ailleurs")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("lorem 2013\r\n ")));

    // A line that begins with a short word before its dates keeps them: alone, the word
    // would make a line too short to keep.
    const QString deux = pdfTextFromLines({words, QStringLiteral("fin du paragraphe."),
                                           QStringLiteral("De 2016 à 2020, technicienne méthodes"), filler});
    EXPECT_TRUE(deux.contains(QStringLiteral("\r\nDe 2016 à 2020, technicienne méthodes"))) << deux.toStdString();
}

TEST_F(DocTest, ExtractorOutputIsReadInItsEncoding)
{
    QByteArray utf16("\xFF\xFE", 2);
    for (const QChar c : QStringLiteral("Expérience\r\nLyon\ret\nsuite\r\n"))
        utf16.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    EXPECT_EQ(pdfOutputLines(utf16),
              (QStringList{QStringLiteral("Expérience"), QStringLiteral("Lyon"), QStringLiteral("et\nsuite")}));
    EXPECT_EQ(pdfOutputLines("caf\xE9\r\nfin"), (QStringList{QStringLiteral("café"), QStringLiteral("fin")}));
}

// ---------------------------------------------------------------------------------------
// Running the extractor.

TEST_F(DocTest, NoExtractorInTheProgramFolderGivesNothing)
{
    platform::setProgramFolder(freshFolder(QStringLiteral("empty")));
    const QStringList before = pdfWorkFolders();
    EXPECT_EQ(LecturePDF(dataFile(QStringLiteral("documents/cv_garnier.pdf"))), QString());
    EXPECT_EQ(pdfWorkFolders(), before);
    platform::setProgramFolder(QString());
}

TEST_F(DocTest, TheLayoutModeFollowsTheEditWindowOrTheSetting)
{
    const FakeExtractor extractor(kEchoArguments);
    const QString pdf = dataFile(QStringLiteral("documents/cv_garnier.pdf"));
    // The stand-in is first asked to serve, which it takes for a run of its own: what it
    // writes then stays in the document's folder, not the program's current one.
    const QString current = QDir::currentPath();
    const QString elsewhere = freshFolder(QStringLiteral("courant"));
    QDir::setCurrent(elsewhere);

    EXPECT_TRUE(LecturePDF(pdf).contains(QStringLiteral("argument cv.pdf\r\nargument cv.txt\r\nargument -Ooriginal\r\n")));
    QDir::setCurrent(current);
    EXPECT_EQ(QDir(elsewhere).entryList(QDir::Files), QStringList());
    state().setField(QStringLiteral("ModePDFCourant"), 1);
    EXPECT_TRUE(LecturePDF(pdf).contains(QStringLiteral("argument -Osmart\r\n")));
    state().setField(QStringLiteral("ModePDFCourant"), 2);
    EXPECT_TRUE(LecturePDF(pdf).contains(QStringLiteral("argument -Ooriginal\r\n")));

    // The mode its caller gives (the candidate edit window's own while it is on screen) wins,
    // and no window's state is read: an edit window's published mode changes nothing.
    state().setField(QStringLiteral("ModePDFCourant"), 1);
    EXPECT_TRUE(LecturePDF(pdf, nullptr, -1).contains(QStringLiteral("argument -Ooriginal\r\n")));
    state().setField(QStringLiteral("FormModifCV.Visible"), true);
    state().setField(QStringLiteral("FormModifCV.AnalMode"), -1);
    EXPECT_TRUE(LecturePDF(pdf).contains(QStringLiteral("argument -Osmart\r\n")));

    // Mode 0: the command of the setting when there is one, else the extractor.
    EXPECT_TRUE(LecturePDF(pdf, nullptr, 0).contains(QStringLiteral("argument -Ooriginal\r\n")));
    state().setSetting(QStringLiteral("CommandeExtracteurPDF"),
                       QStringLiteral("\"") + extractor.folder() + QStringLiteral("/pdftexter\" --ancien"));
    EXPECT_TRUE(LecturePDF(pdf, nullptr, 0).contains(QStringLiteral("argument --ancien\r\nargument cv.pdf\r\nargument cv.txt\r\nUne")));
}

TEST_F(DocTest, AnExtractionThatHangsIsKilledAndTheNextCallGetsItsOwnText)
{
    const QString pidFile = freshFolder() + QStringLiteral("/pid");
    const QString pdf = dataFile(QStringLiteral("documents/cv_garnier.pdf"));
    const int timeout = pdfExtractionTimeout();
    setPdfExtractionTimeout(1500);
    {
        // Writes a text late, long after the call gave up.
        const FakeExtractor hanging("echo $$ > '" + pidFile.toUtf8() + "'\nsleep 5\necho 'texte tardif' > \"$2\"\n");
        EXPECT_EQ(LecturePDF(pdf), QString());
    }
    setPdfExtractionTimeout(timeout);
    const pid_t pid = pid_t(readAll(pidFile).trimmed().toLong());
    ASSERT_GT(pid, 0);
    EXPECT_EQ(::kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
    EXPECT_TRUE(pdfWorkFolders().isEmpty());

    platform::setProgramFolder(QStringLiteral(ORV_BIN_DIR));
    const QString text = LecturePDF(pdf);
    platform::setProgramFolder(QString());
    EXPECT_TRUE(text.startsWith(QStringLiteral("Marie GARNIER\r\n12 rue des Lilas\r\n")));
    EXPECT_FALSE(text.contains(QStringLiteral("tardif")));
    EXPECT_TRUE(pdfWorkFolders().isEmpty());
}

TEST_F(DocTest, AnExtractorThatWritesNothingGivesNothing)
{
    const FakeExtractor silent("exit 0\n");
    EXPECT_EQ(LecturePDF(dataFile(QStringLiteral("documents/cv_garnier.pdf"))), QString());
    const FakeExtractor failing("echo 'texte' > \"$2\"; kill -9 $$\n");
    EXPECT_EQ(LecturePDF(dataFile(QStringLiteral("documents/cv_garnier.pdf"))), QString());
}

// ---------------------------------------------------------------------------------------
// The built-in extractor stays running between documents.

TEST_F(DocTest, TheResidentExtractorServesDocumentAfterDocumentAsARunOfItsOwnWould)
{
    const QString pdf = dataFile(QStringLiteral("documents/cv_garnier.pdf"));
    // Another spelling of the same program is a command of the setting: run once per document.
    state().setSetting(QStringLiteral("CommandeExtracteurPDF"), QStringLiteral(ORV_BIN_DIR) + QStringLiteral("/./pdftexter"));
    platform::setProgramFolder(QStringLiteral(ORV_BIN_DIR));
    const QString once = LecturePDF(pdf);
    ASSERT_TRUE(once.startsWith(QStringLiteral("Marie GARNIER\r\n12 rue des Lilas\r\n")));
    state().setSetting(QStringLiteral("CommandeExtracteurPDF"), QString());

    EXPECT_EQ(LecturePDF(pdf), once);
    const qint64 pid = pidExtracteurResident();
    ASSERT_GT(pid, 0);
    EXPECT_EQ(LecturePDF(pdf), once);
    EXPECT_EQ(pidExtracteurResident(), pid);

    // Ended behind the program's back (or idle too long): the next document starts another.
    ::kill(pid_t(pid), SIGKILL);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(LecturePDF(pdf), once);
    EXPECT_NE(pidExtracteurResident(), pid);
    EXPECT_GT(pidExtracteurResident(), 0);

    // A file that is no PDF gives nothing and leaves the process serving.
    const QString notPdf = freshFolder() + QStringLiteral("/faux.pdf");
    writeBytes(notPdf, "ceci n'est pas un PDF");
    const qint64 serving = pidExtracteurResident();
    EXPECT_EQ(LecturePDF(notPdf), QString());
    EXPECT_EQ(pidExtracteurResident(), serving);
    EXPECT_EQ(LecturePDF(pdf), once);
    platform::setProgramFolder(QString());
    EXPECT_TRUE(pdfWorkFolders().isEmpty());
}

TEST_F(DocTest, AResidentExtractorThatHangsIsKilledAtTheTimeLimit)
{
    const QString pidFile = freshFolder() + QStringLiteral("/pid");
    const int timeout = pdfExtractionTimeout();
    setPdfExtractionTimeout(1500);
    {
        // Greets, takes the request and never answers.
        const FakeExtractor hanging("echo $$ > '" + pidFile.toUtf8() + "'\nprintf 'pdftexter-service 1\\n'\nsleep 5\n");
        EXPECT_EQ(LecturePDF(dataFile(QStringLiteral("documents/cv_garnier.pdf"))), QString());
    }
    setPdfExtractionTimeout(timeout);
    const pid_t pid = pid_t(readAll(pidFile).trimmed().toLong());
    ASSERT_GT(pid, 0);
    EXPECT_EQ(::kill(pid, 0), -1);
    EXPECT_EQ(pidExtracteurResident(), 0);
    EXPECT_TRUE(pdfWorkFolders().isEmpty());
}
