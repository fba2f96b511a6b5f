/*
 * Converts between UTF-8, Latin-1 and UTF-16, turns numbers into text and back, and compares or
 * replaces text without regard to ASCII letter case, all independently of the process's locale.
 * Both UTF-8 readers share one strict decoder and differ in their answer to a bad byte: one puts a
 * replacement character and goes on, the other gives up. The searches share one comparison that
 * leaves bounds to its callers.
 */
#include "Text.h"

#include <charconv>
#include <limits>

namespace orv::pdftexter {

namespace {

constexpr char16_t Replacement = 0xFFFD;

char16_t lowerAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

} // namespace

namespace {

// The UTF-8 sequence at s[i] read into `cp`: its length, or 0 when it is no UTF-8 (a bad first
// byte, a sequence cut short by the end of the text, an overlong form, a surrogate, past U+10FFFF).
std::size_t utf8Sequence(const unsigned char* s, std::size_t i, std::size_t n, char32_t& cp)
{
    const unsigned char b = s[i];
    if (b < 0x80) {
        cp = b;
        return 1;
    }
    int extra = 0;
    char32_t least = 0;
    // The first byte sets the count of continuation bytes and the least code point that needs such
    // a length. For E2 82 AC, two bytes follow and cp starts at 2, then grows to 0x82 and to
    // 0x20AC, above the least of 0x800.
    if ((b & 0xE0) == 0xC0) {
        extra = 1, cp = b & 0x1F, least = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        extra = 2, cp = b & 0x0F, least = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        extra = 3, cp = b & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    // Checked before any continuation byte is read, since the view need not end with a NUL.
    if (i + std::size_t(extra) >= n)
        return 0;
    for (int k = 1; k <= extra; ++k) {
        const unsigned char c = s[i + std::size_t(k)];
        if ((c & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    // The bytes C0 80 decode to 0, below the least of 0x80 for two bytes, and are refused as
    // overlong.
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return std::size_t(extra) + 1;
}

void appendUtf16(Text& out, char32_t cp)
{
    // U+1F600 less 0x10000 is 0xF600: its upper ten bits give 0xD83D, its lower ten 0xDE00.
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out.push_back(char16_t(0xD800 + (cp >> 10)));
        out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(char16_t(cp));
    }
}

} // namespace

Text FromUtf8(std::string_view bytes)
{
    Text out;
    // Enough for any input: no byte yields more than one UTF-16 unit, and a four-byte sequence
    // yields two.
    out.reserve(bytes.size());
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    for (std::size_t i = 0; i < n;) {
        char32_t cp = 0;
        const std::size_t length = utf8Sequence(s, i, n, cp);
        if (length == 0) {
            out.push_back(Replacement);
            // Only one byte is passed over, so a good character right after a broken sequence is
            // kept: C3 41 gives U+FFFD, then "A".
            ++i;
            continue;
        }
        appendUtf16(out, cp);
        i += length;
    }
    return out;
}

std::optional<Text> FromWellFormedUtf8(std::string_view bytes)
{
    Text out;
    out.reserve(bytes.size());
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    for (std::size_t i = 0; i < n;) {
        char32_t cp = 0;
        const std::size_t length = utf8Sequence(s, i, n, cp);
        if (length == 0)
            return std::nullopt;
        appendUtf16(out, cp);
        i += length;
    }
    return out;
}

std::string ToUtf8(TextView text)
{
    std::string out;
    out.reserve(text.size());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        char32_t cp = text[i];
        if (cp < 0x80) {
            out.push_back(char(cp));
            continue;
        }
        // A high surrogate counts only with a low one right after it. D83D DE00 gives 0x10000 +
        // 0xF400 + 0x200 = 0x1F600, and the second unit is skipped.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = Replacement;
        }
        if (cp < 0x800) {
            out.push_back(char(0xC0 | (cp >> 6)));
        } else if (cp < 0x10000) {
            out.push_back(char(0xE0 | (cp >> 12)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (cp >> 18)));
            out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        }
        // The last six bits are written the same way for two, three and four bytes; the branches
        // above write what precedes them.
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
    return out;
}

Text FromLatin1(std::string_view bytes)
{
    Text out(bytes.size(), u'\0');
    // Without the cast to unsigned char, a byte such as 0xE9 would be negative where char is
    // signed and become 0xFFE9.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        out[i] = static_cast<unsigned char>(bytes[i]);
    return out;
}

Text Number(long long value)
{
    // The longest value has 19 digits and a sign, so the conversion cannot run out of room.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return FromLatin1(std::string_view(buffer, std::size_t(result.ptr - buffer)));
}

Text FixedNumber(double value, int decimals)
{
    char buffer[400];  // the longest double in fixed notation, with room for the decimals
    // A sign, 309 digits and the point leave room for 89 decimals with the largest double.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return FromLatin1(std::string_view(buffer, std::size_t(result.ptr - buffer)));
}

std::optional<std::int32_t> WholeNumber(TextView text)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Refuses an empty text and a sign alone.
    if (i == text.size())
        return std::nullopt;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
        // Tested at each digit, so value never nears the limit of 64 bits however long the text.
        // 2147483648 passes here because its negative is a valid result; without the minus sign it
        // is refused after the loop.
        if (value > std::int64_t(1) << 31)
            return std::nullopt;
    }
    value = negative ? -value : value;
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return std::int32_t(value);
}

Text UpperAscii(TextView text)
{
    Text out(text);
    for (char16_t& c : out) {
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - (u'a' - u'A'));
    }
    return out;
}

Text LowerAscii(TextView text)
{
    Text out(text);
    for (char16_t& c : out)
        c = lowerAscii(c);
    return out;
}

namespace {

// The caller makes sure that `at` plus the length of `what` stays within the text.
bool matchesAt(TextView text, std::size_t at, TextView what)
{
    for (std::size_t k = 0; k < what.size(); ++k) {
        if (lowerAscii(text[at + k]) != lowerAscii(what[k]))
            return false;
    }
    return true;
}

} // namespace

bool ContainsNoCase(TextView text, TextView what)
{
    // Adding on the left avoids an unsigned subtraction that would wrap when `what` is longer than
    // the text. An empty `what` is found at once, even in an empty text.
    for (std::size_t i = 0; i + what.size() <= text.size(); ++i) {
        if (matchesAt(text, i, what))
            return true;
    }
    return false;
}

void ReplaceNoCase(Text& text, TextView what, TextView with)
{
    // An empty `what` would match without moving i forward, and the loop would never end.
    if (what.empty() || text.size() < what.size())
        return;
    Text out;
    std::size_t from = 0;
    std::size_t i = 0;
    bool replaced = false;
    while (i + what.size() <= text.size()) {
        if (matchesAt(text, i, what)) {
            if (!replaced)
                out.reserve(text.size() + with.size());
            replaced = true;
            // The stretch since the last match is copied in its original case. Replacing "aa" by
            // "b" in "aaa" gives "ba": the search resumes after the match, and the rest is added
            // at the end.
            out.append(text, from, i - from);
            out.append(with);
            i += what.size();
            from = i;
        } else {
            ++i;
        }
    }
    // Without a match the text keeps its buffer, and nothing has been allocated.
    if (!replaced)
        return;
    out.append(text, from, Text::npos);
    text = std::move(out);
}

bool Contains(TextView text, char16_t ch)
{
    return text.find(ch) != TextView::npos;
}

}
