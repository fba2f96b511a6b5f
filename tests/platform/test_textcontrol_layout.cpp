#include "platform/TextControl.h"

#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <gtest/gtest.h>

using orv::platform::PageSetup;
using orv::platform::TextControl;

namespace {

void typeText(TextControl& tx, const QString& text)
{
    tx.setSelStart(-1);
    tx.setSelText(text);
}

std::string cells(TextControl& tx, int id)
{
    QString s;
    for (int r = 0; r < tx.tableRows(id); ++r) {
        for (int c = 0; c < tx.tableColumns(id); ++c)
            s += (c ? "|" : "") + tx.tableCellText(id, r, c);
        s += ";";
    }
    return s.toStdString();
}

// Dark pixels inside a rectangle of an image.
int inked(const QImage& img, const QRect& r)
{
    int n = 0;
    for (int y = std::max(0, r.top()); y <= std::min(img.height() - 1, r.bottom()); ++y)
        for (int x = std::max(0, r.left()); x <= std::min(img.width() - 1, r.right()); ++x)
            if (qGray(img.pixel(x, y)) < 128)
                ++n;
    return n;
}

}

TEST(TextControlTables, RowsColumnsAndMergedCells)
{
    TextControl tx;
    typeText(tx, "avant\n");
    const int t = tx.tableInsert(2, 3);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            tx.setTableCellText(t, r, c, QString("%1%2").arg(QChar('A' + c)).arg(r + 1));
    tx.setTableColumnWidth(t, 0, 1000);
    tx.setTableColumnWidth(t, 1, 2000);
    tx.setTableColumnWidth(t, 2, 3000);
    ASSERT_TRUE(tx.setTableRowHeight(t, 1, 600));

    ASSERT_TRUE(tx.tableInsertRows(t, 1));
    ASSERT_TRUE(tx.tableInsertColumns(t, 3));
    EXPECT_EQ(cells(tx, t), "A1|B1|C1|;|||;A2|B2|C2|;");
    // Sizes follow their rows and columns; a new column is as wide as its neighbour.
    EXPECT_EQ(tx.tableRowHeight(t, 2), 600);
    EXPECT_EQ(tx.tableRowHeight(t, 1), 0);
    EXPECT_EQ(tx.tableColumnWidth(t, 3), 3000);
    ASSERT_TRUE(tx.tableDeleteColumns(t, 3));
    ASSERT_TRUE(tx.tableDeleteRows(t, 1));
    EXPECT_EQ(cells(tx, t), "A1|B1|C1;A2|B2|C2;");
    EXPECT_FALSE(tx.tableInsertRows(t, 5));
    EXPECT_FALSE(tx.tableDeleteColumns(t, 3));
    EXPECT_FALSE(tx.tableInsertRows(99, 0));

    // Cell attributes 1 (width) and 14 (height) in twips; a merged cell is as wide as its columns.
    EXPECT_EQ(tx.tableCellAttribute(t, 1, 2, TextControl::CellWidth), 3000);
    EXPECT_EQ(tx.tableCellAttribute(t, 1, 2, TextControl::CellHeight), 600);
    ASSERT_TRUE(tx.tableMergeCells(t, 0, 0, 1, 2));
    EXPECT_EQ(tx.tableColumnSpan(t, 0, 0), 2);
    EXPECT_EQ(tx.tableCellAttribute(t, 0, 1, TextControl::CellWidth), 3000);
    ASSERT_TRUE(tx.setTableCellAttribute(t, 0, 0, TextControl::CellWidth, 3500));
    EXPECT_EQ(tx.tableColumnWidth(t, 0), 1000);
    EXPECT_EQ(tx.tableColumnWidth(t, 1), 2500);
    ASSERT_TRUE(tx.setTableCellAttribute(t, 0, 2, TextControl::CellHeight, 400));
    EXPECT_EQ(tx.tableRowHeight(t, 0), 400);
    EXPECT_FALSE(tx.setTableCellAttribute(t, 0, 0, TextControl::CellWidth, 900));
    // A rectangle cutting a merged cell is refused.
    EXPECT_FALSE(tx.tableMergeCells(t, 0, 1, 2, 2));
    ASSERT_TRUE(tx.tableMergeCells(t, 0, 2, 2, 1));
    EXPECT_TRUE(tx.tableCellText(t, 0, 0).startsWith("A1"));
    EXPECT_TRUE(tx.tableCellText(t, 0, 0).contains("B1"));

    // Merged cells, widths and heights travel through RTF.
    TextControl back;
    ASSERT_TRUE(back.loadFromMemory(tx.saveToMemory(TextControl::Rtf), TextControl::Rtf));
    ASSERT_EQ(back.tableIds().size(), 1);
    const int b = back.tableIds().first();
    EXPECT_EQ(back.tableColumnSpan(b, 0, 0), 2);
    EXPECT_EQ(back.tableRowSpan(b, 0, 2), 2);
    EXPECT_EQ(back.tableCellText(b, 1, 0), "A2");
    EXPECT_EQ(back.tableCellAttribute(b, 0, 0, TextControl::CellWidth), 3500);
    EXPECT_EQ(back.tableRowHeight(b, 0), 400);
    EXPECT_EQ(back.tableRowHeight(b, 1), 600);
    TextControl again;
    ASSERT_TRUE(again.loadFromMemory(back.saveToMemory(TextControl::Rtf), TextControl::Rtf));
    EXPECT_EQ(again.saveToMemory(TextControl::Rtf).toStdString(), back.saveToMemory(TextControl::Rtf).toStdString());

    ASSERT_TRUE(tx.tableSplitCell(t, 0, 1));
    EXPECT_EQ(tx.tableColumnSpan(t, 0, 0), 1);
    EXPECT_FALSE(tx.tableSplitCell(t, 0, 0));

    // The caret knows its table; deleting every row deletes the table and keeps the text.
    tx.setSelStart(0);
    EXPECT_EQ(tx.tableAtInputPos(), 0);
    tx.setSelStart(tx.text().indexOf("A2"));
    EXPECT_EQ(tx.tableAtInputPos(), t);
    EXPECT_EQ(tx.tableRowAtInputPos(), 1);
    EXPECT_EQ(tx.tableColumnAtInputPos(), 0);
    ASSERT_TRUE(tx.tableDeleteRows(t, 0, 2));
    EXPECT_TRUE(tx.tableIds().isEmpty());
    EXPECT_TRUE(tx.text().startsWith("avant"));
}

TEST(TextControlLists, KeepTheirKindAndLevelThroughRtf)
{
    TextControl tx;
    typeText(tx, "Titre\n");
    QTextCursor c(tx.document());
    c.movePosition(QTextCursor::End);
    QTextListFormat numbered;
    numbered.setStyle(QTextListFormat::ListDecimal);
    c.insertText("un");
    c.createList(numbered);
    c.insertBlock();
    c.insertText("deux");
    c.insertBlock();
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    bullets.setIndent(2);
    c.createList(bullets);
    c.insertText("puce");
    c.insertBlock();
    c.setBlockFormat(QTextBlockFormat());
    c.insertText("fin");

    auto items = [](TextControl& t) {
        QStringList out;
        for (QTextBlock b = t.document()->begin(); b.isValid(); b = b.next()) {
            const QTextList* l = b.textList();
            const bool numbered = l && l->format().style() <= QTextListFormat::ListDecimal;
            out << (l ? QString("%1/%2 %3%4").arg(int(l->format().style())).arg(l->format().indent()).arg(numbered ? l->itemText(b) : "", b.text())
                      : b.text());
        }
        return out.join(u',').toStdString();
    };
    const std::string want = items(tx);
    EXPECT_EQ(want, "Titre,-4/1 1.un,-4/1 2.deux,-1/2 puce,fin");
    TextControl back;
    ASSERT_TRUE(back.loadFromMemory(tx.saveToMemory(TextControl::Rtf), TextControl::Rtf));
    EXPECT_EQ(items(back), want);
    EXPECT_EQ(back.text().toStdString(), "Titre\nun\ndeux\npuce\nfin");
}

TEST(TextControlPages, CountsAndDrawsPagesWithHeaderAndFooter)
{
    TextControl tx;
    tx.setPageSetup(PageSetup{16838, 11906, 1134, 1134, 1134, 1134, true});
    EXPECT_EQ(tx.pageOrientation(), 1);
    tx.setHeaderFooter(TextControl::Header, true);
    tx.headerFooterActivate(TextControl::Header);
    typeText(tx, "EN-TETE");
    tx.setHeaderFooter(TextControl::Footer, true);
    tx.headerFooterActivate(TextControl::Footer);
    typeText(tx, "PIED");
    tx.headerFooterActivate(TextControl::MainText);
    typeText(tx, "Page une");
    EXPECT_EQ(tx.currentPages(), 1);
    tx.insertPageBreak();
    typeText(tx, "Page deux");
    tx.insertPageBreak();
    typeText(tx, "Page trois");
    EXPECT_EQ(tx.currentPages(), 3);
    // Paragraphs typed after a page break do not each start a page.
    typeText(tx, "\nsuite\nfin");
    EXPECT_EQ(tx.currentPages(), 3);
    EXPECT_EQ(tx.pageOfPosition(0), 1);
    EXPECT_EQ(tx.pageOfPosition(tx.text().indexOf("trois")), 3);
    tx.goToPage(2);
    EXPECT_EQ(tx.selStart(), tx.text().indexOf("Page deux"));
    EXPECT_EQ(tx.selLength(), 0);

    // Long text flows onto more pages, and the count follows each edit.
    TextControl longText;
    for (int i = 0; i < 200; ++i)
        typeText(longText, QString("Ligne %1 d'une lettre assez longue pour remplir des pages.\n").arg(i));
    const int pages = longText.currentPages();
    EXPECT_GE(pages, 4);
    EXPECT_LE(pages, 8);
    PageSetup bigger = longText.pageSetup();
    bigger.marginTop = bigger.marginBottom = 4000;
    longText.setPageSetup(bigger);
    EXPECT_GT(longText.currentPages(), pages);

    // A page drawn at 100 % on a sheet of 96 dpi: the header above the text, the footer below.
    QImage sheet(16838 / 15, 11906 / 15, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    ASSERT_TRUE(tx.printPage(&sheet, 2));
    const int top = 1134 / 15, bottom = (11906 - 1134) / 15;
    EXPECT_GT(inked(sheet, QRect(0, 0, sheet.width(), top)), 0);
    EXPECT_GT(inked(sheet, QRect(0, top, sheet.width(), 60)), 0);
    EXPECT_GT(inked(sheet, QRect(0, bottom, sheet.width(), sheet.height() - bottom)), 0);
    EXPECT_EQ(inked(sheet, QRect(0, top + 80, sheet.width(), bottom - top - 90)), 0);
    // At 50 % nothing lands on the right half.
    sheet.fill(Qt::white);
    ASSERT_TRUE(tx.setPrintZoom(50));
    ASSERT_TRUE(tx.printPage(&sheet, 1));
    EXPECT_GT(inked(sheet, QRect(0, 0, sheet.width() / 2, sheet.height() / 2)), 0);
    EXPECT_EQ(inked(sheet, QRect(sheet.width() / 2 + 2, 0, sheet.width() / 2 - 2, sheet.height())), 0);
    EXPECT_FALSE(tx.setPrintZoom(0));
    EXPECT_FALSE(tx.setPrintZoom(1001));
    EXPECT_EQ(tx.printZoom(), 50);
    EXPECT_FALSE(tx.printPage(&sheet, 4));
    EXPECT_FALSE(tx.printPage(&sheet, 0));
}

TEST(TextControlFormats, Word97ComesAsTextThroughTheHook)
{
    TextControl tx;
    EXPECT_FALSE(TextControl::supportsFormat(TextControl::Word97));
    EXPECT_FALSE(tx.loadFromMemory("\xD0\xCF\x11\xE0", TextControl::Word97));
    TextControl::setWord97Reader([](const QByteArray& data) { return data == "doc" ? QString("Lettre\nsuite") : QString(); });
    EXPECT_TRUE(TextControl::supportsFormat(TextControl::Word97));
    ASSERT_TRUE(tx.loadFromMemory("doc", TextControl::Word97));
    EXPECT_EQ(tx.text().toStdString(), "Lettre\nsuite");
    // A file the reader makes nothing of is refused and the document stays.
    EXPECT_FALSE(tx.loadFromMemory("autre", TextControl::Word97));
    EXPECT_EQ(tx.text().toStdString(), "Lettre\nsuite");
    // Word 97 is read, never written.
    EXPECT_FALSE(tx.save(QStringLiteral("/tmp/x.doc"), TextControl::Word97));
    TextControl::setWord97Reader({});
}
