// pdftexter's page text: a PDF file loaded by the engine, its first pages in the five layout
// modes; the readers of the engine's record text the position modes rely on; and the word
// repairs of an engine text (doubtful runs cut again into a page's words, hyphenated lines,
// a line the reading order cut into pieces, an e-mail address cut beside a column, a side
// column read line by line with the body).
#include "FuzzSupport.h"

#include "PageText.h"
#include "PageWords.h"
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

    // The page's words are the input's own, every third letter a word of its own.
    std::vector<PageLine> lines(1);
    Text word;
    for (const char16_t c : asText) {
        word.push_back(c);
        if (c == u' ' || c == u'\n' || word.size() == 3) {
            // Places from the input too, so that columns and baselines come and go.
            const double left = double(c % 8) * 50, top = double(lines.size()) * 10 + double(c % 3);
            lines.back().words.push_back({word, 0, 0, left, top, left + 40, top + 9, 0});
            word.clear();
            if (c == u'\n')
                lines.emplace_back();
        }
    }
    for (const Text& line : SplitLines(asText))
        HasDoubtfulWords(line);
    RespaceDoubtfulRuns(asText, lines, size % 2 == 0);
    JoinCutLines(asText, lines);
    JoinHyphenatedLines(asText);
    JoinHyphenatedLines(asText, true);
    if (MayHoldCutAddress(asText))
        JoinCutAddresses(asText, lines);
    ReadSideColumnFirst(lines);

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
