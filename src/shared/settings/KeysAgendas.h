#pragma once
#include "shared/settings/Key.h"

// The scheduled actions, the events and the calendars kept up to date beside the program's own
// (the mail client's, Google's).
// Each key carries how it is read (shared/settings/Key.h) and its default, which the settings
// table and the loader take from here.
namespace orv::keys {

inline constexpr TextKey NomActionPerso{"NomActionPerso"};
inline constexpr TextKey TermesActions{"TermesActions"};
inline constexpr TextKey GoogleAccount{"GoogleAccount"};
inline constexpr TextKey GooglePass{"GooglePass"};
inline constexpr IntKey JoursAlertes{"JoursAlertes", "5"};
inline constexpr SwitchKey UseGoogleAccount{"UseGoogleAccount"};
inline constexpr SwitchKey MAJOutlook{"MAJOutlook"};
// The workstation's calendar file (.ics) that stands for the mail client's calendar.
inline constexpr TextKey AgendaIcs{"AgendaIcs"};
// The workstation's folder of .vcf files that stands for the mail client's contacts.
inline constexpr TextKey ContactsVcf{"ContactsVcf"};
inline constexpr SwitchKey AlerteActions{"AlerteActions"};
inline constexpr SwitchKey GererReccurrents{"GererReccurrents"};
inline constexpr SwitchKey WE{"WE"};
inline constexpr SwitchKey AnteChrono{"AnteChrono"};
inline constexpr SwitchKey EvtAnalSem{"EvtAnalSem"};
inline constexpr SwitchKey CalendrierMasquePourAutrui{"CalendrierMasquéPourAutrui"};
inline constexpr TextKey CompteOutlook{"CompteOutlook"};
inline constexpr TextKey GoogleUsername{"GoogleUsername"};
inline constexpr TextKey GoogleAgenda{"GoogleAgenda"};
inline constexpr TextKey AgendaId{"AgendaId"};
inline constexpr TextKey ListeAgenda{"ListeAgenda"};
inline constexpr TextKey ListeAgendasIds{"ListeAgendasIds"};
inline constexpr TextKey GTokenAccess{"GTokenAccess"};

}
