#pragma once
// What the helper program orvelle-mdb writes on its standard output, and the program reads back.
//
//   orvelle-mdb tables <file>          the live tables of the base
//   orvelle-mdb table <file> <index>   the table of that position in the list
// <file> "-" reads the base's bytes from the standard input.
//
// Output, lines ended by LF, texts in UTF-8 with backslash, tab, CR, LF and NUL written as
// \\ \t \r \n \0:
//   kEnteteTrameMdb
//   tables: one "N<tab><name>" line per table;
//   table:  "C" then "<tab><kind letter><name>" per column, then one "L" line per row holding
//           "<tab><value>" per column (an empty value is a null); or the single line "R" when
//           that table cannot be read;
//   "F<tab><number of N or L lines>", and nothing after it.
// Exit status 0 once all of it was written, 2 when the file is no readable Access base.
#include <string>
#include <string_view>

namespace orv::import::mdb {

// What a column holds, as the program types its values: the kind letters of the output.
enum class GenreMdb : char {
    OuiNon = 'B',
    Entier = 'I',
    Reel = 'R',
    Date = 'D',
    Texte = 'T',
    Autre = 'X',   // binary, OLE, replication ids: nothing the takeover reads, always empty
};
inline constexpr char kGenresMdb[] = {'B', 'I', 'R', 'D', 'T', 'X'};

inline constexpr std::string_view kEnteteTrameMdb = "orvelle-mdb 1";
inline constexpr char kNomTrameMdb = 'N';
inline constexpr char kColonnesTrameMdb = 'C';
inline constexpr char kLigneTrameMdb = 'L';
inline constexpr char kRefusTrameMdb = 'R';
inline constexpr char kFinTrameMdb = 'F';
inline constexpr int kStatutIllisibleMdb = 2;

inline void echapperTrameMdb(std::string& sortie, std::string_view texte)
{
    for (const char c : texte) {
        switch (c) {
        case '\\': sortie += "\\\\"; break;
        case '\t': sortie += "\\t"; break;
        case '\r': sortie += "\\r"; break;
        case '\n': sortie += "\\n"; break;
        case '\0': sortie += "\\0"; break;
        default: sortie += c; break;
        }
    }
}

}
