#include "app/Composition.h"

#include "campaigns/ui/FormMailing.h"
#include "candidates/CrochetsCarteCV.h"
#include "companies/ui/FormContact.h"
#include "shell/NomsFenetres.h"
#include "shell/ui/Navigation.h"
#include "shell/ui/Principale.h"

namespace orv {

void wireCampaigns()
{
    campagnes::installFormMailing();
    // The campaigns screen brought forward in the work area, starting a campaign of one kind
    // (the campaigns panel's "Courrier postal", "Phoning" and "Mailing").
    const auto campagne = [](void (campagnes::FormMailing::*demarrer)()) {
        return [demarrer] {
            Principale* p = principale();
            campagnes::FormMailing* f = campagnes::ouvrirFormMailing(p ? p->zone() : nullptr);
            if (p)
                p->setEcranEnCours(2);
            (f->*demarrer)();
        };
    };
    enregistrerFenetre(fenetre::CampagneCourrier, campagne(&campagnes::FormMailing::TypeAdr));
    enregistrerFenetre(fenetre::CampagnePhoning, campagne(&campagnes::FormMailing::TypePhone));
    enregistrerFenetre(fenetre::CampagneMailing, campagne(&campagnes::FormMailing::TypeMail));
    // The candidate card's "Contacter par SMS" opens the SMS window on the contact.
    crochetsCarteCV().sms = [](qint32 numContact) { MenuContactTexto_Click(numContact); };
}

}
