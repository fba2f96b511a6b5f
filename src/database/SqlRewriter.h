#pragma once
#include "database/Engine.h"
#include "database/DateText.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>
#include <QTime>

#include <initializer_list>
#include <utility>
#include <vector>

// The statement rewriter behind SqlDialect.h, shared by the files that make it up and by
// nothing else: the rest of the program calls rewriteSql() and its kin. A statement is read
// into tokens and written back from them (SqlTokenizer.cpp), walked by operands, calls and
// scopes (SqlNavigation.cpp), changed by one pass per form of the original dialect
// (SqlPasses.cpp) with the literals those passes write (SqlLiterals.cpp); SqlDialect.cpp keeps
// the results per engine and text and writes the clock into them when it hands them out.
namespace orv::sqlrewrite {

// ---------------------------------------------------------------------------------------------
// Names the rewriting must know (SqlTokenizer.cpp): tables (MariaDB on Linux compares table
// names with their case), date-time columns (quoted dates compared with them are read as dates;
// left() and & see them as the French text the original engine gave) and the keywords of SQL.

struct NameTables {
    QHash<QString, QString> tables;   // lower case -> canonical
    QSet<QString> dateColumns;        // lower case
    QSet<QString> keywords;           // lower case
    NameTables();
};

const NameTables& names();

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
// Literals (SqlLiterals.cpp).

// Dates written as text are read by parseDateText (DateText.h).
QString isoText(const QDate& d, const QTime& t); // 'yyyy-MM-dd hh:mm:ss', without quotes
QString quoted(QStringView value);               // a standard SQL literal
QString mysqlQuoted(QStringView value);          // a MySQL literal whatever its escape mode
QString numberText(double v);

// An Access date format ("dd/mm/yyyy hh:nn") for MySQL's DATE_FORMAT; *ok false when the
// format holds anything else.
QString mysqlDateFormat(QStringView f, bool* ok);

// The literal for the clock moved by `days` (midnight of the day for `today`), within the dates
// MariaDB can hold.
QString dateTimeLiteral(double days, bool today);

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

// One rewriting of one statement: Rewriter(text, form, engine).run().
class Rewriter {
public:
    Rewriter(const QString& src, Form form, Engine engine)
        : src_(src), access_(form == Form::Access),
          mysql_(engine == Engine::MySQL)
    {
    }

    Output run();

    bool holesAllowed_ = true;
    bool clockRead_ = false; // the text holds the time of the rewriting: not to be cached

private:
    // --- tokens (SqlTokenizer.cpp) -------------------------------------------------------------
    QStringView raw(const Token& t) const { return QStringView(src_).mid(t.pos, t.len); }
    QStringView text(const Token& t) const { return t.replaced ? QStringView(t.repl) : raw(t); }

    void tokenize();
    void rebuild();

    // The significant tokens (no blanks), by index.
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
        using namespace Qt::StringLiterals;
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
        using namespace Qt::StringLiterals;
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

    QString render(int a, int b) const;
    void append(QString& out, const Token& t, bool& prevReplaced) const;
    void collapse(int a, int b, const QString& s, bool isDate = false);
    void insertAfter(int i, std::initializer_list<std::pair<Tok, QString>> words);
    void removeWithBlankBefore(int i);
    void removeWithBlank(int i);
    void writeMinusOne(int i);
    Output finish();

    // --- operands, calls, scopes (SqlNavigation.cpp) ------------------------------------------
    int primaryEnd(int s) const;
    int primaryStart(int e) const;
    int operandEnd(int s) const;
    int operandStart(int e) const;
    bool endsOperand(int i) const;
    bool isDateColumn(int s, int e) const;
    bool isDateOperand(int s, int e) const;
    std::vector<std::pair<int, int>> arguments(int o, int c) const;
    int scopeLast(int i) const;
    int columnListOpen() const;
    bool isTableDefinition() const;
    QString nameOf(int i) const;

    // --- passes (SqlPasses.cpp) ----------------------------------------------------------------
    void lexicalPass();
    void aliasPass();
    void deleteStarPass();
    void convertDateString(int k);
    void quotedDatesPass();
    void likePass();
    QString holeText(bool today);
    static bool holeIndex(QStringView s, int* index);
    void nowPass();
    void arithmeticPass();
    QString accessDateText(const QString& expr) const;
    void functionPass();
    void concatPass();
    bool concatChain(int k);
    void topPass();
    void unionOrderPass();
    void derivedAliasPass();
    void ddlPass();
    void column(int a, int b);

    const QString& src_;
    const bool access_;
    const bool mysql_;
    std::vector<Token> toks_;
    std::vector<int> sig_;
    std::vector<int> match_;
    std::vector<Hole> holes_;
    Output output_;
};

}
