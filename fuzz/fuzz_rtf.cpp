// The RTF reader on a file's bytes: the cut at font changes and the parsed text runs.
#include "FuzzSupport.h"

#include "documents/LectureRtf.h"

ORV_FUZZ_TARGET(rtf)
{
    const QString source = orv::fuzz::latin1(data, size);
    orv::rtfTextFromSource(source);
    orv::rtfTextRuns(source);
    return 0;
}
