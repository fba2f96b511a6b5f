#include "app/Composition.h"

#include "campaigns/ui/FormMailing.h"
#include "candidates/card/CrochetsCarteCV.h"
#include "companies/ui/FormContact.h"
#include "shared/CommunicationWindows.h"
#include "shared/Seams.h"
#include "shell/ui/Navigation.h"
#include "shell/ui/Principale.h"

namespace orv {

void wireCampaigns()
{
    campagnes::installFormMailing();
    // The candidate card's "Contacter par SMS" opens the SMS window on the contact.
    installSeam(crochetsCarteCV().sms, [](qint32 numContact) { MenuContactTexto_Click(numContact); });
    // Its phone button opens the call window on the candidate's name and numbers; the call is
    // written on the candidate, whatever the company screen shows.
    installSeam(crochetsCarteCV().appeler, [](const QString& nom, const QString& numeros, qint32 numSoc) {
        if (communicationWindows().appelTel)
            communicationWindows().appelTel(nom, numeros, numSoc);
    });
}

}
