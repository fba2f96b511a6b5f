#pragma once
#include <QString>
#include <QStringList>

#include <QHash>
#include <memory>
#include <vector>

// The program's lenient JSON reader (ParseJson): an object becomes an ordered JsonDictionary,
// an array a JsonCollection counted from 1, numbers exact decimals of 96 bits. It never throws
// towards its caller: every problem met is appended to one module-wide error text
// (JsonErrorText) and the caller gets what was read up to it. Used by the token exchange, the
// Google event record, the Gmail message reference and the script evaluator.
namespace orv::google {

// An exact decimal: a 96-bit unsigned magnitude, a sign and a power-of-ten scale from 0 to 28.
struct JsonDecimal {
    quint64 lo = 0;      // low 64 bits of the magnitude
    quint32 hi = 0;      // high 32 bits
    quint8 scale = 0;    // value = magnitude / 10^scale
    bool negative = false;

    // Reads "+1.5e3"-like texts ("." is the decimal point whatever the regional settings).
    enum class Conversion { Ok, TypeMismatch, Overflow };
    static Conversion fromText(const QString& text, JsonDecimal& out);
    QString toString() const;  // "1.5", "-0.25", "1000": the digits as held, "." as point
    double toDouble() const;
    bool operator==(const JsonDecimal& o) const;
};

class JsonDictionary;
class JsonCollection;

// One value read: empty (nothing readable, or an absent member), null, boolean, number, text,
// dictionary or collection. Containers are shared, as the reader's callers hold references.
class JsonValue {
public:
    enum class Kind { Empty, Null, Boolean, Number, Text, Dictionary, Collection };
    JsonValue() = default;
    static JsonValue null();
    JsonValue(bool b);
    JsonValue(const JsonDecimal& d);
    JsonValue(const QString& s);
    JsonValue(std::shared_ptr<JsonDictionary> d);
    JsonValue(std::shared_ptr<JsonCollection> c);

    Kind kind() const { return m_kind; }
    bool isEmpty() const { return m_kind == Kind::Empty; }
    bool isNull() const { return m_kind == Kind::Null; }
    bool toBool() const { return m_bool; }
    const JsonDecimal& number() const { return m_number; }
    const QString& text() const { return m_text; }
    std::shared_ptr<JsonDictionary> dictionary() const { return m_dict; }
    std::shared_ptr<JsonCollection> collection() const { return m_coll; }
    // The value as text: empty gives "", a number its digits, a boolean "True" or "False";
    // null and containers do not convert (false).
    bool toText(QString& out) const;

private:
    Kind m_kind = Kind::Empty;
    bool m_bool = false;
    JsonDecimal m_number;
    QString m_text;
    std::shared_ptr<JsonDictionary> m_dict;
    std::shared_ptr<JsonCollection> m_coll;
};

// Members in insertion order, names compared exactly.
class JsonDictionary {
public:
    int count() const { return int(m_items.size()); }
    bool exists(const QString& key) const { return m_index.contains(key); }
    QStringList keys() const;
    // Adding a name already present fails (false) and changes nothing.
    bool add(const QString& key, const JsonValue& v);
    // Reading an absent name gives the empty value and leaves an empty member under it.
    const JsonValue& item(const QString& key);
    // Reading without that side effect.
    JsonValue value(const QString& key) const;
    // Adds or replaces (keeps the first place).
    void set(const QString& key, const JsonValue& v);
    const std::vector<std::pair<QString, JsonValue>>& items() const { return m_items; }

private:
    std::vector<std::pair<QString, JsonValue>> m_items;
    QHash<QString, int> m_index;
};

// Values in insertion order, addressed from 1.
class JsonCollection {
public:
    int count() const { return int(m_items.size()); }
    void add(const JsonValue& v) { m_items.push_back(v); }
    // 1-based; out of range gives the empty value.
    JsonValue item(int index) const;
    const std::vector<JsonValue>& items() const { return m_items; }

private:
    std::vector<JsonValue> m_items;
};

// Reads one object or array from the start of text. Returns a Dictionary or Collection value,
// or the empty value when the first significant character is neither "{" nor "[".
JsonValue ParseJson(const QString& text);
// The problems met by the last ParseJson, each ending with CR LF ("" when none).
QString JsonErrorText();

// Nesting deeper than this ends the container being read with a failure.
inline constexpr int kJsonMaxDepth = 512;
// The error text stops growing past this many characters (a hostile text cannot make it huge).
inline constexpr int kJsonMaxErrorText = 1 << 20;

}
