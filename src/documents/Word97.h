#pragma once
#include <QByteArray>
#include <QString>

#include <optional>

// The text of a Word 97-2003 file (a compound file holding a "WordDocument" stream), read
// through the file's own structures: the piece table gives each stretch of text and its
// encoding (Windows-1252 bytes or 16-bit characters), so every character comes out as it
// was typed. Stories in file order: the body, then notes, headers and footers, comments
// and text boxes; a text box of the body stands at the place of the shape that holds it.
namespace orv {

// What the bytes of a ".doc" hold.
enum class EtatWord97 {
    PasWord,       // no compound file holding a "WordDocument" stream: nothing to read
    Lu,            // a Word 97-2003 document, its text read
    FormatAncien,  // Word 6 or 95 (an older layout), or a document stream of another
                   // writer: read from its bytes
    Chiffre,       // protected by a password: no text without it
    Endommage,     // a compound file whose structures do not hold together: a chain of its
                   // allocation tables that loops or leaves the file, a stream or a table
                   // beyond its bounds
};

struct TexteWord97 {
    EtatWord97 etat = EtatWord97::PasWord;
    QString texte;  // the raw text when Lu
    bool coupe = false;  // the document holds more than kCaracteresWord97Max characters
};

// The raw text: Word's marks are still in it (13 paragraph end, 11 line break, 7 cell
// end, 12 page break, 9 tab, 30 and 31 hyphens, 1 and 8 pictures, 19, 20 and 21 the
// begin, separator and end of a field: its instructions, then its result). Every walk
// through the file's tables is bounded by its own size, and the text by kCaracteresWord97Max.
TexteWord97 lireWord97(const QByteArray& bytes);

// A document's text beyond this is no CV: the rest is not read.
inline constexpr qint64 kCaracteresWord97Max = 1000000;

// The raw text of a Word 97-2003 document read whole; nothing otherwise.
std::optional<QString> word97RawText(const QByteArray& bytes);

// True when the bytes are a compound file holding a "WordDocument" stream: a Word document
// of any version from Word 6 on, encrypted or not, damaged or not. Nothing else is a ".doc"
// to read.
bool estDocumentWord(const QByteArray& bytes);

}
