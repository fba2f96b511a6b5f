// The records of an .xls workbook's BIFF stream, as the helper orvelle-xls reads them (every
// version, shared strings over their continuations, formula results, formats, the first
// worksheet's place): any bytes scanned as a stream, every text written out.
#include "FuzzSupport.h"

#include "import/lecteurxls/ValeursBiff.h"

ORV_FUZZ_TARGET(biff)
{
    const std::string_view flux(reinterpret_cast<const char*>(data), size);
    const orv::import::xls::FeuilleBiff f = orv::import::xls::lireFeuilleBiff(flux);
    size_t octets = 0;
    for (size_t i = 0; i < f.cellules.size(); ++i) {
        // One cell a place, in row and column order.
        if (i > 0 && (f.cellules[i - 1].rang > f.cellules[i].rang
                      || (f.cellules[i - 1].rang == f.cellules[i].rang && f.cellules[i - 1].colonne >= f.cellules[i].colonne)))
            __builtin_trap();
        octets += f.texte(f.cellules[i]).size();
    }
    (void)octets;
    (void)orv::import::xls::estFluxBiff(flux);
    return 0;
}
