#pragma once
#include <QDateTime>
#include <QString>

// One run of the two-way synchronisation (syncEvents) between the scheduled events of the
// base (Evenements) and the chosen Google calendar, with the link table SyncGCal: pending
// Google deletions, Google's changes applied to the base (each item through
// GCalApply.h), then the local events that are new or changed since their last exchange sent
// to Google. Values are always bound; a local event has one Google id for life (a digest of
// the calendar, its Num and its creation), so a creation whose answer was lost is never
// doubled. Called by the calendar window's "Synchroniser" when "UseGoogleAccount" is ticked.
namespace orv::google {

// The start of the date window; unset (invalid) at program start, set to 01/01/1900 when
// the Google account changes. Written only by the run.
QDateTime& dateMinSynchro();

void syncEvents();

// The Google id of a local event: 32 lower-case hex digits.
QString localEventGoogleId(const QString& calendarId, qint32 num, const QDateTime& created);

// The notice shown by the first run that finds no link.
inline const QString kNoticeLiens = QStringLiteral(
    "Attention, les évènements créés sur l'agenda Google ne sont pas liés aux sociétés.\r\n"
    "Vous pouvez recréer le lien à partir de la fiche de l'évènement (depuis l'onglet planning)");
inline const QString kFooterSynchro = QStringLiteral("Synchro agenda Google");

}
