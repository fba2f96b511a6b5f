#pragma once
#include "shared/settings/Key.h"

// Who works at this workstation and how the program behaves for that person.
// Each key carries how it is read (shared/settings/Key.h) and its default, which the settings
// table and the loader take from here.
namespace orv::keys {

inline constexpr TextKey Utilisateur{"Utilisateur"};
inline constexpr TextKey MonService{"MonService"};
inline constexpr IntKey Infobulles{"Infobulles", "1"};
inline constexpr SwitchKey ControleMAJ{"ControleMAJ"};
inline constexpr SwitchKey SaisiePredictive{"SaisiePredictive"};
inline constexpr SwitchKey ModeRapide{"ModeRapide"};
inline constexpr SwitchKey NePasExecuterProcessus{"NePasExecuterProcessus"};
inline constexpr SwitchKey ConfirmMAJ{"ConfirmMAJ"};
inline constexpr SwitchKey DebugMode{"DebugMode"};
inline constexpr SwitchKey Pagination{"Pagination"};
inline constexpr SwitchKey TousAO{"TousAO"};
inline constexpr TextKey MonNom{"MonNom"};
inline constexpr TextKey MonPrenom{"MonPrenom"};

}
