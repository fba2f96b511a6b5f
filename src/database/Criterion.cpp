/*
 * Turns a find criterion written as text into a tree of nodes once, then tests rows against that
 * tree. The Lexer cuts the text into tokens on demand, the Parser reads them by recursive descent
 * and resolves each field name to its index, and evaluate walks the finished tree for one row.
 * Rows given to matches must therefore hold their values in the order of the names given to
 * compile. Comparisons and IN lists both rely on compareAccessValues. A syntax failure travels up
 * as a null node, and a Criterion without a root matches nothing.
 */
#include "database/Criterion.h"

#include <QDateTime>
#include <QRegularExpression>

#include "database/Database.h"
#include "database/SqlDate.h"

namespace orv {

// One struct serves all kinds of node, and kind decides which members count. "Num > 5" gives
// Compare with field at the index of Num, op ">" and right 5, while rightField stays -1. The tree
// is held through pointers to const, so copies of a Criterion can share it.
struct CriterionNode {
    enum Kind { Or, And, Not, Compare, Like, IsNull, In, Truth };
    Kind kind = Truth;
    QString op;                       // Compare: = <> < > <= >=
    bool negated = false;             // NOT LIKE, IS NOT NULL, NOT IN
    int field = -1;                   // field operand, or -1 for a literal
    QVariant literal;                 // left literal when field < 0
    int rightField = -1;              // Compare: field on the right, or -1
    QVariant right;                   // Compare/Like: literal on the right
    QList<QVariant> list;             // In
    std::shared_ptr<QRegularExpression> pattern;  // Like
    // And and Or use both children, Not uses only a, and the other kinds leave both null.
    std::shared_ptr<const CriterionNode> a, b;
};

namespace {

using Node = CriterionNode;
using NodePtr = std::shared_ptr<const Node>;

// A default Token is End. The lexer returns it at the end of the text and also on a lexical error,
// so Lexer::failed must be checked to tell the two apart.
struct Token {
    enum Type { End, Ident, Number, String, Date, Op, LParen, RParen, Comma };
    Type type = End;
    QString text;
};

// Hands out one token per call and keeps only a reference to the text, which must outlive it.
class Lexer {
public:
    explicit Lexer(const QString& s) : s_(s) {}

    Token next()
    {
        while (i_ < s_.size() && s_[i_].isSpace())
            ++i_;
        if (i_ >= s_.size())
            return {};
        const QChar c = s_[i_];
        if (c == QLatin1Char('(')) { ++i_; return {Token::LParen, QStringLiteral("(")}; }
        if (c == QLatin1Char(')')) { ++i_; return {Token::RParen, QStringLiteral(")")}; }
        if (c == QLatin1Char(',')) { ++i_; return {Token::Comma, QStringLiteral(",")}; }
        // Either quote opens a text, and the same one must close it; the other kind is an ordinary
        // character inside. A doubled quote stands for one, so 'O''Brien' yields O'Brien. Reaching
        // the end without a closing quote sets failed.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            QString out;
            ++i_;
            while (i_ < s_.size()) {
                if (s_[i_] == c) {
                    if (i_ + 1 < s_.size() && s_[i_ + 1] == c) {
                        out += c;
                        i_ += 2;
                        continue;
                    }
                    ++i_;
                    return {Token::String, out};
                }
                out += s_[i_++];
            }
            failed = true;
            return {};
        }
        // The content between the two # is taken as it is; whether it is a date is decided later,
        // by dateLiteral.
        if (c == QLatin1Char('#')) {
            const qsizetype end = s_.indexOf(QLatin1Char('#'), i_ + 1);
            if (end < 0) {
                failed = true;
                return {};
            }
            Token t{Token::Date, s_.mid(i_ + 1, end - i_ - 1).trimmed()};
            i_ = end + 1;
            return t;
        }
        // Brackets allow names that the plain word rule would cut, such as one containing spaces.
        if (c == QLatin1Char('[')) {
            const qsizetype end = s_.indexOf(QLatin1Char(']'), i_ + 1);
            if (end < 0) {
                failed = true;
                return {};
            }
            Token t{Token::Ident, s_.mid(i_ + 1, end - i_ - 1)};
            i_ = end + 1;
            // A qualified name "[T].[F]" keeps its last part.
            if (i_ < s_.size() && s_[i_] == QLatin1Char('.')) {
                // Only the dot is skipped: the recursive call reads the part after it, bracketed
                // or not, and the qualifier already in t is dropped.
                ++i_;
                return next();
            }
            return t;
        }
        if (c.isDigit()
            || ((c == QLatin1Char('-') || c == QLatin1Char('.')) && i_ + 1 < s_.size()
                && s_[i_ + 1].isDigit() && lastWasOperator_)) {
            const qsizetype start = i_++;
            while (i_ < s_.size() && (s_[i_].isDigit() || s_[i_] == QLatin1Char('.')))
                ++i_;
            lastWasOperator_ = false;
            return {Token::Number, s_.mid(start, i_ - start)};
        }
        // Takes the whole run of comparison characters, in whichever order they were typed. "!"
        // can only come first. parsePrimary brings the spellings to one form and refuses unknown
        // runs such as "==".
        if (QStringLiteral("=<>!").contains(c)) {
            const qsizetype start = i_++;
            while (i_ < s_.size() && QStringLiteral("=<>").contains(s_[i_]))
                ++i_;
            lastWasOperator_ = true;
            return {Token::Op, s_.mid(start, i_ - start)};
        }
        if (c.isLetter() || c == QLatin1Char('_')) {
            const qsizetype start = i_;
            while (i_ < s_.size()
                   && (s_[i_].isLetterOrNumber() || s_[i_] == QLatin1Char('_')
                       || s_[i_] == QLatin1Char('.')))
                ++i_;
            QString word = s_.mid(start, i_ - start);
            // Dots are read as part of the word, then everything up to the last one is cut: T.Nom
            // gives Nom.
            const qsizetype dot = word.lastIndexOf(QLatin1Char('.'));
            if (dot >= 0)
                word = word.mid(dot + 1);
            lastWasOperator_ = isKeyword(word);
            return {Token::Ident, word};
        }
        failed = true;
        return {};
    }

    static bool isKeyword(const QString& w)
    {
        for (const char* k : {"and", "or", "not", "like", "is", "in", "between"})
            if (w.compare(QLatin1String(k), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }

    bool failed = false;

private:
    const QString& s_;
    qsizetype i_ = 0;
    bool lastWasOperator_ = true;
};

bool isWord(const Token& t, const char* word)
{
    return t.type == Token::Ident && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// "#2024-03-15#", "#03/15/2024 10:00:00#": the literal's own order (month first with "/").
QVariant dateLiteral(const QString& text)
{
    // Tried in order until one fits the whole text. With "/" and the year last, the month comes
    // first: 04/03/2024 is the 3rd of April, and 15/03/2024 fits no format, so the result is
    // invalid and operand reports it. A date without a time becomes midnight, which makes ">=
    // #2024-03-15#" include that whole day.
    static const char* const formats[] = {
        "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd", "yyyy/MM/dd HH:mm:ss",
        "yyyy/MM/dd", "MM/dd/yyyy HH:mm:ss", "MM/dd/yyyy HH:mm", "MM/dd/yyyy", "M/d/yyyy H:mm:ss",
        "M/d/yyyy H:mm", "M/d/yyyy"};
    for (const char* f : formats) {
        const QString fmt = QString::fromLatin1(f);
        if (fmt.contains(QLatin1Char('H'))) {
            const QDateTime dt = QDateTime::fromString(text, fmt);
            if (dt.isValid())
                return dt;
        } else {
            const QDate d = QDate::fromString(text, fmt);
            if (d.isValid())
                return QDateTime(d, QTime(0, 0));
        }
    }
    return {};
}

// Translates a LIKE pattern into an anchored regular expression, so that it must cover the whole
// value: "Du*" becomes \A(?:Du.*)\z and does not match "Le Duc". Characters that are not wildcards
// are escaped, so a "." in the pattern matches only a point.
QString likeToRegex(const QString& pattern)
{
    QString rx;
    rx.reserve(pattern.size() * 2 + 4);
    rx += QStringLiteral("\\A(?:");
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('*')) {
            rx += QStringLiteral(".*");
        } else if (c == QLatin1Char('?')) {
            rx += QLatin1Char('.');
        } else if (c == QLatin1Char('#')) {
            rx += QStringLiteral("[0-9]");
        } else if (c == QLatin1Char('[')) {
            const qsizetype end = pattern.indexOf(QLatin1Char(']'), i + 1);
            // A "[" that is never closed is matched as an ordinary character.
            if (end < 0) {
                rx += QStringLiteral("\\[");
                continue;
            }
            QString inner = pattern.mid(i + 1, end - i - 1);
            i = end;
            if (inner.isEmpty())
                continue;  // "[]" matches nothing extra: a zero-length string
            QString cls = QStringLiteral("[");
            qsizetype k = 0;
            // The dialect negates a class with "!" where regular expressions use "^": [!a-c]
            // becomes [^a-c].
            if (inner[0] == QLatin1Char('!')) {
                cls += QLatin1Char('^');
                k = 1;
            }
            for (; k < inner.size(); ++k) {
                const QChar ch = inner[k];
                // A "-" between two characters keeps its meaning as a range. First or last in the
                // brackets it is escaped below and stands for itself, as do the characters that
                // are special inside a class.
                if (ch == QLatin1Char('-') && k > 0 && k + 1 < inner.size())
                    cls += QLatin1Char('-');
                else if (ch == QLatin1Char('\\') || ch == QLatin1Char('^')
                         || ch == QLatin1Char(']') || ch == QLatin1Char('[')
                         || ch == QLatin1Char('-'))
                    cls += QLatin1Char('\\') + QString(ch);
                else
                    cls += ch;
            }
            cls += QLatin1Char(']');
            rx += cls;
        } else {
            rx += QRegularExpression::escape(QString(c));
        }
    }
    rx += QStringLiteral(")\\z");
    return rx;
}

std::shared_ptr<QRegularExpression> compileLike(const QString& pattern)
{
    // Compiled once with the criterion rather than for each row. The dot must match line breaks
    // too, or "*" would stop at the first line of a text of several lines.
    return std::make_shared<QRegularExpression>(
        likeToRegex(pattern),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption
            | QRegularExpression::UseUnicodePropertiesOption);
}

// Recursive descent with one method per level of precedence: parseOr calls parseAnd, which calls
// parseNot, which calls parsePrimary. "A or B and C" is thus read as "A or (B and C)". cur_ is the
// token not yet consumed. The text and the field names are held by reference and must outlive the
// parser.
class Parser {
public:
    Parser(const QString& text, const QStringList& fields) : lex_(text), fields_(fields)
    {
        advance();
    }

    NodePtr parse()
    {
        NodePtr n = parseOr();
        // A valid tree is not enough: leftover tokens, as in "Num = 1 2", or an End that came from
        // a lexical error also refuse the text. An error already set by operand is more precise
        // and is kept.
        if (!n || cur_.type != Token::End || lex_.failed) {
            if (error.isEmpty())
                error = QStringLiteral("Critère incorrect.");
            return {};
        }
        return n;
    }

    QString error;

private:
    void advance() { cur_ = lex_.next(); }

    NodePtr parseOr()
    {
        NodePtr left = parseAnd();
        // Builds to the left: "A or B or C" becomes Or(Or(A, B), C).
        while (left && isWord(cur_, "or")) {
            advance();
            NodePtr right = parseAnd();
            if (!right)
                return {};
            auto n = std::make_shared<Node>();
            n->kind = Node::Or;
            n->a = left;
            n->b = right;
            left = n;
        }
        return left;
    }

    NodePtr parseAnd()
    {
        NodePtr left = parseNot();
        while (left && isWord(cur_, "and")) {
            advance();
            NodePtr right = parseNot();
            if (!right)
                return {};
            auto n = std::make_shared<Node>();
            n->kind = Node::And;
            n->a = left;
            n->b = right;
            left = n;
        }
        return left;
    }

    NodePtr parseNot()
    {
        if (isWord(cur_, "not")) {
            advance();
            // Calls itself so that "not not A" is accepted. NOT applies to the whole comparison
            // that follows: "not Num = 5" is Not(Num = 5).
            NodePtr inner = parseNot();
            if (!inner)
                return {};
            auto n = std::make_shared<Node>();
            n->kind = Node::Not;
            n->a = inner;
            return n;
        }
        return parsePrimary();
    }

    // An operand: a field (index into the row) or a literal.
    bool operand(int* field, QVariant* literal)
    {
        *field = -1;
        switch (cur_.type) {
        case Token::Number: {
            bool ok = false;
            const double d = cur_.text.toDouble(&ok);
            if (!ok)
                return false;
            // A whole number within 32 bits is kept as an integer, anything else as a double: 12
            // is stored as qint64, while 12.0 and 3000000000 are doubles.
            if (!cur_.text.contains(QLatin1Char('.')) && d >= -2147483648.0 && d <= 2147483647.0)
                *literal = QVariant(qint64(d));
            else
                *literal = d;
            advance();
            return true;
        }
        case Token::String:
            *literal = cur_.text;
            advance();
            return true;
        case Token::Date: {
            *literal = dateLiteral(cur_.text);
            if (!literal->isValid()) {
                error = QStringLiteral("Date incorrecte dans le critère : #%1#").arg(cur_.text);
                return false;
            }
            advance();
            return true;
        }
        case Token::Ident: {
            // The constants are looked for before the field names, so they win over a field of the
            // same name.
            if (isWord(cur_, "true") || isWord(cur_, "vrai") || isWord(cur_, "yes")) {
                *literal = true;
                advance();
                return true;
            }
            if (isWord(cur_, "false") || isWord(cur_, "faux") || isWord(cur_, "no")) {
                *literal = false;
                advance();
                return true;
            }
            // Null is stored as an invalid QVariant, which compareAccessValues never finds
            // comparable: "Num = Null" is false for every row, and IS NULL is the test to use.
            if (isWord(cur_, "null")) {
                *literal = QVariant();
                advance();
                return true;
            }
            // Stores the position rather than the name, so evaluate needs no look-up. With
            // duplicate names the first one is taken.
            for (int i = 0; i < fields_.size(); ++i) {
                if (fields_[i].compare(cur_.text, Qt::CaseInsensitive) == 0) {
                    *field = i;
                    advance();
                    return true;
                }
            }
            error = QStringLiteral("Champ inconnu dans le critère : %1").arg(cur_.text);
            return false;
        }
        default:
            return false;
        }
    }

    NodePtr parsePrimary()
    {
        // Parentheses group conditions, not operands: "(Num) = 5" is refused because the "=" is
        // left over after the group.
        if (cur_.type == Token::LParen) {
            advance();
            NodePtr inner = parseOr();
            if (!inner || cur_.type != Token::RParen)
                return {};
            advance();
            return inner;
        }
        auto n = std::make_shared<Node>();
        if (!operand(&n->field, &n->literal))
            return {};

        if (cur_.type == Token::Op) {
            QString op = cur_.text;
            if (op == QLatin1String("=<"))
                op = QStringLiteral("<=");
            else if (op == QLatin1String("=>"))
                op = QStringLiteral(">=");
            else if (op == QLatin1String("!="))
                op = QStringLiteral("<>");
            static const QStringList known = {QStringLiteral("="), QStringLiteral("<>"),
                                              QStringLiteral("<"), QStringLiteral(">"),
                                              QStringLiteral("<="), QStringLiteral(">=")};
            if (!known.contains(op))
                return {};
            advance();
            n->kind = Node::Compare;
            n->op = op;
            if (!operand(&n->rightField, &n->right))
                return {};
            return n;
        }
        bool negated = false;
        if (isWord(cur_, "not")) {
            negated = true;
            advance();
        }
        if (isWord(cur_, "like")) {
            advance();
            int f = -1;
            QVariant pattern;
            // The pattern must be a literal, since it is compiled here, before there is a row to
            // read a field from.
            if (!operand(&f, &pattern) || f >= 0)
                return {};
            n->kind = Node::Like;
            n->negated = negated;
            n->pattern = compileLike(pattern.toString());
            return n;
        }
        if (isWord(cur_, "in")) {
            advance();
            if (cur_.type != Token::LParen)
                return {};
            advance();
            n->kind = Node::In;
            n->negated = negated;
            // An unclosed list ends the loop through operand, which refuses the End token. An
            // empty list is accepted and contains no value.
            while (cur_.type != Token::RParen) {
                int f = -1;
                QVariant v;
                if (!operand(&f, &v) || f >= 0)
                    return {};
                n->list << v;
                if (cur_.type == Token::Comma)
                    advance();
                else if (cur_.type != Token::RParen)
                    return {};
            }
            advance();
            return n;
        }
        // A "not" after the operand is only valid before LIKE or IN; "is not null" has its own,
        // further on.
        if (negated)
            return {};
        if (isWord(cur_, "is")) {
            advance();
            if (isWord(cur_, "not")) {
                n->negated = true;
                advance();
            }
            if (!isWord(cur_, "null"))
                return {};
            advance();
            n->kind = Node::IsNull;
            return n;
        }
        // A bare field or literal stands for its truth ("Actif").
        n->kind = Node::Truth;
        return n;
    }

    Lexer lex_;
    const QStringList& fields_;
    Token cur_;
};

// Booleans count as numbers here, which lets compareAccessValues set a yes/no value against a
// numeric one.
bool isNumeric(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

// True counts as -1, so a stored -1 equals the literal True. A text may use a decimal comma:
// "12,5" gives 12.5. *ok turns false when the value does not read as a number.
double numberOf(const QVariant& v, bool* ok)
{
    if (v.typeId() == QMetaType::Bool) {
        *ok = true;
        return v.toBool() ? -1.0 : 0.0;  // the first engine's True
    }
    if (v.typeId() == QMetaType::QString) {
        QString s = v.toString().trimmed();
        s.replace(QLatin1Char(','), QLatin1Char('.'));
        return s.toDouble(ok);
    }
    return v.toDouble(ok);
}

// A text is tried in the SQLite form first, then in the regional one. Types other than dates and
// texts, numbers included, give an invalid date.
QDateTime dateOf(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString();
        QDateTime dt = parseSqliteDate(s);
        if (!dt.isValid())
            dt = readRegionalDateTime(s);
        return dt;
    }
    return {};
}

// Null is false. A value that reads as a number is true unless it is zero, so the text "0" is
// false; other texts are true only when they say "true" or "vrai".
bool truthOf(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return false;
    bool ok = false;
    const double d = numberOf(v, &ok);
    if (ok)
        return d != 0.0;
    const QString s = v.toString();
    return s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
           || s.compare(QLatin1String("vrai"), Qt::CaseInsensitive) == 0;
}

// The logic has two values, not SQL's three: a comparison with Null is plainly false. For a row
// where Num is Null, "Num <> 5" is false but "not Num = 5" is true. An index beyond the end of the
// row reads as an invalid value and is treated as Null.
bool evaluate(const Node& n, const QList<QVariant>& row)
{
    auto left = [&]() -> QVariant { return n.field >= 0 ? row.value(n.field) : n.literal; };
    switch (n.kind) {
    case Node::Or:
        return evaluate(*n.a, row) || evaluate(*n.b, row);
    case Node::And:
        return evaluate(*n.a, row) && evaluate(*n.b, row);
    case Node::Not:
        return !evaluate(*n.a, row);
    case Node::Truth:
        return truthOf(left());
    case Node::IsNull: {
        const QVariant v = left();
        const bool null = !v.isValid() || v.isNull();
        return n.negated ? !null : null;
    }
    case Node::Like: {
        const QVariant v = left();
        // Tested before negated is applied, so a Null satisfies neither LIKE nor NOT LIKE.
        if (!v.isValid() || v.isNull())
            return false;
        const bool m = n.pattern->match(v.toString()).hasMatch();
        return n.negated ? !m : m;
    }
    case Node::In: {
        const QVariant v = left();
        bool found = false;
        for (const QVariant& item : n.list) {
            bool comparable = false;
            // comparable must be checked as well, because the result is also 0 when either side is
            // Null.
            if (compareAccessValues(v, item, &comparable) == 0 && comparable) {
                found = true;
                break;
            }
        }
        if (!v.isValid() || v.isNull())
            return false;
        return n.negated ? !found : found;
    }
    case Node::Compare: {
        const QVariant r = n.rightField >= 0 ? row.value(n.rightField) : n.right;
        bool comparable = false;
        const int c = compareAccessValues(left(), r, &comparable);
        if (!comparable)
            return false;
        if (n.op == QLatin1String("="))
            return c == 0;
        if (n.op == QLatin1String("<>"))
            return c != 0;
        if (n.op == QLatin1String("<"))
            return c < 0;
        if (n.op == QLatin1String(">"))
            return c > 0;
        if (n.op == QLatin1String("<="))
            return c <= 0;
        // Only ">=" is left here, since parsePrimary lets through no other operator.
        return c >= 0;
    }
    }
    return false;
}

}

int compareAccessValues(const QVariant& a, const QVariant& b, bool* comparable)
{
    *comparable = false;
    if (!a.isValid() || a.isNull() || !b.isValid() || b.isNull())
        return 0;
    const bool aDate = a.typeId() == QMetaType::QDateTime || a.typeId() == QMetaType::QDate;
    const bool bDate = b.typeId() == QMetaType::QDateTime || b.typeId() == QMetaType::QDate;
    // One date is enough to try both sides as dates, so a date stored as text can meet a date
    // literal. If the other side is not readable as a date, the comparison goes on to numbers and
    // then to texts.
    if (aDate || bDate) {
        const QDateTime x = dateOf(a), y = dateOf(b);
        if (x.isValid() && y.isValid()) {
            *comparable = true;
            return x < y ? -1 : (x == y ? 0 : 1);
        }
    }
    // One number is enough to try both sides as numbers: the text "12" equals 12. Two texts never
    // come this way, so "10" sorts before "9".
    if (isNumeric(a) || isNumeric(b)) {
        bool okA = false, okB = false;
        const double x = numberOf(a, &okA), y = numberOf(b, &okB);
        if (okA && okB) {
            *comparable = true;
            return x < y ? -1 : (x == y ? 0 : 1);
        }
    }
    *comparable = true;
    const int c = a.toString().compare(b.toString(), Qt::CaseInsensitive);
    return c < 0 ? -1 : (c == 0 ? 0 : 1);
}

Criterion Criterion::compile(const QString& text, const QStringList& fieldNames, QString* error)
{
    Parser p(text, fieldNames);
    Criterion c;
    c.root_ = p.parse();
    // The reason is written only on failure, so *error keeps its old content after a success. An
    // empty text is a failure too.
    if (!c.root_ && error)
        *error = p.error;
    return c;
}

bool Criterion::matches(const QList<QVariant>& row) const
{
    return root_ && evaluate(*root_, row);
}

}
