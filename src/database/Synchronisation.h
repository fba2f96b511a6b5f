#pragma once
#include <QString>
#include <functional>

#include "database/Database.h"
#include "shared/Yield.h"

// The synchronisation of two bases of the program (`SynchroniserBases`): copies into one
// base the companies, contacts, events, finance documents, CVs, vacancies, attached files
// and selection links of the other that it lacks. It only adds: a source row is looked up
// in the destination by a few content columns (a missing value counts as an empty text) and
// inserted under the destination's own numbering when nothing matches; a matching row is
// never changed. The window FormSynchronisation (users' windows) drives it; it runs on the
// window thread and lets the window breathe between rows.
//
// State read: "Principale.NbSoc" (the company counter at the start). Written at the end of
// a pass: "Principale.NbSoc". Calls the hooks of synchroHooks(), which main() installs: the
// word index of a copied CV and the rebuild of the lists.
namespace orv {

class SeamList;

// What the modules above the database bring to a pass.
struct SynchroHooks {
    // Indexes the text of a CV copied into an embedded base (MajLexique on that base).
    std::function<void(Database& destination, const QString& texte, qint64 numCV)> indexerCV;
    // Rebuilds the vacancy tree, the candidate list and the company list.
    std::function<void()> reconstruireListes;
    // Stores an attached file in the current base (MySQL file mode); AjoutFicODBC, quiet,
    // unless replaced.
    std::function<void(qint32 numSoc, const QString& chemin)> stockerFichier;

    void seams(SeamList& l) const;
};
SynchroHooks& synchroHooks();

enum class SensSynchro {
    VersActuelle = 0,  // the other base updates the current one
    VersAutre = 1,     // the current base updates the other one
};

// One side of a pass: an open base and the folder whose "PJ/S<n>" holds company n's files.
struct BaseSynchro {
    Database db;
    QString dossier;
    bool fichiersDansBase = false;  // files go to the base (current MySQL base in file mode)
};

struct ParametresSynchro {
    BaseSynchro actuelle;
    BaseSynchro autre;
    SensSynchro sens = SensSynchro::VersActuelle;
    int jours = 5;                // the period N
    bool liensSeulement = false;  // only the selection links of the period
    // Opens the current base again after a failed company lookup (once); may be empty.
    std::function<Database()> rouvrirActuelle;
};

// How a pass ended.
enum class FinSynchro { Terminee, Arretee, Interrompue, BaseIndisponible };

struct BilanSynchro {
    FinSynchro fin = FinSynchro::Terminee;
    int societesTraitees = 0;
    int societes = 0, contacts = 0, evenements = 0, finances = 0, cvs = 0, aos = 0, liens = 0,
        fichiers = 0;
};

class MoteurSynchro {
public:
    // Progress and error texts (the window's `Info`).
    std::function<void(const QString&)> info;
    // Lets the window serve its events (the stop button among them).
    YieldFn pendant;

    // One pass. Neither base is closed here: the caller owns both handles.
    BilanSynchro executer(const ParametresSynchro& p);

    // The stop request: cleared at the start of every pass.
    void stopper() { stop_ = true; }
    bool arretDemande() const { return stop_; }
    bool enCours() const { return enCours_; }

private:
    bool stop_ = false;
    bool enCours_ = false;
};

// The period typed in the window: its numeric value, 0 for a text that is not a number.
int periodeSynchro(const QString& texte);

// Where a copied file goes in `dossier`: its own name, or name(1).ext, name(2).ext... when a
// different file holds the name. Empty when an identical file is already there.
QString destinationFichierSynchro(const QString& source, const QString& dossier);

}
