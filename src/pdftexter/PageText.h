#pragma once
#include "Text.h"

namespace orv::pdftexter {

class PdfEngine;

// Layout modes of the -O option, by the byte the command line stores.
enum LayoutMode : unsigned char {
    Original = 0,   // the page's content order
    Smart = 1,      // rearranged by position: column after column
    Position = 2,   // one "@X=..,Y=..@text@ENDTEXT@" line per text run
    Position2 = 3,  // one line per word, with its characters' widths
    Smart2 = 4,     // the page's own layout, columns side by side
};

// Text of the engine's selected page in a layout mode; any other mode value acts as Smart.
// The position modes write X and Y with the decimal separator of the regional settings.
Text ExtractPageText(PdfEngine& engine, unsigned char mode);
Text ExtractPageText(PdfEngine& engine, unsigned char mode, char16_t decimalPoint);

// Position lines built from the engine's record text (PdfEngine::Runs, ::WordsWithWidths).
Text PositionText(TextView records, char16_t decimalPoint);
Text Position2Text(TextView records, char16_t decimalPoint);

// Lines of a text: a line ends at CR, LF, U+2028 or the end (a NUL ends the text); one CR,
// then one LF, then one U+2028 right after a line go with it.
TextList SplitLines(TextView text);

// Fields of a delimited text. `escape` (0: none) adds the next character as it is; a quote
// character switches the quoted state and is dropped. n delimiters give n + 1 fields.
void SplitDelimited(TextView text, TextView delimiter, TextList& list, char16_t escape, TextView quotes);

// Whether a text (trimmed) is made only of digits, at most one "." and a leading "-".
bool IsDecimalText(TextView text);

// The number of a decimal text with "." as decimal point whatever the regional settings;
// 0 for a text that fails IsDecimalText. At most nine fraction digits count.
double ParseDecimal(TextView text);

// A coordinate as "%f" with two decimals writes it, with the given decimal separator.
Text FormatCoordinate(double value, char16_t decimalPoint);

// The text without spaces and control characters at both ends.
TextView TrimControls(TextView text);

}
