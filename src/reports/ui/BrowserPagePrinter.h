#pragma once
#include "shared/PagePrinter.h"

#include <QObject>
#include <QStringList>
#include <memory>

class QPrinter;
class QWidget;

// The page printer the program installs at start-up: each page is loaded into a hidden
// browser view of its own (the word-processing layer's page printer), so that a preview still
// open keeps its page while a later report loads the next one. The preview is the browser's
// print preview; a direct print goes to the system's default printer without a dialog. The last
// page is let go when the application quits, before the browser engine stops.
namespace orv::platform {
class PagePrinter;
}

namespace orv::reports {

class BrowserPagePrinter : public orv::PagePrinter {
public:
    BrowserPagePrinter();
    ~BrowserPagePrinter() override;

    bool load(const QString& pageFile, int timeoutMs = kAttentePageMs) override;
    bool preview() override;
    bool printDirect() override;
    PrintOutcome previewOutcome() override;
    PrintOutcome printPainted(int pages, const std::function<void(QPainter&, int page)>& paint) override;
    bool beginRun(const QString& nom) override;
    QString endRun() override;
    bool runWritesFile() const override { return run_ != nullptr; }

    // The print dialog of a run going into a PDF file (replaceable by tests): true when the
    // user confirmed; the printer then holds the choice (a PDF file or a printer).
    using RunDialog = std::function<bool(QPrinter& printer, QWidget* parent)>;
    static RunDialog& runDialog();
    // Lets the loaded page go (a preview still open keeps its own).
    void libererPage();

protected:
    // The printer a direct print goes to: the default printer; null when there is none.
    virtual std::unique_ptr<QPrinter> directPrinter();
    // Prints the loaded page on `printer`.
    bool printOn(QPrinter& printer);
    // Paints `pages` pages on `printer` as one job; Refused when the printer cannot begin.
    static PrintOutcome paintOn(QPrinter& printer, int pages, const std::function<void(QPainter&, int page)>& paint);
    bool hasPage() const { return page_ != nullptr; }

private:
    struct Run;
    std::shared_ptr<platform::PagePrinter> page_;
    std::unique_ptr<Run> run_;
};

// For tests: every preview and every direct print writes the loaded page into a new PDF file
// of `folder` ("page-1.pdf", "page-2.pdf"…), through a QPrinter, instead of a dialog or paper.
class PdfPagePrinter : public BrowserPagePrinter {
public:
    explicit PdfPagePrinter(QString folder);
    bool preview() override;
    bool printDirect() override;
    // A preview "prints" into the next PDF file; a painted job writes one PDF file too.
    PrintOutcome previewOutcome() override;
    PrintOutcome printPainted(int pages, const std::function<void(QPainter&, int page)>& paint) override;

    QStringList pdfFiles;  // the files written, in order
    int previews = 0;
    int prints = 0;

private:
    bool writePdf();
    QString folder_;
};

// For tests: a printer that does not answer. Pages load, but every print (from the preview,
// direct or painted) goes to a printer whose painter cannot begin, as with no printer set up.
class RefusingPagePrinter : public BrowserPagePrinter {
public:
    PrintOutcome previewOutcome() override;
    PrintOutcome printPainted(int pages, const std::function<void(QPainter&, int page)>& paint) override;
    bool printDirect() override;
    int refusals = 0;

protected:
    std::unique_ptr<QPrinter> directPrinter() override;
};

// Installs the browser printer as the program's page printer (main()).
void installBrowserPagePrinter();

}
