#include "PagePrinter.h"

#include "HtmlView.h"
#include "ImpressionPdf.h"
#include "PagesPdf.h"
#include "platform/Paths.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPainter>
#include <QPaintEngine>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace orv::platform {

namespace {

// A paper print draws each page at the printer's resolution, 300 dpi at most: it reads as well
// and an A4 page stays about 35 MB while it is drawn.
constexpr double kDpiPapier = 300;
// The preview keeps every page as a picture: 96 dpi in 16-bit colour reads on screen, and the
// pictures of a long report together stay within this budget (fewer dots per page beyond it).
constexpr double kDpiApercu = 96;
constexpr double kBudgetApercuOctets = 128.0 * 1024 * 1024;

int g_fichierPdf = 0;

// The preview's pass paints into the preview's own pictures, not onto paper or into a file.
bool passeApercu(QPrinter& printer)
{
    const QPaintEngine* e = printer.paintEngine();
    return e && e->type() == QPaintEngine::Picture;
}

double dpiApercu(int pages, const QPageLayout& mise)
{
    const QSizeF pouces = mise.fullRect(QPageLayout::Inch).size();
    const double octets = pouces.width() * kDpiApercu * pouces.height() * kDpiApercu * 2 * std::max(pages, 1);
    return octets <= kBudgetApercuOctets ? kDpiApercu : std::max(24.0, kDpiApercu * std::sqrt(kBudgetApercuOctets / octets));
}

// A progress box of the print: modal to its window, shown once the work lasts, and wide
// enough for its whole title in the window's title bar (as wide as its label otherwise, the
// window manager cut "Aperçu avant impression" in its middle).
void preparerBoite(QProgressDialog& boite, const QString& titre)
{
    boite.setWindowTitle(titre);
    boite.setWindowModality(Qt::WindowModal);
    boite.setMinimumDuration(800);
    QFont gras = boite.font();
    gras.setBold(true);
    // The title bar's icon and buttons beside the title.
    constexpr int kBoutonsTitre = 160;
    boite.setMinimumWidth(std::max(boite.sizeHint().width(), QFontMetrics(gras).horizontalAdvance(titre) + kBoutonsTitre));
}

// Where a page of the PDF goes on the printer's painter: the whole sheet, the painter's origin
// being the corner of the printable area.
QRect feuille(QPrinter& printer)
{
    const QPageLayout mise = printer.pageLayout();
    const int r = printer.resolution();
    return mise.fullRectPixels(r).translated(-mise.paintRectPixels(r).topLeft());
}

}

struct PagePrinter::Impl {
    // An engine of its own: a print the user stops ends there and then, and the memory a long
    // page takes in the engine is given back once its pages are written, with no other window
    // touched.
    HtmlView view{HtmlView::Mode::Generated, HtmlView::MoteurPropre{}};
    QString fichierPage;
    QString pdf;
    // The PDF the engine wrote of the loaded page, for the page layout it was written on.
    QString pagesPdf;
    QPageLayout misePages;
    PagesPdf pages;
    // Files the user stopped the engine writing: it may still write them, so they go once a
    // later PDF is written, or with the printer.
    QStringList abandonnes;

    ~Impl()
    {
        oublierPages();
        for (const QString& f : std::as_const(abandonnes))
            QFile::remove(f);
    }

    // The page in the engine, loaded again when its engine was let go.
    bool pagePrete()
    {
        if (!view.moteurArrete())
            return true;
        view.loadFile(fichierPage);
        return view.waitForLoad(120000);
    }

    void oublierPages()
    {
        if (!pagesPdf.isEmpty())
            QFile::remove(pagesPdf);
        pagesPdf.clear();
        pages.fermer();
    }

    // The loaded page as PDF pages on `mise`, written once per layout; the user may stop the
    // writing (*abandon).
    bool preparerPages(const QPageLayout& mise, QWidget* parent, bool* abandon);
    // Every page drawn on `printer` at `dpi`, page by page, the user told how far it went and
    // free to stop (*abandon). False when the printer cannot begin or was stopped.
    bool dessinerPages(QPrinter& printer, double dpi, QImage::Format format, QWidget* parent, bool* abandon);
    // The PDF file `printer` writes, its text kept as text: the preview's own PDF when it has
    // every page of that layout, else written by the engine behind the progress box, which
    // the user may stop (*abandon).
    bool ecrireFichierPdf(QPrinter& printer, QWidget* parent, bool* abandon);
};

bool PagePrinter::Impl::preparerPages(const QPageLayout& mise, QWidget* parent, bool* abandon)
{
    if (!pagesPdf.isEmpty() && mise.isEquivalentTo(misePages) && pages.nombrePages() > 0)
        return true;
    oublierPages();
    const QString fichier = QDir(privateTempFolder())
                                .filePath(QStringLiteral("apercu-%1-%2.pdf").arg(QCoreApplication::applicationPid()).arg(++g_fichierPdf));
    QProgressDialog attente(QStringLiteral("Mise en pages du document…"), QStringLiteral("Annuler"), 0, 0, parent);
    preparerBoite(attente, QStringLiteral("Aperçu avant impression"));
    attente.setValue(0);
    if (!pagePrete())
        return false;
    QElapsedTimer chrono;
    chrono.start();
    const bool ecrit = view.ecrirePdf(fichier, mise, [&attente, &chrono] {
        // The engine lays the pages out in one piece and tells nothing until the end: the box
        // says it is at work and for how long.
        const qint64 s = chrono.elapsed() / 1000;
        if (s >= 2)
            attente.setLabelText(QStringLiteral("Mise en pages du document… (%1 s)").arg(s));
        attente.setValue(0);
        return !attente.wasCanceled();
    });
    if (attente.wasCanceled()) {
        *abandon = true;
        abandonnes << fichier;
        return false;
    }
    // The engine wrote the earlier ones before this one.
    for (const QString& f : std::as_const(abandonnes))
        QFile::remove(f);
    abandonnes.clear();
    pagesPdf = fichier;
    misePages = mise;
    if (!ecrit || !pages.ouvrir(fichier))
        return false;
    // Its pages are in the file now: the engine gives back what the page took (a long report,
    // a gigabyte), and loads it again only if another layout or a page range asks for it.
    view.arreterMoteur();
    return true;
}

bool PagePrinter::Impl::dessinerPages(QPrinter& printer, double dpi, QImage::Format format, QWidget* parent, bool* abandon)
{
    const int n = pages.nombrePages();
    const bool apercu = passeApercu(printer);
    QProgressDialog suivi(QString(), QStringLiteral("Annuler"), 0, n, parent);
    preparerBoite(suivi, apercu ? QStringLiteral("Aperçu avant impression") : QStringLiteral("Impression"));
    QPainter peintre;
    if (!peintre.begin(&printer))
        return false;
    peintre.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect cible = feuille(printer);
    for (int i = 0; i < n; ++i) {
        suivi.setLabelText((apercu ? QStringLiteral("Aperçu : page %1 sur %2") : QStringLiteral("Impression : page %1 sur %2"))
                               .arg(i + 1)
                               .arg(n));
        suivi.setValue(i);
        if (suivi.wasCanceled()) {
            *abandon = true;
            if (!apercu)
                printer.abort();
            peintre.end();
            return false;
        }
        if (i > 0)
            printer.newPage();
        const QImage image = pages.page(i, dpi, format);
        if (!image.isNull())
            peintre.drawImage(cible, image);
    }
    suivi.setValue(n);
    return peintre.end();
}

bool PagePrinter::Impl::ecrireFichierPdf(QPrinter& printer, QWidget* parent, bool* abandon)
{
    const QString cible = printer.outputFileName();
    const QPageLayout mise = printer.pageLayout();
    // The file about to be written is no longer one to take away.
    abandonnes.removeAll(cible);
    if (printer.pageRanges().isEmpty() && !pagesPdf.isEmpty() && mise.isEquivalentTo(misePages) && pages.nombrePages() > 0) {
        QFile::remove(cible);
        if (QFile::copy(pagesPdf, cible))
            return true;
    }
    QProgressDialog attente(QStringLiteral("Écriture du fichier PDF…"), QStringLiteral("Annuler"), 0, 0, parent);
    preparerBoite(attente, QStringLiteral("Impression"));
    attente.setValue(0);
    if (!pagePrete())
        return false;
    const bool ecrit = view.ecrirePdf(
        cible, mise,
        [&attente] {
            attente.setValue(0);
            return !attente.wasCanceled();
        },
        printer.pageRanges());
    if (attente.wasCanceled()) {
        *abandon = true;
        abandonnes << cible;
        return false;
    }
    return ecrit;
}

PagePrinter::PagePrinter() : d(std::make_unique<Impl>())
{
    d->view.setAttribute(Qt::WA_DontShowOnScreen);
}

PagePrinter::~PagePrinter() = default;

bool PagePrinter::load(const QString& pageFile, int timeoutMs)
{
    if (!QFileInfo(pageFile).isFile())
        return false;
    d->oublierPages();
    d->fichierPage = pageFile;
    d->view.loadFile(pageFile);
    return d->view.waitForLoad(timeoutMs);
}

bool PagePrinter::print(QPrinter& printer)
{
    return d->pagePrete() && d->view.print(printer);
}

bool PagePrinter::preview(QWidget* parent, bool* refused, const QString& nom)
{
    QPrinter printer(QPrinter::HighResolution);
    // The file a PDF goes to is the dialog's choice; once printed, the caller names it.
    Q_UNUSED(nom);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Aperçu avant impression"));
    // The last paint is the print itself once the user printed: its answer says whether the
    // printer took the job.
    bool dernierOk = true;
    bool abandon = false;
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [this, &dialog, &dernierOk, &abandon](QPrinter* p) {
        if (abandon)
            return;
        QWidget* devant = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : &dialog;
        // A PDF file comes from the engine's own PDF, which keeps its text as text.
        if (p->outputFormat() == QPrinter::PdfFormat && !p->outputFileName().isEmpty() && !passeApercu(*p)) {
            dernierOk = d->ecrireFichierPdf(*p, devant, &abandon);
            return;
        }
        // The preview and a paper print draw the pages of the engine's PDF one at a time: a
        // long report no longer holds every page at the printer's resolution (gigabytes), and
        // the user sees how far it went and may stop it.
        const bool apercu = passeApercu(*p);
        if (!d->preparerPages(p->pageLayout(), devant, &abandon)) {
            dernierOk = false;
        } else {
            const double dpi = apercu ? dpiApercu(d->pages.nombrePages(), p->pageLayout()) : std::min<double>(p->resolution(), kDpiPapier);
            dernierOk = d->dessinerPages(*p, dpi, apercu ? QImage::Format_RGB16 : QImage::Format_RGB888, devant, &abandon);
        }
        // Stopped while the preview was being made: the preview goes, nothing is printed.
        if (abandon && apercu)
            QTimer::singleShot(0, &dialog, &QDialog::reject);
    });
    const bool imprime = dialog.exec() == QDialog::Accepted && !abandon;
    if (refused)
        *refused = imprime && !dernierOk;
    d->pdf = imprime && dernierOk ? pdfEcrit(printer) : QString();
    return imprime && dernierOk;
}

QString PagePrinter::dernierPdf() const
{
    return d->pdf;
}

HtmlView& PagePrinter::view()
{
    d->pagePrete();
    return d->view;
}

}
