// lectureFic's dispatch on a file: the last byte of the input picks the file's extension
// (and is not written). PDF files would go to the extractor program, which the sandbox's
// program folder does not hold; the cleaning of the extractor's output is fed the bytes.
#include "FuzzSupport.h"

#include "documents/LectureFic.h"
#include "documents/LecturePdf.h"
#include "platform/Paths.h"

ORV_FUZZ_TARGET(lecturefic)
{
    static const bool noPrograms = [] {
        orv::platform::setProgramFolder(orv::fuzz::sandboxRoot() + QStringLiteral("/bin"));
        return true;
    }();
    (void)noPrograms;
    if (size == 0)
        return 0;
    static const char* const extensions[] = {".doc", ".docx", ".rtf", ".odt", ".sxw", ".pdf", ".txt", ".jpg", ".xyz"};
    const size_t pick = data[size - 1] % (sizeof extensions / sizeof *extensions);
    const QString name = QStringLiteral("entree") + QLatin1String(extensions[pick]);
    const size_t bytes = size - 1;
    orv::lectureFic(orv::fuzz::writeInput(data, bytes, name));
    if (pick == 5)
        orv::pdfTextFromLines(orv::pdfOutputLines(QByteArray(reinterpret_cast<const char*>(data), qsizetype(bytes))));
    return 0;
}
