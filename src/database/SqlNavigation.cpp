#include "database/SqlRewriter.h"

using namespace Qt::StringLiterals;

// Where operands, calls and scopes begin and end among the significant tokens: what the passes
// read before they change anything.
namespace orv::sqlrewrite {

// A primary: a literal, a (qualified) name, a call, a parenthesised expression.
int Rewriter::primaryEnd(int s) const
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
        // A call qualified by a name ("x.f(1)", no statement writes one) ends at the name
        // before the dot, as primaryStart() reads it from its end: the rewriting writes calls
        // where a literal stood (a literal holding a backslash becomes CONCAT(...) on MySQL),
        // and one after a dot must not join the name before it at the next rewriting.
        int e = s;
        while (isOp(e + 1, "."_L1) && (isKind(e + 2, Tok::Word) || isKind(e + 2, Tok::QuotedIdent))
               && !isKind(e + 3, Tok::Open))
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

int Rewriter::primaryStart(int e) const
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
int Rewriter::operandEnd(int s) const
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

int Rewriter::operandStart(int e) const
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

// Whether significant token i can end an operand (a name, a value, a closing parenthesis).
bool Rewriter::endsOperand(int i) const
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

// A bare date-time column, possibly qualified: the range s..e.
bool Rewriter::isDateColumn(int s, int e) const
{
    if (!isKind(e, Tok::Word) && !isKind(e, Tok::QuotedIdent))
        return false;
    if (primaryStart(e) != s || isKind(e + 1, Tok::Open) || isOp(e + 1, "."_L1))
        return false;
    const Token& t = at(e);
    const QStringView name = t.kind == Tok::QuotedIdent ? QStringView(t.value) : txt(e);
    return findLower(names().dateColumns, name) != names().dateColumns.constEnd();
}

bool Rewriter::isDateOperand(int s, int e) const
{
    if (s == e && (at(s).kind == Tok::Expr || at(s).kind == Tok::String) && at(s).isDate)
        return true;
    return isDateColumn(s, e);
}

// Arguments of the call whose parentheses are o..c: ranges of significant tokens.
std::vector<std::pair<int, int>> Rewriter::arguments(int o, int c) const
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

// Last significant token of the scope that starts at i (its closing parenthesis or the end),
// before a closing semicolon.
int Rewriter::scopeLast(int i) const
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

// "CREATE [TEMPORARY] TABLE [IF NOT EXISTS] name (" : the column list's parenthesis.
int Rewriter::columnListOpen() const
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
bool Rewriter::isTableDefinition() const
{
    return columnListOpen() >= 0 || (isWord(0, "alter"_L1) && isWord(1, "table"_L1));
}

QString Rewriter::nameOf(int i) const
{
    return at(i).kind == Tok::QuotedIdent ? at(i).value : txt(i).toString();
}

}
