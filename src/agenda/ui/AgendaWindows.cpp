/*
 * Connects the agenda's windows to the rest of the program and holds the event card openers that
 * need several steps in a set order. installAgendaWindows fills the event engine's hooks, the
 * window registry and one interactive start step with small functions. The hooks that refresh or
 * hide look up the current window at the moment of the call and do nothing when there is none, so
 * callers need not know what is open. The event card openers go through nouvelleFormAction, which
 * replaces the card already there.
 */
#include "agenda/ui/AgendaWindows.h"

#include "agenda/ui/FormAction.h"
#include "agenda/ui/FormJourCalendrier.h"
#include "agenda/ui/FormListeActions.h"
#include "agenda/ui/FormNewCal.h"
#include "companies/FenetresSocietes.h"
#include "events/EventViews.h"
#include "events/FormActionFields.h"
#include "shared/Clock.h"
#include "shared/Helpers.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/Seams.h"
#include "shell/CommandModes.h"
#include <QPlainTextEdit>
#include <QPointer>
#include "shell/ui/Navigation.h"
#include "shell/ui/Principale.h"

namespace orv::agenda {

// The fields go straight into the card and one afficher() at the end draws them. A company number
// of 0 or below becomes "-1", an empty user falls back to the current one, and an empty day leaves
// the date of the fresh card alone.
void ouvrirNouvelleFiche(const EventViewHooks::NewEventCard& n)
{
    FormAction* f = nouvelleFormAction();
    CarteAction& c = f->carte();
    c.numSoc = QString::number(n.numSoc <= 0 ? -1 : n.numSoc);
    c.societe = n.societe;
    c.utilisateur = n.utilisateur.isEmpty() ? state().Utilisateur : n.utilisateur;
    if (!n.jourJ.isEmpty())
        c.setJourJ(n.jourJ);
    // The text is set last: its analysis reads the fields above.
    c.setTexteAction(n.texte);
    f->afficher();
    f->texte()->setFocus();
    f->texte()->moveCursor(QTextCursor::End);
}

void ouvrirFicheEvenement(qint32 numEvt, qint32 numSoc, const QString& societe)
{
    // Closing deletes the card later, from the event loop, so after a failed AfficherItem the
    // pointer may still be set while the window is hidden. Hence the guarded pointer and the two
    // tests below.
    QPointer<FormAction> f = nouvelleFormAction();
    f->AfficherItem(numEvt);
    // A card that found no event has closed itself.
    if (!f || f->isHidden())
        return;
    // Bound only once the event is loaded; AfficherItem has already drawn the card, so a second
    // afficher() is needed to show the company.
    f->carte().numSoc = QString::number(numSoc);
    f->carte().societe = societe;
    f->afficher();
}

void amenerEcranSocietes()
{
    Principale* p = principale();
    if (!p) {
        state().setField(fields::Principale::EcranEnCours, QStringLiteral("0"));
        return;
    }
    p->setEcranEnCours(0);
    if (const EcranPrincipal* e = ecranPrincipal(0); e && e->amenerDevant)
        e->amenerDevant(p->zone());
}

void installAgendaWindows()
{
    EventViewHooks& v = eventViews();
    installSeam(v.refreshDayWindow, [] {
        if (FormJourCalendrier* f = formJourCalendrier())
            f->ActualiserActions();
    });
    installSeam(v.reloadUndatedTasks, [] {
        if (FormListeActions* p = formListeActions())
            p->ActualiserTaches2030();
    });
    installSeam(v.rebuildActionsPanel, [] {
        if (FormListeActions* p = formListeActions())
            p->ActualiserTout();
    });
    installSeam(v.refreshActionsPanelDay, [](const QDate& jour) {
        if (FormListeActions* p = formListeActions())
            p->ActualiserJour(jour);
    });
    installSeam(v.hideEventCard, [] {
        if (FormAction* f = formAction())
            f->hide();
    });
    installSeam(v.openNewEventCard, ouvrirNouvelleFiche);
    installSeam(v.openEventCard, [](qint32 num) { nouvelleFormAction()->AfficherItem(num); });
    installSeam(v.openDayWindow, [](const QDate& jour) { ouvrirFormJourCalendrier(jour); });

    installFormNewCal();
    // A company or category deletion unloads the day window: its lines may name what is gone.
    installSeam(fenetresSocietes().fermerFormJourCalendrier, [] {
        if (FormJourCalendrier* f = formJourCalendrier())
            f->close();
    });

    enregistrerFenetre(fields::FormAction::Window, [] { nouvelleFormAction(); },
                       panneaux::EntreePanneau(QStringLiteral("creer-evenement"), 1, QStringLiteral("Créer un évènement")).avecNumero(5));
    enregistrerFenetre(fields::FormListeActions::Window, [] { ouvrirFormListeActions(); });
    // Today is read when the window is opened, not at registration, so a program left running past
    // midnight opens on the new day.
    enregistrerFenetre(fields::FormJourCalendrier::Window, [] { ouvrirFormJourCalendrier(Clock::today()); },
                       panneaux::EntreePanneau(QStringLiteral("evenements-jour"), 1, QStringLiteral("Evènements de la journée"))
                           .avecNumero(15));

    registerCommandStep(ModeCommande::Interactif, etape_interactive::ListesLibres + 5,
                        QStringLiteral("FormListeActions"), [] {
                            Principale* w = principale();
                            if (w && w->assezLargePourPanneau())
                                ouvrirFormListeActions();
                        });
}

}
