#include "documents/LectureRtf.h"

#include "cvanalysis/TexteCV.h"
#include "documents/LectureCoupee.h"
#include "platform/Cp1252.h"
#include "shared/Files.h"
#include "shared/TextForms.h"

#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <iconv.h>

namespace orv {

namespace {


struct Rewrite {
    QStringView from;
    QStringView to;
};

void apply(QString& s, std::initializer_list<Rewrite> rewrites)
{
    for (const Rewrite& r : rewrites)
        if (s.contains(r.from))
            s.replace(r.from.toString(), r.to.toString());
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

int hexByte(QChar high, QChar low)
{
    const int h = hexDigit(high);
    const int l = hexDigit(low);
    return h < 0 || l < 0 ? -1 : h * 16 + l;
}

// The characters of the 256 bytes in the code page a document declares ("\ansicpg1250",
// "\mac", "\pc", "\pca"); Windows-1252 when it declares none or one this system lacks.
class CodePage {
public:
    explicit CodePage(const QString& source)
    {
        for (int b = 0; b < 256; ++b)
            chars_[b] = platform::cp1252Char(uchar(b));
        const QByteArray name = declaredName(source);
        if (name.isEmpty())
            return;
        const iconv_t cd = iconv_open("UTF-16LE", name.constData());
        if (cd == iconv_t(-1))
            return;
        for (int b = 128; b < 256; ++b) {
            char in = char(b);
            char16_t outChar[2] = {};
            char* inPtr = &in;
            char* outPtr = reinterpret_cast<char*>(outChar);
            size_t inLeft = 1, outLeft = sizeof outChar;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1) && outLeft == 2)
                chars_[b] = QChar(outChar[0]);
        }
        iconv_close(cd);
    }
    QChar at(int byte) const { return chars_[byte & 0xFF]; }

private:
    // The header's code page, as the conversion library names it; empty for 1252.
    static QByteArray declaredName(const QString& source)
    {
        const QStringView head = QStringView(source).first(std::min<qsizetype>(source.size(), 400));
        const qsizetype cpg = head.indexOf(u"\\ansicpg");
        if (cpg >= 0) {
            qsizetype e = cpg + 8;
            while (e < head.size() && head[e].isDigit())
                ++e;
            const int number = head.sliced(cpg + 8, e - cpg - 8).toInt();
            if (number == 0 || number == 1252 || number == 65001 || number > 99999)
                return QByteArray();
            return "CP" + QByteArray::number(number);
        }
        if (head.contains(u"\\mac"))
            return "MACINTOSH";
        if (head.contains(u"\\pca"))
            return "CP850";
        if (head.contains(u"\\pc"))
            return "CP437";
        return QByteArray();
    }
    QChar chars_[256];
};

// Other writers than the one the cut rules were tuned on write a letter as a Unicode
// escape followed by its code-page form ("\\u200\\'c8"), and end a control word with a
// line end instead of a space. The letter of the Unicode escape is kept and its
// code-page form goes; such a line end delimits the control word as a space does, so
// that their texts are cut like the others.
void normaliseWriters(QString& s)
{
    QString out;
    out.reserve(s.size());
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (s[i] != u'\\' || i + 1 >= n) {
            out.append(s[i]);
            continue;
        }
        qsizetype j = i + 1;
        while (j < n && ((s[j] >= u'a' && s[j] <= u'z') || (s[j] >= u'A' && s[j] <= u'Z')))
            ++j;
        if (j == i + 1) {
            out.append(s[i]);
            continue;
        }
        qsizetype k = j;
        if (k < n && s[k] == u'-')
            ++k;
        while (k < n && s[k] >= u'0' && s[k] <= u'9')
            ++k;
        const QStringView word = QStringView(s).sliced(i, k - i);
        if (word.size() > 2 && s[i + 1] == u'u' && j == i + 2 && k > j && k + 3 < n && s[k] == u'\\'
            && s[k + 1] == u'\'') {
            bool ok = false;
            int code = word.sliced(2).toInt(&ok);
            if (ok && code < 0)
                code += 65536;
            if (ok && code > 0 && code < 65536) {
                out.append(QChar(char16_t(code)));
                i = k + 3;  // its code-page form goes
                continue;
            }
        }
        out.append(word);
        if (k < n && (s[k] == u'\r' || s[k] == u'\n')) {
            out.append(u' ');
            if (s[k] == u'\r' && k + 1 < n && s[k + 1] == u'\n')
                ++k;
            ++k;
        }
        i = k - 1;
    }
    s = out;
}

// The escaped letters: the Mac ones that CV files hold first, then every other one in
// the document's code page, so that capitals ("\\'c8" È, "\\'c9" É) and "ê", "î", "ï"
// keep their accents.
void unescape(QString& s, const CodePage& page)
{
    apply(s, {{u"\\'a5", u""}, {u"\\'b4", u"'"}, {u"\\'f3", u"o"}, {u"\\'ba", u"°"},
              {u"\\'e1", u"à"}, {u"\\'8d", u"ç"}, {u"\\'8e", u"é"}, {u"\\'83", u"é"}});
    if (!s.contains(u"\\'"))
        return;
    QString out;
    out.reserve(s.size());
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        int byte = -1;
        if (s[i] == u'\\' && i + 3 < n && s[i + 1] == u'\'')
            byte = hexByte(s[i + 2], s[i + 3]);
        if (byte < 0) {
            out.append(s[i]);
            continue;
        }
        out.append(page.at(byte));
        i += 3;
    }
    s = out;
}

// Control words that end a run of text become piece marks "\f". The non-breaking and the
// optional hyphen are text: left as control symbols, the backslash would drop the whole
// piece, and with it a name line "Marie\_Hélène DUVERGER".
void markPieces(QString& s)
{
    apply(s, {{u"\\loch", u""}, {u"\\cell", u" "}, {u"HYPERLINK", u""}, {u"\\~", u" "},
              {u"\\_", u"-"}, {u"\\-", u""},
              {u"\\f2 ", u"\\f"}, {u"\\insr", u"\\f"}, {u"}{", u"\\f"}});
}

QString piecesText(const QString& source)
{
    QString result;
    QString lastTaken;
    const QStringList pieces = source.split(QStringLiteral("\\f"));
    for (qsizetype k = 10; k < pieces.size(); ++k) {
        QString piece = pieces[k];
        if (piece.contains(u"\\par") || piece.contains(u"\\lin"))
            result += kCrLf;
        piece.replace(QStringLiteral("\\par"), kCrLf);
        piece.replace(QStringLiteral("\\line"), kCrLf);

        const bool hasSpace = piece.contains(u' ');
        if (piece.size() < 7 && (!hasSpace || (!piece.contains(u'\\') && !piece.contains(u'}')))) {
            piece = QStringLiteral(" ");
        } else {
            const qsizetype brace = piece.indexOf(u'}');
            if (brace >= 0)
                piece.truncate(brace);
            // The control word that opened the piece ends at its first space.
            const qsizetype space = piece.indexOf(u' ');
            if (space >= 0)
                piece.remove(0, space + 1);
            if (piece.contains(u"\\tr") || piece.contains(u"\\plain") || piece.contains(u"\\lt"))
                piece.clear();
        }

        apply(piece, {{u"\\tab", u" "}, {u"\\endash", u" "}, {u"\\dash", u" "}, {u"\\rquote", u"'"},
                      {u" \\'b7", u" - "}, {u"\\\r\n", u"\r\n"}, {u"\t", u"\r\n"}});

        if (piece.size() > 3) {
            if (piece.startsWith(u' '))
                piece.remove(0, 1);
            if (piece.startsWith(u'{'))
                piece = kCrLf + piece.mid(1) + kCrLf;
            if (piece.contains(u"fF"))
                piece.clear();
            if (!piece.contains(u'\\') && !piece.contains(u"mailto") && !piece.contains(u'{')
                && piece != lastTaken) {
                result += piece;
                lastTaken = piece;
            }
        }
    }
    return result;
}


// Destinations that hold no text of the document: tables, document properties, pictures,
// field instructions, list and revision tables, embedded objects, shape properties and the
// picture a shape leaves for the readers that do not draw shapes (its text is the shape's).
bool skippedDestination(QStringView word)
{
    static constexpr QStringView words[] = {
        u"fonttbl", u"colortbl", u"stylesheet", u"info", u"pict", u"fldinst", u"listtable",
        u"listoverridetable", u"revtbl", u"rsidtbl", u"nonshppict", u"objdata", u"themedata",
        u"colorschememapping", u"datastore", u"latentstyles", u"sp", u"pntxta", u"pntxtb",
        u"filetbl", u"xmlnstbl", u"generator", u"userprops", u"template", u"mmath", u"shprslt"};
    for (const QStringView w : words)
        if (word == w)
            return true;
    return false;
}

// Control words that stand for a character or a line end in the text.
QStringView wordText(QStringView word)
{
    static constexpr std::pair<QStringView, QStringView> words[] = {
        {u"par", u"\r\n"},     {u"line", u"\r\n"},   {u"row", u"\r\n"},     {u"sect", u"\r\n"},
        {u"page", u"\r\n"},    {u"tab", u" "},       {u"cell", u"\r\n"},    {u"emdash", u"-"},
        {u"endash", u"-"},     {u"bullet", u"\u2022"}, {u"lquote", u"'"},   {u"rquote", u"'"},
        {u"ldblquote", u"\""}, {u"rdblquote", u"\""}, {u"emspace", u" "},   {u"enspace", u" "},
        {u"qmspace", u" "}};
    for (const auto& [w, text] : words)
        if (word == w)
            return text;
    return {};
}

}

QString rtfTextRuns(const QString& source)
{
    const CodePage page(source);
    struct Group {
        bool skipped = false;
        int uc = 1;
    };
    QList<Group> groups{Group{}};
    QString text;
    int fallback = 0;  // characters still to skip after a Unicode escape
    const qsizetype n = source.size();
    auto put = [&](QStringView piece) {
        if (!groups.last().skipped)
            text += piece;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = source[i];
        if (c == u'{' || c == u'}') {
            fallback = 0;
            if (c == u'{')
                groups.append(groups.last());
            else if (groups.size() > 1)
                groups.removeLast();
            continue;
        }
        if (c == u'\r' || c == u'\n')
            continue;
        if (c != u'\\') {
            if (fallback > 0)
                --fallback;
            else
                put(QStringView(&c, 1));
            continue;
        }
        if (i + 1 >= n)
            break;
        const QChar next = source[i + 1];
        if (next.isLetter() && next.unicode() < 128) {
            qsizetype j = i + 1;
            while (j < n && source[j].unicode() < 128 && source[j].isLetter())
                ++j;
            const QStringView word = QStringView(source).sliced(i + 1, j - i - 1);
            qsizetype k = j;
            if (k < n && source[k] == u'-')
                ++k;
            while (k < n && k - j < 10 && source[k].isDigit())
                ++k;
            const bool hasParameter = k > j && source[k - 1].isDigit();
            const int parameter = hasParameter ? QStringView(source).sliced(j, k - j).toInt() : 0;
            if (k < n && source[k] == u' ')
                ++k;
            i = k - 1;
            if (word == u"bin" && hasParameter) {
                i += std::max(0, parameter);  // binary data, never text
                continue;
            }
            if (fallback > 0) {
                --fallback;
                continue;
            }
            if (word == u"u" && hasParameter) {
                const int code = parameter < 0 ? parameter + 65536 : parameter;
                const QChar ch(char16_t(code > 0 && code < 65536 ? code : 0));
                if (!ch.isNull())
                    put(QStringView(&ch, 1));
                fallback = groups.last().uc;
            } else if (word == u"uc" && hasParameter) {
                groups.last().uc = std::max(0, parameter);
            } else if (skippedDestination(word)) {
                groups.last().skipped = true;
            } else {
                put(wordText(word));
            }
            continue;
        }
        ++i;
        if (next == u'\'') {
            const int byte = i + 2 < n ? hexByte(source[i + 1], source[i + 2]) : -1;
            if (byte >= 0)
                i += 2;
            if (fallback > 0)
                --fallback;
            else if (byte >= 0) {
                const QChar ch = page.at(byte);
                put(QStringView(&ch, 1));
            }
        } else if (next == u'*') {
            // An unknown destination is skipped, but a shape's ("\\shpinst": a frame or a
            // text box of the office suite) holds its text, in "\\shptxt", at its place; its
            // properties ("\\sp") stay skipped.
            if (!QStringView(source).sliced(i + 1).startsWith(u"\\shpinst"))
                groups.last().skipped = true;
        } else if (next == u'\r' || next == u'\n') {
            put(u"\r\n");
        } else if (next == u'~') {
            put(u" ");
        } else if (next == u'_') {
            put(u"-");
        } else if (next == u'\\' || next == u'{' || next == u'}') {
            if (fallback > 0)
                --fallback;
            else
                put(QStringView(&next, 1));
        }
    }
    return text;
}

namespace {

// Letters of a text: what tells whether the cut at font changes found the document's text.
qsizetype letterCount(const QString& text)
{
    qsizetype count = 0;
    for (const QChar c : text)
        if (c.isLetter())
            ++count;
    return count;
}

// A long line without a space is kept when it is an e-mail or a web address alone on its line.
bool addressLine(QStringView line)
{
    return line.contains(u'@') || line.contains(u"www.", Qt::CaseInsensitive) || line.contains(u"://");
}

// Whether the cut gives the paragraphs of the text runs whole: a paragraph whose letters the
// cut holds, but spread over several lines or run into another one, is cut where a style
// changed. More than one in ten of them so cut, and the cut is not the text. (A paragraph
// the cut reads otherwise, without a piece it leaves out on purpose, is no sign.)
bool keepsParagraphsWhole(const QString& cut, const QString& runs)
{
    auto letters = [](const QString& text) {
        QString out;
        out.reserve(text.size());
        for (const QChar c : text)
            if (!c.isSpace())
                out.append(c);
        return out;
    };
    QSet<QString> cutLines;
    for (const QString& line : cut.split(kCrLf))
        cutLines.insert(line.simplified());
    const QString cutLetters = letters(cut);
    qsizetype paragraphs = 0, broken = 0;
    for (const QString& line : runs.split(kCrLf)) {
        const QString words = line.simplified();
        if (!words.contains(u' '))
            continue;
        ++paragraphs;
        if (!cutLines.contains(words) && cutLetters.contains(letters(words)))
            ++broken;
    }
    return broken * 10 <= paragraphs;
}

// Letters of the text runs' paragraphs that the cut holds nowhere: a frame's or a text box's
// paragraphs (an office template's side column, the name at its top), which the cut leaves
// out with the shape that holds them.
qsizetype lettersOutsideCut(const QString& cut, const QString& runs)
{
    auto letters = [](const QString& text) {
        QString out;
        out.reserve(text.size());
        for (const QChar c : text)
            if (c.isLetterOrNumber())
                out.append(c);
        return out;
    };
    const QString cutLetters = letters(SansAccents(cut));
    qsizetype outside = 0;
    for (const QString& line : runs.split(kCrLf)) {
        const QString words = letters(SansAccents(line));
        if (line.simplified().contains(u' ') && !words.isEmpty() && !cutLetters.contains(words))
            outside += letterCount(words);
    }
    return outside;
}

// Letters of the cut's words that the text runs never hold: the runs skip the destinations
// a reader that does not know them must skip ("{\\*\\abicellprops left-attach:0; …}", a
// writer's own properties); the cut does not know them and reads them as text.
qsizetype lettersOutsideRuns(const QString& cut, const QString& runs)
{
    // Compared without accents: the cut reads a few escaped letters its own way ("\\'e1").
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QSet<QString> known;
    for (const QString& w : SansAccents(runs).split(blanks, Qt::SkipEmptyParts))
        known.insert(w);
    qsizetype outside = 0;
    for (const QString& w : SansAccents(cut).split(blanks, Qt::SkipEmptyParts))
        if (!known.contains(w))
            outside += letterCount(w);
    return outside;
}

// Each line followed by CR LF. Long lines without an inner space are encoded data or
// control words run together, unless they are an address alone on their line.
QString readableLines(const QString& text)
{
    QString out;
    if (text.isEmpty())
        return out;
    for (const QString& line : text.split(kCrLf)) {
        if (cvtext::trimBlanks(line).contains(u' ') || line.size() < 20 || addressLine(line))
            out += line + kCrLf;
    }
    return out;
}

}

QString rtfTextFromSource(QString source)
{
    const CodePage page(source);
    const QString runs = rtfTextRuns(source);
    const bool shapes = source.contains(u"\\shptxt");
    qsizetype at = source.indexOf(u"{\\info");
    if (at >= 0)
        source.remove(0, at);
    at = source.indexOf(u"TitreSection");
    if (at >= 0)
        source.remove(0, at);
    normaliseWriters(source);
    unescape(source, page);
    markPieces(source);

    const QString cut = readableLines(piecesText(source));

    // The cut was tuned on files that change fonts along their text. A file whose text
    // keeps one font (a writer's default font) gives it little or nothing, and other
    // writers' runs it cuts where a style changes ("Marie" and a bold "DURAND" on lines of
    // their own) or runs into the next paragraph: then the text runs are read instead.
    const QString lines = readableLines(runs);
    if (letterCount(cut) * 2 < letterCount(lines) || !keepsParagraphsWhole(cut, lines)
        || [&] {
               // A word or two of debris decides nothing; a writer's properties are lines of them.
               const qsizetype outside = lettersOutsideRuns(cut, lines);
               return outside >= 20 && outside * 20 > letterCount(cut);
           }()
        || [&] {
               if (!shapes)
                   return false;
               const qsizetype missing = lettersOutsideCut(cut, lines);
               return missing >= 20 && missing * 20 > letterCount(lines);
           }())
        return lines;
    return cut;
}

QString LectureRtf(const QString& path)
{
    noterOctetsCoupes(path);
    return rtfTextFromSource(LireFichierBinaire(path));
}

}
