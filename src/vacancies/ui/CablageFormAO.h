#pragma once
// The vacancy card's ties to its side windows and its own load: the company picture that
// opens the company and contact picker, the picker's answer written into the card, the
// vacancy's age marker on the card's timeline, and the check of the base when the card loads.

#include <QString>

class QLabel;
class QToolButton;

namespace orv {

class FormAO;
struct ValidationSelectSoc;

namespace cablage_ao {
inline const QString MessageIndisponible = QStringLiteral("Cette fonction n'est pas disponible");
inline const QString Consultation = QStringLiteral("Consultation");
inline const QString Realisation = QStringLiteral("Réalisation");
}

// Called by the card's constructor: adds the company picture `Image4` to the company box and
// the timeline with the age marker `Image3`, and arms the load check.
void cablerFormAO(FormAO* carte);

// The picker's "Valider" on the card: numbers, company and contact captions, address captions
// emptied, the card in front.
void recevoirSocieteFormAO(FormAO* carte, const ValidationSelectSoc& v);

// The card's company picture and age marker (null before cablerFormAO).
QToolButton* image4FormAO(const FormAO* carte);
QLabel* image3FormAO(const FormAO* carte);

}
