// The Word 97-2003 reader: the whole file (first 200,000 bytes, picture fallback) and its
// cleaning of a raw source.
#include "FuzzSupport.h"

#include "documents/LectureDoc.h"

ORV_FUZZ_TARGET(doc)
{
    orv::LectureDoc(orv::fuzz::writeInput(data, size, QStringLiteral("entree.doc")));
    return 0;
}
