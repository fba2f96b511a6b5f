#pragma once
#include "shared/settings/Key.h"

// The captions of the custom fields of companies and candidates, and the selection groups of the
// recruitment process.
// Each key carries how it is read (shared/settings/Key.h) and its default, which the settings
// table and the loader take from here.
namespace orv::keys {

inline constexpr TextKey LibelleFree{"LibelleFree"};
inline constexpr TextKey LibelleFree0{"LibelleFree0", "Domaine d'activité"};
inline constexpr TextKey LibelleFree1{"LibelleFree1", "Personnalisable"};
inline constexpr TextKey LibelleFree2{"LibelleFree2", "Personnalisable"};
inline constexpr TextKey LibelleFree3{"LibelleFree3", "Personnalisable"};
inline constexpr TextKey LibelleFree4{"LibelleFree4", "Personnalisable"};
inline constexpr TextKey LibelleFree5{"LibelleFree5", "Personnalisable"};
// The captions of the six custom company fields, field 0 to 5, each read with its default.
inline constexpr const TextKey* LibellesFreeSociete[] = {&LibelleFree0, &LibelleFree1, &LibelleFree2,
                                                          &LibelleFree3, &LibelleFree4, &LibelleFree5};
inline constexpr TextKey ListeGroupes{"ListeGroupes",
                                      "Pressentis;|Rejetés;Cand - Rejet|Retenus;|Mise en réserve;Cand - Mise en réserve|Convoqués;"
                                      "Cand - Convocation|CV Présentés;Prospect - Proposition de CV|Candidats Présentés;|Candidats "
                                      "Placés;|;|;|;|;|;|;\r\n"};

}
