/*
 * Registers the mail engine's work as named steps of the Auto and Interactif runs, and fills the
 * seams through which other code reaches it. Steps that depend on a switch read it when they run,
 * not when they are registered, so a changed setting needs no new registration. The readings bring
 * messages in; integrationCV, shared by both runs, then handles what came with them.
 */
#include "mail/MailModule.h"

#include "candidates/intake/IntegrationEmail.h"
#include "database/SharedDatabase.h"
#include "events/AgendaOutlook.h"
#include "mail/ImporterOutlook.h"
#include "mail/CreationProspect.h"
#include "mail/EnvoyerEmail.h"
#include "mail/LireMails.h"
#include "mail/LireMailsOutlook.h"
#include "mail/MailBase.h"
#include "mail/MailsNoSuivi.h"
#include "mail/MajBaseCourrier.h"
#include "shared/FormAssistImportSocFields.h"
#include "shared/ProgramState.h"
#include "shared/Seams.h"
#include "shared/settings/KeysAgendas.h"
#include "shared/settings/KeysConnexion.h"
#include "shared/settings/KeysReception.h"
#include "shell/CommandModes.h"
#include "shell/ShellServices.h"
#include "shell/SuiviProcessus.h"

namespace orv {

namespace {

bool on(const keys::SwitchKey& cle) { return readSetting(cle); }

void integrationCV()
{
    // Needs at least one mail source switched on, POP3 or Outlook, and RecupPJ as well.
    if (!(on(keys::InterroPOP3) || on(keys::InterroMSO)) || !on(keys::RecupPJ))
        return;
    Database base = mail::baseCourrier();
    // The storage decides the variant: the first works with files kept in the base, the second
    // with files in the data folder. MAJbaseCourrier makes the same choice.
    if (mail::fichiersEnBase(base))
        IntegrationCVparEmailAdo();
    else
        IntegrationCVparEmail();
}

// The Outlook readings of the account setting: "Les deux" reads the folder twice.
void lireDossiersCourrier(int jours, const QString& dossier)
{
    const QString compte = readSetting(keys::CompteOutlook);
    if (compte == QLatin1String("Les deux")) {
        LireMailsOutlook(jours, dossier, QStringLiteral("Société"));
        LireMailsOutlook(jours, dossier, QStringLiteral("Personnel"));
    } else if (compte.isEmpty() || compte == QStringLiteral("Société") || compte == QLatin1String("Personnel")) {
        // An empty setting is passed on as it is; a value other than the ones compared here reads
        // nothing.
        LireMailsOutlook(jours, dossier, compte);
    }
}

}

void installMailModule()
{
    registerCommandStep(ModeCommande::Auto, etape_auto::RecuperationPOP3, QStringLiteral("LireMails"), [] {
        if (!readSetting(keys::InterroPOP3))
            return;
        AjouterSuiviProcessus(QStringLiteral(" : Récupération des Emails POP"));
        LireMails();
    });
    registerCommandStep(ModeCommande::Auto, etape_auto::RecuperationOutlook, QStringLiteral("LireMailsOutlook"), [] {
        if (!readSetting(keys::InterroMSO))
            return;
        AjouterSuiviProcessus(QStringLiteral(" : Récupération des Emails Outlook"));
        lireDossiersCourrier(2, QStringLiteral("defaut"));
    });
    registerCommandStep(ModeCommande::Auto, etape_auto::IntegrationCV, QStringLiteral("IntegrationCV"), integrationCV);
    // The deferred queue of a synchronised workstation is worked through once the
    // workstation is back on the shared base.
    registerCommandStep(ModeCommande::Auto, etape_auto::IntegrationCV + 1, QStringLiteral("IntegrationCVpourSynchro"), [] {
        if (!readSetting(keys::ModeSynchro))
            IntegrationCVpourSynchro();
    });
    installSeam(fields::FormAssistImportSoc::importerContacts(), [] { ImporterOutlook(); });
    installSeam(fields::FormAssistImportSoc::lireMails(), [](int jours, const QString& dossier) {
        // The account is left empty here: the CompteOutlook setting is not consulted, unlike in
        // lireDossiersCourrier.
        LireMailsOutlook(jours, dossier, QString());
    });
    registerCommandStep(ModeCommande::Auto, etape_auto::AgendaOutlook, QStringLiteral("SynchroniserAgendaOutlook"), [] {
        if (!readSetting(keys::MAJOutlook))
            return;
        AjouterSuiviProcessus(QStringLiteral(" : Synchronisation Outlook"));
        SynchroniserAgendaOutlook(false);
    });
    registerCommandStep(ModeCommande::Interactif, etape_interactive::MailAuDemarrage, QStringLiteral("MailAuDemarrage"), [] {
        // Raw: the box read as a number: only "1" is on here, "-1" and "Vrai" are not.
        if (state().settingInt(keys::MailCheckStart) != 1)
            return;
        // Exactly one of the two switches must be on for a reading to run at start; the tests
        // exclude each other, so at most one branch is taken.
        if (on(keys::InterroPOP3) && !on(keys::InterroMSO)) {
            AjouterSuiviProcessus(QStringLiteral(" : Récupération des Emails POP"));
            LireMails();
        }
        if (on(keys::InterroMSO) && !on(keys::InterroPOP3)) {
            AjouterSuiviProcessus(QStringLiteral(" : Récupération des Emails Outlook"));
            lireDossiersCourrier(3, QStringLiteral("Défaut"));
        }
        integrationCV();
    });
    // MAJbaseCourrier calls this hook for a sender it finds nowhere; with no hook installed such a
    // message is only marked as handled.
    installSeam(setCreationProspect, creerContactOuProspect);
    installSeam(setMailSender, [](const MessageEnvoi& m) {
        return EnvoyerEmail(m.emetteur, m.destinataires, QString(), QString(), m.sujet, m.corpsTexte, m.corpsHtml,
                            m.pieceJointe);
    });
    // The pick-up comes first so that mail it has just stored is walked in the same call. No
    // switch is tested here, unlike in the Auto steps.
    installSeam(shellServices().supervision, [] {
        LireMails();
        MAJbaseCourrier();
    });
    // Loaded at start for readers of the state fields; MAJbaseCourrier loads the list again by
    // itself before each walk.
    registerCommandStep(ModeCommande::Interactif, etape_interactive::MessagesNonSuivis, QStringLiteral("LoadMailsNoSuivi"),
                        [] { LoadMailsNoSuivi(); });
}

}
