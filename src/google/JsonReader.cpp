/*
 * Reads JSON leniently into dictionaries and collections, and keeps numbers as exact decimals of
 * up to 96 bits with a scale. ParseJson runs one JsonTextReader over the text; readValue picks a
 * reader by the first character, and readObject and readArray call back into it for their
 * contents. A Failure thrown on the way is caught by the nearest enclosing object or array, which
 * notes it and returns what it has so far, so a result can be partial. The notes end up in a text
 * kept per thread, which the next ParseJson on that thread replaces, so JsonErrorText has to be
 * called before then.
 */
#include "google/JsonReader.h"

#include <QStringView>

namespace orv::google {

namespace {

using JsonU128 = unsigned __int128;
// The largest magnitude, 79228162514264337593543950335, has 29 digits; this is where the limit of
// 29 in fromText comes from.
constexpr JsonU128 kJsonMax96 = (JsonU128(1) << 96) - 1;

// The runtime's descriptions of the failures the object and array readers catch.
const QString kJsonTypeMismatch = QStringLiteral("Type incompatible");
const QString kJsonOverflow = QStringLiteral("Dépassement de capacité");
const QString kJsonDuplicateKey =
    QStringLiteral("Cette clé est déjà associée à un élément de cette collection");
const QString kJsonTooDeep = QStringLiteral("Imbrication trop profonde");
const QString kJsonLineEnd = QStringLiteral("\r\n");

// Each thread has its own text, so parses running in parallel do not overwrite each other's
// messages.
thread_local QString g_jsonErrorText;

// Drops the last `count` digits of a digit string, rounding half to even.
QString jsonRoundDropDigits(const QString& digits, qsizetype count)
{
    const qsizetype n = digits.size();
    if (count <= 0)
        return digits;
    // Dropping more digits than there are leaves less than a tenth of a unit, which rounds to 0.
    if (count > n)
        return QStringLiteral("0");
    QString kept = digits.left(n - count);
    const QStringView dropped = QStringView(digits).mid(n - count);
    bool up = false;
    if (dropped.at(0) > u'5') {
        up = true;
    } else if (dropped.at(0) == u'5') {
        bool restNonZero = false;
        for (qsizetype i = 1; i < dropped.size(); ++i) {
            if (dropped.at(i) != u'0') {
                restNonZero = true;
                break;
            }
        }
        // An exact half goes to the even neighbour: "12345" less one digit stays 1234, while
        // "12355" becomes 1236. With nothing kept the last digit counts as an even 0, so "5"
        // rounds to 0 and "6" to 1.
        const bool lastOdd = !kept.isEmpty() && ((kept.back().unicode() - u'0') % 2 == 1);
        up = restNonZero || lastOdd;
    }
    if (kept.isEmpty())
        kept = QStringLiteral("0");
    if (up) {
        qsizetype i = kept.size() - 1;
        // Carries through trailing nines: "996" less one digit keeps "99", turns it into "00" and
        // gets a 1 in front, so the result can be one digit longer than what was kept.
        while (i >= 0 && kept.at(i) == u'9') {
            kept[i] = u'0';
            --i;
        }
        if (i < 0)
            kept.prepend(u'1');
        else
            kept[i] = QChar(kept.at(i).unicode() + 1);
    }
    return kept;
}

// hi holds the bits above the low 64 and lo the rest; fromText splits the magnitude the same way.
JsonU128 jsonMagnitude(const JsonDecimal& d)
{
    return (JsonU128(d.hi) << 64) | JsonU128(d.lo);
}

// One reading of a text: the position (0-based here, reported 1-based), the depth and the
// problems met.
class JsonTextReader {
public:
    explicit JsonTextReader(const QString& text) : m_s(text), m_n(text.size()) {}

    // Ends the reading of the container it is thrown in. It carries the description alone; the
    // catching reader adds the key or the next characters.
    struct Failure {
        QString description;
    };

    void skipBlanks();
    JsonValue readValue();
    std::shared_ptr<JsonDictionary> readObject();
    std::shared_ptr<JsonCollection> readArray();
    QString readKey();
    QString readString();
    JsonValue readNumber();
    JsonValue readBoolean();
    JsonValue readNull();

    bool atEnd() const { return m_p >= m_n; }
    QChar current() const { return m_s.at(m_p); }
    QString errors() const { return m_errors; }

private:
    bool roomForErrors() const { return m_errors.size() < kJsonMaxErrorText; }
    // Cuts the message to the space left, and callers test roomForErrors first so that the space
    // is positive. The line end is added on top of the limit. Once the text is full, reading goes
    // on but further problems are not recorded.
    void note(const QString& message)
    {
        const qsizetype room = kJsonMaxErrorText - m_errors.size();
        m_errors += room >= message.size() ? message : message.left(room);
        m_errors += kJsonLineEnd;
    }
    QString position() const { return QString::number(m_p + 1); }
    QString rest() const { return m_s.mid(m_p); }
    QString next20() const { return m_s.mid(m_p, 20); }
    // The tail of the whole text, not of what is left to read: it is used when the end was reached
    // without a closing bracket.
    QString last20() const { return m_s.right(20); }

    // Restores the depth on a normal return and when a Failure passes through, so sibling
    // containers start from the right count.
    struct DepthGuard {
        explicit DepthGuard(int& d) : depth(d) { ++depth; }
        ~DepthGuard() { --depth; }
        int& depth;
    };

    // A reference, so the text has to outlive the reader; ParseJson keeps both within one call.
    const QString& m_s;
    const qsizetype m_n;
    qsizetype m_p = 0;
    int m_depth = 0;
    QString m_errors;
};

// Moves to the next significant character and also passes comments and round brackets. pending
// means a slash or star was just seen, skipping that ordinary characters are being passed over,
// and block that the comment is one that line ends do not close.
void JsonTextReader::skipBlanks()
{
    bool pending = false, skipping = false, block = false;
    while (m_p < m_n) {
        const char16_t c = m_s.at(m_p).unicode();
        switch (c) {
        case u'\r':
        case u'\n':
            // Outside a block comment a line end clears the state, which is how a comment opened
            // by two slashes finishes.
            if (!block)
                pending = skipping = false;
            break;
        case u'\t':
        case u' ':
        case u'(':
        case u')':
            break;
        case u'/':
            if (!block) {
                // The first slash only sets pending; a second one starts skipping. For "//x", a
                // line end and then 1, the x is passed over, the line end clears skipping and the
                // 1 stops the loop.
                if (!pending) {
                    pending = true;
                    skipping = false;
                } else {
                    pending = false;
                    skipping = true;
                }
            } else if (pending) {
                pending = skipping = block = false;
            }
            break;
        case u'*':
            if (pending) {
                pending = false;
                skipping = block = true;
            } else {
                pending = true;
            }
            break;
        default:
            if (!skipping)
                return;
        }
        ++m_p;
    }
}

// Whatever is not recognised goes to readNumber, which throws a type mismatch if no digits are
// there: "[abc]" gives an empty collection and the note "Type incompatible: abc]". At the end of
// the text the result is an Empty value.
JsonValue JsonTextReader::readValue()
{
    skipBlanks();
    if (m_p < m_n) {
        switch (current().unicode()) {
        case u'{':
            return JsonValue(readObject());
        case u'[':
            return JsonValue(readArray());
        case u'"':
        case u'\'':
            return JsonValue(readString());
        case u't':
        case u'f':
            return readBoolean();
        case u'n':
            return readNull();
        default:
            break;
        }
    }
    return readNumber();
}

std::shared_ptr<JsonDictionary> JsonTextReader::readObject()
{
    auto dict = std::make_shared<JsonDictionary>();
    skipBlanks();
    if (atEnd() || current() != u'{') {
        if (roomForErrors())
            note(QStringLiteral("Invalid Object at position ") + position() + QStringLiteral(" : ") + rest());
        return dict;
    }
    // Tested before the guard counts this level. It throws instead of returning, so the enclosing
    // container notes the problem and stops.
    if (m_depth >= kJsonMaxDepth)
        throw Failure{kJsonTooDeep};
    DepthGuard guard(m_depth);
    ++m_p;
    for (;;) {
        skipBlanks();
        if (atEnd()) {
            if (roomForErrors())
                note(QStringLiteral("Missing '}': ") + last20());
            return dict;
        }
        if (current() == u'}') {
            ++m_p;
            return dict;
        }
        // The comma is optional: {"a":1 "b":2} gives both members.
        if (current() == u',') {
            ++m_p;
            skipBlanks();
        }
        const QString name = readKey();
        try {
            // The value is read before add can refuse the key, so the position is already past it.
            // In {"a":1,"a":2,"b":3} the first a is kept, the duplicate is noted and b is not
            // reached.
            if (!dict->add(name, readValue()))
                throw Failure{kJsonDuplicateKey};
        } catch (const Failure& f) {
            if (roomForErrors())
                note(f.description + QStringLiteral(": ") + name);
            return dict;
        }
    }
}

std::shared_ptr<JsonCollection> JsonTextReader::readArray()
{
    auto list = std::make_shared<JsonCollection>();
    skipBlanks();
    if (atEnd() || current() != u'[') {
        if (roomForErrors())
            note(QStringLiteral("Invalid Array at position ") + position() + QStringLiteral(" : ") + next20());
        return list;
    }
    if (m_depth >= kJsonMaxDepth)
        throw Failure{kJsonTooDeep};
    DepthGuard guard(m_depth);
    ++m_p;
    for (;;) {
        skipBlanks();
        if (atEnd()) {
            if (roomForErrors())
                note(QStringLiteral("Missing ']': ") + last20());
            return list;
        }
        if (current() == u']') {
            ++m_p;
            return list;
        }
        if (current() == u',') {
            ++m_p;
            skipBlanks();
        }
        // Taken after the blanks are skipped; otherwise the blanks alone would look like progress
        // and the check below would miss a word that was not consumed.
        const qsizetype before = m_p;
        try {
            // A value that fails ends the collection, which keeps the entries added before it.
            list->add(readValue());
        } catch (const Failure& f) {
            if (roomForErrors())
                note(f.description + QStringLiteral(": ") + next20());
            return list;
        }
        // A word that is neither true, false nor null leaves the position where it was: step
        // past its letters, or the next pass would read it again for ever.
        if (m_p == before && !atEnd()) {
            // At least one character is passed, so the loop moves on in each case. "[nil, 2]"
            // notes the bad null, adds an Empty value for it and then reads 2.
            do {
                ++m_p;
            } while (!atEnd() && current().isLetter());
        }
    }
}

// Accepts a name in double quotes, in single quotes or bare, and consumes the colon so that
// readValue can start right behind it.
QString JsonTextReader::readKey()
{
    skipBlanks();
    bool inDouble = false, inSingle = false;
    QString name;
    while (m_p < m_n) {
        const QChar c = current();
        // Inside one kind of quote the other kind is an ordinary character ("it's").
        if (c == u'"' && !inSingle) {
            ++m_p;
            inDouble = !inDouble;
            if (!inDouble) {
                skipBlanks();
                // After the closing quote a colon must follow. If it does, the loop goes round
                // once more and the colon branch returns; if not, the problem is noted and the
                // name is still returned.
                if (atEnd() || current() != u':') {
                    if (roomForErrors())
                        note(QStringLiteral("Invalid Key at position ") + position() + QStringLiteral(" : ") + name);
                    return name;
                }
            }
        } else if (c == u'\'' && !inDouble) {
            ++m_p;
            inSingle = !inSingle;
            if (!inSingle) {
                skipBlanks();
                if (atEnd() || current() != u':') {
                    if (roomForErrors())
                        note(QStringLiteral("Invalid Key at position ") + position() + QStringLiteral(" : ") + name);
                    return name;
                }
            }
        } else if (c == u':') {
            ++m_p;
            if (!inDouble && !inSingle)
                return name;
            // A colon inside quotes belongs to the name: "a:b" is one key.
            name += c;
        } else if (c == u'\r' || c == u'\n' || c == u'\t' || c == u' ') {
            ++m_p;
        } else {
            // Starts one place on, so the current character is taken even if it is the other kind
            // of quote. The stop characters have to match those handled by the branches above, or
            // the run would swallow one of them.
            qsizetype end = m_p + 1;
            while (end < m_n) {
                const char16_t u = m_s.at(end).unicode();
                if (u == u'"' || u == u'\'' || u == u':' || u == u'\r' || u == u'\n' || u == u'\t' || u == u' ')
                    break;
                ++end;
            }
            name += QStringView(m_s).mid(m_p, end - m_p);
            m_p = end;
        }
    }
    return name;
}

// Returns on the same kind of quote that opened the string, so the other kind needs no escape. If
// the text ends first, what was read is returned without a note; the enclosing container then
// finds the end and reports its missing bracket.
QString JsonTextReader::readString()
{
    skipBlanks();
    if (atEnd())
        return QString();
    const QChar quote = current();
    ++m_p;
    QString out;
    while (m_p < m_n) {
        const QChar c = current();
        if (c == u'\\') {
            ++m_p;
            if (atEnd())
                break;
            const char16_t e = current().unicode();
            switch (e) {
            case u'"':
            case u'\\':
            case u'/':
            case u'\'':
                out += QChar(e);
                ++m_p;
                break;
            case u'b':
                out += QChar(0x08);
                ++m_p;
                break;
            case u'f':
                out += QChar(0x0C);
                ++m_p;
                break;
            case u'n':
                out += QChar(0x0A);
                ++m_p;
                break;
            case u'r':
                out += QChar(0x0D);
                ++m_p;
                break;
            case u't':
                out += QChar(0x09);
                ++m_p;
                break;
            case u'u': {
                ++m_p;
                quint32 code = 0;
                for (qsizetype i = m_p; i < m_n && i < m_p + 4; ++i) {
                    const char16_t h = m_s.at(i).unicode();
                    int digit = -1;
                    if (h >= u'0' && h <= u'9')
                        digit = h - u'0';
                    else if (h >= u'a' && h <= u'f')
                        digit = h - u'a' + 10;
                    else if (h >= u'A' && h <= u'F')
                        digit = h - u'A' + 10;
                    if (digit < 0)
                        break;
                    code = code * 16 + quint32(digit);
                }
                out += QChar(char16_t(code & 0xFFFF));
                // Moves on four places whatever the number of digits counted, with qMin holding
                // the position at the end of the text.
                m_p = qMin(m_p + 4, m_n);
                break;
            }
            default:
                // Not an escape: the backslash is dropped and the character read as it is.
                break;
            }
        } else if (c == quote) {
            ++m_p;
            return out;
        } else {
            // A run of ordinary characters in one piece.
            qsizetype end = m_p + 1;
            while (end < m_n && m_s.at(end) != quote && m_s.at(end) != u'\\')
                ++end;
            out += QStringView(m_s).mid(m_p, end - m_p);
            m_p = end;
        }
    }
    return out;
}

// Collects the characters that can occur in a number and converts them at the first other
// character. fromText needs the whole run to be valid, so "1-2" is a type mismatch.
JsonValue JsonTextReader::readNumber()
{
    skipBlanks();
    QString digits;
    while (m_p < m_n) {
        const QChar c = current();
        const char16_t u = c.unicode();
        if ((u >= u'0' && u <= u'9') || u == u'+' || u == u'-' || u == u'.' || u == u'e' || u == u'E') {
            digits += c;
            ++m_p;
            continue;
        }
        JsonDecimal d;
        // Each outcome returns or throws, so the loop does not continue past the conversion.
        switch (JsonDecimal::fromText(digits, d)) {
        case JsonDecimal::Conversion::Ok:
            return JsonValue(d);
        case JsonDecimal::Conversion::Overflow:
            throw Failure{kJsonOverflow};
        case JsonDecimal::Conversion::TypeMismatch:
            throw Failure{kJsonTypeMismatch};
        }
    }
    // Cut by the end of the text: nothing is converted.
    return JsonValue();
}

// Tests only how the remaining text starts. On failure the position stays where it was and the
// value is false, which is what readArray's check for progress relies on.
JsonValue JsonTextReader::readBoolean()
{
    skipBlanks();
    const QStringView here = QStringView(m_s).mid(m_p);
    if (here.startsWith(u"true")) {
        m_p += 4;
        return JsonValue(true);
    }
    if (here.startsWith(u"false")) {
        m_p += 5;
        return JsonValue(false);
    }
    if (roomForErrors())
        note(QStringLiteral("Invalid Boolean at position ") + position() + QStringLiteral(" : ") + rest());
    return JsonValue(false);
}

JsonValue JsonTextReader::readNull()
{
    skipBlanks();
    if (QStringView(m_s).mid(m_p).startsWith(u"null")) {
        m_p += 4;
        // A JSON null has its own kind, distinct from the Empty value returned below for a word
        // that is not null.
        return JsonValue::null();
    }
    if (roomForErrors())
        note(QStringLiteral("Invalid null Value at position ") + position() + QStringLiteral(" : ") + rest());
    return JsonValue();
}

}  // namespace

// Turns the text into a whole magnitude and a scale from 0 to 28, rounding digits that do not fit.
// For "-12.50e1" the digits are 1250, the fraction 2 and the exponent 1, so the scale is 1 and the
// value is written as -125.0.
JsonDecimal::Conversion JsonDecimal::fromText(const QString& text, JsonDecimal& out)
{
    out = JsonDecimal();
    const qsizetype n = text.size();
    qsizetype i = 0;
    bool negative = false;
    if (i < n && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    QString digits;
    qsizetype fraction = 0;
    bool point = false, anyDigit = false;
    for (; i < n; ++i) {
        const QChar c = text.at(i);
        if (c >= u'0' && c <= u'9') {
            anyDigit = true;
            // Leading zeros are not stored, but those behind the point still count in fraction:
            // "0.05" keeps "5" with a scale of 2.
            if (!(digits.isEmpty() && c == u'0'))
                digits += c;
            if (point)
                ++fraction;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!anyDigit)
        return Conversion::TypeMismatch;
    long long exponent = 0;
    if (i < n && (text.at(i) == u'e' || text.at(i) == u'E')) {
        ++i;
        bool expNegative = false;
        if (i < n && (text.at(i) == u'+' || text.at(i) == u'-')) {
            expNegative = text.at(i) == u'-';
            ++i;
        }
        bool expDigit = false;
        for (; i < n && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i) {
            expDigit = true;
            // The value stops growing once it reaches a million, so a very long exponent cannot
            // overflow, and it is already far beyond what the scale can absorb.
            if (exponent < 1000000)
                exponent = exponent * 10 + (text.at(i).unicode() - u'0');
        }
        if (!expDigit)
            return Conversion::TypeMismatch;
        if (expNegative)
            exponent = -exponent;
    }
    // Leftover characters, such as a second point or a sign in the middle, make the whole text a
    // mismatch.
    if (i != n)
        return Conversion::TypeMismatch;

    // Leading zeros of the fraction were dropped with the others: count them back in the scale.
    long long scale = (long long)fraction - exponent;
    // Zero keeps its decimals within 0 to 28 and loses its sign: "-0.00" becomes 0.00.
    if (digits.isEmpty()) {
        out.scale = quint8(qBound(0LL, scale, 28LL));
        return Conversion::Ok;
    }
    if (scale < 0) {
        // The final length is tested before the zeros are added, so a huge exponent allocates
        // nothing. 1e28 makes 29 digits and passes, while 1e29 would make 30 and overflows.
        if (digits.size() - scale > 29)
            return Conversion::Overflow;
        digits += QString(qsizetype(-scale), u'0');
        scale = 0;
    }
    if (scale > 28) {
        // At most 28 decimals are kept: 1e-30 has a scale of 30 and must drop two digits, but has
        // only one, so it becomes zero.
        const long long drop = scale - 28;
        digits = drop > digits.size() ? QStringLiteral("0") : jsonRoundDropDigits(digits, qsizetype(drop));
        scale = 28;
    }
    // Only digits behind the point may be given up. It is a loop because rounding can carry into a
    // new digit: thirty nines less one become a 1 with 29 zeros, again 30 digits.
    while (digits.size() > 29 && scale > 0) {
        const qsizetype drop = qMin<qsizetype>(digits.size() - 29, qsizetype(scale));
        digits = jsonRoundDropDigits(digits, drop);
        scale -= drop;
    }
    if (digits.size() > 29)
        return Conversion::Overflow;
    JsonU128 mag = 0;
    for (const QChar c : std::as_const(digits))
        mag = mag * 10 + JsonU128(c.unicode() - u'0');
    // Some 29-digit values still exceed 96 bits, so one more decimal is given up, again rounding
    // half to even. mag is already divided when its last bit is tested, so the test looks at the
    // digit that stays.
    while (mag > kJsonMax96 && scale > 0) {
        const unsigned remainder = unsigned(mag % 10);
        mag /= 10;
        if (remainder > 5 || (remainder == 5 && (mag & 1)))
            ++mag;
        --scale;
    }
    if (mag > kJsonMax96)
        return Conversion::Overflow;
    out.lo = quint64(mag);
    out.hi = quint32(mag >> 64);
    out.scale = quint8(scale);
    // A value rounded down to zero loses its sign, so there is no negative zero.
    out.negative = negative && mag != 0;
    return Conversion::Ok;
}

// Keeps trailing zeros, as the scale sets the number of decimals.
QString JsonDecimal::toString() const
{
    JsonU128 mag = jsonMagnitude(*this);
    QString digits;
    do {
        digits.prepend(QChar(char16_t(u'0' + unsigned(mag % 10))));
        mag /= 10;
    } while (mag != 0);
    if (scale > 0) {
        // Pads so that a digit stands before the point: magnitude 5 with scale 2 becomes "005" and
        // then "0.05".
        if (digits.size() <= scale)
            digits.prepend(QString(scale - digits.size() + 1, u'0'));
        digits.insert(digits.size() - scale, u'.');
    }
    if (negative)
        digits.prepend(u'-');
    return digits;
}

// Goes through the decimal text, so a single conversion does the rounding instead of a division by
// a power of ten after a first rounding.
double JsonDecimal::toDouble() const
{
    return toString().toDouble();
}

// Compares values, not representations: trailing zeros are removed from both sides, so 150 with
// scale 2 equals 15 with scale 1.
bool JsonDecimal::operator==(const JsonDecimal& o) const
{
    auto normal = [](const JsonDecimal& d) {
        JsonU128 m = jsonMagnitude(d);
        int s = d.scale;
        while (s > 0 && m % 10 == 0) {
            m /= 10;
            --s;
        }
        return std::make_tuple(m, s, d.negative && m != 0);
    };
    return normal(*this) == normal(o);
}

JsonValue JsonValue::null()
{
    JsonValue v;
    v.m_kind = Kind::Null;
    return v;
}

JsonValue::JsonValue(bool b) : m_kind(Kind::Boolean), m_bool(b) {}
JsonValue::JsonValue(const JsonDecimal& d) : m_kind(Kind::Number), m_number(d) {}
JsonValue::JsonValue(const QString& s) : m_kind(Kind::Text), m_text(s) {}
JsonValue::JsonValue(std::shared_ptr<JsonDictionary> d) : m_kind(Kind::Dictionary), m_dict(std::move(d)) {}
JsonValue::JsonValue(std::shared_ptr<JsonCollection> c) : m_kind(Kind::Collection), m_coll(std::move(c)) {}

// Gives Boolean values as "True" or "False" and an Empty value as an empty text. For a null, a
// dictionary or a collection it returns false and leaves out unchanged.
bool JsonValue::toText(QString& out) const
{
    switch (m_kind) {
    case Kind::Empty:
        out.clear();
        return true;
    case Kind::Text:
        out = m_text;
        return true;
    case Kind::Number:
        out = m_number.toString();
        return true;
    case Kind::Boolean:
        out = m_bool ? QStringLiteral("True") : QStringLiteral("False");
        return true;
    default:
        return false;
    }
}

QStringList JsonDictionary::keys() const
{
    QStringList out;
    out.reserve(qsizetype(m_items.size()));
    for (const auto& [k, v] : m_items)
        out << k;
    return out;
}

// Refuses a key already present and leaves its value alone. The position stored in m_index is the
// size before the append, so both containers must grow together.
bool JsonDictionary::add(const QString& key, const JsonValue& v)
{
    if (m_index.contains(key))
        return false;
    m_index.insert(key, int(m_items.size()));
    m_items.emplace_back(key, v);
    return true;
}

// Looking up an absent key adds it with an Empty value, so a read can change keys(); value below
// does the same lookup without inserting.
const JsonValue& JsonDictionary::item(const QString& key)
{
    auto it = m_index.constFind(key);
    if (it == m_index.constEnd()) {
        add(key, JsonValue());
        return m_items.back().second;
    }
    return m_items[size_t(*it)].second;
}

JsonValue JsonDictionary::value(const QString& key) const
{
    auto it = m_index.constFind(key);
    return it == m_index.constEnd() ? JsonValue() : m_items[size_t(*it)].second;
}

// Replacing a value keeps the key in its original place in the order.
void JsonDictionary::set(const QString& key, const JsonValue& v)
{
    auto it = m_index.constFind(key);
    if (it == m_index.constEnd())
        add(key, v);
    else
        m_items[size_t(*it)].second = v;
}

// Indexes start at 1: item(1) is the first entry, and 0 or a number above count() gives an Empty
// value.
JsonValue JsonCollection::item(int index) const
{
    if (index < 1 || index > count())
        return JsonValue();
    return m_items[size_t(index - 1)];
}

// Only an object or array is accepted at the top, after blanks and comments; otherwise the result
// is Empty and the error text is "Invalid JSON". Reading stops at the closing bracket, so what
// follows it is not examined. A result can come with a non-empty error text, and callers that need
// complete data have to check it.
JsonValue ParseJson(const QString& text)
{
    g_jsonErrorText.clear();
    JsonTextReader reader(text);
    JsonValue result;
    bool invalid = false;
    try {
        reader.skipBlanks();
        if (!reader.atEnd() && reader.current() == u'{')
            result = JsonValue(reader.readObject());
        else if (!reader.atEnd() && reader.current() == u'[')
            result = JsonValue(reader.readArray());
        else
            invalid = true;
    } catch (const JsonTextReader::Failure&) {
        // Absorbed: the reader never fails towards its caller.
    }
    g_jsonErrorText = invalid ? QStringLiteral("Invalid JSON") : reader.errors();
    return result;
}

QString JsonErrorText()
{
    return g_jsonErrorText;
}

}
