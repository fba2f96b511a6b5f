// orvelle-mdb: reads the previous version's Access base through mdbtools and writes its tables
// to the standard output (the form is in TrameMdb.h). It runs as a process of its own: mdbtools
// parses an outside file and has crashed and hung on damaged ones, and a crash or a hang here
// cannot touch the program that asked (which stops waiting after a while).
#include "LectureMdb.h"
#include "TrameMdb.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace orv::import::mdb;

namespace {

// True only means stdio took the bytes. They may still sit in its buffer, so a full disk or closed
// pipe can surface as late as the flush in main.
bool ecrireMdb(const std::string& ligne)
{
    return std::fwrite(ligne.data(), 1, ligne.size(), stdout) == ligne.size();
}

std::unique_ptr<BaseMdb> ouvrirSourceMdb(const char* source)
{
    if (std::strcmp(source, "-") == 0) {
        std::vector<char> octets;
        char bloc[65536];
        size_t n = 0;
        while ((n = std::fread(bloc, 1, sizeof bloc, stdin)) > 0)
            octets.insert(octets.end(), bloc, bloc + n);
        // fread gives 0 both at the end and on an error. Without this test a base cut short by a
        // read error would be parsed as if whole.
        if (std::ferror(stdin))
            return nullptr;
        return BaseMdb::ouvrirMemoire(std::move(octets));
    }
    // A directory, a pipe or a missing path is refused here, before mdbtools opens anything.
    struct stat st {};
    if (::stat(source, &st) != 0 || !S_ISREG(st.st_mode))
        return nullptr;
    return BaseMdb::ouvrirFichier(source);
}

bool ecrireTables(const BaseMdb& base)
{
    std::string ligne;
    for (const std::string& nom : base.tables()) {
        ligne.assign(1, kNomTrameMdb);
        ligne += '\t';
        echapperTrameMdb(ligne, nom);
        ligne += '\n';
        if (!ecrireMdb(ligne))
            return false;
    }
    return ecrireMdb(std::string(1, kFinTrameMdb) + '\t' + std::to_string(base.tables().size()) + '\n');
}

// The callbacks return nothing and so cannot stop lireTable: after a failed write the remaining
// rows are still decoded, but ok stays false and nothing more is written.
bool ecrireTable(BaseMdb& base, size_t index)
{
    bool ok = true;
    size_t lignes = 0;
    std::string ligne;
    const bool lue = base.lireTable(
        index,
        [&](const std::vector<ColonneMdb>& colonnes) {
            ligne.assign(1, kColonnesTrameMdb);
            for (const ColonneMdb& c : colonnes) {
                ligne += '\t';
                // No separator follows the kind letter: an Entier column named Age gives a tab,
                // then "IAge".
                ligne += char(c.genre);
                echapperTrameMdb(ligne, c.nom);
            }
            ligne += '\n';
            ok = ok && ecrireMdb(ligne);
        },
        [&](const std::vector<std::string_view>& valeurs) {
            ligne.assign(1, kLigneTrameMdb);
            for (const std::string_view v : valeurs) {
                ligne += '\t';
                echapperTrameMdb(ligne, v);
            }
            ligne += '\n';
            ok = ok && ecrireMdb(ligne);
            ++lignes;
        });
    // lireTable refuses before calling either callback, so no C line precedes the R. An index past
    // the last table ends here too, and the exit status is still 0 if the write succeeds.
    if (!lue)
        return ecrireMdb(std::string(1, kRefusTrameMdb) + "\n" + kFinTrameMdb + "\t0\n");
    return ok && ecrireMdb(std::string(1, kFinTrameMdb) + '\t' + std::to_string(lignes) + '\n');
}

}

int main(int argc, char** argv)
{
    const bool tables = argc == 3 && std::strcmp(argv[1], "tables") == 0;
    const bool table = argc == 4 && std::strcmp(argv[1], "table") == 0;
    if (!tables && !table)
        return kStatutIllisibleMdb;
    size_t index = 0;
    if (table) {
        char* fin = nullptr;
        const unsigned long long n = std::strtoull(argv[3], &fin, 10);
        // Text left after the digits, as in "12a", stops fin early. An empty argument leaves fin
        // on the terminator, hence its own test.
        if (!*argv[3] || *fin)
            return kStatutIllisibleMdb;
        index = size_t(n);
    }
    std::unique_ptr<BaseMdb> base = ouvrirSourceMdb(argv[2]);
    if (!base)
        return kStatutIllisibleMdb;
    // Written only once the base is open, so an unreadable base leaves the output empty.
    if (!ecrireMdb(std::string(kEnteteTrameMdb) + '\n'))
        return kStatutIllisibleMdb;
    const bool ecrit = tables ? ecrireTables(*base) : ecrireTable(*base, index);
    return ecrit && std::fflush(stdout) == 0 ? 0 : kStatutIllisibleMdb;
}
