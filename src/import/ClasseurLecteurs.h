#pragma once
// The two workbook readers behind ouvrirFeuille (Sources.h).
#include "import/Sources.h"

namespace orv::import {

// `raison`: why a workbook could not be opened, when it is more than a damaged file.
std::unique_ptr<LecteurFeuille> ouvrirFeuilleXlsx(const QString& chemin, QString* raison = nullptr);
std::unique_ptr<LecteurFeuille> ouvrirFeuilleXls(const QString& chemin, QString* raison = nullptr);

}
