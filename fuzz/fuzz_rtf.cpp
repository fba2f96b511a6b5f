// The RTF reader on a file's bytes.
#include "FuzzSupport.h"

#include "documents/LectureRtf.h"

ORV_FUZZ_TARGET(rtf)
{
    orv::rtfTextFromSource(orv::fuzz::latin1(data, size));
    return 0;
}
