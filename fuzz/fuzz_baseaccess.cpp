// The previous version's Access base as the helper orvelle-mdb parses it: any bytes opened as a
// base in memory, then every table of its catalog read whole and written out as the helper
// writes it.
#include "FuzzSupport.h"

#include "import/lecteurmdb/LectureMdb.h"

ORV_FUZZ_TARGET(baseaccess)
{
    using namespace orv::import::mdb;
    auto base = BaseMdb::ouvrirMemoire(std::vector<char>(reinterpret_cast<const char*>(data),
                                                         reinterpret_cast<const char*>(data) + size));
    if (!base)
        return 0;
    std::string sortie;
    for (size_t i = 0; i < base->tables().size() && i < 64; ++i) {
        sortie.clear();
        base->lireTable(
            i,
            [&](const std::vector<ColonneMdb>& colonnes) {
                for (const ColonneMdb& c : colonnes)
                    echapperTrameMdb(sortie, c.nom);
            },
            [&](const std::vector<std::string_view>& valeurs) {
                for (const std::string_view v : valeurs)
                    echapperTrameMdb(sortie, v);
            });
    }
    return 0;
}
