#include "platform/ui/ImpressionPdf.h"

#include <QDir>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

#include "platform/SafeName.h"

namespace orv::platform {

void proposerPdfDansDocuments(QPrinter& printer, const QString& nom)
{
    QString dossier = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (dossier.isEmpty() || !QDir(dossier).exists())
        dossier = QDir::homePath();
    const QString base = nom.trimmed().isEmpty() ? QStringLiteral("impression") : nom.trimmed();
    printer.setOutputFileName(QDir(dossier).filePath(safeFileName(base + QStringLiteral(".pdf"))));
    // Proposed, not chosen: with a printer installed the dialog opens on it, not on the file.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        printer.setOutputFormat(QPrinter::NativeFormat);
}

QString pdfEcrit(const QPrinter& printer)
{
    if (printer.outputFormat() != QPrinter::PdfFormat)
        return QString();
    return printer.outputFileName();
}

}
