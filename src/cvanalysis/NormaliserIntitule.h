#pragma once
#include <QString>
#include <optional>

// The short grouping form of a job title, by which the candidate list groups candidates by
// function and the vacancy tree compares titles.
namespace orv {

// The matching normal form of the title (NormaliserTermes with the replacement pairs),
// "CHARGEAFFAIRE" written "CHARGE D'AFFAIRES", a first word "CP" written "CHEF DE PROJET",
// then its first two words joined by one blank. Nothing for a title whose normal form has
// fewer than two words: the caller then keeps the title as stored.
std::optional<QString> NormaliserIntitule(const QString& intitule);

}
