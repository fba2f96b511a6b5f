/*
 * Holds the one installed page printer, which callers reach through an accessor and replace by
 * swapping ownership. The slot is never left null: a printer that does nothing fills it by
 * default. A recording printer and a scope guard let tests stand in for the real one.
 */
#include "PagePrinter.h"

#include "shared/Footer.h"
#include "shared/MessageBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orv {

namespace {

class NoPrinter final : public PagePrinter {
public:
    bool load(const QString&, int) override { return false; }
    bool preview() override { return false; }
    bool printDirect() override { return false; }
};

std::unique_ptr<PagePrinter>& installed()
{
    static std::unique_ptr<PagePrinter> printer = std::make_unique<NoPrinter>();
    return printer;
}

}

QString messagePdfEcrit(const QString& fichier)
{
    return QStringLiteral("Le document a été enregistré dans le fichier ")
        + QDir::toNativeSeparators(QFileInfo(fichier).absoluteFilePath());
}

void annoncerPdfEcrit(const QString& fichier)
{
    AfficherInfo(messagePdfEcrit(fichier));
    AfficherMessage(messagePdfEcrit(fichier), 0);
}

PagePrinter& pagePrinter()
{
    return *installed();
}

std::unique_ptr<PagePrinter> installPagePrinter(std::unique_ptr<PagePrinter> printer)
{
    if (!printer)
        printer = std::make_unique<NoPrinter>();
    // After the swap the parameter owns the former printer, which passes to the caller.
    std::swap(installed(), printer);
    return printer;
}

bool PagePrintRecorder::load(const QString& pageFile, int timeoutMs)
{
    QFile f(pageFile);
    // A failed load also forgets the page loaded before, so later previews and prints are not
    // counted.
    loaded_ = loads && f.open(QIODevice::ReadOnly);
    if (loaded_)
        pages.append({pageFile, f.readAll(), timeoutMs});
    return loaded_;
}

bool PagePrintRecorder::preview()
{
    if (!loaded_)
        return false;
    ++previews;
    return false;
}

bool PagePrintRecorder::printDirect()
{
    if (!loaded_)
        return false;
    ++prints;
    return true;
}

PrintOutcome PagePrintRecorder::previewOutcome()
{
    if (!loaded_)
        return PrintOutcome::NotPrinted;
    ++previews;
    return outcome;
}

PrintOutcome PagePrintRecorder::printPainted(int pages, const std::function<void(QPainter&, int)>& paint)
{
    (void)paint;
    // Only Refused stops a painted job; NotPrinted, the default, still records it and answers
    // Printed.
    if (outcome == PrintOutcome::Refused)
        return outcome;
    paintedJobs.append(pages);
    return PrintOutcome::Printed;
}

// `current_` is declared before `previous_`, so the raw pointer is read before the printer is
// moved away.
ScopedPagePrinter::ScopedPagePrinter(std::unique_ptr<PagePrinter> printer)
    : current_(printer.get()), previous_(installPagePrinter(std::move(printer)))
{
    if (!current_)
        current_ = &pagePrinter();
}

ScopedPagePrinter::~ScopedPagePrinter()
{
    // The printer this scope installed comes back as the ignored result and is destroyed here.
    installPagePrinter(std::move(previous_));
}

}
