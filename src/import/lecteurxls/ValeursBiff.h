#pragma once
// What FreeXL does not give of an .xls workbook's first sheet, read from the workbook stream's
// own records: the cached result of each formula (a number, a text, a boolean, an error), the
// boolean cells, which FreeXL hands over as the numbers 1 and 0, and every number as stored
// (FreeXL turns a date format's number into a date text and loses the time of some older
// files' formats). Plain C++: this code runs
// only in the helper program orvelle-xls (and in its fuzz harness), never inside the program.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace orv::import::xls {

enum class GenreBiff { Nombre, Texte, Booleen, Erreur };

struct ValeurBiff {
    GenreBiff genre = GenreBiff::Nombre;
    double nombre = 0;     // a number (a date as the workbook's own day number), or the boolean 1/0
    std::string texte;     // a text result, in UTF-8
    bool formatDate = false;  // the cell's format shows a date or a time
};

struct ValeursBiff {
    bool date1904 = false;
    // (row, column) from 0 -> value; the number, formula and boolean cells of the first sheet.
    std::map<std::pair<uint32_t, uint32_t>, ValeurBiff> cellules;
};

// The workbook stream's bytes ("Workbook", BIFF8; "Book", BIFF5, whose texts are 8-bit in
// the workbook's code page: Windows-1252 is read, another leaves the text out).
// Any bytes give an answer, perhaps empty; the scan stops at the first record that does not
// hold together.
ValeursBiff lireValeursBiff(std::string_view flux);

// Whether a number format shows a date or a time: the built-in formats 14 to 22 and 45 to 47,
// or a format text with a day, month, year, hour or second letter outside quotes, escapes and
// brackets (colours, conditions). Shared with the .xlsx reader's styles.
bool estFormatDate(int numero, std::string_view code);

}
