#pragma once

// Tests' seam: a statement run inside a transaction fails as a server's deadlock makes it fail
// (error 1213, the whole transaction taken back by the engine), on either engine, on every
// connection of the process. Statements are counted from the call, the commit included (where a
// cluster's certification refuses a transaction), the transaction's start and its rollbacks not.
// A write is checked at each of its statements by counting them once (`numero` 0), then failing
// each in turn.
namespace orv::dbtest {

// The `numero`-th statement from now fails, once; with `aChaqueTransaction`, the `numero`-th
// of every transaction does (a conflict that never lets go). 0 only counts.
void echouerInstruction(int numero, bool aChaqueTransaction = false);
// No statement fails any more.
void sansFauteTransaction();
// Statements counted since echouerInstruction, and the failures it caused.
int instructionsComptees();
int fautesProvoquees();

}
