#include "events/AgendaOutlook.h"
#include "events/EventDbSupport.h"
#include "events/EventParsers.h"
#include "events/EventStore.h"
#include "events/EventText.h"
#include "events/EventViews.h"

#include "database/SharedDatabase.h"
#include "events/FormActionFields.h"
#include "shared/Clock.h"
#include "shared/FormCVFields.h"
#include "shared/Helpers.h"
#include "shared/MessageBox.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysAgendas.h"
#include "shared/TextForms.h"
#include "shared/Triggers.h"
#include "users/Rights.h"

namespace orv {

namespace {

QDateTime nowToTheSecond()
{
    const QDateTime now = Clock::now();
    return QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
}

// The owner of a new event: the name written after "@" at the start of the text (in proper
// case; none when the text is that name alone), else the assignee of the visible event card,
// else the current user.
QString ownerOf(const QString& texte)
{
    if (texte.startsWith(u'@')) {
        // The search form drops the "@": the name is as long as its first word.
        const qsizetype p = NormaliserMajuscules(texte).indexOf(u' ');
        if (p < 0)
            return {};
        return NomPropre(QStringView(texte).mid(1, p));
    }
    if (FormVisible(fields::FormAction::Window))
        return state().fieldText(fields::FormAction::Utilisateur);
    return state().Utilisateur;
}

void addCollectiveEntry(qint32 num, const QString& caption)
{
    QStringList captions = MenuEvenementCollectif();
    QString collectifs = Collectifs();
    if (captions.value(0) == u"Evt") {
        captions[0] = caption;
        collectifs = QLatin1Char(' ') + QString::number(num);
    } else {
        captions.append(caption);
        collectifs += QLatin1Char(' ') + QString::number(num);
    }
    state().setField(fields::Principale::MenuEvenementCollectif, captions);
    state().setField(fields::Principale::Collectifs, collectifs);
    callView(eventViews().collectiveMenuChanged);
}

}  // namespace

qint32 CreerEvenement(const QString& texte, qint32 numSoc, const QString& jour)
{
    // 1. Right 2: creating and changing events.
    if (!ADroit(2)) {
        AfficherMessage(QStringLiteral(
                            "Vous n'avez pas les droits suffisants pour effectuer cette action"),
                        0);
        return 0;
    }

    // 2. The company the text names.
    if (numSoc == 0) {
        bool ok = true;
        const qint32 found = SocieteDansTexte(texte, &ok);
        if (ok)
            numSoc = found;
    }

    // 3. The base.
    Database db = eventdb::openSharedBase();

    // 5. Day and time.
    const QString heure = HeureDepuisTexte(texte);
    QString d;
    if (sansHeure(heure)) {
        const QDate cardDay = EstDate(jour) ? eventdb::readDayText(jour) : QDate();
        d = cardDay.isValid() ? shortDateText(cardDay) : DateDepuisTexte(texte);
        if (readSetting(keys::UseGoogleAccount)) {
            const QDate day = readEventDate(d, true);
            if (day.isValid() && day > Clock::today())
                d += QLatin1Char(' ') + CreneauLibre(day);
        }
    } else {
        d = DateDepuisTexte(texte) + QLatin1Char(' ') + heure;
    }

    // 6. Dates of the row. A day the readers could not make a date of is today; a time
    // that is no time of day ("25h") leaves the day alone.
    const QDateTime creation = nowToTheSecond();
    const qsizetype space = d.indexOf(u' ');
    QDate day = readEventDate(space < 0 ? d : d.left(space), true);
    if (!day.isValid())
        day = Clock::today();
    QTime time = space < 0 ? QTime(0, 0) : readEventTime(QStringView(d).mid(space + 1));
    if (!time.isValid())
        time = QTime(0, 0);
    QDateTime dateEvenement(day, time);
    if (dateEvenement == QDateTime(Clock::today(), QTime(0, 0)))
        dateEvenement = creation;

    // 7. Owner.
    QString owner = ownerOf(texte);

    // 8, 9. A scheduled entry keeps the day it was typed in a header.
    const bool scheduled = d != kJourSansDate && dateEvenement > creation.addSecs(864);
    QString detail = texte;
    if (scheduled)
        detail = Traduire(QStringLiteral("Le")) + QLatin1Char(' ') + DateDuJour() +
                 QLatin1Char(' ') + Traduire(kVousAvezEcrit.toString()) +
                 QStringLiteral("\r\n") + texte;

    // 10. Long engagements go to the planning.
    if (DureeDepuisTexte(texte) > 1000)
        owner = kUtilisateurPlanning.toString();

    // 11. The row; its key comes from the insert.
    qint32 num = 0;
    if (db.isNull()) {
        eventdb::reportFailure(QStringLiteral("CreerEvenement"),
                               BaseCommune().lastError(),
                               QStringLiteral("L'évènement n'a pas pu être enregistré."));
        return 0;
    }
    if (!db.execute(QStringLiteral("Insert into Evenements (NumSoc, DateEvenement, "
                                   "DateCreationEvt, Utilisateur, Detail) values (?, ?, ?, ?, ?)"),
                    {numSoc, dateEvenement, creation, owner, detail})) {
        eventdb::reportFailure(QStringLiteral("CreerEvenement"), db.lastError(),
                               QStringLiteral("L'évènement n'a pas pu être enregistré."));
        return 0;
    }
    num = qint32(db.lastInsertId());
    if (num <= 0) {
        eventdb::reportFailure(QStringLiteral("CreerEvenement"), db.lastError(),
                               QStringLiteral("L'évènement n'a pas pu être enregistré."));
        return 0;
    }

    EventViewHooks& views = eventViews();
    // 12. Company card.
    if (eventdb::companyCardNum() == numSoc)
        callView(views.rebuildCompanyFollowUp);
    // 13. Day window.
    if (FormVisible(fields::FormJourCalendrier::Window))
        callView(views.refreshDayWindow);
    // 14. Collective events of the contact menu.
    const QString type = TypeActionDepuisTexte(texte);
    if (type == u"Evènement" || type == u"Réunion" || type == u"Formation")
        addCollectiveEntry(num, d + QStringLiteral(" - ") + type);
    // 15. Undated tasks.
    const bool panel = FormVisible(fields::FormListeActions::Window);
    if (d == kJourSansDate && panel)
        callView(views.reloadUndatedTasks);
    // 16. Scheduled events. The day panel lists every row dated after its creation, one due
    // within the next quarter of an hour too: its day is refreshed for each of them, or the
    // panel would show the row only once closed and opened again.
    if (scheduled && readSetting(keys::MAJOutlook))
        ExporterEvtOutlook(num, false);
    if (panel && d != kJourSansDate && dateEvenement > creation) {
        const QString upper = texte.toUpper();
        if (scheduled && (upper.contains(u"TOUS LES") || upper.contains(u"CHAQUE"))) {
            ChargerRecurrents();
            callView(views.rebuildActionsPanel);
        } else {
            callView(views.refreshActionsPanelDay, dateEvenement.date());
        }
    }
    if (scheduled)
        callView(views.markCompanyPending, numSoc);
    // 17. Calendar.
    if (FormVisible(fields::FormNewCal::Window))
        callView(views.calendarEventChanged, num);
    // 18. Candidate card.
    if (FormVisible(fields::FormCV::Window) &&
        state().fieldInt(fields::FormCV::NumSoc, -2) == numSoc) {
        callView(views.rebuildCandidateFollowUp);
        const QString label = state().fieldText(QStringLiteral("FormCV.LibelleFree4")).toLower();
        if ((label.contains(u"commentaire") || label.contains(u"notes") ||
             label.contains(u"remarque")) &&
            ValeurNumerique(state().fieldText(fields::FormCV::Free4)) > 0) {
            const QString notes = DateDuJour() + QStringLiteral(" : ") + texte;
            state().setField(fields::FormCV::Free4, notes);
            callView(views.setCandidateNotes, notes);
        }
    }
    // 19. Processes watching typed texts.
    contexteDeclencheur().NumSocDeclencheur = numSoc;
    DeclencherProcessus(6, texte);
    return num;
}

}
