#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace orv::platform {
class MimeMessage;
}

// The mail folders of the local mail-client store: a Maildir tree on disk, in place of the
// desktop mail client's folders. A folder is any directory of the tree holding "cur" and
// "new"; its name is its path under the root ("INBOX", "INBOX/CV a integrer"). A top-level
// folder that holds an "INBOX" is an account. The files are MIME messages already.
namespace orv::platform {

struct MaildirItem {
    QString path;
    QDateTime received;  // when the message reached the folder (the file's time)
};

class MaildirStore {
public:
    explicit MaildirStore(QString root);
    bool exists() const;
    QString root() const { return root_; }
    // Every folder of the tree, in name order.
    QStringList folders() const;
    // The default inbox: "INBOX" when there is one, else the root itself when it is a folder;
    // empty when there is none.
    QString defaultInbox() const;
    // The accounts: top-level folders that hold an "INBOX".
    QStringList accounts() const;
    // The messages of a folder, newest received first.
    QList<MaildirItem> items(const QString& folder) const;
    QString folderPath(const QString& folder) const;

private:
    QString root_;
};

// Reads the headers of a message file only (up to the first empty line), enough for its
// dates and sender.
bool loadHeaders(MimeMessage& message, const QString& path);

// The sender's SMTP address of a stored message, or an empty text. The mail reading
// completes an address that is no mail address from the store's contacts.
QString getSenderAdress(const MimeMessage& message);

}
