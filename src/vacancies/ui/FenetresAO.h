#pragma once
// Registers the vacancy card's side windows under their names, so the card and the other
// screens open them with ouvrirFenetre.

namespace orv {
void installFenetresAO();
}
