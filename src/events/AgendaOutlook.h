#pragma once
#include <QDateTime>
#include <QString>
#include <memory>

namespace orv::platform {
class LocalCalendar;
}

// The events and the desktop calendar (the local mail-client store's .ics file, named by the
// workstation setting "AgendaIcs"). An event is joined to its appointment by the marker
// "(OTL" + the appointment's identifier + ")" on a line of its own in its text; the
// identifier is the calendar entry's UID, which every occurrence of a series shares.
// Callers: event creation and deletion, the event card, the calendar window, the Google
// synchronisation, the "Auto" step "AgendaOutlook" and the settings window, each when the
// setting "MAJOutlook" is ticked.
namespace orv {

// The calendar the setting names, read; nullptr when the setting names none, or the file is
// missing or cannot be read (`*error` then says why, for the footer).
std::unique_ptr<platform::LocalCalendar> ouvrirAgendaLocal(QString* error = nullptr);

// Where an event goes in the calendar: its DateEvenement, 08:00 for a day without time.
QDateTime debutAgenda(const QDateTime& dateEvenement);

// Both ways between the events of about a month and the calendar: the user's and the
// collective scheduled events become appointments, the calendar's appointments become
// events, and a moved appointment moves its event. The flag (true from the settings window)
// changes nothing: there is one calendar. Without a readable calendar nothing happens.
void SynchroniserAgendaOutlook(bool choixCalendrier = false);

// The appointment of one event: made and linked for an event without one, brought up to
// date (subject, body, start) or deleted (`supprimer`) for a linked one. The event of an
// occurrence of a series deletes that occurrence only and leaves the series as it is.
void ExporterEvtOutlook(qint32 numEvt, bool supprimer, bool inutilise = false);

// The deletion of an event whose row is already gone: deletes the appointment that the
// marker of its text (read before the row went) names, or, for an occurrence of a series,
// that occurrence alone (the one at the event's date). Nothing for a text without marker.
void SupprimerRendezVousDe(const QString& detail, const QDateTime& dateEvenement);

}
