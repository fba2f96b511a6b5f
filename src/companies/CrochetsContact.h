#pragma once
#include <QString>

// What the contacts part of the module answers for other windows: the vCard import of the
// company list (a dropped file) and of the company import assistant.
namespace orv {

// ImporterVCard as the callers use it: imports the file and shows the contact's company on
// the company card when the companies screen is shown. False on an error (the caller tells
// the user); an import the base stopped (its server lost, its disk full) is told here, with
// what waits, and counts as done.
bool ImporterVCard(const QString& chemin);

// Installs the hooks above in fenetresSocietes() and importSocietesHooks().
void installCrochetsContact();

}
