#pragma once
#include <QString>

// Whether one CV text satisfies a keyword expression holding OU. Each term becomes "1" or
// "0" by its presence in the text (case-blind, also inside a longer word), then the string
// of values, brackets and OU is reduced by fixed textual rewrites until one value remains.
// Two values side by side mean both, OU means either and binds tighter within one pass,
// brackets group one or two values.
namespace orv {

// `expression`: the prepared upper-case expression (brackets between blanks, " OU ");
// `phrase`: the quoted phrase the text must hold first (empty for none).
bool EvaluerExpression(const QString& texteCV, const QString& expression, const QString& phrase);

// The reduction alone, on a working text of "0", "1", "(", ")" and "OU" tokens each
// followed by a blank after a leading blank. Returns the text it ends with: " 1 " or " 0 "
// when it reduced, or the text no rewrite could change (unbalanced or empty brackets),
// which never reads as true.
QString ReduireExpression(QString travail);

}
