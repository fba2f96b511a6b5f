#pragma once

namespace orv {

// Makes a modal one-line Qt input box (title "Orvelle", "OK" and "Annuler") the handler of
// DemanderSaisie.
void installInputBoxWindow();

}
