#pragma once
#include <QList>
#include <QString>

#include "database/Database.h"
#include "shared/Outcome.h"

// Deleting candidates from the candidate screen, in two stages: a soft deletion gives the
// candidate the status "CV supprimés" (and from the candidate's menu takes it out of the
// vacancies' selection groups, with a history note); deleting such a candidate again purges
// it: its CV, company, contacts, events, finance and vacancy links, its documents (stored
// rows, or its folder PJ/S<n>), its place in the word index, and a record appended to the
// deletion log.
//
// What is done is decided per candidate by its stored status, so a selection mixing live
// and soft-deleted candidates soft-deletes the first and purges the second. Each operation
// is one transaction on the base: a failure leaves the base as it was. Folders are removed
// only once the rows are gone, only "PJ/S<n>" with n above 0, never through a link.
namespace orv {

namespace suppression_cv {
inline const QString CVSupprimes = QStringLiteral("CV supprimés");
inline const QString MessageErreur = QStringLiteral("Erreur sur ce candidat");
inline const QString QuestionUn = QStringLiteral("Confirmez-vous la suppression de ce CV ?");
inline const QString QuestionSelection = QStringLiteral("Confirmez-vous la suppression des CV sélectionnés ?");
inline const QString QuestionPurgeUn = QStringLiteral("Confirmez-vous la suppression définitive de ce CV ?");
inline const QString QuestionPurgeSelection =
    QStringLiteral("Confirmez-vous la suppression définitive des CV sélectionnés ?");
inline const QString QuestionGroupe = QStringLiteral("Confirmez-vous la suppression de tous les CV de ce groupe ?");
inline const QString MessageEchec =
    QStringLiteral("La suppression n'a pas pu être enregistrée dans la base : aucun CV n'a été supprimé.");
}

// The candidate entry of the candidate menu: the card's candidate, or the tree's multiple
// selection when there is one.
struct DemandeSuppression {
    QString num;         // the card's Num (empty: no candidate on the card)
    QString selection;   // SelectionCV: numbers each followed by a space
    QString texteNoeud;  // caption of the node last clicked, for the activity log
};

// What the screen does afterwards.
// `ok`: rows changed.
struct ResultatSuppression : Outcome {
    bool viderCarte = false;       // clear the card and the view
    QList<qint64> noeudsRetires;   // single candidate: its node goes, the count drops by one
    bool reconstruire = false;     // rebuild the tree (selection, group)
    bool viderSelection = false;
};

ResultatSuppression MenuSupprimerCand(Database& db, const DemandeSuppression& d);

// The group entry: every candidate whose status is the group's caption; the group
// "CV supprimés" purges every soft-deleted candidate of the base.
ResultatSuppression MenuSupprimerCat(Database& db, const QString& groupe);

// The candidate's document folder "PJ/S<numSoc>" of the data folder, removed with all it
// holds; nothing for a number below 1, a missing folder or a link. With
// `seulementAvecFichier`, only when it holds an ordinary file.
bool supprimerDossierCandidat(qint64 numSoc, bool seulementAvecFichier = false);

namespace suppression_cv {
// The numbers of a selection text, whole numbers only, each once.
QList<qint64> numerosSelection(const QString& selection);
}

}
