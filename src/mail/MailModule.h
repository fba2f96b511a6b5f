#pragma once

// Plugs the mail engine into the program: the steps of the "Auto" run (POP3 pick-up,
// mail-folder reading, CV intake from mail, the deferred CV queue) and of the interactive
// start (mail at start, the no-follow-up list). The program's main() calls it once.
namespace orv {

void installMailModule();

}
