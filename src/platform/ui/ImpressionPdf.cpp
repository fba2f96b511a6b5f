#include "platform/ui/ImpressionPdf.h"

#include <QPrinter>

namespace orv::platform {

QString pdfEcrit(const QPrinter& printer)
{
    if (printer.outputFormat() != QPrinter::PdfFormat)
        return QString();
    return printer.outputFileName();
}

}
