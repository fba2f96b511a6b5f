#pragma once
#include <QDate>
#include <QString>
#include <functional>

// What the event card asks of the agenda's own windows beyond the event engine's hooks
// (EventViews.h): the panel's day list, which the panel installs while it is loaded. And the
// print and mail commands of the agenda windows, answered by the modules that print and
// compose: an entry shows disabled while its function is empty.
namespace orv {
class SeamList;
}

namespace orv::agenda {

class CarteAction;

struct AgendaHooks {
    // FormListeActions.ActualiserListe
    std::function<void()> actualiserListePanneau;
    // The print preview of one event (the panel's "Imprimer l'évènement", the card's
    // "Imprimer"; a new card prints event 0).
    std::function<void(qint32 numEvt)> imprimerEvenement;
    // The current user's actions of one day (the day window's "Imprimer les évènements de la
    // journée").
    std::function<void(const QDate& jour)> imprimerJournee;
    // A confirmation mail of the event on the card (the card's "Email").
    std::function<void(const CarteAction& carte)> mailConfirmation;

    void seams(SeamList& l) const;
};

AgendaHooks& agendaHooks();

}
