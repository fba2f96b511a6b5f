/*
 * Checks how files of several document formats become text, and how that text is cleaned
 * afterwards. Some tests give whole files to lectureFic, which picks the reader; others call one
 * reader or one cleaning step on a small source written in place. Two builders, documentWord and
 * writeDocx, make containers around chosen content, so that a single property of the file can be
 * varied at a time. The program folder and the word automation are shared by the whole process: a
 * test that changes one puts it back at its end, and MessageRecorder holds the boxes shown during
 * a read.
 */
#include "DocTestSupport.h"
#include "TestEnv.h"

#include "cvanalysis/CvRecord.h"
#include "cvanalysis/IdentiteCV.h"
#include "documents/LectureDoc.h"
#include "documents/LectureFic.h"
#include "documents/LectureRtf.h"
#include "documents/LectureWord.h"
#include "documents/LectureZip.h"
#include "documents/ReparerCaracteres.h"
#include "platform/Cp1252.h"
#include "platform/Paths.h"
#include "shared/MessageBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <zip.h>

using namespace orv;
using namespace orv::test;

namespace {

QString fixture(const char* name)
{
    // The name is taken as Latin-1, so fixture names given here must stay plain ASCII.
    return dataFile(QStringLiteral("documents/") + QLatin1String(name));
}

// The Windows text of a Word 97 file: each character followed by a NUL byte.
QByteArray sixteenBit(const QString& text)
{
    QByteArray out;
    // The conversion to the code page comes first, so one character gives one byte before its NUL:
    // "é" becomes E9 00. That equals UTF-16 for the letters used here, but a sign such as "€"
    // would come out as 80 00, its code-page value and not its Unicode one.
    for (const char c : platform::toCp1252(text)) {
        out.append(c);
        out.append('\0');
    }
    return out;
}

// Writes a number with its lowest byte first, over bytes that must already exist: `at + 3` has to
// lie inside the array. For example 4096 (0x1000) is laid down as 00 10 00 00.
void poserU32(QByteArray& b, int at, quint32 v)
{
    for (int k = 0; k < 4; ++k)
        b[at + k] = char((v >> (8 * k)) & 0xFF);
}

// A compound file (512-byte sectors) whose only stream is "WordDocument" holding `flux`:
// the container of every Word document, around bytes of our choosing. `flux` of 4096 bytes
// or more, so that it lives in ordinary sectors.
QByteArray documentWord(const QByteArray& flux)
{
    // Three reserved values of the allocation table, none of which can be taken for a sector
    // number: end of a chain, free sector, and sector that holds a piece of the table itself.
    const quint32 fin = 0xFFFFFFFE, libre = 0xFFFFFFFF, secteurFat = 0xFFFFFFFD;
    // Rounds up to whole sectors: 4096 bytes need 8, and 4097 would need 9.
    const int donnees = int((flux.size() + 511) / 512);
    int fat = 1;
    // One sector of the table holds 128 entries of four bytes, and the table must describe its own
    // sectors too, so adding one raises the need as well. With 300000 bytes there are 586 data
    // sectors: four table sectors give 512 entries for 591 sectors, five give 640 for 592, and the
    // loop stops at five.
    while (fat * 128 < fat + 1 + donnees)
        ++fat;
    const int dossier = fat;  // the directory's sector, right after the allocation table
    // The header fills the first 512 bytes of the file and has no sector number. Sector n
    // therefore starts at byte (n + 1) * 512, which the numbers written below rely on.
    QByteArray entete(512, '\0');
    entete.replace(0, 8, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    entete[0x18] = 0x3E;
    entete[0x1A] = 0x03;
    entete[0x1C] = char(0xFE);
    entete[0x1D] = char(0xFF);
    // Sector sizes are given as powers of two: 9 stands for 512 bytes, the size used in all the
    // arithmetic here, and 6 for the 64-byte small sectors.
    entete[0x1E] = 0x09;
    entete[0x20] = 0x06;
    poserU32(entete, 0x2C, quint32(fat));
    poserU32(entete, 0x30, quint32(dossier));
    // Streams below this size are looked for in small sectors. The next line declares that there
    // are none, so a shorter `flux` could not be found by a reader that follows the header.
    poserU32(entete, 0x38, 4096);
    poserU32(entete, 0x3C, fin);
    // No further list of table sectors exists, so the 109 slots that follow must be enough. That
    // bounds the whole file at 109 * 128 sectors, about 7 MB, far above what the tests build.
    poserU32(entete, 0x44, fin);
    // The table occupies sectors 0 to fat - 1, so slot k simply holds k; the slots left over must
    // read as free, since a zero would name sector 0.
    for (int k = 0; k < 109; ++k)
        poserU32(entete, 0x4C + 4 * k, k < fat ? quint32(k) : libre);
    // Filling with FF bytes makes each entry read as a free sector until it is set, which covers
    // the unused tail of the last table sector.
    QByteArray table(fat * 512, '\xFF');
    for (int k = 0; k < fat; ++k)
        poserU32(table, 4 * k, secteurFat);
    // The directory is a chain of one sector, which gives room for exactly four entries of 128
    // bytes.
    poserU32(table, 4 * dossier, fin);
    // Links the data sectors in file order, each entry naming the next sector and the last one
    // ending the chain. For a stream of 4096 bytes, `fat` and `dossier` are both 1 and the data is
    // in sectors 2 to 9: entry 2 holds 3, and so on up to entry 9, which holds the end mark.
    for (int k = 0; k < donnees; ++k)
        poserU32(table, 4 * (dossier + 1 + k), k + 1 < donnees ? quint32(dossier + 2 + k) : fin);
    QByteArray entrees(512, '\0');
    // Fills directory entry n. The name must stay within 31 characters, because its sixteen-bit
    // form and the closing NUL have to fit in the 64 bytes before the length field.
    auto entree = [&](int n, const QString& nom, char type, quint32 debut, quint32 taille, quint32 enfant) {
        const int at = 128 * n;
        for (int k = 0; k < nom.size(); ++k) {
            entrees[at + 2 * k] = char(nom[k].unicode() & 0xFF);
            entrees[at + 2 * k + 1] = char(nom[k].unicode() >> 8);
        }
        // The length is in bytes and counts the closing NUL: "WordDocument" has 12 characters and
        // gives 26.
        entrees[at + 64] = char((nom.size() + 1) * 2);
        entrees[at + 66] = type;
        entrees[at + 67] = 1;
        // No left or right neighbour: the root has a single child, so the tree of names needs no
        // other link than `enfant`.
        poserU32(entrees, at + 68, libre);
        poserU32(entrees, at + 72, libre);
        poserU32(entrees, at + 76, enfant);
        poserU32(entrees, at + 116, debut);
        poserU32(entrees, at + 120, taille);
    };
    // The root has no data of its own, hence the end mark and size 0, and points to entry 1 as its
    // child.
    entree(0, QStringLiteral("Root Entry"), 5, fin, 0, 1);
    // The recorded size is that of `flux` before padding, so a reader stops at the real end of the
    // stream and not at the end of its last sector.
    entree(1, QStringLiteral("WordDocument"), 2, quint32(dossier + 1), quint32(flux.size()), libre);
    // Entries 2 and 3 are unused, but their links still have to say "none": left at zero they
    // would point to entry 0, the root.
    for (int n = 2; n < 4; ++n) {
        poserU32(entrees, 128 * n + 68, libre);
        poserU32(entrees, 128 * n + 72, libre);
        poserU32(entrees, 128 * n + 76, libre);
    }
    QByteArray corps = flux;
    // Completes the last data sector with NUL bytes, from 0 to 511 of them, so that the file ends
    // on a sector boundary.
    corps.append(QByteArray(donnees * 512 - flux.size(), '\0'));
    // The order of the parts is what gives the sectors their numbers: table first, then directory,
    // then data. Swapping two of them would falsify the chains written above.
    return entete + table + entrees + corps;
}

// A word processor that answers with a fixed text.
class FixedWord final : public WordAutomation {
public:
    explicit FixedWord(QString body) : body_(std::move(body)) {}
    std::unique_ptr<WordApplication> create() override { return std::make_unique<App>(body_); }
    // With nothing to attach to, create() is the one way to get an application from this object.
    std::unique_ptr<WordApplication> attach() override { return nullptr; }

private:
    // Header, shapes and footer are all empty, so any text a reader gets from this document comes
    // from body().
    struct Doc final : WordDocument {
        QString text;
        void activate() override {}
        QString firstPageHeader() override { return QString(); }
        QList<WordShape> shapes() override { return {}; }
        QString body() override { return text; }
        QString primaryFooter() override { return QString(); }
        void closeWithoutSaving() override {}
    };
    struct App final : WordApplication {
        explicit App(QString b) : body(std::move(b)) {}
        QString body;
        void setDisplayAlerts(int) override {}
        // The path is ignored: whatever file is opened, the same text comes back. That is how a
        // test can tell whether a file's text came through the word processor or from its own
        // bytes.
        std::unique_ptr<WordDocument> open(const QString&) override
        {
            auto d = std::make_unique<Doc>();
            d->text = body;
            return d;
        }
        void quit() override {}
    };
    QString body_;
};

}

// ---------------------------------------------------------------------------------------
// Real documents written by a word processor, one per format.

TEST_F(DocTest, EveryFormatOfTheSameCvGivesItsText)
{
    // These are compared as whole lines, so a reader that cuts one of them in two, or glues it to
    // its neighbour, fails even if all the words are there.
    const QStringList common{
        QStringLiteral("Marie GARNIER"),
        QStringLiteral("12 rue des Lilas"),
        QStringLiteral("69003 Lyon"),
        QStringLiteral("Chef de projet informatique"),
        QStringLiteral("2015 - 2023 : Responsable d'équipe chez Acme, conduite de projets ERP et migration "
                       "des données."),
        QStringLiteral("2010 - 2015 : Développeuse C++ et Qt, maintenance évolutive d'une application de "
                       "gestion."),
        QStringLiteral("2010 : Master 2 Informatique, Université Lyon 1"),
        QStringLiteral("Anglais courant, espagnol scolaire"),
    };
    // The PDF case needs this folder, since that is where the extractor program is looked for.
    platform::setProgramFolder(QStringLiteral(ORV_BIN_DIR));
    // `phoneLine` is kept apart from the common lines because it is the one line whose content
    // depends on the format.
    struct Case {
        const char* file;
        QString phoneLine;
    };
    const QString phone = QStringLiteral("Tél : 06 12 34 56 78");
    const QString mail = QStringLiteral("marie.garnier@exemple.fr");
    const Case cases[] = {
        {"cv_garnier.doc", phone},
        {"cv_garnier.docx", phone},
        {"cv_garnier.pdf", phone},
        {"cv_garnier.rtf", phone},
        // A line that begins with a small letter goes on from the line before.
        {"cv_garnier.odt", phone + u' ' + mail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString text = lectureFic(fixture(c.file));
        const QStringList lines = text.split(crlf);
        ASSERT_TRUE(text.endsWith(crlf));
        for (const QString& line : common)
            EXPECT_TRUE(lines.contains(line)) << line.toStdString();
        EXPECT_TRUE(lines.contains(c.phoneLine));
        // Cleaning removes lines of one or two characters. Empty strings are let through because
        // splitting a text that ends with a line end gives an empty last item.
        for (const QString& line : lines)
            EXPECT_TRUE(line.isEmpty() || line.trimmed().size() > 2);
    }
    platform::setProgramFolder(QString());
}

TEST_F(DocTest, AnSxwArchiveIsReadLikeAnOdt)
{
    // The capitals in the extension are part of the test: the case of the letters must not matter.
    const QString sxw = freshFolder() + QStringLiteral("/cv.SXW");
    ASSERT_TRUE(QFile::copy(fixture("cv_garnier.odt"), sxw));
    EXPECT_TRUE(lectureFic(sxw).contains(QStringLiteral("Marie GARNIER\r\n12 rue des Lilas\r\n")));
}

// A document is read by what its bytes are, under any name: a word processor's RTF named
// ".doc", a PDF or an OpenDocument text under a Word name, a Word file named ".txt".
TEST_F(DocTest, EveryDocumentIsReadByItsContentUnderAnyName)
{
    platform::setProgramFolder(QStringLiteral(ORV_BIN_DIR));
    const QString folder = freshFolder();
    const char* contenus[] = {"doc", "docx", "odt", "rtf", "pdf"};
    // "doc" and "DOC" give two different file names, so the folder must be on a file system that
    // tells capitals apart; otherwise the second copy would be refused, as QFile::copy does not
    // overwrite.
    const char* noms[] = {"doc", "docx", "odt", "rtf", "pdf", "txt", "DOC", "docm"};
    for (const char* contenu : contenus) {
        // The temporary name lives until the end of the full expression, so the pointer stays
        // valid for the whole call to fixture().
        const QString original = fixture((QByteArray("cv_garnier.") + contenu).constData());
        // The text read under the file's own extension is the reference for its eight copies.
        const QString attendu = lectureFic(original);
        // Without this check, a reader that returned nothing at all would make each comparison
        // below succeed, empty text against empty text.
        ASSERT_TRUE(attendu.contains(QStringLiteral("Marie GARNIER"))) << contenu;
        for (const char* nom : noms) {
            SCOPED_TRACE(std::string(contenu) + " named ." + nom);
            const QString copie = folder + QStringLiteral("/%1-en.%2").arg(QLatin1String(contenu), QLatin1String(nom));
            ASSERT_TRUE(QFile::copy(original, copie));
            // Declared inside the loop so that it records the boxes of this copy alone.
            MessageRecorder boxes;
            EXPECT_EQ(lectureFic(copie), attendu);
            EXPECT_TRUE(boxes.shown.isEmpty());
        }
    }
    platform::setProgramFolder(QString());
}

// A file named as a document whose bytes no reader takes gives no text, and says so once in
// French, naming the file; a picture's name is not opened, an unknown name says nothing.
TEST_F(DocTest, AFileNamedAsADocumentWithoutADocumentsContentSaysItIsNotRead)
{
    const QString folder = freshFolder();
    // Well over 100 characters, so the refusals below come from the kind of file and not from the
    // rule on short texts.
    const QByteArray texte = QByteArray("Marie Garnier, ingénieure d'études, dix ans d'expérience en conduite ") +
                             QByteArray(200, 'a');
    const struct {
        const char* nom;
        QByteArray octets;
        // Whether the refusal is announced. An empty file, a name that is no document's and a
        // picture's name give no text silently.
        bool dit;
    } cas[] = {
        {"texte.doc", texte, true},
        {"binaire.docx", QByteArray(4000, '\x07'), true},
        {"archive.odt", QByteArray("PK\x03\x04") + QByteArray(4000, '\x01'), true},
        {"faux.pdf", texte, true},
        {"faux.rtf", texte, true},
        {"vide.doc", QByteArray(), false},
        {"page.html", texte, false},
        {"photo.jpg", QByteArray("%PDF-1.4\n") + texte, false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        const QString chemin = folder + QLatin1Char('/') + QLatin1String(c.nom);
        ASSERT_TRUE(writeBytes(chemin, c.octets));
        MessageRecorder boxes;
        EXPECT_EQ(lectureFic(chemin), QString());
        if (!c.dit) {
            EXPECT_TRUE(boxes.shown.isEmpty());
            continue;
        }
        // A fatal check, because the next line reads the first box.
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_EQ(boxes.shown[0].texte, QStringLiteral("Le fichier ") + QDir::toNativeSeparators(chemin)
                                            + QStringLiteral(" n'est pas lu : son contenu n'est celui d'aucun document "
                                                             "lisible (Word, RTF, OpenDocument, PDF ou texte)."));
    }
}

TEST_F(DocTest, PicturesAndFilesOfNoDocumentKindGiveNothing)
{
    const QString folder = freshFolder();
    // At 120 characters the text is long enough to be kept, so what rejects these files is their
    // name.
    const QString longText = QString(120, u'a');
    // "cv1.docm" is refused here because it holds plain text; the same extension over a real
    // document's bytes is read, as the test of contents under other names shows.
    for (const char* name : {"cv1.JPEG", "cv1.png", "cv1.html", "cv1.xls", "cv1.docm", "cv1", "cv.jpg"}) {
        const QString path = folder + u'/' + QLatin1String(name);
        ASSERT_TRUE(writeBytes(path, longText.toLatin1()));
        EXPECT_EQ(lectureFic(path), QString()) << name;
    }
    // A bare "txt" without a dot and a path to a missing file both give an empty text, with no
    // exception for the caller to handle.
    EXPECT_EQ(lectureFic(QStringLiteral("txt")), QString());
    EXPECT_EQ(lectureFic(folder + QStringLiteral("/missing.pdf")), QString());
}

TEST_F(DocTest, WordFilesGoThroughTheWordProcessorOnlyWhenTheStartUpFoundOne)
{
    // Ends with a single carriage return, the paragraph mark of a word processor; the expected
    // text further down ends with CR LF, so the conversion is checked too.
    const QString wordText = QStringLiteral("Texte lu par le traitement de texte, assez long pour passer la "
                                            "règle des cent caractères du lecteur de documents.\r");
    auto previous = setWordAutomation(std::make_unique<FixedWord>(wordText));

    const QString docx = lectureFic(fixture("cv_garnier.docx"));
    EXPECT_TRUE(docx.startsWith(QStringLiteral("Marie GARNIER\r\n")));
    const QString doc = lectureFic(fixture("cv_garnier.doc"));
    EXPECT_TRUE(doc.startsWith(QStringLiteral("Marie GARNIER\r\n")));

    state().setField(QStringLiteral("Principale.vIsWordInstalled"), 1);
    const QString expected = QStringLiteral("Texte lu par le traitement de texte, assez long pour passer la "
                                            "règle des cent caractères du lecteur de documents.\r\n");
    EXPECT_EQ(lectureFic(fixture("cv_garnier.docx")), expected);
    EXPECT_EQ(lectureFic(fixture("cv_garnier.doc")), expected);
    setWordAutomation(std::move(previous));
}

TEST_F(DocTest, TheImportAssistantShowsThatAFileIsBeingRead)
{
    state().setField(QStringLiteral("FormAssistImport.Visible"), true);
    // The file does not exist and the result is not looked at: the label has to be set even when
    // there turns out to be nothing to read.
    lectureFic(QStringLiteral("/nowhere/cv.doc"));
    EXPECT_EQ(state().fieldText(QStringLiteral("FormAssistImport.Label1")), QStringLiteral("Lecture fichier"));
}

TEST_F(DocTest, PicturesGiveNoText)
{
    // The file given does hold text, so an empty result shows that LectureImage does not fall back
    // on another reader.
    EXPECT_EQ(LectureImage(fixture("cv_garnier.pdf")), QString());
}

// ---------------------------------------------------------------------------------------
// Text files and the 100-character rule.

TEST_F(DocTest, TextFilesGetWindowsLineEnds)
{
    const QString folder = freshFolder();
    // 103 characters with its line feeds, just enough to pass the 100-character rule, and plain
    // ASCII so that no choice of encoding comes into play.
    const QByteArray body = "Marie GARNIER\nChef de projet informatique\nExperience de dix ans dans la conduite "
                            "de projets ERP et SAP\n";
    ASSERT_TRUE(writeBytes(folder + QStringLiteral("/lf.txt"), body));
    EXPECT_EQ(lectureFic(folder + QStringLiteral("/lf.txt")),
              QStringLiteral("Marie GARNIER\r\nChef de projet informatique\r\nExperience de dix ans dans la "
                             "conduite de projets ERP et SAP\r\n"));

    // One CR LF is enough: the other line feeds stay inside their lines.
    ASSERT_TRUE(writeBytes(folder + QStringLiteral("/mixed.TXT"), "Titre\r\n" + body));
    const QString mixed = lectureFic(folder + QStringLiteral("/mixed.TXT"));
    EXPECT_TRUE(mixed.startsWith(QStringLiteral("Titre\r\nMarie GARNIER\nChef de projet")));
}

// A text file is read up to the limit the other readers have, and not at all beyond it: the
// message names the file, the limit and the file's size, and nothing reaches the analysis.
TEST_F(DocTest, ATextFileLargerThanTheReadersLimitIsRefusedWithItsReason)
{
    const QString folder = freshFolder();
    const QByteArray ligne = "Marie GARNIER chef de projet informatique a Lyon ";
    QByteArray aLaLimite;
    // Built to exceed the limit and then cut to it exactly, so that the two files differ by one
    // byte across the boundary: the limit itself is accepted, one more is refused.
    while (aLaLimite.size() < kOctetsLusMax)
        aLaLimite += ligne;
    aLaLimite.truncate(kOctetsLusMax);
    ASSERT_TRUE(writeBytes(folder + QStringLiteral("/limite.txt"), aLaLimite));
    ASSERT_TRUE(writeBytes(folder + QStringLiteral("/trop.txt"), aLaLimite + 'x'));

    MessageRecorder boites;
    // The two extra characters are the CR LF added to the last line. The letters are ASCII, so a
    // byte of the file is a character of the text.
    EXPECT_EQ(lectureFic(folder + QStringLiteral("/limite.txt")).size(), kOctetsLusMax + 2);
    EXPECT_TRUE(boites.shown.isEmpty());

    EXPECT_EQ(lectureFic(folder + QStringLiteral("/trop.txt")), QString());
    // The recorder has been running since before the accepted file, so a single box in total means
    // that the refusal is announced once.
    ASSERT_EQ(boites.shown.size(), 1);
    const QString texte = boites.shown[0].texte;
    EXPECT_TRUE(texte.contains(QDir::toNativeSeparators(folder + QStringLiteral("/trop.txt")))) << texte.toStdString();
    EXPECT_TRUE(texte.contains(QStringLiteral("au plus 200 000 octets"))) << texte.toStdString();
    // The size quoted is the file's real one, one byte above the limit, and not the number of
    // bytes a reader would have stopped at.
    EXPECT_TRUE(texte.contains(QStringLiteral("en compte 200 001"))) << texte.toStdString();
}

TEST_F(DocTest, AReadersTextUnder100CharactersGivesNothing)
{
    const QString folder = freshFolder();
    // The count is taken before the final line end is added: 99 letters would reach 101 characters
    // with it and be accepted, yet the file must give nothing.
    ASSERT_TRUE(writeBytes(folder + QStringLiteral("/99.txt"), QByteArray(99, 'a')));
    ASSERT_TRUE(writeBytes(folder + QStringLiteral("/100.txt"), QByteArray(100, 'a')));
    EXPECT_EQ(lectureFic(folder + QStringLiteral("/99.txt")), QString());
    EXPECT_EQ(lectureFic(folder + QStringLiteral("/100.txt")), QString(100, u'a') + crlf);
}

// ---------------------------------------------------------------------------------------
// The cleaning of every reader's text.

TEST_F(DocTest, CleaningDropsPageLinesAndShortLinesAndRejoinsBrokenSentences)
{
    struct Case {
        QStringList in;
        QString out;
    };
    const Case cases[] = {
        {{"Page 1 sur 3", "Titre du CV", "Page 2 sur 3", "Pages personnelles"},
         "Page 1 sur 3\r\nTitre du CV\r\nPages personnelles\r\n"},
        // Only a page marker goes: a sentence that speaks of a page stays.
        {{"Titre", "- page 4 -", "Page 1/2", "= Page 3 =", "page 2 of 5", "Page 12"}, "Titre\r\n"},
        {{"Titre", "la mise en page reste soignée d'une page à l'autre", "as page breaks will not occur",
          "Page de garde", "Une page 2 fois plus longue"},
         "Titre\r\nla mise en page reste soignée d'une page à l'autre\r\nas page breaks will not occur\r\n"
         "Page de garde\r\nUne page 2 fois plus longue\r\n"},
        {{"Titre", "Diplôme obtenu avec", "mention très bien"}, "Titre\r\nDiplôme obtenu avec mention très bien\r\n"},
        {{"Titre", "Diplôme obtenu avec", "Mention très bien"}, "Titre\r\nDiplôme obtenu avec\r\nMention très bien\r\n"},
        {{"Titre", "Un stage de", "été", "puis une embauche de", "plus un an"},
         "Titre\r\nUn stage de été\r\npuis une embauche de plus un an\r\n"},
        // A join never chains: the emptied line takes nothing.
        {{"Titre", "Travail de", "nuit et", "week-end"}, "Titre\r\nTravail de nuit et\r\nweek-end\r\n"},
        {{"Titre", "?Adresse : 12 rue des Lilas", "??Adresse"}, "Titre\r\nAdresse : 12 rue des Lilas\r\n?Adresse\r\n"},
        {{"Titre", "-", "12", " a ", "abc"}, "Titre\r\nabc\r\n"},
        // A phone number's last group that a narrow column wrapped goes back to it; a short
        // number under a year or a short one is no such group, and goes.
        {{"Titre", "M +33 6 46 57 68", "79", "Tél. 06 91 02 13", " 24 "},
         "Titre\r\nM +33 6 46 57 68 79\r\nTél. 06 91 02 13 24\r\n"},
        {{"Titre", "2016 – 2024", "12", "Bac 95", "2", "Ref 12 34", "56"}, "Titre\r\n2016 – 2024\r\nBac 95\r\nRef 12 34\r\n"},
        {{"INFORMATION PERSONNELLE Garnier"}, "INFORMATION PERSONNELLE Garnier\r\n"},
        {{"INFORMATION PERSONNELLE Garnier", "  Curriculum vitae", "© Union européenne"},
         "Garnier\r\n© Union européenne\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cleanReadText(c.in.join(crlf)), c.out) << c.in.join(u'|').toStdString();
}

TEST_F(DocTest, CharacterRepairTable)
{
    // Several results are less regular than they look and are fixed here as they are. Runs of 4
    // and 6 spaces shrink to one, runs of 5 and 7 to two. The "ð" turns into a dash together with
    // a preceding "§" but stays between two letters. A capital S followed by the control character
    // 1 gives "oe" as a pair, so the S itself disappears, while a real "œ" is left alone.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("\u00EF\u20AC\u00A9Anglais courant"), QStringLiteral("Anglais courant")},
        {QStringLiteral("\u00A7\u00F0 Gestion de projet"), QStringLiteral("- Gestion de projet")},
        {QStringLiteral("a|b"), QStringLiteral("a b")},
        {QStringLiteral("l |- entreprise"), QStringLiteral("l'entreprise")},
        {QStringLiteral("a    b"), QStringLiteral("a b")},
        {QStringLiteral("a     b"), QStringLiteral("a  b")},
        {QStringLiteral("a      b"), QStringLiteral("a b")},
        {QStringLiteral("a       b"), QStringLiteral("a  b")},
        {QStringLiteral("Prix && délais"), QStringLiteral("Prix ...... délais")},
        {QStringLiteral("x\u00F0y"), QStringLiteral("x\u00F0y")},
        {QStringLiteral("d\u00EF\u00BF\u00BDun"), QStringLiteral("d'un")},
        {QStringLiteral("l\u0019 entreprise"), QStringLiteral("l'entreprise")},
        {QStringLiteral("C\u0153ur S\u0001ur"), QStringLiteral("C\u0153ur oeur")},
        {QStringLiteral("x \u00E2\u2020\u2019 y"), QStringLiteral("x - y")},
        {QString(), QString()},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(ReparerCaracteres(in), out) << in.toStdString();
}

// A text read as Unicode holds no code page's debris: its letters stay letters ("ð" of an
// Icelandic name, "Ð"), only "|" and runs of spaces are mended.
TEST_F(DocTest, CharacterRepairOfUnicodeTextMendsOnlyBarsAndSpaces)
{
    // The "§ð" line is the one that becomes "- Gestion de projet" in the table above; here it must
    // pass unchanged. The origin of the text makes the whole difference.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Guðrún Sigurðardóttir, ÐÆ ð: 1ð"), QStringLiteral("Guðrún Sigurðardóttir, ÐÆ ð: 1ð")},
        {QStringLiteral("\u00A7\u00F0 Gestion de projet"), QStringLiteral("\u00A7\u00F0 Gestion de projet")},
        {QStringLiteral("a|b    c  d"), QStringLiteral("a b c d")},
        {QStringLiteral("Prix && délais"), QStringLiteral("Prix ...... délais")},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(ReparerCaracteres(in, OrigineTexte::Unicode), out) << in.toStdString();
        // Goes through the complete cleaning as well, to check that cleanReadText hands the origin
        // on to the repair instead of using the default.
        EXPECT_EQ(cleanReadText(QStringLiteral("Titre\r\n") + in, OrigineTexte::Unicode), QStringLiteral("Titre\r\n") + out + crlf);
    }
}

// ---------------------------------------------------------------------------------------
// Word 97 files read from their bytes.

TEST_F(DocTest, SixteenBitTextComesOutOfTheFileBytes)
{
    QByteArray bytes(64, '\0');
    bytes += sixteenBit(QStringLiteral("Expérience de dix ans en conduite de projets informatiques\r"
                                       "Formation : Master 2 à l'université de Lyon"));
    // The literal shows nine bytes; the length of 10 takes in the NUL that closes it. These bytes
    // follow the text as binary noise, and its four letters must not reach the result.
    bytes += QByteArray(64, '\0') + QByteArray("\x01\x02\xFF\x12\x13zzzz", 10) + QByteArray(64, '\0');
    // Brings the stream past the 4096 bytes that documentWord needs in order to place it in
    // ordinary sectors.
    bytes.append(QByteArray(4096, '\0'));
    const QString folder = freshFolder();
    ASSERT_TRUE(writeBytes(folder + QStringLiteral("/cv.doc"), documentWord(bytes)));
    EXPECT_EQ(LectureDoc(folder + QStringLiteral("/cv.doc")),
              QStringLiteral("Expérience de dix ans en conduite de projets informatiques\r\n"
                             "Formation : Master 2 à l'université de Lyon\r\n\r\n"));
}

TEST_F(DocTest, DocPiecesAreKeptByLengthAndScore)
{
    // Nothing but vowels, so that the score is not in doubt and the length alone decides: 30
    // characters are too few, 31 are enough. The "#" on each side cuts the piece out of its
    // surroundings.
    const QString vowels30(30, u'a');
    const QString vowels31(31, u'a');
    EXPECT_EQ(docTextFromSource(u'#' + vowels30 + u'#'), QString());
    // Kept pieces each end with a line end, and the line list keeps the empty line after
    // the last one.
    EXPECT_EQ(docTextFromSource(u'#' + vowels31 + u'#'), vowels31 + crlf + crlf);
    // Once a piece is kept, a piece must be longer than 140 characters.
    EXPECT_EQ(docTextFromSource(u'#' + vowels31 + u'#' + QString(140, u'e') + u'#'), vowels31 + crlf + crlf);
    // One character more than the 140 refused above, and the second piece is kept.
    EXPECT_EQ(docTextFromSource(u'#' + vowels31 + u'#' + QString(141, u'e') + u'#'),
              vowels31 + crlf + QString(141, u'e') + crlf + crlf);

    const QString azeuiop = QStringLiteral("azeuiop").repeated(6);
    EXPECT_EQ(docTextFromSource(u'#' + azeuiop + u'#'), azeuiop + crlf + crlf);
    // 36 characters, so long enough; with no vowel at all, it is refused for its score.
    EXPECT_EQ(docTextFromSource(QStringLiteral("#bcdfg3456789bcdfg3456789bcdfg3456789#")), QString());
    // A score of 20 is enough only without markup near the start.
    const QString twenty = QString(20, u'a') + QString(30, u'x');
    // The piece has 50 characters, of which the 20 "a" make the score and the "x" add length
    // alone. The next two checks add a "<" or the word "schema" and lose the same piece.
    EXPECT_EQ(docTextFromSource(u'#' + twenty + u'#'), twenty + crlf + crlf);
    EXPECT_EQ(docTextFromSource(QStringLiteral("#<") + twenty + u'#'), QString());
    EXPECT_EQ(docTextFromSource(u'#' + twenty + QStringLiteral(" schema#")), QString());
}

TEST_F(DocTest, DocLinesAreCleaned)
{
    const QString filler = QStringLiteral("Une ligne de texte assez longue pour que le morceau soit retenu");
    // Puts the line behind a long one in the same piece. Alone, most of these lines would be too
    // short to be kept as a piece, and their cleaning could not be observed.
    auto read = [&](const QString& line) {
        QString text = docTextFromSource(u'#' + filler + u'\r' + line + u'#');
        // Drops the empty line that ends the result, so that the expectations below can be written
        // as plain lines.
        text.chop(2);
        return text;
    };
    // An opening parenthesis at the start of a line with no closing one is taken for a bullet;
    // "(2005)", which is closed, keeps its own.
    EXPECT_EQ(read(QStringLiteral("(voir ci-dessous")), filler + crlf + QStringLiteral("\u2022 voir ci-dessous") + crlf);
    EXPECT_EQ(read(QStringLiteral("(2005) Paris")), filler + crlf + QStringLiteral("(2005) Paris") + crlf);
    // A line that is just the path of a picture disappears altogether, leaving the filler line
    // alone.
    EXPECT_EQ(read(QStringLiteral("C:\\CV\\photo.jpg")), filler + crlf);
    // Of a link field, the address remains; both the keyword and the text displayed for the link
    // go.
    EXPECT_EQ(read(QStringLiteral("HYPERLINK \"mailto:marie@exemple.fr\" marie")),
              filler + crlf + QStringLiteral("marie@exemple.fr") + crlf);
}

TEST_F(DocTest, ALargeFileWithAlmostNoTextIsAScan)
{
    // 38 characters, above the minimum of 31, and rich in vowels: the piece is good enough on its
    // own, so the size of the file is what separates the two cases.
    const QByteArray piece = sixteenBit(QStringLiteral("Une aaaa eeee iiii oooo uuuu aaaa eeee"));
    QByteArray small = QByteArray(1000, '\0') + piece + QByteArray(1000, '\0');
    small.append(QByteArray(150000 - small.size(), '\0'));
    // Same text, twice the bytes: 300000 against 150000. The limit lies somewhere between, and
    // this test does not pin it down more closely.
    QByteArray large = small + QByteArray(150000, '\0');
    const QString folder = freshFolder();
    ASSERT_TRUE(writeBytes(folder + QStringLiteral("/small.doc"), documentWord(small)));
    ASSERT_TRUE(writeBytes(folder + QStringLiteral("/large.doc"), documentWord(large)));
    EXPECT_EQ(LectureDoc(folder + QStringLiteral("/small.doc")), QStringLiteral("Une aaaa eeee iiii oooo uuuu aaaa eeee\r\n\r\n"));
    EXPECT_EQ(LectureDoc(folder + QStringLiteral("/large.doc")), QString());
}

// Only a Word document is a ".doc": the readable stretches of anything else (a program, a
// text, nothing at all) would make a candidate of junk.
TEST_F(DocTest, WhatIsNotAWordDocumentGivesNoText)
{
    const QString folder = freshFolder();
    const QString texte = QStringLiteral("Marie Garnier, ingénieure d'études, dix ans d'expérience en conduite "
                                         "de projets informatiques à Lyon et à Paris.");
    const struct {
        const char* nom;
        QByteArray octets;
    } cas[] = {
        {"programme.doc", readAll(QCoreApplication::applicationFilePath())},
        {"vide.doc", QByteArray()},
        {"texte.doc", texte.toUtf8()},
        {"seize_bits.doc", QByteArray(64, '\0') + sixteenBit(texte) + QByteArray(64, '\0')},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        const QString chemin = folder + QLatin1Char('/') + QLatin1String(c.nom);
        ASSERT_TRUE(writeBytes(chemin, c.octets));
        EXPECT_EQ(LectureDoc(chemin), QString());
        EXPECT_EQ(lectureFic(chemin), QString());
    }
    // The same sixteen-bit text inside a Word document's container is read.
    const QString chemin = folder + QStringLiteral("/cv.doc");
    // Compared with "seize_bits.doc", the changes are the container and the longer tail of NUL
    // bytes that lets the stream reach its minimum size.
    ASSERT_TRUE(writeBytes(chemin, documentWord(QByteArray(64, '\0') + sixteenBit(texte) + QByteArray(4096, '\0'))));
    EXPECT_TRUE(LectureDoc(chemin).startsWith(texte)) << LectureDoc(chemin).toStdString();
}

// ---------------------------------------------------------------------------------------
// RTF.

namespace {
// Ten pieces that the reader never looks at, then `body`.
QString rtf(const QString& body)
{
    // Cutting at each "\f" gives the part before the first one and then nine pieces, "0" to "8":
    // ten in all. `body` must therefore start with a font change, or its beginning would belong to
    // the tenth piece and be skipped. The group is left open unless `body` closes it.
    return QStringLiteral("{\\rtf1\\f0\\f1\\f2\\f3\\f4\\f5\\f6\\f7\\f8") + body;
}
}

TEST_F(DocTest, RtfIsCutAtFontChanges)
{
    // With fewer than eleven pieces the cut finds nothing: the text runs are read.
    EXPECT_EQ(rtfTextFromSource(QStringLiteral("{\\rtf1\\f0 Un texte\\f1 Deux textes}")),
              QStringLiteral("Un texteDeux textes\r\n"));
    // The digits after "\f" belong to the control word and do not reach the text. The paragraph
    // mark leaves an empty line on both sides of the words.
    EXPECT_EQ(rtfTextFromSource(rtf(QStringLiteral("\\f3 Chef de projet\\par"))),
              QStringLiteral("\r\nChef de projet\r\n\r\n"));
    // The piece between the two font changes holds control words and no text, and must add
    // nothing, not even an empty line.
    EXPECT_EQ(rtfTextFromSource(rtf(QStringLiteral("\\f3\\b0\\f3 Chef de projet"))), QStringLiteral("Chef de projet\r\n"));
    // A piece repeating the last piece taken is left out.
    EXPECT_EQ(rtfTextFromSource(rtf(QStringLiteral("\\f1 Gestion de projet\\f1 Gestion de projet\\f1 Autre chose"
                                                   "\\f1 Gestion de projet"))),
              QStringLiteral("Gestion de projetAutre choseGestion de projet\r\n"));
}

TEST_F(DocTest, RtfLinesAndEscapes)
{
    // An unbroken word of 25 letters is dropped, while the line ends around it remain. The next
    // check keeps one of 19, so the limit falls between the two.
    EXPECT_EQ(rtfTextFromSource(rtf(QStringLiteral("\\f1 abcdefghijklmnopqrstuvwxy\\par"))), QStringLiteral("\r\n\r\n"));
    EXPECT_EQ(rtfTextFromSource(rtf(QStringLiteral("\\f1 abcdefghijklmnopqrs\\par"))),
              QStringLiteral("\r\nabcdefghijklmnopqrs\r\n\r\n"));
    // Every escaped letter is read in the code page ("\'ea" is "ê"), but for the Mac
    // letters and the few signs the CV files hold ("\'e1" gives "à").
    EXPECT_EQ(rtfTextFromSource(rtf(QStringLiteral("\\f1 caf\\'e9 d\\'e1 \\'ea"))), QStringLiteral("café dà ê\r\n"));
    // Three pieces, of which the third alone survives: the first contains a "mailto:" link, and
    // the second a control word in the middle of its text.
    EXPECT_EQ(rtfTextFromSource(rtf(QStringLiteral("\\f1 x mailto:marie@exemple.fr\\f1 x a\\b texte"
                                                   "\\f1 x Chef de projet et responsable d'équipe"))),
              QStringLiteral("x Chef de projet et responsable d'équipe\r\n"));
    // A letter written as a Unicode escape with its code-page form, a control word ended
    // by a line end.
    EXPECT_EQ(rtfTextFromSource(rtf(QStringLiteral("\\f4\\loch\nT\\u233\\'e9l\\'e9phone fixe}"))),
              QStringLiteral("Téléphone fixe\r\n"));
}

// ---------------------------------------------------------------------------------------
// DOCX and ODT.

TEST_F(DocTest, DocxRunsMakeLines)
{
    // The accented letters are written as UTF-8 bytes. A tab and a break both end the line, two
    // runs of a paragraph do not, and "&amp;" is expected as the word "et" between spaces.
    const QByteArray xml =
        "<w:body><w:p><w:r><w:t>Chef de </w:t></w:r><w:r><w:t xml:space=\"preserve\">projet</w:t></w:r></w:p>"
        "<w:p><w:r><w:t>Lyon</w:t><w:tab/><w:t>Paris</w:t><w:br/><w:t>l&apos;entreprise \xC3\xA9t&amp;\xC3\xA0</w:t></w:r>"
        "</w:p></w:body>";
    // The conversion makes one character of each byte, so "é" (C3 A9) arrives as two characters,
    // "Ã" and "©". The function has to put them together again, which this call checks along with
    // the tags.
    EXPECT_EQ(docxTextFromXml(platform::fromCp1252(xml)),
              QStringLiteral("Chef de projet\r\nLyon\r\nParis\r\nl'entreprise ét et à"));
}

TEST_F(DocTest, ASmallDocxIsNotRead)
{
    const QString path = freshFolder() + QStringLiteral("/small.docx");
    QFile src(fixture("cv_garnier.docx"));
    ASSERT_TRUE(src.open(QIODevice::ReadOnly));
    // One byte under the 3000 that a DOCX must have.
    ASSERT_TRUE(writeBytes(path, src.readAll().left(2999)));
    EXPECT_EQ(LectureDocx(path), QString());
}

TEST_F(DocTest, OdtTextStartsAtItsFirstLetterAndJoinsSmallLetterLines)
{
    // The number "1. " stands before the first letter and is skipped. Two pairs of paragraphs
    // differ by one capital: "stagiaire" continues the line before it, after a space, while
    // "Stagiaire" starts a new one.
    const QByteArray xml = "<office:text><text:p>1. Exp\xC3\xA9rience</text:p><text:p>Assistant de direction</text:p>"
                           "<text:p>stagiaire chez Acme</text:p><text:p>Assistante de gestion</text:p>"
                           "<text:p>Stagiaire chez Acme</text:p></office:text>";
    EXPECT_EQ(odtTextFromXml(platform::fromCp1252(xml)),
              QStringLiteral("Expérience\r\nAssistant de direction stagiaire chez Acme\r\nAssistante de gestion\r\n"
                             "Stagiaire chez Acme"));
    EXPECT_EQ(LectureOdt(QStringLiteral("/nowhere/cv.sxw")), QString());
}

// A bold or small-capital surname is a run of its paragraph, not a line of its own; line
// breaks, tabs and cells end lines, comments and note numbers are no text.
TEST_F(DocTest, OdtRunsOfOneParagraphMakeOneLine)
{
    // The literal is interrupted after "\xA9" because the "e" that follows is a hexadecimal digit
    // and would be read as part of the escape.
    const QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\"><office:body><office:text>\n"
        "  <text:p text:style-name=\"P1\">Marie <text:span text:style-name=\"T1\">DURAND</text:span> \xE2\x80\x94 "
        "Charg\xC3\xA9" "e de recrutement</text:p>\n"
        "  <text:h text:outline-level=\"1\">Jean-Marc<text:s/><text:span text:style-name=\"T2\">LE</text:span>"
        "<text:s text:c=\"2\"/>GOFF</text:h>\n"
        "  <text:p>Lyon<text:tab/>06 12 34 56 78<text:line-break/>Permis B</text:p>\n"
        "  <table:table><table:table-row><table:table-cell><text:p>2014</text:p></table:table-cell>"
        "<table:table-cell><text:p>BTS <text:span>maintenance</text:span></text:p></table:table-cell>"
        "</table:table-row></table:table>\n"
        "  <text:p>Un texte<office:annotation><text:p>remarque du relecteur</text:p></office:annotation> sans "
        "commentaire</text:p>\n"
        "  <text:p>Voir la note<text:note><text:note-citation>1</text:note-citation><text:note-body>"
        "<text:p>Texte de la note</text:p></text:note-body></text:note></text:p>\n"
        "</office:text></office:body></office:document-content>";
    // An empty space element counts for one space and the one with a count of 2 for two, which is
    // why "LE  GOFF" is expected with a double gap. The note's number vanishes but its body makes
    // a line of its own, whereas the annotation is removed whole, without breaking the sentence it
    // sits in.
    EXPECT_EQ(odtTextFromXml(xmlMemberText(xml)),
              QStringLiteral("Marie DURAND — Chargée de recrutement\r\nJean-Marc LE  GOFF\r\nLyon\r\n06 12 34 56 78\r\n"
                             "Permis B\r\n2014\r\nBTS maintenance\r\nUn texte sans commentaire\r\nVoir la note\r\n"
                             "Texte de la note"));
    // A part cut short by the read limit gives the paragraphs before the cut.
    EXPECT_EQ(odtTextFromXml(xmlMemberText(xml.left(xml.indexOf("Lyon") + 2))),
              QStringLiteral("Marie DURAND — Chargée de recrutement\r\nJean-Marc LE  GOFF"));
}

// A surname a writer fitted into a narrow side column: a forced line break inside it, or a
// zero-width optional break. The record holds it whole, as its address writes it.
TEST_F(DocTest, ASurnameFittedIntoANarrowColumnIsReadWhole)
{
    // The second spelling holds the UTF-8 bytes of the zero-width space, U+200B. No split of the
    // literal is needed there, since "T" is not a hexadecimal digit.
    for (const char* nom : {"MAR<text:line-break/>TINEAU", "MAR\xE2\x80\x8BTINEAU"}) {
        const QByteArray xml =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
            "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
            "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
            "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\"><office:body><office:text>"
            "<table:table><table:table-row><table:table-cell><text:p>Claire "
            + QByteArray(nom)
            + "</text:p><text:p>Charg\xC3\xA9" "e de recrutement</text:p><text:p>12 rue des Lilas</text:p>"
              "<text:p>49000 Angers</text:p><text:p>claire.martineau@exemple.fr</text:p></table:table-cell>"
              "<table:table-cell><text:p>Exp\xC3\xA9rience professionnelle</text:p></table:table-cell>"
              "</table:table-row></table:table></office:text></office:body></office:document-content>";
        // Follows the whole path from the XML member to the cleaned text. The origin is given as
        // Unicode, so the repairs meant for code-page debris do not touch the letters.
        const QString text = cleanReadText(odtTextFromXml(xmlMemberText(xml)), OrigineTexte::Unicode);
        // Done for each of the two spellings before its identity is extracted, so that the second
        // is not judged on what the first left in the analysis.
        reinitialiserAnalyseCV();
        EXPECT_EQ(champCV(ExtraireIdentiteCV(text), ChampCV::Nom), QStringLiteral("MARTINEAU")) << text.toStdString();
    }
}

// Writers other than the one the cut at font changes was tuned on open a group for each run:
// a bold surname in another font was lost, a paragraph ran into the next one.
TEST_F(DocTest, RtfRunsOfOneParagraphMakeOneLine)
{
    const QString head = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman Times;}{\\f1\\fswiss Arial;}"
                                        "{\\f2\\fmodern Courier;}}{\\stylesheet{\\s0 Normal;}}{\\info{\\title CV}}");
    // In "\f1  et sa suite" the first space ends the control word and the second is text. Losing
    // both would give "emploiet sa suite".
    const QString other = QStringLiteral("\\pard\\plain \\s0\\ql\\f1\\fs24 {\\rtlch \\ltrch\\loch\\f1 Une ligne de "
                                         "l'ancien emploi}{\\rtlch \\ltrch\\loch\\f1  et sa suite}\\par");
    // The two forms differ in the surname's run: a change to another font in the first, bold small
    // capitals in the same font in the second.
    const QStringList names = {
        QStringLiteral("{\\rtlch \\ltrch\\loch\\f1 Marie }{\\b\\rtlch\\ab \\ltrch\\loch\\f2 DURAND}"
                       "{\\rtlch \\ltrch\\loch\\f1 , Charg\\'e9e de recrutement}"),
        QStringLiteral("{\\rtlch \\ltrch\\loch\\f1 Marie }{\\b\\scaps\\rtlch\\ab \\ltrch\\loch\\f1 DURAND}"
                       "{\\rtlch \\ltrch\\loch\\f1 , Charg\\'e9e de recrutement}"),
    };
    for (const QString& name : names) {
        // The twelve surrounding paragraphs have three font changes each, far more than the eleven
        // pieces under which the reader gives up cutting at fonts. They also put the name between
        // neighbours that it could wrongly merge with.
        const QString source = head + other.repeated(6) + QStringLiteral("\\pard\\plain \\s0\\ql\\f1\\fs24 ") + name
                               + QStringLiteral("\\par") + other.repeated(6) + u'}';
        const QStringList lines = rtfTextFromSource(source).split(crlf);
        EXPECT_TRUE(lines.contains(QStringLiteral("Marie DURAND, Chargée de recrutement"))) << lines.join(u'|').toStdString();
        EXPECT_TRUE(lines.contains(QStringLiteral("Une ligne de l'ancien emploi et sa suite")))
            << lines.join(u'|').toStdString();
    }
}

namespace {

// A DOCX archive with the given extra members beside a valid main part.
bool writeDocx(const QString& path, const QList<std::pair<QByteArray, QByteArray>>& members)
{
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z)
        return false;
    // The archive reads the member buffers when it is closed, not when they are added, so they are
    // held here until then. A growing list moves the QByteArray objects but leaves their bytes
    // where they are.
    QList<QByteArray> keep;
    auto add = [&](const QByteArray& name, const QByteArray& data) {
        keep.append(data);
        // The final 0 tells libzip not to free the buffer, which belongs to `keep`.
        zip_source_t* s = zip_source_buffer(z, keep.last().constData(), zip_uint64_t(keep.last().size()), 0);
        // The raw flag stores the name exactly as given, which the tests with unusual paths rely
        // on. With the overwrite flag, a member named like the main part would replace it.
        return s && zip_file_add(z, name.constData(), s, ZIP_FL_OVERWRITE | ZIP_FL_ENC_RAW) >= 0;
    };
    QByteArray document = "<w:document><w:body><w:p><w:r><w:t>Marie GARNIER</w:t></w:r></w:p>";
    // The 80 lines alone come to 5110 bytes of XML, enough for the required size once stored
    // without compression.
    for (int i = 0; i < 80; ++i)
        document += "<w:p><w:r><w:t>Ligne " + QByteArray::number(i) + " du CV de Marie Garnier</w:t></w:r></w:p>";
    document += "</w:body></w:document>";
    bool ok = add("word/document.xml", document);
    for (const auto& [name, data] : members)
        ok = ok && add(name, data);
    // Stored, so that the file is above the 3000 bytes a DOCX must have.
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i)
        zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_STORE, 0);
    // The close comes first in the expression so that it is carried out even when adding a member
    // failed.
    return zip_close(z) == 0 && ok;
}

QStringList filesUnder(const QString& folder)
{
    QStringList files;
    // Hidden files are listed as well, so a stray dot file would show up in a comparison.
    // Directories are not reported, and an empty folder left behind goes unnoticed.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    // The iterator promises no order, while the tests compare complete lists.
    files.sort();
    return files;
}

}

TEST_F(DocTest, ArchiveMembersNeverLeaveThePictureFolder)
{
    const QString outer = freshFolder(QStringLiteral("evil"));
    // The archive sits two levels down so that "../evil" and "../../evil", if followed from its
    // folder, would still land under `outer`, where the listing below can see them.
    const QString inner = outer + QStringLiteral("/a/b");
    QDir().mkpath(inner);
    const QString path = inner + QStringLiteral("/cv.docx");
    // Names with a path out of the archive come first, then one that starts in the picture folder
    // and climbs out of it, an ordinary picture, two awkward last parts, and a picture one byte
    // over the size limit.
    ASSERT_TRUE(writeDocx(path, {{"../evil", "x"},
                                 {"../../evil", "x"},
                                 {"/tmp/evil-absolute", "x"},
                                 {"word/media/../../../../evil.png", "png"},
                                 {"word/media/image1.png", "PNG picture"},
                                 {"word/media/..", "dots"},
                                 {"word/media/.hidden", "hidden"},
                                 {"word/media/big.png", QByteArray(zipLimits().pictureBytes + 1, 'p')}}));
    const QString work = platform::workFolder();
    // Pictures left by an earlier read would otherwise appear in the exact listing made below.
    QDir(work + QStringLiteral("/dec")).removeRecursively();

    const QString text = LectureDocx(path);
    // Unusual members must not cost the reader the text: the main part is read as usual.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Marie GARNIER\r\nLigne 0 du CV de Marie Garnier")));
    EXPECT_EQ(filesUnder(outer), QStringList{QStringLiteral("a/b/cv.docx")});
    EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/evil-absolute")));
    // Just three of the eight members are written. The climbing path is reduced to its last part,
    // "evil.png", ".hidden" loses its dot, and ".." as a last part gives no file. The members
    // outside "word/media" and the oversized picture are left out.
    EXPECT_EQ(filesUnder(work),
              (QStringList{QStringLiteral("dec/word/media/evil.png"), QStringLiteral("dec/word/media/hidden"),
                           QStringLiteral("dec/word/media/image1.png")}));
    EXPECT_EQ(readAll(docxMediaFolder() + QStringLiteral("/image1.png")), QByteArray("PNG picture"));

    // The next DOCX starts from an empty picture folder.
    const QString plain = inner + QStringLiteral("/plain.docx");
    ASSERT_TRUE(writeDocx(plain, {}));
    EXPECT_FALSE(LectureDocx(plain).isEmpty());
    // The second archive has no picture, so an empty listing shows that the first one's were
    // removed and not merely left without replacement.
    EXPECT_EQ(filesUnder(work), QStringList());
}
