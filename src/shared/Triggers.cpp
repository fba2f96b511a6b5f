/*
 * Keeps the trigger function and the context in function-local statics, built on first use, so
 * static initialisers elsewhere can already reach them.
 */
#include "shared/Triggers.h"

namespace orv {

namespace {
ProcessTrigger& processTrigger()
{
    static ProcessTrigger trigger;
    return trigger;
}
}

ContexteDeclencheur& contexteDeclencheur()
{
    static ContexteDeclencheur contexte;
    return contexte;
}

ProcessTrigger setProcessTrigger(ProcessTrigger trigger)
{
    ProcessTrigger previous = std::move(processTrigger());
    processTrigger() = std::move(trigger);
    return previous;
}

void DeclencherProcessus(int declencheur, const QString& texte)
{
    // Calling an empty std::function would throw, hence the test.
    if (processTrigger())
        processTrigger()(declencheur, texte);
}

}
