// orvelle-xls: reads the first sheet of an .xls workbook through FreeXL and writes its cells to
// the standard output. It runs as a process of its own: FreeXL reads past its buffers on some
// damaged files, and a crash or a stray read here cannot touch the program that asked.
//
// Output: one line per sheet row, cells separated by a tab, each cell a type letter and its
// text: "T" a text (backslash, tab, CR and LF escaped as \\ \t \r \n), "N" a number, "D" a
// date "YYYY-MM-DD", "E" a date and time, "H" a time "HH:MM:SS", "V" an empty cell.
// Exit status 0 when the whole sheet was written, 2 when the file is no readable workbook.
#include <freexl.h>

#include <cstdio>
#include <string>

namespace {

void ecrireTexteXls(std::string& ligne, const char* t)
{
    for (const char* p = t; *p; ++p) {
        switch (*p) {
        case '\\': ligne += "\\\\"; break;
        case '\t': ligne += "\\t"; break;
        case '\r': ligne += "\\r"; break;
        case '\n': ligne += "\\n"; break;
        default: ligne += *p; break;
        }
    }
}

}

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const void* handle = nullptr;
    if (freexl_open(argv[1], &handle) != FREEXL_OK) {
        if (handle)
            freexl_close(handle);
        return 2;
    }
    unsigned int rangs = 0;
    unsigned short colonnes = 0;
    if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK
        || freexl_worksheet_dimensions(handle, &rangs, &colonnes) != FREEXL_OK) {
        freexl_close(handle);
        return 2;
    }
    std::string ligne;
    char nombre[64];
    for (unsigned int r = 0; r < rangs; ++r) {
        ligne.clear();
        for (unsigned short c = 0; c < colonnes; ++c) {
            if (c > 0)
                ligne += '\t';
            FreeXL_CellValue v;
            if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK) {
                ligne += 'V';
                continue;
            }
            switch (v.type) {
            case FREEXL_CELL_INT:
                std::snprintf(nombre, sizeof nombre, "N%d", v.value.int_value);
                ligne += nombre;
                break;
            case FREEXL_CELL_DOUBLE:
                std::snprintf(nombre, sizeof nombre, "N%.17g", v.value.double_value);
                ligne += nombre;
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                ligne += 'T';
                ecrireTexteXls(ligne, v.value.text_value ? v.value.text_value : "");
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                ligne += v.type == FREEXL_CELL_DATE ? 'D' : v.type == FREEXL_CELL_DATETIME ? 'E' : 'H';
                ecrireTexteXls(ligne, v.value.text_value ? v.value.text_value : "");
                break;
            default:
                ligne += 'V';
                break;
            }
        }
        ligne += '\n';
        if (std::fwrite(ligne.data(), 1, ligne.size(), stdout) != ligne.size()) {
            freexl_close(handle);
            return 2;
        }
    }
    freexl_close(handle);
    return std::fflush(stdout) == 0 ? 0 : 2;
}
