#pragma once
#include <QString>

#include "shared/EcrituresRefusees.h"

// The deferred CV queue PJ/CVaIntegrer is shared by every copy of the program working on the
// data folder: the background copies the main window starts while fewer than users + 3 run,
// and the workstations of a shared folder. A copy takes a queued file by moving it, in one
// rename, into a working folder of its own under the queue; a file another copy moved first is
// simply no longer there, so no two copies read one file and none removes a file another still
// reads. A copy holds a lock on its working folder for as long as it lives: a later pass that
// finds a working folder whose lock is free knows its copy ended without finishing, and puts
// the files left there back in the queue.
namespace orv {

class PriseFileCV {
public:
    // Makes this copy's working folder under the queue folder `file`.
    explicit PriseFileCV(const QString& file);
    // Removes the working folder when nothing is left in it.
    ~PriseFileCV();
    PriseFileCV(const PriseFileCV&) = delete;
    PriseFileCV& operator=(const PriseFileCV&) = delete;

    // False when the working folder or its lock could not be made (what refused is noted,
    // EcrituresRefusees.h).
    bool ok() const { return fd_ >= 0; }

    // Takes the queued file `nom`: its path in the working folder, or an empty text when
    // another copy took it first (or it is gone).
    QString prendre(const QString& nom);
    // Puts a taken file back in the queue under `nom` (its own name when empty). When a file
    // of that name was queued meanwhile, the taken one stays in the working folder, and a pass
    // after this copy's end brings it back. False when it could not be put back now.
    bool rendre(const QString& chemin, const QString& nom = {});

    // The files of working folders whose copy has ended, back in the queue. Returns how many.
    static int reprendreAbandonnes(const QString& file);
    // Queued files whose name is no UTF-8 (a Windows program's code page) are seen by no
    // listing: each is renamed once, in the queue, to the name it meant read in Windows-1252,
    // and told in the activity log. Returns how many.
    static int nommerLisiblement(const QString& file);

private:
    QString file_, id_, travail_, verrou_;
    int fd_ = -1;
};

// A queued file refused by the disk: the pass stops and says which folder is full in the
// progress file of a background run, the logs, the footer and, in an interactive run, a
// message; a run with an argument writes it on its error output and ends with the failure
// status. `suite` says what becomes of the work ("Les CV restent en attente...").
void signalerEcritureRefusee(const EcritureRefusee& e, const QString& fichier, const QString& suite);

// A pass that a stop of the program (its session ends) ended after the CV under way: once, in
// the progress file and the activity log, `suite` saying what waits; a run with an argument
// ends with the failure status (it did not do all its work). Nothing is told of each CV left.
void signalerArretDemande(const QString& suite);

}
