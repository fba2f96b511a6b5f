/*
 * Gives a printer in PDF mode its output file before printing and reads that file's name back
 * afterwards; other output formats are left alone.
 */
#include "platform/ui/ImpressionPdf.h"

#include "platform/Paths.h"
#include "platform/SafeName.h"

#include <QPrinter>

namespace orv::platform {

void proposerPdfNouveau(QPrinter& printer, const QString& nom)
{
    if (printer.outputFormat() != QPrinter::PdfFormat)
        return;
    // A name made only of spaces counts as empty too.
    const QString base = nom.trimmed().isEmpty() ? QStringLiteral("Document") : nom.trimmed();
    printer.setOutputFileName(unusedFilePath(documentsFolder(), safeFileName(base + QStringLiteral(".pdf"))));
}

QString pdfEcrit(const QPrinter& printer)
{
    if (printer.outputFormat() != QPrinter::PdfFormat)
        return QString();
    return printer.outputFileName();
}

}
