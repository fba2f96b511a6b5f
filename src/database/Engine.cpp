/*
 * Gives an engine's display name, SQLite for anything but MySQL.
 */
#include "database/Engine.h"

namespace orv {

QString engineName(Engine engine)
{
    return engine == Engine::MySQL ? QStringLiteral("MySQL") : QStringLiteral("SQLite");
}

}
