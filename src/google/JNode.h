#pragma once
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>
#include <variant>
#include <vector>

// A self-contained JSON document node (JNode): an object (text keys in a fixed order) or an
// array (values from index 0). Reads a JSON text into a tree of nodes, lets a caller read,
// add, replace and remove values, and writes the tree back, compact or indented. It has its own
// reading rules, separate from the lenient reader (JsonReader.h): double quotes only, numbers
// as doubles, null read as empty, and every refusal raised as a JNodeError.
namespace orv::google {

class JNode;
// Nesting deeper than this is refused, reading or writing.
inline constexpr int kJNodeMaxDepth = 512;
using JNodePtr = std::shared_ptr<JNode>;

// Every refusal of the node tree. `code` is the runtime's error number: 5 (invalid argument)
// for the node's own refusals, 13, 9 or 32811 where a dictionary or array access fails.
class JNodeError : public std::runtime_error {
public:
    explicit JNodeError(int code, const char* what = "Argument ou appel de procédure incorrect")
        : std::runtime_error(what), m_code(code)
    {
    }
    int code() const { return m_code; }

private:
    int m_code;
};

// A value held by a node: empty (JSON null), number (a double), text, child node, Boolean,
// or a date (stored unchanged, written as nothing).
class JNodeValue {
public:
    JNodeValue() = default;
    JNodeValue(std::nullptr_t) {}
    JNodeValue(int v) : m_v(double(v)) {}
    JNodeValue(qint16 v) : m_v(double(v)) {}
    JNodeValue(float v) : m_v(double(v)) {}
    JNodeValue(double v) : m_v(v) {}
    JNodeValue(bool v) : m_v(v) {}
    JNodeValue(const QString& v) : m_v(v) {}
    JNodeValue(const char* v) : m_v(QString::fromUtf8(v)) {}
    JNodeValue(JNodePtr v) : m_v(std::move(v)) {}
    JNodeValue(const QDateTime& v) : m_v(v) {}

    // The variant type code: 0 empty, 5 number, 7 date, 8 text, 9 node, 11 Boolean.
    qint16 varType() const;
    bool isEmpty() const { return std::holds_alternative<std::monostate>(m_v); }
    double number() const { return std::get<double>(m_v); }
    QString text() const { return std::get<QString>(m_v); }
    bool boolean() const { return std::get<bool>(m_v); }
    JNodePtr node() const { return std::get<JNodePtr>(m_v); }
    const auto& raw() const { return m_v; }

private:
    std::variant<std::monostate, double, QString, JNodePtr, bool, QDateTime> m_v;
};

// An index: a key text for an object, an integer for an array. A floating-point index is
// refused.
class JNodeIndex {
public:
    JNodeIndex(int i) : m_kind(Kind::Integer), m_int(i) {}
    JNodeIndex(qint16 i) : m_kind(Kind::Integer), m_int(i) {}
    JNodeIndex(double) : m_kind(Kind::Other) {}
    JNodeIndex(const QString& s) : m_kind(Kind::Text), m_text(s) {}
    JNodeIndex(const char* s) : m_kind(Kind::Text), m_text(QString::fromUtf8(s)) {}
    bool isInteger() const { return m_kind == Kind::Integer; }
    bool isText() const { return m_kind == Kind::Text; }
    int integer() const { return m_int; }
    const QString& text() const { return m_text; }

private:
    enum class Kind { Integer, Text, Other } m_kind;
    int m_int = 0;
    QString m_text;
};

class JNode {
public:
    JNode() = default;

    int Count() const;
    bool Exists(const JNodeIndex& index) const;
    QStringList Keys() const;
    bool IsArray() const { return m_kind == Kind::Array; }
    bool IsObject() const { return m_kind == Kind::Object; }
    // The node as JSON text: an empty indent text gives compact output.
    QString JSON(const QString& indent = QString(), qint16 level = 0);
    // Replaces the content by the text read.
    void setJSON(const QString& text);
    // Reading inserts an absent key (empty) or grows the array to the index.
    JNodeValue value(const JNodeIndex& index);
    void setValue(const JNodeIndex& index, const JNodeValue& v);
    qint16 VarType(const JNodeIndex& index);
    void MakeArray();
    void MakeObject();
    void Remove(const QString& key);
    // Reads one object or array from `position` (0-based here); leaves it on the closing
    // bracket.
    void JSONNested(const QString& text, qsizetype& position, qsizetype length);

private:
    void readNested(const QString& text, qsizetype& position, qsizetype length, int depth);
    enum class Kind { None, Object, Array };
    JNodeValue& slot(const JNodeIndex& index);
    void clear();
    void writeValue(QString& out, const JNodeValue& v, qint16 level);

    Kind m_kind = Kind::None;
    std::vector<std::pair<QString, JNodeValue>> m_members;
    QHash<QString, int> m_index;
    std::vector<JNodeValue> m_items;
    bool m_indenting = false;
    QString m_indent;
};

}
