/*
 * Builds one mail in a GMime message and keeps the envelope addresses beside it. loadMime() has to
 * succeed first, since the setters refuse or do nothing without a message. Sender, To and Cc go
 * both into the headers and into the envelope fields, while Bcc goes into the envelope alone;
 * bytes() then tidies the headers and writes the result, which saveFile() stores. A later success
 * does not erase the error text, so it has meaning only after a call that failed.
 */
#include "platform/OutgoingMail.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

#include "platform/GMimeSupport.h"
#include "platform/SafeName.h"

namespace orv::platform {

// Characters are replaced one for one, so "a\r\nb" becomes "a", two spaces and "b". The Unicode
// line and paragraph separators count as line breaks too, and a tab also turns into a space.
QString singleLineHeaderText(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QChar(0x2028) || c == QChar(0x2029))
            c = QLatin1Char(' ');
    return out;
}

bool OutgoingMail::isMailboxAddress(const QString& address)
{
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    // Covers a missing "@" (-1), an empty local part (0) and an empty domain.
    if (at <= 0 || at == address.size() - 1)
        return false;
    for (const QChar c : address) {
        // isSpace() adds the Unicode spaces beyond ASCII, such as the no-break space.
        if (c.unicode() <= 0x20 || c.unicode() == 0x7f || c.isSpace())
            return false;
        // These characters delimit or quote addresses in a header; letting them in could make one
        // address read as several.
        if (QStringLiteral("<>,;\"()[]\\").contains(c))
            return false;
    }
    return true;
}

// Holds one reference on the message, released by the destructor or when another text is loaded.
struct OutgoingMail::Impl {
    GMimeMessage* message = nullptr;
    QString error;
    QString senderAddress;
    QString senderName;
    QStringList to, cc, bcc;

    ~Impl()
    {
        if (message)
            g_object_unref(message);
    }
};

OutgoingMail::OutgoingMail() : d(std::make_unique<Impl>()) { gmime::init(); }
// Defined here and not in the header because unique_ptr needs the complete Impl to delete it.
OutgoingMail::~OutgoingMail() = default;

bool OutgoingMail::loadMime(const QByteArray& mime)
{
    if (d->message)
        g_object_unref(d->message);
    // Cleared at once so that the released message is not reachable while the new one is parsed.
    d->message = nullptr;
    GMimeStream* stream = g_mime_stream_mem_new_with_buffer(mime.constData(), size_t(mime.size()));
    GMimeParser* parser = g_mime_parser_new_with_stream(stream);
    // The parser holds its own reference on the stream, so ours can go before parsing.
    g_object_unref(stream);
    d->message = g_mime_parser_construct_message(parser, nullptr);
    g_object_unref(parser);
    if (!d->message || !g_mime_message_get_mime_part(d->message)) {
        d->error = QStringLiteral("Texte MIME illisible");
        return false;
    }
    // Whatever addresses the text carried, only those given here are sent.
    for (GMimeAddressType t : {GMIME_ADDRESS_TYPE_FROM, GMIME_ADDRESS_TYPE_TO, GMIME_ADDRESS_TYPE_CC,
                               GMIME_ADDRESS_TYPE_BCC})
        internet_address_list_clear(g_mime_message_get_addresses(d->message, t));
    GDateTime* now = g_date_time_new_now_local();
    g_mime_message_set_date(d->message, now);
    g_date_time_unref(now);
    return true;
}

void OutgoingMail::setSubject(const QString& subject)
{
    if (!d->message)
        return;
    // The text is handed over as UTF-8 with its charset named; GMime does the header encoding.
    const QByteArray s = singleLineHeaderText(subject).toUtf8();
    g_mime_message_set_subject(d->message, s.constData(), "utf-8");
}

// The address is checked after trimming, and nothing is changed when it is refused. A second call
// replaces the sender and gives the message a new identifier.
bool OutgoingMail::setSender(const QString& name, const QString& address)
{
    const QString a = address.trimmed();
    if (!d->message || !isMailboxAddress(a)) {
        d->error = QStringLiteral("Adresse d'expéditeur non valide : ") + singleLineHeaderText(address);
        return false;
    }
    d->senderAddress = a;
    d->senderName = singleLineHeaderText(name).trimmed();
    InternetAddressList* from = g_mime_message_get_from(d->message);
    // The list belongs to the message. It is emptied first, or a second call would leave two
    // senders.
    internet_address_list_clear(from);
    InternetAddress* box = internet_address_mailbox_new(d->senderName.toUtf8().constData(), a.toUtf8().constData());
    internet_address_list_add(from, box);
    // The list keeps its own reference on the mailbox.
    g_object_unref(box);
    // The domain of the sender names the message.
    char* id = g_mime_utils_generate_message_id(a.section(QLatin1Char('@'), -1).toUtf8().constData());
    g_mime_message_set_message_id(d->message, id);
    g_free(id);
    return true;
}

bool OutgoingMail::addRecipient(Kind kind, const QString& name, const QString& address)
{
    const QString a = address.trimmed();
    if (!d->message || !isMailboxAddress(a)) {
        d->error = QStringLiteral("Adresse de destinataire non valide : ") + singleLineHeaderText(address);
        return false;
    }
    // Returns before the header lists are touched, so a hidden recipient never enters the GMime
    // message; the display name is not used.
    if (kind == Bcc) {
        d->bcc << a;  // the envelope only
        return true;
    }
    (kind == To ? d->to : d->cc) << a;
    InternetAddressList* list =
        g_mime_message_get_addresses(d->message, kind == To ? GMIME_ADDRESS_TYPE_TO : GMIME_ADDRESS_TYPE_CC);
    InternetAddress* box = internet_address_mailbox_new(singleLineHeaderText(name).trimmed().toUtf8().constData(),
                                                        a.toUtf8().constData());
    // Unlike the sender, recipients accumulate, in the order of the calls.
    internet_address_list_add(list, box);
    g_object_unref(box);
    return true;
}

// The whole file is read into memory, so later changes to it do not affect the message.
bool OutgoingMail::addAttachmentFile(const QString& path)
{
    if (!d->message)
        return false;
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly)) {
        d->error = QStringLiteral("Pièce jointe illisible : ") + path;
        return false;
    }
    const QByteArray bytes = f.readAll();
    // The type is judged from both the name and the content.
    const QByteArray type = QMimeDatabase().mimeTypeForFileNameAndData(path, bytes).name().toLatin1();
    GMimePart* part = gmime::binaryPart(type, bytes);
    g_mime_part_set_filename(part, QFileInfo(path).fileName().toUtf8().constData());
    g_mime_object_set_disposition(GMIME_OBJECT(part), GMIME_DISPOSITION_ATTACHMENT);

    GMimeObject* root = g_mime_message_get_mime_part(d->message);
    GMimeMultipart* mixed = nullptr;
    // Only a multipart/mixed root can take the file directly. Any other root, including another
    // kind of multipart, becomes the first part of a new one. A body with two files thus gives one
    // mixed part holding body, file, file, without nesting.
    if (GMIME_IS_MULTIPART(root)) {
        GMimeContentType* t = g_mime_object_get_content_type(root);
        if (t && g_mime_content_type_is_type(t, "multipart", "mixed"))
            mixed = GMIME_MULTIPART(root);
    }
    if (!mixed) {
        mixed = g_mime_multipart_new_with_subtype("mixed");
        // The old root must join the new container before it is replaced: the message drops its
        // reference on it in the next step, and the container's reference keeps it alive.
        g_mime_multipart_add(mixed, root);
        g_mime_message_set_mime_part(d->message, GMIME_OBJECT(mixed));
        // The message now holds the container, so the pointer remains valid for the addition
        // below.
        g_object_unref(mixed);
    }
    g_mime_multipart_add(mixed, GMIME_OBJECT(part));
    g_object_unref(part);
    return true;
}

bool OutgoingMail::addHeader(const QString& name, const QString& value)
{
    if (!d->message)
        return false;
    if (name.isEmpty())
        return false;
    // Only printable ASCII other than ":" passes, so the Latin-1 conversion below loses nothing.
    for (const QChar c : name)
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7f || c == QLatin1Char(':')) {
            d->error = QStringLiteral("Nom d'en-tête non valide");
            return false;
        }
    const QByteArray v = singleLineHeaderText(value).toUtf8();
    // Sets the header, so a second call with the same name replaces the value.
    g_mime_object_set_header(GMIME_OBJECT(d->message), name.toLatin1().constData(), v.constData(), "utf-8");
    return true;
}

QString OutgoingMail::senderAddress() const { return d->senderAddress; }

// An address added twice appears twice.
QStringList OutgoingMail::envelopeRecipients() const { return d->to + d->cc + d->bcc; }

QString OutgoingMail::senderHeaderValue() const
{
    if (!d->message)
        return {};
    // TRUE asks for the encoded form. The returned string is ours to free, and any folding in it
    // is turned into spaces below.
    char* text = internet_address_list_to_string(g_mime_message_get_from(d->message), nullptr, TRUE);
    QString out = text ? QString::fromUtf8(text) : QString();
    g_free(text);
    return singleLineHeaderText(out).trimmed();
}

// Although const, this removes headers from the shared GMime object; repeating the removal changes
// nothing.
QByteArray OutgoingMail::bytes() const
{
    if (!d->message)
        return {};
    // Hidden copies stand in the envelope only; empty address headers are left out.
    GMimeObject* o = GMIME_OBJECT(d->message);
    g_mime_object_remove_header(o, "Bcc");
    if (d->cc.isEmpty())
        g_mime_object_remove_header(o, "Cc");
    if (d->to.isEmpty())
        g_mime_object_remove_header(o, "To");
    return gmime::writeDos(o);
}

bool OutgoingMail::saveFile(const QString& path) const
{
    if (!d->message) {
        d->error = QStringLiteral("Aucun message");
        return false;
    }
    QString error;
    // The write reports its reason through a local string, copied to the error only on failure.
    if (!writeFileAtomically(path, bytes(), &error)) {
        d->error = error;
        return false;
    }
    return true;
}

QString OutgoingMail::lastError() const { return d->error; }

}
