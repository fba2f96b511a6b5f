#pragma once
#include <QString>

namespace orv {

// The database engines the program speaks to: the embedded file, or a MariaDB/MySQL server
// shared by several workstations.
enum class Engine { SQLite, MySQL };

}
