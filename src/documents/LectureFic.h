#pragma once
#include "shared/HtmlText.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

// The plain text of a document file: the one way into a CV's text for every module
// (intake, re-analysis, mailbox, candidate card).
namespace orv {

// The cleaned text of the file: lines separated by CR LF, each kept line followed by
// CR LF, no line of two visible characters or fewer. The format is chosen by the last four
// characters of the path (".DOC", "DOCX", ".RTF", ".ODT", ".SXW", ".PDF", ".TXT"; pictures
// give nothing). An empty text when the file cannot be read, its format is not read, or
// its text is shorter than 100 characters. A text file larger than kOctetsLusMax is not read:
// the message says so, naming the file and the limit. Never throws. `modePdf`: the PDF
// layout mode the caller chose (LecturePDF), unset for the program's.
QString lectureFic(const QString& path, std::optional<int> modePdf = std::nullopt);

// The text of a picture file: always empty (no character recognition); the file is not
// opened.
QString LectureImage(const QString& path);

// The cleaning every reader's text goes through (from the 100-character rule on):
// page-number lines, "?" marks, sentences broken after "de", "à", "le", "avec", "et",
// short lines, the headings of the European CV template, then the character repair (whose
// code-page repairs only mend a text that came through an 8-bit code page).
QString cleanReadText(const QString& text, OrigineTexte origine = OrigineTexte::HuitBits);

// How a file's bytes are read as text: Unicode when they begin with a byte-order mark or are
// valid UTF-8 (plain ASCII included), else through Windows-1252.
OrigineTexte origineDesOctets(QByteArrayView bytes);

}
