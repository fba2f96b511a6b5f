#pragma once
#include <QString>
#include <functional>

#include "shared/Outcome.h"
#include "shared/TreeNodes.h"

// The CV files the intake set aside ("Illisibles", "ErreurInt" of the private temporary
// folder), listed under two roots of the candidate tree: forced into a candidate, or deleted.
namespace orv {

// `message`: the analysis result, shown to the user; `ok`: the file is kept with the
// candidate (copied or stored).
struct ResultatForcer : Outcome {
    qint64 num = 0;       // the candidate's CV number, 0 when none came out
};

// "Forcer la création": analyses the file with the forced flag; when a candidate comes out,
// keeps the file with it (its folder PJ/S<n>, or the database in database file mode), names
// it in the candidate's row and, only once it is kept, deletes the file and removes its node;
// then shows the candidate (afficherItem).
ResultatForcer forcerCreation(const QString& chemin, const QString& cleKO, TreeNodes& arbre,
                              const std::function<void(qint64)>& afficherItem);

// "Supprimer": one file (`nomFichier` a path), or every file of the root's folder ("Tous",
// the root chosen by `cleKO`). `libererVue` lets the CV view go of a file it shows. False,
// after the message, when a root's folder could not be emptied.
bool supprimerFichiersKO(const QString& nomFichier, const QString& cleKO, TreeNodes& arbre,
                         const std::function<void()>& libererVue);

}
