// Pages printed through the browser engine into PDF files, read back with poppler's tools.
#include "reports/ReportPage.h"
#include "WindowInput.h"
#include "platform/Paths.h"
#include "reports/ui/BrowserPagePrinter.h"
#include "TestEnv.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPainter>
#include <QProcess>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::reports;

namespace {

QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

int pdfPages(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(30000);
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

}

TEST(BrowserPagePrinter, AWindows1252PageReachesThePdfWithItsAccentsAndBreaks)
{
    const QString folder = test::freshFolder(QStringLiteral("pdf"));
    const QString chemin = folder + QStringLiteral("/TempDuranval.html");
    PageRapport page(chemin);
    ASSERT_TRUE(page.ouvrir());
    page.ecrire(u"<html><font face='Arial' size=5><b>Relevé des entretiens</b></font><hr>");
    page.ecrire(QStringLiteral("Société ") + texteHtml(u"<script>x</script>") + QStringLiteral(" – Łódź"));
    page.ecrire(u"<DIV STYLE=\"PAGE-BREAK-BEFORE:always\"></DIV>Deuxième page</html>");
    ASSERT_TRUE(page.fermer());

    PdfPagePrinter printer(folder + QStringLiteral("/sortie"));
    EXPECT_FALSE(printer.printDirect());  // nothing loaded
    ASSERT_TRUE(printer.load(chemin, 60000));  // the engine may be slow on a loaded machine
    EXPECT_TRUE(printer.printDirect());
    EXPECT_FALSE(printer.preview());
    ASSERT_EQ(printer.pdfFiles.size(), 2);
    EXPECT_EQ(printer.prints, 1);
    EXPECT_EQ(printer.previews, 1);
    const QString text = pdfText(printer.pdfFiles[0]);
    for (const char* s : {"Relevé des entretiens", "Société <script>x</script> – Łódź", "Deuxième page"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << " in " << text.toStdString();
    EXPECT_EQ(pdfPages(printer.pdfFiles[0]), 2);

    EXPECT_FALSE(printer.load(folder + QStringLiteral("/absente.html")));
}

// The program's printer lives until its very end, after the application object: the browser
// view of its last page must go when the application quits, while the engine still runs.
TEST(BrowserPagePrinter, TheLastPageGoesWhenTheApplicationQuits)
{
    const QString folder = test::freshFolder(QStringLiteral("fin"));
    const QString chemin = folder + QStringLiteral("/p.html");
    PageRapport page(chemin);
    ASSERT_TRUE(page.ouvrir());
    page.ecrire(u"<html>Statistique des actions</html>");
    ASSERT_TRUE(page.fermer());
    PdfPagePrinter printer(folder + QStringLiteral("/sortie"));
    ASSERT_TRUE(printer.load(chemin, 60000));
    ASSERT_TRUE(QMetaObject::invokeMethod(qApp, "aboutToQuit", Qt::DirectConnection));
    EXPECT_FALSE(printer.printDirect());  // nothing loaded any more
    EXPECT_TRUE(printer.pdfFiles.isEmpty());
}

TEST(BrowserPagePrinter, InstalledItIsWhatLogicPrintsThrough)
{
    const QString folder = test::freshFolder(QStringLiteral("seam"));
    const QString chemin = folder + QStringLiteral("/p.html");
    PageRapport page(chemin);
    ASSERT_TRUE(page.ouvrir());
    page.ecrire(u"<html>Tâche imprimée</html>");
    ASSERT_TRUE(page.fermer());
    auto pdf = std::make_unique<PdfPagePrinter>(folder + QStringLiteral("/sortie"));
    PdfPagePrinter* p = pdf.get();
    ScopedPagePrinter scope(std::move(pdf));
    ASSERT_TRUE(pagePrinter().load(chemin, 60000));
    EXPECT_TRUE(pagePrinter().printDirect());
    ASSERT_EQ(p->pdfFiles.size(), 1);
    EXPECT_TRUE(pdfText(p->pdfFiles[0]).contains(QStringLiteral("Tâche imprimée")));
}

// What came of a print, for callers that record it: the test printers answer as a printer
// that writes PDF and as one that does not answer (its painter cannot begin), for a previewed
// page and for pages painted by the caller, one job each.
TEST(BrowserPagePrinter, APrintSaysWhetherItWasPrintedOrRefused)
{
    const QString folder = test::freshFolder(QStringLiteral("issue"));
    const QString chemin = folder + QStringLiteral("/p.html");
    PageRapport page(chemin);
    ASSERT_TRUE(page.ouvrir());
    page.ecrire(u"<html>Lettre</html>");
    ASSERT_TRUE(page.fermer());
    const auto peindre = [](QPainter& p, int n) { p.drawText(100, 100, QStringLiteral("Page %1").arg(n)); };

    PdfPagePrinter pdf(folder + QStringLiteral("/pdf"));
    EXPECT_EQ(pdf.previewOutcome(), PrintOutcome::NotPrinted);  // nothing loaded
    ASSERT_TRUE(pdf.load(chemin, 60000));
    EXPECT_EQ(pdf.previewOutcome(), PrintOutcome::Printed);
    EXPECT_EQ(pdf.printPainted(3, peindre), PrintOutcome::Printed);
    ASSERT_EQ(pdf.pdfFiles.size(), 2);
    EXPECT_EQ(pdfPages(pdf.pdfFiles[1]), 3);
    EXPECT_TRUE(pdfText(pdf.pdfFiles[1]).contains(QStringLiteral("Page 3")));

    RefusingPagePrinter muette;
    ASSERT_TRUE(muette.load(chemin, 60000));
    EXPECT_EQ(muette.previewOutcome(), PrintOutcome::Refused);
    EXPECT_EQ(muette.printPainted(2, peindre), PrintOutcome::Refused);
    EXPECT_FALSE(muette.printDirect());
    EXPECT_EQ(muette.refusals, 3);
}

// The letters of a run on a machine without a printer: Qt's print dialog is offered once, on
// a new file of the documents folder named after the run, and every job goes into that one
// file from a new page. Cancelled, the run does not begin; a second run never replaces the
// first one's file.
TEST(BrowserPagePrinter, ARunWithoutAPrinterGoesIntoOnePdfFileTheUserNames)
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "a printer is installed here";
    const auto peindre = [](QPainter& p, int n) { p.drawText(100, 100, QStringLiteral("Lettre page %1").arg(n)); };
    BrowserPagePrinter imprimante;
    // Answers the print dialog as a person does: reads the file proposed, then prints or cancels.
    QStringList proposes;
    std::function<void(QDialogButtonBox::StandardButton)> repondre = [&proposes, &repondre](QDialogButtonBox::StandardButton bouton) {
        QTimer::singleShot(50, [&proposes, &repondre, bouton] {
            auto* d = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            if (!d || !d->windowHandle() || !d->windowHandle()->isExposed()) {
                repondre(bouton);
                return;
            }
            auto* nom = d->findChild<QLineEdit*>(QStringLiteral("filename"));
            auto* liste = d->findChild<QComboBox*>(QStringLiteral("printers"));
            proposes << (nom ? nom->text() : QString()) + QLatin1Char('|') + (liste ? liste->currentText() : QString());
            auto* boutons = d->findChild<QDialogButtonBox*>();
            if (QPushButton* b = boutons ? boutons->button(bouton) : nullptr) {
                test::input::mouseClick(b);
                return;
            }
            d->reject();
        });
    };
    repondre(QDialogButtonBox::Cancel);
    EXPECT_FALSE(imprimante.beginRun(QStringLiteral("Lettres Relance")));
    EXPECT_TRUE(imprimante.endRun().isEmpty());

    repondre(QDialogButtonBox::Ok);
    ASSERT_TRUE(imprimante.beginRun(QStringLiteral("Lettres Relance")));
    EXPECT_EQ(imprimante.printPainted(1, peindre), PrintOutcome::Printed);
    EXPECT_EQ(imprimante.printPainted(2, peindre), PrintOutcome::Printed);
    const QString pdf = imprimante.endRun();
    const QString attendu = QDir(platform::documentsFolder()).filePath(QStringLiteral("Lettres Relance.pdf"));
    // Qt's PDF output, in the language Qt speaks here ("Imprimer dans un fichier (PDF)" in French).
    const QString sortiePdf = QCoreApplication::translate("QPrintDialog", "Print to File (PDF)");
    EXPECT_EQ(proposes, (QStringList{attendu + QLatin1Char('|') + sortiePdf, attendu + QLatin1Char('|') + sortiePdf}));
    EXPECT_EQ(pdf, attendu);
    EXPECT_EQ(pdfPages(pdf), 3);
    const QStringList pages = pdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 3);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Lettre page 1")));
    EXPECT_TRUE(pages[2].contains(QStringLiteral("Lettre page 2")));

    repondre(QDialogButtonBox::Ok);
    ASSERT_TRUE(imprimante.beginRun(QStringLiteral("Lettres Relance")));
    EXPECT_EQ(imprimante.printPainted(1, peindre), PrintOutcome::Printed);
    EXPECT_EQ(QFileInfo(imprimante.endRun()).fileName(), QStringLiteral("Lettres Relance (2).pdf"));
    EXPECT_EQ(pdfPages(pdf), 3);
}
