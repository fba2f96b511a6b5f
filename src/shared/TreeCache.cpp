#include "shared/TreeCache.h"

#include "platform/Cp1252.h"
#include "platform/Paths.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>
#include <unistd.h>
#include <algorithm>

#include <limits>

namespace orv {

namespace {

const QLatin1String LineEnd("\r\n");

void appendEscaped(QString& out, QStringView text)
{
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u',':
            out += QLatin1String("%2C");
            break;
        case u'%':
            out += QLatin1String("%25");
            break;
        case u'\r':
            out += QLatin1String("%0D");
            break;
        case u'\n':
            out += QLatin1String("%0A");
            break;
        default:
            out += c;
        }
    }
}

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

// Undoes the escapes of appendEscaped; any other "%" stays as it is, so files written
// before the escapes existed read unchanged.
QString unescaped(QStringView text)
{
    if (!text.contains(QLatin1Char('%')))
        return text.toString();
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('%') && i + 2 < text.size()) {
            const int hi = hexValue(text[i + 1]);
            const int lo = hexValue(text[i + 2]);
            const int v = hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
            if (v == ',' || v == '%' || v == '\r' || v == '\n') {
                out += QChar(v);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// The number at the start of a field; what follows it is ignored, no number reads as 0.
int leadingFieldNumber(QStringView field)
{
    qsizetype i = 0;
    while (i < field.size() && field[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == QLatin1Char('-') || field[i] == QLatin1Char('+')))
        negative = field[i++] == QLatin1Char('-');
    // The negative side holds one more number than the positive one (the lowest int).
    const qint64 limit = qint64(std::numeric_limits<int>::max()) + (negative ? 1 : 0);
    qint64 v = 0;
    for (; i < field.size() && field[i] >= QLatin1Char('0') && field[i] <= QLatin1Char('9'); ++i) {
        v = v * 10 + (field[i].unicode() - u'0');
        if (v > limit)
            return 0;
    }
    return static_cast<int>(negative ? -v : v);
}

void parsePiece(QStringView piece, TreeCacheContent& out)
{
    if (piece.contains(QLatin1Char(','))) {
        const QList<QStringView> parts = piece.split(QLatin1Char(','));
        const qsizetype n = parts.size();
        if (n < 7)
            return;
        TreeCacheNode node;
        node.parentKey = unescaped(parts[0]);
        node.children = leadingFieldNumber(parts[1]);
        node.key = unescaped(parts[2]);
        // Only the text can hold raw commas in files written before the escapes: the last
        // three fields are always the picture, the colour and the weight.
        if (n == 7) {
            node.text = unescaped(parts[3]);
        } else {
            const QStringView first = parts[3];
            const QStringView last = parts[n - 4];
            node.text = unescaped(QStringView(first.data(), last.data() + last.size()));
        }
        node.image = leadingFieldNumber(parts[n - 3]);
        node.foreColor = leadingFieldNumber(parts[n - 2]);
        node.bold = parts[n - 1] == QLatin1String("1");
        out.nodes.append(std::move(node));
        return;
    }
    const qsizetype colon = piece.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return;
    out.searches.append({piece.left(colon).toString(), unescaped(piece.mid(colon + 1))});
}

}

QString treeCachePath(const QString& fileName)
{
    return platform::privateTempFolder() + QLatin1Char('/') + QFileInfo(fileName).fileName();
}

QString formatTreeCacheNode(const TreeCacheNode& node)
{
    QString line;
    line.reserve(node.parentKey.size() + node.key.size() + node.text.size() + 32);
    appendEscaped(line, node.parentKey);
    line += QLatin1Char(',');
    line += QString::number(node.children);
    line += QLatin1Char(',');
    appendEscaped(line, node.key);
    line += QLatin1Char(',');
    appendEscaped(line, node.text);
    line += QLatin1Char(',');
    line += QString::number(node.image);
    line += QLatin1Char(',');
    line += QString::number(node.foreColor < 0 ? 0 : node.foreColor);
    line += QLatin1Char(',');
    line += node.bold ? QLatin1Char('1') : QLatin1Char('0');
    return line;
}

QString formatTreeCache(const QList<TreeCacheNode>& nodes, const QString& searchLine)
{
    QString text;
    if (!searchLine.isEmpty()) {
        appendEscaped(text, searchLine);
        text += LineEnd;
    }
    for (const TreeCacheNode& node : nodes) {
        text += formatTreeCacheNode(node);
        text += LineEnd;
    }
    // The file writer ends every text with one more line end.
    text += LineEnd;
    return text;
}

TreeCacheContent parseTreeCache(QStringView text)
{
    TreeCacheContent out;
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = text.indexOf(LineEnd, start);
        if (end < 0)
            break;  // what follows the last line end: empty, or a line cut by the read limit
        parsePiece(text.mid(start, end - start), out);
        start = end + 2;
    }
    return out;
}

bool writeTreeCache(const QString& path, const QList<TreeCacheNode>& nodes,
                    const QString& searchLine, bool waitForDisk)
{
    // Written aside and put in place whole, so a reader never sees half of it; the wait for
    // the disk to hold it only when asked.
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    if (!file.open())
        return false;
    // Windows-1252 as the file has always been written; a name that code page cannot hold (an
    // emoji, Polish or Greek letters) makes the file UTF-8 with its byte-order mark instead, so
    // the tree never shows "?" for it.
    const QString text = formatTreeCache(nodes, searchLine);
    const QByteArray marque("\xEF\xBB\xBF");
    const bool cp1252 =
        std::all_of(text.cbegin(), text.cend(), [](QChar c) { return platform::cp1252Byte(c.unicode()); });
    QByteArray octets = cp1252 ? platform::toCp1252(text) : QByteArray();
    // A Windows-1252 text that would begin like the mark goes as UTF-8 too, so it reads back.
    if (!cp1252 || octets.startsWith(marque)) {
        octets = marque + text.toUtf8();
        // Longer in bytes than the reader takes: no file rather than a tree read in part.
        if (octets.size() > TreeCacheReadLimit) {
            QFile::remove(path);
            return false;
        }
    }
    if (file.write(octets) != octets.size() || !file.flush())
        return false;
    if (waitForDisk && ::fdatasync(file.handle()) != 0)
        return false;
    if (::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        return false;
    file.setAutoRemove(false);
    return true;
}

TreeCacheContent readTreeCache(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.read(TreeCacheReadLimit);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return parseTreeCache(QString::fromUtf8(bytes.mid(3)));
    return parseTreeCache(platform::fromCp1252(bytes));
}

}
