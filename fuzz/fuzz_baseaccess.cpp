// The previous version's Access base: any bytes opened as a base in memory, then the tables the
// takeover reads (and the catalog's own table) read whole.
#include "FuzzSupport.h"

#include "import/BaseAccess.h"

ORV_FUZZ_TARGET(baseaccess)
{
    auto base = orv::import::ouvrirBaseAccessMemoire(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (base) {
        for (const char* nom : {"MSysObjects", "Societes", "AppelOffres", "Contrat", "CV"})
            base->table(QLatin1String(nom));
    }
    return 0;
}
