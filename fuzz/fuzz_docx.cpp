// The DOCX reader on a whole archive (members, pictures written out, limits).
#include "FuzzSupport.h"

#include "documents/LectureZip.h"

ORV_FUZZ_TARGET(docx)
{
    orv::LectureDocx(orv::fuzz::writeInput(data, size, QStringLiteral("entree.docx")));
    return 0;
}
