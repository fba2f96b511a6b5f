#pragma once
#include <QString>
#include <functional>

// The task runner (ExecuterTachesProcessus): performs the process tasks that have fallen due,
// from 60 days back to the end of today, whoever's they are: the e-mails from a template
// (kinds 4 and 7), the company category changes (kind 5) and the immediate prints (kind 6).
// Each performed task gets its completion mark ("Tâche exécutée le …"), so it is never
// performed twice; a task that cannot be performed yet stays pending. One runner at a time
// works on a base, across the copies of the program and the workstations: a runner that
// finds another one at work returns at once.
//
// Reads the settings NePasExecuterProcessus, TypeEnvoi, SMTP, MonEmail, EmailSociete,
// RaisonSociale, the current user and the field "FormProspect.Num"; writes
// "FormProspect.Categorie" when the company shown changes category.
namespace orv {
class SeamList;
}

namespace orv::processus {

// The longest wait for a print task's page: past it the task stays pending.
inline constexpr int kAttenteImpressionMs = 30000;

// What the runner asks of the window layer (main wires it; tests replace it). Prints go
// through the program's page printer (shared/PagePrinter.h).
struct CrochetsTaches {
    // After a category change in an interactive run: the company list sorted by category is
    // rebuilt with an empty search box.
    std::function<void()> rafraichirSocietes;

    void seams(SeamList& l) const;
};
CrochetsTaches& crochetsTaches();
void reinitialiserCrochetsTaches();

// How a run ended.
enum class FinExecution {
    Terminee,    // every due task examined
    Desactivee,  // NePasExecuterProcessus: nothing done
    Occupee,     // another runner holds the base: nothing done
    Arretee,     // the user stopped after a failed e-mail
    Erreur,      // the base could not be read
};

FinExecution ExecuterTachesProcessus();

// The page a print task writes before printing: TempDuranval.html of the private
// temporary folder.
QString fichierPageTache();

// The title an e-mail task puts for "#titre#": "Madame" or "Monsieur" by the first word of
// the company's contact name when that word has three letters or more, else nothing.
QString titreContact(const QString& nomContact);

// Completion marks.
inline const QString kTacheExecutee = QStringLiteral("Tâche exécutée le");
inline const QString kTacheErreur = QStringLiteral("Tâche exécutée avec erreur le");
inline const QString kTacheModeleManquant = QStringLiteral("Tâche exécutée avec erreur (Modele manquant) le");

}
