#include "platform/VCardReader.h"
#include "platform/Cp1252.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>

namespace orv::platform {

namespace {

// A card of this many properties or a value this long is no address-book entry any more:
// the rest is not read, so a hostile file cannot hold the reader for long.
constexpr qsizetype kMaxProperties = 5000;
constexpr qsizetype kMaxLine = 4 << 20;
// The text of one card's values, past which its further lines are left out.
constexpr qsizetype kMaxCardText = 8 << 20;

QList<QByteArray> splitParams(QByteArrayView head)
{
    QList<QByteArray> out;
    qsizetype from = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < head.size(); ++i) {
        const char c = head[i];
        if (c == '"')
            quoted = !quoted;
        else if (c == ';' && !quoted) {
            out << head.sliced(from, i - from).toByteArray();
            from = i + 1;
        }
    }
    out << head.sliced(from).toByteArray();
    return out;
}

// Blanks cut from both ends, as QByteArray::trimmed() cuts them, without a copy.
QByteArrayView trimmedView(QByteArrayView v)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    qsizetype b = 0, e = v.size();
    while (b < e && blank(v[b]))
        ++b;
    while (e > b && blank(v[e - 1]))
        --e;
    return v.sliced(b, e - b);
}

bool sameLetters(QByteArrayView v, const char* capitals)
{
    const qsizetype n = qsizetype(std::strlen(capitals));
    if (v.size() != n)
        return false;
    for (qsizetype i = 0; i < n; ++i) {
        char c = v[i];
        if (c >= 'a' && c <= 'z')
            c = char(c - 32);
        if (c != capitals[i])
            return false;
    }
    return true;
}

// Whether the parameters may name quoted-printable at all: most lines have none, and their
// split is then not made.
bool mayNameQuotedPrintable(QByteArrayView head)
{
    static constexpr char kMot[] = "QUOTED-PRINTABLE";
    constexpr qsizetype n = sizeof kMot - 1;
    for (qsizetype i = 0; i + n <= head.size(); ++i)
        if ((head[i] == 'Q' || head[i] == 'q') && sameLetters(head.sliced(i, n), kMot))
            return true;
    return false;
}

// The position of the ":" that ends the name and parameters (quoted parameter values may
// hold one), or -1.
qsizetype valueColon(QByteArrayView line)
{
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"')
            quoted = !quoted;
        else if (c == ':' && !quoted)
            return i;
    }
    return -1;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

QByteArray decodeQuotedPrintable(const QByteArray& in)
{
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (c != '=') {
            out += c;
            continue;
        }
        if (i + 2 < in.size()) {
            const int h = hexDigit(in[i + 1]), l = hexDigit(in[i + 2]);
            if (h >= 0 && l >= 0) {
                out += char(h * 16 + l);
                i += 2;
                continue;
            }
        }
        // A lone "=" (a soft break left over, or a stray sign) stays as written when it is
        // not the last character.
        if (i + 1 < in.size())
            out += c;
    }
    return out;
}

QString decodeText(const QByteArray& bytes, const QByteArray& charset)
{
    const QByteArray cs = charset.trimmed().toLower();
    if (cs.isEmpty())
        return decodeUtf8OrCp1252(bytes);
    if (cs == "utf-8" || cs == "utf8")
        return QString::fromUtf8(bytes);
    if (cs == "windows-1252" || cs == "cp1252" || cs == "iso-8859-1" || cs == "latin1" ||
        cs == "us-ascii" || cs == "iso-8859-15")
        return fromCp1252(bytes);
    QStringDecoder decoder(cs.constData());
    if (decoder.isValid()) {
        const QString s = decoder.decode(bytes);
        if (!decoder.hasError())
            return s;
    }
    return decodeUtf8OrCp1252(bytes);
}

QString unescapeChars(QStringView s)
{
    QString out;
    out.reserve(s.size());
    qsizetype from = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] != u'\\' || i + 1 >= s.size())
            continue;
        out += s.sliced(from, i - from);
        const QChar n = s[++i];
        if (n == u'n' || n == u'N')
            out += QLatin1String("\r\n");
        else
            out += n;
        from = i + 1;
    }
    out += s.sliced(from);
    return out;
}

QString unescape(QStringView s)
{
    return s.contains(u'\\') ? unescapeChars(s) : s.toString();
}

bool paramMeansQuotedPrintable(const QByteArray& p)
{
    const QByteArray u = p.trimmed().toUpper();
    return u == "QUOTED-PRINTABLE" || u == "ENCODING=QUOTED-PRINTABLE";
}

void parseLine(const QByteArray& line, VCard& card)
{
    const qsizetype colon = valueColon(line);
    if (colon <= 0)
        return;
    const QByteArrayView head = QByteArrayView(line).first(colon);
    QByteArray valueBytes = line.mid(colon + 1);
    // Most lines have no parameters: their name is the whole head.
    QList<QByteArray> params;
    QByteArray name;
    if (head.contains(';')) {
        params = splitParams(head);
        name = params.takeFirst().trimmed();
    } else {
        name = trimmedView(head).toByteArray();
    }
    VCardProperty prop;
    const qsizetype dot = name.lastIndexOf('.');
    if (dot >= 0) {
        prop.group = QString::fromLatin1(name.left(dot));
        name = name.mid(dot + 1);
    }
    prop.writtenName = QString::fromLatin1(name);
    prop.name = prop.writtenName.toUpper();
    QByteArray charset;
    bool qp = false, binary = false;
    for (const QByteArray& p : params) {
        const qsizetype eq = p.indexOf('=');
        if (eq < 0) {
            const QString t = QString::fromLatin1(p.trimmed()).toLower();
            if (t == u"quoted-printable")
                qp = true;
            else if (t == u"base64" || t == u"b")
                binary = true;
            else if (!t.isEmpty())
                prop.types << t;
            continue;
        }
        const QString pn = QString::fromLatin1(p.left(eq).trimmed()).toUpper();
        QByteArray pv = p.mid(eq + 1).trimmed();
        if (pv.size() >= 2 && pv.startsWith('"') && pv.endsWith('"'))
            pv = pv.mid(1, pv.size() - 2);
        if (pn == u"TYPE") {
            for (const QByteArray& t : pv.split(','))
                if (!t.trimmed().isEmpty())
                    prop.types << QString::fromUtf8(t.trimmed()).toLower();
        } else if (pn == u"ENCODING") {
            const QByteArray e = pv.toUpper();
            if (e == "QUOTED-PRINTABLE")
                qp = true;
            else if (e == "BASE64" || e == "B")
                binary = true;
        } else if (pn == u"CHARSET") {
            charset = pv;
        } else {
            prop.params.append({pn, QString::fromUtf8(pv)});
        }
    }
    if (binary) {
        // Pictures and keys: not text, nothing of them is used.
        prop.raw.clear();
    } else {
        if (qp)
            valueBytes = decodeQuotedPrintable(valueBytes);
        prop.raw = decodeText(valueBytes, charset);
    }
    if (prop.name == u"VERSION")
        card.version = prop.raw.trimmed();
    card.properties.append(std::move(prop));
}

}  // namespace

QString VCardProperty::value() const { return raw.contains(u'\\') ? unescapeChars(raw) : raw; }

QStringList VCardProperty::parts() const
{
    QStringList out;
    const QStringView v(raw);
    qsizetype from = 0;
    for (qsizetype i = 0; i < v.size(); ++i) {
        const QChar c = v[i];
        if (c == u'\\' && i + 1 < v.size()) {
            ++i;
        } else if (c == u';') {
            out << unescape(v.sliced(from, i - from));
            from = i + 1;
        }
    }
    out << unescape(v.sliced(from));
    return out;
}

const VCardProperty* VCard::first(const QString& name) const
{
    for (const VCardProperty& p : properties)
        if (p.name == name)
            return &p;
    return nullptr;
}

QList<const VCardProperty*> VCard::all(const QString& name) const
{
    QList<const VCardProperty*> out;
    for (const VCardProperty& p : properties)
        if (p.name == name)
            out << &p;
    return out;
}

QString VCard::value(const QString& name) const
{
    const VCardProperty* p = first(name);
    return p ? p->value() : QString();
}

struct VCardStream::Impl {
    More more;
    QByteArray buf;
    qsizetype pos = 0;      // where the next line starts in buf
    qsizetype scanned = 0;  // up to where buf was searched for that line's end
    bool end = false;
    bool started = false;
    bool hasPeeked = false;
    QByteArray peeked;
    bool inside = false;
    VCard card;
    qsizetype cardText = 0;

    bool fill()
    {
        if (end)
            return false;
        QByteArray b;
        if (!more || !more(b)) {
            end = true;
            return false;
        }
        if (pos > 0) {
            buf.remove(0, pos);
            scanned -= pos;
            pos = 0;
        }
        buf += b;
        if (!started) {
            // The byte-order mark is looked for once the file's first three bytes are there.
            started = true;
            while (buf.size() < 3) {
                if (!more(b)) {
                    end = true;
                    break;
                }
                buf += b;
            }
            if (buf.startsWith("\xEF\xBB\xBF"))
                buf.remove(0, 3);
        }
        return true;
    }

    // The next physical line (CR LF, LF or a lone CR ends it); false at the end. Past
    // kMaxLine bytes the rest of a line is passed over without being kept.
    bool physical(QByteArray& line)
    {
        if (hasPeeked) {
            line = std::move(peeked);
            hasPeeked = false;
            return true;
        }
        bool dropping = false;
        line.clear();
        for (;;) {
            qsizetype i = std::max(scanned, pos);
            const qsizetype n = buf.size();
            while (i < n && buf[i] != '\n' && buf[i] != '\r')
                ++i;
            if (i < n) {
                // A CR at the end of the block may be the first half of CR LF.
                if (buf[i] == '\r' && i + 1 == n && fill())
                    continue;
                if (!dropping)
                    line += QByteArrayView(buf.constData() + pos, std::min(i - pos, kMaxLine - line.size()));
                qsizetype next = i + 1;
                if (buf[i] == '\r' && next < buf.size() && buf[next] == '\n')
                    ++next;
                pos = scanned = next;
                return true;
            }
            // No line end in what is there: keep what the line may hold and read on.
            if (!dropping) {
                line += QByteArrayView(buf.constData() + pos, std::min(n - pos, kMaxLine - line.size()));
                dropping = line.size() >= kMaxLine;
            }
            pos = scanned = n;
            if (!fill())
                return !line.isEmpty() || dropping;
        }
    }

    bool peekStartsWithBlank()
    {
        if (!hasPeeked) {
            if (!physical(peeked))
                return false;
            hasPeeked = true;
        }
        return !peeked.isEmpty() && (peeked[0] == ' ' || peeked[0] == '\t');
    }

    bool peekAny()
    {
        if (!hasPeeked) {
            if (!physical(peeked))
                return false;
            hasPeeked = true;
        }
        return true;
    }
};

VCardStream::VCardStream(More more) : d(std::make_unique<Impl>()) { d->more = std::move(more); }

VCardStream::~VCardStream() = default;

bool VCardStream::next(VCard& out)
{
    QByteArray line;
    while (d->physical(line)) {
        // Folded lines: a line that starts with a blank or a tab continues the one before.
        while (line.size() < kMaxLine && d->peekStartsWithBlank()) {
            line += d->peeked.mid(1);
            d->hasPeeked = false;
        }
        // Quoted-printable soft breaks: a value ending in "=" goes on at the next line.
        const qsizetype colon = valueColon(line);
        if (colon > 0 && mayNameQuotedPrintable(QByteArrayView(line).first(colon))) {
            bool qp = false;
            for (const QByteArray& p : splitParams(QByteArrayView(line).first(colon)))
                qp = qp || paramMeansQuotedPrintable(p);
            while (qp && line.endsWith('=') && line.size() < kMaxLine && d->peekAny()) {
                line.chop(1);
                QByteArray next = std::move(d->peeked);
                d->hasPeeked = false;
                // Some writers also fold the continuation with a leading blank.
                if (!next.isEmpty() && (next[0] == ' ' || next[0] == '\t'))
                    next = next.mid(1);
                line += next;
            }
        }
        const QByteArrayView trimmed = trimmedView(line);
        if (sameLetters(trimmed, "BEGIN:VCARD")) {
            d->card = VCard();
            // A card of an address book holds about ten lines: room for them at once, rather
            // than the list growing four times a card.
            d->card.properties.reserve(12);
            d->cardText = 0;
            d->inside = true;
            continue;
        }
        if (sameLetters(trimmed, "END:VCARD")) {
            const bool was = d->inside;
            d->inside = false;
            if (was) {
                out = std::move(d->card);
                d->card = VCard();
                return true;
            }
            continue;
        }
        if (!d->inside || trimmed.isEmpty())
            continue;
        if (d->card.properties.size() < kMaxProperties && d->cardText < kMaxCardText) {
            parseLine(line, d->card);
            if (!d->card.properties.isEmpty())
                d->cardText += d->card.properties.last().raw.size();
        }
    }
    // A last card without its END line is still a card.
    if (d->inside && !d->card.properties.isEmpty()) {
        d->inside = false;
        out = std::move(d->card);
        d->card = VCard();
        return true;
    }
    return false;
}

QList<VCard> readVCards(const QByteArray& bytes)
{
    bool given = false;
    VCardStream stream([&](QByteArray& more) {
        if (given)
            return false;
        given = true;
        more = bytes;
        return true;
    });
    QList<VCard> cards;
    VCard card;
    while (stream.next(card))
        cards.append(std::move(card));
    return cards;
}

}
