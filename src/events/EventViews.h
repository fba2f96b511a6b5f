#pragma once
#include <QDate>
#include <QString>
#include <functional>

// What the event engine asks of the windows that show events, after it created, deleted
// or completed one. The windows belong to later modules; each installs the functions it
// answers when it is loaded and clears them when it goes. An empty function is a window
// that is not there. Whether a window is visible, and which record it shows, the engine
// reads from the program state ("FormJourCalendrier.Visible", "FormProspect.Num"...).
namespace orv {

class SeamList;

struct EventViewHooks {
    // Company card: rebuild its follow-up tree (FormProspect.InitSuivi).
    std::function<void()> rebuildCompanyFollowUp;
    // Company tree: the company has a pending action (its node and its category's).
    std::function<void(qint32 numSoc)> markCompanyPending;
    // Company card and tree: the company may have no pending action left; the card checks
    // its follow-up tree and, when none is left, clears the company's mark (and its
    // category's when `category` is true).
    std::function<void(qint32 numSoc, bool category)> clearCompanyPendingIfDone;
    // Day window: reload the events of its day (FormJourCalendrier.ActualiserActions).
    std::function<void()> refreshDayWindow;
    // Panel of the day's actions (FormListeActions): its undated tasks, the whole panel, one
    // day.
    std::function<void()> reloadUndatedTasks;
    std::function<void()> rebuildActionsPanel;
    std::function<void(const QDate& jour)> refreshActionsPanelDay;
    // Calendar window: show the changed event (FormNewCal.MajEvt).
    std::function<void(qint32 num)> calendarEventChanged;
    // Candidate card: rebuild its follow-up page, and replace the text of its notes field.
    std::function<void()> rebuildCandidateFollowUp;
    std::function<void(const QString& texte)> setCandidateNotes;
    // Event card: hide it.
    std::function<void()> hideEventCard;
    // Event card: open a fresh card for a new event with these fields (any open card is
    // closed first), or show a stored event on the card (FormAction.AfficherItem).
    struct NewEventCard {
        qint32 numSoc = -1;
        QString societe;
        QString utilisateur;  // empty: the current user
        QString jourJ;        // empty: as the text says
        QString texte;        // a starting text, analysed at once
    };
    std::function<void(const NewEventCard& fiche)> openNewEventCard;
    std::function<void(qint32 numEvt)> openEventCard;
    // Day detail window: brought to the front on that day (FormJourCalendrier.Dt).
    std::function<void(const QDate& jour)> openDayWindow;
    // Main window: the collective events of the contact menu changed.
    std::function<void()> collectiveMenuChanged;

    void seams(SeamList& l) const;
};

EventViewHooks& eventViews();

// Calls the hook when it is installed; a failing window does not stop the caller.
template <typename F, typename... Args>
void callView(const F& hook, Args&&... args)
{
    if (!hook)
        return;
    try {
        hook(std::forward<Args>(args)...);
    } catch (...) {
    }
}

}
