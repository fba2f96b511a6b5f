#pragma once
#include <QString>

namespace orv {

// The two-letter code of a country name written in English or in French ("Allemagne",
// "Germany" -> "DE"), compared whole without regard to letter case but with accents,
// blanks and signs as they are. A name that is not recognised comes back unchanged.
QString CodePays(const QString& nom);

// The place label shown beside a postal code: for France (country code "FR" or empty) the
// region and the five-character code, "ILE-DE-FRANCE (75008)"; for another country its
// code and name in capitals, "DE (GERMANY )"; otherwise an empty text.
QString LibelleRegion(const QString& codePostal, const QString& codePays);

}
