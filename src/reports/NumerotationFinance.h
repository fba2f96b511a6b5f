#pragma once
#include <QtGlobal>

#include <functional>
#include <optional>

// Invoice numbers: one sequence over the whole `Finance` table (the largest `Numero` of any
// row plus 1, 1 for the first), each number given once even when several workstations save
// invoices at the same moment. The number is read and the invoice written in one transaction
// that every writer takes in turn: SQLite's BEGIN IMMEDIATE on a file base, the named lock
// "orvelle.finance.numero" (GET_LOCK) on a server. The save of a finance document writes its
// row (and its creation event) through `numeroterFacture`.
namespace orv {

class Database;

namespace finance {

// How long a save waits for another workstation's numbering before it gives up.
constexpr int kAttenteNumeroSecondes = 30;

// Reads the next number and runs `ecrire` with it, inside the transaction; commits when
// `ecrire` returns true. The number given, or nothing when the lock was not had, a statement
// failed or `ecrire` refused (then nothing is written).
std::optional<qint64> numeroterFacture(Database& db, const std::function<bool(qint64 numero)>& ecrire);

}
}
