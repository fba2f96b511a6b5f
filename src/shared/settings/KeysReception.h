#pragma once
#include "shared/settings/Key.h"

// What the pick-up of incoming mail does with each message: the known senders, the alerts, the CV
// intake and the follow-up.
// Each key carries how it is read (shared/settings/Key.h) and its default, which the settings
// table and the loader take from here.
namespace orv::keys {

inline constexpr TextKey EmailConnu1{"EmailConnu1"};
inline constexpr TextKey EmailConnu2{"EmailConnu2"};
inline constexpr TextKey EmailConnu3{"EmailConnu3"};
inline constexpr TextKey EmailConnu4{"EmailConnu4"};
inline constexpr SwitchKey Alerte1{"Alerte1"};
inline constexpr SwitchKey Alerte2{"Alerte2"};
inline constexpr SwitchKey Alerte3{"Alerte3"};
inline constexpr SwitchKey Alerte4{"Alerte4"};
inline constexpr SwitchKey Anal1{"Anal1"};
inline constexpr SwitchKey Anal2{"Anal2"};
inline constexpr SwitchKey Anal3{"Anal3"};
inline constexpr SwitchKey Anal4{"Anal4"};
// The known senders 1 to 4, each with its alert box and its analysis box.
inline constexpr const TextKey* EmailsConnus[] = {&EmailConnu1, &EmailConnu2, &EmailConnu3, &EmailConnu4};
inline constexpr const SwitchKey* AlertesConnus[] = {&Alerte1, &Alerte2, &Alerte3, &Alerte4};
inline constexpr const SwitchKey* AnalysesConnus[] = {&Anal1, &Anal2, &Anal3, &Anal4};
inline constexpr IntKey JoursMails{"JoursMails", "0"};
inline constexpr SwitchKey InterroPOP3{"InterroPOP3"};
inline constexpr SwitchKey InterroMSO{"InterroMSO"};
inline constexpr SwitchKey RecupPJ{"RecupPJ"};
inline constexpr SwitchKey MAJsuivi{"MAJsuivi"};
inline constexpr SwitchKey CreactionProspect{"CreactionProspect"};
inline constexpr SwitchKey AlerteTousMails{"AlerteTousMails"};
inline constexpr SwitchKey MailCheckStart{"MailCheckStart"};
// The mail providers' domains in place of the built-in list, and the country of the phone
// numbers.
// Set in the state, never written to a row.
inline constexpr TextKey FAI{"FAI"};

}
