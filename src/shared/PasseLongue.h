#pragma once
#include <functional>

// A pass over queued units of work (the CVs of the deferred queue, of a folder or of received
// applications) and a stop of the program asked meanwhile: the session that ends (SIGTERM,
// SIGHUP, SIGINT), the main window closed. The stop does not cut the unit under way: while a
// pass lives, the main window's close waits (`differerArret`), the pass asks `arretDemande()`
// before each unit and ends after the one under way, and a unit not begun stays queued, neither
// touched nor told as a failure. The close runs once the last pass has ended.
namespace orv {

class PasseLongue {
public:
    PasseLongue();
    // The last pass to end runs the stop that waited for it.
    ~PasseLongue();
    PasseLongue(const PasseLongue&) = delete;
    PasseLongue& operator=(const PasseLongue&) = delete;

    static bool enCours();
};

// Whether the program is stopping (Terminer) or a stop waits for the pass under way.
bool arretDemande();

// A stop asked while a pass runs: `ensuite` runs when the last pass ends, and true is returned.
// False when no pass runs: the caller stops at once.
bool differerArret(std::function<void()> ensuite);

}
