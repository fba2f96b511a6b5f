#pragma once
#include <QString>
#include <QStringList>

// The calendars page of the settings window: the workstation's calendar file and contacts
// folder, the check of the Google account text, the connection (consent, tokens, the
// account's calendars), the choice of the calendar, the switch that creates the table
// `SyncGCal`. The exchanges with Google are the Google module's (ParametresHooks.h); the held lists are the fields "Google.ListeAgenda" and
// "Google.ListeAgendasIds", the chosen calendar the settings "GoogleAgenda" and "AgendaId".
namespace orv {

class EditionParametres;

// The calendars of a calendar-list response that the account owns ("accessRole" "owner"),
// in response order.
struct ListeAgendasGoogle {
    bool lisible = false;  // a JSON object
    int elements = 0;      // elements of "items"
    QStringList noms;
    QStringList ids;
};
ListeAgendasGoogle lireListeAgendas(const QString& json);

// Whether the account text has the form of an address: an "@" and a "." after it.
bool compteGoogleValide(const QString& compte);

void verifierCompteGoogle(EditionParametres& e);
void connecterGoogle(EditionParametres& e);
void ChargerListeAgendas(EditionParametres& e);
void choisirAgenda(EditionParametres& e, int index);
void basculerSynchroGoogle(EditionParametres& e);

// "Parcourir..." beside the calendar file ("AgendaIcs"): the file picked becomes the field's
// text; a new name is made an empty calendar at once, so that the calendar programs and the
// synchronisation find one there. A file that cannot be made is told and not kept.
void choisirFichierAgenda(EditionParametres& e);
// "Parcourir..." beside the contacts folder ("ContactsVcf"): the folder picked becomes the
// field's text; a cancelled choice keeps the folder named.
void choisirDossierContacts(EditionParametres& e);

}
