#pragma once
#include "Text.h"

#include <optional>

namespace orv::pdftexter {

// Where the program's messages and console-mode text go.
class Console {
public:
    virtual ~Console() = default;
    virtual void write(TextView text) = 0;
    virtual void flush() = 0;
    // A message: the text followed by CR LF.
    void line(TextView text)
    {
        write(text);
        write(u"\r\n");
    }
};

// The standard output, in the local 8-bit encoding (UTF-8).
class StdoutConsole : public Console {
public:
    void write(TextView text) override;
    void flush() override;
};

// What a run takes from its surroundings: today's date for "&d" in the short date format,
// and the decimal separator of the position modes. Unset, each comes from the regional
// settings when a run needs it. `processEnds`: the process ends right after the run, so the
// document is left to it rather than taken apart (a tenth of a short run's work).
struct RunContext {
    std::optional<Text> today;
    std::optional<char16_t> decimalPoint;
    bool processEnds = false;
};

// Exit codes.
enum ExitCode : int {
    ExitDone = 0,
    ExitFailure = 1,
    ExitUsage = 2,
    ExitFileNotFound = 3,
    ExitCannotLoad = 4,
    ExitInvalidOutput = 5,
};

// One whole run of the program on its arguments (without the program name): parses, loads,
// extracts, writes the output file and the messages. Returns the exit code.
int Run(const TextList& arguments, Console& console, const RunContext& context = {});

// The usage text, its lines joined by CR LF (without the final CR LF).
Text UsageText();
void ShowUsage(Console& console);

// File name of a path without its folder and without its last extension.
Text FileNameWithoutExt(TextView path);

// Whether an upper-cased argument is an option of the kind (its first two characters).
bool HasOptionPrefix(TextView upperArgument, TextView kind);

// A header or footer template with "&p", "&a", "&f", "&n", "&d" replaced in that order,
// in any letter case.
Text ReplaceHeaderVariables(TextView templateText, int page, int pageCount, TextView sourcePath, TextView today);

// The output file is usable: an existing file passes, a missing one is created empty.
// A path that names the source file itself fails, so the document is never overwritten.
bool CheckOutputFile(TextView outputPath, TextView sourcePath);

// Writes the page items as the output file: UTF-16 little-endian with its byte-order mark,
// each item followed by CR LF, in one piece (the file appears whole). Returns an empty text
// on success, else the failure's message.
Text SaveOutputFile(TextView path, const TextList& pages);

// An absolute path of a path given relative to the current folder, without "." and ".."
// parts, doubled "/" or a final "/".
Text AbsoluteCleanPath(TextView path);

}
