/*
 * Turns a database error into the cause and the awaited condition that a stopped run reports.
 */
#include "database/ArretEcritures.h"

#include "database/SharedDatabase.h"

namespace orv {

ArretEcritures arretEcritures(const Database& db, const DbError& e)
{
    if (!e.haltsWrites())
        return {};
    if (e.isConnectionLoss())
        return {baseDesignee(db) + QStringLiteral(" ne répond plus"), QStringLiteral("quand la base répondra")};
    // A halting error that is not a lost link is worded as lack of room, on the server or the
    // base's disk.
    const QString quand = QStringLiteral("quand de la place aura été libérée");
    if (db.isMySql())
        return {baseDesignee(db) + QStringLiteral(" n'a plus de place (disque ou table plein)"), quand};
    return {QStringLiteral("le disque de la base est plein (") + baseDesignee(db) + u')', quand};
}

}
