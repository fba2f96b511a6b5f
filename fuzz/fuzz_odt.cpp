// The ODT and SXW reader on a whole archive; the first byte picks the extension.
#include "FuzzSupport.h"

#include "documents/LectureZip.h"

ORV_FUZZ_TARGET(odt)
{
    const bool sxw = size > 0 && data[0] == 'S';
    orv::LectureOdt(orv::fuzz::writeInput(data, size, sxw ? QStringLiteral("entree.sxw") : QStringLiteral("entree.odt")));
    return 0;
}
