#include "platform/MimeMessage.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTimeZone>
#include <mutex>
#include <vector>

// GLib names a structure member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gmime/gmime.h>
#pragma pop_macro("signals")

#include "platform/Cp1252.h"
#include "platform/SafeName.h"

namespace orv::platform {

namespace {

void initGMime()
{
    static std::once_flag once;
    std::call_once(once, [] {
        g_mime_init();
        // Raw 8-bit headers and bodies without a charset: UTF-8 first, then Latin-1.
        static const char* fallback[] = {"UTF-8", "iso-8859-1", nullptr};
        g_mime_parser_options_set_fallback_charsets(g_mime_parser_options_get_default(),
                                                    fallback);
    });
}

QString fromUtf8Owned(char* text)
{
    QString out = text ? QString::fromUtf8(text) : QString();
    g_free(text);
    return out;
}

QString fromUtf8(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

QByteArray streamBytes(GMimeStream* stream)
{
    GByteArray* array = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(stream));
    return array ? QByteArray(reinterpret_cast<const char*>(array->data), int(array->len))
                 : QByteArray();
}

// A leaf part is an attachment when it says so or names a file; a text body part is not.
bool isAttachmentPart(GMimeObject* obj)
{
    if (!GMIME_IS_PART(obj))
        return false;
    GMimePart* part = GMIME_PART(obj);
    if (g_mime_part_is_attachment(part))
        return true;
    if (!g_mime_part_get_filename(part))
        return false;
    GMimeContentType* type = g_mime_object_get_content_type(obj);
    const bool textBody = type && g_mime_content_type_is_type(type, "text", "*")
        && !g_mime_object_get_content_disposition(obj);
    return !textBody;
}

void collectParts(GMimeObject* obj, std::vector<GMimePart*>& attachments, GMimeTextPart** plain,
                  GMimeTextPart** html)
{
    if (!obj)
        return;
    if (GMIME_IS_MULTIPART(obj)) {
        GMimeMultipart* mp = GMIME_MULTIPART(obj);
        const int n = g_mime_multipart_get_count(mp);
        for (int i = 0; i < n; ++i)
            collectParts(g_mime_multipart_get_part(mp, i), attachments, plain, html);
        return;
    }
    if (GMIME_IS_MESSAGE_PART(obj))
        return;  // a quoted message (bounce notices): neither body nor attachment
    if (isAttachmentPart(obj)) {
        attachments.push_back(GMIME_PART(obj));
        return;
    }
    if (GMIME_IS_TEXT_PART(obj)) {
        GMimeContentType* type = g_mime_object_get_content_type(obj);
        if (type && g_mime_content_type_is_type(type, "text", "html")) {
            if (!*html)
                *html = GMIME_TEXT_PART(obj);
        } else if (type && g_mime_content_type_is_type(type, "text", "plain")) {
            if (!*plain)
                *plain = GMIME_TEXT_PART(obj);
        }
    }
}

void removeAttachmentParts(GMimeObject* obj)
{
    if (!GMIME_IS_MULTIPART(obj))
        return;
    GMimeMultipart* mp = GMIME_MULTIPART(obj);
    for (int i = g_mime_multipart_get_count(mp) - 1; i >= 0; --i) {
        GMimeObject* child = g_mime_multipart_get_part(mp, i);
        if (GMIME_IS_MULTIPART(child)) {
            removeAttachmentParts(child);
        } else if (isAttachmentPart(child)) {
            GMimeObject* removed = g_mime_multipart_remove_at(mp, i);
            if (removed)
                g_object_unref(removed);
        }
    }
}

InternetAddressMailbox* firstMailbox(InternetAddressList* list)
{
    if (!list)
        return nullptr;
    const int n = internet_address_list_length(list);
    for (int i = 0; i < n; ++i) {
        InternetAddress* a = internet_address_list_get_address(list, i);
        if (INTERNET_ADDRESS_IS_MAILBOX(a))
            return INTERNET_ADDRESS_MAILBOX(a);
        if (INTERNET_ADDRESS_IS_GROUP(a)) {
            if (InternetAddressMailbox* m =
                    firstMailbox(internet_address_group_get_members(INTERNET_ADDRESS_GROUP(a))))
                return m;
        }
    }
    return nullptr;
}

// Mailboxes of a list, groups opened.
void mailboxes(InternetAddressList* list, std::vector<InternetAddressMailbox*>& out)
{
    if (!list)
        return;
    const int n = internet_address_list_length(list);
    for (int i = 0; i < n; ++i) {
        InternetAddress* a = internet_address_list_get_address(list, i);
        if (INTERNET_ADDRESS_IS_MAILBOX(a))
            out.push_back(INTERNET_ADDRESS_MAILBOX(a));
        else if (INTERNET_ADDRESS_IS_GROUP(a))
            mailboxes(internet_address_group_get_members(INTERNET_ADDRESS_GROUP(a)), out);
    }
}

}

QString textFromMailBytes(const QByteArray& bytes)
{
    return decodeUtf8OrCp1252(bytes);
}

struct MimeMessage::Impl {
    GMimeMessage* message = nullptr;
    QByteArray raw;
    bool changed = false;
    QString uidl;
    QString error;
    std::vector<GMimePart*> attachments;
    GMimeTextPart* plain = nullptr;
    GMimeTextPart* html = nullptr;

    ~Impl() { clear(); }
    void clear()
    {
        if (message)
            g_object_unref(message);
        message = nullptr;
        attachments.clear();
        plain = html = nullptr;
        raw.clear();
        changed = false;
    }
    void index()
    {
        attachments.clear();
        plain = html = nullptr;
        if (message)
            collectParts(g_mime_message_get_mime_part(message), attachments, &plain, &html);
    }
    GMimePart* attachment(int i) const
    {
        return i >= 0 && i < int(attachments.size()) ? attachments[size_t(i)] : nullptr;
    }
    QByteArray serialized() const
    {
        if (!message)
            return {};
        GMimeStream* stream = g_mime_stream_mem_new();
        g_mime_object_write_to_stream(GMIME_OBJECT(message), nullptr, stream);
        QByteArray out = streamBytes(stream);
        g_object_unref(stream);
        return out;
    }
};

MimeMessage::MimeMessage() : d(std::make_unique<Impl>()) { initGMime(); }
MimeMessage::~MimeMessage() = default;
MimeMessage::MimeMessage(MimeMessage&&) noexcept = default;
MimeMessage& MimeMessage::operator=(MimeMessage&&) noexcept = default;

bool MimeMessage::loadBytes(const QByteArray& bytes)
{
    d->clear();
    d->error.clear();
    GMimeStream* stream = g_mime_stream_mem_new_with_buffer(bytes.constData(), size_t(bytes.size()));
    GMimeParser* parser = g_mime_parser_new_with_stream(stream);
    g_object_unref(stream);
    d->message = g_mime_parser_construct_message(parser, nullptr);
    g_object_unref(parser);
    if (!d->message) {
        d->error = QStringLiteral("Message MIME illisible");
        return false;
    }
    d->raw = bytes;
    d->index();
    return true;
}

bool MimeMessage::loadFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        d->clear();
        d->error = f.errorString();
        return false;
    }
    return loadBytes(f.readAll());
}

bool MimeMessage::isLoaded() const { return d->message != nullptr; }

QByteArray MimeMessage::bytes() const { return d->changed ? d->serialized() : d->raw; }

bool MimeMessage::saveFile(const QString& path)
{
    if (!d->message) {
        d->error = QStringLiteral("Aucun message");
        return false;
    }
    QString error;
    const bool ok = writeFileAtomically(path, bytes(), &error);
    if (!ok)
        d->error = error;
    return ok;
}

QDateTime MimeMessage::date() const
{
    if (!d->message)
        return {};
    GDateTime* dt = g_mime_message_get_date(d->message);
    if (!dt)
        return {};
    return QDateTime::fromSecsSinceEpoch(g_date_time_to_unix(dt)).toLocalTime();
}

QString MimeMessage::dateText() const
{
    const QDateTime at = date();
    return at.isValid() ? at.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
}

QString MimeMessage::headerText() const
{
    if (!d->message)
        return {};
    GMimeHeaderList* list = g_mime_object_get_header_list(GMIME_OBJECT(d->message));
    char* text = list ? g_mime_header_list_to_string(list, nullptr) : nullptr;
    QByteArray raw = text ? QByteArray(text) : QByteArray();
    g_free(text);
    QString out = textFromMailBytes(raw);
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    while (out.endsWith(QStringLiteral("\r\n")))
        out.chop(2);
    return out;
}

QString MimeMessage::header(const QString& name) const
{
    if (!d->message)
        return {};
    return fromUtf8(g_mime_object_get_header(GMIME_OBJECT(d->message), name.toUtf8().constData()))
        .trimmed();
}

QString MimeMessage::uidl() const { return d->uidl; }
void MimeMessage::setUidl(const QString& uidl) { d->uidl = uidl; }

QString MimeMessage::sourceText() const { return textFromMailBytes(bytes()); }

QString MimeMessage::globalKey() const
{
    if (!d->message)
        return {};
    GMimeHeaderList* list = g_mime_object_get_header_list(GMIME_OBJECT(d->message));
    QByteArray seed;
    for (const char* name : {"Message-ID", "Date", "From", "Subject"}) {
        GMimeHeader* h = list ? g_mime_header_list_get_header(list, name) : nullptr;
        const char* raw = h ? g_mime_header_get_raw_value(h) : nullptr;
        seed += QByteArray(raw ? raw : "").trimmed();
        seed += '\n';
    }
    if (seed == "\n\n\n\n")
        seed = d->raw;  // no identity at all: the bytes themselves
    return QString::fromLatin1(QCryptographicHash::hash(seed, QCryptographicHash::Sha1).toHex());
}

QString MimeMessage::subject() const
{
    return d->message ? fromUtf8(g_mime_message_get_subject(d->message)) : QString();
}

QString MimeMessage::fromAddress() const
{
    InternetAddressMailbox* m = d->message ? firstMailbox(g_mime_message_get_from(d->message)) : nullptr;
    return m ? fromUtf8(internet_address_mailbox_get_addr(m)) : QString();
}

QString MimeMessage::fromName() const
{
    InternetAddressMailbox* m = d->message ? firstMailbox(g_mime_message_get_from(d->message)) : nullptr;
    return m ? fromUtf8(internet_address_get_name(INTERNET_ADDRESS(m))) : QString();
}

int MimeMessage::toCount() const
{
    std::vector<InternetAddressMailbox*> v;
    if (d->message)
        mailboxes(g_mime_message_get_to(d->message), v);
    return int(v.size());
}

QString MimeMessage::toAddress(int i) const
{
    std::vector<InternetAddressMailbox*> v;
    if (d->message)
        mailboxes(g_mime_message_get_to(d->message), v);
    return i >= 0 && i < int(v.size()) ? fromUtf8(internet_address_mailbox_get_addr(v[size_t(i)]))
                                       : QString();
}

int MimeMessage::ccCount() const
{
    std::vector<InternetAddressMailbox*> v;
    if (d->message)
        mailboxes(g_mime_message_get_cc(d->message), v);
    return int(v.size());
}

QString MimeMessage::ccAddress(int i) const
{
    std::vector<InternetAddressMailbox*> v;
    if (d->message)
        mailboxes(g_mime_message_get_cc(d->message), v);
    return i >= 0 && i < int(v.size()) ? fromUtf8(internet_address_mailbox_get_addr(v[size_t(i)]))
                                       : QString();
}

namespace {

QString combinedOf(InternetAddressMailbox* m)
{
    return m ? fromUtf8Owned(internet_address_to_string(INTERNET_ADDRESS(m), nullptr, FALSE)) : QString();
}

QString combinedAt(InternetAddressList* list, int i)
{
    std::vector<InternetAddressMailbox*> v;
    mailboxes(list, v);
    return i >= 0 && i < int(v.size()) ? combinedOf(v[size_t(i)]) : QString();
}

QByteArray partBytes(GMimePart* p)
{
    GMimeDataWrapper* content = p ? g_mime_part_get_content(p) : nullptr;
    if (!content)
        return {};
    GMimeStream* stream = g_mime_stream_mem_new();
    g_mime_data_wrapper_write_to_stream(content, stream);
    QByteArray out = streamBytes(stream);
    g_object_unref(stream);
    return out;
}

void collectRelated(GMimeObject* obj, QList<MimeMessage::RelatedPart>& out)
{
    if (!obj)
        return;
    if (GMIME_IS_MULTIPART(obj)) {
        GMimeMultipart* mp = GMIME_MULTIPART(obj);
        const int n = g_mime_multipart_get_count(mp);
        for (int i = 0; i < n; ++i)
            collectRelated(g_mime_multipart_get_part(mp, i), out);
        return;
    }
    if (!GMIME_IS_PART(obj))
        return;
    const char* cid = g_mime_object_get_content_id(obj);
    if (!cid || !*cid)
        return;
    GMimePart* part = GMIME_PART(obj);
    out.append({fromUtf8(cid), fromUtf8(g_mime_part_get_filename(part)), partBytes(part)});
}

}

QString MimeMessage::fromCombined() const
{
    return d->message ? combinedOf(firstMailbox(g_mime_message_get_from(d->message))) : QString();
}

QString MimeMessage::toCombined(int i) const
{
    return d->message ? combinedAt(g_mime_message_get_to(d->message), i) : QString();
}

QString MimeMessage::ccCombined(int i) const
{
    return d->message ? combinedAt(g_mime_message_get_cc(d->message), i) : QString();
}

QByteArray MimeMessage::htmlBytes() const { return d->html ? partBytes(GMIME_PART(d->html)) : QByteArray(); }

QString MimeMessage::htmlCharset() const
{
    return d->html ? fromUtf8(g_mime_object_get_content_type_parameter(GMIME_OBJECT(d->html), "charset"))
                   : QString();
}

QList<MimeMessage::RelatedPart> MimeMessage::relatedParts() const
{
    QList<RelatedPart> out;
    if (d->message)
        collectRelated(g_mime_message_get_mime_part(d->message), out);
    return out;
}

bool MimeMessage::hasHtml() const { return d->html != nullptr; }

QString MimeMessage::html() const
{
    return d->html ? fromUtf8Owned(g_mime_text_part_get_text(d->html)) : QString();
}

QString MimeMessage::plainText() const
{
    return d->plain ? fromUtf8Owned(g_mime_text_part_get_text(d->plain)) : QString();
}

QString MimeMessage::bodyText() const { return d->plain ? plainText() : html(); }

int MimeMessage::attachmentCount() const { return int(d->attachments.size()); }

QString MimeMessage::attachmentName(int i) const
{
    GMimePart* p = d->attachment(i);
    return p ? fromUtf8(g_mime_part_get_filename(p)) : QString();
}

QByteArray MimeMessage::attachmentBytes(int i) const
{
    GMimePart* p = d->attachment(i);
    GMimeDataWrapper* content = p ? g_mime_part_get_content(p) : nullptr;
    if (!content)
        return {};
    GMimeStream* stream = g_mime_stream_mem_new();
    g_mime_data_wrapper_write_to_stream(content, stream);
    QByteArray out = streamBytes(stream);
    g_object_unref(stream);
    return out;
}

qint64 MimeMessage::attachmentSize(int i) const
{
    return d->attachment(i) ? attachmentBytes(i).size() : 0;
}

QString MimeMessage::saveAttachment(int i, const QString& folder)
{
    if (!d->attachment(i)) {
        d->error = QStringLiteral("Pièce jointe inexistante");
        return {};
    }
    QString error;
    const QString path = writeFileSafely(folder, attachmentName(i), attachmentBytes(i), &error);
    if (path.isEmpty())
        d->error = error;
    return path;
}

bool MimeMessage::saveAllAttachments(const QString& folder)
{
    bool ok = true;
    for (int i = 0; i < attachmentCount(); ++i)
        ok = !saveAttachment(i, folder).isEmpty() && ok;
    return ok;
}

bool MimeMessage::setAttachmentName(int i, const QString& name)
{
    GMimePart* p = d->attachment(i);
    if (!p) {
        d->error = QStringLiteral("Pièce jointe inexistante");
        return false;
    }
    g_mime_part_set_filename(p, name.toUtf8().constData());
    d->changed = true;
    return true;
}

void MimeMessage::removeAttachments()
{
    if (!d->message || d->attachments.empty())
        return;
    removeAttachmentParts(g_mime_message_get_mime_part(d->message));
    d->changed = true;
    d->index();
}

QString MimeMessage::lastError() const { return d->error; }

}
