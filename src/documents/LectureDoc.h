#pragma once
#include <QString>

namespace orv {

// The text of a Word document, lines separated by CR LF, trimmed. Through the word
// processor when the start-up found one; otherwise from the first 200,000 bytes of a Word
// 97-2003 file, whose 16-bit text is picked out of the other structures by scoring the
// stretches between runs of NUL bytes. A file that cannot be opened shows "Le fichier …
// est actuellement ouvert dans une autre application." and gives an empty text.
QString LectureDoc(const QString& path);

// The cleaning and scoring of a raw source (the file's bytes one character per byte, or
// the word processor's raw text), without the picture fallback and the final trim.
QString docTextFromSource(QString source);

}
