// The PDF engine layer: loading, its error codes, passwords and pages.
#include "PdfEngine.h"
#include "QtText.h"
#include "TestEnv.h"

#include <QFile>
#include <gtest/gtest.h>

#include <vector>

using namespace orv::pdftexter;
using orv::pdftexter::test::q;
using orv::pdftexter::test::u;

namespace {
QString fixture(const char* name)
{
    return orv::test::dataFile(QStringLiteral("pdf/") + QLatin1String(name));
}

QString writeFile(const QByteArray& bytes)
{
    const QString path = orv::test::freshFolder(QStringLiteral("engine")) + QStringLiteral("/f.pdf");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}
} // namespace

TEST(PdfEngine, LoadFailuresHaveTheirCodes)
{
    struct Case {
        QString path;
        QString password;
        int code;
    } cases[] = {
        {fixture("missing.pdf"), {}, PdfEngine::CannotOpen},
        {orv::test::freshFolder(), {}, PdfEngine::CannotOpen},
        {fixture("not_a_pdf.pdf"), {}, PdfEngine::NotPdf},
        {writeFile("%PDF-1.4\nthis is no document\n%%EOF\n"), {}, PdfEngine::Damaged},
        {fixture("protected.pdf"), {}, PdfEngine::PasswordRequired},
        {fixture("protected.pdf"), QStringLiteral("mauvais"), PdfEngine::PasswordRequired},
    };
    for (const Case& c : cases) {
        PdfEngine engine;
        EXPECT_FALSE(engine.load(u(c.path), u(c.password))) << c.path.toStdString();
        EXPECT_EQ(engine.lastErrorCode(), c.code) << c.path.toStdString();
        EXPECT_EQ(engine.pageCount(), 0);
        EXPECT_EQ(engine.selectedDocument(), 0);
        EXPECT_FALSE(engine.selectPage(1));
        EXPECT_EQ(engine.pageText(PdfEngine::ReadingOrder), Text());
    }
}

TEST(PdfEngine, UserOrOwnerPasswordOpensTheDocument)
{
    for (const QString& password : {QStringLiteral("secret"), QStringLiteral("proprio")}) {
        PdfEngine engine;
        ASSERT_TRUE(engine.load(u(fixture("protected.pdf")), u(password))) << password.toStdString();
        EXPECT_EQ(engine.lastErrorCode(), PdfEngine::NoError);
        ASSERT_TRUE(engine.selectPage(1));
        EXPECT_EQ(q(engine.pageText(PdfEngine::ReadingOrder)), QStringLiteral("Document protégé"));
    }
}

TEST(PdfEngine, PagesAndDocumentHandle)
{
    PdfEngine engine;
    ASSERT_TRUE(engine.load(u(fixture("three_pages.pdf"))));
    EXPECT_EQ(engine.pageCount(), 3);
    EXPECT_FALSE(engine.selectPage(0));
    EXPECT_FALSE(engine.selectPage(4));
    ASSERT_TRUE(engine.selectPage(2));
    EXPECT_EQ(q(engine.pageText(PdfEngine::ReadingOrder)),
              QStringLiteral("Page deux\r\nPremière ligne de la page deux\r\nDeuxième ligne de la page deux"));

    // A failed load leaves no document behind.
    EXPECT_FALSE(engine.load(u(fixture("not_a_pdf.pdf"))));
    EXPECT_EQ(engine.pageCount(), 0);

    ASSERT_TRUE(engine.load(u(fixture("three_pages.pdf"))));
    const int handle = engine.selectedDocument();
    EXPECT_NE(handle, 0);
    engine.removeDocument(handle);
    EXPECT_EQ(engine.pageCount(), 0);
}

// A scanned CV's text layer as an OCR engine writes it (tesseract: each word in invisible
// text where it saw it, at gaps wider than a space of the size it gives the text): the reading
// order took each word for a block, one a line, and the document reader then dropped the short
// ones ("LE" of the name). Every text mode reads the engine's own order, its lines whole; so
// does a file whose objects are packed in compressed streams, where the font's name cannot be
// seen in the file's bytes (three columns there, which the reading order parts with blank lines).
// (The first file is a page of one of the corpus's scanned CVs, tests/data/monde/cv/reecritures.py.)
TEST(PdfEngine, AnOcrLayerIsReadInTheEnginesOwnOrder)
{
    const struct {
        const char* file;
        std::vector<const char*> lines;
    } cases[] = {
        {"ocr_tesseract.pdf", {"Pierre-Louis LE FLOCH", "Mob. 07 47 54 12 22", "pierre-louis.lefloch@courriel.fr"}},
        {"ocr_packed.pdf", {"Italien", "LOGICIELS", "SAP", "LOISIRS"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        PdfEngine engine;
        ASSERT_TRUE(engine.load(u(fixture(c.file))));
        ASSERT_TRUE(engine.selectPage(1));
        const QString contenu = q(engine.pageText(PdfEngine::ContentOrder));
        EXPECT_EQ(q(engine.pageText(PdfEngine::ReadingOrder)), contenu);
        const QStringList lignes = contenu.split(QStringLiteral("\r\n"));
        for (const char* ligne : c.lines)
            EXPECT_TRUE(lignes.contains(QString::fromUtf8(ligne))) << ligne << "\n" << contenu.toStdString();
    }
}
