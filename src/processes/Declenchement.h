#pragma once
#include <QString>
#include <functional>

// Firing a trigger (DeclencherProcessus, installed by main() with setProcessTrigger): the
// active processes of the trigger kind whose match rule holds are shown in the alert popup,
// confirmed by the user when they ask for it, then written in one transaction as a run event
// (its number is its own key), one event per planned task and the vacancy-link reminders,
// once per process, company and day. Alerts due at once go to the shared notice file, and
// the task runner starts when a task it performs falls due today. An error of the base, or a
// trigger other than a vacancy's that comes without a company, ends the firing where it is:
// what was stored stays, and neither the closing text nor the runner follows.
//
// Reads the trigger context (contexteDeclencheur()) and the fields "FormProspect.Categorie",
// "FormCV.StatutCVec" and "FormCV.CatAOec" when the firing starts, and clears none of them;
// writes "Principale.ReponseProcess" empty before a confirmation. A firing asked for while
// another one runs (a user acting during a confirmation wait) waits its turn: it runs, with
// the context of its own call, once the first one has ended.
namespace orv {
class SeamList;
}

namespace orv::processus {

// What the firing waits with (tests replace them).
struct CrochetsDeclenchement {
    // One round of the confirmation wait: lets window events run for that long.
    std::function<void(int millisecondes)> attendreReponse;
    // The closing display of a process: a pause that runs no window event.
    std::function<void(int millisecondes)> pause;
    // The task runner, started at the end when a task it performs falls due today.
    std::function<void()> executerTaches;

    void seams(SeamList& l) const;
};
// The hooks in use (defaults: waitProcessingEvents, a plain sleep, ExecuterTachesProcessus).
CrochetsDeclenchement& crochetsDeclenchement();
void reinitialiserCrochetsDeclenchement();

// The firing of trigger kind `declencheur` with the text typed for kind 6.
void declencher(int declencheur, const QString& texte);

// The lines of the run event's text (tests, benchmark).
inline const QString kEnteteRun = QStringLiteral("Processus automatique (PRC");
inline const QString kPlanificationRealisee = QStringLiteral(" Planification/exécution réalisée. ");
inline const QString kFinExecution = QStringLiteral("Fin d'exécution des processus");

}
