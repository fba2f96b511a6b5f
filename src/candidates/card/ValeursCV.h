#pragma once
#include <QString>
#include <QVariant>

#include <optional>

#include "database/ColonnesCV.h"

// A window's text for one column of `CV` as the card's panel and the edit window write it:
// converted by the column's kind and cut to its save's width, so a column added to
// `database/ColonnesCV` is written by the lists that place it without a word of their own.
namespace orv::cv {

// How a save treats a number box that holds no number: an update leaves the column as it
// was, a new row takes 0.
enum class SansNombre { Omettre, Zero };

// The value written for `texte`; nothing when the column is left as it is (no number in a
// number box of an update, a key, a kind no window types).
std::optional<QVariant> valeurSaisieCV(const ColonneCV& c, const QString& texte, SansNombre sansNombre);

}
