#pragma once
#include <QString>

class QPrinter;

// Printing to a PDF file through Qt's print dialog: the file the user chose there is told
// afterwards, since the dialog proposes it in the current folder, where the user never looks.
namespace orv::platform {

// When the printer writes PDF (no printer is installed, or the user chose "Imprimer dans un
// fichier (PDF)" before), the print dialog proposes a new file of the user's documents folder
// named after what is printed (`nom`, "Document" when empty), never an existing one. Only for
// the print dialog itself: the print preview keeps Qt's own proposal.
void proposerPdfNouveau(QPrinter& printer, const QString& nom);

// The PDF file the printer wrote to, or nothing when it printed on paper.
QString pdfEcrit(const QPrinter& printer);

}
