#pragma once
#include <QString>

// Filter texts (Principale.Filtre, print and export requests, saved searches) are SQL
// conditions passed between windows as text and rewritten for the engine only when run. A
// user's value goes into such a text only through filterLiteral: never pasted by hand.
namespace orv {

// `value` as a literal of the Access dialect: between apostrophes, an apostrophe doubled.
// Backslashes and pattern signs stay plain characters (the rewriting keeps a backslash a plain
// character on MariaDB too); a NUL character, which no literal can hold, is joined in as
// Chr(0): ('a' & Chr(0) & 'b'). Used as a LIKE pattern, escape the value with escapeLikeText
// first; a pattern cannot hold a NUL.
QString filterLiteral(const QString& value);

}
