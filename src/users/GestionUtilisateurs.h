#pragma once
#include <QString>

// The users page of the settings window: the list of the rows of `Utilisateurs`, the detail,
// rights, service and calendar masking of the row selected, its deletion, and its writing by
// the window's save (rename with the records owned, rights, service, calendar masking).
// Every typed value reaches the base as a bound value.
namespace orv {

class EditionParametres;

void ChargerListeUtilisateurs(EditionParametres& e);
// A click on an item of ListeUtilisateurs.
void afficherUtilisateur(EditionParametres& e);
// "Supprimer" of the page.
void supprimerUtilisateur(EditionParametres& e);
// The box CalendrierMasquéPourAutrui changed: the current user's own value follows at once.
void masquageCalendrier(EditionParametres& e);
// The save's writing of the selected user. False when the service is a number: the save
// ends there, without its final message.
bool ecrireUtilisateurSelectionne(EditionParametres& e);

// A settings text with every line beginning with "cle=" replaced by "cle=valeur", or that
// line appended when the key is absent.
QString remplacerLigneParametre(const QString& texte, const QString& cle, const QString& valeurRemplacee,
                                const QString& valeurAjoutee);

}
