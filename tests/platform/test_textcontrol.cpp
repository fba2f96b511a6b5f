#include "platform/TextControl.h"
#include "LetterFixture.h"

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
    for (int format : {int(TextControl::Rtf), int(TextControl::Own), int(TextControl::Docx)}) {
        SCOPED_TRACE(format);
        const bool ours = format != TextControl::Docx;
        const QByteArray once = tx.saveToMemory(format);
        TextControl back;
        ASSERT_TRUE(back.loadFromMemory(once, format));
        expectLetter(back, ours);
        // A second trip gives the same document: nothing grows or drifts.
        TextControl again;
        ASSERT_TRUE(again.loadFromMemory(back.saveToMemory(format), format));
        if (ours) {
            EXPECT_EQ(again.saveToMemory(format), back.saveToMemory(format));
        }
        EXPECT_EQ(again.saveToMemory(TextControl::Rtf).toStdString(), back.saveToMemory(TextControl::Rtf).toStdString());
        const QString path = dir.filePath(QString("l%1.x").arg(format));
        ASSERT_TRUE(tx.save(path, format));
        TextControl file;
        ASSERT_TRUE(file.load(path, format));
        expectLetter(file, ours);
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
    // A selected field travels as a field, and comes in beside itself with an id of its own.
    tx.setSelStart(3);
    tx.setSelLength(5);
    ASSERT_EQ(tx.selText(), "[nom]");
    const QByteArray piece = tx.saveToMemory(TextControl::Rtf, true);
    tx.setSelStart(-1);
    ASSERT_TRUE(tx.loadFromMemory(piece, TextControl::Rtf, true));
    EXPECT_EQ(tx.text(), "aX [nom]b[nom][nom]");
    EXPECT_EQ(tx.fieldIds().size(), 3);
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
