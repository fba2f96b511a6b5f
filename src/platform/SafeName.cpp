/*
 * Reduces outside names to one base name and writes bytes through a temporary file and a rename.
 * writeFileSafely() chains the two: it cleans the name, joins it to the folder, then hands the
 * path to writeFileAtomically(). unusedFilePath() stands apart, takes its name as given, and only
 * looks at the folder without creating anything.
 */
#include "platform/SafeName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace orv::platform {

namespace {
// 255 bytes of a name, less room for the temporary name it is written under first.
constexpr int kMaxNameBytes = 240;

// Cuts `text` so that its UTF-8 form holds at most `bytes` bytes, never inside a character.
QString cutUtf8(const QString& text, int bytes)
{
    QString out;
    int used = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is measured and copied whole (4 bytes in UTF-8). With `bytes` = 5,
        // "aé😀" counts 1, then 3, then 7, so the result is "aé".
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size();
        const QString ch = pair ? text.mid(i, 2) : text.mid(i, 1);
        const int n = int(ch.toUtf8().size());
        if (used + n > bytes)
            break;
        out += ch;
        used += n;
        if (pair)
            ++i;
    }
    return out;
}
}

QString safeFileName(const QString& name)
{
    QString n = name;
    // Backslashes first become slashes, so a Windows path loses its folders too: "C:\a\b.txt"
    // gives "b.txt". Without a slash, lastIndexOf() is -1 and the whole name is kept.
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    n = n.mid(n.lastIndexOf(QLatin1Char('/')) + 1);
    QString out;
    out.reserve(n.size());
    for (QChar c : n) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QLatin1Char(':')
            || c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('"')
            || c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('|'))
            out += QLatin1Char('_');
        else
            out += c;
    }
    out = out.trimmed();
    // ".." ends up empty here and takes the fallback name below; ".profile" becomes "profile".
    while (out.startsWith(QLatin1Char('.')))
        out.remove(0, 1);
    if (out.isEmpty())
        out = QStringLiteral("fichier");
    if (out.toUtf8().size() > kMaxNameBytes) {
        const qsizetype dot = out.lastIndexOf(QLatin1Char('.'));
        QString ext = dot > 0 ? out.mid(dot) : QString();
        // A tail over 16 bytes, dot included, is treated as part of the stem and cut with it.
        if (ext.toUtf8().size() > 16)
            ext.clear();
        const QString stem = ext.isEmpty() ? out : out.left(dot);
        // 300 ASCII letters and ".pdf" keep 236 letters, 240 bytes in all.
        out = cutUtf8(stem, kMaxNameBytes - int(ext.toUtf8().size())).trimmed() + ext;
    }
    return out;
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    const QFileInfo target(path);
    // Same folder as the target, because rename() cannot cross file systems.
    QTemporaryFile f(target.absolutePath() + QStringLiteral("/.orvtmp-XXXXXX"));
    // The flush empties Qt's buffer before the rename, so a write error shows while the old file
    // is still in place.
    bool ok = f.open() && f.write(bytes) == bytes.size() && f.flush();
    if (ok) {
        ok = ::rename(QFile::encodeName(f.fileName()).constData(), QFile::encodeName(path).constData()) == 0;
        if (ok) {
            // The temporary name is gone after the rename; on failure, auto-removal still deletes
            // it.
            f.setAutoRemove(false);
            // QTemporaryFile creates its file for the owner alone; this opens it to reading by
            // others.
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                            | QFileDevice::ReadOther);
        }
    }
    if (!ok && error)
        *error = f.errorString().isEmpty() ? QString::fromLocal8Bit(strerror(errno)) : f.errorString();
    return ok;
}

QString writeFileSafely(const QString& folder, const QString& name, const QByteArray& bytes,
                        QString* error)
{
    const QString path = QDir(folder).filePath(safeFileName(name));
    return writeFileAtomically(path, bytes, error) ? path : QString();
}

QString unusedFilePath(const QString& folder, const QString& name)
{
    const QDir d(folder);
    const auto unused = [](const QString& path) {
        const QFileInfo fi(path);
        // exists() follows links, so a dangling link needs the second test to count as taken.
        return !fi.exists() && !fi.isSymLink();
    };
    if (unused(d.filePath(name)))
        return d.filePath(name);
    // Only the last dot counts: "a.tar.gz" gives "a.tar (2).gz", and ".conf" gives ".conf (2)".
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString base = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    for (qint64 n = 2;; ++n) {
        const QString path = d.filePath(base + QStringLiteral(" (%1)").arg(n) + extension);
        if (unused(path))
            return path;
    }
}

}
