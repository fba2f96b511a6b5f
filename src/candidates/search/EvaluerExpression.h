#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// Whether one CV satisfies a keyword expression holding OU. Each term becomes "1" or "0" by its
// presence in the CV, then the string of values, brackets and OU is reduced by fixed textual
// rewrites until one value remains. Two values side by side mean both, OU means either and
// binds tighter within one pass, brackets group one or two values. Whether a term is in a CV is
// the caller's to say: the search asks the word index, where a word finds the CVs it finds
// alone and those holding it inside a longer word, and a quoted phrase the CVs whose text
// holds it.
namespace orv {

// How a term stands in one CV. A term the index can never hold (a joining word such as "de",
// signs alone) is no term at all: it is dropped, as a one-letter word is.
enum class PresenceTerme { Present, Absent, SansObjet };
using TesterTerme = std::function<PresenceTerme(const QString& terme)>;

// `expression`: the prepared upper-case expression (brackets between blanks, " OU "); each of
// its terms (TermesExpression) is handed to `terme`.
bool EvaluerExpression(const QString& expression, const TesterTerme& terme);

// The terms of an expression, each once, in their order: its words of two characters or more
// other than "OU", and its quoted phrases, each one term with its quotes.
QStringList TermesExpression(const QString& expression);

// Whether a term of the expression is a quoted phrase ("CHEF DE PROJET" with its quotes).
bool EstPhraseExpression(const QString& terme);

// The expression with each run of side-by-side words that the matching normal form rewrites as
// a whole ("CHEF DE PROJET" is "CP", "PROJECT MANAGER" too) made one term, its words joined by
// "_": the index lists such words under their rewrite, so one by one they would find CVs where
// they stand apart. Other words stay terms of their own; quoted phrases stay as they are.
QString GrouperTermes(const QString& expression);

// The reduction alone, on a working text of "0", "1", "(", ")" and "OU" tokens each
// followed by a blank after a leading blank. Returns the text it ends with: " 1 " or " 0 "
// when it reduced, or the text no rewrite could change (unbalanced or empty brackets),
// which never reads as true.
QString ReduireExpression(QString travail);

}
