#include "database/SqlRewriter.h"

using namespace Qt::StringLiterals;

// A statement read into tokens, and tokens written back into a statement so that the text
// reads back into the same tokens.
namespace orv::sqlrewrite {

namespace {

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

}

NameTables::NameTables()
{
    for (const char* t : kTables)
        tables.insert(QString::fromLatin1(t).toLower(), QString::fromLatin1(t));
    for (const char* c : kDateColumns)
        dateColumns.insert(QString::fromLatin1(c).toLower());
    for (const char* k : kKeywords)
        keywords.insert(QString::fromLatin1(k).toLower());
}

const NameTables& names()
{
    static const NameTables n;
    return n;
}

namespace {

// Reads a statement into tokens, each kind of token by a reader of its own: a reader takes the
// token that starts at `start` and returns where the next one starts.
class StatementReader {
public:
    StatementReader(const QString& src, bool access, std::vector<Token>& toks)
        : s_(src), access_(access), toks_(toks)
    {
    }

    void readAll();

private:
    void push(Tok kind, qsizetype pos, qsizetype len);
    qsizetype readBlanks(qsizetype start);
    qsizetype readLiteral(qsizetype start);
    qsizetype readQuotedName(qsizetype start);
    qsizetype readDateLiteral(qsizetype start);
    qsizetype readNumberToken(qsizetype start);
    qsizetype readWord(qsizetype start);
    qsizetype readPunctuation(qsizetype start);

    const QStringView s_;
    const bool access_; // Access text: [names], #dates#, no backslash escapes
    std::vector<Token>& toks_;
};

void StatementReader::push(Tok kind, qsizetype pos, qsizetype len)
{
    Token t;
    t.kind = kind;
    t.pos = pos;
    t.len = len;
    toks_.push_back(std::move(t));
}

void StatementReader::readAll()
{
    const QStringView s = s_;
    const qsizetype n = s.size();
    toks_.reserve(n / 3 + 4);
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace())
            i = readBlanks(i);
        else if (c == u'\'' || c == u'"')
            i = readLiteral(i);
        else if (c == u'`' || (c == u'[' && access_))
            i = readQuotedName(i);
        else if (c == u'#' && access_)
            i = readDateLiteral(i);
        else if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit()))
            i = readNumberToken(i);
        else if (c.isLetter() || c == u'_' || c.isMark())
            i = readWord(i);
        else
            i = readPunctuation(i);
    }
}

qsizetype StatementReader::readBlanks(qsizetype start)
{
    const QStringView s = s_;
    qsizetype i = start;
    while (i < s.size() && s[i].isSpace())
        ++i;
    push(Tok::Space, start, i - start);
    return i;
}

// '...' or "...": a doubled quote is one; in MySQL-form text, backslash escapes as MySQL reads
// them (\% and \_ stay escaped, for LIKE).
qsizetype StatementReader::readLiteral(qsizetype start)
{
    const QStringView s = s_;
    const qsizetype n = s.size();
    const QChar c = s[start];
    QString value;
    bool backslashed = false;
    bool closed = false;
    qsizetype i = start + 1;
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
        return n;
    }
    push(Tok::String, start, i - start);
    toks_.back().value = std::move(value);
    toks_.back().backslashed = backslashed || c == u'"';
    return i;
}

// `name` (a backquote inside written twice, as MySQL does) or, in Access text, [name].
qsizetype StatementReader::readQuotedName(qsizetype start)
{
    const QStringView s = s_;
    const qsizetype n = s.size();
    const QChar c = s[start];
    const QChar close = c == u'`' ? u'`' : u']';
    QString name;
    qsizetype j = start + 1;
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
        return n;
    }
    push(Tok::QuotedIdent, start, j + 1 - start);
    toks_.back().value = std::move(name);
    return j + 1;
}

// #date#, written at once as the stored form; a # that opens no date is an operator.
qsizetype StatementReader::readDateLiteral(qsizetype start)
{
    const QStringView s = s_;
    const qsizetype n = s.size();
    qsizetype j = start + 1;
    while (j < n && j - start < 40 && s[j] != u'#' && s[j] != u'\'' && s[j] != u'\n')
        ++j;
    QDate d;
    QTime t;
    if (j < n && s[j] == u'#' && parseDateText(s.mid(start + 1, j - start - 1), SlashOrder::MonthFirst, d, t)) {
        push(Tok::String, start, j + 1 - start);
        Token& tok = toks_.back();
        tok.value = isoText(d, t);
        tok.repl = quoted(tok.value);
        tok.replaced = true;
        tok.isDate = true;
        return j + 1;
    }
    push(Tok::Op, start, 1);
    return start + 1;
}

qsizetype StatementReader::readNumberToken(qsizetype start)
{
    const QStringView s = s_;
    const qsizetype n = s.size();
    qsizetype i = start;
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
    return i;
}

qsizetype StatementReader::readWord(qsizetype start)
{
    const QStringView s = s_;
    const qsizetype n = s.size();
    qsizetype i = start;
    while (i < n && (s[i].isLetterOrNumber() || s[i] == u'_' || s[i].isMark() || s[i] == u'$'))
        ++i;
    push(Tok::Word, start, i - start);
    if (i - start <= 11)
        toks_.back().keyword = findLower(names().keywords, s.mid(start, i - start)) != names().keywords.constEnd();
    return i;
}

// Parameters (? and :name), parentheses, commas, semicolons and operators.
qsizetype StatementReader::readPunctuation(qsizetype start)
{
    const QStringView s = s_;
    const qsizetype n = s.size();
    const QChar c = s[start];
    qsizetype i = start;
    if (c == u'?') {
        push(Tok::Param, start, 1);
        return start + 1;
    }
    if (c == u':' && i + 1 < n && (s[i + 1].isLetter() || s[i + 1] == u'_')) {
        ++i;
        while (i < n && (s[i].isLetterOrNumber() || s[i] == u'_'))
            ++i;
        push(Tok::Param, start, i - start);
        return i;
    }
    if (c == u'(') {
        push(Tok::Open, start, 1);
        return start + 1;
    }
    if (c == u')') {
        push(Tok::Close, start, 1);
        return start + 1;
    }
    if (c == u',') {
        push(Tok::Comma, start, 1);
        return start + 1;
    }
    if (c == u';') {
        push(Tok::Semi, start, 1);
        return start + 1;
    }
    static const char* const twoChars[] = {"<=", ">=", "<>", "!=", "=<", "=>", "||"};
    qsizetype len = 1;
    if (i + 1 < n)
        for (const char* op : twoChars)
            if (c == QLatin1Char(op[0]) && s[i + 1] == QLatin1Char(op[1])) {
                len = 2;
                break;
            }
    push(Tok::Op, start, len);
    return start + len;
}

}

void Rewriter::tokenize()
{
    StatementReader(src_, access_, toks_).readAll();
}

// Significant tokens (no blanks, nothing removed) and matching parentheses.
void Rewriter::rebuild()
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

// Text of the significant tokens a..b with the blanks between them.
QString Rewriter::render(int a, int b) const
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
void Rewriter::append(QString& out, const Token& t, bool& prevReplaced) const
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
        // `b` must stay two words, two quoted names ([a][b] written for MySQL) must not make
        // one with a doubled backquote, and `:` then `CONCAT(...)` must not become a parameter
        // (a LIKE before it would then be turned into REGEXP).
        if (!space && (replaced || wasReplaced))
            space = (ops.contains(l) && ops.contains(r)) || (l == u'\'' && r == u'\'') || (l == u'`' && r == u'`')
                || ((l.isLetterOrNumber() || l == u'_' || l == u':') && (r.isLetterOrNumber() || r == u'_'));
        if (space)
            out += u' ';
    }
    out += s;
}

// Tokens a..b become one expression written `s`.
void Rewriter::collapse(int a, int b, const QString& s, bool isDate)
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
void Rewriter::insertAfter(int i, std::initializer_list<std::pair<Tok, QString>> words)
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
void Rewriter::removeWithBlankBefore(int i)
{
    const int k = sig_[i];
    toks_[k].removed = true;
    if (k > 0 && toks_[k - 1].kind == Tok::Space)
        toks_[k - 1].removed = true;
}

void Rewriter::removeWithBlank(int i)
{
    const int k = sig_[i];
    toks_[k].removed = true;
    if (k + 1 < int(toks_.size()) && toks_[k + 1].kind == Tok::Space)
        toks_[k + 1].removed = true;
}

// True written -1, as two tokens: the passes after this one read the sign and the number
// as the next rewriting will ("Date - -1", "-1 & x"). Token i becomes the number, i + 1.
void Rewriter::writeMinusOne(int i)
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

Output Rewriter::finish()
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

}
