#pragma once
#include <QString>

namespace orv {

// The text of an RTF file, each line followed by CR LF. The source (its first 200,000
// bytes, one character per byte) is cut at font changes and the readable tail of each
// piece is kept; RTF groups are not parsed. An empty text when nothing readable is found.
QString LectureRtf(const QString& path);

// The same on a source already read.
QString rtfTextFromSource(QString source);

}
