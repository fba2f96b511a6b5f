#pragma once
#include <QString>

class QPrinter;

// Printing to a PDF file through Qt's print dialog. The dialog proposes "print.pdf" in the
// current folder, which here is the shared data folder where the user never looks: the file
// is proposed in the user's documents folder instead, named after what is printed, and once
// printed the caller tells the user where it went.
namespace orv::platform {

// Sets the file the dialog proposes for a PDF: <documents>/<nom>.pdf (a safe file name).
void proposerPdfDansDocuments(QPrinter& printer, const QString& nom);

// The PDF file the printer wrote to, or nothing when it printed on paper.
QString pdfEcrit(const QPrinter& printer);

}
