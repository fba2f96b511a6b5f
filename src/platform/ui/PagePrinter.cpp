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

bool PagePrinter::preview(QWidget* parent, const QString& nom)
{
    QPrinter printer(QPrinter::HighResolution);
    proposerPdfDansDocuments(printer, nom);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Aperçu avant impression"));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [this](QPrinter* p) { d->view.print(*p); });
    const bool imprime = dialog.exec() == QDialog::Accepted;
    d->pdf = imprime ? pdfEcrit(printer) : QString();
    return imprime;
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
