/*
 * Checks the print preview from its arithmetic up to the pages of a printed PDF. The first tests
 * call the plain functions for paper names, sheet placement, zoom and log text. The others show a
 * FormPrintPreview on a TextControl, click its buttons by object name, then read its labels, the
 * document and the output. They share the three-page landscape document built by threePages. The
 * print dialog and the follow-up log are program-wide hooks, so a test that replaces one has to
 * put it back for those that run after it.
 */
#include "WindowInput.h"
#include "platform/Paths.h"
#include "platform/TextControl.h"
#include "shared/MessageBox.h"
#include "shared/PagePrinter.h"
#include "shared/ProgramState.h"
#include "templates/MergeHooks.h"
#include "templates/PrintPreviewLogic.h"
#include "templates/ui/FormPrintPreview.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QLabel>
#include <QPageSize>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using orv::FormPrintPreview;
using orv::platform::PageSetup;
using orv::platform::TextControl;

namespace {

// Adds text to whichever part of the document is active, header or main text; threePages counts on
// it to lay its pages down in order.
void typeApercu(TextControl& tx, const QString& text)
{
    tx.setSelStart(-1);
    tx.setSelText(text);
}

// Three landscape pages with a header.
void threePages(TextControl& tx)
{
    // Width and height are already given the landscape way round, 16838 by 11906, besides the last
    // flag.
    tx.setPageSetup(PageSetup{16838, 11906, 1134, 1134, 1134, 1134, true});
    tx.setHeaderFooter(TextControl::Header, true);
    // Typing goes to the active part, so the header is filled between the two activations; without
    // the return to MainText the page texts would go into the header.
    tx.headerFooterActivate(TextControl::Header);
    typeApercu(tx, "Cabinet Orvelle");
    tx.headerFooterActivate(TextControl::MainText);
    typeApercu(tx, "Premier feuillet");
    tx.insertPageBreak();
    typeApercu(tx, "Deuxieme feuillet");
    tx.insertPageBreak();
    typeApercu(tx, "Troisieme feuillet");
}

// A label that is not found gives an empty text, so the comparison fails with a message instead of
// reading through a null pointer.
QString labelText(QWidget* w, const char* name)
{
    auto* l = w->findChild<QLabel*>(QString::fromLatin1(name));
    return l ? l->text() : QString();
}

// Gives null for an unknown name, and the callers use the result directly: the names must be those
// the form sets on its buttons.
QPushButton* buttonOf(QWidget* w, const char* name) { return w->findChild<QPushButton*>(QString::fromLatin1(name)); }

// Collects the texts the preview sends to the follow-up. The hook captures this, so the destructor
// clears it; left in place, a later print would write into a destroyed list.
struct LogSpy {
    QStringList texts;
    LogSpy()
    {
        orv::printPreviewHooks().journaliserSurFiche = [this](const QString& t) { texts << t; };
    }
    ~LogSpy() { orv::printPreviewHooks().journaliserSurFiche = nullptr; }
};

// Pictures are written only when ORV_SCREENSHOT_DIR is set, so an ordinary run leaves no files.
void screenshot(QWidget* w, const QString& name)
{
    const QString dir = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        w->grab().save(dir + "/" + name + ".png");
}

}

TEST(PrintPreviewLogic, PaperNamesAndCodes)
{
    // A code without a name comes back as its own number, as 256 and 0 do.
    const std::pair<int, const char*> names[] = {{1, "Letter US"}, {8, "A3"}, {9, "A4"}, {11, "A5"},
                                                 {27, "Env. DL"}, {70, "A6"}, {256, "256"}, {0, "0"}};
    for (const auto& [code, name] : names)
        EXPECT_EQ(orv::PaperSizeName(code).toStdString(), name) << code;
    // The opposite direction, from Qt's page sizes to the same codes; DLE is Qt's name for the DL
    // envelope.
    const std::pair<QPageSize::PageSizeId, int> codes[] = {{QPageSize::A4, 9}, {QPageSize::Letter, 1}, {QPageSize::A3, 8},
                                                           {QPageSize::A5, 11}, {QPageSize::DLE, 27}, {QPageSize::A6, 70}};
    for (const auto& [id, code] : codes)
        EXPECT_EQ(orv::paperCode(QPageSize(id)), code) << int(id);
}

TEST(PrintPreviewLogic, SheetPlaceAndZoom)
{
    // A landscape A4 sheet in a wide window: as high as the area allows, centred across.
    orv::PreviewLayout l = orv::LayoutPage(20000, 12000, 615, 3500, 16838, 11906);
    // The figures work out as 20000 - 3500 - 120 = 16380 across and 12000 - 615 - 300 = 11085
    // down.
    EXPECT_EQ(l.areaWidth, 16380);
    EXPECT_EQ(l.areaHeight, 11085);
    // A border of 100 on both sides leaves a height of 11085 - 200 = 10885. The width follows the
    // paper's ratio, 10885 * 16838 / 11906 = 15394, and centring gives (16380 - 15394) / 2 = 493
    // on the left.
    EXPECT_EQ(l.sheet, QRect(493, 100, 15394, 10885));
    EXPECT_TRUE(l.sized);
    // A portrait sheet in a narrow window: as wide as the area allows, centred down.
    l = orv::LayoutPage(6000, 12000, 615, 3500, 11906, 16838);
    EXPECT_EQ(l.sheet.left(), 100);
    // Here the width is the limit: the area is 6000 - 3500 - 120 = 2380, less 200 of border is
    // 2180, and the height follows as 2180 * 16838 / 11906 = 3083.
    EXPECT_EQ(l.sheet.width(), 2180);
    EXPECT_EQ(l.sheet.height(), 3083);
    EXPECT_EQ(l.sheet.top(), (11085 - 3083) / 2);
    // A window too small: empty panes, the picture keeps its size.
    l = orv::LayoutPage(2000, 300, 615, 3500, 11906, 16838);
    // 2000 - 3500 and 300 - 615 fall below zero, and the area is held at 0 instead of going
    // negative.
    EXPECT_EQ(l.areaWidth, 0);
    EXPECT_EQ(l.areaHeight, 0);
    EXPECT_FALSE(l.sized);

    // The room is w by h, the sheet sw by sh, and zoom is the expected whole percentage, rounded
    // down: 5000 of 15000 gives 33, and 1400 of 15000 gives 9.
    struct Case {
        int w, h, sw, sh, zoom;
    };
    const Case cases[] = {
        {1000, 1500, 10000, 15000, 10},   // equal ratios: the width's
        {900, 1500, 10000, 15000, 0},     // width ratio 9, height not smaller: blank
        {1000, 1400, 10000, 15000, 9},    // height strictly smaller: painted even below 10
        {5000, 5000, 10000, 15000, 33},
        {0, 0, 10000, 15000, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(orv::SetPreviewZoom(c.w, c.h, c.sw, c.sh), c.zoom) << c.w << "x" << c.h;

    // The contact is named when there is one; with an empty contact the company takes its place,
    // and an empty template name leaves its label with nothing after it.
    EXPECT_EQ(orv::TexteImpression("M. Durand", "Acme", "Relance").toStdString(),
              "Impression courrier postal à M. Durand\r\nModele : Relance");
    EXPECT_EQ(orv::TexteImpression("", "Acme", "").toStdString(), "Impression courrier postal à Acme\r\nModele : ");
}

TEST(PrintPreview, PagesOfALandscapeDocument)
{
    TextControl tx;
    threePages(tx);
    // A value to recognise after closing: previewing must leave the document's own print zoom
    // alone.
    tx.setPrintZoom(80);
    FormPrintPreview preview;
    preview.ShowPreview(tx, "Relance");
    // The sheet's size and the picture taken of it below need a window that is really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    EXPECT_EQ(labelText(&preview, "lblPage").toStdString(), "Page 1 sur 3");
    EXPECT_EQ(labelText(&preview, "lblOrient").toStdString(), "Orientation : Paysage");
    EXPECT_FALSE(buttonOf(&preview, "btnPrevious")->isEnabled());
    QWidget* sheet = preview.findChild<QWidget*>("picPage1");
    ASSERT_TRUE(sheet);
    EXPECT_GT(sheet->width(), sheet->height());
    input::mouseClick(buttonOf(&preview, "btnNext"), Qt::LeftButton);
    EXPECT_EQ(labelText(&preview, "lblPage").toStdString(), "Page 2 sur 3");
    EXPECT_EQ(preview.currentPage(), 2);
    EXPECT_TRUE(buttonOf(&preview, "btnPrevious")->isEnabled());
    EXPECT_TRUE(buttonOf(&preview, "btnNext")->isEnabled());
    // The caret is on the page shown.
    EXPECT_EQ(tx.selStart(), tx.text().indexOf("Deuxieme"));
    // The sheet shows the page: ink on the white.
    const QImage shot = sheet->grab().toImage();
    // Counts pixels darker than mid-grey. The low bar of 5 tells a drawn page from a blank sheet
    // without depending on the fonts installed.
    int ink = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            ink += qGray(shot.pixel(x, y)) < 128;
    EXPECT_GT(ink, 5);
    screenshot(&preview, "apercu_page2");
    // Integer arithmetic gives 1092 by 691; the events are then processed so that the new layout
    // is in place before the picture is taken.
    preview.resize(1366 * 8 / 10, 768 * 9 / 10);
    QApplication::processEvents();
    screenshot(&preview, "apercu_1366x768");
    input::mouseClick(buttonOf(&preview, "btnNext"), Qt::LeftButton);
    EXPECT_FALSE(buttonOf(&preview, "btnNext")->isEnabled());
    input::mouseClick(buttonOf(&preview, "btnClose"), Qt::LeftButton);
    EXPECT_FALSE(preview.isVisible());
    EXPECT_EQ(tx.printZoom(), 80);

    // The same form, left on page 3 of 3 landscape, gets another document: count, orientation and
    // buttons must all start afresh.
    TextControl one;
    typeApercu(one, "Une page");
    preview.ShowPreview(one, "");
    EXPECT_EQ(labelText(&preview, "lblPage").toStdString(), "Page 1 sur 1");
    EXPECT_EQ(labelText(&preview, "lblOrient").toStdString(), "Orientation : Portrait");
    EXPECT_FALSE(buttonOf(&preview, "btnPrevious")->isEnabled());
    EXPECT_FALSE(buttonOf(&preview, "btnNext")->isEnabled());
    preview.close();
}

TEST(PrintPreview, PrintsTheRangeChosenAndLogsIt)
{
    if (QStandardPaths::findExecutable("pdfinfo").isEmpty())
        GTEST_SKIP() << "pdfinfo absent";
    QTemporaryDir dir;
    LogSpy log;
    // With no contact name, the logged text has to fall back on the company.
    orv::state().setField(orv::champ::FormProspectNomContact, "");
    orv::state().setField(orv::champ::FormProspectRaisonSociale, "Acme");
    TextControl tx;
    threePages(tx);
    tx.setPrintZoom(70);
    FormPrintPreview preview;
    preview.ShowPreview(tx, "Relance");
    // Sends the job to a file before the click, since the replaced dialog below leaves the printer
    // untouched.
    preview.printer().setOutputFormat(QPrinter::PdfFormat);
    preview.printer().setOutputFileName(dir.filePath("sortie.pdf"));
    auto keep = FormPrintPreview::printDialog();
    int offered = 0;
    // Plays the user's answer: the preview passes its page count in, takes the range back through
    // from and to, and reads true as a confirmation.
    FormPrintPreview::printDialog() = [&](QPrinter&, QWidget*, int pages, int& from, int& to) {
        offered = pages;
        from = 2;
        to = 3;
        return true;
    };
    input::mouseClick(buttonOf(&preview, "btnPrint"), Qt::LeftButton);
    // Put back before any check: the lambda refers to this test's locals, and an ASSERT that
    // returns early would otherwise leave it in place.
    FormPrintPreview::printDialog() = keep;
    EXPECT_EQ(offered, 3);
    EXPECT_FALSE(preview.isVisible());
    EXPECT_EQ(tx.printZoom(), 70);
    ASSERT_EQ(log.texts.size(), 1);
    EXPECT_EQ(log.texts[0].toStdString(), "Impression courrier postal à Acme\r\nModele : Relance");
    QProcess text;
    text.start("pdftotext", {dir.filePath("sortie.pdf"), "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    // pdftotext ends each page with a form feed, so the empty part after the last one must be
    // dropped or it would count as a page.
    const QStringList pages = QString::fromUtf8(text.readAllStandardOutput()).split('\f', Qt::SkipEmptyParts);
    // Only pages 2 and 3 were asked for, so pages[0] is the document's second page.
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains("Deuxieme feuillet"));
    EXPECT_TRUE(pages[1].contains("Troisieme feuillet"));
    EXPECT_TRUE(pages[1].contains("Cabinet Orvelle"));
}

TEST(PrintPreview, CancelledPrintDialogPrintsAndLogsNothing)
{
    LogSpy log;
    TextControl tx;
    threePages(tx);
    FormPrintPreview preview;
    preview.ShowPreview(tx, "Relance");
    bool seen = false, pdfOffered = false, range = false;
    int min = 0, max = 0, from = 0, to = 0;
    QString proposed;
    // The dialog is modal and holds the click until it closes, so the timer must be armed
    // beforehand: it fires inside the dialog's own event loop, reads the settings and rejects it.
    QTimer::singleShot(200, &preview, [&] {
        if (auto* d = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
            seen = true;
            // Qt's PDF output is offered; on a machine without a printer it is preset on a new
            // file of the documents folder named after the template.
            pdfOffered = d->testOption(QAbstractPrintDialog::PrintToFile);
            // Looked up by its object name inside Qt's dialog; if it is not there, proposed stays
            // empty.
            if (auto* f = d->findChild<QLineEdit*>(QStringLiteral("filename")))
                proposed = f->text();
            range = d->printRange() == QAbstractPrintDialog::PageRange;
            min = d->minPage();
            max = d->maxPage();
            from = d->printer()->fromPage();
            to = d->printer()->toPage();
            d->reject();
        }
    });
    input::mouseClick(buttonOf(&preview, "btnPrint"), Qt::LeftButton);
    // Stays false if no print dialog was up when the timer fired, which would leave the values
    // checked below at their initial state.
    EXPECT_TRUE(seen);
    EXPECT_TRUE(pdfOffered);
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        EXPECT_EQ(proposed, QDir(orv::platform::documentsFolder()).filePath("Relance.pdf"));
    }
    EXPECT_TRUE(range);
    EXPECT_EQ(min, 1);
    EXPECT_EQ(max, 3);
    EXPECT_EQ(from, 1);
    EXPECT_EQ(to, 3);
    EXPECT_TRUE(log.texts.isEmpty());
    // A cancelled dialog keeps the preview open, whereas a finished print closes it.
    EXPECT_TRUE(preview.isVisible());
    preview.close();
}

// A printer that does not take the job (none installed, the dialog confirmed on nothing): the
// user is told, nothing goes into the follow-up and the preview stays. The same preview then
// prints into a PDF file, logs the letter and names the file.
TEST(PrintPreview, NoPrinterTellsAndLogsNothingThenThePdfFileIsNamed)
{
    QTemporaryDir dir;
    LogSpy log;
    orv::MessageRecorder messages(orv::ReponseOui);
    orv::state().setField(orv::champ::FormProspectNomContact, "Anne Roux");
    TextControl tx;
    threePages(tx);
    FormPrintPreview preview;
    preview.ShowPreview(tx, "Relance");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    auto keep = FormPrintPreview::printDialog();
    QString nextFile;
    // One answer serves both clicks: nextFile is empty at the first, so the job cannot start, and
    // is set before the second.
    FormPrintPreview::printDialog() = [&](QPrinter& printer, QWidget*, int, int&, int&) {
        if (nextFile.isEmpty()) {
            // A printer that cannot start a job: PDF output without a file.
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString());
        } else {
            // QPrinter turns to PDF output by itself for a file name ending in .pdf.
            printer.setOutputFileName(nextFile);
        }
        return true;
    };
    orv::test::input::mouseClick(buttonOf(&preview, "btnPrint"));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].texte, orv::MessageImprimanteAbsente);
    EXPECT_TRUE(log.texts.isEmpty());
    EXPECT_TRUE(preview.isVisible());

    nextFile = dir.filePath("Relance Anne Roux.pdf");
    orv::test::input::mouseClick(buttonOf(&preview, "btnPrint"));
    FormPrintPreview::printDialog() = keep;
    EXPECT_FALSE(preview.isVisible());
    ASSERT_EQ(log.texts.size(), 1);
    EXPECT_EQ(log.texts[0].toStdString(), "Impression courrier postal à Anne Roux\r\nModele : Relance");
    // The list still holds the first click's message, so the one naming the file is the second.
    ASSERT_EQ(messages.shown.size(), 2);
    EXPECT_EQ(messages.shown[1].texte, orv::messagePdfEcrit(nextFile));
    EXPECT_TRUE(QFileInfo(nextFile).size() > 0);
}
