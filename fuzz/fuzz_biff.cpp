// The records of an .xls workbook stream that the helper orvelle-xls reads itself (formula
// results, booleans, formats, the first sheet's place): any bytes scanned as a stream.
#include "FuzzSupport.h"

#include "import/lecteurxls/ValeursBiff.h"

ORV_FUZZ_TARGET(biff)
{
    const orv::import::xls::ValeursBiff v =
        orv::import::xls::lireValeursBiff(std::string_view(reinterpret_cast<const char*>(data), size));
    size_t octets = 0;
    for (const auto& [place, valeur] : v.cellules)
        octets += valeur.texte.size();
    (void)octets;
    return 0;
}
