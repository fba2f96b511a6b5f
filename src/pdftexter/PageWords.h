#pragma once
// Words of a page from the places of its glyphs. Many producers (TeX, some printer drivers)
// write no space glyph: a word ends where the next glyph starts further away, and the
// engine's own texts decide that with one fixed width. The content-order text glues words
// set closer than that width and spreads letter-spaced headings ("E x p é r i e n c e s");
// the reading order spreads a letter-spaced surname. Here a gap counts against the gaps
// around it: letters set apart evenly stay one word, and a gap is a word gap only when it
// is clearly wider than its neighbours and not narrow beside the line's other word gaps.
#include "Text.h"

#include <vector>

namespace orv::pdftexter {

// One text box of the engine (a run of glyphs it took as one word), in the page's space:
// origin at the upper left corner, y growing downwards. `glyphs` counts its characters.
struct TextBox {
    Text text;
    double left = 0, top = 0, right = 0, bottom = 0;
    int rotation = 0;  // quarter turns
    Text font;
    double fontSize = 0;
    std::vector<double> widths;  // of each glyph, when the caller needs them
};

// A word: text boxes [first, last] of the page's list taken together.
struct PageWord {
    Text text;
    std::size_t first = 0;
    std::size_t last = 0;
    double left = 0, top = 0, right = 0, bottom = 0;
    double gapBefore = 0;  // from the word before it on its line, in heights of their boxes
    bool lettersApart = false;  // some of its glyphs are letters set apart
};

struct PageLine {
    std::vector<PageWord> words;
    Text text() const;  // the words separated by one space
};

// The lines of boxes given in reading order (the engine's word list), each with its words.
// A box that goes back along the line, or leaves its height, starts a new line.
std::vector<PageLine> BuildLines(const std::vector<TextBox>& boxes);

// Whether a line of an engine text holds words that its spacing may have got wrong: three
// letters or more in a row each alone, or a run of twenty letters without a break.
bool HasDoubtfulWords(TextView line);

// A letter of any script (signs, punctuation, private-use glyphs are none).
inline bool isLetter(char16_t c)
{
    if (c < 0x80)
        return unsigned((c | 0x20) - u'a') < 26u;
    if (c < 0xC0 || c == 0xD7 || c == 0xF7)
        return false;
    // General punctuation, currency and other signs, arrows, shapes, private use.
    if ((c >= 0x2000 && c <= 0x2BFF) || (c >= 0xE000 && c <= 0xF8FF) || c >= 0xFE30)
        return false;
    return true;
}

inline bool isHyphen(char16_t c)
{
    return c == u'-' || c == 0xAD || c == 0x2010;
}

// The one look at a line's characters that rules out most lines: fed its characters one by
// one, it tells at the line's end whether the line may hold a doubtful run (then
// HasDoubtfulWords decides) or surely holds none, whether it ends with a hyphen, and whether
// it holds a single word.
class LineLook {
public:
    void add(char16_t c)
    {
        if (c == u' ') {
            if (pieceLetters_ == 1 && pieceLength_ <= 3)
                ++lone_;
            if (pieceLength_ > 0) {
                ++pieces_;
                lastPiece_ = pieceLength_;
            }
            letters_ = pieceLetters_ = pieceLength_ = 0;
            return;
        }
        hyphen_ = isHyphen(c);
        ++pieceLength_;
        if (isLetter(c)) {
            ++pieceLetters_;
            if (++letters_ >= 20)
                long_ = true;
        } else {
            letters_ = 0;
        }
    }
    // The line ended; the look starts again for the next one.
    bool mayHoldDoubtfulRun();
    bool endsWithHyphen() const { return hyphen_; }
    // What the line holds, read before its end is told: nothing but blanks; one word, without
    // a space inside; a word of two characters or fewer, which the document reader drops.
    bool isBlank() const { return pieces() == 0; }
    bool isOneWord() const { return pieces() == 1; }
    bool isShortWord() const { return isOneWord() && (pieceLength_ > 0 ? pieceLength_ : lastPiece_) <= 2; }

private:
    std::size_t letters_ = 0, pieceLetters_ = 0, pieceLength_ = 0, lone_ = 0;
    bool long_ = false;
    bool hyphen_ = false;
    // The pieces between spaces before the last one, and the length of the last of them.
    std::size_t pieces_ = 0, lastPiece_ = 0;
    std::size_t pieces() const { return pieces_ + (pieceLength_ > 0); }
};

// An engine text (lines ending with CR LF) whose doubtful runs are written again with the
// word breaks of `lines`, where the same letters are found there. Everything else stays as
// it is; in a laid-out text a shortened run keeps its width with spaces.
Text RespaceDoubtfulRuns(TextView text, const std::vector<PageLine>& lines, bool keepWidths);

// The engine's texts cut a word of letters set apart where one of its gaps is a little wider
// than the others ("Technicienne de lab oratoire", "Léa ROYER-DELO RME"). Pieces of a line one
// space apart that make up a word of `lines`, where neither the first nor the last of them is
// a word of the page, are that word again; a laid-out text keeps its width with spaces.
Text JoinSplitWords(TextView text, const std::vector<PageLine>& lines, bool keepWidths);

// The engine's texts glue two words set closer than their break ("FrançoisLEBRUN",
// "JEAN-LUCCHAUVIN": a CV class's first name and surname in fonts of their own). A piece of a
// line that `lines` (the page's text boxes) do not hold whole, but hold as two words cut where
// a small letter meets a capital, or anywhere in a word of capitals, is those two words again.
// A small letter and the next one are never parted: a kern may set them a space apart.
Text PartGluedWords(TextView text, const std::vector<PageLine>& lines);

// The reading order may give one line of the page in pieces, a word or a few on each of
// its lines, where the lines of a column beside it run between them. Three pieces or more
// in a row that are the words of one of `lines`, in order, each at a word gap from the one
// before (an ordinary space, or the even wide gaps of a justified line), are one line again,
// their pieces one space apart. Everything else stays as it is. Lines end with CR LF.
Text JoinCutLines(TextView text, const std::vector<PageLine>& lines);

// A word cut by a hyphen at the end of a line goes back together: a line ending with a
// letter and a hyphen (hard, soft or typographic) at about the width of the lines around it,
// followed by a line beginning with a small letter, takes that line's first word, without
// the hyphen. A line's last word or the next line's first word that holds an "@" is an
// e-mail address cut in two, joined whatever the widths; with `addressesOnly` (a reading order
// that joined the words of its own lines) nothing else is. Lines end with CR LF.
Text JoinHyphenatedLines(TextView text, bool addressesOnly = false);

// The reading order may set a line of a text beside it between the two halves of an e-mail
// address that a narrow column cut with a hyphen ("camille.re-" … "naud@exemple.fr"). Where
// `lines` (the page's text boxes) show the second half opening the line under the first, in
// the same column, the halves are one word again at the first half's place. A compound the
// page writes whole elsewhere keeps its hyphen. MayHoldCutAddress tells from the text alone
// whether a page may need it: an "@" and a word ending with a hyphen.
bool MayHoldCutAddress(TextView text);
Text JoinCutAddresses(TextView text, const std::vector<PageLine>& lines);

// An OCR engine's layer writes a line of the page whole across a gap it took for a word gap:
// two cells of a header side by side ("111 chemin des Vignes, 29000 coralie.lebrun@…"). A line
// of `text` whose words are, in order, words of `lines` on one baseline, parted by gaps wider
// than a justified line's, is cut there into lines of their own; lines cut in two at the same
// place one after the other are two columns, the left one given first.
Text SplitColumnGaps(TextView text, const std::vector<PageLine>& lines);

// A compound name that a narrow column cut at its hyphen ("Jérémy DUBOIS-" over "LAMBERT"):
// the reading order joins the halves without the hyphen ("ROYERDELORME"), as it does a word
// cut at a syllable, or reads the second half further down, after the body beside it. Where
// `lines` (the page's text boxes) show a line ending with a capitalised word and a hyphen over
// a line of the same column opening with a capitalised word, the name is written whole,
// hyphen kept, at the first half's place.
Text KeepCutNames(TextView text, const std::vector<PageLine>& lines);

// The reading order may go back and forth between a narrow side column and the body beside
// it, a line of each in turn down the page (moderncv's oldstyle, a sidebar whose baselines
// fall between the body's). When `lines` (the page's text boxes in reading order) go across
// between two lefts twice each way or more, each time to a line a little lower (a table's
// label and value share their baseline), the page's text is written again from them: in the
// run where they go across, the side column's lines first, then the body's; a box line that
// ran on from left of the body into it is cut at the body's left. Empty otherwise.
Text ReadSideColumnFirst(const std::vector<PageLine>& lines);

}
