#include "app/Composition.h"

#include "agenda/ui/AgendaWindows.h"
#include "agenda/ui/FormAction.h"
#include "shell/ShellServices.h"

namespace orv {

void wireAgenda()
{
    agenda::installAgendaWindows();
    shellServices().saisieRapideEvenement = [](const QString& t) {
        agenda::FormAction* f = agenda::nouvelleFormAction();
        f->carte().setTexteAction(t);
        f->carte().trouverSocieteDansTexte();
    };
}

}
