#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

// One message to send (GMime underneath): loaded from the MIME text the HTML converter
// made, then completed with its subject, sender, recipients, attachments and headers.
// What it writes is safe to hand to a server as it stands: header values never hold a
// line break (a CR or LF in a subject, a name or a header value becomes a space; an
// address holding one is refused), names and subjects are encoded as MIME words, lines
// end with CR LF, and the Bcc recipients stand only in the envelope, never in a header.
namespace orv::platform {

class OutgoingMail {
public:
    OutgoingMail();
    ~OutgoingMail();
    OutgoingMail(const OutgoingMail&) = delete;
    OutgoingMail& operator=(const OutgoingMail&) = delete;

    // False (lastError()) when the text holds no message.
    bool loadMime(const QByteArray& mime);

    void setSubject(const QString& subject);
    // False when the address is not one mailbox address.
    bool setSender(const QString& name, const QString& address);
    enum Kind { To, Cc, Bcc };
    bool addRecipient(Kind kind, const QString& name, const QString& address);
    // A file attached under its own name, read now; false when it cannot be read.
    bool addAttachmentFile(const QString& path);
    // False for a name that is not a header name.
    bool addHeader(const QString& name, const QString& value);

    QString senderAddress() const;
    // Every recipient, To, Cc and Bcc, in that order: the RCPT commands.
    QStringList envelopeRecipients() const;
    // The sender as a header value (display name encoded when needed).
    QString senderHeaderValue() const;

    // The message as sent: CR LF line ends, no Bcc header.
    QByteArray bytes() const;
    bool saveFile(const QString& path) const;

    QString lastError() const;

    // One mailbox address: a local part, "@", a domain; no space, control character,
    // angle bracket, comma, semicolon or quote.
    static bool isMailboxAddress(const QString& address);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The text as one header line: CR, LF, NUL and other control characters become spaces.
QString singleLineHeaderText(const QString& text);

}
