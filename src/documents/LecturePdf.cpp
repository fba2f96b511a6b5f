#include "documents/LecturePdf.h"

#include "cvanalysis/TexteCV.h"
#include "documents/DocumentsKeys.h"
#include "documents/ExtracteurResident.h"
#include "documents/LectureCoupee.h"
#include "documents/LectureFic.h"
#include "platform/Cp1252.h"
#include "platform/Launcher.h"
#include "platform/Paths.h"
#include "shared/EcrituresRefusees.h"
#include "shared/Files.h"
#include "shared/Helpers.h"
#include "shared/HtmlText.h"
#include "shared/Logs.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/TextForms.h"
#include "shared/Yield.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <QProcess>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <cmath>

namespace orv {

namespace {

using cvtext::replaceAll;

int gTimeout = 60000;

// What the extractor's text needs at most on the disk, for the trial write after a failure.
constexpr qint64 kRoomForText = 256 * 1024;

void debug(const QString& key, const QString& value, const QString& label = QStringLiteral("ModeLectureFic"))
{
    JournaliserDebug(label, key, value);
}

double value(QStringView s)
{
    return cvtext::leadingValue(s);
}

qsizetype roundHalfEven(double x)
{
    return qsizetype(std::nearbyint(x));
}

int pdfMode(std::optional<int> mode)
{
    return mode ? *mode : state().fieldInt(fields::Principale::ModePDFCourant, 0);
}

struct Command {
    QString program;
    QStringList arguments;
};

Command commandForMode(int mode, const QString& extractor)
{
    const QStringList files{QStringLiteral("cv.pdf"), QStringLiteral("cv.txt")};
    if (mode == 0) {
        QStringList parts = QProcess::splitCommand(state().setting(keys::CommandeExtracteurPDF));
        if (!parts.isEmpty()) {
            const QString program = parts.takeFirst();
            return {program, parts + files};
        }
    }
    return {extractor, files + QStringList{mode == 1 ? QStringLiteral("-Osmart") : QStringLiteral("-Ooriginal")}};
}

void noteTimeout(const QString& program)
{
    JournaliserErreur(QStringLiteral("LecturePDF"), 0,
                      QStringLiteral("Extraction interrompue après ") + QString::number(gTimeout / 1000)
                          + QStringLiteral(" s : ") + program);
}

// What runs during the wait: the events, and a line of the debug log every half second.
std::function<void(qint64)> duringTheWait()
{
    return [poll = 0, nextPoll = qint64(500)](qint64 elapsed) mutable {
        processPendingEvents();
        if (elapsed >= nextPoll) {
            debug(QStringLiteral("LecturePDF tentative lecture cv.txt"), QString::number(poll++));
            nextPoll += 500;
        }
    };
}

// Runs the extractor and waits for its end; false when it could not start, failed to end
// in time (it is then killed) or crashed.
bool runExtractor(const Command& command, const QString& folder)
{
    QProcess process;
    process.setProgram(command.program);
    process.setArguments(command.arguments);
    process.setWorkingDirectory(folder);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(10000))
        return false;

    QElapsedTimer timer;
    timer.start();
    auto pendant = duringTheWait();
    while (!process.waitForFinished(50)) {
        if (process.state() == QProcess::NotRunning)
            break;
        pendant(timer.elapsed());
        if (timer.elapsed() >= gTimeout) {
            process.kill();
            process.waitForFinished(5000);
            noteTimeout(command.program);
            return false;
        }
    }
    return process.exitStatus() == QProcess::NormalExit;
}

// The built-in extractor runs in its resident process; a command of the setting, or a program
// in its place that does not serve, is started for this document alone.
bool extract(const Command& command, const QString& extractor, const QString& folder)
{
    if (command.program == extractor) {
        switch (extraireParLeService(extractor, command.arguments, folder, gTimeout, duringTheWait())) {
        case IssueExtraction::Terminee:
            return true;
        case IssueExtraction::Echouee:
            return false;
        case IssueExtraction::Expiree:
            noteTimeout(command.program);
            return false;
        case IssueExtraction::NonServie:
            break;
        }
    }
    return runExtractor(command, folder);
}

// The copy the extractor reads, in a folder thrown away after the reading: written without
// waiting for it to reach the disk, as QFile::copy does (milliseconds a PDF on a busy disk).
bool copieDeTravail(const QString& source, const QString& cible)
{
    QFile in(source);
    QFile out(cible);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        return false;
    QByteArray bloc(65536, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(bloc.data(), bloc.size());
        if (n < 0 || (n > 0 && out.write(bloc.constData(), n) != n))
            return false;
        if (n == 0)
            break;
    }
    out.close();
    return out.error() == QFileDevice::NoError;
}

// The letters of a text spread one space apart on most lines ("C h e f  d e"): double
// spaces were the word gaps.
bool letterSpaced(QStringView line)
{
    return line.size() > 10 && line[0] != u' ' && line[1] == u' ' && line[2] != u' ' && line[3] == u' '
           && line[4] != u' ';
}

// TeX's accents drawn over their letters come out as combining marks ("e" and U+0301):
// the letter and its accent become the one character every other text holds ("é").
QString composedAccents(const QString& line)
{
    for (const QChar c : line)
        if (c.unicode() >= 0x0300 && c.unicode() <= 0x036F)
            return line.normalized(QString::NormalizationForm_C);
    return line;
}

// A line whose letters stand apart ("C h e f   d e   p r o j e t"): its pieces between
// spaces are single letters or digits, with hardly a longer one among them (signs alone,
// the dots of a table of contents, do not count).
bool lettersApart(QStringView line)
{
    qsizetype single = 0, longer = 0;
    for (const QStringView piece : line.split(u' ', Qt::SkipEmptyParts)) {
        if (piece.size() > 1)
            ++longer;
        else if (piece.front().isLetterOrNumber())
            ++single;
    }
    return single >= 3 && single >= 4 * longer;
}

// In a text drawn letter by letter, double spaces were the word gaps and single ones lie
// between letters. Only the lines drawn so lose their single spaces: a text that also holds
// ordinary lines (a manual's "a = b + c" examples counted as spaced) keeps their words apart.
void joinSpacedLetters(QString& text)
{
    QStringList lines = text.split(kCrLf);
    for (QString& line : lines) {
        if (!lettersApart(line))
            continue;
        line.replace(QStringLiteral("  "), QStringLiteral("$"));
        line.remove(QChar(u' '));
        line.replace(QChar(u'$'), QChar(u' '));
    }
    text = lines.join(kCrLf);
}

// An accent that the extractor put on a line of its own ("´" then "e" on the next line)
// goes back onto its letter; any other line that begins with "e" (an e-mail address, a
// word) stays a line of its own.
void joinAccentLines(QString& s)
{
    static constexpr QStringView signs = u"\u00B4`\u02C6\u00A8";
    QString out;
    out.reserve(s.size());
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (s[i] == u'\r' && i + 2 < n && s[i + 1] == u'\n' && s[i + 2] == u'e') {
            qsizetype b = out.size();
            while (b > 0 && out[b - 1] == u' ')
                --b;
            if (b > 0 && signs.contains(out[b - 1])) {
                ++i;  // the CR LF goes
                continue;
            }
        }
        out.append(s[i]);
    }
    s = out;
}

void repairAccents(QString& s)
{
    joinAccentLines(s);
    static const std::pair<QStringView, QStringView> repairs[] = {
        {u" \u00B4 e", u"é"}, {u" ` e", u"è"},  {u" \u00B4e", u"é"},
        {u"`e", u"è"},      {u"\u00B4e", u"é"},   {u"\u00B4a", u"à"}, {u"\u02C6o", u"ô"},
        {u"\u00B4 e", u"é"}, {u"\u02C6a", u"â"},  {u"`a", u"à"},     {u"Ø", u"é"},
        {u" { ", u" - "},   {u"\u0015", u""},     {u"Cvtheque Regionsjob", u""}, {u"¬", u"€"},
        {u"& )", u"... )"}, {u"&)", u"...)"},     {u"&  )", u"...)"}, {u"  ", u" "},
        {u"  ", u" "},
    };
    for (const auto& [from, to] : repairs)
        replaceAll(s, from, to);
}

bool startsNewLineInWordPass(const QStringList& w, qsizetype k)
{
    static const QString months = QStringLiteral(
        "janvier février mars avril mai juin juillet août septembre octobre novembre décembre");
    const qsizetype n = w.size();
    auto val = [&](qsizetype i) { return value(w[i]); };
    if (k + 1 < n && k >= 2 && months.contains(cvtext::lower(w[k])) && val(k + 1) > 1980 && val(k - 1) < 1980
        && val(k - 2) < 1980)
        return true;
    if (k + 1 < n && val(k) > 1980 && val(k + 1) > 1980)
        return true;
    if (k + 2 < n && val(k) > 1980 && val(k + 2) > 1980 && w[k + 1].size() == 1)
        return true;
    return false;
}

// Whether the line `out` ends with holds one or two characters: the reader drops such a line.
bool endsWithShortLine(const QString& out)
{
    const qsizetype start = out.lastIndexOf(kCrLf);
    const qsizetype length = cvtext::trimmed(QStringView(out).mid(start < 0 ? 0 : start + 2)).size();
    return length > 0 && length <= 2;
}

// Dates run into the text ("... septembre 2005 ...", "2005 2008", "2005 - 2008") start a
// new line once past the first twenty words, unless the line then left before them would
// be too short to keep ("De" of "De 2016 à 2020" at the start of a line).
QString wordPass(const QString& text)
{
    const QStringList words = text.split(u' ');
    QString out;
    out.reserve(text.size() + text.size() / 16);
    for (qsizetype k = 0; k < words.size(); ++k) {
        if (k > 20 && startsNewLineInWordPass(words, k) && !endsWithShortLine(out))
            out += kCrLf + NomPropre(words[k]) + u' ';
        else
            out += words[k] + u' ';
    }
    return out;
}

bool pdfLineEndsWithLinkingWord(QStringView line)
{
    for (const char16_t* end : {u" et", u" de", u" que", u" le", u" du", u" au"})
        if (line.endsWith(QStringView(end)))
            return true;
    return false;
}

void reflowLongText(QString& text)
{
    const QStringList lines = text.split(kCrLf);
    const qint64 density = qint64(std::floor(1000.0 * double(lines.size() - 1) / double(text.size())));
    if (density > 100) {
        replaceAll(text, u" \r\n", u"");
        replaceAll(text, u"  ", u"\r\n");
        return;
    }
    if (density <= 15) {
        replaceAll(text, u"\r\n  \r\n", u"\r\n");
        replaceAll(text, u"\r\n\r\n", u"\r\n");
    } else {
        QString out = lines[0];
        QString previous = cvtext::trimmed(lines[0]);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QString line = cvtext::trimmed(lines[i]);
            bool join = false;
            if (i > 6 && !line.isEmpty()) {
                const char16_t first = line[0].unicode();
                join = (first >= u'a' && first <= u'z' && line.size() > 2 && previous.size() > 2)
                       || first == u':' || first == u',';
            }
            if (i > 6 && pdfLineEndsWithLinkingWord(previous))
                join = true;
            out += (join ? QStringLiteral(" ") : kCrLf) + line;
            previous = line;
        }
        text = out;
    }
    text = wordPass(text);
}

// A text of one word per line: at least 10 line ends among 41 characters of its middle.
bool oneWordPerLine(const QString& text)
{
    int ends = 0;
    for (int j = 0; j <= 40; ++j) {
        const qsizetype p = roundHalfEven(double(text.size()) / 2.0 + j);
        if (p >= 1 && p <= text.size() && text[p - 1] == u'\r')
            ++ends;
    }
    return ends >= 10;
}

}

int pdfExtractionTimeout()
{
    return gTimeout;
}

void setPdfExtractionTimeout(int milliseconds)
{
    gTimeout = milliseconds > 0 ? milliseconds : 60000;
}

QStringList pdfOutputLines(const QByteArray& bytes, OrigineTexte* origine)
{
    QString text;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                            : QStringConverter::Utf16BE);
        text = decoder(bytes.mid(2));
        if (origine)
            *origine = OrigineTexte::Unicode;
    } else {
        text = platform::decodeUtf8OrCp1252(bytes);
        if (origine)
            *origine = origineDesOctets(bytes);
    }
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r')
            continue;
        lines.append(text.sliced(start, i - start));
        if (i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.sliced(start));
    return lines;
}

namespace {

// An e-mail address that a narrow cell cut one or two letters before its end ("…@exemple.co"
// over "m"): the letters alone on the next line are the address's last ones.
bool endsWithAddress(QStringView text)
{
    const QStringView t = cvtext::trimBlanks(text.endsWith(kCrLf) ? text.chopped(2) : text);
    const qsizetype lineStart = std::max(t.lastIndexOf(u' '), t.lastIndexOf(u'\n'));
    const QStringView word = t.sliced(lineStart + 1);
    const qsizetype at = word.indexOf(u'@');
    // "…@exemple.co" over "m", or "…@exemple." over "fr".
    return at > 0 && word.indexOf(u'.', at) > at + 1 && (word.back().isLetter() || word.back() == u'.');
}

bool isShortSmallLetters(QStringView line)
{
    const QStringView t = cvtext::trimBlanks(line);
    return !t.isEmpty() && t.size() <= 2
           && std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'a' && c <= u'z'; });
}

}

QString pdfTextFromLines(const QStringList& lines, OrigineTexte origine)
{
    QString text;
    int spaced = 0;
    for (const QString& raw : lines) {
        if (isShortSmallLetters(raw) && endsWithAddress(text)) {
            text.chop(2);
            text += cvtext::trimBlanks(raw);
            text += kCrLf;
            continue;
        }
        if (raw.size() <= 1)
            continue;
        QString line = cvtext::trimmed(composedAccents(raw));
        if (line.size() > 10) {
            // A line drawn twice over itself: "Chef de projet Chef de projet".
            const qsizetype n = roundHalfEven(double(line.size() + 1) / 2.0 - 1.0);
            if (QStringView(line).first(n) == QStringView(line).last(n))
                line.truncate(n);
        }
        text += line + kCrLf;
        if (letterSpaced(line))
            ++spaced;
    }

    if (spaced > 10)
        joinSpacedLetters(text);
    repairAccents(text);
    if (text.size() > 1000)
        reflowLongText(text);

    if (text.size() < 100)
        return LectureImage(QString());

    if (oneWordPerLine(text)) {
        text.replace(QStringLiteral("\r\n\r\n"), QStringLiteral(" "));
        text.remove(kCrLf);
        for (char16_t k = 48; k <= 90; ++k)
            replaceAll(text, QString(QChar(u' ')) + QChar(k), kCrLf + QChar(k));
    }
    return DecoderEntites(std::move(text), origine);
}

QString LecturePDF(const QString& path, OrigineTexte* origine, std::optional<int> mode)
{
    const QString extractor = platform::programPath(QStringLiteral("pdftexter"));
    if (!QFileInfo(extractor).isExecutable()) {
        debug(QStringLiteral("LecturePDF"), QStringLiteral("End"));
        return QString();
    }
    debug(QStringLiteral("LecturePDF"), QStringLiteral("Start"));

    // A folder of its own for each call: a late extractor can never write where the next
    // call reads, and nothing of one CV stays behind for the next.
    // A text that could not be written for want of room is no unreadable PDF: each failure
    // below has the folder tried, and a refusal noted for the caller (EcrituresRefusees.h).
    const qint64 size = QFileInfo(path).size();
    QTemporaryDir work(platform::privateTempFolder() + QStringLiteral("/pdf-XXXXXX"));
    if (!work.isValid()) {
        verifierEcriture(platform::privateTempFolder(), size);
        return QString();
    }
    const QString folder = work.path();
    const QString copy = folder + QStringLiteral("/cv.pdf");
    const QString output = folder + QStringLiteral("/cv.txt");
    auto sansTexte = [&] {
        verifierEcriture(platform::privateTempFolder(), kRoomForText);
        return QString();
    };

    debug(QStringLiteral("LecturePDF chemin"), folder + QLatin1Char('/'));
    debug(QStringLiteral("LecturePDF fichier origine"), path);
    QElapsedTimer timer;
    timer.start();
    if (!copieDeTravail(path, copy) && !CopierFichierProgression(path, copy)) {
        if (QFileInfo(path).isReadable())
            verifierEcriture(platform::privateTempFolder(), size);
        return QString();
    }

    const bool finished = extract(commandForMode(pdfMode(mode), extractor), extractor, folder);
    debug(QStringLiteral("temps lecture : "), QString::number(timer.elapsed()), QStringLiteral("Lecture Fic pdf"));
    if (!finished)
        return sansTexte();

    QFile file(output);
    if (file.size() == 0 || !file.open(QIODevice::ReadOnly))
        return sansTexte();
    debug(QStringLiteral("LecturePDF ouverture cv.txt"), QStringLiteral("OK"));
    OrigineTexte lu = OrigineTexte::HuitBits;
    QStringList lines = pdfOutputLines(file.readAll(), &lu);
    // A text past the limit (a book, a catalogue of thousands of pages) is cut at a line's end.
    qint64 caracteres = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        caracteres += lines[i].size() + 2;
        if (caracteres > kCaracteresPdfMax) {
            lines.resize(i);
            noterLectureCoupee(QStringLiteral("seuls les ") + nombreEnClair(kCaracteresPdfMax)
                               + QStringLiteral(" premiers caractères de son texte sont lus"));
            break;
        }
    }
    const QString text = pdfTextFromLines(lines, lu);
    if (origine)
        *origine = lu;
    debug(QStringLiteral("LecturePDF"), QStringLiteral("End"));
    return text;
}

}
