#include "companies/ui/PagesCarte.h"

#include "companies/FenetresSocietes.h"
#include "companies/ui/CadreDocuments.h"
#include "companies/ui/CadreFinance.h"
#include "companies/ui/CadreOpportunites.h"
#include "companies/ui/CadreSuivi.h"
#include "companies/ui/FormProspect.h"
#include "companies/ui/PagesProspect.h"
#include "companies/ui/PanneauSocietes.h"
#include "shared/ReportHooks.h"
#include "shared/ui/KeyedTree.h"

#include <QLabel>

namespace orv {

namespace {

// The follow-up build's process lines go to the "Processus" page, whichever of the two
// pages was made first.
void relierSuiviEtProcessus(QWidget* ecran)
{
    if (!ecran)
        return;
    auto* suivi = ecran->findChild<CadreSuivi*>();
    auto* processus = ecran->findChild<CadreOpportunites*>();
    if (!suivi || !processus)
        return;
    processus->setLignes(suivi->opportunites());
    QObject::connect(suivi, &CadreSuivi::opportunitesChangees, processus, &CadreOpportunites::setLignes,
                     Qt::UniqueConnection);
}

// Runs `faire` with the page each time the screen shows tab `onglet`.
template <typename Page, typename Faire>
void remplirALOnglet(QWidget* ecran, Page* page, int onglet, Faire faire)
{
    auto* f = qobject_cast<FormProspect*>(ecran);
    if (!f)
        return;
    QObject::connect(f, &FormProspect::ongletChoisi, page, [page, onglet, faire](int choisi) {
        if (choisi == onglet)
            faire(page);
    });
}

QWidget* pageSuivi(QWidget* ecran)
{
    auto* c = new CadreSuivi(ecran);
    c->arbreVide = [] {
        FormProspect* f = formProspect();
        return !f || f->panneau()->arbre()->count() == 0;
    };
    c->masquerBoutonsCarte = [] {
        if (FormProspect* f = formProspect())
            f->MasquerBoutonsCarte();
    };
    c->oublierCarteSurlignee = [] {
        if (FormProspect* f = formProspect())
            f->oublierContactSurligne();
    };
    // A process task still to do opens the "Processus" tab.
    QObject::connect(c, &CadreSuivi::ouvrirOngletProcessus, c, [] {
        if (FormProspect* f = formProspect())
            f->choisirOnglet(3);
    });
    relierSuiviEtProcessus(ecran);
    return c;
}

QWidget* pageProcessus(QWidget* ecran)
{
    auto* o = new CadreOpportunites(ecran);
    remplirALOnglet(ecran, o, 3, [](CadreOpportunites* p) { p->preparerAffichage(); });
    relierSuiviEtProcessus(ecran);
    return o;
}

QWidget* pageDocuments(QWidget* ecran)
{
    auto* d = new CadreDocuments(ecran);
    remplirALOnglet(ecran, d, 1, [](CadreDocuments* p) { p->afficher(); });
    return d;
}

// The attachment line under the documents is the documents page's own "add" label, moved
// into its area of the screen.
QWidget* ligneAjoutPJ(QWidget* ecran)
{
    auto* f = qobject_cast<FormProspect*>(ecran);
    auto* d = f ? qobject_cast<CadreDocuments*>(f->page(QStringLiteral("WebBrowser1"))) : nullptr;
    return d ? d->ajoutPJ() : nullptr;
}

QWidget* pageLiens(QWidget* ecran)
{
    auto* l = new CadreLiens(ecran);
    remplirALOnglet(ecran, l, 4, [](CadreLiens* p) { p->remplir(); });
    return l;
}

}

void installPagesCarte()
{
    installCadreSuivi();
    enregistrerPageProspect(QStringLiteral("CadreSuivi"), pageSuivi);
    enregistrerPageProspect(QStringLiteral("CadreFinance"), [](QWidget* ecran) { return new CadreFinance(ecran); });
    enregistrerPageProspect(QStringLiteral("CadreOpportunites"), pageProcessus);
    enregistrerPageProspect(QStringLiteral("CadreLiens"), pageLiens);
    enregistrerPageProspect(QStringLiteral("WebBrowser1"), pageDocuments);
    enregistrerPageProspect(QStringLiteral("AjoutPJ"), ligneAjoutPJ);

    // The company list's prints go through the printed reports when that module is there;
    // without it the list shows the entries disabled.
    FenetresSocietes& fs = fenetresSocietes();
    if (reportHooks().ImprimerRequete)
        fs.ImprimerRequete = [](const QString& titre, const QString& sql) {
            if (reportHooks().ImprimerRequete)
                reportHooks().ImprimerRequete(titre, sql);
        };
    if (reportHooks().ImprimerDossierSociete)
        fs.ImprimerDossierSociete = [](qint32 numSoc) {
            if (reportHooks().ImprimerDossierSociete)
                reportHooks().ImprimerDossierSociete(numSoc);
        };
}

}
