#pragma once
// The cells of an .xls workbook's first worksheet, read from its BIFF stream: every version
// Excel wrote, BIFF2 to BIFF4 (a worksheet file that is the stream itself, or a BIFF4 workbook),
// BIFF5/BIFF7 (Excel 5 and 95, the "Book" stream of a compound file) and BIFF8 (Excel 97 to
// 2003, the "Workbook" stream). Texts (inline labels, rich labels, the shared string table),
// numbers as stored (a date as the workbook's own day number), booleans, errors and the cached
// result of each formula. Plain C++: this code runs only in the helper program orvelle-xls
// (and in its fuzz harness), never inside the program.
//
// Bounded by the stream it reads: one pass over the records, no record kept but the places of
// the shared strings (4 bytes each) and the cells (16 bytes each, at most kCellulesMax), the
// strings decoded when they are written out.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orv::import::xls {

enum class GenreBiff : uint8_t { Nombre, Texte, TextePartage, Booleen, Erreur };

// A worksheet holds at most 65,536 rows of 256 columns in every BIFF version.
constexpr size_t kCellulesMax = 65536u * 256u;

struct CelluleBiff {
    uint32_t rang = 0;
    uint16_t colonne = 0;
    GenreBiff genre = GenreBiff::Nombre;
    bool formatDate = false;  // the cell's number format shows a date or a time
    union {
        double nombre;  // a number (a date as the workbook's own day number), a boolean 1/0
        struct {
            uint32_t debut;     // Texte: place in the sheet's text pool; TextePartage: string number
            uint32_t longueur;  // Texte: bytes in the pool
        } texte;
    };
    CelluleBiff() : nombre(0) {}
};

enum class EtatBiff {
    Lue,          // the first worksheet was read (perhaps empty)
    PasBiff,      // no BIFF stream: the bytes are no workbook this reader knows
    Protegee,     // the workbook is encrypted (a password to open it)
    TropGrande,   // more cells than a worksheet can hold
};

class FeuilleBiff {
public:
    EtatBiff etat = EtatBiff::PasBiff;
    int version = 0;  // 2, 3, 4, 5 (also Excel 95's BIFF7) or 8
    bool date1904 = false;
    // Sorted by row then column, one cell a place (the last record of a place wins).
    std::vector<CelluleBiff> cellules;

    // The text of a Texte or TextePartage cell, in UTF-8.
    std::string texte(const CelluleBiff& c) const;

    // Internals of the reading, kept for texte(): the stream read, the pieces the shared
    // string table spans (its record and its continuations, as offsets in the stream) and
    // where each shared string begins.
    std::string_view flux_;
    std::vector<std::pair<uint32_t, uint32_t>> morceauxSst_;  // (start, end) in the stream
    std::vector<uint32_t> debutsSst_;
    std::string textes_;  // the inline texts, one after the other
};

// The first worksheet of a BIFF stream (the bytes of a "Workbook" or "Book" stream, or of a
// BIFF2-4 file). Any bytes give an answer; the reading stops at the first record that does not
// hold together. `flux` must outlive the answer (its shared strings are read from it).
FeuilleBiff lireFeuilleBiff(std::string_view flux);

// Whether the bytes begin as a BIFF stream does (a BOF record of any version): a BIFF2-4
// worksheet file, or a stream saved outside a compound file.
bool estFluxBiff(std::string_view debut);

// Whether a number format shows a date or a time: the built-in formats 14 to 22 and 45 to 47,
// or a format text with a day, month, year, hour or second letter outside quotes, escapes and
// brackets (colours, conditions). Shared with the .xlsx reader's styles.
bool estFormatDate(int numero, std::string_view code);

}
