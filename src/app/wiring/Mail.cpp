/*
 * Connects the mail module to the screens that write, answer or test a mail. Most hooks follow one
 * path: they fill a ComposeFields with what the caller knows, then pass it to
 * composeWindow().ouvrir. State that is not in ComposeFields, such as NoCleanPj, is set on the
 * compose window itself before it opens. wireMail installs the mail module, then the compose
 * window with its hooks, then the mailbox.
 */
#include "app/Composition.h"

#include <QCoreApplication>
#include <QLineEdit>

#include "agenda/AgendaHooks.h"
#include "agenda/CarteAction.h"
#include "candidates/card/CrochetsCarteCV.h"
#include "companies/FenetresSocietes.h"
#include "events/PopupAlerte.h"
#include "mail/Composition.h"
#include "mail/EnvoyerEmail.h"
#include "mail/EvoyerSMTP.h"
#include "mail/ImporterOutlook.h"
#include "mail/LireMailsOutlook.h"
#include "mail/MailModule.h"
#include "mail/ui/FormEnvoiMail2.h"
#include "mail/ui/FormMessagerie.h"
#include "shared/CompanyScreen.h"
#include "shared/ComposeWindow.h"
#include "shared/FormProspectFields.h"
#include "shared/Logs.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/Seams.h"
#include "shared/ui/FileDialogs.h"
#include "templates/GestionModeles.h"
#include "templates/ui/FormNewModeles.h"
#include "users/ParametresHooks.h"

namespace orv {

namespace {

// The compose window as the company list, the candidate card, the template manager and the
// alert popup open it.
void brancherComposition()
{
    installFormEnvoiMail2();
    installSeam(crochetsComposition().gererModeles, [](const QString& nom) {
        FormNewModeles* f = FormNewModeles::instance();
        f->gestion().ViewMode = 0;
        f->afficher();
        // An empty name just shows the template manager. With a name, the "E-mails" entry is
        // passed to Evidence first, then the name is put in the Modele field.
        if (!nom.isEmpty()) {
            f->Evidence(QStringLiteral("E-mails"));
            f->Modele->setText(nom);
        }
    });
    // The call is passed on through the company module's own AfficherParam slot, read at the time
    // of the call. It does nothing while that slot is empty.
    installSeam(crochetsComposition().AfficherParam, [](int page) {
        if (fenetresSocietes().AfficherParam)
            fenetresSocietes().AfficherParam(page);
    });
    installSeam(fenetresSocietes().FormEnvoiMail2, [](const FenetresSocietes::Message& m) {
        ComposeFields f;
        f.Destinataire = m.Destinataire;
        f.Nom = m.Nom;
        f.NumSoc = QString::number(m.NumSoc);
        // The subject and the sender are assigned only when the message has one. Otherwise the
        // field stays as ComposeFields builds it, rather than being overwritten with an empty
        // text.
        if (!m.Sujet.isEmpty())
            f.Sujet = m.Sujet;
        if (!m.Emetteur.isEmpty())
            f.Emetteur = m.Emetteur;
        f.focus = m.focusSujet ? QStringLiteral("Sujet") : QString();
        composeWindow().ouvrir(f);
    });
    installSeam(crochetsCarteCV().composerMail, [](qint32 numSoc, qint32 numContact, const QString& destinataire) {
        ComposeFields f;
        f.NumSoc = QString::number(numSoc);
        f.NumContact = QString::number(numContact);
        f.Destinataire = destinataire;
        f.focus = QStringLiteral("Sujet");
        composeWindow().ouvrir(f);
    });
    installSeam(crochetsCarteCV().mailCV, [](qint32 numCV, qint32 numSoc, qint32 numContact, const QString& modele, bool garderPj) {
        // Set before ouvrir and written in both cases, so the choice made for an earlier mail does
        // not carry over to this one.
        composeWindow().NoCleanPj = garderPj ? 1 : 0;
        ComposeFields f;
        f.NumCV = QString::number(numCV);
        f.NumSoc = QString::number(numSoc);
        // A contact number of 0 means no contact: NumContact is then left as built instead of
        // receiving the text "0".
        if (numContact != 0)
            f.NumContact = QString::number(numContact);
        f.Destinataire = composition::destinataireDuContact(numContact);
        // The user types or picks the client the CV is proposed to.
        f.focus = QStringLiteral("Destinataire");
        composeWindow().ouvrir(f);
        // The template is applied once the window has been opened with its fields. Without a
        // template name the answer is true and AfficherModele is not called; otherwise its result
        // tells the caller whether the template was shown.
        return modele.isEmpty() || composeWindow().AfficherModele(modele);
    });
    installSeam(editeurModelesHooks().ouvrirComposition, [](qint32 numSoc, qint32 numContact) {
        // Put back to 0 because mailCV may have left it at 1.
        composeWindow().NoCleanPj = 0;
        ComposeFields f;
        f.NumSoc = QString::number(numSoc);
        f.NumContact = QString::number(numContact);
        f.Destinataire = composition::destinataireDuContact(numContact);
        composeWindow().ouvrir(f);
    });
    // The event card's confirmation mail: to the contact of the event's company, the company
    // shown on the company screen first when it shows another one.
    installSeam(agenda::agendaHooks().mailConfirmation, [](const agenda::CarteAction& carte) {
        state().setField(fields::Principale::NumEvt, carte.num);
        JournaliserDebug(QStringLiteral("FormAction.Image2_Click"), QStringLiteral("Calling FormNewMail2"), QString());
        // A company number that is empty or not numeric converts to 0, and the company screen is
        // then left on the company it shows.
        const qint32 numSoc = carte.numSoc.toInt();
        if (numSoc > 0 && state().fieldText(fields::FormProspect::Num) != carte.numSoc) {
            callCompanyScreen(companyScreen().AfficherItem, numSoc);
            // The recipient is read below from the company screen's fields, not from the event
            // card. Pending events are therefore handled between the change of company and that
            // reading.
            QCoreApplication::processEvents();
        }
        ComposeFields f;
        f.NumSoc = carte.numSoc;
        // The name and the address are each trimmed, then joined with the address in angle
        // brackets and no space before them.
        f.Destinataire = state().fieldText(fields::FormProspect::NomContact).trimmed() + QLatin1Char('<')
                         + state().fieldText(fields::FormProspect::Email).trimmed() + QLatin1Char('>');
        composeWindow().ouvrir(f);
    });
    installSeam(popupActions().ouvrirReponse, [](const QString& emetteur, const QString& destinataire, const QString& sujet) {
        ComposeFields f;
        // An empty sender leaves Emetteur as built, while the recipient and the subject are taken
        // as they come.
        if (!emetteur.isEmpty())
            f.Emetteur = emetteur;
        f.Destinataire = destinataire;
        f.Sujet = sujet;
        composeWindow().ouvrir(f);
    });
}

}

void wireMail()
{
    installMailModule();
    brancherComposition();
    installFormMessagerie();
    // The folder picker is given to the Outlook import as a hook, and its result is returned
    // unchanged.
    installSeam(importerOutlookHooks().choisirDossier, [] { return ChoisirDossier(QStringLiteral("Choisir un autre dossier")); });
    // The settings' send test goes to the SMTP server of the account page whatever the send
    // mode: only a server's acceptance proves the settings, a desktop client proves nothing.
    installSeam(parametresHooks().testerEnvoi, [](const QString& de, const QString& a, const QString& sujet, const QString&,
                                       const QString& html) { return TesterEnvoiSMTP(de, a, sujet, html); });
}

}
