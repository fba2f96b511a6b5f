#include "app/Composition.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>

#include "agenda/CalendarHooks.h"
#include "campaigns/ui/FormEnvoiSMS.h"
#include "candidates/card/CrochetsCarteCV.h"
#include "candidates/search/FiltreCV.h"
#include "candidates/ui/FormCV.h"
#include "companies/FenetresSocietes.h"
#include "companies/SaisieIdentite.h"
#include "companies/ui/FormAssistImportSoc.h"
#include "companies/ui/FormContact.h"
#include "companies/ui/FormNewWeb.h"
#include "companies/ui/FormProspect.h"
#include "companies/ui/PagesCarte.h"
#include "companies/ui/PanneauSocietes.h"
#include "events/PopupAlerte.h"
#include "mail/ImporterOutlook.h"
#include "mail/ui/FormMessagerie.h"
#include "processes/ExecuterTaches.h"
#include "reports/ui/FormDetailFinance.h"
#include "shared/CompanyScreen.h"
#include "shared/FormCVFields.h"
#include "shared/Helpers.h"
#include "shared/ProgramState.h"
#include "shared/Seams.h"
#include "shell/NomsFenetres.h"
#include "shell/ShellServices.h"
#include "shell/ui/FormBasDePage.h"
#include "shell/ui/Navigation.h"
#include "shell/ui/Principale.h"
#include "templates/PrintPreviewLogic.h"
#include "shared/ui/ControlSupport.h"
#include "users/ParametresHooks.h"

namespace orv {

namespace {

// The contact window on a contact, its company read from the contact's row.
void ouvrirFicheContact(qint64 numContact)
{
    state().setField(fenetre::Contact + QStringLiteral(".NumSoc"), QString());
    state().setField(fenetre::Contact + QStringLiteral(".Num"), QString::number(numContact));
    ouvrirFenetre(fenetre::Contact);
}

}

void wireCompanies()
{
    installSeam(shellServices().choisirSourceImportSoc, [](int source) { amenerAssistImportSoc()->choisirSource(source); });
    installSeam(shellServices().ouvrirPageWeb, [](const QString& a) {
        if (FormNewWeb* w = amenerFormNewWeb())
            w->ouvrir(a);
    });
    installSeam(shellServices().saisieRapideSociete, [](const QString& texte) { ouvrirSaisieNouvelleSociete(texte); });
    installPanneauSocietes();
    installFormProspect();
    // The print preview logs what it printed on the company shown, as its quick entry would.
    installSeam(printPreviewHooks().journaliserSurFiche, [](const QString& texte) {
        callCompanyScreen(companyScreen().journaliserTexte, texte);
    });
    installFormAssistImportSoc();
    installFormNewWeb();
    // The web window by name (the home page's guide): the screen of icon 3 in front.
    enregistrerFenetre(fenetre::NewWeb, [] {
        const EcranPrincipal* e = ecranPrincipal(3);
        Principale* p = principale();
        if (!e || !e->amenerDevant || !p)
            return;
        e->amenerDevant(p->zone());
        p->setEcranEnCours(3);
    });
    installPagesCarte();
    // The summary's site line opens the web prospecting window on the site, loading it when the
    // user has not been there yet (it did nothing then).
    installSeam(fenetresSocietes().ouvrirSiteWeb, [](const QString& site) {
        FormNewWeb* w = amenerFormNewWeb();
        if (!w)
            return;
        w->adresseURL()->setText(site);
        w->ouvrir(site);
    });
    // The imports, and the calendar's company links, show a company on the company screen.
    installSeam(importSocietesHooks().afficherSociete,
                [](qint32 numSoc) { appelerFenetre(fenetresSocietes().AfficherItem, numSoc); });
    installSeam(agenda::calendarHooks().afficherSociete,
                [](qint32 num) { callCompanyScreen(companyScreen().AfficherItem, num); });
    installFormContact();
    // The candidate card's contact card (its name, toolbar command 10) and the program's
    // web window for an address no desktop browser took.
    installSeam(crochetsCarteCV().ficheContact, [](qint32 numContact) {
        if (numContact > 0)
            ouvrirFicheContact(numContact);
    });
    installSeam(crochetsCarteCV().pageWeb, [](const QString& adresse) {
        if (shellServices().ouvrirPageWeb)
            shellServices().ouvrirPageWeb(adresse);
    });
    // The search box taking the focus gives the footer back its height.
    installSeam(fenetresSocietes().Recherche_GotFocus, [] {
        const int hauteur = ui::twipsRect(0, 0, 0, 645).height();
        FormBasDePage* bas = footer();
        if (!bas || bas->height() == hauteur)
            return;
        bas->setFixedHeight(hauteur);
        if (Principale* p = principale(); p && p->layout())
            p->layout()->activate();
    });
    // A click in the company tree unloads the windows that belong to the company shown before:
    // its finance document, its contact card and the SMS window.
    installSeam(fenetresSocietes().fermerFenetresCarte, [] {
        if (reports::FormDetailFinance* f = reports::FormDetailFinance::instance())
            f->close();
        if (FormContact* c = formContact()) {
            c->close();
            delete c;
        }
        if (campagnes::FormEnvoiSMS* s = campagnes::formEnvoiSMS())
            s->close();
    });
    // The contacts import shows its progress on the assistant and the new companies in the list.
    installSeam(importerOutlookHooks().progression, [](int valeur) {
        if (FormAssistImportSoc* a = assistImportSocCharge())
            a->afficherProgression(valeur);
    });
    installSeam(importerOutlookHooks().initListeSocietes, [] {
        if (shellServices().rafraichirSocietes)
            shellServices().rafraichirSocietes();
    });
    // The mailbox's "Consulter le contact".
    installSeam(crochetsMessagerie().afficherContact, [](qint64 numContact) { ouvrirFicheContact(numContact); });
    // The alert popup's "Détail" and the reporting's company links: the company screen comes
    // to the front in the main window, on that company.
    installSeam(popupActions().ouvrirFicheSociete, [](qint32 numSoc) {
        if (Principale* w = principale()) {
            if (const EcranPrincipal* e = ecranPrincipal(0); e && e->amenerDevant) {
                w->setEcranEnCours(0);
                e->amenerDevant(w->zone());
            }
        }
        if (FormProspect* f = formProspect())
            f->AfficherItem(numSoc);
    });
    installSeam(parametresHooks().initListeSocietes, [] {
        if (shellServices().rafraichirSocietes)
            shellServices().rafraichirSocietes();
    });
    // A label saved here, or read again after another workstation saved it, shows at once on
    // the company screen and on the candidate card, shown or hidden (the card takes its
    // captions when it is built, not at each candidate).
    installSeam(parametresHooks().appliquerLibellesLibres, [] {
        if (FormProspect* p = formProspect())
            p->afficherLibellesLibres();
        FormCV* f = formCV();
        if (!f)
            return;
        // By the card's own rule: a setting not named yet leaves "Personnalisable 1" to 4.
        const QStringList libelles = libellesLibres();
        for (int i = 1; i <= 4 && i <= libelles.size(); ++i)
            if (auto* l = f->findChild<QLabel*>(QStringLiteral("LibelleFree%1").arg(i))) {
                l->setText(libelles[i - 1]);
                state().setField(QStringLiteral("FormCV.LibelleFree%1").arg(i), libelles[i - 1]);
            }
    });
    // A due category change shows in the company list at once.
    installSeam(processus::crochetsTaches().rafraichirSocietes, [] {
        if (shellServices().rafraichirSocietes)
            shellServices().rafraichirSocietes();
    });
}

}
