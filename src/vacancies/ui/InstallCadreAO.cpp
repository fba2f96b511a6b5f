#include "vacancies/ui/CadreAO.h"
#include "vacancies/ui/FormAO.h"

#include "candidates/search/FiltreCV.h"
#include "candidates/ui/FormCV.h"
#include "candidates/search/ui/FormFiltreCV.h"
#include "shared/CompanyScreen.h"
#include "shared/Helpers.h"
#include "shared/Seams.h"
#include "shell/ui/Navigation.h"
#include "vacancies/ui/FenetresAO.h"
#include "cvanalysis/NomsFenetres.h"
#include "shell/NomsFenetres.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>

namespace orv {

namespace {

// The pane in the screen's vacancy slot, in place of the slot's placeholder.
void poserCadre(FormCV& form)
{
    auto* cadre = new CadreAO(form);
    form.setPanneauOffres(cadre);
    QWidget* slot = cadre->parentWidget();
    if (auto* l = qobject_cast<QBoxLayout*>(slot ? slot->layout() : nullptr)) {
        for (int i = l->count() - 1; i >= 0; --i) {
            QLayoutItem* it = l->itemAt(i);
            if (it->spacerItem()) {
                delete l->takeAt(i);
            } else if (QWidget* w = it->widget(); w && w != cadre && qobject_cast<QLabel*>(w)) {
                // Hidden at once: the screen may be made inside a nested event loop (a base
                // connected from the settings window), which deletes nothing before it ends,
                // and the placeholder's "Postes" was drawn over the pane's own header.
                l->takeAt(i);
                w->hide();
                w->deleteLater();
            }
        }
        l->setContentsMargins(4, 4, 4, 4);
    }
    // The candidate screen's hooks reach the pane.
    FormCV::Crochets& h = FormCV::crochets();
    installSeam(h.InitListeAO, [] {
        if (CadreAO* c = cadreAO())
            c->InitListeAO();
    });
    installSeam(h.ToutAfficherAO, [] {
        if (CadreAO* c = cadreAO())
            c->ToutAfficherAO_Click();
    });
    installSeam(h.ChargerUtilisateursAO, [] {
        if (CadreAO* c = cadreAO())
            c->ChargerUtilisateursAO();
    });
    installSeam(h.ChargerMenuCategories, [] {
        if (CadreAO* c = cadreAO())
            c->ChargerMenuCategories();
    });
    installSeam(h.ChargerAffectations, [] {
        if (CadreAO* c = cadreAO())
            ListeAO::ChargerAffectations(c->liste().base());
    });
    installSeam(h.Matching, [](qint32 numAO) {
        if (CadreAO* c = cadreAO())
            c->matching().Matching(numAO);
    });
    // The card and the candidate list, for the clicks and the group commands.
    if (!crochetsClicsAO().AfficherItem)
        installSeam(crochetsClicsAO().AfficherItem, [](qint64 n) {
            if (FormCV* f = formCV())
                f->AfficherItem(n);
        });
    // A company node, and the company named on a vacancy card, show that company on the
    // companies screen brought to the front (the day panel with it when it shows), the home
    // page closed: shown behind the candidate screen, the click did nothing a person could see.
    if (!crochetsClicsAO().FormProspectAfficherItem)
        installSeam(crochetsClicsAO().FormProspectAfficherItem, [](qint64 n) {
            if (pageAccueil().fermer)
                pageAccueil().fermer();
            amenerEcran(0);
            if (FormVisible(fenetre::ListeActions))
                ouvrirFenetre(fenetre::ListeActions);
            callCompanyScreen(companyScreen().AfficherItem, static_cast<qint32>(n));
        });
    if (!crochetsDepotAO().FormProspectInitSuivi)
        installSeam(crochetsDepotAO().FormProspectInitSuivi, [] { callCompanyScreen(companyScreen().InitSuivi); });
    if (!crochetsDepotAO().InitListeCV)
        installSeam(crochetsDepotAO().InitListeCV, [] {
            if (FormCV* f = formCV())
                f->InitListeCV();
        });
    if (!crochetsPropositionAO().TypeMailCV)
        installSeam(crochetsPropositionAO().TypeMailCV, [] {
            if (FormCV::crochets().FormMailing)
                FormCV::crochets().FormMailing(QStringLiteral("MailCV"));
        });
}

}  // namespace

void installCadreAO()
{
    // The vacancy card the tree opens.
    installFormAO();
    installSeam(FormCV::crochets().CadreAO, poserCadre);
    installSeam(FormCV::crochets().marquerOffres, [](qint64 numCV, const QList<qint64>& vacances) {
        if (CadreAO* c = cadreAO())
            ListeAO::marquerVacancesCandidat(c->liste().arbre(), numCV, vacances);
    });
    // Matching drives the CV search window: shown and reset, the criteria written into its
    // boxes, the search run from them, the window in front.
    CrochetsMatching& m = crochetsMatching();
    installSeam(m.Reinitialiser, [] {
        ouvrirFenetre(fenetre::FiltreCV);
        if (FormCV::crochets().ReinitialiserValeurs)
            FormCV::crochets().ReinitialiserValeurs();
        else
            rechercheCV().ReinitialiserValeurs(false);
    });
    installSeam(m.Attendre, [] { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    installSeam(m.Soumettre, [] {
        if (FormFiltreCV* w = formFiltreCV())
            w->ecrireCriteres();
        if (FormCV::crochets().Soumettre)
            FormCV::crochets().Soumettre();
        else
            rechercheCV().Soumettre();
        ouvrirFenetre(fenetre::FiltreCV);
    });
    installFenetresAO();
}

}
