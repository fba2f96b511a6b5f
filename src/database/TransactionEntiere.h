#pragma once
#include <functional>

#include "database/Database.h"

// A write that reaches the base whole or not at all, as one transaction run again whole when the
// base took it back under the program: a server's deadlock, a cluster that certified another
// node's transaction first (both the server's 1213), a row lock waited for too long (1205).
// Nothing of such a transaction remains, and a run that starts again from its first statement,
// reading the base anew, usually goes through; it is tried a bounded number of times, with a
// pause that grows and varies between tries (two writers in conflict must not meet again at
// once). Any other failure is the caller's to tell, the transaction rolled back.
//
// The write is a function of the connection and of its try (1, 2…). It is run whole at each try:
// what it computed or kept in memory from the base at an earlier try is computed again, and what
// it did outside the base (a file copied) it undoes itself before it returns false. It returns
// true when its statements are written (the unit then commits), false when one failed (the
// base's failure in lastError()) or when it gives the write up (no failure of the base: nothing
// is tried again). Named locks the write needs across its tries (VerrouServeur) are taken
// around the call; the rows a cluster certifies as a lock (VerrouServeur::certifier) are written
// at each try, as its first statement.
namespace orv {

struct ReglageReprise {
    int essais = 6;             // tries in all
    int pauseMs = 20;           // before the second; doubled at each try after, a third either way
    std::function<void(int ms)> attendre{};  // how a pause is spent (default: the thread sleeps)
};

// Runs the tries of a transaction: `encore` after a failed one says whether to run it again
// (pausing first), so a caller whose write is not one function drives the tries itself.
class RepriseTransaction {
public:
    explicit RepriseTransaction(ReglageReprise reglage = {});
    // The try under way, from 1.
    int essai() const { return essai_; }
    // After the try failed with `e`: true when the base took it back and tries remain; the
    // pause is then spent, and essai() counts the next one.
    bool encore(const DbError& e);

private:
    ReglageReprise reglage_;
    int essai_ = 1;
};

struct IssueTransaction {
    bool ok = false;
    int essais = 0;       // tries made
    // The last failure of the base (none when the write gave up by itself); retryable when the
    // base took it back at every try, another writer keeping it from going through.
    DbError erreur;
};

using EcritureTransaction = std::function<bool(Database& db, int essai)>;

// Begins, runs `ecrire`, commits; again whole after a conflict (see above). The connection is
// left without a transaction; its lastError() is the last failure.
IssueTransaction executerTransaction(Database& db, const EcritureTransaction& ecrire, const ReglageReprise& reglage = {});

}
