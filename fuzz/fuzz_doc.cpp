// The Word 97-2003 reader: the file's own structures (compound file, piece table), the
// cleaning of their text, and the whole file as lectureFic reads it (with the fallback
// that scores the raw bytes).
#include "FuzzSupport.h"

#include "documents/LectureDoc.h"
#include "documents/Word97.h"

ORV_FUZZ_TARGET(doc)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto raw = orv::word97RawText(bytes))
        orv::docTextFromWord97(*raw);
    orv::LectureDoc(orv::fuzz::writeInput(data, size, QStringLiteral("entree.doc")));
    return 0;
}
