#pragma once
#include <QString>
#include <QStringList>

#include "database/Database.h"
#include "shared/Outcome.h"
#include "shared/TreeNodes.h"

// The actions on the whole candidate list, without the window: the statements of the CSV
// export, the printed list and the count per status, the recipients of the SMS to the list,
// and the statement a user types under the page label. The window asks, confirms and shows.
namespace orv::actions_liste_cv {

// The list size: the number the count caption begins with ("> 300 CV" counts as 0).
int tailleListe(const QString& nbContacts);
// The mass actions of the actions menu are offered below 1000 candidates.
bool actionsDeMasse(int taille);
// An export or a print of more than 500 candidates is confirmed first.
bool confirmerVolume(int taille);

// The column aliases of the four custom fields, from the labels joined by "|".
QStringList aliasLibres(const QString& libelleFree);

// A filter beginning with " where " becomes the " and " form, in place (the box keeps it).
void filtreContinu(QString& filtre);

// The owner restriction " and (… or …)" keeping the candidates whose owner is empty, "Tous",
// begins with `prefixe`, or is a user the current user may see; empty when it does not apply
// (no service, or no restricted visibility).
QString restrictionProprietaire(const QString& prefixe, Database& db);

// The export statement; rewrites `filtre` to its " and " form.
QString requeteExport(QString& filtre, const QString& libelleFree, Database& db);
// The printed list's statement; rewrites `filtre` to its " and " form.
QString requeteImpression(QString& filtre, Database& db);
inline const QString TitreImpression = QStringLiteral("Liste des candidats");
inline const QString RequeteParStatut = QStringLiteral("Select StatutCV, count(Num) as Total from CV group by StatutCV");
inline const QString TitreParStatut = QStringLiteral("Nombre de CV par statut");

// The recipients' condition of the SMS to the list: the companies of the candidate nodes in
// tree order; empty when the tree holds no candidate.
QString destinatairesListe(const TreeNodes& arbre);

// The typed statement. Only a user holding the administration right runs one, after
// confirming it; every statement run is written to the activity log.
inline constexpr int DroitRequete = 11;
enum class IssueRequete { Vide, Refusee, Annulee, Executee, Erreur };
// `ok`: the statement ran; `errorText`: the database's description when it failed.
struct ResultatRequete : Outcome {
    IssueRequete issue = IssueRequete::Vide;
};
// Asks the confirmation through AfficherMessage, runs the text unchanged, shows the
// database's error; the shared object is closed afterwards by the caller's database.
ResultatRequete executerRequeteSaisie(const QString& sql, Database& db);

}
