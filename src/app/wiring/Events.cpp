/*
 * Connects the alerts, the alert popup and the loading of events to the telephony, the shell, the
 * settings and the start steps. The hooks act when another module calls them, while the registered
 * steps run in the automatic or interactive mode they name. Settings are read inside the lambdas,
 * so each run follows their current value.
 */
#include "app/Composition.h"

#include "events/AgendaOutlook.h"
#include "events/Alertes.h"
#include "events/EventParsers.h"
#include "events/EventStore.h"
#include "events/PopupAlerte.h"
#include "events/ui/FormPopupMail.h"
#include "shared/Dialing.h"
#include "shared/ProgramState.h"
#include "shared/Seams.h"
#include "shared/settings/KeysAgendas.h"
#include "shared/settings/KeysPoste.h"
#include "shell/CommandModes.h"
#include "shell/ShellServices.h"
#include "shell/ui/Principale.h"
#include "users/ParametresHooks.h"

namespace orv {

void wireEvents()
{
    installFormPopupMail();
    // An incoming call shows in the alert popup, and none is shown while it is on screen.
    installSeam(telephonyHooksToInstall().popupVisible, [] {
        // A popup that does not exist counts as not visible. This question only reads instance(),
        // while showing a call goes through obtain().
        const FormPopupMailWindow* w = FormPopupMailWindow::instance();
        return w && w->isVisible();
    });
    installSeam(telephonyHooksToInstall().showPopup, [](const QString& de, const QString& contenu) {
        FormPopupMailWindow* w = FormPopupMailWindow::obtain();
        w->afficher();
        w->definirDe(de);
        w->definirContenu(contenu);
    });
    installSeam(popupActions().masquerPrincipale, [] {
        if (Principale* w = principale())
            w->hide();
    });
    installSeam(shellServices().verifierAlertes, [] { VerifierAlertes(); });
    installSeam(shellServices().fermerPopupAlerte, [] { fermerPopupAlerte(); });
    installSeam(shellServices().typeActionDepuisTexte, [](const QString& d) { return TypeActionDepuisTexte(d); });
    // The events reloaded after a change of base.
    installSeam(shellServices().rechargerEvenements, [] {
        // Recurring events are loaded only when their setting is on, the collective ones in both
        // cases. ModeRapide is not looked at here, unlike in the two interactive steps below, so a
        // change of base loads the events in that mode too.
        if (readSetting(keys::GererReccurrents))
            ChargerRecurrents();
        ChargerCollectifs();
    });
    installSeam(parametresHooks().synchroniserAgendaOutlook, [] { SynchroniserAgendaOutlook(true); });
    registerCommandStep(ModeCommande::Auto, etape_auto::Alertes, QStringLiteral("VerifierAlertes"),
                        [] { VerifierAlertes(); });
    registerCommandStep(ModeCommande::Interactif, etape_interactive::Collectifs,
                        QStringLiteral("ChargerCollectifs"), [] {
                            if (!readSetting(keys::ModeRapide))
                                ChargerCollectifs();
                        });
    registerCommandStep(ModeCommande::Interactif, etape_interactive::Recurrents,
                        QStringLiteral("ChargerRecurrents"), [] {
                            // Both conditions must hold: with GererReccurrents on and ModeRapide
                            // on as well, nothing is loaded at this step.
                            if (readSetting(keys::GererReccurrents)
                                && !readSetting(keys::ModeRapide))
                                ChargerRecurrents();
                        });
}

}
