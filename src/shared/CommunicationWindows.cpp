/*
 * Keeps the single table of window functions that installers fill and callers read, and registers
 * its entries by name.
 */
#include "shared/CommunicationWindows.h"

#include "shared/Seams.h"

namespace orv {

CommunicationWindows& communicationWindows()
{
    static CommunicationWindows w;
    return w;
}

void CommunicationWindows::seams(SeamList& l) const
{
    l.add("demarrerCampagne", demarrerCampagne);
    l.add("InitListe", InitListe);
    l.add("typeCampagne", typeCampagne);
    l.add("appelTel", appelTel);
    l.add("validerAppel", validerAppel);
    l.add("envoiSms", envoiSms);
}

namespace {
// The lambda fetches the table when it runs, not at registration.
const bool seamsCommunicationWindows = registerSeams("communicationWindows", [](SeamList& l) { communicationWindows().seams(l); });
}

}
