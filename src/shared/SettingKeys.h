#pragma once

// Every settings key at once, for the few that handle them all: the settings table and the
// rows' loader of the users module. A module that reads settings includes only the areas it
// reads (shared/settings/Keys*.h), so that a key added to one area rebuilds that area's
// readers rather than every module.
//
// The keys are those of orv::state(): the two rows of `Utilisateurs` (users/Settings.h says
// how each row is written; users/SettingsTable.h gives each frame key its place in the
// settings window and in its row), then the few the program or an installation sets without
// storing them in a row. The spelling is the stored one; keys compare without case, the first
// spelling set is saved.
#include "shared/settings/KeysAgendas.h"
#include "shared/settings/KeysCandidats.h"
#include "shared/settings/KeysChamps.h"
#include "shared/settings/KeysConnexion.h"
#include "shared/settings/KeysMessagerie.h"
#include "shared/settings/KeysPoste.h"
#include "shared/settings/KeysPublication.h"
#include "shared/settings/KeysReception.h"
#include "shared/settings/KeysSociete.h"
#include "shared/settings/KeysTelephonie.h"
