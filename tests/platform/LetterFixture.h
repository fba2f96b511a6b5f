/*
 * Builds a letter in a text control and later checks that a control still holds the same letter,
 * so that a format can be tried by saving and loading between the two calls. buildLetter appends
 * each piece at the end of the active part, and expectLetter reads the parts back in the same
 * order, headers and footer first. Both depend on which part is active, and both return to the
 * main text before working on it. The texts, sizes and counts are written out in both functions,
 * so a change to one needs the same change in the other.
 */
#pragma once
// A letter with every structure the formats must keep, and its check.
#include "platform/TextControl.h"

#include <QColor>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace letter {

using orv::platform::PageSetup;
using orv::platform::TextControl;


// Moves to the end of the active part before inserting, so the text is appended wherever an
// earlier call left the selection.
inline void type(TextControl& tx, const QString& text)
{
    tx.setSelStart(-1);
    tx.setSelText(text);
}

// The brackets belong to the displayed text while the bare name is kept as the field's data: "nom"
// shows as "[nom]". The field goes in at the current position, so callers type the text before it
// first. Returns 0 if the insertion is refused.
inline int insertField(TextControl& tx, const QString& name)
{
    if (!tx.fieldInsert(u'[' + name + u']'))
        return 0;
    const int id = tx.fieldCurrent();
    tx.setFieldData(id, name);
    tx.setFieldChangeable(false);
    return id;
}

inline QString writePng(const QString& dir)
{
    QImage img(8, 6, QImage::Format_RGB32);
    img.fill(QColor(200, 10, 10));
    const QString path = dir + "/red.png";
    img.save(path, "PNG");
    return path;
}

// Looks through the runs of equal format in each block. The word must lie whole inside one run: if
// its letters were split between two formats it would not be found.
inline bool anyBold(QTextDocument* doc, const QString& word)
{
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().text().contains(word) && it.fragment().charFormat().fontWeight() >= QFont::Bold)
                return true;
    return false;
}

// A letter with every structure the formats must keep.
inline void buildLetter(TextControl& tx, const QString& dir)
{
    // The four values from 1000 to 1300 all differ, so a format that swaps two of them is caught.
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
    // Accents, a ligature, braces, a backslash and a character beyond 16 bits: each needs escaping
    // or a wider encoding in one format or another.
    type(tx, ", voici l'œuvre {à} \\ 😀.\n");
    // coloured bold text
    QTextCursor c(tx.document());
    // The bold run goes in through a cursor on the document, with its own character format. The
    // control's selection doesn't follow it, hence the move to the end afterwards.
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
    // Two rows by three columns. The widths given below are all different, so columns stored in
    // the wrong order would show.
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

// `fieldAttributes`: whether the format keeps our own field attributes (changeable,
// deletable); office formats have no place for them.
inline void expectLetter(TextControl& tx, bool fieldAttributes = true)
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
    // The letter enables no even-page header, so a format that adds one on reading fails here.
    EXPECT_FALSE(tx.headerFooterActivate(TextControl::EvenHeader));
    ASSERT_TRUE(tx.headerFooterActivate(TextControl::MainText));

    const QString text = tx.text();
    EXPECT_TRUE(text.startsWith(QString("Bonjour [nom], voici l'œuvre {à} \\ 😀.\nGras bleu\nLien : le site\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains("A1")) ;
    EXPECT_TRUE(text.contains("C2"));
    EXPECT_TRUE(anyBold(tx.document(), "Gras bleu"));

    const QList<int> ids = tx.fieldIds();
    // The main text has two fields, the name and the link. The company field belongs to the header
    // and isn't counted here.
    ASSERT_EQ(ids.size(), 2);
    EXPECT_EQ(tx.fieldData(ids[0]), "nom");
    tx.setFieldCurrent(ids[0]);
    if (fieldAttributes) {
        EXPECT_FALSE(tx.fieldChangeable());
    }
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

    // The break isn't a character of the text but a property of the block that follows it, so the
    // check looks at the block starting with "Page deux". Without such a block the flag stays
    // false.
    bool pageBreak = false;
    for (QTextBlock b = tx.document()->begin(); b.isValid(); b = b.next())
        if (b.text().startsWith("Page deux"))
            pageBreak = b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
    EXPECT_TRUE(pageBreak);
    EXPECT_EQ(tx.imageCount(), 1);
}

}

using namespace letter;
