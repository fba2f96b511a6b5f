#pragma once
#include <QString>

class QPrinter;

// Printing to a PDF file through Qt's print dialog: the file the user chose there is told
// afterwards, since the dialog proposes it in the current folder, where the user never looks.
namespace orv::platform {

// The PDF file the printer wrote to, or nothing when it printed on paper.
QString pdfEcrit(const QPrinter& printer);

}
