#pragma once
#include "database/Database.h"

#include <QElapsedTimer>

// Many small writes (the cards of an address book, the rows of an import file) grouped into
// transactions of several units. A commit costs the embedded base a write of its journal and a
// server a round trip with its flush: far more than the few statements of one unit: a
// transaction a unit made an import of 100,000 cards wait a minute. Each unit is written whole inside
// one transaction, and the transaction is committed once it holds `unitesMax` units or has been
// open `msMax` milliseconds: a kill loses at most the units since the last commit, each whole,
// and the work is seen by the other workstations a few times a second.
//
// Nothing of the caller's window may run while a transaction is open (a click that writes on
// the same connection would join it, and go with it on a rollback): the caller lets window
// events run, and tells its progress, only where `ouvert()` is false.
namespace orv {

class LotTransaction {
public:
    // On the embedded base, for its life: the journal of a unit's savepoint is kept in memory
    // (past 64 KB the engine writes it to a temporary file, some thirty writes a row of an
    // import) and the page cache holds a lot's changed pages (the default 2 MB writes them
    // out before the commit). Both are put back as they were at its end, and the base's log is
    // given back to the disk at its start and its end (Database::truncateLog).
    explicit LotTransaction(Database& db, int unitesMax = 2000, int msMax = 100);
    // A transaction still open goes back: its last unit may be half written.
    ~LotTransaction();
    LotTransaction(const LotTransaction&) = delete;
    LotTransaction& operator=(const LotTransaction&) = delete;

    // Opens a transaction when none is. False when the base refuses (lastError() tells why).
    bool commencer();
    // A unit that may fail half-way: opens the transaction when none is, then marks the
    // point the unit starts from (a savepoint). False when the base refuses.
    bool commencerUnite();
    // The unit failed: its writes go back, the lot's earlier units stay. False when the base
    // had already taken the whole transaction back (a lost server, a deadlock): the lot's
    // earlier units are gone too, and no transaction is open any more.
    bool annulerUnite();
    // The unit now written is whole; the transaction is committed when the lot is full or old
    // enough. False when that commit failed (the transaction is then rolled back).
    bool uniteEcrite();
    // Commits the open transaction, if any. False when the commit failed (rolled back).
    bool valider();
    // Rolls the open transaction back, if any.
    void annuler();

    bool ouvert() const { return ouvert_; }
    // The units of the open transaction (0 when none is open).
    int unitesEnCours() const { return unites_; }
    // Whether the last uniteEcrite() committed.
    bool vientDeValider() const { return valide_; }

private:
    Database& db_;
    const int unitesMax_;
    const int msMax_;
    bool ouvert_ = false;
    bool valide_ = false;
    bool point_ = false;  // a unit's savepoint is set
    int unites_ = 0;
    QElapsedTimer depuis_;
    QVariant tempStore_, cacheSize_;  // the embedded base's settings before, to put back
};

}
