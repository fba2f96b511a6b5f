#include "database/SqlRewriter.h"

#include "database/LikePattern.h"
#include "shared/Clock.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

// One pass per form of the original dialect, in the order run() gives: each reads the tokens
// as the next rewriting will read the text it writes.
namespace orv::sqlrewrite {

Output Rewriter::run()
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

void Rewriter::lexicalPass()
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
void Rewriter::aliasPass()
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
            // a named sub-select: "(select ...) T"; a call's arguments ("CONCAT(...) C") and
            // other parentheses ("(ifnull(a,'') || b) C"), which an earlier rewriting may have
            // written, name no table
            const int o = match_[i];
            const bool call = o > 0 && isKind(o - 1, Tok::Word) && !isKeyword(o - 1);
            const bool subSelect = o >= 0 && isWord(o + 1, "select"_L1);
            const int a = isWord(i + 1, "as"_L1) ? i + 2 : i + 1;
            if (inFrom.back() && subSelect && !call && isKind(a, Tok::Word) && !isKeyword(a))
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

void Rewriter::deleteStarPass()
{
    if (isWord(0, "delete"_L1) && isOp(1, "*"_L1) && isWord(2, "from"_L1)) {
        removeWithBlank(1);
        rebuild();
    }
}

void Rewriter::convertDateString(int k)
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
void Rewriter::quotedDatesPass()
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

void Rewriter::likePass()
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

QString Rewriter::holeText(bool today)
{
    holes_.push_back(Hole{0, today});
    QString s;
    s += QChar(kHoleMark);
    s += QChar(char16_t(0xE000 + holes_.size() - 1));
    return s;
}

// Now(), now, Date(), CURDATE(), NOW().
void Rewriter::nowPass()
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

bool Rewriter::holeIndex(QStringView s, int* index)
{
    if (s.size() == 2 && s[0] == QChar(kHoleMark)) {
        *index = s[1].unicode() - 0xE000;
        return true;
    }
    return false;
}

// Date arithmetic: days added to a date, a date taken from a date, MySQL's INTERVAL.
void Rewriter::arithmeticPass()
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

// The French text the original engine gave for a date (time left out at midnight).
QString Rewriter::accessDateText(const QString& expr) const
{
    if (mysql_)
        return QStringLiteral("IF(TIME(%1)=0,DATE_FORMAT(%1,'%d/%m/%Y'),DATE_FORMAT(%1,'%d/%m/%Y %H:%i:%s'))")
            .arg(expr);
    return QStringLiteral("accesstext(") + expr + u')';
}

// Functions, innermost call first.
void Rewriter::functionPass()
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
void Rewriter::concatPass()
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
bool Rewriter::concatChain(int k)
{
    const int s = k > 0 ? operandStart(k - 1) : -1;
    // After a bare name ("left Nom & 'x'", no statement writes that) the chain, written
    // in parentheses, would read as that name's arguments at the next rewriting; after
    // any other operand it stays too, as the date arithmetic does there (its operands,
    // moved inside the chain, would be rewritten the next time). After a dot ("x .'a' &
    // b") it stays as well: written CONCAT_WS(...), it would read as a call qualified by
    // the name before the dot, an operand of a chain that name ends ("Nom & x .'a' & b").
    // After a qualified name whose last part is a keyword ("E.TABLE() & a", no statement
    // writes that) too: the parenthesis after it keeps "E.TABLE" from being read as one name,
    // and once the chain is written in its place, "Nom & E.TABLE" would be a chain the next time.
    if (s < 0 || isFunctionName(s - 1) || endsOperand(s - 1) || isOp(s - 1, "."_L1)
        || (isKind(s - 1, Tok::Word) && isOp(s - 2, "."_L1)))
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

void Rewriter::topPass()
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
void Rewriter::unionOrderPass()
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
void Rewriter::derivedAliasPass()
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

// Column types of CREATE TABLE and ALTER TABLE ... ADD.
void Rewriter::ddlPass()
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

// One column definition a..b: name, type [(size)], attributes.
void Rewriter::column(int a, int b)
{
    const int t = a + 1;
    if (t > b || !isKind(t, Tok::Word))
        return;
    int typeEnd = t;
    if (isKind(t + 1, Tok::Open) && match_[t + 1] > 0 && match_[t + 1] <= b)
        typeEnd = match_[t + 1];
    bool unsignedType = false;
    while (typeEnd + 1 <= b && (isWord(typeEnd + 1, "unsigned"_L1) || isWord(typeEnd + 1, "zerofill"_L1))) {
        unsignedType = unsignedType || isWord(typeEnd + 1, "unsigned"_L1);
        ++typeEnd;
    }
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
        // TINYINT UNSIGNED is what the rewriting writes for a BYTE on MySQL.
        kind = size == u"(1)" || (access_ && !unsignedType) ? Bool : Byte;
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
        // FLOAT4, MySQL's other name of its FLOAT: an Access FLOAT is a double.
        case Single: out = QStringLiteral("FLOAT4"); break;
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

}
