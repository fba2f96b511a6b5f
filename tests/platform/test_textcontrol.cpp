#include "platform/TextControl.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

using orv::platform::PageSetup;
using orv::platform::TextControl;

namespace {

void type(TextControl& tx, const QString& text)
{
    tx.setSelStart(-1);
    tx.setSelText(text);
}

int insertField(TextControl& tx, const QString& name)
{
    if (!tx.fieldInsert(u'[' + name + u']'))
        return 0;
    const int id = tx.fieldCurrent();
    tx.setFieldData(id, name);
    tx.setFieldChangeable(false);
    return id;
}

QString writePng(const QString& dir)
{
    QImage img(8, 6, QImage::Format_RGB32);
    img.fill(QColor(200, 10, 10));
    const QString path = dir + "/red.png";
    img.save(path, "PNG");
    return path;
}

bool anyBold(QTextDocument* doc, const QString& word)
{
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().text().contains(word) && it.fragment().charFormat().fontWeight() >= QFont::Bold)
                return true;
    return false;
}

// A letter with every structure the formats must keep.
void buildLetter(TextControl& tx, const QString& dir)
{
    tx.setPageSetup(PageSetup{16838, 11906, 1000, 1100, 1200, 1300, true});
    tx.setHeaderFooter(TextControl::Header, true);
    tx.setHeaderFooter(TextControl::Footer, true);
    tx.setHeaderFooter(TextControl::FirstHeader, true);
    tx.headerFooterActivate(TextControl::Header);
    type(tx, "En-tête ");
    insertField(tx, "societe");
    tx.headerFooterActivate(TextControl::Footer);
    type(tx, "Pied de page");
    tx.headerFooterActivate(TextControl::FirstHeader);
    type(tx, "Première page");
    tx.headerFooterActivate(TextControl::MainText);
    type(tx, "Bonjour ");
    insertField(tx, "nom");
    type(tx, ", voici l'œuvre {à} \\ 😀.\n");
    // coloured bold text
    QTextCursor c(tx.document());
    c.movePosition(QTextCursor::End);
    QTextCharFormat f;
    f.setFontWeight(QFont::Bold);
    f.setForeground(QColor(0, 0, 200));
    c.insertText("Gras bleu", f);
    tx.setSelStart(-1);
    type(tx, "\nLien : ");
    tx.setSelStart(-1);
    tx.fieldInsert("le site");
    tx.setFieldType(tx.fieldCurrent(), TextControl::LinkFieldType);
    tx.setFieldTypeData(tx.fieldCurrent(), "https://exemple.fr/a?b=1");
    type(tx, "\n");
    const int t = tx.tableInsert(2, 3, 0);
    tx.setTableColumnWidth(t, 0, 2000);
    tx.setTableColumnWidth(t, 1, 3000);
    tx.setTableColumnWidth(t, 2, 1500);
    tx.setTableCellText(t, 0, 0, "A1");
    tx.setTableCellText(t, 1, 2, "C2");
    tx.setSelStart(-1);
    tx.insertPageBreak();
    type(tx, "Page deux ");
    tx.imageInsert(writePng(dir));
}

void expectLetter(TextControl& tx)
{
    SCOPED_TRACE(tx.document(TextControl::MainText)->toPlainText().toStdString());
    const PageSetup p = tx.pageSetup();
    EXPECT_EQ(p, (PageSetup{16838, 11906, 1000, 1100, 1200, 1300, true}));
    ASSERT_TRUE(tx.headerFooterActivate(TextControl::Header));
    EXPECT_EQ(tx.text(), QString("En-tête [societe]"));
    ASSERT_EQ(tx.fieldIds().size(), 1);
    EXPECT_EQ(tx.fieldData(tx.fieldNext(0)), "societe");
    ASSERT_TRUE(tx.headerFooterActivate(TextControl::Footer));
    EXPECT_EQ(tx.text(), "Pied de page");
    ASSERT_TRUE(tx.headerFooterActivate(TextControl::FirstHeader));
    EXPECT_EQ(tx.text(), QString("Première page"));
    EXPECT_FALSE(tx.headerFooterActivate(TextControl::EvenHeader));
    ASSERT_TRUE(tx.headerFooterActivate(TextControl::MainText));

    const QString text = tx.text();
    EXPECT_TRUE(text.startsWith(QString("Bonjour [nom], voici l'œuvre {à} \\ 😀.\nGras bleu\nLien : le site\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains("A1")) ;
    EXPECT_TRUE(text.contains("C2"));
    EXPECT_TRUE(anyBold(tx.document(), "Gras bleu"));

    const QList<int> ids = tx.fieldIds();
    ASSERT_EQ(ids.size(), 2);
    EXPECT_EQ(tx.fieldData(ids[0]), "nom");
    tx.setFieldCurrent(ids[0]);
    EXPECT_FALSE(tx.fieldChangeable());
    EXPECT_TRUE(tx.fieldDeleteable());
    EXPECT_EQ(tx.fieldText(), "[nom]");
    EXPECT_EQ(tx.fieldType(ids[1]), int(TextControl::LinkFieldType));
    EXPECT_EQ(tx.fieldTypeData(ids[1]), "https://exemple.fr/a?b=1");

    ASSERT_EQ(tx.tableIds().size(), 1);
    const int t = tx.tableIds().first();
    EXPECT_EQ(tx.tableRows(t), 2);
    EXPECT_EQ(tx.tableColumns(t), 3);
    EXPECT_EQ(tx.tableCellText(t, 0, 0), "A1");
    EXPECT_EQ(tx.tableCellText(t, 1, 2), "C2");
    EXPECT_EQ(tx.tableColumnWidth(t, 1), 3000);
    EXPECT_EQ(tx.tableColumnWidth(t, 2), 1500);

    bool pageBreak = false;
    for (QTextBlock b = tx.document()->begin(); b.isValid(); b = b.next())
        if (b.text().startsWith("Page deux"))
            pageBreak = b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
    EXPECT_TRUE(pageBreak);
    EXPECT_EQ(tx.imageCount(), 1);
}

}

TEST(TextControl, FieldsCaretAndSelection)
{
    TextControl tx;
    type(tx, "abc");
    tx.setSelStart(1);
    const int id = insertField(tx, "nom");
    ASSERT_GT(id, 0);
    EXPECT_EQ(tx.text(), "a[nom]bc");
    tx.setFieldCurrent(id);
    EXPECT_EQ(tx.fieldStart(), 1);
    EXPECT_EQ(tx.fieldEnd(), 6);
    // Typing right after a field does not extend it.
    tx.setSelStart(6);
    tx.setSelText(" ");
    tx.setFieldCurrent(id);
    EXPECT_EQ(tx.fieldText(), "[nom]");
    // A value in place of the field, then the field goes and its text stays.
    tx.setFieldText("Martin");
    EXPECT_EQ(tx.text(), "aMartin bc");
    EXPECT_TRUE(tx.fieldDelete(false));
    EXPECT_EQ(tx.fieldNext(0), 0);
    EXPECT_EQ(tx.text(), "aMartin bc");
    // An emptied field keeps its place until deleted.
    tx.setSelStart(0);
    const int id2 = insertField(tx, "x");
    tx.setFieldCurrent(id2);
    tx.setFieldText("");
    EXPECT_EQ(tx.fieldStart(), 0);
    EXPECT_TRUE(tx.fieldDelete(false));
    EXPECT_FALSE(tx.fieldDelete(false));
    EXPECT_EQ(tx.text(), "aMartin bc");
    // Deleting whole.
    tx.setSelStart(1);
    const int id3 = insertField(tx, "y");
    tx.setFieldCurrent(id3);
    EXPECT_TRUE(tx.fieldDelete(true));
    EXPECT_EQ(tx.text(), "aMartin bc");
    // Ids are 16-bit and distinct across parts.
    tx.setHeaderFooter(TextControl::Header, true);
    tx.headerFooterActivate(TextControl::Header);
    const int h = insertField(tx, "h");
    tx.headerFooterActivate(TextControl::MainText);
    const int m = insertField(tx, "m");
    EXPECT_NE(h, m);
    EXPECT_LE(m, 65535);
    EXPECT_EQ(tx.fieldIds(), QList<int>{m});
}

TEST(TextControl, FindAndLines)
{
    TextControl tx;
    type(tx, "Total HT\nligne deux TotalHT\n");
    EXPECT_EQ(tx.find("totalht", 0, 88), 20);
    EXPECT_EQ(tx.find("Total", 1, 16), 20);
    EXPECT_EQ(tx.find("absent", 0, 88), -1);
    EXPECT_EQ(tx.find("total", 0, TextControl::FindMatchCase), -1);
    EXPECT_EQ(tx.getLineFromChar(12), 1);
    EXPECT_EQ(tx.getCharFromLine(1), 9);
    EXPECT_EQ(tx.getCharFromLine(5), tx.textLength());
    tx.setSelStart(9);
    tx.setSelLength(tx.getCharFromLine(2) - 9);
    EXPECT_EQ(tx.selText(), "ligne deux TotalHT\n");
}

TEST(TextControl, FormatsRoundTrip)
{
    QTemporaryDir dir;
    TextControl tx;
    buildLetter(tx, dir.path());
    expectLetter(tx);
    for (int format : {int(TextControl::Rtf), int(TextControl::Own)}) {
        SCOPED_TRACE(format);
        const QByteArray once = tx.saveToMemory(format);
        TextControl back;
        ASSERT_TRUE(back.loadFromMemory(once, format));
        expectLetter(back);
        // A second trip gives the same bytes: nothing grows or drifts.
        TextControl again;
        ASSERT_TRUE(again.loadFromMemory(back.saveToMemory(format), format));
        EXPECT_EQ(again.saveToMemory(format), back.saveToMemory(format));
        const QString path = dir.filePath(QString("l%1.x").arg(format));
        ASSERT_TRUE(tx.save(path, format));
        TextControl file;
        ASSERT_TRUE(file.load(path, format));
        expectLetter(file);
    }
    EXPECT_FALSE(TextControl().loadFromMemory(tx.saveToMemory(TextControl::Rtf), TextControl::Own));
    EXPECT_FALSE(tx.save(dir.filePath("absent/x.rtf"), TextControl::Rtf));

    TextControl plain;
    ASSERT_TRUE(plain.loadFromMemory("caf\xe9\nsuite", TextControl::Text));
    EXPECT_EQ(plain.text(), QString("café\nsuite"));
    EXPECT_EQ(plain.saveToMemory(TextControl::Text), QString("café\nsuite").toUtf8());
}

TEST(TextControl, RtfAtSelection)
{
    QTemporaryDir dir;
    TextControl src;
    type(src, "X ");
    insertField(src, "nom");
    TextControl tx;
    type(tx, "ab");
    insertField(tx, "nom");
    tx.setSelStart(1);
    ASSERT_TRUE(tx.loadFromMemory(src.saveToMemory(TextControl::Rtf), TextControl::Rtf, true));
    EXPECT_EQ(tx.text(), "aX [nom]b[nom]");
    const QList<int> ids = tx.fieldIds();
    ASSERT_EQ(ids.size(), 2);
    EXPECT_NE(ids[0], ids[1]);
    tx.setSelStart(0);
    tx.setSelLength(3);
    TextControl part;
    ASSERT_TRUE(part.loadFromMemory(tx.saveToMemory(TextControl::Rtf, true), TextControl::Rtf));
    EXPECT_EQ(part.text(), "aX ");
}

TEST(TextControl, HostileRtfIsBounded)
{
    const QByteArray cases[] = {
        "",
        "{\\rtf1",
        "not rtf",
        QByteArray(5000, '{'),
        "{\\rtf1 \\u-1\\u99999999999999 \\'zz\\'4\\bin999999 x}",
        "{\\rtf1\\intbl\\cell\\cell\\row\\cellx-5\\trowd\\cellx100\\intbl a\\cell\\row b}",
        "{\\rtf1{\\pict\\pngblip 89504e47zz}{\\field{\\fldrslt x}}{\\*\\fldinst MERGEFIELD}{\\fldrslt}}",
        "{\\rtf1{\\header{\\footer{\\headerf x}}}}",
    };
    for (const QByteArray& c : cases) {
        TextControl tx;
        tx.loadFromMemory(c, TextControl::Rtf);
        tx.saveToMemory(TextControl::Rtf);
    }
    TextControl tx;
    ASSERT_TRUE(tx.loadFromMemory("{\\rtf1\\trowd\\cellx1000\\cellx3000\\intbl a\\cell b\\cell\\row\\pard c\\par}", TextControl::Rtf));
    ASSERT_EQ(tx.tableIds().size(), 1);
    EXPECT_EQ(tx.tableCellText(tx.tableIds()[0], 0, 1), "b");
    EXPECT_EQ(tx.tableColumnWidth(tx.tableIds()[0], 1), 2000);
}

// A document written by an office suite.
TEST(TextControl, ReadsLibreOfficeRtf)
{
    const QString soffice = QStandardPaths::findExecutable("soffice");
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice absent";
    QTemporaryDir dir;
    QFile html(dir.filePath("lettre.html"));
    ASSERT_TRUE(html.open(QIODevice::WriteOnly));
    html.write("<html><head><meta charset='utf-8'></head><body>"
               "<p>Madame, <b>Gras</b> ici é.</p>"
               "<table border='1'><tr><td>Cellule A</td><td>Cellule B</td></tr></table>"
               "<p>Fin</p></body></html>");
    html.close();
    QProcess p;
    p.setWorkingDirectory(dir.path());
    p.start(soffice, {"-env:UserInstallation=file://" + dir.filePath("profile"), "--headless",
                      "--infilter=HTML (StarWriter)", "--convert-to", "rtf:Rich Text Format", "--outdir", dir.path(),
                      html.fileName()});
    ASSERT_TRUE(p.waitForFinished(120000));
    // Our letter rewritten by the office suite keeps its header, cells and merge fields.
    {
        TextControl ours;
        buildLetter(ours, dir.path());
        QDir().mkpath(dir.filePath("in"));
        QDir().mkpath(dir.filePath("out"));
        ASSERT_TRUE(ours.save(dir.filePath("in/ours.rtf"), TextControl::Rtf));
        QProcess q;
        q.start(soffice, {"-env:UserInstallation=file://" + dir.filePath("profile"), "--headless",
                          "--convert-to", "rtf:Rich Text Format", "--outdir", dir.filePath("out"),
                          dir.filePath("in/ours.rtf")});
        ASSERT_TRUE(q.waitForFinished(120000));
        TextControl back;
        ASSERT_TRUE(back.load(dir.filePath("out/ours.rtf"), TextControl::Rtf));
        EXPECT_TRUE(back.text().contains("Gras bleu")) << back.text().toStdString();
        EXPECT_TRUE(anyBold(back.document(), "Gras bleu"));
        ASSERT_EQ(back.tableIds().size(), 1);
        EXPECT_EQ(back.tableCellText(back.tableIds()[0], 1, 2), "C2");
        EXPECT_EQ(back.fieldData(back.fieldNext(0)), "nom");
        ASSERT_TRUE(back.headerFooterActivate(TextControl::Header));
        EXPECT_TRUE(back.text().contains(QString("En-tête"))) << back.text().toStdString();
    }
    TextControl tx;
    ASSERT_TRUE(tx.load(dir.filePath("lettre.rtf"), TextControl::Rtf));
    const QString text = tx.text();
    EXPECT_TRUE(text.contains(QString("Madame, Gras ici é."))) << text.toStdString();
    EXPECT_TRUE(anyBold(tx.document(), "Gras"));
    ASSERT_EQ(tx.tableIds().size(), 1);
    EXPECT_EQ(tx.tableCellText(tx.tableIds()[0], 0, 1), "Cellule B");
    EXPECT_TRUE(text.contains("Fin"));
}
