#pragma once
#include <QByteArray>
#include <QString>

#include <optional>

// The text of a Word 97-2003 file (a compound file holding a "WordDocument" stream), read
// through the file's own structures: the piece table gives each stretch of text and its
// encoding (Windows-1252 bytes or 16-bit characters), so every character comes out as it
// was typed. Stories in file order: the body, then notes, headers and footers, comments
// and text boxes.
namespace orv {

// The raw text: Word's marks are still in it (13 paragraph end, 11 line break, 7 cell
// end, 12 page break, 9 tab, 30 and 31 hyphens, 1 and 8 pictures, 19, 20 and 21 the
// begin, separator and end of a field: its instructions, then its result). Nothing when the bytes are not an unencrypted
// Word 97-2003 document or its structures do not hold together.
std::optional<QString> word97RawText(const QByteArray& bytes);

// True when the bytes are a compound file holding a "WordDocument" stream: a Word document
// of any version from Word 6 on, encrypted or not. Nothing else is a ".doc" to read.
bool estDocumentWord(const QByteArray& bytes);

}
