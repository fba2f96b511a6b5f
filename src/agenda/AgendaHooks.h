#pragma once
#include <QString>
#include <functional>

// What the event card asks of the agenda's own windows beyond the event engine's hooks
// (EventViews.h): the panel's day list. The panel installs it while it is loaded.
namespace orv {
class SeamList;
}

namespace orv::agenda {

struct AgendaHooks {
    // FormListeActions.ActualiserListe
    std::function<void()> actualiserListePanneau;

    void seams(SeamList& l) const;
};

AgendaHooks& agendaHooks();

}
