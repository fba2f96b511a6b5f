#pragma once
#include "shared/settings/Key.h"

// The base this workstation reaches, where its attachments lie and its synchronised copy.
// Each key carries how it is read (shared/settings/Key.h) and its default, which the settings
// table and the loader take from here.
namespace orv::keys {

inline constexpr TextKey DateVerrou{"DateVerrou", "01/01/1970"};
inline constexpr TextKey Identification{"Identification"};
inline constexpr TextKey ODBCconnexion{"ODBCconnexion"};
inline constexpr TextKey ODBCcheminPJ{"ODBCcheminPJ"};
inline constexpr TextKey CheminOrv{"CheminOrv"};
inline constexpr SwitchKey ModeSynchro{"ModeSynchro"};
// The folder of this workstation's copy of the base in the synchronised mode.
// Set in the state, never written to a row.
inline constexpr TextKey BaseSynchro{"BaseSynchro"};

}
