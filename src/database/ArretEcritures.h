#pragma once
#include <QString>

#include "database/Database.h"

// Why a long run of writes (an import, a takeover, a pass over many CVs) stopped before its
// end, as its report tells a person: the cause and what the rest waits for. A run stops at the
// first error after which no write can succeed (Database::haltingError: the server's link lost,
// no room left), where it would otherwise fail every row after it and still say it had ended.
namespace orv {

struct ArretEcritures {
    QString cause;  // "la base MySQL « b » sur h:p ne répond plus", "le disque de la base est plein (/données)"
    QString quand;  // "quand la base répondra", "quand de la place aura été libérée"
    bool arrete() const { return !cause.isEmpty(); }
    explicit operator bool() const { return arrete(); }
};

// The stop `e` of the base `db` (empty when `e` does not halt writes).
ArretEcritures arretEcritures(const Database& db, const DbError& e);
// The stop the connection met since it opened, or since its halting error was cleared.
inline ArretEcritures arretEcritures(const Database& db) { return arretEcritures(db, db.haltingError()); }

}
