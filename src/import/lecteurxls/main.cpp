// orvelle-xls: reads the first sheet of an .xls workbook through FreeXL and writes its cells to
// the standard output. It runs as a process of its own: FreeXL reads past its buffers on some
// damaged files, and a crash or a stray read here cannot touch the program that asked.
//
// FreeXL gives no formula results, gives booleans as numbers and turns the numbers of a date
// format into date texts (losing the time of some older files' formats): those cells are read
// again from the workbook stream's own records (ValeursBiff), the stream taken out of the
// compound file by libgsf; FreeXL gives the texts and the sheet's size.
//
// Output: one line per sheet row, cells separated by a tab, each cell a type letter and its
// text: "T" a text (backslash, tab, CR and LF escaped as \\ \t \r \n), "N" a number (a
// date already counted from 1900), "D" a date "YYYY-MM-DD", "E" a date and
// time, "H" a time "HH:MM:SS", "B" a boolean "1" or "0", "V" an empty cell.
// Exit status 0 when the whole sheet was written, 2 when the file is no readable workbook.
#include "import/lecteurxls/ValeursBiff.h"

#include <freexl.h>
#include <gsf/gsf.h>

#include <algorithm>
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

// The workbook stream of the compound file; empty when there is none to read.
std::string fluxClasseur(const char* chemin)
{
    // A workbook stream is a few megabytes; far beyond is no workbook FreeXL would read either.
    constexpr gsf_off_t kFluxMax = 512ll * 1024 * 1024;
    std::string flux;
    GError* err = nullptr;
    GsfInput* entree = gsf_input_stdio_new(chemin, &err);
    if (err)
        g_error_free(err);
    if (!entree)
        return flux;
    err = nullptr;
    GsfInfile* ole = gsf_infile_msole_new(entree, &err);
    if (err)
        g_error_free(err);
    g_object_unref(entree);
    if (!ole)
        return flux;
    GsfInput* f = gsf_infile_child_by_name(ole, "Workbook");
    if (!f)
        f = gsf_infile_child_by_name(ole, "Book");
    if (f) {
        const gsf_off_t taille = gsf_input_size(f);
        if (taille > 0 && taille <= kFluxMax) {
            flux.resize(size_t(taille));
            if (!gsf_input_read(f, size_t(taille), reinterpret_cast<guint8*>(flux.data())))
                flux.clear();
        }
        g_object_unref(f);
    }
    g_object_unref(ole);
    return flux;
}

void ecrireValeurBiff(std::string& ligne, const orv::import::xls::ValeurBiff& v, bool date1904)
{
    using orv::import::xls::GenreBiff;
    char nombre[64];
    switch (v.genre) {
    case GenreBiff::Nombre:
        // A date the formula gives is a day number of the workbook's own system.
        std::snprintf(nombre, sizeof nombre, "N%.17g", v.nombre + (v.formatDate && date1904 && v.nombre >= 1 ? 1462 : 0));
        ligne += nombre;
        break;
    case GenreBiff::Texte:
        ligne += 'T';
        ecrireTexteXls(ligne, v.texte.c_str());
        break;
    case GenreBiff::Booleen:
        ligne += v.nombre != 0 ? "B1" : "B0";
        break;
    case GenreBiff::Erreur:
        ligne += 'V';
        break;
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
    const orv::import::xls::ValeursBiff biff = orv::import::xls::lireValeursBiff(fluxClasseur(argv[1]));
    std::string ligne;
    char nombre[64];
    for (unsigned int r = 0; r < rangs; ++r) {
        ligne.clear();
        for (unsigned short c = 0; c < colonnes; ++c) {
            if (c > 0)
                ligne += '\t';
            const auto lue = biff.cellules.find({r, c});
            if (lue != biff.cellules.end()) {
                ecrireValeurBiff(ligne, lue->second, biff.date1904);
                continue;
            }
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
