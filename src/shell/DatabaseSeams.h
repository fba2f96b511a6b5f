#pragma once

// The seams of the shared module that the database fills: the telephony store and the
// candidate row of the candidate card. The start-up installs them once.
namespace orv {

void installerSeamsBase();

}
