#pragma once
// The company categories the import window offers in its category list.
#include "database/Database.h"

#include <QStringList>

namespace orv::import {

// The distinct categories of the companies, in the base's order. A null category adds
// nothing; a query that fails gives an empty list (the window still shows or hides it).
QStringList categoriesExistantes(Database& db);

}
