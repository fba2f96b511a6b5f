#include "platform/TextControl.h"
#include "LetterFixture.h"

#include <QDir>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zip.h>

// Letters traded with an office suite: documents LibreOffice writes are read, and ours are
// opened by it. Starting the suite is most of the cost, so every conversion is made in one
// run shared by the tests (one start per target format, one profile), kept in the build
// folder under the digest of its inputs: the tests of one build, each in its own process,
// wait for the first one's run and read its results.
namespace {

const char lettreFodt[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:automatic-styles>
  <style:style style:name="T1" style:family="text"><style:text-properties fo:font-weight="bold"/></style:style>
  <style:page-layout style:name="pm1"><style:page-layout-properties fo:page-width="21cm" fo:page-height="29.7cm"/></style:page-layout>
 </office:automatic-styles>
 <office:master-styles>
  <style:master-page style:name="Standard" style:page-layout-name="pm1"><style:header><text:p>En-tête LO</text:p></style:header></style:master-page>
 </office:master-styles>
 <office:body><office:text>
  <text:p>Madame, <text:span text:style-name="T1">Gras</text:span> ici é.</text:p>
  <table:table table:name="T"><table:table-column table:number-columns-repeated="2"/>
   <table:table-row><table:table-cell office:value-type="string"><text:p>Cellule A</text:p></table:table-cell>
   <table:table-cell office:value-type="string"><text:p>Cellule B</text:p></table:table-cell></table:table-row></table:table>
  <text:p>Fin</text:p>
 </office:text></office:body>
</office:document>
)";

QByteArray zipEntry(const QString& path, const char* name)
{
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!z)
        return {};
    QByteArray out;
    zip_stat_t st;
    if (zip_stat(z, name, 0, &st) == 0) {
        if (zip_file_t* f = zip_fopen(z, name, 0)) {
            out.resize(qsizetype(st.size));
            if (zip_fread(f, out.data(), st.size) != zip_int64_t(st.size))
                out.clear();
            zip_fclose(f);
        }
    }
    zip_discard(z);
    return out;
}

}

void photoADroite(TextControl& tx, const QString& dir)
{
    QImage rouge(90, 60, QImage::Format_RGB32);
    rouge.fill(QColor(200, 10, 10));
    const QString image = dir + "/photo.png";
    rouge.save(image, "PNG");
    type(tx, QString("Madame, Monsieur, nous avons le plaisir de vous adresser notre proposition. ").repeated(6));
    TextControl::ImagePlacement droite;
    droite.alignment = 2;
    droite.textflow = 3;
    droite.distanceLeft = droite.distanceTop = droite.distanceRight = droite.distanceBottom = 100;
    tx.imageInsert(image, 0, 100, 100, droite);
}

class TextControlOffice : public ::testing::Test {
protected:
    static inline QTemporaryDir* dir = nullptr;
    static inline QString soffice;
    static inline QString base;

    static QString out(const QString& format, const QString& name) { return base + "/out_" + format + "/" + name; }

    static void SetUpTestSuite()
    {
        soffice = QStandardPaths::findExecutable("soffice");
        if (soffice.isEmpty())
            return;
        dir = new QTemporaryDir;
        QDir().mkpath(dir->filePath("in"));
        TextControl ours;
        buildLetter(ours, dir->path());
        const QByteArray rtf = ours.saveToMemory(TextControl::Rtf);
        const QByteArray docx = ours.saveToMemory(TextControl::Docx);
        // A letter with a photo on the right, the text round it 100 twips away.
        TextControl photo;
        photoADroite(photo, dir->path());
        const QByteArray photoRtf = photo.saveToMemory(TextControl::Rtf);
        const QByteArray photoDocx = photo.saveToMemory(TextControl::Docx);
        QCryptographicHash digest(QCryptographicHash::Sha1);
        digest.addData(QByteArray(lettreFodt));
        digest.addData(rtf);
        digest.addData(docx);
        digest.addData(photoRtf);
        digest.addData(photoDocx);
        const QString root = QStringLiteral(ORV_BIN_DIR "/../test-cache/libreoffice");
        QDir().mkpath(root);
        base = root + "/" + QString::fromLatin1(digest.result().toHex());
        QLockFile lock(base + ".lock");
        lock.setStaleLockTime(15 * 60 * 1000);
        if (!lock.lock())
            return;
        if (QFile::exists(base + "/complete"))
            return;
        QDir(base).removeRecursively();
        QDir().mkpath(base + "/in");
        auto write = [](const QString& path, const QByteArray& bytes) {
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(bytes);
        };
        write(base + "/in/lettre.fodt", lettreFodt);
        write(base + "/in/ours_rtf.rtf", rtf);
        write(base + "/in/ours_docx.docx", docx);
        write(base + "/in/photo_rtf.rtf", photoRtf);
        write(base + "/in/photo_docx.docx", photoDocx);
        const QStringList mine{base + "/in/ours_rtf.rtf", base + "/in/ours_docx.docx", base + "/in/photo_rtf.rtf",
                               base + "/in/photo_docx.docx"};
        const std::pair<QString, QStringList> runs[] = {
            {"rtf:Rich Text Format", QStringList{base + "/in/lettre.fodt"} + mine},
            {"docx:MS Word 2007 XML", QStringList{base + "/in/lettre.fodt"} + mine},
            {"txt:Text (encoded):UTF8", mine},
            {"odt:writer8", mine},
        };
        QElapsedTimer timer;
        timer.start();
        for (const auto& [target, files] : runs) {
            QProcess p;
            p.start(soffice, QStringList{"-env:UserInstallation=file://" + dir->filePath("profile"), "--headless",
                                         "--convert-to", target, "--outdir", base + "/out_" + target.section(':', 0, 0)}
                                 + files);
            p.waitForFinished(180000);
        }
        std::printf("LibreOffice conversions: %lld ms\n", static_cast<long long>(timer.elapsed()));
        write(base + "/complete", "1");
    }
    static void TearDownTestSuite()
    {
        delete dir;
        dir = nullptr;
    }
    void SetUp() override
    {
        if (soffice.isEmpty())
            GTEST_SKIP() << "LibreOffice absent";
    }
};

// Documents written by the office suite, in both of its letter formats.
TEST_F(TextControlOffice, ReadsLibreOfficeRtfAndDocx)
{
    for (const auto& [format, file] : {std::pair{int(TextControl::Rtf), out("rtf", "lettre.rtf")},
                                       std::pair{int(TextControl::Docx), out("docx", "lettre.docx")}}) {
        SCOPED_TRACE(file.toStdString());
        TextControl tx;
        ASSERT_TRUE(tx.load(file, format));
        const QString text = tx.text();
        EXPECT_TRUE(text.contains(QString("Madame, Gras ici é."))) << text.toStdString();
        EXPECT_TRUE(anyBold(tx.document(), "Gras"));
        EXPECT_FALSE(anyBold(tx.document(), "Madame"));
        ASSERT_EQ(tx.tableIds().size(), 1);
        EXPECT_EQ(tx.tableCellText(tx.tableIds()[0], 0, 0).toStdString(), "Cellule A");
        EXPECT_EQ(tx.tableCellText(tx.tableIds()[0], 0, 1).toStdString(), "Cellule B");
        EXPECT_TRUE(text.contains("Fin"));
        ASSERT_TRUE(tx.headerFooterActivate(TextControl::Header));
        EXPECT_EQ(tx.text(), QString("En-tête LO"));
    }
}

// Our letter rewritten by the office suite keeps its header, cells and merge fields.
TEST_F(TextControlOffice, OurLetterComesBackFromLibreOffice)
{
    for (const auto& [format, file] : {std::pair{int(TextControl::Rtf), out("rtf", "ours_rtf.rtf")},
                                       std::pair{int(TextControl::Docx), out("docx", "ours_docx.docx")}}) {
        SCOPED_TRACE(file.toStdString());
        TextControl back;
        ASSERT_TRUE(back.load(file, format));
        EXPECT_TRUE(back.text().contains("Gras bleu")) << back.text().toStdString();
        EXPECT_TRUE(anyBold(back.document(), "Gras bleu"));
        ASSERT_EQ(back.tableIds().size(), 1);
        EXPECT_EQ(back.tableCellText(back.tableIds()[0], 1, 2), "C2");
        EXPECT_NEAR(back.tableColumnWidth(back.tableIds()[0], 1), 3000, 5);   // the suite counts in 1/100 mm
        EXPECT_EQ(back.fieldData(back.fieldNext(0)), "nom");
        bool link = false;
        for (int id : back.fieldIds())
            link = link || (back.fieldType(id) == TextControl::LinkFieldType && back.fieldTypeData(id) == "https://exemple.fr/a?b=1");
        EXPECT_TRUE(link);
        EXPECT_EQ(back.imageCount(), 1);
        EXPECT_TRUE(back.pageSetup().landscape);
        ASSERT_TRUE(back.headerFooterActivate(TextControl::Header));
        EXPECT_TRUE(back.text().contains(QString("En-tête"))) << back.text().toStdString();
    }
}

// Our letter as the office suite sees it: its text and cells as text, its header and merge
// fields in its own format.
TEST_F(TextControlOffice, LibreOfficeSeesOurTextCellsHeaderAndFields)
{
    for (const QString& name : {QString("ours_rtf"), QString("ours_docx")}) {
        SCOPED_TRACE(name.toStdString());
        QFile txt(out("txt", name + ".txt"));
        ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(txt.readAll());
        EXPECT_TRUE(text.contains(QString("Bonjour [nom], voici l'œuvre"))) << text.toStdString();
        EXPECT_TRUE(text.contains("Gras bleu"));
        EXPECT_TRUE(text.contains("A1"));
        EXPECT_TRUE(text.contains("C2"));
        EXPECT_TRUE(text.contains("Page deux"));

        const QString odt = out("odt", name + ".odt");
        const QString content = QString::fromUtf8(zipEntry(odt, "content.xml"));
        const QString styles = QString::fromUtf8(zipEntry(odt, "styles.xml"));
        ASSERT_FALSE(content.isEmpty());
        EXPECT_TRUE(content.contains("<table:table ")) << content.toStdString();
        EXPECT_TRUE(content.contains(">C2<"));
        EXPECT_TRUE(styles.contains(QString("En-tête"))) << styles.toStdString();
        // The merge field is a database field of the office suite named after ours.
        EXPECT_TRUE(content.contains("text:database-display") && content.contains("text:column-name=\"nom\""))
            << content.toStdString();
        EXPECT_TRUE(content.contains("xlink:href=\"https://exemple.fr/a?b=1\""));
    }
}

// Our photo on the right as the office suite sees it: a frame the text runs round, on the
// right of the text (by its side from a DOCX, by its box from an RTF), 100 twips kept free;
// and the suite's own files of it read back with the photo still on the right.
TEST_F(TextControlOffice, OurPhotoOnTheRightStaysThereInTheOfficeSuite)
{
    for (const QString& name : {QString("photo_rtf"), QString("photo_docx")}) {
        SCOPED_TRACE(name.toStdString());
        const QString content = QString::fromUtf8(zipEntry(out("odt", name + ".odt"), "content.xml"));
        ASSERT_FALSE(content.isEmpty());
        EXPECT_TRUE(content.contains("style:wrap=\"parallel\"")) << content.toStdString();
        EXPECT_TRUE(content.contains("fo:margin-left=\"0.0693in\"") || content.contains("fo:margin-left=\"0.176cm\""))
            << content.toStdString();
        // The text is 6.3 inches wide: a frame in its right half. The suite writes inches, or
        // centimetres under a French locale.
        const QRegularExpressionMatch x = QRegularExpression("<draw:frame[^>]*svg:x=\"([0-9.]+)(in|cm)\"").match(content);
        const double pouces = x.hasMatch() ? x.captured(1).toDouble() / (x.captured(2) == QLatin1String("cm") ? 2.54 : 1.0) : 0;
        EXPECT_TRUE(content.contains("style:horizontal-pos=\"right\"") || pouces > 4.0) << content.toStdString();
    }
    for (const auto& [format, file] : {std::pair{int(TextControl::Rtf), out("rtf", "photo_rtf.rtf")},
                                       std::pair{int(TextControl::Docx), out("docx", "photo_docx.docx")}}) {
        SCOPED_TRACE(file.toStdString());
        TextControl back;
        ASSERT_TRUE(back.load(file, format));
        const auto p = back.imageProperties(1);
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(p->placement.textflow, 3);
        // On the right: by its side, or by an offset that puts it against the right margin.
        EXPECT_TRUE(p->placement.alignment == 2 || (p->placement.alignment == 0 && p->placement.posX > 7000))
            << p->placement.alignment << " at " << p->placement.posX;
        // The suite writes the distances in a DOCX; in an RTF it writes none (a reader then
        // takes Word's own).
        if (format == TextControl::Docx) {
            EXPECT_NEAR(p->placement.distanceLeft, 100, 3);
        }
    }
}
