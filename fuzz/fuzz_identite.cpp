// The identity of a candidate read from a CV's text.
#include "FuzzSupport.h"

#include "cvanalysis/IdentiteCV.h"

ORV_FUZZ_TARGET(identite)
{
    orv::reinitialiserAnalyseCV();
    orv::ExtraireIdentiteCV(orv::fuzz::utf8(data, size));
    return 0;
}
