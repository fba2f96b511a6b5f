#include "BrowserPagePrinter.h"

#include "platform/ui/PagePrinter.h"
#include "shared/MessageBox.h"
#include "templates/ui/FormPrintPreview.h"

#include <QApplication>
#include <QPainter>
#include <QDir>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

namespace orv::reports {

BrowserPagePrinter::BrowserPagePrinter()
{
    // The printer outlives the application object (it is installed for the program's whole
    // run): the hidden browser view of its last page goes while the engine is still there.
    if (qApp) {
        quitte_ = std::make_unique<QObject>();
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, quitte_.get(), [this] { page_.reset(); });
    }
}

BrowserPagePrinter::~BrowserPagePrinter() = default;

bool BrowserPagePrinter::load(const QString& pageFile, int timeoutMs)
{
    auto page = std::make_shared<platform::PagePrinter>();
    if (!page->load(pageFile, timeoutMs))
        return false;
    page_ = std::move(page);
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
        AfficherMessage(QStringLiteral("Le document a été enregistré dans le fichier ") + page->dernierPdf(), 0);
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
            AfficherMessage(QStringLiteral("Le document a été enregistré dans le fichier ") + page->dernierPdf(), 0);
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
    // The program's current printer: the system's default unless the word processor's print
    // preview chose another since the start.
    return paintOn(FormPrintPreview::instance()->printer(), pages, paint);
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
