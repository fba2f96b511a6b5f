#pragma once

// The agenda's windows join the program: the event engine's view hooks (day window, day
// panel, event card, and the openers other windows call), the window registry, and the
// interactive start step that docks the day panel on a wide main window.
#include <QString>

#include "events/EventViews.h"

namespace orv::agenda {

void installAgendaWindows();
// The company screen in front of the main window's work area, the current screen "0".
void amenerEcranSocietes();

// A fresh event card on a new event with these fields, the caret after its starting text.
void ouvrirNouvelleFiche(const EventViewHooks::NewEventCard& n);
// A fresh event card on a stored event, then bound to a company shown under the given name
// (the candidate card's event links: the event is the candidate's). An event that no
// longer exists leaves no card open.
void ouvrirFicheEvenement(qint32 numEvt, qint32 numSoc, const QString& societe);

}
