#include "documents/LectureZip.h"

#include "cvanalysis/TexteCV.h"
#include "documents/LectureCoupee.h"
#include "platform/Cp1252.h"
#include "platform/Paths.h"
#include "shared/Helpers.h"
#include "shared/HtmlText.h"
#include "shared/Yield.h"
#include "shared/TextForms.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QStringList>
#include <QXmlStreamReader>

#include <zip.h>

#include <memory>

namespace orv {

namespace {


struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

struct FileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};
using ZipFilePtr = std::unique_ptr<zip_file_t, FileCloser>;

ZipPtr openArchive(const QString& path)
{
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    return ZipPtr(z);
}

// The work done on the archive being read: what limits every member against the totals.
ZipWork g_work;

// At most `limit` bytes of the member at `index`; an empty array when it cannot be read.
// Every byte inflated counts against the archive's total, whether the member is kept or not.
// `coupe`, when given, tells whether the member holds more than the limit (one byte more is
// inflated to know it).
QByteArray readMember(zip_t* z, zip_uint64_t index, qint64 limit, bool* coupe = nullptr)
{
    ++g_work.membersRead;
    ZipFilePtr f(zip_fopen_index(z, index, 0));
    if (!f)
        return QByteArray();
    QByteArray bytes;
    char buffer[65536];
    while (bytes.size() < limit) {
        const zip_int64_t want = std::min<qint64>(qint64(sizeof buffer), limit - bytes.size());
        const zip_int64_t got = zip_fread(f.get(), buffer, zip_uint64_t(want));
        if (got <= 0)
            break;
        bytes.append(buffer, qsizetype(got));
        g_work.bytesInflated += got;
    }
    if (coupe)
        *coupe = bytes.size() >= limit && zip_fread(f.get(), buffer, 1) > 0;
    return bytes;
}

// The encoding an XML member declares in its first line, in lower case; empty when none.
QByteArray declaredEncoding(const QByteArray& bytes)
{
    if (!bytes.startsWith("<?xml"))
        return QByteArray();
    const qsizetype end = bytes.indexOf("?>");
    const QByteArray decl = bytes.left(end < 0 ? 200 : end);
    const qsizetype at = decl.indexOf("encoding");
    if (at < 0)
        return QByteArray();
    qsizetype q = at + 8;
    while (q < decl.size() && (decl[q] == ' ' || decl[q] == '='))
        ++q;
    if (q >= decl.size() || (decl[q] != '"' && decl[q] != '\''))
        return QByteArray();
    const qsizetype close = decl.indexOf(decl[q], q + 1);
    return close < 0 ? QByteArray() : decl.mid(q + 1, close - q - 1).trimmed().toLower();
}

// The member's first bytes, matched without regard to case. A member longer than the read
// limit is cut there, and the cut noted for the reading (unless it holds no text of the
// document, only how it looks).
enum class Member { Text, Looks };
QString readXml(zip_t* z, const char* name, OrigineTexte* origine, Member member = Member::Text)
{
    const zip_int64_t index = zip_name_locate(z, name, ZIP_FL_NOCASE);
    if (index < 0)
        return QString();
    const qint64 limite = zipLimits().xmlBytes;
    bool coupe = false;
    const QByteArray octets = readMember(z, zip_uint64_t(index), limite, &coupe);
    if (coupe && member == Member::Text)
        noterLectureCoupee(QStringLiteral("seuls les ") + nombreEnClair(limite)
                           + QStringLiteral(" premiers octets de son texte sont lus"));
    return xmlMemberText(octets, origine);
}

void removeFiles(const QString& folder)
{
    QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        dir.remove(name);
}

// A member's base name reduced to letters, digits, ".", "-" and "_", never "." or "..".
QString cleanBaseName(const QString& member)
{
    QString name = member.section(u'/', -1).section(u'\\', -1);
    for (QChar& c : name) {
        const char16_t u = c.unicode();
        const bool kept = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')
                          || u == u'.' || u == u'-' || u == u'_';
        if (!kept)
            c = u'_';
    }
    while (name.startsWith(u'.'))
        name.remove(0, 1);
    return name;
}

// Writes the members under `prefix` (case aside) into `folder`, within the limits. An
// archive's sizes are not trusted: a member is read up to the size it declares (and
// within the picture limit) and left out when it holds more; every member opened and
// every byte inflated count against the totals, kept or not, so that many small members
// that inflate far past what they declare cannot keep the reader busy.
void extractPictures(zip_t* z, const QString& prefix, const QString& folder)
{
    const ZipLimits limits = zipLimits();
    const zip_int64_t count = std::min<zip_int64_t>(zip_get_num_entries(z, 0), limits.members);
    int opened = 0;
    qint64 inflated = 0;
    for (zip_int64_t i = 0; i < count && opened < limits.pictures && inflated < limits.totalPictureBytes; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(z, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
            continue;
        const QString member = QString::fromUtf8(st.name);
        if (!member.startsWith(prefix, Qt::CaseInsensitive) || member.endsWith(u'/'))
            continue;
        const QString name = cleanBaseName(member);
        if (name.isEmpty() || !(st.valid & ZIP_STAT_SIZE) || st.size == 0)
            continue;
        const qint64 declared = qint64(st.size);
        if (declared > limits.pictureBytes || inflated + declared > limits.totalPictureBytes)
            continue;
        // One byte more than declared is asked for: a member that gives it lies about its size.
        const QByteArray bytes = readMember(z, zip_uint64_t(i), declared + 1);
        ++opened;
        inflated += bytes.size();
        if (bytes.size() != declared)
            continue;
        if (!QDir().mkpath(folder))
            return;
        QFile out(folder + QLatin1Char('/') + name);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            out.write(bytes);
    }
}

void replaceRepeatedly(QString& s, const QString& from, const QString& to, int times)
{
    for (int k = 0; k < times; ++k)
        s.replace(from, to);
}

}

ZipLimits zipLimits()
{
    return ZipLimits{};
}

ZipWork lastZipWork()
{
    return g_work;
}

QString xmlMemberText(const QByteArray& bytes, OrigineTexte* origine)
{
    if (origine)
        *origine = OrigineTexte::Unicode;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(QStringDecoder::Utf16);
        return utf16.decode(bytes);
    }
    const QByteArray encoding = declaredEncoding(bytes);
    if (encoding == "windows-1252" || encoding == "iso-8859-1" || encoding == "iso-8859-15"
        || encoding == "latin1" || encoding == "cp1252") {
        if (origine)
            *origine = OrigineTexte::HuitBits;
        return platform::fromCp1252(bytes);
    }
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    // A member cut at the read limit may end inside a UTF-8 sequence: the broken tail goes.
    return QString::fromUtf8(platform::withoutCutUtf8Tail(view));
}

QString docxMediaFolder()
{
    return platform::workFolder() + QStringLiteral("/dec/word/media");
}

QString odtPicturesFolder()
{
    return platform::workFolder() + QStringLiteral("/dec/Pictures");
}

namespace {

// A drawing written for two kinds of reader: a text box as a DrawingML shape, and again as a
// VML shape for the readers before Word 2010 (the "Fallback" of its alternate content). The
// box's text was read twice; what every reader of today takes, the first choice, is kept.
void removeFallbacks(QString& xml)
{
    static const QString open = QStringLiteral("<mc:Fallback");
    static const QString close = QStringLiteral("</mc:Fallback>");
    qsizetype at = xml.indexOf(open);
    if (at < 0)
        return;
    QString out;
    out.reserve(xml.size());
    qsizetype from = 0;
    while (at >= 0) {
        out += QStringView(xml).sliced(from, at - from);
        // The end that closes this one, fallbacks inside it counted.
        int depth = 0;
        qsizetype p = at;
        qsizetype end = -1;
        while (p >= 0) {
            const qsizetype nextOpen = xml.indexOf(open, p + 1);
            const qsizetype nextClose = xml.indexOf(close, p + 1);
            if (nextClose < 0)
                break;
            if (nextOpen >= 0 && nextOpen < nextClose) {
                ++depth;
                p = nextOpen;
            } else if (depth > 0) {
                --depth;
                p = nextClose;
            } else {
                end = nextClose + close.size();
                break;
            }
        }
        // "<mc:Fallback/>" or a fallback never closed: nothing of it to skip.
        const qsizetype tagEnd = xml.indexOf(u'>', at);
        if (tagEnd > 0 && xml[tagEnd - 1] == u'/')
            end = tagEnd + 1;
        if (end < 0) {
            from = at;
            break;
        }
        from = end;
        at = xml.indexOf(open, from);
    }
    out += QStringView(xml).sliced(from);
    xml = std::move(out);
}

}

namespace {

// The value of a "w:val" attribute in a tag's text; empty when none.
QStringView valAttribute(QStringView tag)
{
    const qsizetype at = tag.indexOf(u"w:val=\"");
    if (at < 0)
        return {};
    const qsizetype start = at + 7;
    const qsizetype end = tag.indexOf(u'"', start);
    return end < 0 ? QStringView() : tag.sliced(start, end - start);
}

// A toggle of a run's properties ("<w:caps/>", "<w:caps w:val="false"/>").
bool toggleOn(QStringView tag)
{
    const QStringView v = valAttribute(tag);
    return v.isEmpty() || v == u"true" || v == u"1" || v == u"on";
}

// The run and paragraph styles that the tags between two text runs set.
struct DocxRunState {
    QString paragraphStyle;
    QString runStyle;
    int directCaps = -1;  // -1: the styles decide

    void read(QStringView between)
    {
        for (qsizetype lt = between.indexOf(u'<'); lt >= 0; lt = between.indexOf(u'<', lt + 1)) {
            const qsizetype gt = between.indexOf(u'>', lt);
            const QStringView tag = between.sliced(lt + 1, (gt < 0 ? between.size() : gt) - lt - 1);
            auto named = [&](QStringView name) {
                return tag.startsWith(name) && (tag.size() == name.size() || tag[name.size()] == u' '
                                                || tag[name.size()] == u'/');
            };
            if (named(u"w:p")) {
                paragraphStyle.clear();
            } else if (named(u"w:r")) {
                runStyle.clear();
                directCaps = -1;
            } else if (named(u"w:pStyle")) {
                paragraphStyle = valAttribute(tag).toString();
            } else if (named(u"w:rStyle")) {
                runStyle = valAttribute(tag).toString();
            } else if (named(u"w:caps")) {
                directCaps = toggleOn(tag) ? 1 : 0;
            }
        }
    }

    bool capitals(const DocxStyles& styles) const
    {
        if (directCaps >= 0)
            return directCaps == 1;
        if (const auto it = styles.capitals.constFind(runStyle); !runStyle.isEmpty() && it != styles.capitals.cend())
            return *it;
        if (const auto it = styles.capitals.constFind(paragraphStyle); !paragraphStyle.isEmpty() && it != styles.capitals.cend())
            return *it;
        return styles.defaultCapitals;
    }
};

// A run's characters in capitals, its entities ("&amp;") left as they are for their decoding.
void appendCapitals(QString& text, QStringView run)
{
    for (qsizetype i = 0; i < run.size(); ++i) {
        if (run[i] == u'&') {
            const qsizetype end = run.indexOf(u';', i);
            if (end > i && end - i <= 10) {
                text += run.sliced(i, end - i + 1);
                i = end;
                continue;
            }
        }
        text += run[i].toUpper();
    }
}

}

DocxStyles docxStylesFromXml(const QString& xml)
{
    DocxStyles styles;
    struct Declared {
        QString basedOn;
        int caps = -1;
    };
    QHash<QString, Declared> declared;
    QXmlStreamReader reader(xml);
    reader.setNamespaceProcessing(false);
    QString current;  // the style being read; "" in the document's defaults
    bool inDefaults = false, inStyleRunProperties = false;
    int depth = 0, styleDepth = -1;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const QStringView name = reader.qualifiedName();
            if (name == u"w:style") {
                current = reader.attributes().value(QStringLiteral("w:styleId")).toString();
                styleDepth = depth;
            } else if (name == u"w:rPrDefault") {
                inDefaults = true;
            } else if (name == u"w:basedOn" && styleDepth == depth - 1) {
                declared[current].basedOn = reader.attributes().value(QStringLiteral("w:val")).toString();
            } else if (name == u"w:rPr" && (inDefaults || styleDepth == depth - 1)) {
                inStyleRunProperties = true;
            } else if (name == u"w:caps" && inStyleRunProperties) {
                const QString v = reader.attributes().value(QStringLiteral("w:val")).toString();
                const bool on = v.isEmpty() || v == u"true" || v == u"1" || v == u"on";
                if (inDefaults)
                    styles.defaultCapitals = on;
                else
                    declared[current].caps = on ? 1 : 0;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            const QStringView name = reader.qualifiedName();
            if (name == u"w:rPr")
                inStyleRunProperties = false;
            else if (name == u"w:rPrDefault")
                inDefaults = false;
            else if (name == u"w:style")
                styleDepth = -1;
            --depth;
        }
    }
    // Each style's capitals, its own or those of the styles it is built on (a chain that loops
    // or runs past twenty styles decides nothing).
    for (auto it = declared.cbegin(); it != declared.cend(); ++it) {
        QString id = it.key();
        for (int k = 0; k < 20 && declared.contains(id); ++k) {
            const Declared& d = declared[id];
            if (d.caps >= 0) {
                styles.capitals.insert(it.key(), d.caps == 1);
                break;
            }
            id = d.basedOn;
        }
    }
    return styles;
}

QString docxTextFromXml(QString xml, OrigineTexte origine, const DocxStyles& styles)
{
    removeFallbacks(xml);
    xml.remove(QStringLiteral(" xml:space=\"preserve\""));
    // A non-breaking hyphen is an element of its own between two runs ("Marie", the
    // hyphen, "Hélène"): the hyphen a person sees.
    xml.replace(QStringLiteral("<w:noBreakHyphen/>"), QStringLiteral("<w:t>-</w:t>"));

    // Each text run opens with "<w:t>" and holds the text up to the next tag; a paragraph
    // end, a break or a tab between two runs ends the line. A run its style or its own
    // properties set in capitals ("w:caps": a style set's surnames and headings) is read as
    // the page shows it.
    static const QString runTag = QStringLiteral("<w:t>");
    static const QStringView lineEnds[] = {u":p>", u":h>", u"<w:br", u":tab", u"xml:space"};
    const QStringView all(xml);
    QString text;
    DocxRunState state;
    const bool anyCapitals = styles.defaultCapitals || !styles.capitals.isEmpty() || xml.contains(u"<w:caps");
    qsizetype at = all.indexOf(runTag);
    if (anyCapitals && at > 0)
        state.read(all.first(at));
    while (at >= 0) {
        const qsizetype start = at + runTag.size();
        const qsizetype lt = all.indexOf(u'<', start);
        const QStringView run = all.sliced(start, (lt < 0 ? all.size() : lt) - start);
        if (anyCapitals && state.capitals(styles))
            appendCapitals(text, run);
        else
            text += run;
        const qsizetype next = all.indexOf(runTag, start);
        if (next >= 0) {
            const QStringView between = all.sliced(start, next - start);
            if (anyCapitals)
                state.read(between);
            for (const QStringView end : lineEnds) {
                if (between.contains(end)) {
                    text += kCrLf;
                    break;
                }
            }
        }
        processPendingEvents();
        at = next;
    }

    replaceRepeatedly(text, kCrLf + kCrLf, kCrLf, 5);
    text = DecoderEntites(std::move(text), origine);
    text.replace(QChar(0xA0), QChar(u' '));
    text = cvtext::trimmed(text);
    text.replace(QStringLiteral("  "), QStringLiteral(" "));
    if (text.startsWith(kCrLf))
        text.remove(0, 2);
    text.replace(QStringLiteral("â€©"), QStringLiteral(" "));
    text.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    return text;
}

QHash<QString, bool> odtCapitalStyles(const QStringList& parts)
{
    struct Declared {
        QString parent;
        int caps = -1;
    };
    QHash<QString, Declared> declared;
    for (const QString& part : parts) {
        QXmlStreamReader reader(part);
        reader.setNamespaceProcessing(false);
        QString current;
        while (!reader.atEnd()) {
            const auto token = reader.readNext();
            if (token == QXmlStreamReader::StartElement) {
                const QStringView name = reader.qualifiedName();
                if (name == u"style:style") {
                    current = reader.attributes().value(QStringLiteral("style:name")).toString();
                    declared[current].parent = reader.attributes().value(QStringLiteral("style:parent-style-name")).toString();
                } else if (name == u"style:text-properties" && !current.isEmpty()) {
                    const QStringView t = reader.attributes().value(QStringLiteral("fo:text-transform"));
                    if (!t.isEmpty())
                        declared[current].caps = t == u"uppercase" ? 1 : 0;
                }
            } else if (token == QXmlStreamReader::EndElement && reader.qualifiedName() == u"style:style") {
                current.clear();
            }
        }
    }
    QHash<QString, bool> capitals;
    for (auto it = declared.cbegin(); it != declared.cend(); ++it) {
        QString name = it.key();
        for (int k = 0; k < 20 && declared.contains(name); ++k) {
            const Declared& d = declared[name];
            if (d.caps >= 0) {
                capitals.insert(it.key(), d.caps == 1);
                break;
            }
            name = d.parent;
        }
    }
    return capitals;
}

QStringList odtParagraphs(const QString& xml, const QHash<QString, bool>& capitalStyles)
{
    // Whether the text stands in capitals, by the styles of the paragraphs and spans open
    // around it (a style set's surnames and headings): as the page shows it.
    QList<bool> capitals{false};
    auto styleCapitals = [&](const QXmlStreamAttributes& a) {
        const auto it = capitalStyles.constFind(a.value(QStringLiteral("text:style-name")).toString());
        return it == capitalStyles.cend() ? capitals.last() : *it;
    };
    QStringList lines;
    QString line;
    int paragraphs = 0;  // paragraphs open around the text, notes and frames inside them
    int skipped = 0;     // comments, deleted changes
    bool blank = false;  // a blank of the markup seen since the last character
    auto endLine = [&] {
        lines.append(line);
        line.clear();
        blank = false;
    };
    QXmlStreamReader reader(xml);
    // Elements are known by their written names: a part whose namespaces are not declared
    // (a damaged or hand-made file) is still read.
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            const QStringView name = reader.qualifiedName();
            if (name == u"office:annotation" || name == u"text:tracked-changes" || name == u"text:note-citation") {
                ++skipped;
            } else if (skipped > 0) {
            } else if (name == u"text:p" || name == u"text:h") {
                if (paragraphs++ > 0 && !line.isEmpty())
                    endLine();
                capitals.append(capitalStyles.isEmpty() ? false : styleCapitals(reader.attributes()));
            } else if (name == u"text:span") {
                capitals.append(capitalStyles.isEmpty() ? false : styleCapitals(reader.attributes()));
            } else if (paragraphs > 0 && name == u"text:s") {
                const int count = reader.attributes().value(QStringLiteral("text:c")).toInt();
                line += QString(std::max(1, count), u' ');
                blank = false;
            } else if (paragraphs > 0 && (name == u"text:tab" || name == u"text:line-break")) {
                endLine();
            }
            break;
        }
        case QXmlStreamReader::EndElement: {
            const QStringView name = reader.qualifiedName();
            if (name == u"office:annotation" || name == u"text:tracked-changes" || name == u"text:note-citation") {
                if (skipped > 0)
                    --skipped;
            } else if (skipped == 0 && (name == u"text:p" || name == u"text:h") && paragraphs > 0) {
                --paragraphs;
                endLine();
                if (capitals.size() > 1)
                    capitals.removeLast();
            } else if (skipped == 0 && name == u"text:span" && capitals.size() > 1) {
                capitals.removeLast();
            }
            break;
        }
        case QXmlStreamReader::Characters:
            if (paragraphs == 0 || skipped > 0)
                break;
            // The markup's own line ends and indentation are blanks: one space at most.
            for (const QChar c : reader.text()) {
                if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n') {
                    blank = true;
                    continue;
                }
                if (blank && !line.isEmpty() && !line.endsWith(u' '))
                    line += u' ';
                blank = false;
                line += capitals.last() ? c.toUpper() : c;
            }
            break;
        default:
            break;
        }
    }
    if (!line.isEmpty())
        lines.append(line);
    return lines;
}

namespace {

// The text of an OpenDocument part's lines, cleaned as the format's reading says.
QString odtLinesText(const QStringList& lines, OrigineTexte origine)
{
    QString text;
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty())
            continue;
        if (!text.isEmpty())
            text += kCrLf;
        text += trimmed;
    }
    text.replace(QChar(0xA0), QChar(u' '));
    text.replace(QChar(u'|'), QChar(u' '));
    text = cvtext::trimmed(text);

    // Numbering, punctuation and spaces before the first letter go.
    qsizetype first = 0;
    while (first < text.size() && text[first].unicode() < 65)
        ++first;
    text.remove(0, first);
    if (text.isEmpty())
        return text;

    // A line that begins with a small letter goes on from the line before.
    for (char16_t c = u'a'; c <= u'z'; ++c)
        text.replace(kCrLf + QChar(c), QStringLiteral(" ") + QChar(c));
    return DecoderEntites(std::move(text), origine);
}

}

QString odtTextFromXml(const QString& xml, OrigineTexte origine, const QHash<QString, bool>& capitalStyles)
{
    return odtLinesText(odtParagraphs(xml, capitalStyles), origine);
}

GenreArchive genreArchive(const QString& path)
{
    const ZipPtr z = openArchive(path.trimmed());
    if (!z)
        return GenreArchive::Aucun;
    if (zip_name_locate(z.get(), "word/document.xml", 0) >= 0)
        return GenreArchive::Docx;
    if (zip_name_locate(z.get(), "content.xml", 0) < 0)
        return GenreArchive::Aucun;
    const zip_int64_t at = zip_name_locate(z.get(), "mimetype", 0);
    const QByteArray type = at < 0 ? QByteArray() : readMember(z.get(), zip_uint64_t(at), 200).trimmed();
    if (type.startsWith("application/vnd.sun.xml.writer"))
        return GenreArchive::Sxw;
    if (type.isEmpty() || type.startsWith("application/vnd.oasis.opendocument.text"))
        return GenreArchive::Odt;
    return GenreArchive::Aucun;  // a spreadsheet or a presentation: no CV text of ours
}

QString LectureDocx(const QString& path, OrigineTexte* origine)
{
    const QFileInfo info(path.trimmed());
    if (!info.exists() || info.size() < 3000)
        return QString();

    removeFiles(docxMediaFolder());
    g_work = ZipWork{};
    const ZipPtr z = openArchive(info.filePath());
    if (!z)
        return QString();
    extractPictures(z.get(), QStringLiteral("word/media/"), docxMediaFolder());
    OrigineTexte lu = OrigineTexte::HuitBits;
    const QString xml = readXml(z.get(), "word/document.xml", &lu);
    if (origine)
        *origine = lu;
    OrigineTexte styles = OrigineTexte::Unicode;
    return docxTextFromXml(xml, lu, docxStylesFromXml(readXml(z.get(), "word/styles.xml", &styles, Member::Looks)));
}

QString LectureOdt(const QString& path, OrigineTexte* origine)
{
    removeFiles(odtPicturesFolder());
    QString kind = path.right(3).toUpper();
    if (kind != u"SXW" && kind != u"ODT") {
        // A document under another name (a word processor's export named ".doc"): its own
        // "mimetype" member says which.
        const GenreArchive g = genreArchive(path);
        kind = g == GenreArchive::Sxw ? QStringLiteral("SXW") : g == GenreArchive::Odt ? QStringLiteral("ODT") : QString();
    }
    g_work = ZipWork{};
    const ZipPtr z = openArchive(path.trimmed());
    if (!z)
        return QString();
    // An SXW's headers and footers are in its styles part, read after its content.
    OrigineTexte lu = OrigineTexte::HuitBits, styles = OrigineTexte::Unicode;
    QString content, stylesXml;
    if (kind == u"SXW") {
        content = readXml(z.get(), "content.xml", &lu);
        stylesXml = readXml(z.get(), "styles.xml", &styles);
    } else if (kind == u"ODT") {
        content = readXml(z.get(), "content.xml", &lu);
    } else {
        return QString();
    }
    // The styles that set text in capitals: the content's own and the document's named ones.
    OrigineTexte origineStyles = OrigineTexte::Unicode;
    const QHash<QString, bool> capitals =
        odtCapitalStyles({content, kind == u"SXW" ? stylesXml : readXml(z.get(), "styles.xml", &origineStyles, Member::Looks)});
    extractPictures(z.get(), QStringLiteral("Pictures/"), odtPicturesFolder());
    if (styles == OrigineTexte::HuitBits)
        lu = OrigineTexte::HuitBits;
    if (origine)
        *origine = lu;
    if (content.isEmpty() && stylesXml.isEmpty())
        return QString();
    if (stylesXml.isEmpty())
        return odtTextFromXml(content, lu, capitals);
    return odtLinesText(odtParagraphs(content, capitals) + odtParagraphs(stylesXml, capitals), lu);
}

}
