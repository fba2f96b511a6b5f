#include "BrowserPagePrinter.h"

#include "platform/ui/PagePrinter.h"
#include "shared/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

namespace orv::reports {

BrowserPagePrinter::BrowserPagePrinter() = default;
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

PdfPagePrinter::PdfPagePrinter(QString folder) : folder_(std::move(folder))
{
    QDir().mkpath(folder_);
}

bool PdfPagePrinter::writePdf()
{
    if (!hasPage())
        return false;
    const QString file =
        QDir(folder_).filePath(QStringLiteral("page-%1.pdf").arg(pdfFiles.size() + 1));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageSize(QPageSize(QPageSize::A4));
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

void installBrowserPagePrinter()
{
    installPagePrinter(std::make_unique<BrowserPagePrinter>());
}

}
