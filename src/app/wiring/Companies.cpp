#include "app/Composition.h"

#include <QLabel>

#include "candidates/ui/FormCV.h"
#include "companies/FenetresSocietes.h"
#include "companies/ui/FormAssistImportSoc.h"
#include "companies/ui/FormContact.h"
#include "companies/ui/FormNewWeb.h"
#include "companies/ui/FormProspect.h"
#include "companies/ui/PagesCarte.h"
#include "companies/ui/PanneauSocietes.h"
#include "processes/ExecuterTaches.h"
#include "shared/CompanyScreen.h"
#include "shared/FormCVFields.h"
#include "shared/Helpers.h"
#include "shared/ProgramState.h"
#include "shell/ShellServices.h"
#include "shell/ui/Navigation.h"
#include "shell/ui/Principale.h"
#include "templates/PrintPreviewLogic.h"
#include "users/ParametresHooks.h"

namespace orv {

void wireCompanies()
{
    shellServices().choisirSourceImportSoc = [](int source) { amenerAssistImportSoc()->choisirSource(source); };
    shellServices().ouvrirPageWeb = [](const QString& a) {
        if (const EcranPrincipal* e = ecranPrincipal(3); e && e->amenerDevant && principale())
            e->amenerDevant(principale()->zone());
        if (formNewWeb())
            formNewWeb()->ouvrir(a);
    };
    shellServices().saisieRapideSociete = [](const QString& texte) { ouvrirSaisieNouvelleSociete(texte); };
    installPanneauSocietes();
    installFormProspect();
    // The print preview logs what it printed on the company shown, as its quick entry would.
    printPreviewHooks().journaliserSurFiche = [](const QString& texte) {
        callCompanyScreen(companyScreen().journaliserTexte, texte);
    };
    installFormAssistImportSoc();
    installFormNewWeb();
    // The web prospecting browser by name (the guide's link): the screen of icon 3.
    enregistrerFenetre(fenetre::NewWeb, [] {
        Principale* p = principale();
        const EcranPrincipal* e = ecranPrincipal(3);
        if (!p || !e || !e->amenerDevant)
            return;
        e->amenerDevant(p->zone());
        p->setEcranEnCours(3);
    });
    installPagesCarte();
    installFormContact();
    parametresHooks().initListeSocietes = [] {
        if (shellServices().rafraichirSocietes)
            shellServices().rafraichirSocietes();
    };
    // A saved label shows at once on the company screen, and on the candidate screen when it
    // is shown (it reads them again when it opens).
    parametresHooks().appliquerLibellesLibres = [] {
        if (FormProspect* p = formProspect())
            for (int i = 0; i < 6; ++i)
                if (auto* l = qobject_cast<QLabel*>(p->controle(QStringLiteral("LabelFree(%1)").arg(i))))
                    l->setText(state().setting(QStringLiteral("LibelleFree%1").arg(i)));
        FormCV* f = formCV();
        if (!f || !FormVisible(fields::FormCV::Window))
            return;
        const QStringList libelles = state().setting(QStringLiteral("LibelleFree")).split(QLatin1Char('|'));
        for (int i = 1; i <= 4 && i <= libelles.size(); ++i)
            if (auto* l = f->findChild<QLabel*>(QStringLiteral("LibelleFree%1").arg(i)))
                l->setText(libelles[i - 1]);
    };
    // A due category change shows in the company list at once.
    processus::crochetsTaches().rafraichirSocietes = [] {
        if (shellServices().rafraichirSocietes)
            shellServices().rafraichirSocietes();
    };
}

}
