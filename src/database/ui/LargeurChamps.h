#pragma once
#include <QString>
#include <QStringView>

class QLineEdit;
class QPlainTextEdit;

// The one rule of every card's text boxes: a box never takes more than the column it is saved
// to holds, so the user sees the limit while typing or pasting rather than losing the end of
// the text at the save. The width comes from the schema; a cut never leaves half of a
// character written as two (an emoji), the same rule as the saves' own cut (couperTexte).
// Whenever a box drops part of what was typed or pasted, the footer says so ("Texte coupé à
// 250 caractères"), once for each paste.
namespace orv {

// Limits the box to the width of `table`.`colonne`; a column that is not a short text (or an
// unknown one) leaves the box's length as it is. Returns the width applied (0: none). A box of
// one line on a long text keeps what one line can hold (32,767 characters) and says so too
// when a paste goes past it.
int limiterALaColonne(QLineEdit* boite, QStringView table, QStringView colonne);
// The same for a box of several lines: what goes past the width is cut as it is typed or
// pasted, the caret kept where it was.
int limiterALaColonne(QPlainTextEdit* boite, QStringView table, QStringView colonne);
// A box limited to `largeur` characters: the width its save cuts the value to, where the save
// fixes one narrower than the schema's column.
void limiterLongueur(QLineEdit* boite, int largeur);
void limiterLongueur(QPlainTextEdit* boite, int largeur);

// The footer's text when a box cut what it was given.
QString texteCoupe(int largeur);

}
