#pragma once
#include <QString>
#include <memory>

class QPrinter;
class QWidget;

// Prints an HTML page file the program has written (a report, a calendar, the preview of an
// editor page): the page is loaded in a hidden browser view, then shown in the print preview
// (from which the user prints or cancels) or printed straight to a printer, on paper or into
// a PDF file. The page is shown as generated pages are: no scripts, nothing from the network,
// local pictures from its folder.
namespace orv::platform {

class HtmlView;

class PagePrinter {
public:
    PagePrinter();
    ~PagePrinter();
    PagePrinter(const PagePrinter&) = delete;
    PagePrinter& operator=(const PagePrinter&) = delete;

    // Loads the page file and waits until it is there; false when it cannot be loaded in
    // `timeoutMs`.
    bool load(const QString& pageFile, int timeoutMs = 30000);

    // Prints the loaded page through `printer` (its page size, orientation, margins and page
    // range); a printer writing a PDF file gets a PDF whose text stays text. True once printed.
    bool print(QPrinter& printer);

    // Shows the print preview of the loaded page ("Aperçu avant impression") and waits until
    // the user closes it; true when the user printed from it. `refused`, when given, tells
    // whether the printer the user chose refused the job (no printer answers). A PDF is
    // proposed in the user's documents folder, named `nom`.
    bool preview(QWidget* parent = nullptr, bool* refused = nullptr, const QString& nom = QString());
    // The PDF file the last preview printed into, or nothing (printed on paper, cancelled).
    QString dernierPdf() const;

    // The hidden view (its text, for callers and tests).
    HtmlView& view();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}
