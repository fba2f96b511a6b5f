#pragma once
// The two workbook readers behind ouvrirFeuille (Sources.h).
#include "import/Sources.h"

namespace orv::import {

std::unique_ptr<LecteurFeuille> ouvrirFeuilleXlsx(const QString& chemin);
std::unique_ptr<LecteurFeuille> ouvrirFeuilleXls(const QString& chemin);

}
