// pdftexter's page text: a PDF file loaded by the engine, its first pages in the five layout
// modes; and the readers of the engine's record text the position modes rely on.
#include "FuzzSupport.h"

#include "PageText.h"
#include "PdfEngine.h"

#include <algorithm>
#include <string_view>

using namespace orv::pdftexter;

ORV_FUZZ_TARGET(pdftexter)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const Text asText = FromLatin1(bytes);
    PositionText(asText, u',');
    Position2Text(asText, u'.');
    SplitLines(asText);
    TextList fields;
    SplitDelimited(asText, u",", fields, u'\\', u"\"");
    for (const Text& f : fields)
        if (IsDecimalText(f))
            ParseDecimal(f);

    const QString path = orv::fuzz::writeInput(data, size, QStringLiteral("entree.pdf"));
    const std::u16string path16(reinterpret_cast<const char16_t*>(path.utf16()), size_t(path.size()));
    PdfEngine engine;
    if (!engine.load(path16))
        return 0;
    const int pages = std::min(engine.pageCount(), 3);
    for (int page = 1; page <= pages; ++page) {
        if (!engine.selectPage(page))
            continue;
        for (unsigned char mode = Original; mode <= Smart2; ++mode)
            ExtractPageText(engine, mode, mode % 2 ? u',' : u'.');
    }
    return 0;
}
