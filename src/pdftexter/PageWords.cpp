#include "PageWords.h"

#include <cwctype>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace orv::pdftexter {

namespace {

// Gaps are measured in heights of the boxes around them (a box is about 0.9 of its font's
// size high). The engine's own break is 0.1 of the font size.
constexpr double BreakGap = 0.1;
// A gap this wide is a word gap whatever the line's other gaps: fonts' spaces are wider.
constexpr double SureGap = 0.18;
// A narrower gap breaks only when it is not narrow beside the line's usual word gap.
constexpr double ShareOfWordGap = 0.4;
// Letters set apart that the engine drew in groups ("Élo" "die", "ROYER-DELO" "RME"): a gap
// between letters below this width, at most this share of the line's usual word gap, is inside
// a word when that usual gap is a space the letters' spacing widened, not a column's edge (a
// name and a title beside it: a narrow font's space is about a fifth of a height).
constexpr double LetterSpacedGap = 0.24;
constexpr double ShareOfLetterSpacedGap = 0.33;
constexpr double WidenedSpace = 1.2;
// Groups of letters a kern drew together inside letters set apart are this long at most.
constexpr std::size_t KernedGroup = 3;
// Boxes of one glyph in a row that make letters set apart.
constexpr std::size_t SpreadLetters = 4;
// A line of the page cut by the reading order: this many pieces at least, so that a date
// column set a space's width beside its text keeps its own line.
constexpr std::size_t CutPieces = 3;
// A gap this narrow between two pieces is a space, even stretched by justification.
constexpr double SpaceGap = 0.6;
// Wider gaps join pieces only as the even gaps of a justified line, up to this width; a
// justified line has three words at least, and its gaps differ by this share at most.
constexpr double JustifiedGap = 4;
constexpr double EvenGaps = 0.1;

struct Span {
    double begin, end;  // along the line
    double low, high;   // across it
};

// The box's extent along its line and across it, whatever its rotation.
Span spanOf(const TextBox& b)
{
    switch (b.rotation & 3) {
    case 1:
        return {b.top, b.bottom, b.left, b.right};
    case 2:
        return {-b.right, -b.left, b.top, b.bottom};
    case 3:
        return {-b.bottom, -b.top, b.left, b.right};
    default:
        return {b.left, b.right, b.top, b.bottom};
    }
}

std::size_t glyphCount(TextView text)
{
    std::size_t n = 0;
    for (const char16_t c : text)
        if (c < 0xDC00 || c > 0xDFFF)
            ++n;
    return n;
}

bool sameLine(const TextBox& previous, const TextBox& box)
{
    if ((previous.rotation & 3) != (box.rotation & 3))
        return false;
    const Span a = spanOf(previous);
    const Span b = spanOf(box);
    const double height = std::min(a.high - a.low, b.high - b.low);
    const double overlap = std::min(a.high, b.high) - std::max(a.low, b.low);
    if (height <= 0 || overlap < 0.5 * height)
        return false;
    // The reading goes on along the line, never back over it.
    return b.begin >= a.end - 0.5 * std::max(a.high - a.low, b.high - b.low);
}

// A capital letter of the Latin-1, Latin Extended-A, Greek and Cyrillic letters.
bool isCapital(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return true;
    if (c >= 0xC0 && c <= 0xDE)
        return c != 0xD7;
    if (c >= 0x100 && c <= 0x17F)
        return !(c & 1);
    return (c >= 0x391 && c <= 0x3A9) || (c >= 0x410 && c <= 0x42F);
}

// Which gaps between the boxes [first, last] of one line are word gaps; `gaps` gets their
// widths, in heights of the boxes on either side, and `apart` tells the gaps inside a word of
// letters set apart.
std::vector<bool> wordGaps(const std::vector<TextBox>& boxes, std::size_t first, std::size_t last,
                           std::vector<double>& gaps, std::vector<bool>& apart)
{
    const std::size_t count = last - first;  // gaps
    gaps.assign(count, 0);
    apart.assign(count, false);
    for (std::size_t g = 0; g < count; ++g) {
        const Span a = spanOf(boxes[first + g]);
        const Span b = spanOf(boxes[first + g + 1]);
        const double height = std::max(a.high - a.low, b.high - b.low);
        gaps[g] = height > 0 ? std::max(0.0, (b.begin - a.end) / height) : 1.0;
    }

    // The engine's break, one tenth of a height, first.
    std::vector<bool> breaks(count);
    for (std::size_t g = 0; g < count; ++g)
        breaks[g] = gaps[g] > BreakGap;

    // Letters set apart: four boxes or more of one glyph each in a row (a word of single
    // letters is rarely followed by three more), and the pairs a kern drew together inside
    // them ("E D U C AT I O N": the A and the T kerned, the other letters spaced). Their own
    // gaps are the measure there: a word gap is wider than the letters' gap by the engine's
    // break.
    // A kerned pair counts among capitals only: "il y a à faire" is words of one letter.
    const auto capitals = [](TextView t) { return std::all_of(t.begin(), t.end(), isCapital); };
    const auto inRun = [&](std::size_t b, bool capitalRun) {
        const std::size_t n = glyphCount(boxes[b].text);
        return n == 1 || (n == 2 && capitalRun && capitals(boxes[b].text));
    };
    // Two letters a kern drew together may open a long run of letters alone ("Te c h n i c i
    // e n n e"): five letters alone follow them.
    const auto opensLongRun = [&](std::size_t b) {
        if (glyphCount(boxes[b].text) != 2 || b + 5 > last)
            return false;
        for (std::size_t a = b + 1; a <= b + 5; ++a)
            if (glyphCount(boxes[a].text) != 1)
                return false;
        return true;
    };
    // The letters' gap of the line's runs of letters set apart, when it has one.
    double lettersGap = -1;
    std::size_t k = first;
    while (k <= last) {
        const bool capitalRun = capitals(boxes[k].text);
        if (!inRun(k, capitalRun) && !opensLongRun(k)) {
            ++k;
            continue;
        }
        std::size_t end = k;
        while (end + 1 <= last && inRun(end + 1, capitalRun && capitals(boxes[end + 1].text)))
            ++end;
        std::size_t single = 0;
        for (std::size_t b = k; b <= end; ++b)
            single += glyphCount(boxes[b].text) == 1 ? 1 : 0;
        if (end - k + 1 >= SpreadLetters && single >= SpreadLetters - 1) {
            std::vector<double> inside(gaps.begin() + std::ptrdiff_t(k - first), gaps.begin() + std::ptrdiff_t(end - first));
            std::nth_element(inside.begin(), inside.begin() + std::ptrdiff_t(inside.size() / 2), inside.end());
            const double letters = inside[inside.size() / 2];
            for (std::size_t g = k - first; g < end - first; ++g) {
                breaks[g] = gaps[g] > letters + BreakGap;
                apart[g] = !breaks[g];
            }
            lettersGap = std::max(lettersGap, letters);
        }
        k = end + 1;
    }
    // On a line of letters set apart, a few letters alone or a group a kern drew together beside
    // them are set apart the same way ("L é a ROY E R - D E L O R M E"): a gap between two such
    // short boxes no wider than the letters' is inside a word too.
    const auto letterAt = [&](std::size_t b, bool end) {
        const Text& t = boxes[b].text;
        return !t.empty() && isLetter(end ? t.back() : t.front());
    };
    const auto shortBox = [&](std::size_t b) { return glyphCount(boxes[b].text) <= KernedGroup; };
    for (std::size_t g = 0; lettersGap >= 0 && g < count; ++g) {
        if (breaks[g] && gaps[g] <= lettersGap + BreakGap && shortBox(first + g) && shortBox(first + g + 1)
            && letterAt(first + g, true) && letterAt(first + g + 1, false)) {
            breaks[g] = false;
            apart[g] = true;
        }
    }

    // A gap much narrower than the line's word gaps is a kern inside a word.
    std::vector<double> wordGapWidths;
    for (std::size_t g = 0; g < count; ++g)
        if (breaks[g])
            wordGapWidths.push_back(gaps[g]);
    if (wordGapWidths.size() < 2)
        return breaks;
    std::nth_element(wordGapWidths.begin(), wordGapWidths.begin() + std::ptrdiff_t(wordGapWidths.size() / 2),
                     wordGapWidths.end());
    const double usual = wordGapWidths[wordGapWidths.size() / 2];
    for (std::size_t g = 0; g < count; ++g) {
        if (!breaks[g])
            continue;
        if (gaps[g] < LetterSpacedGap && gaps[g] < ShareOfLetterSpacedGap * usual && usual <= WidenedSpace
            && letterAt(first + g, true) && letterAt(first + g + 1, false)) {
            breaks[g] = false;
            apart[g] = true;
        } else if (gaps[g] < SureGap && gaps[g] < ShareOfWordGap * usual) {
            breaks[g] = false;
        }
    }
    return breaks;
}

void addLine(std::vector<PageLine>& lines, const std::vector<TextBox>& boxes, std::size_t first, std::size_t last)
{
    std::vector<double> gaps;
    std::vector<bool> apart;
    const std::vector<bool> breaks = wordGaps(boxes, first, last, gaps, apart);
    PageLine line;
    for (std::size_t k = first; k <= last; ++k) {
        const TextBox& b = boxes[k];
        if (k == first || breaks[k - first - 1]) {
            line.words.push_back({b.text, k, k, b.left, b.top, b.right, b.bottom, k == first ? 0 : gaps[k - first - 1]});
            continue;
        }
        PageWord& w = line.words.back();
        w.lettersApart = w.lettersApart || apart[k - first - 1];
        w.text += b.text;
        w.last = k;
        w.left = std::min(w.left, b.left);
        w.top = std::min(w.top, b.top);
        w.right = std::max(w.right, b.right);
        w.bottom = std::max(w.bottom, b.bottom);
    }
    lines.push_back(std::move(line));
}


bool isSmallLetter(char16_t c)
{
    if (c >= u'a' && c <= u'z')
        return true;
    if (c >= 0xDF && c <= 0xFF)
        return c != 0xF7;
    if (c >= 0x100 && c <= 0x17F)
        return c & 1;  // Latin Extended-A pairs a capital and its small letter, small second
    return (c >= 0x3B1 && c <= 0x3C9) || (c >= 0x430 && c <= 0x45F);
}


bool isLetterOf(char16_t c) { return isCapital(c) || isSmallLetter(c); }

// Where `word` stands in `text` as a whole word (no letter touching it), from `from` on.
std::size_t findWord(TextView text, TextView word, std::size_t from = 0)
{
    for (std::size_t at = text.find(word, from); at != TextView::npos; at = text.find(word, at + 1)) {
        const bool before = at == 0 || !isLetterOf(text[at - 1]);
        const std::size_t end = at + word.size();
        if (before && (end == text.size() || !isLetterOf(text[end])))
            return at;
    }
    return TextView::npos;
}

// Where `word` stands in `text` at a word's start (no letter before it), from `from` on.
std::size_t findWordStart(TextView text, TextView word, std::size_t from = 0)
{
    for (std::size_t at = text.find(word, from); at != TextView::npos; at = text.find(word, at + 1))
        if (at == 0 || !isLetterOf(text[at - 1]))
            return at;
    return TextView::npos;
}

// The lines of a CR LF text, as views into it.
std::vector<TextView> crLfLines(TextView text)
{
    std::vector<TextView> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(u"\r\n", start);
        if (end == TextView::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
}

// How a piece of a line between spaces counts in a run of letters set apart: a letter
// alone (perhaps with a sign before or after it: "(M", "d,"), a sign alone, or neither.
enum class Piece { Letter, Sign, Other };

Piece pieceKind(TextView piece)
{
    std::size_t letters = 0;
    for (const char16_t c : piece)
        if (isLetter(c))
            ++letters;
    if (letters == 1 && piece.size() <= 3)
        return Piece::Letter;
    if (letters == 0 && piece.size() == 1)
        return Piece::Sign;
    return Piece::Other;
}

// Runs of three letters or more each alone, one space apart ("M a r c h a n d"), and runs of
// twenty letters or more without a break. Calls `run(begin, end)` with each, in order.
template <typename Each>
bool eachDoubtfulRun(TextView line, Each&& run)
{
    std::size_t i = 0;
    const std::size_t n = line.size();
    std::size_t spreadBegin = 0, spreadEnd = 0, spreadLetters = 0;
    bool inSpread = false;
    auto closeSpread = [&] {
        const bool found = inSpread && spreadLetters >= 3;
        if (found && !run(spreadBegin, spreadEnd))
            return false;
        inSpread = false;
        spreadLetters = 0;
        return true;
    };
    while (i < n) {
        if (line[i] == u' ') {
            ++i;
            continue;
        }
        const std::size_t begin = i;
        std::size_t letters = 0, longest = 0;
        while (i < n && line[i] != u' ') {
            letters = isLetter(line[i]) ? letters + 1 : 0;
            longest = std::max(longest, letters);
            ++i;
        }
        Piece kind = longest >= 20 ? Piece::Other : pieceKind(line.substr(begin, i - begin));
        // Two or three letters a kern drew together go on letters set apart ("E D U C AT I O N",
        // "D A S I LVA"), or open them ("Fr a n ç o i s"): the page's words tell whether the run
        // is one word.
        const std::size_t length = i - begin;
        const bool kerned = (length == 2 || length == 3)
                            && std::all_of(line.begin() + std::ptrdiff_t(begin), line.begin() + std::ptrdiff_t(i), isLetter);
        const auto letterAloneAt = [&](std::size_t at) {
            return at < n && isLetter(line[at]) && (at + 1 == n || line[at + 1] == u' ');
        };
        if (kerned && inSpread && begin == spreadEnd + 1)
            kind = Piece::Letter;
        else if (kerned && !inSpread && i < n && line[i] == u' ' && letterAloneAt(i + 1) && letterAloneAt(i + 3)
                 && line[i + 2] == u' ')
            kind = Piece::Letter;
        // Letters set apart are parted by one space; a wider blank is a column's edge.
        if (inSpread && (kind == Piece::Other || begin != spreadEnd + 1) && !closeSpread())
            return false;
        if (kind == Piece::Letter || (kind == Piece::Sign && inSpread)) {
            if (!inSpread) {
                inSpread = true;
                spreadBegin = begin;
            }
            // A sign ends the run only when a letter follows it.
            if (kind == Piece::Letter) {
                spreadEnd = i;
                ++spreadLetters;
            } else if (i + 1 < n && line[i] == u' ' && isLetter(line[i + 1])) {
                spreadEnd = i;
            }
            continue;
        }
        if (longest >= 20 && !run(begin, i))
            return false;
    }
    return closeSpread();
}

// The words of the page as its glyphs' places make them. A doubtful run is the same letters
// cut otherwise: it is cut again into the fewest of these words that make it up.
class PageWords {
public:
    explicit PageWords(const std::vector<PageLine>& lines)
    {
        for (const PageLine& line : lines) {
            for (const PageWord& word : line.words) {
                if (word.text.empty())
                    continue;
                longest_ = std::max(longest_, word.text.size());
                words_.insert(word.text);
            }
        }
    }

    // The run written with the page's words; nothing when they cannot make it up.
    std::optional<Text> respaced(TextView run) const
    {
        Text key;
        key.reserve(run.size());
        for (const char16_t c : run)
            if (c != u' ')
                key.push_back(c);
        const std::size_t n = key.size();
        if (n == 0)
            return std::nullopt;
        // fewest[i]: the fewest words that make up the first i letters; cut[i]: where the
        // last of them begins.
        constexpr std::size_t none = std::numeric_limits<std::size_t>::max();
        std::vector<std::size_t> fewest(n + 1, none), cut(n + 1, 0);
        fewest[0] = 0;
        Text piece;
        std::vector<bool> glued(n + 1, false);  // the last piece is a sign glued to what precedes
        for (std::size_t end = 1; end <= n; ++end) {
            // A sign that no word holds goes with the word before it ("Marchand" and ",").
            if (!isLetter(key[end - 1]) && fewest[end - 1] != none && fewest[end - 1] < fewest[end]) {
                fewest[end] = fewest[end - 1];
                cut[end] = end - 1;
                glued[end] = true;
            }
            const std::size_t from = end > longest_ ? end - longest_ : 0;
            for (std::size_t begin = from; begin < end; ++begin) {
                if (fewest[begin] == none || fewest[begin] + 1 >= fewest[end])
                    continue;
                piece.assign(key, begin, end - begin);
                if (words_.count(piece)) {
                    fewest[end] = fewest[begin] + 1;
                    cut[end] = begin;
                    glued[end] = false;
                }
            }
        }
        if (fewest[n] == none)
            return std::nullopt;
        std::vector<std::size_t> ends;
        for (std::size_t at = n; at > 0; at = cut[at])
            ends.push_back(at);
        Text out;
        out.reserve(n + ends.size());
        std::size_t begin = 0;
        for (std::size_t k = ends.size(); k-- > 0;) {
            const std::size_t end = ends[k];
            if (!out.empty() && !glued[end])
                out.push_back(u' ');
            out.append(key, begin, end - begin);
            begin = end;
        }
        return out;
    }

    bool holds(const Text& word) const { return words_.count(word) != 0; }

private:
    std::unordered_set<Text> words_;
    std::size_t longest_ = 0;
};

std::size_t trimmedLength(TextView line)
{
    std::size_t n = line.size();
    while (n > 0 && line[n - 1] == u' ')
        --n;
    std::size_t b = 0;
    while (b < n && line[b] == u' ')
        ++b;
    return n - b;
}

// The words [from, to) of a line whose letters are those of a piece of an engine line, its
// spaces aside: `to`, or nothing when the piece does not end where a word ends.
std::optional<std::size_t> piecePlace(const PageLine& line, std::size_t from, TextView piece)
{
    const std::vector<PageWord>& words = line.words;
    std::size_t w = from, at = 0;
    bool any = false;
    for (const char16_t c : piece) {
        if (c == u' ')
            continue;
        while (w < words.size() && at >= words[w].text.size()) {
            ++w;
            at = 0;
        }
        if (w >= words.size() || words[w].text[at] != c)
            return std::nullopt;
        ++at;
        any = true;
    }
    if (!any || at != words[w].text.size())
        return std::nullopt;
    return w + 1;
}

TextView trimSpaces(TextView text)
{
    std::size_t b = 0, e = text.size();
    while (b < e && text[b] == u' ')
        ++b;
    while (e > b && text[e - 1] == u' ')
        --e;
    return text.substr(b, e - b);
}

TextView firstPiece(TextView line)
{
    line = trimSpaces(line);
    return line.substr(0, line.find(u' '));
}

// Whether the gaps between the words [first, last] of a line are those of a justified line:
// two at least, all about as wide.
bool evenGaps(const PageLine& line, std::size_t first, std::size_t last)
{
    if (last < first + 2)
        return false;
    std::vector<double> gaps;
    for (std::size_t w = first + 1; w <= last; ++w)
        gaps.push_back(line.words[w].gapBefore);
    std::nth_element(gaps.begin(), gaps.begin() + std::ptrdiff_t(gaps.size() / 2), gaps.end());
    const double usual = gaps[gaps.size() / 2];
    for (std::size_t w = first + 1; w <= last; ++w)
        if (std::abs(line.words[w].gapBefore - usual) > EvenGaps * usual)
            return false;
    return true;
}

} // namespace

Text PageLine::text() const
{
    Text out;
    for (const PageWord& w : words) {
        if (!out.empty())
            out.push_back(u' ');
        out += w.text;
    }
    return out;
}

std::vector<PageLine> BuildLines(const std::vector<TextBox>& boxes)
{
    std::vector<PageLine> lines;
    std::size_t first = 0;
    for (std::size_t k = 1; k <= boxes.size(); ++k) {
        if (k < boxes.size() && sameLine(boxes[k - 1], boxes[k]))
            continue;
        if (first < k)
            addLine(lines, boxes, first, k - 1);
        first = k;
    }
    return lines;
}


bool LineLook::mayHoldDoubtfulRun()
{
    if (pieceLetters_ == 1 && pieceLength_ <= 3)
        ++lone_;
    // Three pieces of one letter at least, or twenty letters in a row.
    const bool may = long_ || lone_ >= 3;
    *this = LineLook();
    return may;
}

bool HasDoubtfulWords(TextView line)
{
    LineLook look;
    for (const char16_t c : line)
        look.add(c);
    if (!look.mayHoldDoubtfulRun())
        return false;
    bool found = false;
    eachDoubtfulRun(line, [&](std::size_t, std::size_t) {
        found = true;
        return false;  // the first one is enough
    });
    return found;
}

Text RespaceDoubtfulRuns(TextView text, const std::vector<PageLine>& lines, bool keepWidths)
{
    const PageWords page(lines);
    Text out;
    out.reserve(text.size());
    const std::vector<TextView> textLines = crLfLines(text);
    for (std::size_t l = 0; l < textLines.size(); ++l) {
        if (l > 0)
            out.append(u"\r\n");
        const TextView line = textLines[l];
        if (!HasDoubtfulWords(line)) {
            out.append(line);
            continue;
        }
        Text rebuilt;
        std::size_t done = 0;
        std::vector<std::pair<std::size_t, std::size_t>> runs;
        eachDoubtfulRun(line, [&](std::size_t begin, std::size_t end) {
            runs.emplace_back(begin, end);
            return true;
        });
        for (const auto& [begin, end] : runs) {
            const std::optional<Text> respaced = page.respaced(line.substr(begin, end - begin));
            if (!respaced)
                continue;
            rebuilt.append(line.substr(done, begin - done));
            rebuilt.append(*respaced);
            done = end;
            const std::size_t width = end - begin;
            if (keepWidths && respaced->size() < width) {
                rebuilt.append(width - respaced->size(), u' ');
            } else if (keepWidths && respaced->size() > width) {
                // A longer run takes the blanks after it, keeping one.
                std::size_t extra = respaced->size() - width;
                while (extra > 0 && done + 1 < line.size() && line[done] == u' ' && line[done + 1] == u' ') {
                    ++done;
                    --extra;
                }
            }
        }
        rebuilt.append(line.substr(done));
        out.append(rebuilt);
    }
    return out;
}

Text JoinSplitWords(TextView text, const std::vector<PageLine>& lines, bool keepWidths)
{
    // Words of letters set apart, and words the engine itself reads as one box in its reading
    // order ("poids" of a letter-spaced title, which the content order gives as "p oids"). A
    // word made of several boxes otherwise may be a narrow font's space beside a column's edge
    // read as a kern, where the engine's space is right.
    std::unordered_set<Text> apart;
    for (const PageLine& line : lines)
        for (const PageWord& word : line.words)
            if (word.lettersApart || word.first == word.last)
                apart.insert(word.text);
    if (apart.empty())
        return Text(text);
    const PageWords page(lines);
    // The longest word the pieces may make up, in pieces.
    constexpr std::size_t kMostPieces = 4;
    constexpr std::size_t kShortestWord = 4;
    Text out;
    out.reserve(text.size());
    std::vector<std::pair<std::size_t, std::size_t>> pieces;  // [begin, end) in the line
    Text word;
    const std::vector<TextView> textLines = crLfLines(text);
    for (std::size_t l = 0; l < textLines.size(); ++l) {
        if (l > 0)
            out.append(u"\r\n");
        const TextView line = textLines[l];
        pieces.clear();
        for (std::size_t i = 0; i < line.size();) {
            if (line[i] == u' ') {
                ++i;
                continue;
            }
            const std::size_t begin = i;
            while (i < line.size() && line[i] != u' ')
                ++i;
            pieces.emplace_back(begin, i);
        }
        std::size_t done = 0;
        for (std::size_t p = 0; p + 1 < pieces.size(); ++p) {
            // Pieces one space apart, a letter on either side of each cut.
            std::size_t last = p;
            while (last + 1 < pieces.size() && last + 1 < p + kMostPieces && pieces[last + 1].first == pieces[last].second + 1
                   && isLetter(line[pieces[last].second - 1]) && isLetter(line[pieces[last + 1].first]))
                ++last;
            const auto pieceText = [&](std::size_t k) {
                return Text(line.substr(pieces[k].first, pieces[k].second - pieces[k].first));
            };
            for (; last > p; --last) {
                word.clear();
                for (std::size_t k = p; k <= last; ++k)
                    word.append(line.substr(pieces[k].first, pieces[k].second - pieces[k].first));
                if (word.size() >= kShortestWord && apart.count(word) && !page.holds(pieceText(p))
                    && !page.holds(pieceText(last)))
                    break;
            }
            if (last == p)
                continue;
            out.append(line.substr(done, pieces[p].first - done));
            out.append(word);
            if (keepWidths)
                out.append(last - p, u' ');
            done = pieces[last].second;
            p = last;
        }
        out.append(line.substr(done));
    }
    return out;
}

Text PartGluedWords(TextView text, const std::vector<PageLine>& lines)
{
    const PageWords page(lines);
    Text out;
    out.reserve(text.size() + 16);
    Text piece, left, right;
    const std::vector<TextView> textLines = crLfLines(text);
    for (std::size_t l = 0; l < textLines.size(); ++l) {
        if (l > 0)
            out.append(u"\r\n");
        const TextView line = textLines[l];
        for (std::size_t i = 0; i < line.size();) {
            if (line[i] == u' ') {
                out.push_back(line[i++]);
                continue;
            }
            std::size_t end = i;
            while (end < line.size() && line[end] != u' ')
                ++end;
            piece.assign(line.substr(i, end - i));
            i = end;
            // Where the halves may meet: a small letter and a capital, or anywhere in a word of
            // capitals, whose letters a kern never sets apart.
            bool mixed = false, capitals = true;
            for (std::size_t k = 1; k < piece.size(); ++k)
                mixed = mixed || (isSmallLetter(piece[k - 1]) && isCapital(piece[k]));
            for (const char16_t c : piece)
                capitals = capitals && !isSmallLetter(c);
            std::size_t cut = 0;
            if ((mixed || capitals) && piece.size() >= 4 && !page.holds(piece)) {
                for (std::size_t k = 2; k + 2 <= piece.size() && cut == 0; ++k) {
                    if (!isLetter(piece[k - 1]) || !isLetter(piece[k]) || (!capitals && !(isSmallLetter(piece[k - 1]) && isCapital(piece[k]))))
                        continue;
                    left.assign(piece, 0, k);
                    right.assign(piece, k);
                    if (page.holds(left) && page.holds(right))
                        cut = k;
                }
            }
            if (cut == 0) {
                out.append(piece);
                continue;
            }
            out.append(piece, 0, cut);
            out.push_back(u' ');
            out.append(piece, cut);
        }
    }
    return out;
}

Text JoinCutLines(TextView text, const std::vector<PageLine>& lines)
{
    // Where each word of the page stands, by its text: a piece begins with one of them.
    std::unordered_map<TextView, std::vector<std::pair<std::size_t, std::size_t>>> places;
    for (std::size_t l = 0; l < lines.size(); ++l)
        for (std::size_t w = 0; w < lines[l].words.size(); ++w)
            places[lines[l].words[w].text].emplace_back(l, w);

    // A way the pieces read so far can stand on the page: words [first, next) of a line.
    struct Reading {
        std::size_t line, first, next;
    };
    const std::vector<TextView> textLines = crLfLines(text);
    const std::size_t count = textLines.size();
    // The next line holding text: the reading order sets a blank line between its blocks,
    // and the pieces of one line may stand in blocks of their own.
    auto nextPiece = [&](std::size_t k) {
        if (k + 1 < count && trimSpaces(textLines[k + 1]).empty())
            ++k;
        return k + 1;
    };
    Text out;
    out.reserve(text.size());
    std::size_t written = 0;  // the lines before it are in `out`
    bool started = false;
    auto write = [&](TextView line) {
        if (started)
            out.append(u"\r\n");
        out.append(line);
        started = true;
    };
    auto writeUpTo = [&](std::size_t end) {
        for (; written < end; ++written)
            write(textLines[written]);
    };

    std::vector<Reading> readings, further;
    std::vector<std::size_t> pieces;  // the lines of a cut line, and the word each begins with
    std::vector<std::size_t> starts;
    std::size_t i = 0;
    while (i < count) {
        readings.clear();
        if (const auto found = places.find(firstPiece(textLines[i])); found != places.end()) {
            for (const auto& [l, w] : found->second)
                if (const std::optional<std::size_t> next = piecePlace(lines[l], w, textLines[i]))
                    readings.push_back({l, w, *next});
        }
        // The next pieces go on along the same line of the page, word after word.
        pieces.assign(1, i);
        while (!readings.empty() && nextPiece(pieces.back()) < count) {
            const TextView piece = textLines[nextPiece(pieces.back())];
            further.clear();
            for (const Reading& r : readings) {
                const PageLine& line = lines[r.line];
                if (r.next >= line.words.size() || line.words[r.next].gapBefore > JustifiedGap)
                    continue;
                if (const std::optional<std::size_t> next = piecePlace(line, r.next, piece))
                    further.push_back({r.line, r.first, *next});
            }
            if (further.empty())
                break;
            readings.swap(further);
            pieces.push_back(nextPiece(pieces.back()));
        }
        if (pieces.size() < CutPieces) {
            ++i;
            continue;
        }

        // The pieces are words of one line: they join where their gap is a space, or when
        // all the gaps between them are a justified line's.
        const Reading& r = readings.front();
        const PageLine& line = lines[r.line];
        const bool justified = evenGaps(line, r.first, r.next - 1);
        starts.clear();
        for (std::size_t k = 0, w = r.first; k < pieces.size(); ++k) {
            starts.push_back(w);
            w = *piecePlace(line, w, textLines[pieces[k]]);
        }
        std::size_t group = 0;  // the first piece of the group being read
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            if (k + 1 < pieces.size() && (justified || line.words[starts[k + 1]].gapBefore <= SpaceGap))
                continue;
            if (k + 1 - group >= CutPieces) {
                writeUpTo(pieces[group]);
                Text joined;
                for (std::size_t g = group; g <= k; ++g) {
                    if (g > group)
                        joined.push_back(u' ');
                    joined.append(trimSpaces(textLines[pieces[g]]));
                }
                write(joined);
                written = pieces[k] + 1;
            }
            group = k + 1;
        }
        i = pieces.back() + 1;
    }
    writeUpTo(count);
    return out;
}

namespace {

// The word of `line` that ends at `end`, or begins at `start`.
TextView lastWord(TextView line, std::size_t end)
{
    std::size_t start = end;
    while (start > 0 && line[start - 1] != u' ')
        --start;
    return line.substr(start, end - start);
}

TextView firstWord(TextView line, std::size_t start)
{
    std::size_t end = line.find(u' ', start);
    return line.substr(start, (end == TextView::npos ? line.size() : end) - start);
}

bool holdsAt(TextView word) { return word.find(u'@') != TextView::npos; }

char16_t lowerCase(char16_t c) { return char16_t(std::towlower(wint_t(c))); }
char16_t upperCase(char16_t c) { return char16_t(std::towupper(wint_t(c))); }

// A letter as an e-mail address writes it: in small letters, without its accent ("François"
// is "francois" in "jean-francois.legoff@…").
char16_t addressLetter(char16_t c)
{
    if (c < 0xC0 || c > 0xFF)
        return lowerCase(c);
    // Latin-1's letters from À to ÿ, capitals then small letters; '*' for × and ÷, 's' for ß.
    static constexpr char16_t kBase[] = u"aaaaaaaceeeeiiiidnooooo*ouuuuyts"
                                        u"aaaaaaaceeeeiiiidnooooo*ouuuuyty";
    return kBase[c - 0xC0];
}

// The page's text in small letters, made the first time a compound is looked for: a
// compound that the page writes whole somewhere ("Beaumont-Delorme" on the name line) keeps
// its hyphen where a line cuts it. A page of cut addresses looks for a few only, each look
// reading the whole page.
class CompoundLook {
public:
    explicit CompoundLook(TextView text) : text_(text) {}
    bool holds(TextView compound)
    {
        if (++looks_ > kMostLooks)
            return false;
        if (lower_.empty()) {
            lower_.reserve(text_.size());
            for (char16_t c : text_)
                lower_.push_back(addressLetter(c));
        }
        Text word;
        for (char16_t c : compound)
            word.push_back(addressLetter(c));
        if (lower_.find(word) != Text::npos)
            return true;
        // A hyphen the address holds between two words the page writes: a first name run into
        // a compound surname ("margauxdubois-" / "lambert@…" under "DUBOIS-LAMBERT"), or the
        // first name and the surname ("jordan-" / "vasseur@…" under "Jordan VASSEUR").
        if (const std::size_t cut = word.find(u'-'); cut != Text::npos && cut > 0 && cut + 1 < word.size()) {
            const bool after = writesWord(TextView(word).substr(cut + 1));
            for (std::size_t length = std::min<std::size_t>(cut, 30); length >= 3; --length) {
                const TextView end = TextView(word).substr(cut - length);
                if (writesWord(end, true) || (after && length >= 4 && writesWord(end.substr(0, length))))
                    return true;
            }
        }
        // A surname a narrow column cut at its hyphen too ("BRUNET-" over "LECOMTE", or
        // "Brunet-" over "Lecomte"): the halves with their capitals, so that the address being
        // joined is not taken for it.
        const std::size_t hyphen = word.find(u'-');
        if (hyphen == Text::npos || hyphen + 1 >= word.size())
            return false;
        Text proper = word, capitals = word;
        proper.insert(hyphen + 1, u"\r\n");
        capitals.insert(hyphen + 1, u"\r\n");
        proper[0] = upperCase(proper[0]);
        proper[hyphen + 3] = upperCase(proper[hyphen + 3]);
        for (char16_t& c : capitals)
            c = upperCase(c);
        return text_.find(proper) != TextView::npos || text_.find(capitals) != TextView::npos;
    }

private:
    // Whether the page's small-letter text holds `w` as a word of its own: not a half of a
    // word cut at a hyphen ("chau-" / "vin" of a surname a line's end cut as the address is),
    // unless `w` is a compound itself.
    bool writesWord(TextView w, bool compound = false) const
    {
        // A hyphen between letters parts the words of a compound ("marchand-vidal"); one before
        // a line's end cuts a word.
        const auto apartAfter = [&](std::size_t end) {
            if (end == lower_.size())
                return true;
            const char16_t c = lower_[end];
            if (c == u'-')
                return compound || (end + 1 < lower_.size() && isLetter(lower_[end + 1]));
            return !isLetter(c);
        };
        const auto apartBefore = [&](std::size_t at) {
            if (at == 0)
                return true;
            const char16_t c = lower_[at - 1];
            if (c == u'-')
                return compound || (at >= 2 && isLetter(lower_[at - 2]));
            return !isLetter(c);
        };
        for (std::size_t at = lower_.find(w); at != Text::npos; at = lower_.find(w, at + 1)) {
            const bool afterCut = at >= 3 && lower_[at - 1] == u'\n' && lower_[at - 3] == u'-';
            if (apartBefore(at) && !afterCut && apartAfter(at + w.size()))
                return true;
        }
        return false;
    }

    static constexpr int kMostLooks = 16;
    TextView text_;
    Text lower_;
    int looks_ = 0;
};

// The letters that end `line` at `end`, or open it from `start`.
TextView lettersBefore(TextView line, std::size_t end)
{
    std::size_t start = end;
    while (start > 0 && isLetter(line[start - 1]))
        --start;
    return line.substr(start, end - start);
}

TextView lettersFrom(TextView line, std::size_t start)
{
    std::size_t end = start;
    while (end < line.size() && isLetter(line[end]))
        ++end;
    return line.substr(start, end - start);
}

}

Text JoinHyphenatedLines(TextView text, bool addressesOnly)
{
    // Most pages have no line ending with a hyphen: found in one pass, nothing is copied.
    std::vector<std::size_t> starts{0};  // of each line
    bool candidate = false;
    for (std::size_t at = text.find(u'\r'); at != TextView::npos; at = text.find(u'\r', at + 1)) {
        if (at + 1 >= text.size() || text[at + 1] != u'\n')
            continue;
        std::size_t end = at;
        while (end > starts.back() && text[end - 1] == u' ')
            --end;
        if (end >= starts.back() + 2 && isHyphen(text[end - 1]))
            candidate = true;
        starts.push_back(at + 2);
    }
    if (!candidate)
        return Text(text);

    const std::size_t count = starts.size();
    std::vector<Text> lines(count);
    std::vector<std::size_t> widths(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t end = i + 1 < count ? starts[i + 1] - 2 : text.size();
        lines[i] = Text(text.substr(starts[i], end - starts[i]));
        widths[i] = trimmedLength(lines[i]);
    }

    std::vector<bool> gone(count, false);  // a line whose only word went up to the line before
    CompoundLook compounds(text);
    // From the last line up, so that an address cut twice ("marie-" / "christine.beaumont-" /
    // "delorme@…") is whole again when its first line is read.
    for (std::size_t i = count - 1; i-- > 0;) {
        Text& line = lines[i];
        std::size_t end = line.size();
        while (end > 0 && line[end - 1] == u' ')
            --end;
        if (end < 2 || !isHyphen(line[end - 1]) || !isLetter(line[end - 2]))
            continue;
        Text& next = lines[i + 1];
        std::size_t start = 0;
        while (start < next.size() && next[start] == u' ')
            ++start;
        if (start >= next.size() || !isSmallLetter(next[start]))
            continue;
        // An e-mail address has no blank: cut at a line's end, wherever it stands (a narrow
        // side column is no wider than the address), its halves are one word again.
        const bool address = holdsAt(lastWord(line, end - 1)) || holdsAt(firstWord(next, start));
        if (addressesOnly && !address)
            continue;
        // A line cut by the margin is about as wide as the lines around it; a short line
        // ending with a hyphen ("Jean-") ends there.
        std::size_t widest = 0;
        for (std::size_t k = i >= 2 ? i - 2 : 0; k <= i + 2 && k < count; ++k)
            if (k != i)
                widest = std::max(widest, widths[k]);
        if (!address && widths[i] * 10 < widest * 7)
            continue;
        std::size_t wordEnd = next.find(u' ', start);
        if (wordEnd == Text::npos)
            wordEnd = next.size();
        // TeX breaks an address at its own hyphens as well as inside its words: a compound
        // the page writes whole elsewhere keeps its hyphen.
        Text compound(lettersBefore(line, end - 1));
        compound.push_back(u'-');
        compound.append(lettersFrom(next, start));
        const bool keepHyphen = address && compounds.holds(compound);
        line.resize(keepHyphen ? end : end - 1);
        line.append(next, start, wordEnd - start);
        std::size_t rest = wordEnd;
        while (rest < next.size() && next[rest] == u' ')
            ++rest;
        next.erase(0, rest);
        gone[i + 1] = next.empty();
    }

    Text out;
    out.reserve(text.size());
    bool first = true;
    for (std::size_t i = 0; i < count; ++i) {
        if (gone[i])
            continue;
        if (!first)
            out.append(u"\r\n");
        out.append(lines[i]);
        first = false;
    }
    return out;
}


bool MayHoldCutAddress(TextView text)
{
    if (text.find(u'@') == TextView::npos)
        return false;
    for (std::size_t at = text.find(u'-'); at != TextView::npos; at = text.find(u'-', at + 1))
        if (at > 0 && isLetter(text[at - 1]) && (at + 1 == text.size() || text[at + 1] == u' ' || text[at + 1] == u'\r'))
            return true;
    return false;
}

Text JoinCutAddresses(TextView text, const std::vector<PageLine>& lines)
{
    Text out(text);
    CompoundLook compounds(text);
    // Where a whole word stands in `out`, from `from` on: blanks or line ends around it.
    auto wordAt = [&](TextView word, std::size_t from) -> std::size_t {
        for (std::size_t at = out.find(word, from); at != Text::npos; at = out.find(word, at + 1)) {
            const bool opens = at == 0 || out[at - 1] == u' ' || out[at - 1] == u'\n';
            const std::size_t end = at + word.size();
            const bool closes = end == out.size() || out[end] == u' ' || out[end] == u'\r';
            if (opens && closes)
                return at;
        }
        return Text::npos;
    };
    auto cutHalf = [](TextView w) { return w.size() >= 3 && isHyphen(w.back()) && isLetter(w[w.size() - 2]); };
    // The word that goes on from `cut` of line `l`: just under it, starting at or left of it,
    // as a wrapped line does, with a small letter or a digit.
    auto wordUnder = [&](std::size_t l, const PageWord& cut) -> std::pair<std::size_t, const PageWord*> {
        const double height = cut.bottom - cut.top;
        for (std::size_t m = l + 1; m < lines.size() && m <= l + 3; ++m)
            for (const PageWord& rest : lines[m].words) {
                // A line's words go from left to right.
                if (rest.left > cut.left + height)
                    break;
                const TextView tail(rest.text);
                if (rest.top >= cut.top + height / 2 && rest.top <= cut.bottom + height && !tail.empty()
                    && (isSmallLetter(tail.front()) || (tail.front() >= u'0' && tail.front() <= u'9')))
                    return {m, &rest};
            }
        return {0, nullptr};
    };
    constexpr int kMostAddressLooks = 16;
    constexpr int kMostCutHalves = 256;  // words ending with a hyphen, of a page of text
    constexpr std::size_t kMostParts = 4;
    int looks = 0, halves = 0;
    std::vector<TextView> parts;
    // A line of the boxes may run on into the column beside it ("camille.re- Suivi des
    // dossiers…"): every word of it may be the cut half.
    for (std::size_t l = 0; l + 1 < lines.size(); ++l) {
        for (const PageWord& cut : lines[l].words) {
            if (!cutHalf(cut.text))
                continue;
            if (++halves > kMostCutHalves)
                return out;
            // The address's parts, each under the one before; an address cut twice
            // ("marie-" / "christine.beaumont-" / "delorme@…") has three.
            parts.assign(1, TextView(cut.text));
            bool at = holdsAt(cut.text);
            std::size_t line = l;
            const PageWord* last = &cut;
            while (parts.size() < kMostParts) {
                const auto [m, next] = wordUnder(line, *last);
                if (!next)
                    break;
                parts.push_back(next->text);
                at = at || holdsAt(next->text);
                if (holdsAt(next->text) || !cutHalf(next->text))
                    break;
                line = m;
                last = next;
            }
            if (parts.size() < 2 || !at || cutHalf(parts.back()) || ++looks > kMostAddressLooks)
                continue;
            // The whole address: at each cut, the hyphen stays where the page writes the
            // compound whole.
            Text whole(parts[0]);
            for (std::size_t k = 1; k < parts.size(); ++k) {
                Text compound(lettersBefore(whole, whole.size() - 1));
                compound.push_back(u'-');
                compound.append(lettersFrom(parts[k], 0));
                if (!compounds.holds(compound))
                    whole.pop_back();
                whole.append(parts[k]);
            }
            // The rest in the text: the reading order may have joined its own lines, without
            // their hyphens or with them.
            const std::size_t headAt = wordAt(parts[0], 0);
            if (headAt == Text::npos)
                continue;
            std::size_t restAt = Text::npos;
            Text rest;
            for (const bool keep : {false, true}) {
                rest.clear();
                for (std::size_t k = 1; k < parts.size(); ++k) {
                    if (!rest.empty() && !keep)
                        rest.pop_back();
                    rest.append(parts[k]);
                }
                restAt = wordAt(rest, headAt + parts[0].size());
                if (restAt != Text::npos)
                    break;
            }
            if (restAt == Text::npos)
                continue;
            // The rest leaves its place first (a line it stood alone on goes with it), then
            // the cut half becomes the whole address.
            std::size_t from = restAt, to = restAt + rest.size();
            if (to < out.size() && out[to] == u' ')
                ++to;
            else if (from > 0 && out[from - 1] == u' ')
                --from;
            else if ((from == 0 || out[from - 1] == u'\n') && to + 1 < out.size() && out[to] == u'\r')
                to += 2;
            else if (from >= 2 && out[from - 1] == u'\n' && to == out.size())
                from -= 2;
            out.erase(from, to - from);
            out.replace(headAt, parts[0].size(), whole);
        }
    }
    return out;
}


Text ReadSideColumnFirst(const std::vector<PageLine>& lines)
{
    // Each line's pieces: a line of the boxes that runs on into the column beside it
    // ("E camille.re- Suivi des dossiers…") is cut where a word opens at the body's left.
    struct Piece {
        std::size_t line, first, last;  // words [first, last] of lines[line]
        double left, top, height;
    };
    auto pieceOf = [&](std::size_t l, std::size_t first, std::size_t last) {
        const PageWord& w = lines[l].words[first];
        return Piece{l, first, last, w.left, w.top, w.bottom - w.top};
    };
    std::vector<Piece> pieces;
    for (std::size_t l = 0; l < lines.size(); ++l)
        if (!lines[l].words.empty())
            pieces.push_back(pieceOf(l, 0, lines[l].words.size() - 1));
    if (pieces.size() < 6)
        return {};

    // The two lefts the reading order goes between, line after line, down the page: a side
    // column's and the body's. A move across counts when the next line is lower, by a point
    // at least and a line and a half at most: the two columns' baselines fall between each
    // other. The cells of a table row share their baseline: going from a row's label to its
    // value is no such move, and a table never counts both ways.
    auto toggles = [&](double a, double b) {
        int right = 0, left = 0, rows = 0;
        for (std::size_t k = 0; k + 1 < pieces.size(); ++k) {
            const Piece& p = pieces[k];
            const Piece& q = pieces[k + 1];
            const double lower = q.top - p.top;
            if (std::abs(lower) < 1 && std::abs(p.left - a) < 1 && std::abs(q.left - b) < 1)
                ++rows;
            // A row whose label and value the boxes give as one line.
            if (std::abs(p.left - a) < 1)
                for (std::size_t w = p.first + 1; w <= p.last; ++w)
                    if (const PageWord& word = lines[p.line].words[w]; std::abs(word.left - b) < 1) {
                        rows += std::abs(word.top - p.top) < 1 ? 1 : 0;
                        break;
                    }
            if (lower < 1 || lower >= 1.5 * std::max(p.height, q.height))
                continue;
            if (std::abs(p.left - a) < 1 && std::abs(q.left - b) < 1)
                ++right;
            else if (std::abs(p.left - b) < 1 && std::abs(q.left - a) < 1)
                ++left;
        }
        // Rows of a table, label then value, read as they stand.
        return rows >= std::min(right, left) ? 0 : std::min(right, left);
    };
    // The pairs of lefts that consecutive lines stand at, the most frequent few tried: a page
    // of many lines tries no more.
    std::map<std::pair<long, long>, int> pairs;
    for (std::size_t k = 0; k + 1 < pieces.size(); ++k) {
        const double a = std::min(pieces[k].left, pieces[k + 1].left);
        const double b = std::max(pieces[k].left, pieces[k + 1].left);
        if (b - a >= 4 * pieces[k].height)
            ++pairs[{std::lround(a * 4), std::lround(b * 4)}];
    }
    std::vector<std::pair<int, std::pair<long, long>>> tried;
    for (const auto& [lefts, n] : pairs)
        tried.push_back({n, lefts});
    constexpr std::size_t kMostPairs = 4;
    std::partial_sort(tried.begin(), tried.begin() + std::ptrdiff_t(std::min(kMostPairs, tried.size())), tried.end(),
                      [](const auto& x, const auto& y) { return x.first > y.first; });
    double side = 0, body = 0;
    int best = 0;
    for (std::size_t t = 0; t < tried.size() && t < kMostPairs; ++t) {
        const double a = double(tried[t].second.first) / 4, b = double(tried[t].second.second) / 4;
        if (const int n = toggles(a, b); n > best) {
            best = n;
            side = a;
            body = b;
        }
    }
    // Only a page whose reading goes across twice each way or more is read again.
    constexpr int kFewestToggles = 2;
    if (best < kFewestToggles)
        return {};

    // Pieces that opened left of the body and ran on into it are cut there.
    std::vector<Piece> cut;
    for (const Piece& p : pieces) {
        std::size_t first = p.first;
        if (p.left < body - 1)
            for (std::size_t w = p.first + 1; w <= p.last; ++w) {
                const PageWord& word = lines[p.line].words[w];
                if (std::abs(word.left - body) < 1 && lines[p.line].words[w - 1].right < body) {
                    cut.push_back(pieceOf(p.line, first, w - 1));
                    first = w;
                    break;
                }
            }
        cut.push_back(pieceOf(p.line, first, p.last));
    }

    // The run where the reading goes across: from the first toggle to the last. Inside it the
    // side column's pieces come first, then the body's; the rest stays where it is.
    std::size_t begin = cut.size(), end = 0;
    for (std::size_t k = 0; k + 1 < cut.size(); ++k) {
        const bool sideThen = std::abs(cut[k].left - side) < 1 && std::abs(cut[k + 1].left - body) < 1;
        const bool bodyThen = std::abs(cut[k].left - body) < 1 && std::abs(cut[k + 1].left - side) < 1;
        if (sideThen || bodyThen) {
            begin = std::min(begin, k);
            end = std::max(end, k + 2);
        }
    }
    auto textOf = [&](const Piece& p) {
        Text t;
        for (std::size_t w = p.first; w <= p.last; ++w) {
            if (!t.empty())
                t.push_back(u' ');
            t += lines[p.line].words[w].text;
        }
        return t;
    };
    Text out;
    auto write = [&](const Piece& p) {
        if (!out.empty())
            out.append(u"\r\n");
        out += textOf(p);
    };
    for (std::size_t k = 0; k < begin; ++k)
        write(cut[k]);
    // The side column's pieces of one line of the page ("E" and the address beside it, at
    // baselines a little apart) are one line, from left to right.
    std::vector<Piece> sidePieces;
    for (std::size_t k = begin; k < end; ++k)
        if (cut[k].left < body - 1)
            sidePieces.push_back(cut[k]);
    for (std::size_t k = 0; k < sidePieces.size();) {
        std::size_t next = k + 1;
        while (next < sidePieces.size()
               && std::abs(sidePieces[next].top - sidePieces[k].top) < 0.3 * sidePieces[k].height)
            ++next;
        std::stable_sort(sidePieces.begin() + std::ptrdiff_t(k), sidePieces.begin() + std::ptrdiff_t(next),
                         [](const Piece& a, const Piece& b) { return a.left < b.left; });
        if (!out.empty())
            out.append(u"\r\n");
        for (std::size_t j = k; j < next; ++j) {
            if (j > k)
                out.push_back(u' ');
            out += textOf(sidePieces[j]);
        }
        k = next;
    }
    for (std::size_t k = begin; k < end; ++k)
        if (cut[k].left >= body - 1)
            write(cut[k]);
    for (std::size_t k = end; k < cut.size(); ++k)
        write(cut[k]);
    return out;
}

}

namespace orv::pdftexter {

Text SplitColumnGaps(TextView text, const std::vector<PageLine>& lines)
{
    // The page's words, and where each text stands among them.
    std::vector<const PageWord*> words;
    for (const PageLine& line : lines)
        for (const PageWord& w : line.words)
            words.push_back(&w);
    std::unordered_map<TextView, std::vector<std::size_t>> starts;
    for (std::size_t k = 0; k < words.size(); ++k)
        starts[words[k]->text].push_back(k);

    // Each line of the text, and when it stands across a gap, its two sides and where the
    // right one starts.
    struct Cut {
        Text left, right;
        double rightAt = 0, height = 0;
        bool cut = false;
        // Where the line's first word stands, when its words were found on the page.
        bool placed = false;
        double leftAt = 0, top = 0;
    };
    std::vector<Cut> cuts;
    std::vector<TextView> tokens;
    std::vector<const PageWord*> row;
    for (const TextView line : crLfLines(text)) {
        Cut c;
        c.left = Text(line);
        tokens.clear();
        for (std::size_t at = 0; at < line.size();) {
            const std::size_t end = std::min(line.find(u' ', at), line.size());
            if (end > at)
                tokens.push_back(line.substr(at, end - at));
            at = end + 1;
        }
        // The words the line's tokens are: from a word of the page, each next one the nearest
        // word of its text further right on the same baseline (the reading order may have
        // read another column's words between them).
        row.clear();
        if (tokens.size() == 1 && !cuts.empty() && cuts.back().placed) {
            // A line of one word: the word of its text nearest under the line before.
            const Cut& before = cuts.back();
            if (const auto s = starts.find(tokens.front()); s != starts.end()) {
                const PageWord* nearest = nullptr;
                for (const std::size_t k : s->second) {
                    const PageWord& w = *words[k];
                    if (w.top > before.top && w.top - before.top < 2.5 * before.height && (!nearest || w.top < nearest->top))
                        nearest = &w;
                }
                if (nearest) {
                    c.placed = true;
                    c.leftAt = nearest->left;
                    c.top = nearest->top;
                    c.height = nearest->bottom - nearest->top;
                }
            }
        }
        if (tokens.size() >= 2) {
            if (const auto s = starts.find(tokens.front()); s != starts.end()) {
                for (const std::size_t k : s->second) {
                    row.assign(1, words[k]);
                    for (std::size_t t = 1; t < tokens.size(); ++t) {
                        const PageWord& before = *row.back();
                        const double height = before.bottom - before.top;
                        const PageWord* next = nullptr;
                        if (const auto n = starts.find(tokens[t]); n != starts.end()) {
                            for (const std::size_t j : n->second) {
                                const PageWord& w = *words[j];
                                if (std::abs(w.top - before.top) < 0.5 * height && w.left >= before.right - 0.2 * height
                                    && (!next || w.left < next->left))
                                    next = &w;
                            }
                        }
                        if (!next)
                            break;
                        row.push_back(next);
                    }
                    if (row.size() == tokens.size())
                        break;
                }
            }
        }
        if (row.size() == tokens.size() && tokens.size() >= 2) {
            c.placed = true;
            c.leftAt = row.front()->left;
            c.top = row.front()->top;
            c.height = row.front()->bottom - row.front()->top;
            std::vector<std::size_t> gaps;
            for (std::size_t t = 1; t < tokens.size(); ++t) {
                const double height = std::max(1.0, row[t - 1]->bottom - row[t - 1]->top);
                if (row[t]->left - row[t - 1]->right > JustifiedGap * height)
                    gaps.push_back(t);
            }
            auto join = [&](std::size_t from, std::size_t to) {
                Text piece;
                for (std::size_t t = from; t < to; ++t) {
                    if (t > from)
                        piece.push_back(u' ');
                    piece.append(tokens[t]);
                }
                return piece;
            };
            if (gaps.size() == 1) {
                c.left = join(0, gaps[0]);
                c.right = join(gaps[0], tokens.size());
                c.rightAt = row[gaps[0]]->left;
                c.cut = true;
            } else if (gaps.size() > 1) {
                // Three cells or more: each on a line of its own, in their order.
                Text all;
                std::size_t from = 0;
                for (const std::size_t g : gaps) {
                    all.append(join(from, g));
                    all.append(u"\r\n");
                    from = g;
                }
                all.append(join(from, tokens.size()));
                c.left = std::move(all);
            }
        }
        cuts.push_back(std::move(c));
    }

    // Lines cut at the same place one after the other are two columns: the left one is read
    // first, then the right one, as a person reads two cells side by side. A line of one side
    // only just under them (a town under its street) goes on with that side.
    Text out;
    out.reserve(text.size() + 64);
    auto put = [&](const Text& line) {
        if (!out.empty())
            out.append(u"\r\n");
        out.append(line);
    };
    for (std::size_t i = 0; i < cuts.size();) {
        if (!cuts[i].cut) {
            put(cuts[i].left);
            ++i;
            continue;
        }
        const Cut& head = cuts[i];
        const double near = 2 * std::max(1.0, head.height);
        std::vector<const Text*> lefts{&head.left}, rights{&head.right};
        std::size_t j = i + 1;
        for (; j < cuts.size(); ++j) {
            const Cut& c = cuts[j];
            const Cut& before = cuts[j - 1];
            if (c.cut && std::abs(c.rightAt - head.rightAt) < near) {
                lefts.push_back(&c.left);
                rights.push_back(&c.right);
                continue;
            }
            if (c.cut || !c.placed || !before.placed || c.top <= before.top || c.top - before.top > 2.5 * before.height)
                break;
            if (std::abs(c.leftAt - head.leftAt) < near)
                lefts.push_back(&c.left);
            else if (std::abs(c.leftAt - head.rightAt) < near)
                rights.push_back(&c.left);
            else
                break;
        }
        for (const Text* t : lefts)
            put(*t);
        for (const Text* t : rights)
            put(*t);
        i = j;
    }
    return out;
}

Text KeepCutNames(TextView text, const std::vector<PageLine>& lines)
{
    Text out(text);
    // One word of a box line that ends with a hyphen: at the line's end, or before the next
    // column's words when the engine ran the two columns' lines into one.
    const auto mend = [&](const PageLine& line, const PageWord& cut, bool addresses) {
        const Text& first = cut.text;
        if (first.size() < 3 || first.back() != u'-' || !isLetterOf(first[first.size() - 2]))
            return;
        // The line under it in the same column: its first word starts where a word of this
        // line starts (the reading order may have run a line of the next column into it).
        const double height = cut.bottom - cut.top;
        const PageWord* below = nullptr;
        for (const PageLine& other : lines) {
            if (other.words.empty() || &other == &line)
                continue;
            const PageWord& start = other.words.front();
            if (start.top <= cut.top || start.top - cut.top > 2 * height)
                continue;
            // The second half may start a little right of the first: their first glyphs'
            // side bearings differ ("virginie.brunet-" over "lecomte@…"). In a column set flush
            // right, the lines end together instead ("E pierre-" over "louis.schmitt@cour-").
            const bool leftAligned = start.left <= cut.left + 0.5 * height
                                     && std::any_of(line.words.begin(), line.words.end(), [&](const PageWord& w) {
                                            return std::abs(start.left - w.left) <= 0.5 * height;
                                        });
            const bool rightAligned = &cut == &line.words.back() && std::abs(other.words.back().right - cut.right) <= 0.5 * height;
            // An address too wide for such a column overflows it, under the cut word whatever
            // the alignment ("E jean-" over "francois.legoff@…"): the compound the page writes
            // whole decides below.
            const bool addressUnder = &cut == &line.words.back() && start.text.find(u'@') != Text::npos
                                      && start.left <= cut.right && other.words.back().right >= cut.left;
            if (!leftAligned && !rightAligned && !addressUnder)
                continue;
            // Of the columns under the line, the one nearest the cut word.
            if (!below || start.left > below->left || (start.left == below->left && start.top < below->top))
                below = &start;
        }
        if (!below || below->text.empty())
            return;
        // An e-mail address cut at a hyphen of the name it holds ("gregory.millet-" over
        // "rousseau@…"), which the engine joined without it: the hyphen goes back when the
        // page writes that compound whole (the name, made whole above).
        const bool address = below->text.find(u'@') != Text::npos && first.find(u'@') == Text::npos;
        if (address != addresses)
            return;
        if (address) {
            // The second half may be cut again at its own end ("louis.schmitt@cour-").
            const TextView second = TextView(below->text).substr(0, below->text.size() - (isHyphen(below->text.back()) ? 1 : 0));
            const Text glued = first.substr(0, first.size() - 1) + Text(second);
            std::size_t at = out.find(glued);
            // Read before the lines are joined (a side column read first), the halves are still
            // on their two lines: joined here with the hyphen, or the join drops it.
            const bool onTwoLines = at == Text::npos;
            if (onTwoLines && (at = out.find(first + u"\r\n" + Text(second))) == Text::npos)
                return;
            Text compound(lettersBefore(first, first.size() - 1));
            compound.push_back(u'-');
            compound.append(lettersFrom(below->text, 0));
            CompoundLook look(out);
            if (compound.size() <= 4 || !look.holds(compound))
                return;
            if (onTwoLines)
                out.erase(at + first.size(), 2);
            else
                out.insert(at + first.size() - 1, u"-");
            return;
        }
        if (!isCapital(first[0]) || !isCapital(below->text[0])
            || !std::all_of(below->text.begin(), below->text.end(), isLetterOf))
            return;
        const Text whole = first + below->text;
        if (findWord(out, whole) != TextView::npos)
            return;
        const Text glued = first.substr(0, first.size() - 1) + below->text;
        if (const std::size_t at = findWord(out, glued); at != TextView::npos) {
            out.replace(at, glued.size(), whole);
            return;
        }
        // The first half at a line's end, or run by the engine into the line beside it
        // ("MILLET-Expérience professionnelle"): the second half goes after the hyphen, the
        // line beside on a line of its own.
        for (std::size_t at = out.find(first); at != Text::npos; at = out.find(first, at + 1)) {
            const std::size_t end = at + first.size();
            if (at > 0 && isLetterOf(out[at - 1]))
                continue;
            if (end == out.size() || out[end] == u'\r') {
                // The second half on the next line, or after the blank line between two
                // blocks (a side column read first): the lines are one. Else it is read
                // further down, and written at the first half's place too.
                std::size_t after = end;
                for (int k = 0; k < 2 && TextView(out).substr(after).starts_with(u"\r\n"); ++k)
                    after += 2;
                const TextView next = TextView(out).substr(after);
                if (after > end && next.starts_with(below->text)
                    && (next.size() == below->text.size() || next[below->text.size()] == u'\r'
                        || next[below->text.size()] == u' '))
                    out.erase(end, after - end);
                else
                    out.insert(end, below->text);
                return;
            }
            if (isCapital(out[end])) {
                out.insert(end, below->text + u"\r\n");
                return;
            }
        }
        // The first half run into the next column's line without its hyphen, as a word cut at
        // a syllable is joined ("POIRIEREXPÉRIENCE PROFESSIONNELLE"): what follows it is the
        // first word of a line of the boxes.
        const TextView stem = TextView(first).substr(0, first.size() - 1);
        for (std::size_t at = findWordStart(out, stem); at != Text::npos; at = findWordStart(out, stem, at + 1)) {
            const std::size_t end = at + stem.size();
            if (end >= out.size() || !isCapital(out[end]))
                continue;
            std::size_t wordEnd = end;
            while (wordEnd < out.size() && out[wordEnd] != u' ' && out[wordEnd] != u'\r')
                ++wordEnd;
            const TextView rest = TextView(out).substr(end, wordEnd - end);
            if (std::any_of(lines.begin(), lines.end(),
                            [&](const PageLine& l) { return !l.words.empty() && l.words.front().text == rest; })) {
                out.insert(end, u'-' + below->text + u"\r\n");
                return;
            }
        }
    };
    // The names first: an address keeps the hyphen of a compound the page writes whole
    // ("MARIE-CLAIRE BRUNET-" over "LECOMTE", "marie-claire.brunet-" over "lecomte@…").
    for (const bool addresses : {false, true})
        for (const PageLine& line : lines)
            for (const PageWord& word : line.words)
                mend(line, word, addresses);
    return out;
}

}
