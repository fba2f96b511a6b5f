/*
 * Writes the event card back to the base: Valider creates or updates the event, Realise marks it
 * done and Supprimer deletes it. Each returns a Suite telling the window whether to close. Valider
 * tidies and checks the fields, writes the changed columns, and only after a successful write goes
 * on to the Outlook export and the refresh of the open windows. Those windows are reached through
 * the hooks of eventViews() and agendaHooks().
 */
#include "agenda/AgendaHooks.h"

#include "shared/Seams.h"
#include "agenda/CarteAction.h"

#include "database/SharedDatabase.h"
#include "database/SqlDate.h"
#include "database/SqlDialect.h"
#include "events/AgendaOutlook.h"
#include "events/EventParsers.h"
#include "events/EventStore.h"
#include "events/EventText.h"
#include "events/EventViews.h"
#include "events/FormActionFields.h"
#include "shared/Clock.h"
#include "shared/FormCVFields.h"
#include "shared/FormProspectFields.h"
#include "shared/Helpers.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysAgendas.h"
#include "shared/TextForms.h"
#include "users/Rights.h"

// The save, the completion and the deletion of the event card's row.
namespace orv::agenda {

AgendaHooks& agendaHooks()
{
    // Built on the first call, so the hooks exist whatever the order in which static objects are
    // initialised.
    static AgendaHooks h;
    return h;
}

namespace {

// "14h" -> "14:00", "9" -> "9:00", "9h30" -> "9:30", as the card always tidied its time.
QString heureRangee(QString h)
{
    h.replace(QLatin1Char('h'), QLatin1Char(':'));
    h.replace(QLatin1Char('H'), QLatin1Char(':'));
    h.remove(QLatin1Char(' '));
    // Minutes are added only to a value above 0. The order of the two tests matters: "9h" is "9:"
    // here and becomes "9:00", whereas testing the length first would give "9::00".
    if (ValeurNumerique(h) > 0) {
        if (h.endsWith(QLatin1Char(':')))
            h += QStringLiteral("00");
        if (h.size() <= 2)
            h += QStringLiteral(":00");
    }
    return h;
}

QString textePrepare(QString t)
{
    // Valider compares the result with the card's text to know whether the analysis must run
    // again.
    t = t.trimmed();
    t.replace(QLatin1Char('"'), QLatin1Char('\''));
    for (int passe = 0; passe < 2; ++passe)
        replaceAll(t, u"\r\n\r\n\r\n", u"");
    return t;
}

void suiviCandidat(const QString& numSoc)
{
    // The candidate's follow-up is rebuilt only when its window is visible and shows this same
    // company; the numbers are compared as text.
    if (FormVisible(fields::FormCV::Window) && state().fieldText(fields::FormCV::NumSoc) == numSoc)
        callView(eventViews().rebuildCandidateFollowUp);
}

const QString kEchecEnregistrement = QStringLiteral("L'évènement n'a pas pu être enregistré");

// An event's column as the card names it, for the question about a field another
// workstation changed.
QString libelleChampEvenement(const QString& colonne)
{
    if (colonne == QLatin1String("Detail"))
        return QStringLiteral("Action");
    if (colonne == QLatin1String("Utilisateur"))
        return QStringLiteral("Pour");
    if (colonne == QLatin1String("DateEvenement"))
        return QStringLiteral("Date");
    if (colonne == QLatin1String("NumSoc"))
        return QStringLiteral("Société");
    return colonne;
}

}  // namespace

// Gives the values the row should hold; the save compares them with those kept by AfficherItem.
// The time is tidied again here, which changes nothing when Valider has already done it.
ValeursColonnes CarteAction::colonnesEvenement() const
{
    ValeursColonnes c{{QStringLiteral("NumSoc"), numSoc.toInt(), {}},
                      {QStringLiteral("Detail"), texteAvecMarqueur(), {}},
                      {QStringLiteral("Utilisateur"), utilisateur, {}}};
    // An information is dated by its creation.
    if (nature == Information) {
        // jourJ and heure play no part for an information, which is why Valider accepts one whose
        // day or time can't be read.
        c.append({QStringLiteral("DateEvenement"), QVariant(), QStringLiteral("DateCreationEvt")});
    } else {
        const QString h = heureRangee(heure);
        const QDate jour = readEventDate(jourJ);
        // An empty time is stored as midnight.
        const QTime temps = h.isEmpty() ? QTime(0, 0) : readEventTime(h);
        c.append({QStringLiteral("DateEvenement"), QDateTime(jour, temps), {}});
    }
    return c;
}

// Saves the card. A new event goes to CreerEvenement and ends there; an existing one is tidied,
// checked, written, then followed by the refreshes. It returns Garder when a field is invalid or
// the write fails, so that the user's text is not lost.
Suite CarteAction::Valider()
{
    // A new card without text creates nothing, and an existing event that was not edited is not
    // written.
    if (num.isEmpty() && texteAction.isEmpty())
        return Suite::Fermer;
    if (!num.isEmpty() && !modifie)
        return Suite::Fermer;

    if (num.isEmpty()) {
        // The engine reads the assignee from the card while it is shown.
        publier();
        // The steps below all work on an existing row through num, which is empty here.
        CreerEvenement(texteAction, numSoc.toInt(), jourJ);
        return Suite::Fermer;
    }

    heure = heureRangee(heure);
    const QString prepare = textePrepare(texteAction);
    // The analysis can deduce other fields from the text, so it runs before the day and the time
    // are read and checked.
    if (prepare != texteAction) {
        texteAction = prepare;
        analyser();
    }
    // An event without a day falls on today. This can change nature through the day rules, hence
    // its place before the test on nature.
    if (jourJ.isEmpty())
        setJourJ(shortDateText(Clock::today()));

    // A day or a time the base would refuse is reported before anything is written, and
    // the card stays open with the user's text.
    const QDate jour = readEventDate(jourJ);
    const QTime temps = heure.isEmpty() ? QTime(0, 0) : readEventTime(heure);
    if (nature != Information && (!jour.isValid() || !temps.isValid())) {
        AfficherMessage(!jour.isValid() ? QStringLiteral("La date de l'évènement n'est pas valide (%1)").arg(jourJ)
                                        : QStringLiteral("L'heure de l'évènement n'est pas valide (%1)").arg(heure),
                        0);
        return Suite::Garder;
    }
    // Cleared before the write; each failure exit below sets it again, otherwise the next Valider
    // would close the card without saving.
    modifie = false;

    Database db = OuvrirBase();
    bool ok = !db.isNull();
    DbError e;
    if (ok) {
        BaseCommune() = db;
        // Only what was changed on the card since it was shown: another workstation's change
        // of the other columns stays, and one it made to a field changed here too is asked
        // about.
        const ValeursChargees::Resultat r =
            chargees.enregistrer(db, QStringLiteral("Evenements"), num.toInt(), colonnesEvenement(), QStringLiteral("Num = ?"),
                                 {num.toInt()}, libelleChampEvenement, sujetFiche(QStringLiteral("Action du"), jourJ));
        ok = r.ecrit;
        // A row that no longer exists gets an error of its own, so that the failure branch below
        // has a number and a text to log and show.
        e = r.ligneAbsente ? DbError::make(DbErr::NoCurrentRecord, dbErrorText(DbErr::NoCurrentRecord)) : r.erreur;
        // The card takes the values of the other workstation the user chose.
        for (const ValeurColonne& v : r.reprises) {
            if (v.colonne == QLatin1String("Detail")) {
                texteAction = v.valeur.toString();
                analyser();
            } else if (v.colonne == QLatin1String("Utilisateur")) {
                utilisateur = v.valeur.toString();
            } else if (v.colonne == QLatin1String("NumSoc")) {
                numSoc = QString::number(v.valeur.toLongLong());
            } else if (v.colonne == QLatin1String("DateEvenement")) {
                const QDateTime d = v.valeur.toDateTime();
                setJourJ(d.date().toString(QStringLiteral("dd/MM/yyyy")));
                // Mirrors colonnesEvenement, where an empty time is stored as midnight: midnight
                // comes back as an empty time.
                heure = d.time() == QTime(0, 0) ? QString() : d.toString(QStringLiteral("HH:mm"));
            }
        }
    } else if (serveurInjoignable()) {
        // Told by the opening: the card keeps the user's text, to be saved again.
        modifie = true;
        return Suite::Garder;
    }
    if (!ok) {
        // No error from the save itself: it is taken from the shared connection if the base did
        // not open, otherwise from the connection in use.
        if (!e.isError())
            e = db.isNull() ? BaseCommune().lastError() : db.lastError();
        JournaliserErreur(QStringLiteral("FormAction.Valider"), e.number, e.description);
        // A lost server leaves here, before the message about the failed save.
        if (notePerteServeur(e)) {
            modifie = true;
            return Suite::Garder;
        }
        AfficherMessage(kEchecEnregistrement + (e.description.isEmpty() ? QString()
                                                                        : QStringLiteral(" (") + e.description +
                                                                              QLatin1Char(')')),
                        0);
        modifie = true;
        return Suite::Garder;
    }
    // The row of an information took its creation date, so the card's day is brought in line
    // before the tests below use it.
    const QDateTime creation = readRegionalDateTime(creeLe);
    if (nature == Information && creation.isValid())
        setJourJ(shortDateText(creation.date()));

    EventViewHooks& v = eventViews();
    const qint32 carte = state().fieldText(fields::FormProspect::Num).toInt();
    const QDate jourFinal = readEventDate(jourJ);
    if (carte > 0) {
        // Only a day after today marks the company as pending; an event of today or earlier, or
        // without a readable day, asks for the mark to be cleared if all is done.
        if (jourFinal.isValid() && jourFinal > Clock::today())
            callView(v.markCompanyPending, carte);
        else
            callView(v.clearCompanyPendingIfDone, carte, false);
    }

    const QDateTime moment(jourFinal, heure.isEmpty() ? QTime(0, 0) : readEventTime(heure));
    // True when the event falls after its creation. Created at 09:30, an event of the same day at
    // 14:00 counts, but one without a time doesn't, since it is taken as midnight.
    const bool programme = creation.isValid() && jourFinal.isValid() &&
                           (jourFinal > creation.date() ||
                            (jourFinal == creation.date() && moment.time() > creation.time()));
    const QString& courant = state().Utilisateur;
    if (readSetting(keys::MAJOutlook) && programme) {
        // The current user has handed their event to someone else. The save above stored the text
        // with its calendar marker, so after the export call the marker is dropped from the card
        // and the row's text is written again without it.
        if (utilisateurOrigine == courant && utilisateur != courant) {
            ExporterEvtOutlook(num.toInt(), true);
            marqueurOutlook.clear();
            Database d2 = OuvrirBase();
            if (!d2.isNull())
                d2.execute(QStringLiteral("Update Evenements set Detail = ? where Num = ?"),
                           {sansMarqueurOutlook(texteAction), num.toInt()});
        } else if (utilisateur == courant || utilisateur == u"Tous") {
            ExporterEvtOutlook(num.toInt(), false);
        }
    }

    if (!societe.isEmpty()) {
        // Also true when the prospect window shows the company the event had when loaded, so an
        // event moved to another company disappears from the former one's follow-up.
        if (state().fieldText(fields::FormProspect::Num) == numSoc ||
            state().fieldText(fields::FormProspect::RaisonSociale) == societeOrigine)
            callView(v.rebuildCompanyFollowUp);
    }
    const QString haut = NormaliserMajuscules(texteAction);
    // Recurring events are reloaded when the text announces a repetition, as "Appeler chaque
    // lundi" does through CHAQUE, and the day is still to come. The first 10 characters hold a
    // dd/MM/yyyy day.
    if ((haut.contains(u"TOUS LES") || haut.contains(u"CHAQUE")) && readEventDate(jourJ.left(10)) > Clock::today())
        ChargerRecurrents();
    if (FormVisible(fields::FormJourCalendrier::Window))
        callView(v.refreshDayWindow);
    if (FormVisible(fields::FormListeActions::Window) && programme) {
        callView(v.refreshActionsPanelDay, jourFinal);
        // The panel stands on the day the event had when loaded: its list is refreshed as well,
        // since the event may have left that day.
        if (state().fieldText(fields::FormListeActions::DateEnCours) == generalDateText(dateOrigine).left(10))
            callView(agendaHooks().actualiserListePanneau);
    }
    if (FormVisible(fields::FormNewCal::Window))
        callView(v.calendarEventChanged, num.toInt());
    suiviCandidat(numSoc);
    return Suite::Fermer;
}

// An event without a number, not yet saved, is not marked, yet the card closes. The text is passed
// with its calendar marker, which the shown text lacks.
Suite CarteAction::Realise()
{
    if (num.toInt() > 0)
        MarquerEffectue(num.toInt(), numSoc.toInt(), jourJ, texteAvecMarqueur());
    suiviCandidat(numSoc);
    return Suite::Fermer;
}

// Deletes one event, or, for a row written by a process run, all rows of the company with the same
// marker. A card that was never saved stays open; a user without right 3 gets a message and the
// card closes.
Suite CarteAction::Supprimer()
{
    if (num.isEmpty())
        return Suite::Garder;
    if (!ADroit(3)) {
        AfficherMessage(QStringLiteral("Vous n'avez les autorisations pour effectuer cette action."), 0);
        return Suite::Fermer;
    }
    const qsizetype p = texteAction.indexOf(u"automatique (PRC");
    if (p < 0) {
        // An ordinary event: SupprimerEvenement does the deletion, and only the candidate's
        // follow-up is refreshed from here.
        SupprimerEvenement(num.toInt(), numSoc.toInt(), jourJ, QString());
        suiviCandidat(numSoc);
        return Suite::Fermer;
    }
    // A process run's row goes with the rows of its company that carry the same marker.
    EventViewHooks& v = eventViews();
    callView(v.hideEventCard);
    // 12 is the length of "automatique " with its space, so the marker starts at the parenthesis:
    // "automatique (PRC45) du jour" gives "(PRC45)".
    QString marqueur = texteAction.mid(p + 12);
    const qsizetype fin = marqueur.indexOf(QLatin1Char(')'));
    if (fin >= 0)
        marqueur.truncate(fin + 1);
    Database db = OuvrirBase();
    if (!db.isNull()) {
        BaseCommune() = db;
        // The closing parenthesis is part of the pattern, so deleting "(PRC4)" spares the rows of
        // "(PRC45)". NumSoc keeps the deletion within this company. A failure is logged and the
        // refreshes below still run.
        if (!db.execute(QStringLiteral("Delete from Evenements where NumSoc = ? and Detail like ?"),
                        {numSoc.toInt(), QLatin1Char('*') + escapeLikeText(marqueur) + QLatin1Char('*')}))
            JournaliserErreur(QStringLiteral("FormAction.Supprimer"), db.lastError().number,
                              db.lastError().description);
    }
    if (numSoc == u"-1")
        return Suite::Fermer;
    if (state().fieldText(fields::FormProspect::Num) == numSoc)
        callView(v.rebuildCompanyFollowUp);
    // The deleted rows may be several, so the recurring events are reloaded and each visible view
    // is refreshed, as after a save.
    ChargerRecurrents();
    if (FormVisible(fields::FormJourCalendrier::Window))
        callView(v.refreshDayWindow);
    const QDate jour = readEventDate(jourJ);
    if (FormVisible(fields::FormListeActions::Window) && jour.isValid())
        callView(v.refreshActionsPanelDay, jour);
    if (FormVisible(fields::FormNewCal::Window))
        callView(v.calendarEventChanged, num.toInt());
    suiviCandidat(numSoc);
    return Suite::Fermer;
}

void AgendaHooks::seams(SeamList& l) const
{
    // Each hook is listed under its own name; a hook added to AgendaHooks needs its line here to
    // appear in the list.
    l.add("actualiserListePanneau", actualiserListePanneau);
    l.add("imprimerEvenement", imprimerEvenement);
    l.add("imprimerJournee", imprimerJournee);
    l.add("mailConfirmation", mailConfirmation);
}

namespace {
// The constant exists for its initialiser, which registers the hooks when the program starts. The
// lambda fetches agendaHooks() when it is called, so it lists the hooks as they are set at that
// moment.
const bool seamsAgendaHooks = registerSeams("agendaHooks", [](SeamList& l) { agendaHooks().seams(l); });
}

}
