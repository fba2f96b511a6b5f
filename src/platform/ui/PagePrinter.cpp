#include "PagePrinter.h"

#include "HtmlView.h"
#include "ImpressionPdf.h"

#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace orv::platform {

struct PagePrinter::Impl {
    HtmlView view{HtmlView::Mode::Generated};
    QString pdf;
};

PagePrinter::PagePrinter() : d(std::make_unique<Impl>())
{
    d->view.setAttribute(Qt::WA_DontShowOnScreen);
}

PagePrinter::~PagePrinter() = default;

bool PagePrinter::load(const QString& pageFile, int timeoutMs)
{
    if (!QFileInfo(pageFile).isFile())
        return false;
    d->view.loadFile(pageFile);
    return d->view.waitForLoad(timeoutMs);
}

bool PagePrinter::print(QPrinter& printer)
{
    return d->view.print(printer);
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
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [this, &dernierOk](QPrinter* p) { dernierOk = d->view.print(*p); });
    const bool imprime = dialog.exec() == QDialog::Accepted;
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
    return d->view;
}

}
