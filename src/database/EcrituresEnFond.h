#pragma once
#include "database/Database.h"

#include <functional>
#include <memory>

// The writes of a long run (the cards of an address book, the rows of an import file) made on
// connections of their own, each on a thread of its own (a lane), while the caller reads its
// source and asks the base what the next rows find. A server runs one connection's statements
// one after the other on one of its processors: an import of 100,000 cards kept it busy some
// fifteen seconds on one, while the program waited for each answer. Several lanes write at
// once; the embedded base takes one writer at a time: one lane, whose writes are the
// program's own work, on a processor of their own.
//
// Each write is one transaction on its lane, committed as soon as it is written: a kill or a
// lost server leaves every write whole or absent. A write the server took back for a conflict
// (a deadlock, a lock waited for too long) is run again whole, so it must compute again what it
// computed at its earlier try. Once a write failed, no write is begun any
// more (those under way end as they end) and the caller stops. What a write did counts when
// its `fait` runs, on the caller's thread, in the order the writes were handed over.
//
// A write sees what its lane wrote before it, and what the other lanes and the caller
// committed; the caller's connection sees a write once committed. What the caller decides on
// rows still being written, it keeps in memory until then.
namespace orv {

class EcrituresEnFond {
public:
    // One write: its statements on the lane's connection, inside the lane's transaction; false
    // when the base failed (its error on `db`), the transaction then rolled back.
    using Ecriture = std::function<bool(Database& db)>;

    // `voies` lanes to the base `db` is connected to (one on the embedded base), opened on
    // their threads at their first write.
    EcrituresEnFond(const Database& db, int voies);
    // Waits for the writes handed over, then closes the lanes.
    ~EcrituresEnFond();
    EcrituresEnFond(const EcrituresEnFond&) = delete;
    EcrituresEnFond& operator=(const EcrituresEnFond&) = delete;

    int voies() const;
    // Hands `ecrire` to lane `voie` (taken modulo the lanes), after the writes that lane has
    // already. False, with nothing handed over, once a write has failed. `issue` hears on the
    // lane's thread, once, whether the write was committed or never will be (a write of another
    // lane may wait for it before its own commit).
    bool confier(int voie, Ecriture ecrire, std::function<void()> fait = {}, std::function<void(bool)> issue = {});
    // Waits until every write handed over has ended, then runs the `fait` of those that went
    // through, in the order they were handed over. False when one failed.
    bool attendre();
    // The first failure: the base's error on the lane that met it (nothing while none).
    DbError echec() const;

private:
    struct Etat;
    std::unique_ptr<Etat> d_;
};

}
