#pragma once
#include "shared/settings/Key.h"

// How CVs are read, shown, owned and searched for.
// Each key carries how it is read (shared/settings/Key.h) and its default, which the settings
// table and the loader take from here.
namespace orv::keys {

inline constexpr TextKey CouleurCV{"CouleurCV"};
inline constexpr IntKey ChoixMEF{"ChoixMEF", "0"};
inline constexpr TextKey CategoriesLourdes{"CategoriesLourdes"};
inline constexpr SwitchKey CVMAJOK{"CVMAJOK"};
inline constexpr SwitchKey ServicepourCV{"ServicepourCV"};
inline constexpr SwitchKey ResppourCV{"ResppourCV"};
inline constexpr SwitchKey ServicepourSoc{"ServicepourSoc"};
inline constexpr IntKey StrategieWeb{"StrategieWeb", "0"};
inline constexpr TextKey AffichageInitialCV{"AffichageInitialCV", "CV"};
inline constexpr TextKey DejaVu{"DejaVu"};
inline constexpr SwitchKey DeployerStatutsCV{"DeployerStatutsCV"};
inline constexpr SwitchKey ModePDF{"ModePDF"};
inline constexpr TextKey TriCVDef{"TriCVDef"};

}
