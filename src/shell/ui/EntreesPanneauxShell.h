#pragma once

namespace orv {

// The panel entries the shell answers itself, through the hooks of `shellServices()` that the
// modules above it fill (the settings pages, the quick company entry, the company and
// candidate lists' filters). The panel registers them when it is made; again is harmless.
void enregistrerEntreesPanneauxShell();

}
