// The import sources: a file of any kind (text, .xls, .xlsx by content) read row by row to its
// end, as the analysis and the run read it.
#include "FuzzSupport.h"

#include "import/Sources.h"

ORV_FUZZ_TARGET(import)
{
    const QString chemin = orv::fuzz::writeInput(data, size, QStringLiteral("entree.xlsx"));
    auto source = orv::import::ouvrirSource(chemin, QStringLiteral(";"));
    if (source) {
        orv::import::LigneSource ligne;
        int n = 0;
        while (source->suivante(ligne) && ++n < 100000) {
        }
    }
    return 0;
}
