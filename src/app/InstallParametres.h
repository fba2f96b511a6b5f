#pragma once

namespace orv {

// Fills the hooks of the settings window FormParametres with the modules above `users`:
// the word index, the screens' lists and labels, the CV view, the mail and FTP operations.
// The Google hooks come from the Google module itself (installGoogle).
void installParametres();

}
