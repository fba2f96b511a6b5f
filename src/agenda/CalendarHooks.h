#pragma once
#include <QString>
#include <functional>

// What the calendar window FormNewCal asks of windows and services of other modules, and what
// it offers to the windows that drive it. Each function is installed by the module that owns
// it; an empty function is a window or service that is not there yet, and the calendar's
// entry for it does nothing.
namespace orv {
class SeamList;
}

namespace orv::agenda {

struct CalendarHooks {
    // Offered by the calendar while it is loaded (the event card after a save, the day panel's
    // month grid): reload the shown week or month, and move the calendar to a date text
    // (FormNewCal.DateConsult).
    std::function<void()> ChargerCalendrier;
    std::function<void(const QString& date)> DateConsult;
    // Closes the calendar window (a resize of the main window, the day panel opening or
    // closing, a change of base).
    std::function<void()> fermerCalendrier;

    // The company card on a company (FormProspect.AfficherItem), which leaves its category
    // in "FormProspect.Categorie"; the candidate card on a CV (FormCV.AfficherItem).
    std::function<void(qint32 numSoc)> afficherSociete;
    std::function<void(qint32 numCV)> afficherCandidat;

    // Google Calendar: two-way synchronisation of the events with the chosen calendar,
    // installed by the Google module.
    std::function<void()> syncEvents;
    // The assignment window on an event (FormAffectation: NumEvt, caption Label1(0)).
    std::function<void(qint32 numEvt, const QString& titre)> ouvrirAffectation;
    // The settings window on a page (FormParametres.AfficherParam).
    std::function<void(int page)> AfficherParam;
    // The statistics window closed when the calendar opens (FormStats).
    std::function<void()> fermerStatistiques;

    void seams(SeamList& l) const;
};

CalendarHooks& calendarHooks();

}
