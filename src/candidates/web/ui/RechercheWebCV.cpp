#include "candidates/web/ui/RechercheWebCV.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include "candidates/web/CVWebRecherche.h"
#include "candidates/search/FiltreCV.h"
#include "candidates/list/ListeCV.h"
#include "candidates/ui/FormCV.h"
#include "shared/Helpers.h"
#include "shared/ProgramState.h"
#include "shared/ui/KeyedTree.h"

namespace orv {

void lancerRechercheCVWeb(FormCV& ecran, const QString& cleNoeud)
{
    // Window events run during the downloads: a second click must not start a second search.
    static bool enCours = false;
    if (enCours)
        return;
    KeyedTree* arbre = ecran.ListeCV();
    const QString racine = arbre->parentKey(cleNoeud);
    QString texte;
    QString lieux;
    if (FormVisible(fields::FormFiltreCV::Window)) {
        texte = state().fieldText(liste_cv::ChampCompetences);
        lieux = state().fieldText(fields::FormFiltreCV::ChefLieu);
    } else {
        texte = ecran.RechercheCV()->text();
    }
    enCours = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Between two pages the screen repaints; clicks wait for the branch being filled.
    RechercheWebContexte ctx = RechercheWebContexte::programme();
    ctx.pompe = [] { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    const QString libelle = RechercherCVWeb(*arbre, texte, lieux, racine, ctx);
    QApplication::restoreOverrideCursor();
    enCours = false;
    if (!libelle.isEmpty()) {
        ecran.liste().etat().NbContacts = libelle;
        ecran.NbContacts()->setText(libelle);
    }
}

}
