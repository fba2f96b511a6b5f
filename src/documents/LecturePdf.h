#pragma once
#include "shared/HtmlText.h"

#include <QString>
#include <QStringList>

#include <optional>

// The text of a PDF file through the extractor program `pdftexter`.
namespace orv {

// Runs the extractor on a copy of the PDF in a fresh private folder made for this call
// (removed at the end), waits for it at most pdfExtractionTimeout() and kills it when that
// expires, so no extraction can outlive its call and feed its text to the next one. Then
// reads its output and repairs letter-spaced and doubled lines, detached accents and
// broken lines and dates. Empty text on every failure (no extractor in the program
// folder, extraction failed or too slow, cleaned text under 100 characters). Never throws.
//
// The layout mode is `mode` when the caller gives one (the candidate edit window its own
// while it is on screen), else "ModePDFCourant" (the program's field holding the mode of
// the setting "ModePDF"): 1 "-Osmart", any other value "-Ooriginal"; 0 runs the command of
// the setting "CommandeExtracteurPDF" when one is set (the copy's and output's names
// appended). `origine`, when given, tells how the output was read: the built-in extractor
// writes UTF-16, a command of the setting may write 8-bit text.
QString LecturePDF(const QString& path, OrigineTexte* origine = nullptr, std::optional<int> mode = std::nullopt);

// A PDF's text beyond this many characters is no CV (a book, a catalogue of thousands of
// pages): the rest is not read, and the reading is noted as cut (LectureCoupee.h).
inline constexpr qint64 kCaracteresPdfMax = 200000;

// The cleaning of the extractor's output lines (tests).
QString pdfTextFromLines(const QStringList& lines, OrigineTexte origine = OrigineTexte::HuitBits);

// Lines of the extractor's output: UTF-16 with a byte-order mark, else UTF-8 or
// Windows-1252; a line ends at CR or CR LF, a lone LF stays inside its line.
QStringList pdfOutputLines(const QByteArray& bytes, OrigineTexte* origine = nullptr);

// The longest wait for the extractor, in milliseconds (60 seconds unless changed).
int pdfExtractionTimeout();
void setPdfExtractionTimeout(int milliseconds);

}
