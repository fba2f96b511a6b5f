#pragma once
#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace orv::pdftexter {

// Where the program's messages and console-mode text go.
class Console {
public:
    virtual ~Console() = default;
    virtual void write(QStringView text) = 0;
    virtual void flush() = 0;
    // A message: the text followed by CR LF.
    void line(QStringView text)
    {
        write(text);
        write(u"\r\n");
    }
};

// The standard output, in the local 8-bit encoding.
class StdoutConsole : public Console {
public:
    void write(QStringView text) override;
    void flush() override;
};

// What a run takes from its surroundings: today's date for "&d", and the regional settings
// (short date format, decimal separator of the position modes).
struct RunContext {
    QDate today = QDate::currentDate();
    QLocale locale = QLocale::system();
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
int Run(const QStringList& arguments, Console& console, const RunContext& context = {});

// The usage text, its lines joined by CR LF (without the final CR LF).
QString UsageText();
void ShowUsage(Console& console);

// File name of a path without its folder and without its last extension.
QString FileNameWithoutExt(const QString& path);

// Whether an upper-cased argument is an option of the kind (its first two characters).
bool HasOptionPrefix(QStringView upperArgument, QStringView kind);

// A header or footer template with "&p", "&a", "&f", "&n", "&d" replaced in that order,
// in any letter case.
QString ReplaceHeaderVariables(const QString& templateText, int page, int pageCount,
                               const QString& sourcePath, const QString& today);

// The output file is usable: an existing file passes, a missing one is created empty.
// A path that names the source file itself fails, so the document is never overwritten.
bool CheckOutputFile(const QString& outputPath, const QString& sourcePath);

// Writes the page items as the output file: UTF-16 little-endian with its byte-order mark,
// each item followed by CR LF, in one piece (the file appears whole). Returns an empty text
// on success, else the failure's message.
QString SaveOutputFile(const QString& path, const QStringList& pages);

}
