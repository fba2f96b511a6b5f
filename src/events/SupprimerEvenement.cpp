/*
 * Deletes an event or marks it as done, then tells the windows concerned to show the change. In
 * both operations the base is written first; a failure there is reported and ends the work before
 * any view is refreshed. The views are reached through the hooks of eventViews(), chosen by which
 * windows are visible, which day they show and which company card is open.
 */
#include "events/AgendaOutlook.h"
#include "events/EventDbSupport.h"
#include "events/EventParsers.h"
#include "events/EventStore.h"
#include "events/EventText.h"
#include "events/EventViews.h"

#include "database/SharedDatabase.h"
#include "events/FormActionFields.h"
#include "shared/Clock.h"
#include "shared/Helpers.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysAgendas.h"
#include "shared/TextForms.h"

namespace orv {

namespace {

// The views that show events of that company and day, after a change.
void refreshDayViews(const QString& jour)
{
    EventViewHooks& views = eventViews();
    // The day is compared as text, so it must be written exactly as the window's Dt field holds
    // it.
    if (FormVisible(fields::FormJourCalendrier::Window) &&
        state().fieldText(fields::FormJourCalendrier::Dt) == jour)
        callView(views.refreshDayWindow);
    if (FormVisible(fields::FormListeActions::Window)) {
        // Without a real date no single day can be refreshed, so the whole panel is rebuilt.
        if (EstDate(jour))
            callView(views.refreshActionsPanelDay, eventdb::readDayText(jour));
        else
            callView(views.rebuildActionsPanel);
    }
}

bool companyCardConcerned(qint32 numSoc)
{
    const std::optional<qint32> card = eventdb::companyCardNum();
    // An event without a company (0) concerns whichever company card is open: with card 12 open,
    // events of company 12 or 0 match and those of 15 do not. With no card number the answer is
    // false.
    return card && (*card == numSoc || (numSoc == 0 && *card > 0));
}

}  // namespace

// Returns false for event number 0 or a failure of the base. A refusal at the question returns
// true, so true means that nothing failed, not that the row is gone.
bool SupprimerEvenement(qint32 numEvt, qint32 numSoc, const QString& jourIn, const QString& texte)
{
    if (numEvt == 0) {
        AfficherMessage(
            QStringLiteral("Cet évènement n'est pas valide, il ne peut être supprimé"), 0);
        return false;
    }
    if (AfficherMessage(QStringLiteral("Confirmez-vous la suppression de cet évènement ?"), 4) !=
        ReponseOui)
        return true;

    EventViewHooks& views = eventViews();
    if (FormVisible(fields::FormAction::Window))
        callView(views.hideEventCard);
    // Keeps the date part alone: "dd/mm/yyyy hh:mm" becomes "dd/mm/yyyy", the form the views are
    // compared with.
    const QString jour = jourIn.left(10);

    // The row goes first: its calendar item is removed only once the row is gone, and its
    // text (which names the item) is read before.
    const QString failure = QStringLiteral("Cet évènement n'a pas pu être supprimé");
    Database db = eventdb::openSharedBase();
    if (db.isNull()) {
        // The error is read from the shared base, since the null handle received here is not an
        // opened one.
        eventdb::reportFailure(QStringLiteral("SupprimerEvenement"), BaseCommune().lastError(),
                               failure);
        return false;
    }
    QString detail;
    QDateTime dateEvenement;
    {
        // The inner block ends the recordset's life before the Delete runs on the same row.
        Recordset rs = db.openRecordset(
            QStringLiteral("Select Detail, DateEvenement from Evenements where Num = ?"), {numEvt}, ReadOnly);
        if (rs.isOpen() && !rs.error().isError() && !rs.Eof()) {
            detail = rs.text(QStringLiteral("Detail"));
            dateEvenement = rs.toDateTime(QStringLiteral("DateEvenement"));
        }
    }
    // The number of rows is not checked, so an event already deleted elsewhere counts as deleted;
    // MarquerEffectue is stricter.
    if (!db.execute(QStringLiteral("Delete from Evenements where Num = ?"), {numEvt})) {
        eventdb::reportFailure(QStringLiteral("SupprimerEvenement"), db.lastError(), failure);
        return false;
    }
    if (readSetting(keys::MAJOutlook))
        SupprimerRendezVousDe(detail, dateEvenement);

    if (companyCardConcerned(numSoc))
        callView(views.rebuildCompanyFollowUp);
    const QString upper = texte.toUpper();
    // A deletion can only take a series away, so an empty list needs no reload.
    if (!Recurrents().isEmpty() && (upper.contains(u" TOUS LES ") || upper.contains(u" CHAQUE ")))
        ChargerRecurrents();
    refreshDayViews(jour);
    if (FormVisible(fields::FormNewCal::Window))
        callView(views.calendarEventChanged, numEvt);
    // Comes after the follow-up tree is rebuilt, because the hook looks in that tree for pending
    // actions that remain. An absent card number never equals numSoc.
    if (eventdb::companyCardNum() == numSoc)
        callView(views.clearCompanyPendingIfDone, numSoc, true);
    return true;
}

// Adds a line with the date and the user to the event's text. The update takes one of four forms,
// depending on whether there is a company, a text from the caller and a valid day.
bool MarquerEffectue(qint32 numEvt, qint32 numSoc, const QString& jourIn, const QString& texte)
{
    const QString jour = jourIn.left(10);
    const QString line = Traduire(QStringLiteral("Tâche exécutée le")) + QLatin1Char(' ') +
                         DateDuJour() + QLatin1Char(' ') + Traduire(QStringLiteral("par")) +
                         QLatin1Char(' ') + state().Utilisateur;
    const QString appended = QStringLiteral(" \r\n") + line;
    const QString failure =
        QStringLiteral("Cet évènement n'a pas pu être marqué comme effectué.");

    Database db = eventdb::openSharedBase();
    if (db.isNull()) {
        eventdb::reportFailure(QStringLiteral("MarquerEffectue"), BaseCommune().lastError(),
                               failure);
        return false;
    }
    bool ok;
    // With a company and a text, the caller's text replaces the stored one; the other forms append
    // to what the base holds.
    if (!texte.isEmpty() && numSoc > 0) {
        ok = db.execute(
            QStringLiteral("Update Evenements set Detail = ? where NumSoc = ? and Num = ?"),
            {texte + QStringLiteral("\r\n") + line, numSoc, numEvt});
    } else if (numSoc > 0) {
        ok = db.execute(QStringLiteral("Update Evenements set Detail = Detail & ? where NumSoc = "
                                       "? and Num = ?"),
                        {appended, numSoc, numEvt});
    } else if (EstDate(jour)) {
        // The day runs from its midnight up to, but not including, the next one, so 23:59:59 still
        // matches. An event moved to another day in the meantime matches no row and is reported as
        // a failure.
        const QDate day = eventdb::readDayText(jour);
        ok = db.execute(QStringLiteral("Update Evenements set Detail = Detail & ? where Num = ? "
                                       "and DateEvenement >= ? and DateEvenement < ?"),
                        {appended, numEvt, QDateTime(day, QTime(0, 0)),
                         QDateTime(day.addDays(1), QTime(0, 0))});
    } else {
        ok = db.execute(QStringLiteral("Update Evenements set Detail = Detail & ? where Num = ?"),
                        {appended, numEvt});
    }
    // A statement that found no row has marked nothing: that is no success either.
    if (ok && db.rowsAffected() < 1) {
        // The error is placed in the base object so that the common failure path below picks it up
        // like any other.
        db.setLastError(DbError::make(DbErr::NoCurrentRecord,
                                      QStringLiteral("L'évènement n'existe plus.")));
        ok = false;
    }
    // An undated task gets the moment of its completion as its date, cut to whole seconds. This
    // runs only once the text has been marked.
    if (ok && jour == kJourSansDate && numEvt > 0) {
        const QDateTime now = Clock::now();
        ok = db.execute(QStringLiteral("Update Evenements set DateEvenement = ? where Num = ?"),
                        {QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(),
                                                     now.time().second())),
                         numEvt});
    }
    if (!ok) {
        // Copied before the base is closed, so that the report does not depend on a closed handle.
        const DbError error = db.lastError();
        db.close();
        eventdb::reportFailure(QStringLiteral("MarquerEffectue"), error, failure);
        return false;
    }
    db.close();

    EventViewHooks& views = eventViews();
    if (companyCardConcerned(numSoc))
        callView(views.rebuildCompanyFollowUp);
    refreshDayViews(jour);
    // False leaves the category's mark out of it; a deletion passes true. As there, the follow-up
    // tree must have been rebuilt first.
    if (eventdb::companyCardNum() == numSoc)
        callView(views.clearCompanyPendingIfDone, numSoc, false);
    return true;
}

}
