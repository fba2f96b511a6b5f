#include "app/Composition.h"

#include "campaigns/ui/FormMailing.h"
#include "candidates/CrochetsCarteCV.h"
#include "companies/ui/FormContact.h"

namespace orv {

void wireCampaigns()
{
    campagnes::installFormMailing();
    // The candidate card's "Contacter par SMS" opens the SMS window on the contact.
    crochetsCarteCV().sms = [](qint32 numContact) { MenuContactTexto_Click(numContact); };
}

}
