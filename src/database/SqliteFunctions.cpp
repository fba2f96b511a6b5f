#include "database/SqliteFunctions.h"

namespace orv {

bool registerSqliteFunctions(QSqlDatabase& db) { return db.isOpen(); }

}
