#pragma once
#include <QString>

namespace orv {

// Years of study after the baccalaureate that the diplomas named in a CV text (or in its
// diploma line) stand for: 0 (nothing recognised), 2, 3, 4 or 5. The tests run in a fixed
// order and a later one that holds overrides an earlier one, so the order decides, not
// the highest level ("Licence" with "Bac+2" gives 2).
int NiveauEtudes(const QString& texte);

}
