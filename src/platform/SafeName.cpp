#include "platform/SafeName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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
    while (out.startsWith(QLatin1Char('.')))
        out.remove(0, 1);
    if (out.isEmpty())
        out = QStringLiteral("fichier");
    if (out.toUtf8().size() > kMaxNameBytes) {
        const qsizetype dot = out.lastIndexOf(QLatin1Char('.'));
        QString ext = dot > 0 ? out.mid(dot) : QString();
        if (ext.toUtf8().size() > 16)
            ext.clear();
        const QString stem = ext.isEmpty() ? out : out.left(dot);
        out = cutUtf8(stem, kMaxNameBytes - int(ext.toUtf8().size())).trimmed() + ext;
    }
    return out;
}

QString writeFileSafely(const QString& folder, const QString& name, const QByteArray& bytes,
                        QString* error)
{
    const QString path = QDir(folder).filePath(safeFileName(name));
    QSaveFile f(path);
    f.setDirectWriteFallback(false);
    bool ok = f.open(QIODevice::WriteOnly);
    if (ok)
        ok = f.write(bytes) == bytes.size();
    if (ok)
        ok = f.commit();
    else
        f.cancelWriting();
    if (!ok) {
        if (error)
            *error = f.errorString();
        return {};
    }
    return path;
}

}
