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
    const QString texte = orv::LectureDoc(orv::fuzz::writeInput(data, size, QStringLiteral("entree.doc")));
    // Nothing but a Word document gives a text: a program or a text file renamed ".doc" is
    // refused as unreadable.
    ORV_FUZZ_CHECK(texte.isEmpty() || orv::estDocumentWord(bytes), texte);
    return 0;
}
