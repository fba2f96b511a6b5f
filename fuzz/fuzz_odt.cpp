// The ODT and SXW reader on a whole archive (members, pictures written out, limits).
#include "FuzzSupport.h"

#include "documents/LectureZip.h"

ORV_FUZZ_TARGET(odt)
{
    // The size picks the extension: the archive's bytes stay whole.
    const bool sxw = size % 2 == 1;
    orv::LectureOdt(orv::fuzz::writeInput(data, size, sxw ? QStringLiteral("entree.sxw") : QStringLiteral("entree.odt")));
    return 0;
}
