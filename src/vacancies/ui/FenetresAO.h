#pragma once
#include <QString>

// Registers the vacancy card's side windows under their names, so the card and the other
// screens open them with ouvrirFenetre.

namespace orv {
void installFenetresAO();

// The placement window on an assignment event, in front; `nom` (the caller's caption for the
// event) names the candidate only when the event's text names nobody.
void ouvrirEvenementAffectation(qint32 numEvt, const QString& nom);
}
