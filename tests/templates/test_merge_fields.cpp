// Merge fields of word-processing documents: insertion, search, merge in every part, the
// clean-up of what no merge filled, HTML values, formats by name, saving and replace-all.
#include "TestEnv.h"

#include "platform/TextControl.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "templates/ModelesManager.h"

#include <QColor>
#include <QImage>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace orv;
using orv::platform::TextControl;

namespace {

// Runs the merge-field functions on TextControl objects held in memory and compares the text, the
// remaining field ids and the character formats afterwards. The small helpers append text and
// fields at the end of whichever part is active, so a test that fills a header or footer activates
// it first and returns to the main text before merging. Field calls such as setFieldText or
// fieldStart act on the current field, which is why many tests select one by id beforehand. HTML
// values need a second control, in which the value is converted before it reaches the document.
void typeFusion(TextControl& tx, const QString& text)
{
    tx.setSelStart(-1);
    tx.setSelText(text);
}

// A document written as text in which "{name}" stands for a merge field.
void build(TextControl& tx, const QString& pattern)
{
    // i is the start of what is still to be typed. For "A {x} B" the loop types "A ", inserts x,
    // then resumes just after the closing brace and types " B". A pattern must close every brace
    // it opens, because i moves on from the closing one.
    qsizetype i = 0;
    while (i < pattern.size()) {
        const qsizetype open = pattern.indexOf(u'{', i);
        // No brace is left: the tail is typed as it stands and the loop ends, which also serves
        // patterns without fields.
        if (open < 0) {
            typeFusion(tx, pattern.mid(i));
            break;
        }
        typeFusion(tx, pattern.mid(i, open - i));
        const qsizetype close = pattern.indexOf(u'}', open);
        // The caret goes back to the end before each insertion, so the field follows the text just
        // typed. The false asks for no blank after the field; blanks in the results come from the
        // pattern alone.
        tx.setSelStart(-1);
        InsertFieldTo(tx, pattern.mid(open + 1, close - open - 1), false);
        i = close + 1;
    }
}

// Gives the format of the first letter of a word. The index found in text() is used as a document
// position, and QTextCursor::charFormat() describes the character before the cursor, hence p + 1.
// A word that is absent gives -1 and so reads position 0 without any failure: the word has to be
// in the text for the result to mean something.
QTextCharFormat formatOf(TextControl& tx, const QString& word)
{
    const int p = int(tx.text().indexOf(word));
    QTextCursor c(tx.document());
    c.setPosition(p + 1);
    return c.charFormat();
}

TEST(MergeFields, InsertFieldShowsItsNameAndKeepsABlankAfterIt)
{
    // -1 puts the caret at the end, 1 puts it between "a" and "b". The blank asked for by the last
    // argument of InsertFieldTo comes after the field in both cases, even at the end of the text.
    struct Case {
        int at;
        const char* expected;
    } cases[] = {{-1, "abc[nom] "}, {1, "a[nom] bc"}};
    for (const Case& k : cases) {
        TextControl tx;
        typeFusion(tx, QStringLiteral("abc"));
        tx.setSelStart(k.at);
        InsertFieldTo(tx, QStringLiteral("nom"), true);
        EXPECT_EQ(tx.text(), QString::fromUtf8(k.expected));
        const int id = tx.fieldNext(0);
        EXPECT_EQ(tx.fieldData(id), QStringLiteral("nom"));
        // The changeable and deleteable flags are read from the current field, so the field is
        // selected by its id first.
        tx.setFieldCurrent(id);
        EXPECT_FALSE(tx.fieldChangeable());
        EXPECT_TRUE(tx.fieldDeleteable());
    }
}

TEST(MergeFields, FindAndPatternIgnoreCase)
{
    TextControl empty;
    EXPECT_EQ(FindField(empty, 0, QStringLiteral("nom")), -1);
    EXPECT_FALSE(DocContainsFieldSection(empty, QStringLiteral("nom")));

    TextControl tx;
    // "prenom" contains "nom", yet the two searches below find two fields and the third gives -1:
    // FindField compares whole names. DocContainsFieldSection, on the other hand, accepts a part
    // of a name, and "ENOM" can only match inside "prenom".
    build(tx, QStringLiteral("{prenom} {Nom} {nom}"));
    // 0 starts the search at the first field; passing the id of a hit resumes after it. Walking
    // all the fields of one name means feeding each result back until -1 comes out.
    const int first = FindField(tx, 0, QStringLiteral("NOM"));
    ASSERT_GT(first, 0);
    const int second = FindField(tx, first, QStringLiteral("nom"));
    EXPECT_GT(second, 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(FindField(tx, second, QStringLiteral("nom")), -1);
    // The test is a search anywhere in the names.
    EXPECT_TRUE(DocContainsFieldSection(tx, QStringLiteral("ENOM")));
    EXPECT_FALSE(DocContainsFieldSection(tx, QStringLiteral("ville")));
    EXPECT_FALSE(DocContainsFieldSection(tx, QStringLiteral("(")));  // not a pattern: logged, false
}

TEST(MergeFields, MergeFillsEveryFieldOfTheNameInEveryPart)
{
    TextControl tx;
    build(tx, QStringLiteral("Cher {nom}, {nom} et {ville}."));
    for (int part : {int(TextControl::Header), int(TextControl::Footer), int(TextControl::EvenFooter)}) {
        tx.setHeaderFooter(part, true);
        // Text and fields go to the active part, so each header or footer is activated before
        // build() fills it.
        tx.headerFooterActivate(part);
        build(tx, QStringLiteral("Ref {Nom}"));
    }
    // Back to the main text before merging, since text() below reads the active part. The merge
    // still has to reach the three other parts from here.
    tx.headerFooterActivate(TextControl::MainText);
    MergeField(tx, QStringLiteral("NOM"), QStringLiteral("Durand"));
    EXPECT_EQ(tx.text(), QStringLiteral("Cher Durand, Durand et [ville]."));
    for (int part : {int(TextControl::Header), int(TextControl::Footer), int(TextControl::EvenFooter)})
        EXPECT_EQ(tx.document(part)->toPlainText(), QStringLiteral("Ref Durand")) << part;
    // The merge visits the other parts but must leave active the one that was active when it was
    // called, or the caller's next edit would land in a footer.
    EXPECT_EQ(tx.activePart(), int(TextControl::MainText));
    // A merged field is gone: a second merge of the name changes nothing.
    MergeField(tx, QStringLiteral("nom"), QStringLiteral("Autre"));
    EXPECT_EQ(tx.text(), QStringLiteral("Cher Durand, Durand et [ville]."));
    // A null value still counts as a merge: the field goes and leaves nothing, so "et [ville]."
    // becomes "et .".
    MergeField(tx, QStringLiteral("ville"), QString());
    EXPECT_EQ(tx.text(), QStringLiteral("Cher Durand, Durand et ."));
    EXPECT_EQ(tx.fieldIds().size(), 0);
}

TEST(MergeFields, MergedValueTakesTheLookOfTheField)
{
    TextControl tx;
    typeFusion(tx, QStringLiteral("A "));
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setForeground(QColor(Qt::red));
    InsertFieldTo(tx, QStringLiteral("nom"), false);
    // fieldStart() and fieldEnd() below describe the current field, so it is selected first.
    tx.setFieldCurrent(tx.fieldNext(0));
    {
        QTextCursor c(tx.document());
        c.setPosition(tx.fieldStart());
        c.setPosition(tx.fieldEnd(), QTextCursor::KeepAnchor);
        // Only the field gets bold and red; the "A " before it stays plain. The merged text can
        // therefore have taken its look from the field alone.
        c.mergeCharFormat(bold);
    }
    // The "\r\n" in the value has to become one line break, not two: the expected text has a
    // single "\n" between the two words.
    MergeField(tx, QStringLiteral("nom"), QStringLiteral("Durand\r\nLyon"));
    EXPECT_EQ(tx.text(), QStringLiteral("A Durand\nLyon"));
    EXPECT_EQ(formatOf(tx, QStringLiteral("Durand")).fontWeight(), QFont::Bold);
    EXPECT_EQ(formatOf(tx, QStringLiteral("Durand")).foreground().color(), QColor(Qt::red));
}

TEST(MergeFields, CleanUpRemovesLeftFieldsAndTheirEmptyLines)
{
    TextControl tx;
    // Four kinds of line: {ville} is alone, {cp} has only blanks beside it, {pays} sits among
    // words and {rue} gets a text below. The first two lines disappear with their breaks, the
    // third loses its field but keeps both blanks around it ("A  reste"), and the last stays as
    // "Lyon".
    build(tx, QStringLiteral("Haut\n{ville}\n  {cp}\nA {pays} reste\n{rue}\nBas"));
    // A field given a text by other means keeps that text.
    const int rue = FindField(tx, 0, QStringLiteral("rue"));
    tx.setFieldCurrent(rue);
    tx.setFieldText(QStringLiteral("Lyon"));
    RemoveUnmergedFields(tx);
    EXPECT_EQ(tx.text(), QStringLiteral("Haut\nA  reste\nLyon\nBas"));
    // The field that kept its text is no longer a field either: its words remain as ordinary text.
    EXPECT_TRUE(tx.fieldIds().isEmpty());

    // In a header too.
    TextControl h;
    h.setHeaderFooter(TextControl::Header, true);
    h.headerFooterActivate(TextControl::Header);
    build(h, QStringLiteral("{x}\nEn-tête"));
    // The clean-up is started from the main text, so it has to find the header by itself. The line
    // it removes there is the first one of the part, with no line before it to join.
    h.headerFooterActivate(TextControl::MainText);
    RemoveUnmergedFields(h);
    EXPECT_EQ(h.document(TextControl::Header)->toPlainText(), QStringLiteral("En-tête"));
}

// A link is no merge field: the clean-up of a merged letter leaves it a link, before, between
// and after the fields it removes.
TEST(MergeFields, CleanUpLeavesLinksLinks)
{
    TextControl tx;
    // ASSERT_TRUE works only in a function returning void and leaves just this lambda, not the
    // test. After fieldInsert the new field is the current one, which is how its type and address
    // are set without searching for its id.
    auto lien = [&tx](const QString& texte, const QString& adresse) {
        tx.setSelStart(-1);
        ASSERT_TRUE(tx.fieldInsert(texte));
        tx.setFieldType(tx.fieldCurrent(), TextControl::LinkFieldType);
        tx.setFieldTypeData(tx.fieldCurrent(), adresse);
    };
    lien(QStringLiteral("notre site"), QStringLiteral("https://www.orvelle.test/"));
    typeFusion(tx, QStringLiteral(" "));
    InsertFieldTo(tx, QStringLiteral("ville"), false);
    typeFusion(tx, QStringLiteral(" "));
    lien(QStringLiteral("nos offres"), QStringLiteral("https://www.orvelle.test/offres"));
    typeFusion(tx, QStringLiteral(" "));
    InsertFieldTo(tx, QStringLiteral("cp"), false);
    RemoveUnmergedFields(tx);
    // Each removed field leaves the blanks around it: one before {ville} and one after it make the
    // two between the links, and the one before {cp} ends the text.
    EXPECT_EQ(tx.text(), QStringLiteral("notre site  nos offres "));
    const QList<int> restes = tx.fieldIds();
    // An ASSERT, because the lines below index the list and would read past its end if a link had
    // been lost.
    ASSERT_EQ(restes.size(), 2);
    EXPECT_EQ(tx.fieldType(restes[0]), int(TextControl::LinkFieldType));
    EXPECT_EQ(tx.fieldTypeData(restes[0]), QStringLiteral("https://www.orvelle.test/"));
    EXPECT_EQ(tx.fieldTypeData(restes[1]), QStringLiteral("https://www.orvelle.test/offres"));
}

TEST(MergeFields, CleanUpIsBoundedToAThousandFieldsACall)
{
    // Built once and copied through RTF: inserting fields one by one is slow.
    TextControl one;
    build(one, QStringLiteral("{f} "));
    const QByteArray rtf = one.saveToMemory(TextControl::Rtf);
    // Cuts the field's own group out of the RTF. The last "}" closes the document and the one
    // before it closes the field, so the text from "{\field" up to that second-to-last brace is
    // one complete field. This holds only while the field is the last group written.
    const qsizetype start = rtf.indexOf("{\\field");
    const qsizetype end = rtf.lastIndexOf('}', rtf.lastIndexOf('}') - 1);
    ASSERT_GT(start, 0);
    const QByteArray field = rtf.mid(start, end - start + 1);
    QByteArray many = rtf.left(start);
    for (int i = 0; i < 1500; ++i)
        many += field + ' ';
    // The remainder after the first field is put back once, with the brace that closes the
    // document, so the 1500 copies make one well-formed file.
    many += rtf.mid(end + 1);
    TextControl tx;
    ASSERT_TRUE(tx.loadFromMemory(many, TextControl::Rtf));
    // Confirms that loading kept all the copies; otherwise the count after the clean-up would
    // prove nothing about the limit.
    ASSERT_EQ(tx.fieldIds().size(), 1500);
    RemoveUnmergedFields(tx);
    // 1500 fields less the 1000 one call may remove leaves 500. A caller with more fields than
    // that needs further calls.
    EXPECT_EQ(tx.fieldIds().size(), 500);
}

TEST(MergeFields, CleanUpKeepsACellWhole)
{
    TextControl tx;
    typeFusion(tx, QStringLiteral("Avant\n"));
    const int t = tx.tableInsert(1, 2);
    ASSERT_GT(t, 0);
    // The caret is in the first cell.
    InsertFieldTo(tx, QStringLiteral("photo"), false);
    RemoveUnmergedFields(tx);
    // The field was alone in its cell, which looks like a line with nothing but a field. The
    // clean-up must empty that line without deleting it, so the row and both columns remain.
    EXPECT_EQ(tx.tableRows(t), 1);
    EXPECT_EQ(tx.tableColumns(t), 2);
    EXPECT_EQ(tx.tableCellText(t, 0, 0), QString());
}

TEST(MergeFields, TableListAndHtmlValueFitTheCellOrThePage)
{
    // The setting is a decimal number: 8421504 is 0x808080, the same grey as the font colour in
    // the HTML below.
    state().setSetting(QStringLiteral("CouleurCV"), QStringLiteral("8421504"));
    const QString html = QStringLiteral("<table border=1><tr><td>Un</td><td>Deux</td></tr></table>"
                                        "<p><font color=#808080 size=2>gris</font> <font color=#0000FF>lien</font></p>");
    struct Case {
        bool inCell;
        int columnWidth;
        QList<int> expected;
    } cases[] = {
        {true, 5000, {1235, 3705}},    // 5000 - 60 = 4940, a quarter and the rest
        {false, 0, {2500, 7500}},      // the page's text: 12000 - 1000 - 1000
    };
    for (const Case& k : cases) {
        TextControl tx, scratch;
        orv::platform::PageSetup page;
        page.width = 12000;
        page.marginLeft = page.marginRight = 1000;
        tx.setPageSetup(page);
        EXPECT_EQ(TxListeTableaux(tx), QString());
        if (k.inCell) {
            const int table = tx.tableInsert(1, 1);
            tx.setTableColumnWidth(table, 0, k.columnWidth);
            EXPECT_EQ(TxListeTableaux(tx), QString::number(table));
        }
        QTextCharFormat red;
        red.setForeground(QColor(255, 0, 0));
        red.setFontPointSize(10);
        if (!k.inCell)
            typeFusion(tx, QStringLiteral("Intro "));
        // The position before the insertion is the field's start, and fieldEnd() gives its end
        // because InsertFieldTo leaves the new field current. Between them the whole field becomes
        // red and 10 points, the look that the HTML value is compared with.
        const int before = tx.selStart();
        InsertFieldTo(tx, QStringLiteral("competences"), false);
        {
            QTextCursor c(tx.document());
            c.setPosition(before);
            c.setPosition(tx.fieldEnd(), QTextCursor::KeepAnchor);
            c.mergeCharFormat(red);
        }
        // The name is given with a capital while the field has none: HTML merging ignores case as
        // the plain merge does.
        MergeFieldWithHtml(tx, scratch, QStringLiteral("Competences"), html);
        EXPECT_EQ(FindField(tx, 0, QStringLiteral("competences")), -1);
        EXPECT_TRUE(tx.text().contains(QStringLiteral("gris"))) << tx.text().toStdString();
        // The grey of the CV colour and the link blue take the field's red.
        EXPECT_EQ(formatOf(tx, QStringLiteral("gris")).foreground().color(), QColor(255, 0, 0));
        EXPECT_EQ(formatOf(tx, QStringLiteral("lien")).foreground().color(), QColor(255, 0, 0));
        // "size=2" became the step of 10 points (3), 12 points.
        EXPECT_EQ(formatOf(tx, QStringLiteral("gris")).fontPointSize(), 12);
        // The scratch control keeps the last value converted.
        QList<int> widths;
        // The table ids come as one string separated by ";". The widths of all the tables are put
        // into a single list, so a second table in the scratch control would make the comparison
        // fail.
        for (const QString& id : TxListeTableaux(scratch).split(u';'))
            for (int c = 0; c < scratch.tableColumns(id.toInt()); ++c)
                widths << scratch.tableColumnWidth(id.toInt(), c);
        EXPECT_EQ(widths, k.expected);
        // In the other case the document already had the table that holds the field, so only the
        // page case can expect exactly one.
        if (!k.inCell) {
            EXPECT_EQ(tx.tableIds().size(), 1);
        }
    }
}

TEST(MergeFields, HtmlSizesFollowTheField)
{
    // "size=2" becomes the HTML step of the field's size; text without a size of its own
    // takes the field's size, or 11 points when the field shows another text than its name.
    struct Case {
        double fieldPoints;
        bool showsName;
        double stepPoints, plainPoints;
    } cases[] = {{10, true, 12, 10}, {16, true, 18, 16}, {24, true, 24, 24}, {7, true, 8, 7}, {10, false, 12, 11}};
    for (const Case& k : cases) {
        TextControl tx, scratch;
        typeFusion(tx, QStringLiteral("A "));
        InsertFieldTo(tx, QStringLiteral("divers"), false);
        typeFusion(tx, QStringLiteral(" B"));
        const int id = FindField(tx, 0, QStringLiteral("divers"));
        tx.setFieldCurrent(id);
        if (!k.showsName)
            tx.setFieldText(QStringLiteral("xyz"));
        // The size is applied last and to the whole document, so it also covers the "xyz" that may
        // just have replaced the field's text.
        QTextCharFormat size;
        size.setFontPointSize(k.fieldPoints);
        QTextCursor c(tx.document());
        c.select(QTextCursor::Document);
        c.mergeCharFormat(size);
        MergeFieldWithHtml(tx, scratch, QStringLiteral("divers"),
                           QStringLiteral("<font size=2>petit</font> simple"));
        EXPECT_EQ(formatOf(tx, QStringLiteral("petit")).fontPointSize(), k.stepPoints) << k.fieldPoints;
        EXPECT_EQ(formatOf(tx, QStringLiteral("simple")).fontPointSize(), k.plainPoints) << k.fieldPoints;
        // Checks that the value sits where the field was. Only the beginning is compared, so what
        // separates the value from " B" is left open.
        EXPECT_TRUE(tx.text().startsWith(QStringLiteral("A petit simple"))) << tx.text().toStdString();
    }
}

TEST(MergeFields, EmptyHtmlValueRemovesTheFields)
{
    TextControl tx, scratch;
    build(tx, QStringLiteral("A {divers} B {divers}"));
    // One call removes both fields of the name. The blanks typed around them stay, which gives the
    // two between A and B.
    MergeFieldWithHtml(tx, scratch, QStringLiteral("divers"), QString());
    EXPECT_EQ(tx.text(), QStringLiteral("A  B "));
}

TEST(MergeFields, FormatByFileName)
{
    // Case does not matter, "LETTRE.DOC" gives 9. Any extension ending in "durtx" shares the
    // number of "tx", whereas "txt" has its own and must not be taken for "tx". A name without an
    // extension, or with one that is not handled, gives 0.
    const std::pair<const char*, int> cases[] = {
        {"lettre.docx", 13}, {"LETTRE.DOC", 9}, {"a.html", 4}, {"a.htm", 4}, {"a.xhtml", 4},
        {"m.durtx", 3},      {"a.mydurtx", 3},  {"a.tx", 3},   {"a.txw", 3}, {"a.txt", 1},
        {"a.pdf", 12},       {"a.rtf", 5},      {"a.png", 0},  {"a.odt", 0}, {"lettre", 0},
    };
    for (auto [name, format] : cases)
        EXPECT_EQ(getformatfromextension(QString::fromUtf8(name)), format) << name;
}

TEST(MergeFields, SaveReportsAMissingFolder)
{
    QTemporaryDir dir;
    TextControl tx;
    typeFusion(tx, QStringLiteral("Bonjour"));
    // 5 is the number that the table of extensions above gives for "rtf".
    EXPECT_TRUE(TxSauverFichier(tx, dir.filePath(QStringLiteral("a.rtf")), 5));
    // The folder "absent" is never created. The save must report this through its return value and
    // not create the folder itself.
    EXPECT_FALSE(TxSauverFichier(tx, dir.filePath(QStringLiteral("absent/a.rtf")), 5));
}

TEST(MergeFields, ReplaceAllEndsAndGoesPastTheLimitOfShortPositions)
{
    // The search ignores case, so "x" also replaces "X". After each replacement it goes on behind
    // the inserted text; otherwise "Remise exceptionnelle" would be found again for ever. The last
    // case puts the match at position 40000, beyond 32767, the highest value of a signed 16-bit
    // position.
    struct Case {
        QString text, what, with, expected;
    } cases[] = {
        {QStringLiteral("a X b x c X"), QStringLiteral("x"), QStringLiteral("-"), QStringLiteral("a - b - c -")},
        {QStringLiteral("sans"), QStringLiteral("x"), QStringLiteral("-"), QStringLiteral("sans")},
        // A replacement that holds the text is not replaced again.
        {QStringLiteral("Remise et Remise"), QStringLiteral("Remise"), QStringLiteral("Remise exceptionnelle"),
         QStringLiteral("Remise exceptionnelle et Remise exceptionnelle")},
        {QString(40000, u'.') + QStringLiteral("00 %"), QStringLiteral("00 %"), QStringLiteral(" "),
         QString(40000, u'.') + u' '},
    };
    for (const Case& k : cases) {
        TextControl tx;
        typeFusion(tx, k.text);
        RemplacerDansTexte(tx, k.what, k.with);
        EXPECT_EQ(tx.text(), k.expected);
    }
}

TEST(MergeFields, InsertPictureThroughTheChooser)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("p.png"));
    QImage img(4, 4, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it is filled before being saved.
    img.fill(Qt::blue);
    img.save(png);
    int shown = 0;
    // The handler counts the messages and answers 1 without showing a window, so a failed
    // insertion cannot block the run. The previous handler is kept for the end of the test.
    auto previous = setMessageHandler([&](const QString&, int) {
        ++shown;
        return 1;
    });
    TextControl tx;
    typeFusion(tx, QStringLiteral("ab"));
    // An empty path means that the user cancelled: no picture and no message, unlike a path to a
    // file that does not exist.
    TxInsererImage(tx, [](const QString&, const QString&) { return QString(); });  // Cancel
    EXPECT_EQ(tx.imageCount(), 0);
    EXPECT_EQ(shown, 0);
    TxInsererImage(tx, [&](const QString& title, const QString& filter) {
        EXPECT_EQ(title, QStringLiteral("Insert Image"));
        EXPECT_TRUE(filter.contains(QLatin1String("png")));
        return png;
    });
    EXPECT_EQ(tx.imageCount(), 1);
    TxInsererImage(tx, [&](const QString&, const QString&) { return dir.filePath(QStringLiteral("absent.png")); });
    // The missing file gives one message, the first of the whole test, and the picture inserted
    // earlier remains the only one.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(tx.imageCount(), 1);
    // The handler holds a reference to the local counter, so it must be replaced before the test
    // returns.
    setMessageHandler(previous);
}

}
