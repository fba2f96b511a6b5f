#pragma once
#include "shared/settings/Key.h"

// Outgoing calls, the modem of incoming calls and the country of the phone numbers.
// Each key carries how it is read (shared/settings/Key.h) and its default, which the settings
// table and the loader take from here.
namespace orv::keys {

inline constexpr TextKey PortCOM{"PortCOM", "3"};
inline constexpr TextKey LDCommande{"LDCommande"};
inline constexpr TextKey PourSortir{"PourSortir"};
inline constexpr SwitchKey UtiliserFixe{"UtiliserFixe"};
inline constexpr SwitchKey UtiliserSkype{"UtiliserSkype"};
inline constexpr SwitchKey UtiliserXLite{"UtiliserXLite"};
inline constexpr SwitchKey Numeroteur{"Numeroteur"};
inline constexpr SwitchKey PresentationNumero{"PresentationNumero"};
inline constexpr SwitchKey MajTel{"MajTel"};
inline constexpr SwitchKey CreerTel{"CreerTel"};
inline constexpr SwitchKey InformerTel{"InformerTel"};
// Set in the state, never written to a row.
inline constexpr TextKey PaysTelephone{"PaysTelephone"};

}
