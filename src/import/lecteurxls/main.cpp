// orvelle-xls: reads the first worksheet of an .xls workbook and writes its cells to the
// standard output. It runs as a process of its own: the compound file is opened by libgsf, and
// nothing it or our record reader could do on a damaged file reaches the program that asked.
//
// Every BIFF version is read (ValeursBiff): the "Workbook" (BIFF8) or "Book" (BIFF5/7)
// stream of a compound file, or a file that is a BIFF stream itself (BIFF2 to BIFF4).
//
// Output: one line per sheet row from the first, cells separated by a tab up to the row's last
// cell, each cell a type letter and its text: "T" a text (backslash, tab, CR and LF escaped as
// \\ \t \r \n), "N" a number (a date already counted from 1900), "B" a boolean "1" or "0",
// "V" an empty cell.
// Exit status 0 when the whole sheet was written, 2 when the file is no readable workbook,
// 3 when it is encrypted, 4 when its sheet holds more cells than a worksheet can.
#include "import/lecteurxls/ValeursBiff.h"

#include <gsf/gsf.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <strings.h>

namespace {

// A workbook stream is a few megabytes; a stream far beyond it is refused before it is read.
constexpr long long kFluxMax = 256ll * 1024 * 1024;

enum Statut { kLu = 0, kIllisible = 2, kProtege = 3, kTropGrand = 4 };

void ecrireTexteXls(std::string& ligne, const std::string& t)
{
    for (const char c : t) {
        switch (c) {
        case '\\': ligne += "\\\\"; break;
        case '\t': ligne += "\\t"; break;
        case '\r': ligne += "\\r"; break;
        case '\n': ligne += "\\n"; break;
        default: ligne += c; break;
        }
    }
}

// The workbook stream of the compound file; empty when there is none to read.
std::string fluxCompose(const char* chemin)
{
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
    // Names in a compound file are compared without case; "Workbook" wins over "Book".
    GsfInput* f = nullptr;
    for (const char* nom : {"Workbook", "Book"}) {
        for (int i = 0; !f && i < gsf_infile_num_children(ole); ++i) {
            const char* n = gsf_infile_name_by_index(ole, i);
            if (n && strcasecmp(n, nom) == 0)
                f = gsf_infile_child_by_index(ole, i);
        }
    }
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

std::string fluxDuFichier(const char* chemin)
{
    std::ifstream f(chemin, std::ios::binary);
    char debut[8] = {};
    if (!f.read(debut, sizeof debut))
        return {};
    if (std::memcmp(debut, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) == 0)
        return fluxCompose(chemin);
    if (!orv::import::xls::estFluxBiff(std::string_view(debut, sizeof debut)))
        return {};
    // A BIFF2-4 worksheet (or a stream saved alone) is the file itself.
    f.seekg(0, std::ios::end);
    const long long taille = f.tellg();
    if (taille <= 0 || taille > kFluxMax)
        return {};
    std::string flux(size_t(taille), '\0');
    f.seekg(0);
    if (!f.read(flux.data(), taille))
        return {};
    return flux;
}

}

int main(int argc, char** argv)
{
    if (argc != 2)
        return kIllisible;
    // However the file lies, this process never takes more than this: a stream at its limit,
    // the most cells a sheet holds and their texts fit.
    const rlimit memoire{3ull << 30, 3ull << 30};
    setrlimit(RLIMIT_AS, &memoire);
    const std::string flux = fluxDuFichier(argv[1]);
    const orv::import::xls::FeuilleBiff feuille = orv::import::xls::lireFeuilleBiff(flux);
    using orv::import::xls::EtatBiff;
    using orv::import::xls::GenreBiff;
    switch (feuille.etat) {
    case EtatBiff::Lue: break;
    case EtatBiff::PasBiff: return kIllisible;
    case EtatBiff::Protegee: return kProtege;
    case EtatBiff::TropGrande: return kTropGrand;
    }
    std::string ligne;
    char nombre[64];
    uint32_t rang = 0;
    auto ecrire = [&] {
        ligne += '\n';
        return std::fwrite(ligne.data(), 1, ligne.size(), stdout) == ligne.size();
    };
    size_t i = 0;
    const auto& cellules = feuille.cellules;
    while (i < cellules.size()) {
        ligne.clear();
        uint16_t colonne = 0;
        for (; i < cellules.size() && cellules[i].rang == rang; ++i) {
            const auto& c = cellules[i];
            for (; colonne < c.colonne; ++colonne)
                ligne += "V\t";
            ++colonne;
            switch (c.genre) {
            case GenreBiff::Nombre:
                // A date's day number of the 1904 system counted from 1900, as the import reads it.
                std::snprintf(nombre, sizeof nombre, "N%.17g",
                              c.nombre + (c.formatDate && feuille.date1904 && c.nombre >= 1 ? 1462 : 0));
                ligne += nombre;
                break;
            case GenreBiff::Texte:
            case GenreBiff::TextePartage:
                ligne += 'T';
                ecrireTexteXls(ligne, feuille.texte(c));
                break;
            case GenreBiff::Booleen:
                ligne += c.nombre != 0 ? "B1" : "B0";
                break;
            case GenreBiff::Erreur:
                ligne += 'V';
                break;
            }
            ligne += '\t';
        }
        if (!ligne.empty())
            ligne.pop_back();
        if (!ecrire())
            return kIllisible;
        ++rang;
    }
    return std::fflush(stdout) == 0 ? kLu : kIllisible;
}
