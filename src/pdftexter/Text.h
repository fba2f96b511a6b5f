#pragma once
// The extractor's text: UTF-16 as the output file holds it. pdftexter runs once per document
// and its start-up is a good part of its time, so it keeps to the standard library and
// poppler (Qt Core alone takes longer to load than a page takes to read).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::pdftexter {

using Text = std::u16string;
using TextView = std::u16string_view;
using TextList = std::vector<Text>;

// UTF-8 from the command line and the file system; a byte that is not UTF-8 becomes U+FFFD.
Text FromUtf8(std::string_view bytes);
// The same for a text that is UTF-8 throughout; nothing at the first byte that is not.
std::optional<Text> FromWellFormedUtf8(std::string_view bytes);
// A lone surrogate becomes U+FFFD.
std::string ToUtf8(TextView text);
Text FromLatin1(std::string_view bytes);

Text Number(long long value);
// A number with a fixed count of decimals and "." as decimal point, rounded as printf's "%.Nf"
// rounds it, whatever the process's locale.
Text FixedNumber(double value, int decimals);
// A whole 32-bit number: an optional sign and digits, nothing else.
std::optional<std::int32_t> WholeNumber(TextView text);

// Letter case of A-Z only: every option and value the program compares is ASCII.
Text UpperAscii(TextView text);
Text LowerAscii(TextView text);

// Every occurrence of an ASCII `what`, in any letter case, replaced from left to right; the
// inserted text is not searched again.
void ReplaceNoCase(Text& text, TextView what, TextView with);

bool Contains(TextView text, char16_t ch);
// Whether an ASCII `what` occurs in the text, in any letter case.
bool ContainsNoCase(TextView text, TextView what);

}
