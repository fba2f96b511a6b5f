#pragma once
#include <QString>

namespace orv {

// The text of an RTF file, each line followed by CR LF. The source (its first 200,000
// bytes, one character per byte) is cut at font changes and the readable tail of each
// piece is kept. A file whose text keeps one font, which that cut barely reads, gives its
// text runs instead (see rtfTextRuns). An empty text when nothing readable is found.
QString LectureRtf(const QString& path);

// The same on a source already read.
QString rtfTextFromSource(QString source);

// The text runs of an RTF source, its groups parsed: destinations that hold no text
// (font, colour and style tables, document information, pictures, "\*" groups) are
// skipped; "\par" and "\line" end a line (CR LF), "\tab" gives a space; "\'xx" is read in
// the document's code page, "\uN" gives its character and skips the "\ucN" characters
// that follow it.
QString rtfTextRuns(const QString& source);

}
