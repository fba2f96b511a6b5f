#pragma once
#include "shared/HtmlText.h"

#include <QString>

namespace orv {

// The text of a Word document, lines separated by CR LF, trimmed. Through the word
// processor when the start-up found one; otherwise a Word 97-2003 file through its own
// structures (Word97.h), and any other file from its first 200,000 bytes, whose 16-bit
// text is picked out of the other structures by scoring the stretches between runs of
// NUL bytes. A file that cannot be opened shows "Le fichier …
// est actuellement ouvert dans une autre application." and gives an empty text.
// `origine`, when given: Unicode for a Word 97-2003 file read through its structures (its
// 8-bit pieces are in the code page the format defines), 8-bit otherwise.
QString LectureDoc(const QString& path, OrigineTexte* origine = nullptr);

// The cleaning and scoring of a raw source (the file's bytes one character per byte, or
// the word processor's raw text), without the picture fallback and the final trim.
QString docTextFromSource(QString source);

// The same cleaning of the lines of a Word 97-2003 file's text (word97RawText).
QString docTextFromWord97(const QString& raw);

}
