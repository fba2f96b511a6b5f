/*
 * Reads JSON text into a tree of nodes, gives access to it by key or index and writes it back as
 * text. setJSON goes through JSONNested to readNested, which calls itself for child nodes and
 * moves one shared position along the text; JSON and writeValue call each other in the same way
 * for output. An object keeps its members in insertion order in m_members while m_index maps a key
 * to its position, so the two must change together; an array uses m_items. Access that may create
 * an entry goes through slot, which also settles the kind of a node that has none yet.
 */
#include "google/JNode.h"

#include <cmath>

namespace orv::google {

namespace {

// Marked noreturn so that a function with a result, such as jnodeReadLiteral, can end on a call to
// it.
[[noreturn]] void jnodeRefuse()
{
    throw JNodeError(5);
}

// Used by setJSON on what follows the closing bracket, where backspace and form feed count as
// blank too.
bool jnodeIsBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\r' || u == u'\n' || u == u'\t' || u == 0x08 || u == 0x0C;
}

// A double in its general form: at most 15 significant digits, "." as point, E notation with a
// sign and two digits or more where the magnitude needs it.
QString jnodeNumberText(double v)
{
    // The sign is taken off first and put back last, so the text is built from the magnitude. With
    // 15 digits, 1234567890123456 comes out as 1.23456789012346E+15.
    const bool negative = v < 0;
    QString s = QString::number(negative ? -v : v, 'g', 15).toUpper();
    if (s.startsWith(u'.'))
        s.prepend(u'0');
    if (negative)
        s.prepend(u'-');
    return s;
}

// Works on UTF-16 units one at a time: characters above 0x9F, surrogate halves included, are
// copied as they are.
void jnodeAppendText(QString& out, const QString& text)
{
    out += u'"';
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'\\':
            out += QLatin1String("\\\\");
            break;
        case u'"':
            out += QLatin1String("\\\"");
            break;
        case 0x0A:
            out += QLatin1String("\\n");
            break;
        case 0x0D:
            out += QLatin1String("\\r");
            break;
        case 0x09:
            out += QLatin1String("\\t");
            break;
        case 0x08:
            out += QLatin1String("\\b");
            break;
        case 0x0C:
            out += QLatin1String("\\f");
            break;
        default:
            if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
                out += QLatin1String("\\u") + QStringLiteral("%1").arg(unsigned(u), 4, 16, QChar(u'0')).toUpper();
            else
                out += c;
        }
    }
    out += u'"';
}

int jnodeHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// A text value, p on its opening quote; leaves p on the closing quote.
QString jnodeReadQuoted(const QString& t, qsizetype& p, qsizetype n)
{
    QString out;
    for (++p;; ++p) {
        // The text ended before the closing quote.
        if (p >= n)
            jnodeRefuse();
        const QChar c = t.at(p);
        if (c == u'"')
            return out;
        if (c != u'\\') {
            out += c;
            continue;
        }
        if (++p >= n)
            jnodeRefuse();
        const QChar e = t.at(p);
        // The escape letter is matched without regard to case, so \N reads like \n; the default
        // branch still appends the character as it was written.
        switch (e.toLower().unicode()) {
        case u'n':
            out += QChar(0x0A);
            break;
        case u'r':
            out += QChar(0x0D);
            break;
        case u't':
            out += QChar(0x09);
            break;
        case u'b':
            out += QChar(0x08);
            break;
        case u'f':
            out += QChar(0x0C);
            break;
        case u'u': {
            unsigned code = 0;
            int digits = 0;
            while (digits < 4 && p + 1 < n && jnodeHexDigit(t.at(p + 1)) >= 0) {
                code = code * 16 + unsigned(jnodeHexDigit(t.at(p + 1)));
                ++p;
                ++digits;
            }
            if (digits == 0)
                jnodeRefuse();
            out += QChar(char16_t(code));
            break;
        }
        default:
            out += e;  // a quote, a backslash, "/" or any other character stands for itself
        }
    }
}

// A number, p on its first character; leaves p on the last character of the token.
double jnodeReadNumber(const QString& t, qsizetype& p, qsizetype n)
{
    qsizetype end = p;
    auto inToken = [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'0' && u <= u'9') || u == u'.' || u == u'e' || u == u'E' || u == u'+' || u == u'-';
    };
    // The token takes every following character that can occur in a number, whatever the order,
    // and p moves to its end even if only the front part is readable: "1-2" is consumed whole and
    // gives 1.
    while (end + 1 < n && inToken(t.at(end + 1)))
        ++end;
    const QStringView token = QStringView(t).mid(p, end - p + 1);
    p = end;
    // The longest leading part that reads as a decimal number with an optional exponent.
    qsizetype i = 0;
    const qsizetype k = token.size();
    if (i < k && (token[i] == u'-' || token[i] == u'+'))
        ++i;
    qsizetype mantissaDigits = 0;
    while (i < k && token[i].isDigit()) {
        ++i;
        ++mantissaDigits;
    }
    if (i < k && token[i] == u'.') {
        ++i;
        while (i < k && token[i].isDigit()) {
            ++i;
            ++mantissaDigits;
        }
    }
    // A token without digits, such as a lone "-", counts as 0 and is not refused.
    if (mantissaDigits == 0)
        return 0;
    // The exponent is accepted only if it has a digit: "1e" and "1e+" both read as 1, because
    // readable then stays at the end of the mantissa.
    qsizetype readable = i;
    if (i < k && (token[i] == u'e' || token[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < k && (token[j] == u'+' || token[j] == u'-'))
            ++j;
        const qsizetype firstDigit = j;
        while (j < k && token[j].isDigit())
            ++j;
        if (j > firstDigit)
            readable = j;
    }
    QString part = token.left(readable).toString();
    // "5." is cut to "5" before the conversion.
    if (part.endsWith(u'.'))
        part.chop(1);
    bool ok = false;
    const double v = part.toDouble(&ok);
    // A number outside the range of a double, such as 1e999, raises code 6 instead of the usual 5.
    if (!ok || !std::isfinite(v))
        throw JNodeError(6, "Dépassement de capacité");
    return v;
}

// true, false or null (empty), p on its first letter; leaves p on its last letter.
JNodeValue jnodeReadLiteral(const QString& t, qsizetype& p, qsizetype n)
{
    qsizetype end = p;
    // The run of letters from a to u covers the spelling of the three literals. A longer word such
    // as "nulls" is taken whole and then refused, since the comparison needs an exact match.
    while (end + 1 < n && t.at(end + 1) >= u'a' && t.at(end + 1) <= u'u')
        ++end;
    const QStringView token = QStringView(t).mid(p, end - p + 1);
    p = end;
    if (token == u"true")
        return JNodeValue(true);
    if (token == u"false")
        return JNodeValue(false);
    if (token == u"null")
        return JNodeValue();
    jnodeRefuse();
}

}  // namespace

// Depends on the order of the alternatives in JNodeValue's variant: index 1 is the double, 2 the
// text, 3 the node, 4 the Boolean, and the default is the date. Reordering them there means
// changing this switch.
qint16 JNodeValue::varType() const
{
    switch (m_v.index()) {
    case 0:
        return 0;
    case 1:
        return 5;
    case 2:
        return 8;
    case 3:
        return 9;
    case 4:
        return 11;
    default:
        return 7;
    }
}

int JNode::Count() const
{
    switch (m_kind) {
    case Kind::Object:
        return int(m_members.size());
    case Kind::Array:
        return int(m_items.size());
    default:
        return 0;
    }
}

// Unlike value, this inserts nothing. A node without a kind raises 13, an index of the wrong type
// is refused with 5, and a negative or too large array index is simply absent.
bool JNode::Exists(const JNodeIndex& index) const
{
    if (m_kind == Kind::None)
        throw JNodeError(13, "Type incompatible");
    if (m_kind == Kind::Object) {
        if (!index.isText())
            jnodeRefuse();
        return m_index.contains(index.text());
    }
    if (!index.isInteger())
        jnodeRefuse();
    return index.integer() >= 0 && index.integer() < int(m_items.size());
}

// Follows m_members, hence insertion order; the hash in m_index has no dependable order.
QStringList JNode::Keys() const
{
    if (m_kind != Kind::Object)
        jnodeRefuse();
    QStringList keys;
    for (const auto& [k, v] : m_members)
        keys << k;
    return keys;
}

// Goes back to a node without a kind, so the next call to slot may make it either an array or an
// object.
void JNode::clear()
{
    m_kind = Kind::None;
    m_members.clear();
    m_index.clear();
    m_items.clear();
}

void JNode::MakeArray()
{
    clear();
    m_kind = Kind::Array;
}

void JNode::MakeObject()
{
    clear();
    m_kind = Kind::Object;
}

// Finds the place for an index and creates it if absent. The reference points into a vector, so it
// must be used before the next insertion, growth or removal.
JNodeValue& JNode::slot(const JNodeIndex& index)
{
    // The first index used fixes the kind, even when the caller only reads: an integer makes an
    // array, a text makes an object.
    if (m_kind == Kind::None) {
        if (index.isInteger())
            m_kind = Kind::Array;
        else if (index.isText())
            m_kind = Kind::Object;
        else
            jnodeRefuse();
    }
    if (m_kind == Kind::Object) {
        if (!index.isText())
            jnodeRefuse();
        auto it = m_index.constFind(index.text());
        if (it != m_index.constEnd())
            return m_members[size_t(*it)].second;
        // The size is taken before emplace_back, so it is the position the new member is about to
        // get.
        m_index.insert(index.text(), int(m_members.size()));
        m_members.emplace_back(index.text(), JNodeValue());
        return m_members.back().second;
    }
    if (!index.isInteger() || index.integer() < 0)
        jnodeRefuse();
    // Growing fills the gap with empty values: index 3 on an empty array leaves four entries,
    // which would be written as null.
    if (size_t(index.integer()) >= m_items.size())
        m_items.resize(size_t(index.integer()) + 1);
    return m_items[size_t(index.integer())];
}

// Returns a copy, so changing the result does not change the tree, except through a child node,
// which is shared by pointer.
JNodeValue JNode::value(const JNodeIndex& index)
{
    return slot(index);
}

void JNode::setValue(const JNodeIndex& index, const JNodeValue& v)
{
    slot(index) = v;
}

qint16 JNode::VarType(const JNodeIndex& index)
{
    // The array bounds are checked here because slot would grow the array instead of failing. An
    // absent key of an object has no such check: slot inserts it and the result is 0.
    if (m_kind == Kind::None)
        throw JNodeError(13, "Type incompatible");
    if (m_kind == Kind::Array) {
        if (!index.isInteger())
            jnodeRefuse();
        if (index.integer() < 0 || size_t(index.integer()) >= m_items.size())
            throw JNodeError(9, "L'indice n'appartient pas à la sélection");
    }
    return slot(index).varType();
}

void JNode::Remove(const QString& key)
{
    if (m_kind != Kind::Object)
        jnodeRefuse();
    auto it = m_index.constFind(key);
    if (it == m_index.constEnd())
        throw JNodeError(32811, "Élément introuvable");
    // Members behind the erased one move down by one place, so their stored positions become wrong
    // and the whole index is rebuilt. The cost grows with the size of the object.
    m_members.erase(m_members.begin() + *it);
    m_index.clear();
    for (size_t i = 0; i < m_members.size(); ++i)
        m_index.insert(m_members[i].first, int(i));
}

QString JNode::JSON(const QString& indent, qint16 level)
{
    if (m_kind == Kind::None)
        jnodeRefuse();
    // A tree deeper than the reader accepts is refused rather than exhausting the stack.
    static thread_local int writingDepth = 0;
    // The counter is shared by the nested JSON calls of one thread, as children are written
    // through their own JSON. The outermost call sees 0, so 512 levels pass and the next is
    // refused; a node that contains itself ends here as well.
    if (writingDepth >= kJNodeMaxDepth)
        jnodeRefuse();
    // Takes the level back on every way out, including a refusal deeper in the tree; otherwise
    // later calls on this thread would start with a count that is too high.
    struct DepthStep {
        int& d;
        explicit DepthStep(int& depth) : d(depth) { ++d; }
        ~DepthStep() { --d; }
    } step(writingDepth);
    // Kept on the node because writeValue passes m_indent on to the children.
    m_indent = indent;
    m_indenting = !indent.isEmpty();
    const qint16 next = qint16(level + 1);
    QString out;
    auto newLine = [&](int steps) {
        out += QLatin1String("\r\n");
        for (int i = 0; i < steps; ++i)
            out += m_indent;
    };
    const bool object = m_kind == Kind::Object;
    out += object ? u'{' : u'[';
    if (m_indenting)
        newLine(next);
    const size_t count = object ? m_members.size() : m_items.size();
    for (size_t i = 0; i < count; ++i) {
        if (object) {
            jnodeAppendText(out, m_members[i].first);
            out += u':';
            if (m_indenting)
                out += u' ';
        }
        writeValue(out, object ? m_members[i].second : m_items[i], next);
        const bool last = i + 1 == count;
        if (!last)
            out += u',';
        // The break after the last value returns to the node's own level, where the closing
        // bracket goes. With two spaces as indent, {"a":1} becomes the brace, a line with two
        // spaces and "a": 1, then the closing brace at the margin.
        if (m_indenting)
            newLine(last ? level : next);
    }
    out += object ? u'}' : u']';
    return out;
}

void JNode::writeValue(QString& out, const JNodeValue& v, qint16 level)
{
    switch (v.varType()) {
    case 0:
        out += QLatin1String("null");
        break;
    case 5:
        // A double beyond any JSON number (set by a caller) is written as null.
        out += std::isfinite(v.number()) ? jnodeNumberText(v.number()) : QStringLiteral("null");
        break;
    case 8:
        jnodeAppendText(out, v.text());
        break;
    case 9:
        out += v.node()->JSON(m_indent, level);
        break;
    case 11:
        out += v.boolean() ? QLatin1String("true") : QLatin1String("false");
        break;
    default:
        break;  // no JSON form for a date
    }
}

// Text before the first bracket is passed over by readNested, but after the closing bracket only
// blanks are accepted. That check comes last, so a refusal there finds the node already holding
// the new content.
void JNode::setJSON(const QString& text)
{
    qsizetype p = 0;
    const qsizetype n = text.size();
    JSONNested(text, p, n);
    for (++p; p < n; ++p) {
        if (!jnodeIsBlank(text.at(p)))
            jnodeRefuse();
    }
}

void JNode::JSONNested(const QString& t, qsizetype& p, qsizetype n)
{
    readNested(t, p, n, 0);
}

// Reads one container and leaves p on its closing bracket. The old content is cleared first, so a
// refusal does not bring it back.
void JNode::readNested(const QString& t, qsizetype& p, qsizetype n, int depth)
{
    clear();
    while (p < n && t.at(p) != u'{' && t.at(p) != u'[')
        ++p;
    if (p >= n)
        jnodeRefuse();
    const bool object = t.at(p) == u'{';
    m_kind = object ? Kind::Object : Kind::Array;
    const QChar closing = object ? u'}' : u']';
    bool anyRead = false;
    bool keyPending = false;
    QString key;
    size_t used = 0;
    // An array grows 11 places at a time; whatever ends the reading cuts it to what was read.
    struct CutToUsed {
        std::vector<JNodeValue>& items;
        const size_t& used;
        bool array;
        // Runs on a normal return and on an exception alike: after 12 values the vector has 22
        // places and is cut to 12.
        ~CutToUsed()
        {
            if (array)
                items.resize(used);
        }
    } cut{m_items, used, !object};
    for (;;) {
        if (++p >= n)
            jnodeRefuse();
        const QChar c = t.at(p);
        JNodeValue v;
        if (c == u'"') {
            v = JNodeValue(jnodeReadQuoted(t, p, n));
        } else if ((c >= u'0' && c <= u'9') || c == u'-') {
            v = JNodeValue(jnodeReadNumber(t, p, n));
        } else if (c == u'{' || c == u'[') {
            // The root has depth 0 and the deepest child 511, which makes 512 levels, the same
            // limit as in JSON.
            if (depth + 1 >= kJNodeMaxDepth)
                jnodeRefuse();
            auto child = std::make_shared<JNode>();
            child->readNested(t, p, n, depth + 1);
            v = JNodeValue(child);
        } else if (c == u't' || c == u'f' || c == u'n') {
            v = jnodeReadLiteral(t, p, n);
        } else if (c == closing && !anyRead) {
            // A closing bracket is accepted here only before the first value. In "[1,]" the
            // bracket after the comma is skipped like an unknown character, the text runs out and
            // the reading is refused.
            return;
        } else {
            continue;
        }
        anyRead = true;
        if (object) {
            // Keys and values of an object come through the same loop, and keyPending tells which
            // of the two was just read.
            if (!keyPending) {
                switch (v.varType()) {
                case 9:
                    jnodeRefuse();
                case 5:
                    // A key need not be text: 1.50 gives the key "1.5", true gives "True" and null
                    // gives an empty key, while a nested object or array is refused.
                    key = jnodeNumberText(v.number());
                    break;
                case 11:
                    key = v.boolean() ? QStringLiteral("True") : QStringLiteral("False");
                    break;
                case 8:
                    key = v.text();
                    break;
                default:
                    key.clear();
                }
                keyPending = true;
                while (++p < n && t.at(p) != u':') {
                }
                if (p >= n)
                    jnodeRefuse();
                continue;
            }
            // A repeated key replaces the value but keeps its first place: {"a":1,"b":2,"a":3} has
            // two members, a with 3 and then b with 2.
            slot(key) = v;
            keyPending = false;
        } else {
            if (used >= m_items.size())
                m_items.resize(m_items.size() + 11);
            m_items[used++] = v;
        }
        // Anything up to the next separator or the closing bracket is passed over.
        while (++p < n && t.at(p) != u',' && t.at(p) != closing) {
        }
        if (p >= n)
            jnodeRefuse();
        if (t.at(p) == closing)
            return;
    }
}

}
