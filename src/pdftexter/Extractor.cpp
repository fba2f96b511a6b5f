#include "Extractor.h"

#include "PageText.h"
#include "PdfEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QtEndian>

#include <cstdio>
#include <exception>
#include <optional>
#include <unistd.h>

namespace orv::pdftexter {

namespace {

constexpr const char16_t* UsageLines[] = {
    u"USAGE:",
    u"------",
    u"PDFTEXTER <Source> [<Output File>] [Options]",
    u"",
    u"Parameters:",
    u"  <Source>         : The PDF file to be extract.",
    u"  <Output File>    : The output text file.",
    u"Options:",
    u"  -W<password>              : Password of the pdf file if application.",
    u"  -B<BeginPage> and -E<EndPage>: Range of page number.",
    u"  -P<Extract option>        : Select to extract only odd pages or even pages ",
    u"                              or all pages. Default is All. Options available:",
    u"                                All, Odd, Even",
    u"  -H<Header> and -F<Footer> : Some special variants can be put at Header or ",
    u"                              Footer area of every page to display page ",
    u"                              information. Following are the variants:",
    u"                              &p        Current page number",
    u"                              &a        All page count",
    u"                              &f        PDF file name with full path.",
    u"                                        Such as c:\\pdfs\\my.pdf",
    u"                              &n        PDF file name. Such as my.pdf",
    u"                              &d        Extracting date",
    u" -O<Output type>            : Output type can be used in different situation.",
    u"                              Includes:",
    u"                                Original: Follow the inner order of PDF files.",
    u"                                Smart: Rearrange text based on the position. ",
    u"                                       This is default option.                ",
    u"                                Position: output text with positions. Format:",
    u"                                           @X=<xpos>,Y=<ypos>@<text>@ENDTEXT@",
    u"                                           The unit of X,Y is point(1/72 inch)",
    u"                                Position2: Similar to Position, but with ",
    u"                                       text character widths. Format:                                         @X=<xpos>,Y=<ypos>@<text>@widths@ENDTEXT@",
    u"                                       The unit of X,Y is point(1/72 inch)",
    u"                                Smart2: Similar to Smart, but in ",
    u"                                       human readable format",
    u" -T                         : Output the text extracted into screen, not file.",
    u"",
    u"EXAMPLES:",
    u"---------                          ",
    u"PDFTEXTER my.pdf",
    u"PDFTEXTER c:\\pdfs\\my.pdf c:\\pdfs\\out.txt -W\"motdepasse\" -B4 -E20 -Peven",
    u"PDFTEXTER \"c:\\pdfs\\my.pdf\" -H\" www.example.com\" -F\" =Page&p=\"",
    u"PDFTEXTER c:\\pdfs\\my.pdf -Oposition",
    u"",
    u"COPYRIGHT:",
    u"----------",
    u"Version 1.4.1",
    u"Brevant",
};

QString upperAscii(QStringView text)
{
    QString out = text.toString();
    for (QChar& ch : out) {
        if (ch >= u'a' && ch <= u'z')
            ch = QChar(ch.unicode() - (u'a' - u'A'));
    }
    return out;
}

std::optional<int> pageNumber(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// The run state filled from the command line.
struct Options {
    QString password;
    QString beginText, endText, parityText;
    QString beginArgument, endArgument, parityArgument;  // the last ones, as typed
    QString header, footer;
    unsigned char mode = Smart;
    bool console = false;
};

// Reads the options; the first argument that is none is returned through `invalid`.
bool parseOptions(const QStringList& arguments, qsizetype first, Options& options, QString& invalid)
{
    static const QStringList modeNames = {QStringLiteral("ORIGINAL"), QStringLiteral("SMART"),
                                          QStringLiteral("POSITION"), QStringLiteral("POSITION2"),
                                          QStringLiteral("SMART2")};
    for (qsizetype i = first; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const QString upper = upperAscii(argument);
        const QString value = TrimControls(QStringView(argument).mid(2)).toString();
        if (HasOptionPrefix(upper, u"-W")) {
            options.password = value;
        } else if (HasOptionPrefix(upper, u"-B")) {
            options.beginText = value;
            options.beginArgument = argument;
        } else if (HasOptionPrefix(upper, u"-E")) {
            options.endText = value;
            options.endArgument = argument;
        } else if (HasOptionPrefix(upper, u"-P")) {
            options.parityText = value;
            options.parityArgument = argument;
        } else if (HasOptionPrefix(upper, u"-H")) {
            options.header = value;
        } else if (HasOptionPrefix(upper, u"-F")) {
            options.footer = value;
        } else if (HasOptionPrefix(upper, u"-O")) {
            const qsizetype mode = modeNames.indexOf(TrimControls(QStringView(upper).mid(2)));
            if (mode < 0) {
                invalid = argument;
                return false;
            }
            options.mode = static_cast<unsigned char>(mode);
        } else if (upper == u"-T") {
            options.console = true;
        } else {
            invalid = argument;
            return false;
        }
    }
    return true;
}

void appendUtf16Le(QByteArray& out, QStringView text)
{
    const qsizetype at = out.size();
    out.resize(at + text.size() * 2);
    qToLittleEndian<char16_t>(text.utf16(), text.size(), out.data() + at);
}

} // namespace

void StdoutConsole::write(QStringView text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

void StdoutConsole::flush()
{
    std::fflush(stdout);
}

QString UsageText()
{
    QString text;
    for (const char16_t* line : UsageLines) {
        if (!text.isEmpty())
            text.append(u"\r\n");
        text.append(QStringView(line));
    }
    return text;
}

void ShowUsage(Console& console)
{
    console.line(UsageText());
}

QString FileNameWithoutExt(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString name = path.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

bool HasOptionPrefix(QStringView upperArgument, QStringView kind)
{
    return upperArgument.size() >= 2 && upperArgument.left(2) == kind;
}

QString ReplaceHeaderVariables(const QString& templateText, int page, int pageCount,
                               const QString& sourcePath, const QString& today)
{
    QString text = templateText;
    text.replace(QStringLiteral("&p"), QString::number(page), Qt::CaseInsensitive);
    text.replace(QStringLiteral("&a"), QString::number(pageCount), Qt::CaseInsensitive);
    text.replace(QStringLiteral("&f"), sourcePath, Qt::CaseInsensitive);
    text.replace(QStringLiteral("&n"), QFileInfo(sourcePath).fileName(), Qt::CaseInsensitive);
    text.replace(QStringLiteral("&d"), today, Qt::CaseInsensitive);
    return text;
}

bool CheckOutputFile(const QString& outputPath, const QString& sourcePath)
{
    if (outputPath.isEmpty())
        return false;
    const QFileInfo info(outputPath);
    if (info.exists() && !info.isDir())
        return info.canonicalFilePath() != QFileInfo(sourcePath).canonicalFilePath();
    QFile file(outputPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    file.close();
    return true;
}

QString SaveOutputFile(const QString& path, const QStringList& pages)
{
    qsizetype size = 2;
    for (const QString& page : pages)
        size += (page.size() + 2) * 2;
    QByteArray bytes;
    bytes.reserve(size);
    bytes.append("\xFF\xFE", 2);
    for (const QString& page : pages) {
        appendUtf16Le(bytes, page);
        bytes.append("\r\0\n\0", 4);
    }

    // The main program polls the file's size and reads it once it is not empty: the text
    // goes to a file beside it that then takes its name, so it is never seen half written.
    // (No flush to disk: a text made again at the next extraction is not worth the wait.)
    const QString temporary = path + QStringLiteral(".%1.tmp").arg(QCoreApplication::applicationPid());
    QFile file(temporary);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        const bool written = file.write(bytes) == bytes.size();
        file.close();
        // The file in place goes first: ext4 writes a file's data out at once when a rename
        // replaces another file, which doubles the time of a short extraction. The main program
        // reads the file once the extractor has ended, so the moment without it is never seen.
        const QByteArray target = QFile::encodeName(path);
        if (written)
            ::unlink(target.constData());
        if (written && std::rename(QFile::encodeName(temporary).constData(), target.constData()) == 0)
            return {};
        QFile::remove(temporary);
    }
    // A folder where no other file can be made: the file itself is written.
    QFile direct(path);
    if (direct.open(QIODevice::WriteOnly | QIODevice::Truncate) && direct.write(bytes) == bytes.size())
        return {};
    return QStringLiteral("Cannot create file \"%1\". %2").arg(path, direct.errorString());
}

int Run(const QStringList& arguments, Console& console, const RunContext& context)
{
    // 1. Usage.
    if (arguments.isEmpty() || arguments.front().contains(u'?')) {
        ShowUsage(console);
        return ExitUsage;
    }

    try {
        // 2. The source.
        const QString source = QDir::cleanPath(QFileInfo(arguments.front()).absoluteFilePath());
        const QFileInfo sourceInfo(source);
        if (!sourceInfo.exists() || sourceInfo.isDir()) {
            console.line(QStringLiteral("File not found: %1").arg(source));
            return ExitFileNotFound;
        }

        // 3. The output path, and where the options begin.
        QString output = sourceInfo.absolutePath() + u'/' + FileNameWithoutExt(source) + QStringLiteral(".txt");
        qsizetype firstOption = 1;
        if (arguments.size() > 1 && !arguments[1].startsWith(u'-')) {
            output = arguments[1];
            firstOption = 2;
        }

        // 4-5. The options; page values are checked once the document is loaded.
        Options options;
        QString invalid;
        if (!parseOptions(arguments, firstOption, options, invalid)) {
            console.line(QStringLiteral("Invalid parameters: %1.").arg(invalid));
            return ExitUsage;
        }

        // 6. Loading.
        PdfEngine engine;
        if (!engine.load(source, options.password)) {
            console.line(QStringLiteral("Can not load file: %1. Error code is: %2").arg(source, QString::number(engine.lastErrorCode())));
            return ExitCannotLoad;
        }
        const int pageCount = engine.pageCount();

        // 7. The output file.
        int beginPage = 1;
        int endPage = pageCount;
        if (!CheckOutputFile(output, source)) {
            console.line(QStringLiteral("Invalid output file: \"%1\".").arg(output));
            return ExitInvalidOutput;
        }

        // 8-9. Page range and parity values.
        if (!options.beginText.isEmpty()) {
            const auto value = pageNumber(options.beginText);
            if (!value) {
                console.line(QStringLiteral("Invalid parameter: %1\r\n-B usage: -B<BeginPage>: The begin page. An example -B2.")
                                 .arg(options.beginArgument));
                return ExitUsage;
            }
            beginPage = *value;
        }
        if (!options.endText.isEmpty()) {
            const auto value = pageNumber(options.endText);
            if (!value) {
                console.line(QStringLiteral("Invalid parameter: %1\r\n-E usage: -E<EndPage> The end page. An example -E24.")
                                 .arg(options.endArgument));
                return ExitUsage;
            }
            endPage = *value;
        }
        const QString parityLower = options.parityText.toLower();
        if (!parityLower.isEmpty() && parityLower != u"all" && parityLower != u"odd" && parityLower != u"even") {
            console.line(QStringLiteral("Invalid parameter: %1\r\n-P usage: -P<Extract option> Select to extract only "
                                        "odd pages, even pages or all pages. Default is All.\r\nAvailable values: all,even,odd")
                             .arg(options.parityArgument));
            return ExitUsage;
        }

        // 10. Range, on the values as read.
        if (beginPage > pageCount || beginPage < 0) {
            console.line(QStringLiteral("The begin page %1 must be within page range 1 to %2.").arg(QString::number(beginPage), QString::number(pageCount)));
            return ExitUsage;
        }
        if (endPage > pageCount || endPage < 0) {
            console.line(QStringLiteral("The end page %1 must be within page range 1 to %2.").arg(QString::number(endPage), QString::number(pageCount)));
            return ExitUsage;
        }
        if (endPage < beginPage) {
            console.line(u"The end page must be smaller then the begin page");
            return ExitUsage;
        }

        // 11-13. Progress.
        const int document = engine.selectedDocument();
        if (!options.console)
            console.line(QStringLiteral("Current file is: \"%1\"\r\nPages: %2").arg(source, QString::number(pageCount)));
        if (beginPage == 0)
            beginPage = 1;
        if (endPage == 0)
            endPage = pageCount;
        QString parityLabel = options.parityText.isEmpty() || options.parityText == u"all"
                                  ? QStringLiteral("both odd and even")
                                  : options.parityText;
        parityLabel = parityLabel.toLower();
        const int parity = parityLabel == u"odd" ? 1 : parityLabel == u"even" ? 2 : 0;
        if (!options.console)
            console.line(QStringLiteral("Extract to \"%1\"\r\nExtract %2 pages\r\nPage from %3 to %4")
                             .arg(output, parityLabel, QString::number(beginPage), QString::number(endPage)));

        // 14. The pages.
        const QString today = context.locale.toString(context.today, QLocale::ShortFormat);
        const QString point = context.locale.decimalPoint();
        const QChar decimalPoint = point.isEmpty() ? QChar(u'.') : point.front();
        QStringList pages;
        pages.reserve(endPage - beginPage + 1);
        for (int page = beginPage; page <= endPage; ++page) {
            if ((parity == 1 && page % 2 != 1) || (parity == 2 && page % 2 != 0))
                continue;
            engine.selectPage(page);
            QString text;
            if (!options.header.isEmpty()) {
                text = ReplaceHeaderVariables(options.header, page, pageCount, source, today);
                text.append(u"\n\r");
            }
            text.append(ExtractPageText(engine, options.mode, decimalPoint));
            if (!options.footer.isEmpty()) {
                text.append(u"\n\r");
                text.append(ReplaceHeaderVariables(options.footer, page, pageCount, source, today));
            }
            if (options.console) {
                console.line(text);
            } else {
                pages.append(text);
                console.write(u".");
                console.flush();
            }
        }

        // 15. The output file, in one piece.
        if (!options.console) {
            console.line(u"");
            console.line(u"Extract complete.");
            const QString failure = SaveOutputFile(output, pages);
            if (!failure.isEmpty()) {
                console.line(failure);
                return ExitFailure;
            }
        }

        // 16.
        engine.removeDocument(document);
        return ExitDone;
    } catch (const std::exception& e) {
        console.line(QString::fromLocal8Bit(e.what()));
        return ExitFailure;
    }
}

}
