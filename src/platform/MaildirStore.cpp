/*
 * Reads a Maildir tree straight from disk, keeping only the root path between calls. Folder names
 * are paths relative to that root, and the empty name is the root itself; folderPath() turns them
 * back into paths for the other methods.
 */
#include "platform/MaildirStore.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "platform/MimeMessage.h"

namespace orv::platform {

namespace {
// "tmp" is not required, as messages are read from these two only.
bool isFolder(const QString& path)
{
    return QFileInfo(path + QStringLiteral("/cur")).isDir() && QFileInfo(path + QStringLiteral("/new")).isDir();
}
}

MaildirStore::MaildirStore(QString root) : root_(std::move(root)) {}

bool MaildirStore::exists() const { return !root_.isEmpty() && QFileInfo(root_).isDir(); }

QString MaildirStore::folderPath(const QString& folder) const
{
    return folder.isEmpty() ? root_ : QDir(root_).filePath(folder);
}

QStringList MaildirStore::folders() const
{
    QStringList out;
    if (!exists())
        return out;
    if (isFolder(root_))
        out << QString();
    // Hidden too: a Maildir++ tree names its sub-folders ".Name.Sub" beside the inbox.
    QDirIterator it(root_, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    const QDir base(root_);
    while (it.hasNext()) {
        const QString p = it.next();
        const QString name = QFileInfo(p).fileName();
        // The walk also enters the message directories of each folder; they are not folders
        // themselves.
        if (name == QLatin1String("cur") || name == QLatin1String("new") || name == QLatin1String("tmp"))
            continue;
        if (isFolder(p))
            out << base.relativeFilePath(p);
    }
    // The root's empty name sorts first.
    std::sort(out.begin(), out.end());
    return out;
}

QString MaildirStore::defaultInbox() const
{
    if (isFolder(folderPath(QStringLiteral("INBOX"))))
        return QStringLiteral("INBOX");
    // The root itself (a plain ~/Maildir): an empty name, never a null one, which callers
    // read as "no folder".
    if (isFolder(root_))
        return QStringLiteral("");
    return QStringLiteral("INBOX");  // missing: reading it finds nothing
}

QStringList MaildirStore::accounts() const
{
    QStringList out;
    // Only direct children are looked at, so an "INBOX" deeper in the tree makes no account.
    for (const QString& d : QDir(root_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (isFolder(folderPath(d + QStringLiteral("/INBOX"))))
            out << d;
    return out;
}

QList<MaildirItem> MaildirStore::items(const QString& folder) const
{
    QList<MaildirItem> out;
    const QString base = folderPath(folder);
    for (const char* sub : {"cur", "new"}) {
        QDir d(base + QLatin1Char('/') + QLatin1String(sub));
        for (const QFileInfo& f : d.entryInfoList(QDir::Files))
            out.append({f.absoluteFilePath(), f.lastModified()});
    }
    // Messages with the same time keep the order they were listed in, those of "cur" before those
    // of "new".
    std::stable_sort(out.begin(), out.end(),
                     [](const MaildirItem& a, const MaildirItem& b) { return a.received > b.received; });
    return out;
}

bool loadHeaders(MimeMessage& message, const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QByteArray head;
    while (!f.atEnd()) {
        // A line longer than 64 KiB arrives in pieces, which are joined again in `head`.
        const QByteArray line = f.readLine(65536);
        head += line;
        // The blank line that ends the headers is kept in `head`. The size limit, about 1 MiB,
        // stops the reading of a file that has no such line.
        if (line == "\n" || line == "\r\n" || head.size() > 1 << 20)
            break;
    }
    return message.loadBytes(head);
}

QString getSenderAdress(const MimeMessage& message) { return message.fromAddress(); }

}
