#include "app/Composition.h"

#include "agenda/ui/AgendaWindows.h"
#include "agenda/ui/FormAction.h"
#include "candidates/card/CrochetsCarteCV.h"
#include "shared/Seams.h"
#include "shell/ShellServices.h"

namespace orv {

void wireAgenda()
{
    agenda::installAgendaWindows();
    installSeam(shellServices().saisieRapideEvenement, [](const QString& t) {
        agenda::FormAction* f = agenda::nouvelleFormAction();
        f->carte().setTexteAction(t);
        f->carte().trouverSocieteDansTexte();
    });
    // The candidate card's event doors: a new event on the candidate (its buttons "new
    // action" and the two opinions, the follow-up button's right click), and an event of its
    // follow-up opened from its link.
    CrochetsCarteCV& carte = crochetsCarteCV();
    installSeam(carte.nouvelEvenement, [](qint32 numSoc, const QString& societe, const QString& texte) {
        EventViewHooks::NewEventCard n;
        n.numSoc = numSoc;
        n.societe = societe;
        n.texte = texte;
        agenda::ouvrirNouvelleFiche(n);
    });
    installSeam(carte.ouvrirEvenement, [](qint32 numEvt, qint32 numSoc, const QString& societe) {
        agenda::ouvrirFicheEvenement(numEvt, numSoc, societe);
    });
}

}
