#include "BrowserPagePrinter.h"

#include "platform/ui/ImpressionPdf.h"
#include "platform/ui/PagePrinter.h"
#include "shared/MessageBox.h"
#include "templates/ui/FormPrintPreview.h"

#include <QApplication>
#include <QPainter>
#include <QDir>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

namespace orv::reports {

// A run into one PDF file: its printer, and the painter that stays open from the first job
// to the end of the run.
struct BrowserPagePrinter::Run {
    std::unique_ptr<QPrinter> printer;
    QPainter painter;
};

namespace {

// The printers alive. The one the program installs lives in a static, which goes after the
// application object: its page, a widget, must go while the application still stands, or the
// program crashes as it quits once it has printed anything.
QList<BrowserPagePrinter*>& imprimantes()
{
    static QList<BrowserPagePrinter*> liste;
    return liste;
}

bool g_liberationPrevue = false;

void libererPages()
{
    g_liberationPrevue = false;
    for (BrowserPagePrinter* p : std::as_const(imprimantes()))
        p->libererPage();
}

}

BrowserPagePrinter::BrowserPagePrinter()
{
    imprimantes().append(this);
}

BrowserPagePrinter::~BrowserPagePrinter()
{
    imprimantes().removeOne(this);
}

void BrowserPagePrinter::libererPage()
{
    page_.reset();
}

bool BrowserPagePrinter::load(const QString& pageFile, int timeoutMs)
{
    auto page = std::make_shared<platform::PagePrinter>();
    if (!page->load(pageFile, timeoutMs))
        return false;
    page_ = std::move(page);
    // Planned once a page made the browser engine start, so that it runs before the engine
    // stops (the application runs these routines last planned first).
    if (!g_liberationPrevue && QCoreApplication::instance()) {
        g_liberationPrevue = true;
        qAddPostRoutine(libererPages);
        // The event loop's end comes first, while every window still stands.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, libererPages);
    }
    return true;
}

bool BrowserPagePrinter::preview()
{
    // The dialog keeps its page alive even when a report started meanwhile loads another.
    const std::shared_ptr<platform::PagePrinter> page = page_;
    if (!page)
        return false;
    const bool imprime = page->preview(QApplication::activeWindow());
    // A PDF goes where the user did not choose a folder: say where it is.
    if (imprime && !page->dernierPdf().isEmpty())
        annoncerPdfEcrit(page->dernierPdf());
    return imprime;
}

std::unique_ptr<QPrinter> BrowserPagePrinter::directPrinter()
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return nullptr;
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

bool BrowserPagePrinter::printOn(QPrinter& printer)
{
    const std::shared_ptr<platform::PagePrinter> page = page_;
    return page && page->print(printer);
}

bool BrowserPagePrinter::printDirect()
{
    if (!page_)
        return false;
    const std::unique_ptr<QPrinter> printer = directPrinter();
    return printer && printOn(*printer);
}

PrintOutcome BrowserPagePrinter::previewOutcome()
{
    const std::shared_ptr<platform::PagePrinter> page = page_;
    if (!page)
        return PrintOutcome::NotPrinted;
    bool refuse = false;
    if (page->preview(QApplication::activeWindow(), &refuse)) {
        if (!page->dernierPdf().isEmpty())
            annoncerPdfEcrit(page->dernierPdf());
        return PrintOutcome::Printed;
    }
    return refuse ? PrintOutcome::Refused : PrintOutcome::NotPrinted;
}

PrintOutcome BrowserPagePrinter::paintOn(QPrinter& printer, int pages,
                                         const std::function<void(QPainter&, int page)>& paint)
{
    QPainter peintre;
    if (!peintre.begin(&printer))
        return PrintOutcome::Refused;
    for (int p = 1; p <= pages; ++p) {
        if (p > 1)
            printer.newPage();
        if (paint)
            paint(peintre, p);
    }
    return peintre.end() ? PrintOutcome::Printed : PrintOutcome::Refused;
}

PrintOutcome BrowserPagePrinter::printPainted(int pages, const std::function<void(QPainter&, int page)>& paint)
{
    if (run_ && run_->printer->outputFormat() == QPrinter::PdfFormat) {
        // One file for the run: the first job opens it, each later one starts a new page.
        if (run_->painter.isActive())
            run_->printer->newPage();
        else if (!run_->painter.begin(run_->printer.get()))
            return PrintOutcome::Refused;
        for (int p = 1; p <= pages; ++p) {
            if (p > 1)
                run_->printer->newPage();
            if (paint)
                paint(run_->painter, p);
        }
        return PrintOutcome::Printed;
    }
    if (run_)
        return paintOn(*run_->printer, pages, paint);
    // The program's current printer: the system's default unless the word processor's print
    // preview chose another since the start.
    return paintOn(FormPrintPreview::instance()->printer(), pages, paint);
}

BrowserPagePrinter::RunDialog& BrowserPagePrinter::runDialog()
{
    static RunDialog dialog = [](QPrinter& printer, QWidget* parent) {
        platform::proposerPdfNouveau(printer, printer.docName());
        QPrintDialog d(&printer, parent);
        d.setOption(QAbstractPrintDialog::PrintToFile, true);
        d.setOption(QAbstractPrintDialog::PrintSelection, false);
        d.setOption(QAbstractPrintDialog::PrintPageRange, false);
        return d.exec() == QDialog::Accepted;
    };
    return dialog;
}

bool BrowserPagePrinter::beginRun(const QString& nom)
{
    run_.reset();
    QPrinter& courante = FormPrintPreview::instance()->printer();
    if (courante.outputFormat() != QPrinter::PdfFormat && !QPrinterInfo::availablePrinterNames().isEmpty())
        return true;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setPageSize(QPageSize(QPageSize::A4));
    // The letters' pages are drawn from the sheet's corner, as on the current printer.
    printer->setFullPage(true);
    printer->setDocName(nom);
    if (!runDialog()(*printer, QApplication::activeWindow()))
        return false;
    run_ = std::make_unique<Run>();
    run_->printer = std::move(printer);
    return true;
}

QString BrowserPagePrinter::endRun()
{
    if (!run_)
        return QString();
    QString pdf;
    if (run_->painter.isActive() && run_->painter.end())
        pdf = platform::pdfEcrit(*run_->printer);
    run_.reset();
    return pdf;
}

PdfPagePrinter::PdfPagePrinter(QString folder) : folder_(std::move(folder))
{
    QDir().mkpath(folder_);
}

namespace {

// An A4 PDF printer writing the next page file of `folder`; returns that file's name.
QString preparerPdf(QPrinter& printer, const QString& folder, qsizetype deja)
{
    const QString file = QDir(folder).filePath(QStringLiteral("page-%1.pdf").arg(deja + 1));
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageSize(QPageSize(QPageSize::A4));
    return file;
}

}

bool PdfPagePrinter::writePdf()
{
    if (!hasPage())
        return false;
    QPrinter printer(QPrinter::HighResolution);
    const QString file = preparerPdf(printer, folder_, pdfFiles.size());
    if (!printOn(printer))
        return false;
    pdfFiles << file;
    return true;
}

bool PdfPagePrinter::preview()
{
    if (!hasPage())
        return false;
    ++previews;
    writePdf();
    return false;
}

bool PdfPagePrinter::printDirect()
{
    if (!hasPage())
        return false;
    ++prints;
    return writePdf();
}

PrintOutcome PdfPagePrinter::previewOutcome()
{
    if (!hasPage())
        return PrintOutcome::NotPrinted;
    ++previews;
    return writePdf() ? PrintOutcome::Printed : PrintOutcome::Refused;
}

PrintOutcome PdfPagePrinter::printPainted(int pages, const std::function<void(QPainter&, int page)>& paint)
{
    ++prints;
    QPrinter printer(QPrinter::HighResolution);
    const QString file = preparerPdf(printer, folder_, pdfFiles.size());
    const PrintOutcome r = paintOn(printer, pages, paint);
    if (r == PrintOutcome::Printed)
        pdfFiles << file;
    return r;
}

std::unique_ptr<QPrinter> RefusingPagePrinter::directPrinter()
{
    // A PDF printer with no file to write to: its painter cannot begin, as a printer that
    // does not answer.
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString());
    return printer;
}

PrintOutcome RefusingPagePrinter::printPainted(int pages, const std::function<void(QPainter&, int page)>& paint)
{
    ++refusals;
    const std::unique_ptr<QPrinter> printer = directPrinter();
    return paintOn(*printer, pages, paint);
}

PrintOutcome RefusingPagePrinter::previewOutcome()
{
    if (!hasPage())
        return PrintOutcome::NotPrinted;
    ++refusals;
    const std::unique_ptr<QPrinter> printer = directPrinter();
    QPainter peintre;
    if (!peintre.begin(printer.get()))
        return PrintOutcome::Refused;
    peintre.end();
    return printOn(*printer) ? PrintOutcome::Printed : PrintOutcome::Refused;
}

bool RefusingPagePrinter::printDirect()
{
    return hasPage() && previewOutcome() == PrintOutcome::Printed;
}

void installBrowserPagePrinter()
{
    installPagePrinter(std::make_unique<BrowserPagePrinter>());
}

}
