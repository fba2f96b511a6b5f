#pragma once
#include <QList>
#include <QString>
#include <QStringView>

namespace orv {

// A LIKE pattern read into its parts, shared by the statement rewriter (which writes it again
// for the engine) and the LIKE of SQLite (which matches with it).
//
// The Access reading is the one the program's statements need, mixed filters included:
// * and % stand for any run of characters, ? and _ for one character, [..] for one character of
// a class ([A-C], [ée], [!0-9]); [x] is the character x itself. A [ without its ] and the #
// stand for themselves: the program never uses # as the digit wildcard, and user text spliced
// into a pattern often holds one ("C#"). The MySQL reading knows % and _ only, with an escape
// character (\ by default).
class LikePattern {
public:
    enum class Syntax { Access, MySql };

    LikePattern() = default;
    LikePattern(QStringView pattern, Syntax syntax, QChar escape = QChar());

    // Letter case is ignored for every alphabet, accents are not: "Écoles*" matches "ÉCOLES
    // de commerce" and not "ecoles".
    bool matches(QStringView text) const;

    bool hasClass() const; // a class of several characters (MySQL needs REGEXP for it)

    // The pattern written again: in the Access reading (what SQLite's LIKE reads), for MySQL's
    // LIKE with '!' as escape character (*needsEscape tells whether ESCAPE '!' must follow), and
    // as an anchored regular expression for MySQL's REGEXP.
    QString toAccess() const;
    QString toMySqlLike(bool* needsEscape) const;
    QString toRegExp() const;

private:
    enum class Kind : quint8 { Any, One, Char, Class };
    struct Element {
        Kind kind = Kind::Char;
        bool negated = false;
        char16_t c = 0;      // Char: the character, case-folded
        char16_t raw = 0;    // Char: as written
        QString members{};   // Class: pairs (first, last) of ranges; a single character is (c, c)
    };
    bool classMatches(const Element& e, char16_t c) const;

    QList<Element> elements_;
};

}
