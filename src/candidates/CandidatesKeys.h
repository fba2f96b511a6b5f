#pragma once
#include "shared/settings/Key.h"

// The settings only the candidates module reads (the keys of the settings rows are in
// shared/settings/): named through these constants, a misspelt key fails to build.
namespace orv::keys {

// The Maildir tree the mail folders are read from (empty: ~/Maildir).
inline constexpr TextKey RacineMaildir{"RacineMaildir"};

}
