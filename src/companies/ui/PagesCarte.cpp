/*
 * Builds the company card's pages for the companies screen and ties the screen to the card's save
 * logic. installPagesCarte registers one factory per area; called with the screen, a factory
 * creates its page, wires it and returns it. The Documents, Processus and Internet pages refill on
 * the screen's ongletChoisi signal, while the follow-up page passes its process lines on by
 * signal. Hooks that need the screen look it up at each call, so they can be installed before it
 * exists. Both ways into the save share one in-progress flag.
 */
#include "companies/ui/PagesCarte.h"

#include "companies/EnregistrementSociete.h"
#include "companies/FenetresSocietes.h"
#include "companies/ui/CadreDocuments.h"
#include "companies/ui/CadreFinance.h"
#include "companies/ui/CadreOpportunites.h"
#include "companies/ui/CadreSuivi.h"
#include "companies/ui/FormNewWeb.h"
#include "companies/ui/FormProspect.h"
#include "companies/ui/PagesProspect.h"
#include "companies/ui/PanneauSocietes.h"
#include "database/SharedDatabase.h"
#include "shared/CompanyScreen.h"
#include "shared/Files.h"
#include "shared/FormProspectFields.h"
#include "shared/ProgramState.h"
#include "shared/Seams.h"
#include "shared/ui/KeyedTree.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace orv {

namespace {

// The follow-up build's process lines go to the "Processus" page, whichever of the two
// pages was made first.
void relierSuiviEtProcessus(QWidget* ecran)
{
    if (!ecran)
        return;
    // Both page factories call this after making their page, so the first call finds only one of
    // the two and gives up; the second call makes the link.
    auto* suivi = ecran->findChild<CadreSuivi*>();
    auto* processus = ecran->findChild<CadreOpportunites*>();
    if (!suivi || !processus)
        return;
    // Lines built before the link existed are handed over here, since the signal only carries
    // later changes. The unique connection keeps a repeated call from delivering each change
    // twice.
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
    // The page is the connection's context object, so the connection ends with the page and the
    // captured pointer is not used after its destruction.
    QObject::connect(f, &FormProspect::ongletChoisi, page, [page, onglet, faire](int choisi) {
        if (choisi == onglet)
            faire(page);
    });
}

QWidget* pageSuivi(QWidget* ecran)
{
    auto* c = new CadreSuivi(ecran);
    // Without a screen the tree counts as empty, so the follow-up page gets a usable answer in
    // either case.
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
        // 3 is the same tab index pageProcessus passes to remplirALOnglet, so choosing it also
        // refreshes that page; the two numbers must change together.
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
    // The label belongs to the documents page, so nothing new is created here. When the screen has
    // no such page the result is null and the area gets no widget.
    auto* f = qobject_cast<FormProspect*>(ecran);
    auto* d = f ? qobject_cast<CadreDocuments*>(f->page(QStringLiteral("WebBrowser1"))) : nullptr;
    return d ? d->ajoutPJ() : nullptr;
}

namespace FP = fields::FormProspect;

// The card's save reads and writes the screen's fields; the screen's modified marks are the
// ones the save keeps.
void brancherSauvegarde()
{
    SauvegardeCarte& s = sauvegardeCarte();
    installSeam(s.lireChamps, [] {
        FormProspect* f = formProspect();
        return f ? f->champsCarte() : ChampsCarte{};
    });
    installSeam(s.ecrireChamps, [](const ChampsCarte& modifies) {
        if (FormProspect* f = formProspect())
            f->ecrireChampsCarte(modifies);
    });
    installSeam(s.renommerNoeud, [](const QString& ancien, const QString& nouveau) {
        FormProspect* f = formProspect();
        // An empty old name must stop here: QString::replace with an empty search text inserts the
        // new name around each character, "ab" becoming "XaXbX".
        if (!f || ancien.isEmpty())
            return;
        KeyedTree* arbre = f->panneau()->arbre();
        // Company nodes are keyed by "s" and the company number, 42 giving "s42". Only the name
        // inside the node's text is replaced, so whatever else the text shows stays.
        const QString cle = QStringLiteral("s") + state().fieldText(FP::Num);
        if (arbre->contains(cle))
            arbre->setText(cle, arbre->text(cle).replace(ancien, nouveau));
    });
    installSeam(s.categorieChoisie, [] {
        FormProspect* f = formProspect();
        auto* liste = f ? qobject_cast<QListWidget*>(f->controle(QStringLiteral("ListeCategories"))) : nullptr;
        // The row selected in the list wins over the text box; the box is read only when the list
        // is absent or has no current row.
        if (liste && liste->currentItem())
            return liste->currentItem()->text();
        auto* c = f ? qobject_cast<QLineEdit*>(f->controle(QStringLiteral("Categorie"))) : nullptr;
        return c ? c->text() : QString();
    });
    installSeam(s.masquerListes, [] {
        if (FormProspect* f = formProspect())
            for (const char* n : {"ListeCategories", "ListeStatutsJuridiques"})
                if (QWidget* l = f->controle(QString::fromLatin1(n)))
                    l->hide();
    });
    installSeam(s.reconstruireListe, [] {
        // The cache goes first, otherwise the rebuild could show the companies as they were before
        // the save.
        ViderCacheSocietes();
        if (FormProspect* f = formProspect())
            f->panneau()->InitListe();
    });
    // A save refused for a field the user must correct keeps the card as typed.
    installSeam(s.afficher, [](qint32 num) {
        if (sauvegardeCarte().etat.attenteCorrection)
            return;
        if (FormProspect* f = formProspect())
            f->AfficherItem(num);
    });
    installSeam(s.focusFree1, [] {
        if (FormProspect* f = formProspect())
            if (QWidget* w = f->controle(QStringLiteral("Free1")))
                w->setFocus();
    });
    installSeam(s.base, [] { return OuvrirBase(); });

    installSeam(fenetresSocietes().EnregistrerSociete, [] {
        // A save can set off events that ask for another save. The flag, shared with Valider_Click
        // below, makes such a nested request return at once.
        if (FormProspect::sauvegardeEnCours())
            return;
        FormProspect::sauvegardeEnCours() = true;
        SauvegardeCarte& s = sauvegardeCarte();
        // The save logic works on its own copy of the marks, so they are taken from the screen's
        // fields just before it runs.
        s.etat.FicheModifiee = state().fieldOn(FP::FicheModifiee);
        s.etat.CategorieModifiee = state().fieldOn(FP::CategorieModifiee);
        s.EnregistrerSociete();
        // The card stays marked as modified when the save waits for a correction or kept the typed
        // entry; with both flags false the mark is cleared.
        state().setField(FP::FicheModifiee, s.etat.attenteCorrection || s.etat.saisieGardee);
        FormProspect::sauvegardeEnCours() = false;
    });
    installSeam(companyScreen().Valider_Click, [] {
        if (FormProspect::sauvegardeEnCours())
            return;
        SauvegardeCarte& s = sauvegardeCarte();
        s.etat.CategorieModifiee = state().fieldOn(FP::CategorieModifiee);
        FormProspect::sauvegardeEnCours() = true;
        s.Valider_Click();
        FormProspect::sauvegardeEnCours() = false;
        state().setField(FP::FicheModifiee, s.etat.attenteCorrection || s.etat.saisieGardee);
        // The category mark is dropped only after a save that went through, so a refused one still
        // knows on the next try that the category changed.
        if (!s.etat.attenteCorrection && !s.etat.saisieGardee)
            state().setField(FP::CategorieModifiee, false);
    });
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
    // The hooks are put in place before the factories are registered, because a screen already
    // open takes a registered page at once.
    installCadreSuivi();
    brancherSauvegarde();
    enregistrerPageProspect(QStringLiteral("CadreSuivi"), pageSuivi);
    enregistrerPageProspect(QStringLiteral("CadreFinance"), [](QWidget* ecran) { return new CadreFinance(ecran); });
    enregistrerPageProspect(QStringLiteral("CadreOpportunites"), pageProcessus);
    enregistrerPageProspect(QStringLiteral("CadreLiens"), pageLiens);
    enregistrerPageProspect(QStringLiteral("WebBrowser1"), pageDocuments);
    enregistrerPageProspect(QStringLiteral("AjoutPJ"), ligneAjoutPJ);

    // The first click on a company of a new base shows the quick entry's hint.
    installSeam(fenetresSocietes().InfoSaisie_Click, [] {
        if (CadreSuivi* c = cadreSuivi())
            c->signalerSaisie();
    });
}

}
