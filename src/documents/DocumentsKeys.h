#pragma once
#include "shared/settings/Key.h"

// The settings only the documents module reads (the keys of the settings rows are in
// shared/settings/): named through these constants, a misspelt key fails to build.
namespace orv::keys {

// The command that extracts a PDF's text in the first mode, in place of the program's extractor.
inline constexpr TextKey CommandeExtracteurPDF{"CommandeExtracteurPDF"};

}
