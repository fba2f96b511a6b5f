#pragma once
#include <QString>
#include <QStringList>
#include <QUrl>

#include "database/PagesPiecesJointes.h"

// The candidate's documents and the links of the card's browser view, without the window.
// Documents are files of the candidate's folder PJ/S<n> (file mode) or `Documents` rows of
// its company number (database mode). Every in-page link of the view (attachments page,
// follow-up history, web CV banner, the CV view's context menu) is read by `lireLien` into
// one action; the window carries it out.
namespace orv::documents_cv {

struct LienCV {
    enum Genre {
        Aucun,
        PieceJointe,       // an attachments-page command, in `pj`
        CandidatSimilaire, // "#CE" + CV number: show that candidate
        ImporterWeb,       // "#CV": import the web CV on display
        Offre,             // "#AO-" + vacancy number
        MenuContextuel,    // "#contextmenu": the CV view's layout menu
        Evenement,         // "#" + event number
    };
    Genre genre = Aucun;
    qint64 numero = 0;
    LienPieceJointe pj;
};
// Reads a link followed in the view; a page address without a command is Aucun.
LienCV lireLien(const QUrl& adresse);

// Adds files to the candidate's documents: stored for the company in database mode
// (duplicates and the size limit are the storage's), copied into its folder under their
// own safe base name otherwise (a file of that name replaced). The names of the files
// added or stored.
QStringList ajouterFichiers(qint32 numSoc, const QStringList& chemins, bool fichiersEnBase);

// The question asked before files dropped on the card's name are added.
QString questionDepot(const QStringList& chemins, const QString& prenom, const QString& nom);

// Questions of the attachments page.
inline const QString QuestionSuppression = QStringLiteral("Confirmez-vous la suppression de ce document ?");
QString questionReparation();
QString messageIntrouvable(const QString& nom);
inline const QString MessageNonOuvert =
    QStringLiteral("Ce document est un programme ou un lanceur : il n'est pas ouvert depuis Orvelle.");

// Opens a document copy with its associated program (`OuvrirDocument`: the user is told when
// the machine has none), unless it is a program, a script or a launcher (then the user is
// told). False when nothing was handed to the desktop.
bool ouvrirDocument(const QString& chemin);

// The attachments page of the candidate rebuilt; its path.
QString pageDocuments(qint32 numSoc);

}
