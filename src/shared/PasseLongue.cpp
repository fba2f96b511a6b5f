/*
 * Counts the living passes in one shared state and holds back a stop callback until that count
 * falls to zero.
 */
#include "shared/PasseLongue.h"

#include "shared/ProgramState.h"

#include <utility>

namespace orv {

namespace {

struct EtatPasses {
    int passes = 0;
    bool arret = false;
    std::function<void()> ensuite;
};

EtatPasses& etat()
{
    static EtatPasses e;
    return e;
}

}

PasseLongue::PasseLongue() { ++etat().passes; }

PasseLongue::~PasseLongue()
{
    EtatPasses& e = etat();
    if (--e.passes > 0 || !e.arret)
        return;
    // Flag and callback are cleared before the call, so the callback finds no stop pending here.
    e.arret = false;
    if (const std::function<void()> f = std::exchange(e.ensuite, {}))
        f();
}

bool PasseLongue::enCours() { return etat().passes > 0; }

bool arretDemande() { return state().Terminer || etat().arret; }

bool differerArret(std::function<void()> ensuite)
{
    EtatPasses& e = etat();
    if (e.passes == 0)
        return false;
    e.arret = true;
    // A later request replaces the callback of an earlier one.
    e.ensuite = std::move(ensuite);
    return true;
}

}
