// The mail library's plain text of an HTML body (HtmlTextExtractor): any text, its promises
// held: no blank at the start or the end, lines ending with CR LF, at most one blank line in a
// row, and a text no longer than a few characters for each one read.
#include "FuzzSupport.h"

#include "platform/HtmlTextExtractor.h"

ORV_FUZZ_TARGET(textehtml)
{
    for (const QString& html : {orv::fuzz::utf8(data, size), orv::fuzz::latin1(data, size)}) {
        const QString t = orv::platform::HtmlTextExtractor::plainText(html);
        if (!t.isEmpty() && (t.front().isSpace() || t.back().isSpace()))
            __builtin_trap();
        if (t.contains(QStringLiteral("\r\n\r\n\r\n")))
            __builtin_trap();
        for (qsizetype i = 0; i < t.size(); ++i)
            if (t[i] == u'\n' ? i == 0 || t[i - 1] != u'\r' : t[i] == u'\r' && (i + 1 == t.size() || t[i + 1] != u'\n'))
                __builtin_trap();
        // A reference gives at most two characters of text, a tag a blank line.
        if (t.size() > 2 * html.size() + 4)
            __builtin_trap();
    }
    return 0;
}
