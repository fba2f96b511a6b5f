#include "database/SqlDialect.h"

#include "database/LikePattern.h"
#include "shared/Clock.h"

#include <QDate>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;

namespace orv {

namespace {

// ---------------------------------------------------------------------------------------------
// Names the rewriting must know: tables (MariaDB on Linux compares table names with their case)
// and date-time columns (quoted dates compared with them are read as dates; left() and & see
// them as the French text the original engine gave).

const char* const kTables[] = {
    "Societes", "Contacts", "CV", "AO", "CVAO", "Evenements", "Finance", "Messages", "Documents",
    "DocumentsAo", "PjMails", "Utilisateurs", "Modeles", "Campagnes", "Processus", "Referentiel",
    "Visuel", "Lexique", "Liens", "SyncGCal", "AppelOffres", "Contrat"};

const char* const kDateColumns[] = {
    "DateCreation", "DateClient", "DateNaissance", "DateIntegration", "DateModification",
    "DateLimite", "DateDebut", "DateFin", "DateLien", "DateEvenement", "DateCreationEvt", "DtMAJ",
    "DateHeure", "DateReglement", "DateConnexion", "DateCampagne", "Date"};

const char* const kKeywords[] = {
    "SELECT", "FROM", "WHERE", "AND", "OR", "NOT", "SET", "AS", "ON", "IN", "IS", "LIKE",
    "BETWEEN", "GROUP", "ORDER", "BY", "HAVING", "UNION", "ALL", "VALUES", "INTO", "UPDATE",
    "DELETE", "INSERT", "DISTINCT", "DISTINCTROW", "TOP", "LIMIT", "OFFSET", "CASE", "WHEN",
    "THEN", "ELSE", "END", "ASC", "DESC", "JOIN", "INNER", "OUTER", "LEFT", "RIGHT", "CROSS",
    "ESCAPE", "REGEXP", "RLIKE", "INTERVAL", "COLLATE", "CREATE", "TABLE", "ALTER", "ADD",
    "COLUMN", "DROP", "XOR", "DIV", "MOD", "PERCENT", "USING", "KEY", "INDEX", "PRIMARY",
    "CONSTRAINT", "UNIQUE", "DEFAULT"};

struct NameTables {
    QHash<QString, QString> tables;   // lower case -> canonical
    QSet<QString> dateColumns;        // lower case
    QSet<QString> keywords;           // lower case
    NameTables()
    {
        for (const char* t : kTables)
            tables.insert(QString::fromLatin1(t).toLower(), QString::fromLatin1(t));
        for (const char* c : kDateColumns)
            dateColumns.insert(QString::fromLatin1(c).toLower());
        for (const char* k : kKeywords)
            keywords.insert(QString::fromLatin1(k).toLower());
    }
};

const NameTables& names()
{
    static const NameTables n;
    return n;
}

// Looks a name up in one of the tables above without allocating: names are short.
template <typename Container>
auto findLower(const Container& c, QStringView name)
{
    QChar buf[24];
    if (name.size() > 24)
        return c.constEnd();
    for (qsizetype i = 0; i < name.size(); ++i)
        buf[i] = name[i].toLower();
    return c.constFind(QString::fromRawData(buf, name.size()));
}

// ---------------------------------------------------------------------------------------------
// Dates written as text.

enum class SlashOrder { MonthFirst, DayFirst };

int readNumber(QStringView t, qsizetype& i, int maxDigits)
{
    int v = 0, digits = 0;
    while (i < t.size() && digits < maxDigits && t[i].isDigit() && t[i].unicode() < 128) {
        v = v * 10 + (t[i].unicode() - '0');
        ++i;
        ++digits;
    }
    return digits ? v : -1;
}

// Reads "yyyy-m-d", "yyyy/m/d", "a/b/yyyy" (a.b.yyyy, a-b-yyyy) with an optional time
// "h:mm[:ss[.zzz]]" after a blank or a T. Slash dates with the year last are month first in
// Access literals and MySQL-form text, day first in French text; the other order is tried when
// the first gives no date, as the original engine does.
bool parseDateText(QStringView t, SlashOrder order, QDate& date, QTime& time)
{
    t = t.trimmed();
    qsizetype i = 0;
    const int a = readNumber(t, i, 4);
    const qsizetype aDigits = i;
    if (a < 0 || i >= t.size())
        return false;
    const QChar sep = t[i];
    if (sep != u'-' && sep != u'/' && sep != u'.')
        return false;
    ++i;
    const int b = readNumber(t, i, 2);
    if (b < 0 || i >= t.size() || t[i] != sep)
        return false;
    ++i;
    const qsizetype cStart = i;
    int c = readNumber(t, i, 4);
    const qsizetype cDigits = i - cStart;
    if (c < 0)
        return false;
    if (aDigits == 4) {
        if (cDigits > 2)
            return false;
        date = QDate(a, b, c);
    } else {
        if (aDigits > 2 || (cDigits != 4 && cDigits != 2))
            return false;
        if (cDigits == 2)
            c += c < 30 ? 2000 : 1900;
        const QDate monthFirst(c, a, b), dayFirst(c, b, a);
        if (order == SlashOrder::MonthFirst)
            date = monthFirst.isValid() ? monthFirst : dayFirst;
        else
            date = dayFirst.isValid() ? dayFirst : monthFirst;
    }
    if (!date.isValid())
        return false;
    time = QTime(0, 0, 0);
    if (i == t.size())
        return true;
    if (t[i] != u' ' && t[i] != u'T')
        return false;
    while (i < t.size() && (t[i] == u' ' || t[i] == u'T'))
        ++i;
    const int h = readNumber(t, i, 2);
    if (h < 0 || i >= t.size() || t[i] != u':')
        return false;
    ++i;
    const int m = readNumber(t, i, 2);
    int s = 0;
    if (m < 0)
        return false;
    if (i < t.size() && t[i] == u':') {
        ++i;
        s = readNumber(t, i, 2);
        if (s < 0)
            return false;
        if (i < t.size() && t[i] == u'.') {
            ++i;
            if (readNumber(t, i, 9) < 0)
                return false;
        }
    }
    if (i != t.size())
        return false;
    time = QTime(h, m, s);
    return time.isValid();
}

QString isoText(const QDate& d, const QTime& t)
{
    // 'yyyy-MM-dd hh:mm:ss', written by hand: the clock is written into MySQL statements at
    // every call.
    char16_t buf[19];
    auto put = [&buf](int at, int value, int width) {
        for (int k = width - 1; k >= 0; --k, value /= 10)
            buf[at + k] = char16_t(u'0' + value % 10);
    };
    put(0, d.year(), 4);
    buf[4] = u'-';
    put(5, d.month(), 2);
    buf[7] = u'-';
    put(8, d.day(), 2);
    buf[10] = u' ';
    put(11, t.hour(), 2);
    buf[13] = u':';
    put(14, t.minute(), 2);
    buf[16] = u':';
    put(17, t.second(), 2);
    return QString(reinterpret_cast<const QChar*>(buf), 19);
}

QString quoted(QStringView value)
{
    QString out;
    out.reserve(value.size() + 2);
    out += u'\'';
    for (QChar c : value) {
        if (c == u'\'')
            out += u'\'';
        out += c;
    }
    out += u'\'';
    return out;
}

// A literal for MySQL whatever its escape mode: a backslash is written CHAR(92), so the text
// means the same whether or not the server reads backslashes in literals as escapes (and a
// second rewriting finds no backslash to read again).
QString mysqlQuoted(QStringView value)
{
    if (!value.contains(u'\\'))
        return quoted(value);
    QStringList parts;
    qsizetype from = 0;
    for (qsizetype i = 0; i <= value.size(); ++i) {
        if (i < value.size() && value[i] != u'\\')
            continue;
        if (i > from)
            parts << quoted(value.mid(from, i - from));
        if (i < value.size())
            parts << QStringLiteral("CHAR(92 USING utf8mb4)");
        from = i + 1;
    }
    return QStringLiteral("CONCAT(") + parts.join(QStringLiteral(", ")) + u')';
}

QString numberText(double v)
{
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    return QString::number(v, 'g', 15);
}

// ---------------------------------------------------------------------------------------------
// Statements read as tokens.

enum class Form : quint8 { Access, MySql };

enum class Tok : quint8 { Space, Word, Number, String, QuotedIdent, Param, Op, Open, Close, Comma, Semi, Expr };

struct Token {
    Tok kind = Tok::Op;
    bool removed = false;
    bool replaced = false;
    bool isDate = false;      // a date-time value: Now(), a date literal, date arithmetic
    bool backslashed = false; // a MySQL-form literal written with backslash escapes
    bool keyword = false;     // Word: a keyword of SQL
    bool concatTried = false; // Op &: no chain could be read from it
    qsizetype pos = 0, len = 0;
    QString repl;             // the token's text when replaced
    QString value;            // String: its value; QuotedIdent: the name
};

// Markers for the current date and time on MySQL: the clock is read when the cached text is
// handed out, not when it was rewritten.
constexpr char16_t kHoleMark = 0xFDD0;

struct Hole {
    double days = 0;
    bool today = false; // Date(): midnight
};

struct HoleAt {
    qsizetype pos;
    double days;
    bool today;
};

struct Output {
    QString text;
    QList<HoleAt> holes;
    QList<int> likeParameters;
};

class Rewriter {
public:
    Rewriter(const QString& src, Form form, Engine engine)
        : src_(src), access_(form == Form::Access),
          mysql_(engine == Engine::MySQL)
    {
    }

    Output run()
    {
        tokenize();
        rebuild();
        if (sig_.empty())
            return {src_, {}, {}};
        lexicalPass();
        // A table definition holds names and types, no expression: read as one, its column
        // list could be taken for an operand ("CREATE TABLE T (a) & b") and be found no more
        // at the next rewriting.
        if (isTableDefinition()) {
            ddlPass();
            return finish();
        }
        aliasPass();
        deleteStarPass();
        // The statement's shape first: the passes after these write expressions as one
        // token ("a & (select top 1 ...)"), whose inside no pass reads again.
        topPass();
        unionOrderPass();
        if (access_ && mysql_)
            derivedAliasPass();
        quotedDatesPass();
        likePass();
        nowPass();
        arithmeticPass();
        functionPass();
        if (access_)
            concatPass();
        return finish();
    }

private:
    // --- tokens -------------------------------------------------------------------------------
    QStringView raw(const Token& t) const { return QStringView(src_).mid(t.pos, t.len); }
    QStringView text(const Token& t) const { return t.replaced ? QStringView(t.repl) : raw(t); }

    void push(Tok kind, qsizetype pos, qsizetype len)
    {
        Token t;
        t.kind = kind;
        t.pos = pos;
        t.len = len;
        toks_.push_back(std::move(t));
    }

    void tokenize()
    {
        const QStringView s(src_);
        const qsizetype n = s.size();
        toks_.reserve(n / 3 + 4);
        qsizetype i = 0;
        while (i < n) {
            const QChar c = s[i];
            const qsizetype start = i;
            if (c.isSpace()) {
                while (i < n && s[i].isSpace())
                    ++i;
                push(Tok::Space, start, i - start);
            } else if (c == u'\'' || c == u'"') {
                QString value;
                bool backslashed = false;
                bool closed = false;
                ++i;
                while (i < n) {
                    const QChar d = s[i];
                    if (d == c) {
                        if (i + 1 < n && s[i + 1] == c) {
                            value += c;
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    if (!access_ && d == u'\\' && i + 1 < n) {
                        backslashed = true;
                        const QChar e = s[i + 1];
                        switch (e.unicode()) {
                        case '0': value += QChar(0); break;
                        case 'b': value += QChar(8); break;
                        case 'n': value += QChar(10); break;
                        case 'r': value += QChar(13); break;
                        case 't': value += QChar(9); break;
                        case 'Z': value += QChar(26); break;
                        case '%':
                        case '_': value += u'\\'; value += e; break;
                        default: value += e; break;
                        }
                        i += 2;
                        continue;
                    }
                    value += d;
                    ++i;
                }
                if (!closed) { // an unfinished literal is left for the engine to refuse
                    push(Tok::Op, start, n - start);
                    break;
                }
                push(Tok::String, start, i - start);
                toks_.back().value = std::move(value);
                toks_.back().backslashed = backslashed || c == u'"';
            } else if (c == u'`' || (c == u'[' && access_)) {
                // A backquote inside a backquoted name is written twice, as MySQL does.
                const QChar close = c == u'`' ? u'`' : u']';
                QString name;
                qsizetype j = i + 1;
                for (; j < n; ++j) {
                    if (s[j] == close) {
                        if (c == u'`' && j + 1 < n && s[j + 1] == u'`') {
                            name += u'`';
                            ++j;
                            continue;
                        }
                        break;
                    }
                    name += s[j];
                }
                if (j >= n) {
                    // An unclosed name, as an unfinished literal, is left for the engine to
                    // refuse, with all that follows: read on, the quote would pair with one
                    // the rewriting writes further on (`[x]` becomes `x` on MySQL), and
                    // the rewritten text would not read the same again.
                    push(Tok::Op, start, n - start);
                    break;
                }
                push(Tok::QuotedIdent, start, j + 1 - start);
                toks_.back().value = std::move(name);
                i = j + 1;
            } else if (c == u'#' && access_) {
                qsizetype j = i + 1;
                while (j < n && j - i < 40 && s[j] != u'#' && s[j] != u'\'' && s[j] != u'\n')
                    ++j;
                QDate d;
                QTime t;
                if (j < n && s[j] == u'#' && parseDateText(s.mid(i + 1, j - i - 1), SlashOrder::MonthFirst, d, t)) {
                    push(Tok::String, start, j + 1 - start);
                    Token& tok = toks_.back();
                    tok.value = isoText(d, t);
                    tok.repl = quoted(tok.value);
                    tok.replaced = true;
                    tok.isDate = true;
                    i = j + 1;
                } else {
                    push(Tok::Op, start, 1);
                    ++i;
                }
            } else if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit())) {
                while (i < n && s[i].isDigit())
                    ++i;
                if (i < n && s[i] == u'.' && i + 1 < n && s[i + 1].isDigit()) {
                    ++i;
                    while (i < n && s[i].isDigit())
                        ++i;
                }
                if (i + 1 < n && (s[i] == u'e' || s[i] == u'E')
                    && (s[i + 1].isDigit() || ((s[i + 1] == u'+' || s[i + 1] == u'-') && i + 2 < n && s[i + 2].isDigit()))) {
                    i += 2;
                    while (i < n && s[i].isDigit())
                        ++i;
                }
                push(Tok::Number, start, i - start);
            } else if (c.isLetter() || c == u'_' || c.isMark()) {
                while (i < n && (s[i].isLetterOrNumber() || s[i] == u'_' || s[i].isMark() || s[i] == u'$'))
                    ++i;
                push(Tok::Word, start, i - start);
                if (i - start <= 11)
                    toks_.back().keyword = findLower(names().keywords, s.mid(start, i - start)) != names().keywords.constEnd();
            } else if (c == u'?') {
                ++i;
                push(Tok::Param, start, 1);
            } else if (c == u':' && i + 1 < n && (s[i + 1].isLetter() || s[i + 1] == u'_')) {
                ++i;
                while (i < n && (s[i].isLetterOrNumber() || s[i] == u'_'))
                    ++i;
                push(Tok::Param, start, i - start);
            } else if (c == u'(') {
                ++i;
                push(Tok::Open, start, 1);
            } else if (c == u')') {
                ++i;
                push(Tok::Close, start, 1);
            } else if (c == u',') {
                ++i;
                push(Tok::Comma, start, 1);
            } else if (c == u';') {
                ++i;
                push(Tok::Semi, start, 1);
            } else {
                static const char* const twoChars[] = {"<=", ">=", "<>", "!=", "=<", "=>", "||"};
                qsizetype len = 1;
                if (i + 1 < n)
                    for (const char* op : twoChars)
                        if (c == QLatin1Char(op[0]) && s[i + 1] == QLatin1Char(op[1])) {
                            len = 2;
                            break;
                        }
                i += len;
                push(Tok::Op, start, len);
            }
        }
    }

    // Significant tokens (no blanks, nothing removed) and matching parentheses.
    void rebuild()
    {
        std::vector<Token> kept;
        bool any = false;
        for (const Token& t : toks_)
            if (t.removed) {
                any = true;
                break;
            }
        if (any) {
            kept.reserve(toks_.size());
            for (Token& t : toks_)
                if (!t.removed)
                    kept.push_back(std::move(t));
            toks_.swap(kept);
        }
        sig_.clear();
        for (int k = 0; k < int(toks_.size()); ++k)
            if (toks_[k].kind != Tok::Space)
                sig_.push_back(k);
        match_.assign(sig_.size(), -1);
        std::vector<int> stack;
        for (int i = 0; i < int(sig_.size()); ++i) {
            if (at(i).kind == Tok::Open)
                stack.push_back(i);
            else if (at(i).kind == Tok::Close && !stack.empty()) {
                match_[i] = stack.back();
                match_[stack.back()] = i;
                stack.pop_back();
            }
        }
    }

    int n() const { return int(sig_.size()); }
    Token& at(int i) { return toks_[sig_[i]]; }
    const Token& at(int i) const { return toks_[sig_[i]]; }
    QStringView txt(int i) const { return text(at(i)); }
    bool valid(int i) const { return i >= 0 && i < n(); }
    bool isKind(int i, Tok k) const { return valid(i) && at(i).kind == k; }
    bool isWord(int i, QLatin1StringView w) const
    {
        return isKind(i, Tok::Word) && txt(i).compare(w, Qt::CaseInsensitive) == 0;
    }
    bool isOp(int i, QLatin1StringView o) const { return isKind(i, Tok::Op) && txt(i) == o; }
    bool isKeyword(int i) const
    {
        return isKind(i, Tok::Word) && at(i).keyword;
    }
    bool isFunctionName(int i) const
    {
        return isKind(i, Tok::Word) && (!isKeyword(i) || isWord(i, "left"_L1) || isWord(i, "right"_L1));
    }
    bool isComparison(int i) const
    {
        if (!isKind(i, Tok::Op))
            return false;
        const QStringView o = txt(i);
        return o == u"=" || o == u"<>" || o == u"<" || o == u">" || o == u"<=" || o == u">=" || o == u"!=";
    }
    bool isArith(int i) const
    {
        if (isWord(i, "mod"_L1) || isWord(i, "div"_L1))
            return true;
        if (!isKind(i, Tok::Op))
            return false;
        const QStringView o = txt(i);
        return o == u"+" || o == u"-" || o == u"*" || o == u"/" || o == u"\\" || o == u"^";
    }

    void setText(int i, const QString& s)
    {
        at(i).repl = s;
        at(i).replaced = true;
    }

    void renameFunction(int i, const QString& name)
    {
        setText(i, name);
        at(i).keyword = false;
    }

    // Text of the significant tokens a..b with the blanks between them.
    QString render(int a, int b) const
    {
        QString out;
        bool prevReplaced = false;
        for (int k = sig_[a]; k <= sig_[b]; ++k)
            if (!toks_[k].removed)
                append(out, toks_[k], prevReplaced);
        return out;
    }

    // Joins a token to the text before it so that the two are read back as two tokens: never a
    // comment ("--", "/*"), and a written token never glued to its neighbour ("= True" written
    // "=-1" is fine, "==<" written "=<=" is not).
    void append(QString& out, const Token& t, bool& prevReplaced) const
    {
        const QStringView s = text(t);
        const bool replaced = t.replaced;
        const bool wasReplaced = prevReplaced;
        prevReplaced = replaced;
        if (s.isEmpty())
            return;
        if (!out.isEmpty() && t.kind != Tok::Space) {
            // A mark for the clock becomes a quoted literal: it counts as a quote here, so two
            // of them never make one literal with a doubled quote.
            const bool afterHole = out.size() >= 2 && out.at(out.size() - 2) == QChar(kHoleMark);
            const QChar l = afterHole ? QChar(u'\'') : out.back();
            const QChar r = s.front() == QChar(kHoleMark) ? QChar(u'\'') : s.front();
            static const QStringView ops = u"<>=!-+*/%&|^~";
            bool space = t.kind != Tok::String && ((l == u'-' && r == u'-') || (l == u'/' && r == u'*'));
            // Written text never joins its neighbour into another token: read again, `a` then
            // `b` must stay two words, and `:` then `CONCAT(...)` must not become a parameter
            // (a LIKE before it would then be turned into REGEXP).
            if (!space && (replaced || wasReplaced))
                space = (ops.contains(l) && ops.contains(r)) || (l == u'\'' && r == u'\'')
                    || ((l.isLetterOrNumber() || l == u'_' || l == u':') && (r.isLetterOrNumber() || r == u'_'));
            if (space)
                out += u' ';
        }
        out += s;
    }

    // Tokens a..b become one expression written `s`.
    void collapse(int a, int b, const QString& s, bool isDate = false)
    {
        Token& t = at(a);
        t.repl = s;
        t.replaced = true;
        t.kind = Tok::Expr;
        t.isDate = isDate;
        t.keyword = false;
        for (int k = sig_[a] + 1; k <= sig_[b]; ++k)
            toks_[k].removed = true;
        rebuild();
    }

    // Written tokens after the significant token i, each after a blank, as tokens of their own
    // (not glued to i's text, which a later pass may take as an operand). Call rebuild() after.
    void insertAfter(int i, std::initializer_list<std::pair<Tok, QString>> words)
    {
        std::vector<Token> added;
        for (const auto& [kind, word] : words) {
            Token blank;
            blank.kind = Tok::Space;
            blank.replaced = true;
            blank.repl = QStringLiteral(" ");
            added.push_back(std::move(blank));
            Token t;
            t.kind = kind;
            t.replaced = true;
            t.repl = word;
            t.keyword = kind == Tok::Word && findLower(names().keywords, word) != names().keywords.constEnd();
            added.push_back(std::move(t));
        }
        toks_.insert(toks_.begin() + sig_[i] + 1, std::make_move_iterator(added.begin()),
                     std::make_move_iterator(added.end()));
    }

    // Removes a word and the blank before it ("NULL AUTO_INCREMENT," -> "NULL,").
    void removeWithBlankBefore(int i)
    {
        const int k = sig_[i];
        toks_[k].removed = true;
        if (k > 0 && toks_[k - 1].kind == Tok::Space)
            toks_[k - 1].removed = true;
    }

    void removeWithBlank(int i)
    {
        const int k = sig_[i];
        toks_[k].removed = true;
        if (k + 1 < int(toks_.size()) && toks_[k + 1].kind == Tok::Space)
            toks_[k + 1].removed = true;
    }

    // --- expressions --------------------------------------------------------------------------
    // A primary: a literal, a (qualified) name, a call, a parenthesised expression.
    int primaryEnd(int s) const
    {
        if (!valid(s))
            return -1;
        switch (at(s).kind) {
        case Tok::String:
        case Tok::Number:
        case Tok::Param:
        case Tok::Expr:
            return s;
        case Tok::Open:
            return match_[s];
        case Tok::Word:
        case Tok::QuotedIdent: {
            if (at(s).kind == Tok::Word && isKeyword(s) && !(isFunctionName(s) && isKind(s + 1, Tok::Open)))
                return -1;
            int e = s;
            while (isOp(e + 1, "."_L1) && (isKind(e + 2, Tok::Word) || isKind(e + 2, Tok::QuotedIdent)))
                e += 2;
            if (isKind(e + 1, Tok::Open) && isFunctionName(e))
                e = match_[e + 1];
            return e;
        }
        case Tok::Op:
            if (isOp(s, "-"_L1) || isOp(s, "+"_L1))
                return primaryEnd(s + 1);
            return -1;
        default:
            return -1;
        }
    }

    int primaryStart(int e) const
    {
        if (!valid(e))
            return -1;
        switch (at(e).kind) {
        case Tok::String:
        case Tok::Number:
        case Tok::Param:
        case Tok::Expr:
            return e;
        case Tok::Close: {
            const int o = match_[e];
            if (o < 0)
                return -1;
            if (isFunctionName(o - 1) && !isOp(o - 2, "."_L1))
                return o - 1;
            return o;
        }
        case Tok::Word:
        case Tok::QuotedIdent: {
            if (isKeyword(e))
                return -1;
            int s = e;
            while (isOp(s - 1, "."_L1) && (isKind(s - 2, Tok::Word) || isKind(s - 2, Tok::QuotedIdent)))
                s -= 2;
            return s;
        }
        default:
            return -1;
        }
    }

    // An operand of &: primaries joined by arithmetic, which binds tighter than &. -1 when an
    // operator has nothing on its other side ("a - b - & c"): written inside the chain, the
    // rest would read as a whole expression at the next rewriting.
    int operandEnd(int s) const
    {
        int e = primaryEnd(s);
        while (e >= 0 && isArith(e + 1)) {
            const int r = primaryEnd(e + 2);
            if (r < 0)
                return -1;
            e = r;
        }
        return e;
    }

    int operandStart(int e) const
    {
        int s = primaryStart(e);
        while (s > 0 && isArith(s - 1)) {
            const int l = primaryStart(s - 2);
            if (l < 0) {
                if (!isOp(s - 1, "-"_L1) && !isOp(s - 1, "+"_L1))
                    return -1;
                // A unary sign. After another operator it belongs to that operator's right
                // operand ("Num - -1 & Nom" joins Num - -1), so the reading goes on before it.
                const int before = isArith(s - 2) ? primaryStart(s - 3) : -1;
                if (before < 0)
                    return s - 1;
                s = before;
                continue;
            }
            s = l;
        }
        return s;
    }

    // A bare date-time column, possibly qualified: the range s..e.
    bool isDateColumn(int s, int e) const
    {
        if (!isKind(e, Tok::Word) && !isKind(e, Tok::QuotedIdent))
            return false;
        if (primaryStart(e) != s || isKind(e + 1, Tok::Open) || isOp(e + 1, "."_L1))
            return false;
        const Token& t = at(e);
        const QStringView name = t.kind == Tok::QuotedIdent ? QStringView(t.value) : txt(e);
        return findLower(names().dateColumns, name) != names().dateColumns.constEnd();
    }

    bool isDateOperand(int s, int e) const
    {
        if (s == e && (at(s).kind == Tok::Expr || at(s).kind == Tok::String) && at(s).isDate)
            return true;
        return isDateColumn(s, e);
    }

    // Arguments of the call whose parentheses are o..c: ranges of significant tokens.
    std::vector<std::pair<int, int>> arguments(int o, int c) const
    {
        std::vector<std::pair<int, int>> args;
        int start = o + 1;
        for (int k = o + 1; k < c; ++k) {
            if (at(k).kind == Tok::Open) {
                k = match_[k];
                if (k < 0)
                    return {};
                continue;
            }
            if (at(k).kind == Tok::Comma) {
                args.emplace_back(start, k - 1);
                start = k + 1;
            }
        }
        if (start <= c - 1)
            args.emplace_back(start, c - 1);
        return args;
    }

    // The French text the original engine gave for a date (time left out at midnight).
    QString accessDateText(const QString& expr) const
    {
        if (mysql_)
            return QStringLiteral("IF(TIME(%1)=0,DATE_FORMAT(%1,'%d/%m/%Y'),DATE_FORMAT(%1,'%d/%m/%Y %H:%i:%s'))")
                .arg(expr);
        return QStringLiteral("accesstext(") + expr + u')';
    }

    // Whether significant token i can end an operand (a name, a value, a closing parenthesis).
    bool endsOperand(int i) const
    {
        if (i < 0 || i >= n())
            return false;
        const Token& t = at(i);
        switch (t.kind) {
        case Tok::Word: return !t.keyword;
        case Tok::Number:
        case Tok::String:
        case Tok::QuotedIdent:
        case Tok::Param:
        case Tok::Close:
        case Tok::Expr: return true;
        default: return false;
        }
    }

    // True written -1, as two tokens: the passes after this one read the sign and the number
    // as the next rewriting will ("Date - -1", "-1 & x"). Token i becomes the number, i + 1.
    void writeMinusOne(int i)
    {
        setText(i, QStringLiteral("1"));
        Token minus;
        minus.kind = Tok::Op;
        minus.pos = at(i).pos;
        minus.replaced = true;
        minus.repl = QStringLiteral("-");
        toks_.insert(toks_.begin() + sig_[i], std::move(minus));
        rebuild();
    }

    // --- passes -------------------------------------------------------------------------------
    void lexicalPass()
    {
        // "x = True" compares, except in the SET list of an UPDATE where it assigns.
        std::vector<bool> inSet{false};
        for (int i = 0; i < n(); ++i) {
            Token& t = at(i);
            if (t.kind == Tok::Open)
                inSet.push_back(false);
            else if (t.kind == Tok::Close && inSet.size() > 1)
                inSet.pop_back();
            else if (t.kind == Tok::Word && t.keyword)
                inSet.back() = isWord(i, "set"_L1) || (inSet.back() && !isWord(i, "where"_L1));
            switch (t.kind) {
            case Tok::Op:
                if (access_ && t.len == 2 && raw(t) == u"=<")
                    setText(i, QStringLiteral("<="));
                else if (access_ && t.len == 2 && raw(t) == u"=>")
                    setText(i, QStringLiteral(">="));
                break;
            case Tok::String:
                if (mysql_ && t.value.contains(u'\\'))
                    setText(i, mysqlQuoted(t.value));
                else if (t.backslashed) // "..." strings, MySQL backslash escapes: written standard
                    setText(i, quoted(t.value));
                break;
            case Tok::QuotedIdent: {
                const auto it = findLower(names().tables, t.value);
                if (it != names().tables.cend())
                    t.value = *it;
                if (raw(t).startsWith(u'[') && mysql_)
                    setText(i, u'`' + QString(t.value).replace(u'`', QStringLiteral("``")) + u'`');
                else if (it != names().tables.cend())
                    setText(i, raw(t).first(1).toString() + t.value + raw(t).last(1).toString());
                break;
            }
            case Tok::Word: {
                if (isOp(i - 1, "."_L1))
                    break;
                const QStringView w = raw(t);
                if (w.size() == 4 && w.compare(u"true", Qt::CaseInsensitive) == 0 && !isKind(i + 1, Tok::Open)) {
                    // True is stored as -1: "= True" is any non-zero value.
                    t.kind = Tok::Number;
                    if (isOp(i - 1, "="_L1) && !inSet.back()) {
                        setText(i - 1, QStringLiteral("<>"));
                        setText(i, QStringLiteral("0"));
                    } else if (isOp(i - 1, "<>"_L1)) {
                        setText(i - 1, QStringLiteral("="));
                        setText(i, QStringLiteral("0"));
                    } else {
                        writeMinusOne(i);
                        ++i;
                    }
                    break;
                }
                if (w.size() == 5 && w.compare(u"false", Qt::CaseInsensitive) == 0 && !isKind(i + 1, Tok::Open)) {
                    t.kind = Tok::Number;
                    setText(i, QStringLiteral("0"));
                    break;
                }
                if (w.size() > 11 || isKind(i + 1, Tok::Open) || isWord(i - 1, "as"_L1))
                    break;
                const auto it = findLower(names().tables, w);
                if (it != names().tables.cend() && *it != w)
                    setText(i, *it);
                break;
            }
            default:
                break;
            }
        }
    }

    // Table aliases are compared with their case by MariaDB on Linux, as table names are:
    // "from Evenements E where e.NumSoc" is written with the alias as declared.
    void aliasPass()
    {
        QHash<QString, QString> aliases; // lower case -> as declared
        std::vector<bool> inFrom{false};
        for (int i = 0; i < n(); ++i) {
            const Tok kind = at(i).kind;
            if (kind == Tok::Open) {
                inFrom.push_back(false);
                continue;
            }
            if (kind == Tok::Close) {
                if (inFrom.size() > 1)
                    inFrom.pop_back();
                // a named sub-select: "(select ...) T"; a call's arguments ("CONCAT(...) C",
                // which an earlier rewriting may have written) name no table
                const int o = match_[i];
                const bool call = o > 0 && isKind(o - 1, Tok::Word) && !isKeyword(o - 1);
                const int a = isWord(i + 1, "as"_L1) ? i + 2 : i + 1;
                if (inFrom.back() && !call && isKind(a, Tok::Word) && !isKeyword(a))
                    aliases.insert(txt(a).toString().toLower(), txt(a).toString());
                continue;
            }
            if (kind == Tok::Word && at(i).keyword) {
                inFrom.back() = isWord(i, "from"_L1) || isWord(i, "join"_L1) || isWord(i, "update"_L1)
                    || (inFrom.back() && (isWord(i, "as"_L1) || isWord(i, "inner"_L1) || isWord(i, "left"_L1)
                                          || isWord(i, "right"_L1) || isWord(i, "outer"_L1) || isWord(i, "cross"_L1)));
                continue;
            }
            if (!inFrom.back() || (kind != Tok::Word && kind != Tok::QuotedIdent) || isOp(i + 1, "."_L1) || isOp(i - 1, "."_L1))
                continue;
            // table [AS] alias
            int a = i + 1;
            if (isWord(a, "as"_L1))
                ++a;
            if (isKind(a, Tok::Word) && !isKeyword(a) && !isKind(a + 1, Tok::Open)) {
                aliases.insert(txt(a).toString().toLower(), txt(a).toString());
                i = a;
            }
        }
        if (aliases.isEmpty())
            return;
        for (int i = 0; i + 1 < n(); ++i) {
            if (!isKind(i, Tok::Word) || !isOp(i + 1, "."_L1) || isOp(i - 1, "."_L1))
                continue;
            const auto it = aliases.constFind(txt(i).toString().toLower());
            if (it != aliases.cend() && *it != txt(i))
                setText(i, *it);
        }
    }

    void deleteStarPass()
    {
        if (isWord(0, "delete"_L1) && isOp(1, "*"_L1) && isWord(2, "from"_L1)) {
            removeWithBlank(1);
            rebuild();
        }
    }

    void convertDateString(int k)
    {
        if (!isKind(k, Tok::String) || at(k).isDate)
            return;
        QDate d;
        QTime t;
        if (!parseDateText(at(k).value, access_ ? SlashOrder::DayFirst : SlashOrder::MonthFirst, d, t))
            return;
        at(k).value = isoText(d, t);
        at(k).isDate = true;
        setText(k, quoted(at(k).value));
    }

    // Dates written as quoted text into or against date columns: stored and compared in one form.
    void quotedDatesPass()
    {
        for (int i = 0; i < n(); ++i) {
            if (!isKind(i, Tok::Word) && !isKind(i, Tok::QuotedIdent))
                continue;
            const int s = primaryStart(i);
            if (s < 0 || !isDateColumn(s, i))
                continue;
            if (isComparison(i + 1) && isKind(i + 2, Tok::String) && !isArith(i + 3))
                convertDateString(i + 2);
            if (isComparison(s - 1) && isKind(s - 2, Tok::String) && !isArith(s - 3))
                convertDateString(s - 2);
            int k = i + 1;
            if (isWord(k, "not"_L1))
                ++k;
            if (isWord(k, "in"_L1) && isKind(k + 1, Tok::Open) && match_[k + 1] > 0) {
                for (const auto& [a, b] : arguments(k + 1, match_[k + 1]))
                    if (a == b)
                        convertDateString(a);
            } else if (isWord(k, "between"_L1) && isWord(k + 2, "and"_L1)) {
                convertDateString(k + 1);
                convertDateString(k + 3);
            }
        }
        // INSERT INTO t (columns) VALUES (values)[, (values)...]
        if (isWord(0, "insert"_L1) && isWord(1, "into"_L1) && isKind(3, Tok::Open) && match_[3] > 0) {
            const auto cols = arguments(3, match_[3]);
            int v = match_[3] + 1;
            if (!isWord(v, "values"_L1))
                return;
            ++v;
            while (isKind(v, Tok::Open) && match_[v] > 0) {
                const auto vals = arguments(v, match_[v]);
                for (size_t c = 0; c < cols.size() && c < vals.size(); ++c)
                    if (vals[c].first == vals[c].second && isDateColumn(cols[c].first, cols[c].second))
                        convertDateString(vals[c].first);
                v = match_[v] + 1;
                if (!isKind(v, Tok::Comma))
                    break;
                ++v;
            }
        }
    }

    void likePass()
    {
        int param = 0;
        for (int i = 0; i < n(); ++i) {
            if (at(i).kind == Tok::Param) {
                ++param;
                continue;
            }
            if (!isWord(i, "like"_L1))
                continue;
            const int j = i + 1;
            if (isKind(j, Tok::Param)) {
                if (access_) {
                    output_.likeParameters.append(param);
                    if (mysql_)
                        setText(i, QStringLiteral("REGEXP"));
                }
                continue;
            }
            if (!isKind(j, Tok::String) || isWord(j + 1, "escape"_L1))
                continue;
            const QString& value = at(j).value;
            if (access_) {
                if (!mysql_)
                    continue; // SQLite's LIKE is the program's own and reads the Access form
                const LikePattern p(value, LikePattern::Syntax::Access);
                if (p.hasClass()) {
                    setText(i, QStringLiteral("REGEXP"));
                    setText(j, mysqlQuoted(p.toRegExp()));
                } else {
                    bool escape = false;
                    const QString like = p.toMySqlLike(&escape);
                    setText(j, mysqlQuoted(like) + (escape ? QStringLiteral(" ESCAPE '!'") : QString()));
                }
            } else {
                const LikePattern p(value, LikePattern::Syntax::MySql, u'\\');
                if (mysql_) {
                    bool escape = false;
                    const QString like = p.toMySqlLike(&escape);
                    if (escape)
                        setText(j, mysqlQuoted(like) + QStringLiteral(" ESCAPE '!'"));
                } else {
                    const QString access = p.toAccess();
                    if (access != value || at(j).replaced)
                        setText(j, quoted(access));
                }
            }
        }
    }

    QString holeText(bool today)
    {
        holes_.push_back(Hole{0, today});
        QString s;
        s += QChar(kHoleMark);
        s += QChar(char16_t(0xE000 + holes_.size() - 1));
        return s;
    }

    // Now(), now, Date(), CURDATE(), NOW().
    void nowPass()
    {
        for (int i = 0; i < n(); ++i) {
            if (!isKind(i, Tok::Word) || isOp(i - 1, "."_L1))
                continue;
            const QStringView w = txt(i);
            const bool call = isKind(i + 1, Tok::Open) && isKind(i + 2, Tok::Close);
            bool today;
            if (w.compare(u"now", Qt::CaseInsensitive) == 0 && (call || (access_ && !isKind(i + 1, Tok::Open))))
                today = false;
            else if (call && (w.compare(u"curdate", Qt::CaseInsensitive) == 0
                              || (access_ && w.compare(u"date", Qt::CaseInsensitive) == 0)))
                today = true;
            else
                continue;
            const int e = call ? i + 2 : i;
            QString s;
            if (!mysql_)
                s = today ? QStringLiteral("curdate()") : QStringLiteral("now()");
            else if (access_ && holesAllowed_)
                s = holeText(today);
            else if (access_) {
                clockRead_ = true;
                QDateTime now = Clock::now();
                s = quoted(today ? isoText(now.date(), QTime(0, 0)) : isoText(now.date(), now.time()));
            } else
                s = render(i, e);
            collapse(i, e, s, true);
        }
    }

    static bool holeIndex(QStringView s, int* index)
    {
        if (s.size() == 2 && s[0] == QChar(kHoleMark)) {
            *index = s[1].unicode() - 0xE000;
            return true;
        }
        return false;
    }

    // Date arithmetic: days added to a date, a date taken from a date, MySQL's INTERVAL.
    void arithmeticPass()
    {
        for (int k = 1; k < n(); ++k) {
            const bool minus = isOp(k, "-"_L1);
            if (!minus && !isOp(k, "+"_L1))
                continue;
            const int l = k - 1;
            const int ls = primaryStart(l);
            // Right after another operand ("e Date - 5", no statement writes that) it stays:
            // written in parentheses it would read as that name's arguments at the next
            // rewriting, and what a later pass makes of that operand must not change the choice.
            // Right after a dot ("x .#2024-01-01# + 1", no statement writes that either) it
            // stays too: written as a call, it would read as a member of the name before the
            // dot the next time, and join a chain that name ends.
            if (ls < 0 || isArith(ls - 1) || endsOperand(ls - 1) || isOp(ls - 1, "."_L1))
                continue;
            // MySQL: x - INTERVAL n UNIT
            if (isWord(k + 1, "interval"_L1)) {
                int v = k + 2;
                double sign = minus ? -1 : 1;
                if (isOp(v, "-"_L1)) {
                    sign = -sign;
                    ++v;
                }
                if (!isKind(v, Tok::Number) || !isKind(v + 1, Tok::Word))
                    continue;
                const double amount = sign * txt(v).toDouble();
                const QString unit = txt(v + 1).toString().toUpper();
                double days = 0;
                QString months;
                if (unit == u"DAY")
                    days = amount;
                else if (unit == u"WEEK")
                    days = amount * 7;
                else if (unit == u"HOUR")
                    days = amount / 24;
                else if (unit == u"MINUTE")
                    days = amount / 1440;
                else if (unit == u"SECOND")
                    days = amount / 86400;
                else if (unit == u"MONTH")
                    months = (amount < 0 ? QString() : QStringLiteral("+")) + numberText(amount) + QStringLiteral(" months");
                else if (unit == u"YEAR")
                    months = (amount < 0 ? QString() : QStringLiteral("+")) + numberText(amount) + QStringLiteral(" years");
                else
                    continue;
                int hole;
                if (mysql_ && access_ && months.isEmpty() && ls == l && holeIndex(txt(l), &hole)) {
                    holes_[hole].days += days;
                    collapse(ls, v + 1, txt(l).toString(), true);
                } else if (!mysql_) {
                    const QString base = render(ls, l);
                    collapse(ls, v + 1,
                             months.isEmpty() ? QStringLiteral("adddays(%1, %2)").arg(base, numberText(days))
                                              : QStringLiteral("datetime(%1, '%2')").arg(base, months),
                             true);
                } else {
                    continue;
                }
                k = ls;
                continue;
            }
            if (!access_ || !isDateOperand(ls, l))
                continue;
            // date +/- number of days
            int v = k + 1;
            double sign = minus ? -1 : 1;
            if (isOp(v, "-"_L1) || isOp(v, "+"_L1)) {
                if (isOp(v, "-"_L1))
                    sign = -sign;
                ++v;
            }
            if (isKind(v, Tok::Number) && !isArith(v + 1) && !isOp(v + 1, "."_L1)) {
                const double days = sign * txt(v).toDouble();
                const QString base = render(ls, l);
                int hole;
                if (mysql_ && ls == l && holeIndex(txt(l), &hole)) {
                    holes_[hole].days += days;
                    collapse(ls, v, base, true);
                } else if (mysql_) {
                    const double whole = std::round(days);
                    const QString interval = std::fabs(days - whole) < 1e-9
                        ? QStringLiteral("INTERVAL %1 DAY").arg(numberText(std::fabs(whole)))
                        : QStringLiteral("INTERVAL %1 SECOND").arg(numberText(std::round(std::fabs(days) * 86400)));
                    collapse(ls, v, QStringLiteral("(%1 %2 %3)").arg(base, days < 0 ? QStringLiteral("-") : QStringLiteral("+"), interval), true);
                } else {
                    collapse(ls, v, QStringLiteral("adddays(%1, %2)").arg(base, numberText(days)), true);
                }
                k = ls;
                continue;
            }
            // date - date: days between them
            if (minus) {
                const int re = primaryEnd(k + 1);
                if (re < 0 || isArith(re + 1) || !isDateOperand(k + 1, re))
                    continue;
                const QString a = render(ls, l), b = render(k + 1, re);
                collapse(ls, re,
                         mysql_ ? QStringLiteral("(TIMESTAMPDIFF(SECOND,%2,%1)/86400)").arg(a, b)
                                : QStringLiteral("(julianday(%1) - julianday(%2))").arg(a, b));
                k = ls;
            }
        }
    }

    static QString mysqlDateFormat(QStringView f, bool* ok)
    {
        // Access date formats; m after h is minutes.
        QString out;
        *ok = true;
        bool afterHour = false;
        for (qsizetype i = 0; i < f.size();) {
            const QChar c = f[i].toLower();
            qsizetype run = 1;
            while (i + run < f.size() && f[i + run].toLower() == c)
                ++run;
            bool hour = false;
            if (c == u'y') {
                out += run >= 3 ? QStringLiteral("%Y") : QStringLiteral("%y");
            } else if (c == u'm') {
                if (afterHour && run <= 2)
                    out += QStringLiteral("%i");
                else
                    out += run == 1 ? QStringLiteral("%c") : run == 2 ? QStringLiteral("%m") : run == 3 ? QStringLiteral("%b") : QStringLiteral("%M");
            } else if (c == u'd') {
                out += run == 1 ? QStringLiteral("%e") : run == 2 ? QStringLiteral("%d") : run == 3 ? QStringLiteral("%a") : QStringLiteral("%W");
            } else if (c == u'h') {
                out += run == 1 ? QStringLiteral("%k") : QStringLiteral("%H");
                hour = true;
            } else if (c == u'n') {
                out += QStringLiteral("%i");
            } else if (c == u's') {
                out += QStringLiteral("%s");
            } else if (c == u'/' || c == u'-' || c == u':' || c == u' ' || c == u'.') {
                out += QString(run, f[i]);
                hour = afterHour && c == u':';
            } else {
                *ok = false;
                return {};
            }
            afterHour = hour;
            i += run;
        }
        return out;
    }

    // Functions, innermost call first.
    void functionPass()
    {
        for (int c = 0; c < n(); ++c) {
            if (at(c).kind != Tok::Close)
                continue;
            const int o = match_[c];
            const int f = o - 1;
            if (o < 0 || !isKind(f, Tok::Word) || isOp(f - 1, "."_L1) || !isFunctionName(f))
                continue;
            const QString name = txt(f).toString().toLower();
            if (name == u"year" || name == u"month" || name == u"day") {
                // Registered functions have no type: a year compared with '2024' must be a number.
                // Wrapped, not folded into one token: & and the like still see the arguments.
                if (!mysql_ && !(isKind(f - 1, Tok::Open) && isWord(f - 2, "cast"_L1) && isWord(c + 1, "as"_L1))) {
                    setText(f, QStringLiteral("CAST(") + txt(f).toString());
                    setText(c, QStringLiteral(") AS INTEGER)"));
                }
                continue;
            }
            if (!access_) {
                if (!mysql_ && (name == u"left" || name == u"right"))
                    renameFunction(f, name == u"left" ? QStringLiteral("leftstr") : QStringLiteral("rightstr"));
                continue;
            }
            auto args = arguments(o, c);
            int textArg = -1;
            if (name == u"left" || name == u"right" || name == u"mid" || name == u"len" || name == u"ucase"
                || name == u"lcase")
                textArg = 0;
            else if (name == u"instr")
                textArg = args.size() == 3 ? 1 : 0;
            if (textArg >= 0 && textArg < int(args.size())) {
                const auto [a, b] = args[textArg];
                if (isDateOperand(a, b)) {
                    collapse(a, b, accessDateText(render(a, b)));
                    c -= b - a;
                    args = arguments(o, c);
                }
            }
            if (!mysql_) {
                // LEFT and RIGHT are keywords of SQLite (LEFT JOIN): the functions go by other names.
                if (name == u"left" || name == u"right")
                    renameFunction(f, name == u"left" ? QStringLiteral("leftstr") : QStringLiteral("rightstr"));
                else if (name == u"chr")
                    renameFunction(f, QStringLiteral("char"));
                continue;
            }
            if (name == u"chr" && args.size() == 1) {
                // A character of the connection's text, not a byte: it must not make the whole
                // expression binary (and compared with case).
                setText(f, QStringLiteral("CHAR"));
                setText(c, QStringLiteral(" USING utf8mb4)"));
            } else if (name == u"len")
                setText(f, QStringLiteral("CHAR_LENGTH"));
            else if (name == u"mid")
                setText(f, QStringLiteral("SUBSTRING"));
            else if (name == u"iif")
                setText(f, QStringLiteral("IF"));
            else if (name == u"instr" && args.size() == 3) {
                const QString s = QStringLiteral("LOCATE(%1, %2, %3)")
                                      .arg(render(args[2].first, args[2].second), render(args[1].first, args[1].second),
                                           render(args[0].first, args[0].second));
                collapse(f, c, s);
                c = f;
            } else if (name == u"format" && args.size() == 2 && args[1].first == args[1].second
                       && isKind(args[1].first, Tok::String)) {
                bool ok = false;
                const QString fmt = mysqlDateFormat(at(args[1].first).value, &ok);
                if (ok) {
                    setText(f, QStringLiteral("DATE_FORMAT"));
                    setText(args[1].first, quoted(fmt));
                }
            }
        }
    }

    // a & b & c: text concatenation where a missing value counts as empty, as in Access.
    // Innermost chains first: a chain inside parentheses is one operand of the chain around
    // it ("Nom & ' ' & (Prenom & ' - ' & Fonction)") and must be written before it is copied.
    void concatPass()
    {
        for (;;) {
            int first = -1, firstDepth = -1, depth = 0;
            for (int k = 0; k < n(); ++k) {
                const Tok kind = at(k).kind;
                if (kind == Tok::Open)
                    ++depth;
                else if (kind == Tok::Close)
                    depth = std::max(0, depth - 1);
                else if (depth > firstDepth && isOp(k, "&"_L1) && !at(k).concatTried) {
                    first = k;
                    firstDepth = depth;
                }
            }
            if (first < 0)
                return;
            if (!concatChain(first))
                at(first).concatTried = true;
        }
    }

    // The chain whose first & is at k, written for the engine; false when it cannot be read.
    bool concatChain(int k)
    {
        const int s = k > 0 ? operandStart(k - 1) : -1;
        // After a bare name ("left Nom & 'x'", no statement writes that) the chain, written
        // in parentheses, would read as that name's arguments at the next rewriting; after
        // any other operand it stays too, as the date arithmetic does there (its operands,
        // moved inside the chain, would be rewritten the next time). After a dot ("x .'a' &
        // b") it stays as well: written CONCAT_WS(...), it would read as a call qualified by
        // the name before the dot, an operand of a chain that name ends ("Nom & x .'a' & b").
        if (s < 0 || isFunctionName(s - 1) || endsOperand(s - 1) || isOp(s - 1, "."_L1))
            return false;
        std::vector<std::pair<int, int>> ops{{s, k - 1}};
        int e = k;
        while (isOp(e, "&"_L1)) {
            const int r = operandEnd(e + 1);
            // An operand cut short by a dot ("Now() - 5 .x", no statement writes that) would be
            // read to its end inside the chain's parentheses at the next rewriting.
            if (r < 0 || isOp(r + 1, "."_L1))
                return false;
            ops.emplace_back(e + 1, r);
            e = r + 1;
        }
        QStringList parts;
        for (const auto& [a, b] : ops) {
            QString part = render(a, b);
            const bool literal = a == b && (at(a).kind == Tok::String || at(a).kind == Tok::Number);
            if (isDateOperand(a, b))
                part = accessDateText(part);
            if (!literal && !mysql_)
                part = QStringLiteral("ifnull(") + part + QStringLiteral(",'')");
            parts << part;
        }
        const QString expr = mysql_ ? QStringLiteral("CONCAT_WS('', ") + parts.join(QStringLiteral(", ")) + u')'
                                    : u'(' + parts.join(QStringLiteral(" || ")) + u')';
        collapse(s, e - 1, expr);
        return true;
    }

    // Last significant token of the scope that starts at i (its closing parenthesis or the end),
    // before a closing semicolon.
    int scopeLast(int i) const
    {
        int depth = 0, k = i;
        for (; k < n(); ++k) {
            if (at(k).kind == Tok::Open)
                ++depth;
            else if (at(k).kind == Tok::Close) {
                if (depth == 0)
                    break;
                --depth;
            }
        }
        int last = k - 1;
        while (last > i && at(last).kind == Tok::Semi)
            --last;
        return last;
    }

    void topPass()
    {
        for (int i = 1; i + 1 < n(); ++i) {
            if (!isWord(i, "top"_L1) || !isKind(i + 1, Tok::Number) || isWord(i + 2, "percent"_L1))
                continue;
            if (!(isWord(i - 1, "select"_L1) || (isWord(i - 1, "distinct"_L1) && isWord(i - 2, "select"_L1))))
                continue;
            const int last = scopeLast(i + 2);
            if (last <= i + 1)
                continue;
            insertAfter(last, {{Tok::Word, QStringLiteral("LIMIT")}, {Tok::Number, txt(i + 1).toString()}});
            removeWithBlank(i);
            removeWithBlank(i + 1);
            rebuild();
            --i; // what follows the removed words is read from the same place
        }
    }

    // ORDER BY inside the branches of a UNION: only the last one orders the whole result.
    void unionOrderPass()
    {
        std::vector<int> pendingOrder{-1};
        bool changed = false;
        for (int i = 0; i < n(); ++i) {
            const Tok kind = at(i).kind;
            if (kind == Tok::Open) {
                pendingOrder.push_back(-1);
            } else if (kind == Tok::Close) {
                if (pendingOrder.size() > 1)
                    pendingOrder.pop_back();
            } else if (isWord(i, "order"_L1) && isWord(i + 1, "by"_L1)) {
                // From the branch's first ORDER BY: a later one left behind would meet the
                // UNION at the next rewriting.
                if (pendingOrder.back() < 0)
                    pendingOrder.back() = i;
            } else if (isWord(i, "union"_L1) && pendingOrder.back() >= 0) {
                for (int k = sig_[pendingOrder.back()]; k < sig_[i]; ++k)
                    toks_[k].removed = true;
                pendingOrder.back() = -1;
                changed = true;
            }
        }
        if (changed)
            rebuild();
    }

    // MySQL wants a name for every table made by a sub-select.
    void derivedAliasPass()
    {
        int made = 0;
        std::vector<bool> inFrom{false};
        for (int i = 0; i < n(); ++i) {
            if (isKind(i, Tok::Word)) {
                if (isWord(i, "from"_L1) || isWord(i, "join"_L1))
                    inFrom.back() = true;
                else if (isKeyword(i) && !isWord(i, "as"_L1) && !isWord(i, "inner"_L1) && !isWord(i, "left"_L1)
                         && !isWord(i, "right"_L1) && !isWord(i, "outer"_L1) && !isWord(i, "cross"_L1))
                    inFrom.back() = false;
            }
            if (at(i).kind == Tok::Close && inFrom.size() > 1) {
                inFrom.pop_back();
                continue;
            }
            if (at(i).kind != Tok::Open)
                continue;
            const bool tablePlace = isWord(i - 1, "from"_L1) || isWord(i - 1, "join"_L1)
                || (isKind(i - 1, Tok::Comma) && inFrom.back());
            inFrom.push_back(false);
            if (!tablePlace || !isWord(i + 1, "select"_L1))
                continue;
            const int c = match_[i];
            if (c < 0)
                continue;
            // A name after it is its alias; a call ("CURDATE()") or a word the rewriting turns
            // into a value (Now, True, False) is none, and would not read as one the next time.
            const bool alias = isKind(c + 1, Tok::Word) && !isKeyword(c + 1) && !isKind(c + 2, Tok::Open)
                && !isWord(c + 1, "now"_L1) && !isWord(c + 1, "true"_L1) && !isWord(c + 1, "false"_L1);
            if (isWord(c + 1, "as"_L1) || isKind(c + 1, Tok::QuotedIdent) || alias)
                continue;
            insertAfter(c, {{Tok::Word, QStringLiteral("AS")}, {Tok::Word, QStringLiteral("dt") + QString::number(++made)}});
            rebuild();
        }
    }

    // "CREATE [TEMPORARY] TABLE [IF NOT EXISTS] name (" : the column list's parenthesis.
    int columnListOpen() const
    {
        if (!isWord(0, "create"_L1))
            return -1;
        int t = 1;
        if (isWord(t, "temporary"_L1))
            ++t;
        if (!isWord(t, "table"_L1))
            return -1;
        ++t;
        if (isWord(t, "if"_L1) && isWord(t + 1, "not"_L1) && isWord(t + 2, "exists"_L1))
            t += 3;
        if (!isKind(t, Tok::Word) && !isKind(t, Tok::QuotedIdent))
            return -1;
        while (isOp(t + 1, "."_L1) && (isKind(t + 2, Tok::Word) || isKind(t + 2, Tok::QuotedIdent)))
            t += 2;
        if (!isKind(t + 1, Tok::Open) || match_[t + 1] < 0)
            return -1;
        return t + 1;
    }

    // A table made from a column list, or a table changed ("ALTER TABLE ... ADD ...").
    bool isTableDefinition() const
    {
        return columnListOpen() >= 0 || (isWord(0, "alter"_L1) && isWord(1, "table"_L1));
    }

    // Column types of CREATE TABLE and ALTER TABLE ... ADD.
    void ddlPass()
    {
        if (!access_ && mysql_)
            return;
        if (const int o = columnListOpen(); o >= 0) {
            const int c = match_[o];
            auto items = arguments(o, c);
            // MySQL's table options after the column list mean nothing to SQLite.
            if (!mysql_)
                for (int k = sig_[c] + 1; k < int(toks_.size()); ++k)
                    if (toks_[k].kind != Tok::Semi)
                        toks_[k].removed = true;
            // A single-column primary key written apart is put on the column (SQLite wants
            // "INTEGER PRIMARY KEY AUTOINCREMENT" on the column itself).
            QString autoColumn;
            if (!mysql_)
                for (const auto& [a, b] : items)
                    if (isWord(a, "primary"_L1) && isWord(a + 1, "key"_L1) && isKind(a + 2, Tok::Open) && a + 4 == b)
                        for (const auto& [ca, cb] : items)
                            if (isWord(ca + 1, "int"_L1) || isWord(ca + 1, "integer"_L1))
                                for (int k = ca; k <= cb; ++k)
                                    if (isWord(k, "auto_increment"_L1)
                                        && nameOf(ca).compare(nameOf(a + 3), Qt::CaseInsensitive) == 0)
                                        autoColumn = nameOf(ca);
            for (auto it = items.rbegin(); it != items.rend(); ++it) {
                const auto [a, b] = *it;
                if (isWord(a, "primary"_L1) || isWord(a, "key"_L1) || isWord(a, "index"_L1) || isWord(a, "unique"_L1)
                    || isWord(a, "fulltext"_L1) || isWord(a, "constraint"_L1) || isWord(a, "foreign"_L1)) {
                    if (mysql_)
                        continue;
                    const bool primaryMoved = isWord(a, "primary"_L1) && !autoColumn.isEmpty();
                    const bool plainKey = isWord(a, "key"_L1) || isWord(a, "index"_L1) || isWord(a, "fulltext"_L1)
                        || (isWord(a, "unique"_L1) && (isWord(a + 1, "key"_L1) || isWord(a + 1, "index"_L1)));
                    if (primaryMoved || plainKey) {
                        // drop the item with the comma before it
                        for (int k = sig_[a - 1]; k <= sig_[b]; ++k)
                            if (k > sig_[o])
                                toks_[k].removed = true;
                    }
                    continue;
                }
                column(a, b);
            }
            rebuild();
        } else if (isWord(0, "alter"_L1) && isWord(1, "table"_L1)) {
            for (int k = 2; k < n(); ++k)
                if (isWord(k, "add"_L1)) {
                    int a = k + 1;
                    if (isWord(a, "column"_L1))
                        ++a;
                    if (valid(a) && valid(a + 1))
                        column(a, scopeLast(a));
                    rebuild();
                    return;
                }
        }
    }

    QString nameOf(int i) const
    {
        return at(i).kind == Tok::QuotedIdent ? at(i).value : txt(i).toString();
    }

    // One column definition a..b: name, type [(size)], attributes.
    void column(int a, int b)
    {
        const int t = a + 1;
        if (t > b || !isKind(t, Tok::Word))
            return;
        int typeEnd = t;
        if (isKind(t + 1, Tok::Open) && match_[t + 1] > 0 && match_[t + 1] <= b)
            typeEnd = match_[t + 1];
        while (typeEnd + 1 <= b && (isWord(typeEnd + 1, "unsigned"_L1) || isWord(typeEnd + 1, "zerofill"_L1)))
            ++typeEnd;
        const QString type = txt(t).toString().toUpper();
        QString size = typeEnd > t && isKind(t + 1, Tok::Open) ? render(t + 1, match_[t + 1]) : QString();
        size.remove(u' ');
        enum Kind { Text, LongText, Integer, Small, Byte, Bool, DateTime, Real, Single, Money, Decimal, Blob, Counter, Unknown };
        Kind kind = Unknown;
        if (type == u"TEXT" || type == u"VARCHAR" || type == u"CHAR" || type == u"NVARCHAR" || type == u"NCHAR"
            || type == u"STRING" || type == u"TINYTEXT")
            kind = (type == u"TEXT" && !access_) ? LongText : Text;
        else if (type == u"LONGTEXT" || type == u"MEMO" || type == u"NOTE" || type == u"MEDIUMTEXT" || type == u"NTEXT")
            kind = LongText;
        else if (type == u"INTEGER" || type == u"INT" || type == u"LONG" || type == u"BIGINT" || type == u"MEDIUMINT"
                 || type == u"INTEGER4")
            kind = Integer;
        else if (type == u"SHORT" || type == u"SMALLINT" || type == u"INTEGER2")
            kind = Small;
        else if (type == u"BYTE" || type == u"INTEGER1")
            kind = Byte;
        else if (type == u"TINYINT")
            kind = size == u"(1)" || access_ ? Bool : Byte;
        else if (type == u"BIT" || type == u"YESNO" || type == u"LOGICAL" || type == u"LOGICAL1" || type == u"BOOL"
                 || type == u"BOOLEAN")
            kind = Bool;
        else if (type == u"DATETIME" || type == u"DATE" || type == u"TIME" || type == u"TIMESTAMP")
            kind = DateTime;
        else if (type == u"DOUBLE" || type == u"FLOAT8" || type == u"NUMBER" || type == u"FLOAT" || type == u"REAL")
            kind = (type == u"REAL" && access_) ? Single : Real;
        else if (type == u"SINGLE" || type == u"FLOAT4" || type == u"IEEESINGLE")
            kind = Single;
        else if (type == u"CURRENCY" || type == u"MONEY")
            kind = Money;
        else if (type == u"DECIMAL" || type == u"NUMERIC" || type == u"DEC")
            kind = Decimal;
        else if (type == u"LONGBLOB" || type == u"BLOB" || type == u"MEDIUMBLOB" || type == u"LONGBINARY"
                 || type == u"OLEOBJECT" || type == u"IMAGE" || type == u"GENERAL" || type == u"BINARY" || type == u"VARBINARY")
            kind = Blob;
        else if (type == u"COUNTER" || type == u"AUTOINCREMENT" || type == u"IDENTITY")
            kind = Counter;
        if (kind == Unknown)
            return;
        bool autoIncrement = false;
        int collate = -1;
        for (int k = typeEnd + 1; k <= b; ++k) {
            if (isWord(k, "auto_increment"_L1))
                autoIncrement = true;
            if (isWord(k, "collate"_L1))
                collate = k;
        }
        QString out;
        if (mysql_) {
            switch (kind) {
            case Text: out = type == u"CHAR" ? QStringLiteral("CHAR") + size : QStringLiteral("VARCHAR") + (size.isEmpty() ? QStringLiteral("(255)") : size); break;
            case LongText: out = QStringLiteral("LONGTEXT"); break;
            case Integer: out = QStringLiteral("INT"); break;
            case Small: out = QStringLiteral("SMALLINT"); break;
            case Byte: out = QStringLiteral("TINYINT UNSIGNED"); break;
            case Bool: out = QStringLiteral("TINYINT(1)"); break;
            case DateTime: out = QStringLiteral("DATETIME"); break;
            case Real: out = QStringLiteral("DOUBLE"); break;
            case Single: out = QStringLiteral("FLOAT"); break;
            case Money: out = QStringLiteral("DECIMAL(19,4)"); break;
            case Decimal: out = QStringLiteral("DECIMAL") + size; break;
            case Blob: out = QStringLiteral("LONGBLOB"); break;
            case Counter: out = QStringLiteral("INT NOT NULL AUTO_INCREMENT PRIMARY KEY"); break;
            default: return;
            }
            if (type == u"INT" && size.isEmpty() && kind == Integer && typeEnd == t)
                return; // already written for MySQL
        } else {
            switch (kind) {
            case Text:
            case LongText: out = QStringLiteral("TEXT"); break;
            case Integer:
            case Small:
            case Byte:
            case Bool: out = QStringLiteral("INTEGER"); break;
            case DateTime: out = QStringLiteral("DATETIME"); break;
            case Real:
            case Single: out = QStringLiteral("REAL"); break;
            case Money:
            case Decimal: out = QStringLiteral("NUMERIC"); break;
            case Blob: out = QStringLiteral("BLOB"); break;
            case Counter: out = QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"); break;
            default: return;
            }
            if (autoIncrement && kind == Integer) {
                out = QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
                for (int k = typeEnd + 1; k <= b; ++k)
                    if (isWord(k, "auto_increment"_L1))
                        removeWithBlankBefore(k);
                    else if (isWord(k, "primary"_L1) && isWord(k + 1, "key"_L1) && k + 1 <= b) {
                        removeWithBlankBefore(k);
                        removeWithBlankBefore(++k);
                    }
            }
            if (kind == Text || kind == LongText) {
                if (collate >= 0 && valid(collate + 1))
                    setText(collate + 1, QStringLiteral("NOCASE"));
                else
                    out += QStringLiteral(" COLLATE NOCASE");
            }
            // Character sets belong to MySQL.
            for (int k = typeEnd + 1; k + 1 <= b; ++k)
                if (isWord(k, "character"_L1) && isWord(k + 1, "set"_L1) && k + 2 <= b) {
                    removeWithBlankBefore(k);
                    removeWithBlankBefore(k + 1);
                    removeWithBlankBefore(k + 2);
                }
        }
        QString current = render(t, typeEnd);
        if (current == out)
            return;
        collapse(t, typeEnd, out);
    }

    Output finish()
    {
        QString out;
        out.reserve(src_.size() + 32);
        bool prevReplaced = false;
        for (const Token& t : toks_)
            if (!t.removed)
                append(out, t, prevReplaced);
        output_.text = std::move(out);
        if (!holes_.empty()) {
            QString clean;
            clean.reserve(output_.text.size());
            const QString& o = output_.text;
            for (qsizetype i = 0; i < o.size(); ++i) {
                if (o[i] == QChar(kHoleMark) && i + 1 < o.size()) {
                    const Hole& h = holes_[o[i + 1].unicode() - 0xE000];
                    output_.holes.append(HoleAt{clean.size(), h.days, h.today});
                    ++i;
                    continue;
                }
                clean += o[i];
            }
            output_.text = std::move(clean);
        }
        return std::move(output_);
    }

public:
    bool holesAllowed_ = true;
    bool clockRead_ = false; // the text holds the time of the rewriting: not to be cached

private:
    const QString& src_;
    const bool access_;
    const bool mysql_;
    std::vector<Token> toks_;
    std::vector<int> sig_;
    std::vector<int> match_;
    std::vector<Hole> holes_;
    Output output_;
};

// ---------------------------------------------------------------------------------------------
// Cache.

QString dateTimeLiteral(double days, bool today)
{
    const QDateTime now = Clock::now();
    QDate d = now.date();
    QTime t = today ? QTime(0, 0) : now.time();
    // "Now() - 1e300" means no date MariaDB can hold: the nearest one it can (years 1000 to
    // 9999), never a day count that does not fit the arithmetic.
    constexpr double kMaxDays = 4e6;
    if (!(std::fabs(days) <= kMaxDays))
        days = days < 0 ? -kMaxDays : kMaxDays;
    const double whole = std::floor(days);
    d = d.addDays(qint64(whole));
    const int extra = int(std::llround((days - whole) * 86400.0));
    if (extra) {
        const int secs = t.msecsSinceStartOfDay() / 1000 + extra;
        d = d.addDays(secs / 86400);
        t = QTime(0, 0).addSecs(secs % 86400);
    }
    if (d < QDate(1000, 1, 1)) {
        d = QDate(1000, 1, 1);
        t = QTime(0, 0);
    } else if (d > QDate(9999, 12, 31)) {
        d = QDate(9999, 12, 31);
        t = QTime(23, 59, 59);
    }
    return quoted(isoText(d, QTime(t.hour(), t.minute(), t.second())));
}

struct Cache {
    QMutex mutex;
    QHash<QString, Output> maps[4];
    qsizetype chars = 0;
};

Cache& cache()
{
    static Cache c;
    return c;
}

constexpr qsizetype kCacheChars = 8 * 1024 * 1024;

Output rewrite(const QString& sql, Form form, Engine engine)
{
    const int slot = (form == Form::MySql ? 2 : 0) + (engine == Engine::MySQL ? 1 : 0);
    Cache& c = cache();
    {
        QMutexLocker lock(&c.mutex);
        const auto it = c.maps[slot].constFind(sql);
        if (it != c.maps[slot].cend())
            return *it;
    }
    Rewriter r(sql, form, engine);
    r.holesAllowed_ = !sql.contains(QChar(kHoleMark));
    Output out = r.run();
    if (r.clockRead_)
        return out;
    const qsizetype size = sql.size() + out.text.size();
    QMutexLocker lock(&c.mutex);
    if (c.chars + size > kCacheChars) {
        for (auto& m : c.maps)
            m.clear();
        c.chars = 0;
    }
    c.maps[slot].insert(sql, out);
    c.chars += size;
    return out;
}

QString materialize(const Output& out)
{
    if (out.holes.isEmpty())
        return out.text;
    QString s;
    s.reserve(out.text.size() + out.holes.size() * 22);
    qsizetype from = 0;
    for (const HoleAt& h : out.holes) {
        s += QStringView(out.text).mid(from, h.pos - from);
        s += dateTimeLiteral(h.days, h.today);
        from = h.pos;
    }
    s += QStringView(out.text).mid(from);
    return s;
}

} // namespace

QString rewriteSql(const QString& accessSql, Engine engine)
{
    return materialize(rewrite(accessSql, Form::Access, engine));
}

QString rewriteMySqlForm(const QString& mysqlSql, Engine engine)
{
    return materialize(rewrite(mysqlSql, Form::MySql, engine));
}

RewrittenSql rewriteSqlWithParameters(const QString& accessSql, Engine engine)
{
    const Output out = rewrite(accessSql, Form::Access, engine);
    return {materialize(out), out.likeParameters};
}

QString likeParameter(const QString& accessPattern, Engine engine)
{
    if (engine == Engine::SQLite)
        return accessPattern;
    return LikePattern(accessPattern, LikePattern::Syntax::Access).toRegExp();
}

QString escapeLikeText(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (QChar c : text) {
        switch (c.unicode()) {
        case '*':
        case '?':
        case '#':
        case '[':
        case '%':
        case '_':
            out += u'[';
            out += c;
            out += u']';
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString sqliteDateTimeText(const QDateTime& value)
{
    if (!value.isValid())
        return {};
    return isoText(value.date(), QTime(value.time().hour(), value.time().minute(), value.time().second()));
}

void clearSqlRewriteCache()
{
    Cache& c = cache();
    QMutexLocker lock(&c.mutex);
    for (auto& m : c.maps)
        m.clear();
    c.chars = 0;
}

}
