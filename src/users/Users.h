#pragma once
#include <QString>

// Registration of the current user and computer in `Utilisateurs` and the load of the
// shared and personal settings.
//
// State written (orv::state()): settings by key (Settings.h), Droits, Utilisateur,
// MonService, Terminer; fields "Principale.NbSoc" (text), "Principale.ListeUtilisateurs"
// (QStringList), "Principale.PosteSynchro" (bool), "Accueil.Info" (splash text) and the
// menu entries' "Principale.<entry>.Enabled" (bool).
namespace orv {

void ChargerUtilisateurs();

// The attachment folder of this workstation, from the setting "ODBCcheminPJ" of the user's row
// when that folder is usable here, else chosen for this workstation (run by ChargerUtilisateurs).
void dossierPJDuPoste();
// The attachment folder this workstation's user chose (a folder, or one marked "(MySQL)" for
// documents kept in the base): the setting, saved in the user's row, the workstation's own
// choice for the next starts, and on a MySQL base the data folder when the folder is here.
void choisirDossierPJDuPoste(const QString& dossierPJ);

// "~" and the display name of each other user who hides the calendar.
QString UtilisateursAgendaMasque();

}
