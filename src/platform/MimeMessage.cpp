#include "platform/MimeMessage.h"

#include <QByteArrayView>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>
#include <algorithm>
#include <mutex>
#include <optional>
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

// The type a leaf part is read as. A Content-Type without a subtype ("text") is no type GMime
// knows and comes out as application/octet-stream; RFC 2045 reads an invalid type as
// text/plain, as mail clients do.
bool typeIs(GMimeObject* obj, const char* type, const char* subtype)
{
    const char* declared = g_mime_object_get_header(obj, "Content-Type");
    if (declared) {
        const QByteArray t = QByteArray(declared).split(';').value(0).trimmed();
        if (!t.isEmpty() && !t.contains('/'))
            return qstrcmp(type, "text") == 0 && (qstrcmp(subtype, "plain") == 0 || qstrcmp(subtype, "*") == 0);
    }
    GMimeContentType* ct = g_mime_object_get_content_type(obj);
    return ct && g_mime_content_type_is_type(ct, type, subtype);
}

bool namesAFile(GMimePart* part)
{
    return g_mime_part_is_attachment(part) || g_mime_part_get_filename(part);
}

// What a message is read as: its text and HTML bodies, and its attachments. The bodies are
// the first text/plain and the first text/html leaves not marked "attachment", whatever
// file name they carry (a client that names its inline texts "message.txt" still writes the
// body there); the attachments are the other leaves that name a file or are marked so. A
// multipart without parts (its boundary missing, or never used) holds its text before the
// first boundary: that is the text body.
struct Reading {
    std::vector<GMimePart*> attachments;
    GMimeObject* plain = nullptr;
    GMimeObject* html = nullptr;
    QByteArray plainWithoutParts;
};

// Parts inside parts, quoted messages counted: deeper than this nothing is read (a message
// made to nest without end).
constexpr int kMaxPartDepth = 64;

// A message quoted whole inside another: a forwarded message ("message/rfc822", and its
// international and news forms), whose attachments are the forwarding message's too.
bool quotesAMessage(GMimeObject* obj)
{
    if (!GMIME_IS_MESSAGE_PART(obj))
        return false;
    GMimeContentType* ct = g_mime_object_get_content_type(obj);
    return ct && (g_mime_content_type_is_type(ct, "message", "rfc822") || g_mime_content_type_is_type(ct, "message", "global")
                  || g_mime_content_type_is_type(ct, "message", "news"));
}

void collectParts(GMimeObject* obj, Reading& r, int depth = 0)
{
    if (!obj || depth > kMaxPartDepth)
        return;
    if (GMIME_IS_MULTIPART(obj)) {
        GMimeMultipart* mp = GMIME_MULTIPART(obj);
        const int n = g_mime_multipart_get_count(mp);
        if (n == 0 && !r.plain && r.plainWithoutParts.isEmpty()) {
            const char* prologue = g_mime_multipart_get_prologue(mp);
            r.plainWithoutParts = QByteArray(prologue ? prologue : "");
        }
        for (int i = 0; i < n; ++i)
            collectParts(g_mime_multipart_get_part(mp, i), r, depth + 1);
        return;
    }
    if (quotesAMessage(obj)) {
        // A forwarded application is an application: its attachments are taken, its own
        // bodies stay its own (the forwarding message's text is the body read).
        GMimeMessage* inner = g_mime_message_part_get_message(GMIME_MESSAGE_PART(obj));
        if (inner) {
            Reading quoted;
            collectParts(g_mime_message_get_mime_part(inner), quoted, depth + 1);
            r.attachments.insert(r.attachments.end(), quoted.attachments.begin(), quoted.attachments.end());
        }
        return;
    }
    if (!GMIME_IS_PART(obj))
        return;  // a bounce notice's quoted message
    // A reference to a file kept elsewhere (message/external-body), a fragment of a message
    // sent in pieces (message/partial), a delivery report: no file of this message.
    if (typeIs(obj, "message", "*"))
        return;
    GMimePart* part = GMIME_PART(obj);
    const bool markedAttachment = g_mime_part_is_attachment(part);
    if (!markedAttachment && !r.plain && typeIs(obj, "text", "plain")) {
        r.plain = obj;
        return;
    }
    if (!markedAttachment && !r.html && typeIs(obj, "text", "html")) {
        r.html = obj;
        return;
    }
    if (namesAFile(part))
        r.attachments.push_back(part);
}

void removeParts(GMimeObject* obj, const std::vector<GMimePart*>& parts, int depth);

// The attachments out of a message; a message that is its file alone (a forwarded PDF, a
// message whose only part names a file) keeps an empty text in its place.
void removeFromMessage(GMimeMessage* message, const std::vector<GMimePart*>& parts, int depth)
{
    GMimeObject* body = message ? g_mime_message_get_mime_part(message) : nullptr;
    if (!body)
        return;
    if (GMIME_IS_PART(body) && std::find(parts.begin(), parts.end(), GMIME_PART(body)) != parts.end()) {
        GMimeTextPart* empty = g_mime_text_part_new_with_subtype("plain");
        g_mime_text_part_set_text(empty, "");
        g_mime_message_set_mime_part(message, GMIME_OBJECT(empty));
        g_object_unref(empty);
        return;
    }
    removeParts(body, parts, depth);
}

void removeParts(GMimeObject* obj, const std::vector<GMimePart*>& parts, int depth)
{
    if (depth > kMaxPartDepth)
        return;
    if (quotesAMessage(obj)) {
        removeFromMessage(g_mime_message_part_get_message(GMIME_MESSAGE_PART(obj)), parts, depth + 1);
        return;
    }
    if (!GMIME_IS_MULTIPART(obj))
        return;
    GMimeMultipart* mp = GMIME_MULTIPART(obj);
    for (int i = g_mime_multipart_get_count(mp) - 1; i >= 0; --i) {
        GMimeObject* child = g_mime_multipart_get_part(mp, i);
        if (GMIME_IS_MULTIPART(child) || quotesAMessage(child)) {
            removeParts(child, parts, depth + 1);
        } else if (GMIME_IS_PART(child)
                   && std::find(parts.begin(), parts.end(), GMIME_PART(child)) != parts.end()) {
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


// Encoded words written in base64 read again as the same bytes in the "Q" form. GMime joins
// adjacent encoded words of one character set before decoding them, so that a character cut
// between two words comes out whole; with base64 it runs the joined text through one decoder,
// which stops at the first word's "=" padding and loses the words after it ("Łucja – " for
// "Łucja – Kowalska"). Joined "Q" texts have no such end: every word is read, as RFC 2047
// (6.2) reads adjacent words, whatever their padding.
QByteArray withQuotedWords(const QByteArray& raw)
{
    if (!raw.contains("=?"))
        return raw;
    QByteArray out;
    out.reserve(raw.size() + raw.size() / 2);
    qsizetype i = 0;
    while (i < raw.size()) {
        const qsizetype start = raw.indexOf("=?", i);
        if (start < 0)
            break;
        // =?charset?B?text?=
        const qsizetype q1 = raw.indexOf('?', start + 2);
        const qsizetype q2 = q1 < 0 ? -1 : raw.indexOf('?', q1 + 1);
        const qsizetype end = q2 < 0 ? -1 : raw.indexOf("?=", q2 + 1);
        if (end < 0 || q2 != q1 + 2 || (raw[q1 + 1] != 'B' && raw[q1 + 1] != 'b')) {
            out += raw.mid(i, start + 2 - i);
            i = start + 2;
            continue;
        }
        const QByteArray payload = raw.mid(q2 + 1, end - q2 - 1);
        const auto decoded = QByteArray::fromBase64Encoding(payload, QByteArray::AbortOnBase64DecodingErrors);
        out += raw.mid(i, start - i);
        if (!decoded || payload.contains(' ')) {
            out += raw.mid(start, end + 2 - start);
        } else {
            out += raw.mid(start, q1 - start) + "?Q?";
            static const char hex[] = "0123456789ABCDEF";
            for (const char c : *decoded) {
                const unsigned char b = static_cast<unsigned char>(c);
                if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9')) {
                    out += char(b);
                } else {
                    out += '=';
                    out += hex[b >> 4];
                    out += hex[b & 15];
                }
            }
            out += "?=";
        }
        i = end + 2;
    }
    out += raw.mid(i);
    return out;
}

// The raw values of every header of that name, unfolded, joined by `separator`.
QByteArray rawHeaderValues(GMimeObject* obj, const char* name, const char* separator)
{
    GMimeHeaderList* list = g_mime_object_get_header_list(obj);
    const int n = list ? g_mime_header_list_get_count(list) : 0;
    QByteArray out;
    for (int i = 0; i < n; ++i) {
        GMimeHeader* h = g_mime_header_list_get_header_at(list, i);
        if (!h || g_ascii_strcasecmp(g_mime_header_get_name(h), name) != 0)
            continue;
        const char* raw = g_mime_header_get_raw_value(h);
        char* unfolded = g_mime_utils_header_unfold(raw ? raw : "");
        if (!out.isEmpty())
            out += separator;
        out += QByteArray(unfolded ? unfolded : "").trimmed();
        g_free(unfolded);
    }
    return out;
}

// A header's text decoded (RFC 2047, raw 8-bit bytes through the fallback character sets);
// null when the message has no such header.
QString decodedHeader(GMimeObject* obj, const char* name)
{
    GMimeHeaderList* list = g_mime_object_get_header_list(obj);
    if (!list || !g_mime_header_list_contains(list, name))
        return QString();
    const QByteArray raw = withQuotedWords(rawHeaderValues(obj, name, " "));
    return fromUtf8Owned(g_mime_utils_header_decode_text(nullptr, raw.constData())).trimmed();
}

// The addresses of every header of that name (several To lines make one list).
InternetAddressList* addressList(GMimeObject* obj, const char* name)
{
    const QByteArray raw = withQuotedWords(rawHeaderValues(obj, name, ", "));
    return raw.isEmpty() ? nullptr : internet_address_list_parse(nullptr, raw.constData());
}

// The end of the header block: the offset of the blank line that closes it, the size of the
// bytes when they are all header, -1 when the header goes on past `limit` bytes.
qsizetype headerBlockEnd(const QByteArray& bytes, qsizetype limit)
{
    if (bytes.startsWith('\n') || bytes.startsWith("\r\n"))
        return 0;
    const qsizetype scan = std::min<qsizetype>(bytes.size(), limit + 3);
    const QByteArrayView head(bytes.constData(), scan);
    qsizetype end = head.indexOf("\n\n");
    const qsizetype crlf = head.indexOf("\n\r\n");
    if (crlf >= 0 && (end < 0 || crlf < end))
        end = crlf;
    if (end >= 0)
        return end + 1 <= limit ? end + 1 : -1;
    return bytes.size() <= limit ? bytes.size() : -1;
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
    Reading read;
    InternetAddressList* from = nullptr;
    InternetAddressList* to = nullptr;
    InternetAddressList* cc = nullptr;

    ~Impl() { clear(); }
    void clearAddresses()
    {
        for (InternetAddressList** l : {&from, &to, &cc}) {
            if (*l)
                g_object_unref(*l);
            *l = nullptr;
        }
    }
    void clear()
    {
        if (message)
            g_object_unref(message);
        message = nullptr;
        read = Reading();
        clearAddresses();
        raw.clear();
        changed = false;
    }
    void index()
    {
        read = Reading();
        if (message)
            collectParts(g_mime_message_get_mime_part(message), read);
    }
    void readAddresses()
    {
        clearAddresses();
        if (!message)
            return;
        from = addressList(GMIME_OBJECT(message), "From");
        to = addressList(GMIME_OBJECT(message), "To");
        cc = addressList(GMIME_OBJECT(message), "Cc");
    }
    GMimePart* attachment(int i) const
    {
        return i >= 0 && i < int(read.attachments.size()) ? read.attachments[size_t(i)] : nullptr;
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
    // GMime keeps a header in several forms, one object a line: a message whose header runs
    // to tens of megabytes took more than a gigabyte before anything was read. No real mail
    // has such a header; the message is refused before it is parsed.
    if (headerBlockEnd(bytes, kMailHeaderLimit) < 0) {
        d->error = QStringLiteral("L'en-tête du message dépasse %1 Mo : le message n'est pas lu.")
                       .arg(kMailHeaderLimit / (1024 * 1024));
        return false;
    }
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
    d->readAddresses();
    return true;
}

bool MimeMessage::loadFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        d->clear();
        // Said in French: the reason reaches the user beside the message's place.
        const QFileInfo i(path);
        d->error = QStringLiteral("Le fichier du message ne s'ouvre pas")
                   + (!i.exists()         ? QStringLiteral(" : il n'existe plus")
                      : !i.isReadable()   ? QStringLiteral(" : accès refusé")
                      : i.isDir()         ? QStringLiteral(" : c'est un dossier")
                                          : QString());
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
    return decodedHeader(GMIME_OBJECT(d->message), name.toUtf8().constData());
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
    return d->message ? decodedHeader(GMIME_OBJECT(d->message), "Subject") : QString();
}

QString MimeMessage::fromAddress() const
{
    InternetAddressMailbox* m = d->message ? firstMailbox(d->from) : nullptr;
    return m ? fromUtf8(internet_address_mailbox_get_addr(m)) : QString();
}

QString MimeMessage::fromName() const
{
    InternetAddressMailbox* m = d->message ? firstMailbox(d->from) : nullptr;
    return m ? fromUtf8(internet_address_get_name(INTERNET_ADDRESS(m))) : QString();
}

int MimeMessage::toCount() const
{
    std::vector<InternetAddressMailbox*> v;
    if (d->message)
        mailboxes(d->to, v);
    return int(v.size());
}

QString MimeMessage::toAddress(int i) const
{
    std::vector<InternetAddressMailbox*> v;
    if (d->message)
        mailboxes(d->to, v);
    return i >= 0 && i < int(v.size()) ? fromUtf8(internet_address_mailbox_get_addr(v[size_t(i)]))
                                       : QString();
}

int MimeMessage::ccCount() const
{
    std::vector<InternetAddressMailbox*> v;
    if (d->message)
        mailboxes(d->cc, v);
    return int(v.size());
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

// A part's decoded bytes in UTF-8, through a charset filter when the part names a character
// set GMime knows (as GMime reads a text part), kept whole: a NUL byte inside a body ends
// nothing, the text after it is read too.
std::optional<QByteArray> utf8Bytes(GMimeObject* obj)
{
    GMimeDataWrapper* content = g_mime_part_get_content(GMIME_PART(obj));
    const char* charset = g_mime_object_get_content_type_parameter(obj, "charset");
    GMimeFilter* filter = content && charset ? g_mime_filter_charset_new(charset, "utf-8") : nullptr;
    if (!filter)
        return std::nullopt;
    GMimeStream* stream = g_mime_stream_mem_new();
    GMimeStream* filtered = g_mime_stream_filter_new(stream);
    g_mime_stream_filter_add(GMIME_STREAM_FILTER(filtered), filter);
    g_object_unref(filter);
    g_mime_data_wrapper_write_to_stream(content, filtered);
    g_mime_stream_flush(filtered);
    g_object_unref(filtered);
    QByteArray out = streamBytes(stream);
    g_object_unref(stream);
    return out;
}

// The text of a body part in its character set. A part GMime did not make a text part (a type
// without its subtype) is decoded from its own bytes the same way.
QString partText(GMimeObject* obj)
{
    if (!obj)
        return {};
    const bool textPart = GMIME_IS_TEXT_PART(obj);
    const char* charset = g_mime_object_get_content_type_parameter(obj, "charset");
    // A body of 8-bit bytes that names no character set, or names ASCII, which those bytes are
    // not (mail programs and lists that send their users' text as it was typed): read as a mail
    // client reads it, UTF-8 when the bytes are UTF-8, else Windows-1252.
    if (!charset || g_ascii_strcasecmp(charset, "us-ascii") == 0 || g_ascii_strcasecmp(charset, "ascii") == 0) {
        const QByteArray bytes = partBytes(GMIME_PART(obj));
        if (std::any_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) >= 0x80; }))
            return textFromMailBytes(bytes);
    }
    const bool unicode = charset && (g_ascii_strcasecmp(charset, "utf-8") == 0 || g_ascii_strcasecmp(charset, "us-ascii") == 0);
    if (textPart || !unicode) {
        if (const std::optional<QByteArray> utf8 = utf8Bytes(obj))
            return QString::fromUtf8(*utf8);
    }
    const QByteArray bytes = partBytes(GMIME_PART(obj));
    return textPart ? QString::fromUtf8(bytes) : textFromMailBytes(bytes);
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
    return d->message ? combinedOf(firstMailbox(d->from)) : QString();
}

QString MimeMessage::toCombined(int i) const
{
    return d->message ? combinedAt(d->to, i) : QString();
}

QString MimeMessage::ccCombined(int i) const
{
    return d->message ? combinedAt(d->cc, i) : QString();
}

QByteArray MimeMessage::htmlBytes() const
{
    return d->read.html ? partBytes(GMIME_PART(d->read.html)) : QByteArray();
}

QString MimeMessage::htmlCharset() const
{
    return d->read.html ? fromUtf8(g_mime_object_get_content_type_parameter(d->read.html, "charset")) : QString();
}

QList<MimeMessage::RelatedPart> MimeMessage::relatedParts() const
{
    QList<RelatedPart> out;
    if (d->message)
        collectRelated(g_mime_message_get_mime_part(d->message), out);
    return out;
}

bool MimeMessage::hasHtml() const { return d->read.html != nullptr; }

QString MimeMessage::html() const { return partText(d->read.html); }

QString MimeMessage::plainText() const
{
    if (d->read.plain)
        return partText(d->read.plain);
    return textFromMailBytes(d->read.plainWithoutParts);
}

QString MimeMessage::bodyText() const { return d->read.plain || !d->read.plainWithoutParts.isEmpty() ? plainText() : html(); }

int MimeMessage::attachmentCount() const { return int(d->read.attachments.size()); }

QString MimeMessage::attachmentName(int i) const
{
    GMimePart* p = d->attachment(i);
    return p ? fromUtf8(g_mime_part_get_filename(p)) : QString();
}

QString MimeMessage::attachmentFileName(int i) const { return safeFileName(attachmentName(i)); }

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
    if (!d->message || d->read.attachments.empty())
        return;
    removeFromMessage(d->message, d->read.attachments, 0);
    d->changed = true;
    d->index();
}

QString MimeMessage::lastError() const { return d->error; }

}
