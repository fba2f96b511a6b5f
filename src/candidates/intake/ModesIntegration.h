#pragma once

#include <QString>

// The CV intake's part of the command-line modes.
namespace orv {

// A CV file named on the command line: integrates it without a window and, when a candidate
// was created, writes the hand-over file so that the interactive copy refreshes its list. A
// file that was not taken (unreadable, set aside, refused by the base or the disk) marks the
// run as failed and says why on the error output. Returns the status of the analysis.
QString integrerFichierCommande(const QString& chemin);

// Registers the CV-file mode with the shell. The "Import" mode needs the assistant window:
// installImportAssistant() of the candidates' ui library registers it.
void installCvIntakeModes();

}
