#pragma once
// Attachment re-link of the settings window's maintenance label: gives candidates back the
// files that lie with another candidate. A file kept for one candidate whose name is the CV
// file name of another candidate belongs to that other one: in the folder set-up it is copied
// into the owner's folder "PJ/S<n>" and then removed from the first one (never after a failed
// copy); when attached files are kept in the base, the document row moves to the owner, or
// goes when the owner already holds a document of that name. A file that the examined
// candidate's own CV also names stays where it is.
#include <QString>

namespace orv {
class Database;
}

namespace orv::import {

// The splash caption and the start of the footer's progress text.
extern const QString kInfoMaintenancePJ;

// Whether the re-link works on the documents of the base rather than on the folders: a MySQL
// base whose attachment folder setting "ODBCcheminPJ" is empty or holds "(MySQL)".
bool rattrapageDansLaBase(const Database& db);

// What a pass did, for the callers that report it and for tests.
struct BilanRattrapagePJ {
    int deplaces = 0;    // files copied, or document rows moved, to their owner
    int supprimes = 0;   // files or document rows removed from the wrong candidate
    int echecs = 0;      // copies or statements that failed (the file then stays)
    QString erreur;      // the folder pass stopped: the description of its failed move
};

// The database pass: documents whose name (more than 10 characters) is the CV file name of a
// candidate of another company.
BilanRattrapagePJ rattraperDocumentsBase(Database& db);
// The folder pass over the candidate companies (category "CANDIDATS") of the data folder
// `Chemin`: with `complet` every folder, else only those holding at least two files.
BilanRattrapagePJ rattraperDossiersCandidats(Database& db, bool complet);

// The whole operation on the base, with its progress and end texts (splash or footer).
BilanRattrapagePJ RattraperPiecesJointes(Database& db, bool complet);
// The same on the shared database object, closed at the end.
void RattraperPiecesJointes(bool complet);

}
