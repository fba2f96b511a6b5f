#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

class QPainter;

// The program's page printer, as logic sees it. The reports, the print task of the automatic
// processes and the finance output write an HTML page file, then ask the printer to load it
// (waiting a bounded time) and either open its print preview, from which the user prints or
// cancels, or print it straight to the default printer without a dialog. The window layer
// installs the real printer (over the browser view) at start-up; without one (logic tests,
// windowless runs) nothing loads, so nothing is previewed or printed.
namespace orv {

// The longest wait for a page to load: 51 questions to the browser, 100 ms apart.
inline constexpr int kAttentePageMs = 51 * 100;

// A document that no printer took: said in these words wherever a letter or a document
// prints, and nothing is noted as printed.
inline const QString MessageImprimanteAbsente =
    QStringLiteral("Aucune imprimante ne répond : le document n'a pas été imprimé et rien n'est noté comme imprimé. "
                   "Pour l'obtenir en PDF, choisissez « Imprimer dans un fichier (PDF) » dans la fenêtre d'impression.");

// Tells where a print into a PDF file went, in a box and in the footer.
void annoncerPdfEcrit(const QString& fichier);
// "Le document a été enregistré dans le fichier <fichier>".
QString messagePdfEcrit(const QString& fichier);

// What came of a print: printed, left without printing (the user closed the preview), or
// refused because no printer answers (the printer could not start the job; nothing printed).
enum class PrintOutcome { Printed, NotPrinted, Refused };

class PagePrinter {
public:
    virtual ~PagePrinter() = default;

    // Loads the page file, letting window events run while it waits; false when the page is
    // not loaded within `timeoutMs` (or the file is missing). A new load replaces the page
    // an earlier load held; a preview already open keeps its own.
    virtual bool load(const QString& pageFile, int timeoutMs = kAttentePageMs) = 0;

    // Opens the print preview of the loaded page; true when the user printed from it.
    virtual bool preview() = 0;

    // Prints the loaded page on the default printer without asking; false when there is no
    // loaded page or no printer.
    virtual bool printDirect() = 0;

    // The print preview of the loaded page, saying what came of it. Callers that record
    // what was printed (the letters of a campaign) read this rather than preview().
    virtual PrintOutcome previewOutcome() { return preview() ? PrintOutcome::Printed : PrintOutcome::NotPrinted; }

    // Prints `pages` pages that `paint` draws (page numbers from 1) as one job on the
    // program's current printer, without a dialog. Refused when no printer answers.
    virtual PrintOutcome printPainted(int pages, const std::function<void(QPainter&, int page)>& paint)
    {
        (void)pages;
        (void)paint;
        return PrintOutcome::Refused;
    }

    // A run of painted jobs that belong together (the letters of one campaign), `nom` naming
    // what is printed. On a printer each job stays a job of its own. When the current printer
    // writes PDF, or no printer is installed, the user gets the print dialog with Qt's PDF
    // output preset on a new file, and the whole run goes into that one file, each job from
    // a new page. False when the user cancelled that dialog: nothing is to be printed.
    virtual bool beginRun(const QString& nom)
    {
        (void)nom;
        return true;
    }
    // Ends the run: the PDF file written, or an empty text (printed on paper, nothing printed).
    virtual QString endRun() { return QString(); }
    // Whether the run begun goes into one PDF file: its jobs are made only when endRun writes it.
    virtual bool runWritesFile() const { return false; }
};

// The installed printer; without one, a printer that loads nothing.
PagePrinter& pagePrinter();

// Installs `printer` (null restores the printer that loads nothing); returns the previous one.
std::unique_ptr<PagePrinter> installPagePrinter(std::unique_ptr<PagePrinter> printer);

// A printer for tests: records each page as it was when loaded (its path and bytes), and
// each preview and direct print, without any window or printer. `loads` decides whether a
// load succeeds (a browser that never finishes answers false).
class PagePrintRecorder : public PagePrinter {
public:
    struct Page {
        QString file;
        QByteArray bytes;
        int timeoutMs = 0;
    };
    QList<Page> pages;
    int previews = 0;
    int prints = 0;
    bool loads = true;
    // The printer's answer to a preview and to a painted job; painted jobs record their page
    // count.
    PrintOutcome outcome = PrintOutcome::NotPrinted;
    QList<int> paintedJobs;

    bool load(const QString& pageFile, int timeoutMs = kAttentePageMs) override;
    bool preview() override;
    bool printDirect() override;
    PrintOutcome previewOutcome() override;
    PrintOutcome printPainted(int pages, const std::function<void(QPainter&, int page)>& paint) override;

private:
    bool loaded_ = false;
};

// Installs a printer while it lives and puts the previous one back afterwards (tests).
class ScopedPagePrinter {
public:
    explicit ScopedPagePrinter(std::unique_ptr<PagePrinter> printer);
    ~ScopedPagePrinter();
    ScopedPagePrinter(const ScopedPagePrinter&) = delete;
    ScopedPagePrinter& operator=(const ScopedPagePrinter&) = delete;
    PagePrinter& printer() { return *current_; }

private:
    PagePrinter* current_;
    std::unique_ptr<PagePrinter> previous_;
};

}
