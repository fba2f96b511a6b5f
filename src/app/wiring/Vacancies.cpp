#include "app/Composition.h"

#include "agenda/CalendarHooks.h"
#include "candidates/ui/FormCV.h"
#include "shared/Seams.h"
#include "vacancies/FicheAO.h"
#include "vacancies/ui/CadreAO.h"
#include "vacancies/ui/FenetresAO.h"

namespace orv {

void wireVacancies()
{
    installCadreAO();
    // The calendar opens an assignment event in the placement window.
    installSeam(agenda::calendarHooks().ouvrirAffectation,
                [](qint32 numEvt, const QString& titre) { ouvrirEvenementAffectation(numEvt, titre); });
    // The card's saves refresh the candidate screen's vacancy tree and its users' menu, through
    // the pane the screen hosts.
    CrochetsFicheAO& fiche = crochetsFicheAO();
    installSeam(fiche.InitListeAO, [] {
        if (FormCV::crochets().InitListeAO)
            FormCV::crochets().InitListeAO();
    });
    installSeam(fiche.ChargerUtilisateursAO, [] {
        if (FormCV::crochets().ChargerUtilisateursAO)
            FormCV::crochets().ChargerUtilisateursAO();
    });
}

}
