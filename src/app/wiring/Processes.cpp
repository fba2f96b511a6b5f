#include "app/Composition.h"

#include "processes/Declenchement.h"
#include "processes/ExecuterTaches.h"
#include "processes/ui/FormProcessus.h"
#include "shared/ProgramState.h"
#include "shared/Seams.h"
#include "shared/Triggers.h"
#include "shell/CommandModes.h"

namespace orv {

// The automatic processes: every trigger fires them; every "Auto" copy runs the due tasks (the
// runner itself stands aside when the workstation switched processes off).
void wireProcesses()
{
    installSeam(setProcessTrigger, [](int declencheur, const QString& texte) { processus::declencher(declencheur, texte); });
    registerCommandStep(ModeCommande::Auto, etape_auto::TachesProcessus, QStringLiteral("ExecuterTachesProcessus"),
                        [] {
                            if (processus::ExecuterTachesProcessus() == processus::FinExecution::Erreur)
                                state().signalerEchec();
                        });
    installFormProcessus();
}

}
