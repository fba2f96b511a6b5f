#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>

// One received e-mail as a MIME message (GMime underneath): the mail library's message
// object of the mail engine, the mailbox and the CV intake. A message keeps the bytes it
// was loaded from; saved unchanged it writes them back as they were received. Renaming an
// attachment or removing the attachments makes it write its new MIME form instead.
//
// The bodies are the first text/plain and the first text/html leaves not marked
// "attachment", file name or not (a type without its subtype, "text", is text/plain); a
// multipart whose boundary is missing or never used is read as text; a body of 8-bit bytes that
// names no character set (or ASCII) is UTF-8 when its bytes are, else Windows-1252.
// Attachments are the other leaf parts that carry a file name or an "attachment" disposition,
// in the order they stand in the message, and those of a message quoted whole inside it (a
// forwarded message, message/rfc822), at any depth up to 64 parts: a forwarded application is
// an application. A quoted message's own bodies are not the message's; a reference to a file
// kept elsewhere (message/external-body), a fragment (message/partial) or a delivery report is
// no attachment.
//
// Header texts are decoded as RFC 2047 reads them: adjacent encoded words join, whatever their
// padding, and raw 8-bit bytes are read as UTF-8, else Latin-1. A message whose header runs
// past kMailHeaderLimit bytes is refused, before any of it is parsed.
namespace orv::platform {

constexpr qsizetype kMailHeaderLimit = 1024 * 1024;

class MimeMessage {
public:
    MimeMessage();
    ~MimeMessage();
    MimeMessage(MimeMessage&&) noexcept;
    MimeMessage& operator=(MimeMessage&&) noexcept;
    MimeMessage(const MimeMessage&) = delete;
    MimeMessage& operator=(const MimeMessage&) = delete;

    // Loading; false (and lastError(), in French) when the bytes hold no message or a header
    // longer than kMailHeaderLimit.
    bool loadBytes(const QByteArray& bytes);
    bool loadFile(const QString& path);
    bool isLoaded() const;
    // Saves the message as an .eml file through a temporary name and a rename.
    bool saveFile(const QString& path);
    // The message's bytes: as received, or its new MIME form once changed.
    QByteArray bytes() const;

    // The date of the "Date" header in local time (invalid when none) and its French text
    // form "dd/MM/yyyy hh:mm:ss" (empty when none).
    QDateTime date() const;
    QString dateText() const;
    // All header lines as received, joined by CR LF.
    QString headerText() const;
    // One header field, decoded (RFC 2047); empty when missing.
    QString header(const QString& name) const;
    // The POP3 unique identifier the message was fetched under (set by the pick-up).
    QString uidl() const;
    void setUidl(const QString& uidl);
    // The whole message as text (UTF-8, or Windows-1252 when the bytes are no UTF-8).
    QString sourceText() const;
    // Hex digest of Message-ID, Date, From and Subject as written: the same message
    // fetched again gives the same key.
    QString globalKey() const;

    QString subject() const;
    QString fromAddress() const;
    QString fromName() const;
    int toCount() const;
    QString toAddress(int i) const;
    int ccCount() const;
    // Addresses in their combined form as the message gives them ("Jean Dupont <jean@x.fr>",
    // or the address alone when it has no name), decoded.
    QString fromCombined() const;
    QString toCombined(int i) const;
    QString ccCombined(int i) const;

    bool hasHtml() const;
    QString html() const;
    QString plainText() const;
    // The plain text body, else the HTML body as it stands.
    QString bodyText() const;
    // The HTML body's bytes as its sender wrote them (transfer encoding undone, character set
    // kept) and that character set's name (empty when the part names none).
    QByteArray htmlBytes() const;
    QString htmlCharset() const;

    // The parts a page refers to by "cid:" (pictures of an HTML body), attachments or not,
    // in the order they stand in the message.
    struct RelatedPart {
        QString contentId;  // without the angle brackets
        QString fileName;   // as the message names it (may be empty)
        QByteArray bytes;
    };
    QList<RelatedPart> relatedParts() const;

    int attachmentCount() const;
    QString attachmentName(int i) const;   // as the message names it (may be empty)
    // The name its file takes in a folder (saveAttachment's): the message's name as one safe
    // base name, every character a file name can hold kept ("CV Hélène – assistante, 2026.docx").
    QString attachmentFileName(int i) const;
    qint64 attachmentSize(int i) const;    // decoded size in bytes
    QByteArray attachmentBytes(int i) const;
    // Writes the attachment into the folder under the safe form of its name (never
    // outside the folder; a temporary name, then a rename) and returns the path, or an
    // empty text (lastError()) on failure.
    QString saveAttachment(int i, const QString& folder);
    // Every attachment into the folder; false when one failed (the others are written).
    bool saveAllAttachments(const QString& folder);
    bool setAttachmentName(int i, const QString& name);
    void removeAttachments();

    QString lastError() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Decodes text bytes that may be UTF-8 or Windows-1252.
QString textFromMailBytes(const QByteArray& bytes);

}
