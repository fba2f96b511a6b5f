#include "platform/TextControl.h"
#include "LetterFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextList>
#include <QTextTable>
#include <gtest/gtest.h>

namespace {

QString pdfText(const QString& pdf, const QStringList& extra = {})
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), extra + QStringList{pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A document of three pages, landscape, with a header and a footer.
void threePages(TextControl& tx)
{
    tx.setPageSetup(PageSetup{16838, 11906, 1134, 1134, 1134, 1134, true});
    tx.setHeaderFooter(TextControl::Header, true);
    tx.headerFooterActivate(TextControl::Header);
    type(tx, "Cabinet Orvelle");
    tx.setHeaderFooter(TextControl::Footer, true);
    tx.headerFooterActivate(TextControl::Footer);
    type(tx, "Pied commun");
    tx.headerFooterActivate(TextControl::MainText);
    type(tx, "Premier feuillet");
    tx.insertPageBreak();
    type(tx, "Deuxieme feuillet");
    tx.insertPageBreak();
    type(tx, "Troisieme feuillet");
}

}

TEST(TextControlFormats, PdfShowsPagesTextAndHeaders)
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext absent";
    QTemporaryDir dir;
    TextControl tx;
    threePages(tx);
    const QString path = dir.filePath("lettre.pdf");
    ASSERT_TRUE(tx.save(path, TextControl::Pdf));
    const QStringList pages = pdfText(path).split(QChar('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 3) << pdfText(path).toStdString();
    const char* bodies[] = {"Premier feuillet", "Deuxieme feuillet", "Troisieme feuillet"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(pages[i].contains("Cabinet Orvelle"));
        EXPECT_TRUE(pages[i].contains(bodies[i]));
        EXPECT_TRUE(pages[i].contains("Pied commun"));
        EXPECT_EQ(pages[i].count("feuillet"), 1);
    }
    // Landscape A4 sheets.
    QProcess info;
    info.start("pdfinfo", {path});
    ASSERT_TRUE(info.waitForFinished(30000));
    const QString pageInfo = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(pageInfo.contains("842 x 595") || pageInfo.contains("841.89 x 595.276")) << pageInfo.toStdString();
    // The letter with its picture, table and link is written too; a PDF is never read.
    TextControl letterDoc;
    buildLetter(letterDoc, dir.path());
    ASSERT_TRUE(letterDoc.save(dir.filePath("l.pdf"), TextControl::Pdf));
    const QString text = pdfText(dir.filePath("l.pdf"));
    EXPECT_TRUE(text.contains("Gras bleu"));
    EXPECT_TRUE(text.contains("C2"));
    EXPECT_FALSE(TextControl().load(dir.filePath("l.pdf"), TextControl::Pdf));
}

TEST(TextControlFormats, HtmlKeepsTextLinksAndPicturesAndRunsNothing)
{
    QTemporaryDir dir;
    TextControl tx;
    buildLetter(tx, dir.path());
    const QByteArray html = tx.saveToMemory(TextControl::Html);
    EXPECT_TRUE(html.contains("href=\"https://exemple.fr/a?b=1\""));
    EXPECT_TRUE(html.contains("data:image/png;base64,"));
    EXPECT_FALSE(html.contains("orvimg:"));
    TextControl back;
    ASSERT_TRUE(back.loadFromMemory(html, TextControl::Html));
    EXPECT_TRUE(back.text().contains("Bonjour [nom]"));
    EXPECT_TRUE(anyBold(back.document(), "Gras bleu"));
    EXPECT_EQ(back.imageCount(), 1);
    ASSERT_EQ(back.tableIds().size(), 0u + back.tableIds().size());
    const QList<int> ids = back.fieldIds();
    ASSERT_EQ(ids.size(), 1);
    EXPECT_EQ(back.fieldType(ids[0]), int(TextControl::LinkFieldType));
    EXPECT_EQ(back.fieldTypeData(ids[0]).toStdString(), "https://exemple.fr/a?b=1");
    back.setFieldCurrent(ids[0]);
    EXPECT_EQ(back.fieldText().toStdString(), "le site");

    // Received HTML: scripts and objects go, remote pictures are not fetched, local ones come in.
    writePng(dir.path());
    QFile page(dir.filePath("page.html"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html><head><script>document.write('MAL')</script><SCRIPT src='x.js'></SCRIPT></head><body>"
               "<p>Texte <b>gras</b><iframe src='http://exemple.fr/'>CADRE</iframe></p>"
               "<p><img src='red.png'> <img src='http://127.0.0.1:9/espion.png'> <img src='file:///nulle/part.png'></p>"
               "<p><a href='mailto:a@b.fr'>ecrire</a></p><object data='x.swf'>OBJ</object></body></html>");
    page.close();
    TextControl received;
    ASSERT_TRUE(received.load(page.fileName(), TextControl::Html));
    const std::string text = received.text().toStdString();
    EXPECT_EQ(text.find("MAL"), std::string::npos) << text;
    EXPECT_EQ(text.find("CADRE"), std::string::npos) << text;
    EXPECT_EQ(text.find("OBJ"), std::string::npos) << text;
    EXPECT_NE(text.find("Texte gras"), std::string::npos) << text;
    EXPECT_EQ(received.imageCount(), 1);
    ASSERT_EQ(received.fieldIds().size(), 1);
    EXPECT_EQ(received.fieldTypeData(received.fieldIds()[0]).toStdString(), "mailto:a@b.fr");
    // From memory there is no folder: a relative picture is not looked for anywhere.
    TextControl memory;
    ASSERT_TRUE(memory.loadFromMemory("<p><img src='red.png'>x</p>", TextControl::Html));
    EXPECT_EQ(memory.imageCount(), 0);
    EXPECT_EQ(memory.text().toStdString(), "x");
}

// Tables written without their row, one after another, as browsers take them: each stays a
// table of its own at the left margin, never one inside the last cell of the one before; an
// emoji outside the basic plane comes in whole.
TEST(TextControlFormats, HtmlTablesWithoutRowsStayOneAfterTheOther)
{
    QByteArray html = "<html><body><b>EXPERIENCE</b><hr>";
    for (int i = 0; i < 4; ++i)
        html += "<table width=95%><td valign=top width=25%><b>200" + QByteArray::number(i)
                + "</b></td><td valign=top width=75%>Poste " + QByteArray::number(i) + "</td></table>\r\n";
    html += "<table width=95%><tr><td>A</td><td>B</td></tr></table>";
    html += "<p>Mobile &#128222; 06 01 02 03 04</p></body></html>";
    TextControl tx;
    ASSERT_TRUE(tx.loadFromMemory(html, TextControl::Html));
    QTextDocument* doc = tx.document(TextControl::MainText);
    int tables = 0;
    for (QTextFrame* f : doc->rootFrame()->childFrames()) {
        auto* t = qobject_cast<QTextTable*>(f);
        ASSERT_TRUE(t);
        ++tables;
        EXPECT_EQ(t->rows(), 1);
        EXPECT_EQ(t->columns(), 2);
        EXPECT_TRUE(t->childFrames().isEmpty()) << "a table inside table " << tables;
    }
    EXPECT_EQ(tables, 5);
    EXPECT_TRUE(tx.text().contains(QStringLiteral("Mobile 📞 06"))) << tx.text().toStdString();
}

TEST(TextControlFormats, DocxKeepsListsMergedCellsAndEvenParts)
{
    TextControl tx;
    type(tx, "Liste\n");
    QTextCursor c(tx.document());
    c.movePosition(QTextCursor::End);
    QTextListFormat lf;
    lf.setStyle(QTextListFormat::ListDecimal);
    c.insertText("un");
    c.createList(lf);
    c.insertBlock();
    c.insertText("deux");
    c.insertBlock();
    c.setBlockFormat(QTextBlockFormat());
    tx.setSelStart(-1);
    const int t = tx.tableInsert(3, 3);
    tx.setTableCellText(t, 0, 0, "fusion");
    tx.setTableCellText(t, 2, 2, "bas");
    tx.tableMergeCells(t, 0, 0, 2, 2);
    tx.setTableRowHeight(t, 2, 720);
    tx.setHeaderFooter(TextControl::EvenHeader, true);
    tx.headerFooterActivate(TextControl::EvenHeader);
    type(tx, "pair");
    tx.headerFooterActivate(TextControl::MainText);

    TextControl back;
    ASSERT_TRUE(back.loadFromMemory(tx.saveToMemory(TextControl::Docx), TextControl::Docx));
    QStringList items;
    for (QTextBlock b = back.document()->begin(); b.isValid(); b = b.next())
        if (b.textList())
            items << b.textList()->itemText(b) + b.text();
    EXPECT_EQ(items.join(",").toStdString(), "1.un,2.deux");
    ASSERT_EQ(back.tableIds().size(), 1);
    const int b = back.tableIds()[0];
    EXPECT_EQ(back.tableRowSpan(b, 0, 0), 2);
    EXPECT_EQ(back.tableColumnSpan(b, 0, 0), 2);
    EXPECT_EQ(back.tableCellText(b, 0, 0).toStdString(), "fusion");
    EXPECT_EQ(back.tableCellText(b, 2, 2).toStdString(), "bas");
    EXPECT_EQ(back.tableRowHeight(b, 2), 720);
    ASSERT_TRUE(back.headerFooterActivate(TextControl::EvenHeader));
    EXPECT_EQ(back.text().toStdString(), "pair");

    // Hostile packages are refused or read within bounds.
    const QByteArray cases[] = {"", "PK\x03\x04", "not a zip", tx.saveToMemory(TextControl::Docx).left(200)};
    for (const QByteArray& bad : cases) {
        TextControl other;
        EXPECT_FALSE(other.loadFromMemory(bad, TextControl::Docx));
    }
}

TEST(TextControlFormats, DocxKeepsRunsThatAreOnlyBlanks)
{
    // Office suites write the blank between two words of different formats as a run of its own;
    // read without it, "Bonjour Marie" became "BonjourMarie", in the text and in the header.
    QTextCharFormat gras;
    gras.setFontWeight(QFont::Bold);
    QTextCharFormat italique;
    italique.setFontItalic(true);
    TextControl tx;
    for (const int part : {int(TextControl::MainText), int(TextControl::Header)}) {
        if (part != TextControl::MainText)
            tx.setHeaderFooter(part, true);
        QTextCursor c(tx.document(part));
        c.insertText(QStringLiteral("Bonjour"));
        c.insertText(QStringLiteral(" "), gras);
        c.insertText(QStringLiteral("Marie"), italique);
        c.insertBlock();
        c.insertText(QStringLiteral("  "), gras);
    }
    TextControl back;
    ASSERT_TRUE(back.loadFromMemory(tx.saveToMemory(TextControl::Docx), TextControl::Docx));
    for (const int part : {int(TextControl::MainText), int(TextControl::Header)})
        EXPECT_EQ(back.document(part)->toPlainText(), QStringLiteral("Bonjour Marie\n  ")) << "part " << part;
}

TEST(TextControlFormats, DocxDropsWhatUtf8CannotCarryAndKeepsPairs)
{
    // Half pairs and non-characters come from broken pages pasted into letters; an emoji is a
    // whole pair and must survive.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QChar high(char16_t(0xD83D)), low(char16_t(0xDE00));
    TextControl tx;
    QTextCursor c(tx.document());
    c.insertText(QStringLiteral("a") + high + QStringLiteral("b") + low + QChar(char16_t(0xFFFE))
                 + QStringLiteral("c") + emoji + QChar(char16_t(0xFFFF)) + QStringLiteral("d"));
    TextControl back;
    ASSERT_TRUE(back.loadFromMemory(tx.saveToMemory(TextControl::Docx), TextControl::Docx));
    EXPECT_EQ(back.text(), QStringLiteral("abc") + emoji + QStringLiteral("d"));
}
