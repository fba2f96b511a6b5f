// CVs written by LibreOffice in five formats, and the readers' handling of accented
// letters, RTF text runs and hostile archives.
#include "DocTestSupport.h"
#include "TestEnv.h"

#include "cvanalysis/CvRecord.h"
#include "cvanalysis/IdentiteCV.h"
#include "cvanalysis/Lexique.h"
#include "cvanalysis/NormaliserTermes.h"
#include "database/Database.h"
#include "documents/LectureDoc.h"
#include "documents/LectureFic.h"
#include "documents/LectureRtf.h"
#include "documents/LectureZip.h"
#include "documents/Word97.h"
#include "platform/Cp1252.h"
#include "platform/Paths.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/TextForms.h"

#include <QDir>
#include <QFile>

#include <zip.h>

using namespace orv;
using namespace orv::test;

namespace {

QString fixture(const QString& name)
{
    return dataFile(QStringLiteral("documents/") + name);
}

const char* const kFormats[] = {"rtf", "docx", "odt", "doc", "pdf"};

// The two LibreOffice CVs: one written from a Writer document, one from an HTML page
// through Writer's import, with the lines every format must give whole.
struct LibreOfficeCv {
    const char* name;
    QString prenom;
    QString email;
    QStringList lines;  // lines every format gives whole
    QStringList words;  // accented words the index must hold whole
};

QList<LibreOfficeCv> libreOfficeCvs()
{
    return {
        {"cv_elodie", QStringLiteral("Élodie"), QStringLiteral("elodie.delafontaine@exemple.ch"),
         {QStringLiteral("Élodie de la Fontaine"), QStringLiteral("INFIRMIÈRE DIPLÔMÉE D'ÉTAT"),
          QStringLiteral("Chemin des Crêts 14"), QStringLiteral("1200 Genève"),
          QStringLiteral("CENTRES D'INTÉRÊT"),
          QStringLiteral("EXPÉRIENCE PROFESSIONNELLE")},
         {QStringLiteral("Élodie"), QStringLiteral("INFIRMIÈRE"), QStringLiteral("Randonnée"),
          QStringLiteral("INTÉRÊT"), QStringLiteral("Genève"), QStringLiteral("Crêts"),
          QStringLiteral("Édouard")}},
        // A compound first name written with a non-breaking hyphen, and a soft hyphen in the
        // title: every reader gives the hyphen a person sees, and no trace of the soft one.
        {"cv_marie", QStringLiteral("Marie-Hélène"), QStringLiteral("mh.duverger@exemple.fr"),
         {QStringLiteral("Marie-Hélène DUVERGER"), QStringLiteral("Comptable confirmée"),
          QStringLiteral("3 place du Martroi"), QStringLiteral("45000 Orléans"),
          QStringLiteral("CENTRES D'INTÉRÊT")},
         {QStringLiteral("Hélène"), QStringLiteral("confirmée"), QStringLiteral("Orléans")}},
        {"cv_etienne", QStringLiteral("Étienne"), QStringLiteral("etienne.duplessis@exemple.fr"),
         {QStringLiteral("Étienne du Plessis"), QStringLiteral("RESPONSABLE QUALITÉ ET SÉCURITÉ"),
          QStringLiteral("12 rue de l'Église"), QStringLiteral("69003 Lyon"),
          QStringLiteral("CENTRES D'INTÉRÊT")},
         {QStringLiteral("Étienne"), QStringLiteral("QUALITÉ"), QStringLiteral("SÉCURITÉ"),
          QStringLiteral("Église"), QStringLiteral("INTÉRÊT"), QStringLiteral("Électricité")}},
    };
}

class CvFormats : public DocTest {
protected:
    void SetUp() override { platform::setProgramFolder(QStringLiteral(ORV_BIN_DIR)); }
    void TearDown() override { platform::setProgramFolder(QString()); }
};

}

TEST_F(CvFormats, EveryFormatGivesTheWholeLinesAndTheSameIdentity)
{
    for (const LibreOfficeCv& cv : libreOfficeCvs()) {
        QString reference;
        for (const char* format : kFormats) {
            const QString file = QLatin1String(cv.name) + u'.' + QLatin1String(format);
            SCOPED_TRACE(file.toStdString());
            const QString text = lectureFic(fixture(file));
            ASSERT_FALSE(text.isEmpty());
            const QStringList lines = text.split(crlf);
            for (const QString& line : cv.lines)
                EXPECT_TRUE(lines.contains(line)) << line.toStdString() << "\nin:\n" << text.toStdString();
            // The ODT reader joins a line that begins with a small letter to the line
            // before, so the address may close the phone line.
            EXPECT_TRUE(text.contains(u' ' + cv.email + crlf) || lines.contains(cv.email)) << text.toStdString();

            reinitialiserAnalyseCV();
            const QString identity = ExtraireIdentiteCV(text);
            EXPECT_EQ(champCV(identity, ChampCV::Prenom), cv.prenom);
            EXPECT_EQ(champCV(identity, ChampCV::Email), cv.email);
            if (reference.isEmpty())
                reference = identity;
            else
                EXPECT_EQ(identity, reference) << "differs from the RTF file's";
        }
    }
}

TEST_F(CvFormats, TheWordIndexHoldsWholeAccentedWords)
{
    SqliteTarget target;
    target.path = QDir(freshFolder(QStringLiteral("lexique"))).filePath(QStringLiteral("Lumacontact.dat"));
    target.createIfMissing = true;
    Database db = Database::sqlite(target);
    ASSERT_TRUE(db.open()) << db.lastError().description.toStdString();
    auto indexed = [&](const QString& word) {
        QStringList lists;
        Recordset rs = db.openRecordset(QStringLiteral("SELECT NumCV FROM Lexique WHERE Mot = ?"), {word}, ReadOnly);
        for (; rs.isOpen() && !rs.Eof(); rs.MoveNext())
            lists << rs.text(QStringLiteral("NumCV"));
        return (u' ' + lists.join(u' ') + u' ').simplified().split(u' ');
    };

    qint64 number = 0;
    for (const LibreOfficeCv& cv : libreOfficeCvs()) {
        for (const char* format : kFormats) {
            const QString file = QLatin1String(cv.name) + u'.' + QLatin1String(format);
            SCOPED_TRACE(file.toStdString());
            ++number;
            ASSERT_TRUE(MajLexique(db, lectureFic(fixture(file)), number));
            for (const QString& word : cv.words) {
                const QString form = NormaliserMajuscules(NormaliserTermes(word, false));
                EXPECT_TRUE(indexed(form).contains(QString::number(number))) << word.toStdString() << " as \"" << form.toStdString() << "\"";
            }
        }
    }
    // The debris of a broken letter never becomes a word.
    for (const char* cut : {"INFIRMI", "DIPL", "INTER", "QUALIT", "CURIT", "LODIE", "TIENNE", "CONFIR"})
        EXPECT_EQ(indexed(QString::fromLatin1(cut)), QStringList{QString()}) << cut;
    db.close();
}

// An office template's layout: the side column, the name at its top, in a frame anchored to
// the first heading, and the languages in a drawing's text box anchored to a later heading. A
// Word 97 file keeps the boxes' text after the body, a DOCX writes it twice (the drawing and
// its fallback), an RTF inside the shape's own destination: each format gives every box once,
// at the place of its anchor.
TEST_F(CvFormats, FramesAndTextBoxesAreReadOnceAtTheirAnchor)
{
    const QStringList colonne{QStringLiteral("Anne-Sophie PERROT"), QStringLiteral("Juriste d'entreprise"),
                              QStringLiteral("12 rue des Lilas"), QStringLiteral("51100 Reims"),
                              QStringLiteral("Mob. 06 12 34 56 78"), QStringLiteral("Tél. 03 26 47 15 82"),
                              QStringLiteral("Courriel : as.perrot@exemple.fr"), QStringLiteral("Née le 12/03/1988")};
    const QStringList corps{QStringLiteral("Expérience professionnelle"), QStringLiteral("Formation"),
                            QStringLiteral("Compétences"), QStringLiteral("Centres d'intérêt")};
    // The office suite's RTF writes a drawing's text box as a word-art text of its first line.
    for (const char* format : {"doc", "docx", "odt", "rtf"}) {
        const QString file = QStringLiteral("cv_cadres.") + QLatin1String(format);
        SCOPED_TRACE(file.toStdString());
        const QString text = lectureFic(fixture(file));
        const QStringList lines = text.split(crlf, Qt::SkipEmptyParts);
        QStringList attendues = colonne + corps.mid(0, 2);
        if (qstrcmp(format, "rtf") != 0)
            attendues << QStringLiteral("Anglais : courant") << QStringLiteral("Espagnol : notions");
        attendues += corps.mid(2);
        qsizetype avant = -1;
        for (const QString& ligne : attendues) {
            EXPECT_EQ(lines.count(ligne), 1) << ligne.toStdString() << "\nin:\n" << text.toStdString();
            const qsizetype ici = lines.indexOf(ligne);
            EXPECT_GT(ici, avant) << ligne.toStdString() << " out of its place in:\n" << text.toStdString();
            avant = std::max(avant, ici);
        }
        reinitialiserAnalyseCV();
        const QString identite = ExtraireIdentiteCV(text);
        EXPECT_EQ(champCV(identite, ChampCV::Nom), QStringLiteral("PERROT"));
        EXPECT_EQ(champCV(identite, ChampCV::Prenom), QStringLiteral("Anne-Sophie"));
        EXPECT_EQ(champCV(identite, ChampCV::Mobile), QStringLiteral("06 12 34 56 78"));
        EXPECT_EQ(champCV(identite, ChampCV::Email), QStringLiteral("as.perrot@exemple.fr"));
    }
}

// A style set's look: the surname typed "Ménard" and shown "MÉNARD" by its character style,
// the headings in capitals by their paragraph style, one heading style that turns them off.
// Read as typed, "Julien Ménard" gave the first name as the surname.
TEST_F(CvFormats, TextAStyleSetsInCapitalsIsReadInCapitals)
{
    for (const char* format : {"docx", "odt"}) {
        const QString file = QStringLiteral("cv_styles.") + QLatin1String(format);
        SCOPED_TRACE(file.toStdString());
        const QString text = lectureFic(fixture(file));
        const QStringList lines = text.split(crlf, Qt::SkipEmptyParts);
        for (const char* ligne : {"Julien MÉNARD", "Développeur web", "EXPÉRIENCE PROFESSIONNELLE", "Formation",
                                  "COMPÉTENCES", "Langages : C++, Python, SQL"})
            EXPECT_TRUE(lines.contains(QString::fromUtf8(ligne))) << ligne << "\nin:\n" << text.toStdString();
        reinitialiserAnalyseCV();
        const QString identite = ExtraireIdentiteCV(text);
        EXPECT_EQ(champCV(identite, ChampCV::Nom), QStringLiteral("MÉNARD"));
        EXPECT_EQ(champCV(identite, ChampCV::Prenom), QStringLiteral("Julien"));
    }

    // Capitals come through the styles a style is built on, until one turns them off; a run's
    // own property wins over its styles, and an entity stays one.
    const QString styles = QStringLiteral(
        "<w:styles><w:style w:type=\"paragraph\" w:styleId=\"Rub\"><w:rPr><w:caps/></w:rPr></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"RubFille\"><w:basedOn w:val=\"Rub\"/><w:rPr><w:b/></w:rPr></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"RubBasse\"><w:basedOn w:val=\"Rub\"/><w:rPr><w:caps w:val=\"false\"/></w:rPr></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"Boucle\"><w:basedOn w:val=\"Boucle\"/></w:style></w:styles>");
    auto paragraphe = [](const char* style, const char* runs) {
        return QStringLiteral("<w:p><w:pPr><w:pStyle w:val=\"%1\"/><w:rPr><w:caps w:val=\"0\"/></w:rPr></w:pPr>%2</w:p>")
            .arg(QLatin1String(style), QString::fromUtf8(runs));
    };
    const QString document = paragraphe("RubFille", "<w:r><w:t>Centres d&apos;intérêt</w:t></w:r>")
                             + paragraphe("RubBasse", "<w:r><w:t>Formation</w:t></w:r>")
                             + paragraphe("Boucle", "<w:r><w:t>Julien </w:t></w:r><w:r><w:rPr><w:caps/></w:rPr><w:t>Ménard</w:t></w:r>")
                             + paragraphe("Rub", "<w:r><w:rPr><w:caps w:val=\"false\"/></w:rPr><w:t>Langues</w:t></w:r>");
    EXPECT_EQ(docxTextFromXml(document, OrigineTexte::Unicode, docxStylesFromXml(styles)),
              QStringLiteral("CENTRES D'INTÉRÊT\r\nFormation\r\nJulien MÉNARD\r\nLangues"));
    const QString odt = QStringLiteral(
        "<office:document-styles><office:styles>"
        "<style:style style:name=\"Rub\" style:family=\"paragraph\"><style:text-properties fo:text-transform=\"uppercase\"/></style:style>"
        "<style:style style:name=\"RubFille\" style:family=\"paragraph\" style:parent-style-name=\"Rub\"/>"
        "<style:style style:name=\"RubBasse\" style:family=\"paragraph\" style:parent-style-name=\"Rub\">"
        "<style:text-properties fo:text-transform=\"none\"/></style:style></office:styles></office:document-styles>");
    const QString contenu = QStringLiteral(
        "<office:text><text:h text:style-name=\"RubFille\">Expérience</text:h><text:h text:style-name=\"RubBasse\">Formation</text:h>"
        "<text:p>Julien <text:span text:style-name=\"Rub\">Ménard</text:span> né</text:p></office:text>");
    EXPECT_EQ(odtParagraphs(contenu, odtCapitalStyles({contenu, odt})),
              (QStringList{QStringLiteral("EXPÉRIENCE"), QStringLiteral("Formation"), QStringLiteral("Julien MÉNARD né")}));
}

// A header table of narrow cells: the PDF's layout wraps the numbers ("Portable : 06 37 90" /
// "15 42", "Fixe : +33 3 26 47" / "15 82") and breaks the address inside a word
// ("n.vasseur@exempl" / "e.fr"), where the word readers keep each cell's paragraph whole. Every
// format and PDF mode gives them whole, and the record's numbers are the ones a phone dials.
TEST_F(CvFormats, NumbersAndAddressesATableCellWrappedAreWhole)
{
    const QStringList entiers{QStringLiteral("Portable : 06 37 90 15 42"), QStringLiteral("Fixe : +33 3 26 47 15 82"),
                              QStringLiteral("n.vasseur@exemple.fr")};
    for (const char* format : {"pdf", "doc", "docx", "odt"}) {
        for (const int mode : qstrcmp(format, "pdf") == 0 ? QList<int>{0, 1} : QList<int>{0}) {
            const QString file = QStringLiteral("cv_cellules.") + QLatin1String(format);
            SCOPED_TRACE(file.toStdString() + " mode " + std::to_string(mode));
            state().setField(fields::Principale::ModePDFCourant, mode);
            const QString text = lectureFic(fixture(file));
            const QStringList lines = text.split(crlf, Qt::SkipEmptyParts);
            // The ODT reader joins a line that begins with a small letter to the line before.
            const bool odt = qstrcmp(format, "odt") == 0;
            for (const QString& ligne : entiers)
                EXPECT_TRUE(lines.contains(ligne) || (odt && text.contains(ligne)))
                    << ligne.toStdString() << "\nin:\n" << text.toStdString();
            reinitialiserAnalyseCV();
            const QString identite = ExtraireIdentiteCV(text);
            EXPECT_EQ(champCV(identite, ChampCV::Mobile), QStringLiteral("06 37 90 15 42"));
            EXPECT_EQ(champCV(identite, ChampCV::Telephone), QStringLiteral("+33 3 26 47 15 82"));
            EXPECT_EQ(champCV(identite, ChampCV::Email), QStringLiteral("n.vasseur@exemple.fr"));
        }
    }
    state().setField(fields::Principale::ModePDFCourant, 0);

    // What the cut leaves on the next line completes a French number exactly, or the domain of
    // an address; a whole number, a postcode, a date or a foreign number keeps its next line.
    const struct {
        const char* lu;
        const char* nettoye;
    } cas[] = {
        {"Fixe : +33 (0)3 26 47\r\n15 82", "Fixe : +33 (0)3 26 47 15 82"},
        {"Tél. 03 26\r\n47 15 82", "Tél. 03 26 47 15 82"},
        {"Mob. 0033 6 12 34\r\n56 78", "Mob. 0033 6 12 34 56 78"},
        {"Portable (+262) 692 12 34\r\n56", "Portable (+262) 692 12 34 56"},
        {"Mobile : 06.37.90.15\r\n42", "Mobile : 06.37.90.15 42"},
        {"E-mail : anne-sophie.perrot@exem\r\nple.fr", "E-mail : anne-sophie.perrot@exemple.fr"},
        {"Tél. 03 26 47 15 82\r\n15 82", "Tél. 03 26 47 15 82\r\n15 82"},
        {"Fixe : 03 26 47\r\n15 82 94", "Fixe : 03 26 47\r\n15 82 94"},
        {"Code 75001\r\n15 82", "Code 75001\r\n15 82"},
        {"Session du 01/02\r\n2017", "Session du 01/02\r\n2017"},
        {"Tel. +44 20 7946\r\n0958", "Tel. +44 20 7946\r\n0958"},
        {"anne.perrot@exemple.fr\r\nple.fr", "anne.perrot@exemple.fr\r\nple.fr"},
        {"Écrire à contact@\r\nla mairie.", "Écrire à contact@\r\nla mairie."},
    };
    for (const auto& c : cas) {
        const QString attendu = QString::fromUtf8(c.nettoye) + crlf;
        EXPECT_EQ(cleanReadText(QStringLiteral("Ligne de tête\r\n") + QString::fromUtf8(c.lu), OrigineTexte::Unicode),
                  QStringLiteral("Ligne de tête\r\n") + attendu)
            << c.lu;
    }
}

// ---------------------------------------------------------------------------------------
// RTF text runs.

TEST_F(DocTest, RtfTextRunsSkipTablesAndPicturesAndDecodeLetters)
{
    const struct {
        const char* source;
        const char* text;
    } cases[] = {
        // Tables, document information, pictures and "\*" groups hold no text.
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red0\\green0\\blue0;}"
         "{\\stylesheet{\\s0 Normal;}}{\\info{\\title Mon CV}{\\author Moi}}{\\*\\generator Writer;}"
         "\\pard\\plain Bonjour\\par Caf\\'e9\\tab cr\\'e8me\\line {\\pict\\pngblip 89504e470d0a}fin"
         "{\\*\\bkmkstart x}\\par}",
         "Bonjour\r\nCafé crème\r\nfin\r\n"},
        // "\uN" gives its letter and skips the "\ucN" characters after it; negative numbers
        // count from 65536.
        {"{\\rtf1\\uc2 \\u201\\'c9\\'c9lodie {\\uc1\\u8364?\\u-4064?}\\u200??RE}", "Élodie €\uF020ÈRE"},
        {"{\\rtf1 \\u8217\\'92 l\\u8217'\\'e9t\\'e9}", "’ l’été"},
        // The document's code page.
        {"{\\rtf1\\ansi\\ansicpg1250 \\'8a\\'e8\\'b9}", "Ščą"},
        {"{\\rtf1\\ansi\\ansicpg1251 \\'c8\\'e2\\'e0\\'ed}", "Иван"},
        // Escaped signs, binary data, line ends of the source, field instructions.
        {"{\\rtf1 a\\{b\\}c\\\\d\r\ne{\\*\\blipuid 00}\\bin3 xyzf}", "a{b}c\\def"},
        {"{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"mailto:a@b.fr\"}{\\fldrslt a@b.fr}}\\par}", "a@b.fr\r\n"},
        // A group closing ends the characters still to skip.
        {"{\\rtf1\\uc3 {\\u233}x}", "éx"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rtfTextRuns(QString::fromLatin1(c.source)), QString::fromUtf8(c.text)) << c.source;
}

TEST_F(DocTest, RtfWithOneFontIsReadByItsTextRuns)
{
    // A minimal file whose text keeps the default font: the cut at font changes finds nothing.
    const QString source = QStringLiteral(
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\pard\\plain "
        "Marie-H\\'e9l\\'e8ne Dupont\\par INFIRMI\\u200\\'c8RE\\par "
        "marie-helene.dupont@exemple.fr\\par Adresse : 3 rue de l'\\u201\\'c9glise\\par }");
    EXPECT_EQ(rtfTextFromSource(source),
              QStringLiteral("Marie-Hélène Dupont\r\nINFIRMIÈRE\r\nmarie-helene.dupont@exemple.fr\r\n"
                             "Adresse : 3 rue de l'Église\r\n\r\n"));
}

TEST_F(DocTest, RtfCutKeepsAccentedCapitalsAndAddressLines)
{
    const QString head = QStringLiteral("{\\rtf1\\f0\\f1\\f2\\f3\\f4\\f5\\f6\\f7\\f8");
    // The Unicode escape's letter, and every escaped letter in the code page.
    EXPECT_EQ(rtfTextFromSource(head + QStringLiteral("\\f1 INFIRMI\\u200\\'c8RE DIPL\\'d4M\\'c9E\\par")),
              QStringLiteral("\r\nINFIRMIÈRE DIPLÔMÉE\r\n\r\n"));
    EXPECT_EQ(rtfTextFromSource(head + QStringLiteral("\\f1 For\\'eat de l'\\'celes\\par")),
              QStringLiteral("\r\nForêt de l'Îles\r\n\r\n"));
    // An e-mail or web address alone on its line stays; other long lines without a space go.
    EXPECT_EQ(rtfTextFromSource(head + QStringLiteral("\\f1 marie.garnier@exemple.fr\\par\\f1 "
                                                      "www.exemple.fr/marie-garnier\\par\\f1 "
                                                      "0123456789abcdef0123456789\\par")),
              QStringLiteral("\r\nmarie.garnier@exemple.fr\r\n\r\nwww.exemple.fr/marie-garnier\r\n\r\n\r\n"));
}

// ---------------------------------------------------------------------------------------
// Zipped XML members and Word 97 text.

TEST_F(DocTest, XmlMembersAreDecodedBeforeAnyRepair)
{
    const QByteArray utf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:p><w:r><w:t>\xC3\x89lodie INFIRMI\xC3\x88RE "
                            "INT\xC3\x89R\xC3\x8AT \xC3\x80 \xC3\x87" "A</w:t></w:r></w:p>";
    EXPECT_EQ(docxTextFromXml(xmlMemberText(utf8)), QStringLiteral("Élodie INFIRMIÈRE INTÉRÊT À ÇA"));
    QByteArray odf = utf8;
    odf.replace("<w:p><w:r><w:t>", "<text:p>").replace("</w:t></w:r></w:p>", "</text:p>");
    EXPECT_EQ(odtTextFromXml(xmlMemberText(odf)), QStringLiteral("Élodie INFIRMIÈRE INTÉRÊT À ÇA"));
    // A member that declares another encoding, one in UTF-16, one cut inside a letter.
    EXPECT_EQ(xmlMemberText("<?xml version='1.0' encoding='ISO-8859-1'?><t>\xC9t\xE9</t>"),
              QStringLiteral("<?xml version='1.0' encoding='ISO-8859-1'?><t>Été</t>"));
    EXPECT_EQ(xmlMemberText(QByteArray("\xFF\xFE<\0t\0>\0\xC9\0", 10)), QStringLiteral("<t>É"));
    EXPECT_EQ(xmlMemberText("<t>\xC3\x89t\xC3"), QStringLiteral("<t>Ét"));
    // Text that really arrives mis-decoded is still repaired.
    EXPECT_EQ(docxTextFromXml(QStringLiteral("<w:t>Exp\u00C3\u00A9rience</w:t>")), QStringLiteral("Expérience"));
}

TEST_F(DocTest, Word97TextKeepsEveryCharacter)
{
    const QByteArray bytes = readAll(fixture(QStringLiteral("cv_elodie.doc")));
    const std::optional<QString> raw = word97RawText(bytes);
    ASSERT_TRUE(raw.has_value());
    EXPECT_TRUE(raw->startsWith(QStringLiteral("Élodie de la Fontaine\rINFIRMIÈRE DIPLÔMÉE D'ÉTAT\r")));

    // Broken structures give nothing, and never a read outside the file.
    EXPECT_FALSE(word97RawText(QByteArray()).has_value());
    EXPECT_FALSE(word97RawText(bytes.left(600)).has_value());
    for (const int at : {0x1E, 0x30, 0x4C, 0x200, 0x400}) {
        QByteArray broken = bytes;
        for (int k = 0; k < 4; ++k)
            broken[at + k] = char(0xFF - k);
        (void)word97RawText(broken);
    }

    // Field instructions go, their results stay; Word's marks end lines.
    EXPECT_EQ(docTextFromWord97(QStringLiteral("\u0013 HYPERLINK \"mailto:a@b.fr\" \u0014a@b.fr\u0015\r"
                                               "\u00C9quipe\u0007\u0007Caf\u00E9\u001Ecr\u00E8me\u000BFin")),
              QStringLiteral("a@b.fr\r\nÉquipe\r\nCafé-crème\r\nFin\r\n"));
    // Read from its bytes, a capital É stays; a Mac "É" read as "ƒ" becomes "É".
    const QString filler = QStringLiteral("Une ligne de texte assez longue pour que le morceau soit retenu ");
    EXPECT_EQ(docTextFromSource(u'#' + filler + QStringLiteral("\u00C9lodie \u0192douard#")),
              filler + QStringLiteral("Élodie Édouard\r\n\r\n"));
}

namespace {

// An archive whose members declare `declared` bytes each but inflate to `real` bytes:
// written honestly, then its sizes rewritten in the central directory and the local headers.
QByteArray lyingArchive(int members, qint64 declared, qint64 real)
{
    const QString path = freshFolder(QStringLiteral("zip")) + QStringLiteral("/bomb.docx");
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    const QByteArray zeros(qsizetype(real), '\0');
    QByteArray document = "<w:document><w:body>";
    for (int i = 0; i < 40; ++i)
        document += "<w:p><w:r><w:t>Ligne " + QByteArray::number(i) + " du CV de Marie Garnier</w:t></w:r></w:p>";
    document += "</w:body></w:document>";
    zip_file_add(z, "word/document.xml", zip_source_buffer(z, document.constData(), zip_uint64_t(document.size()), 0),
                 ZIP_FL_ENC_RAW);
    for (int i = 0; i < members; ++i) {
        const QByteArray name = "word/media/image" + QByteArray::number(i) + ".png";
        zip_file_add(z, name.constData(), zip_source_buffer(z, zeros.constData(), zip_uint64_t(zeros.size()), 0),
                     ZIP_FL_ENC_RAW);
    }
    if (zip_close(z) != 0)
        return QByteArray();

    QByteArray bytes = readAll(path);
    auto put32 = [&](qint64 at, quint32 v) {
        for (int k = 0; k < 4; ++k)
            bytes[at + k] = char((v >> (8 * k)) & 0xFF);
    };
    auto get = [&](qint64 at, int n) {
        quint32 v = 0;
        for (int k = n - 1; k >= 0; --k)
            v = (v << 8) | uchar(bytes[at + k]);
        return v;
    };
    const qint64 end = bytes.size() - 22;
    if (get(end, 4) != 0x06054b50)
        return QByteArray();
    qint64 at = get(end + 16, 4);
    for (quint32 k = 0; k < get(end + 10, 2); ++k) {
        const qint64 nameLength = get(at + 28, 2);
        const QByteArray name = bytes.mid(at + 46, nameLength);
        if (name.startsWith("word/media/")) {
            put32(at + 24, quint32(declared));
            put32(get(at + 42, 4) + 22, quint32(declared));
        }
        at += 46 + nameLength + get(at + 30, 2) + get(at + 32, 2);
    }
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
        return QByteArray();
    return QFile::encodeName(path);
}

}

TEST_F(DocTest, MembersThatInflatePastWhatTheyDeclareAreStoppedAndCounted)
{
    // 400 pictures that declare 100 bytes and inflate to 2 MB each: 800 MB if believed.
    const QByteArray path = lyingArchive(400, 100, 2 * 1024 * 1024);
    ASSERT_FALSE(path.isEmpty());
    const QString text = LectureDocx(QFile::decodeName(path));
    EXPECT_TRUE(text.startsWith(QStringLiteral("Ligne 0 du CV de Marie Garnier")));
    const ZipWork work = lastZipWork();
    EXPECT_LE(work.membersRead, zipLimits().pictures + 1);
    EXPECT_LE(work.bytesInflated, zipLimits().xmlBytes + qint64(zipLimits().pictures) * 101);
    // No member that lied about its size is written.
    EXPECT_TRUE(QDir(docxMediaFolder()).entryList(QDir::Files).isEmpty());

    // Honest but many large pictures: the total stops the reading.
    const QByteArray large = lyingArchive(20, 4 * 1024 * 1024, 4 * 1024 * 1024);
    ASSERT_FALSE(large.isEmpty());
    EXPECT_FALSE(LectureDocx(QFile::decodeName(large)).isEmpty());
    EXPECT_LE(lastZipWork().bytesInflated, zipLimits().totalPictureBytes + zipLimits().xmlBytes);
    EXPECT_EQ(QDir(docxMediaFolder()).entryList(QDir::Files).size(),
              int(zipLimits().totalPictureBytes / (4 * 1024 * 1024)));
}
