/*
 * Keeps the one process-wide table of callbacks through which the settings window reaches other
 * modules, and lists its entries by name for the seam registry. The listing reaches the table
 * through its accessor, so the table exists whenever the listing runs, even during static
 * initialisation.
 */
#include "users/ParametresHooks.h"

#include "shared/Seams.h"

namespace orv {

ParametresHooks& parametresHooks()
{
    // Built on the first call, so initialisers in other units can use it whatever their order.
    static ParametresHooks hooks;
    return hooks;
}

void ParametresHooks::seams(SeamList& l) const
{
    // A hook added to the struct is listed only if it gets its own line here.
    l.add("majLexique", majLexique);
    l.add("initListeCV", initListeCV);
    l.add("initListeAO", initListeAO);
    l.add("initListeSocietes", initListeSocietes);
    l.add("initListeCandidatsAO", initListeCandidatsAO);
    l.add("appliquerLibellesLibres", appliquerLibellesLibres);
    l.add("afficherImageCV", afficherImageCV);
    l.add("menusCandidatSynchro", menusCandidatSynchro);
    l.add("testerEnvoi", testerEnvoi);
    l.add("envoyerImageFtp", envoyerImageFtp);
    l.add("synchroniserAgendaOutlook", synchroniserAgendaOutlook);
    l.add("supprimerDoublons", supprimerDoublons);
    l.add("rattraperPiecesJointes", rattraperPiecesJointes);
    l.add("googleEffacerAutorisation", googleEffacerAutorisation);
    l.add("googleDebutSynchro", googleDebutSynchro);
    l.add("googleInitialiser", googleInitialiser);
    l.add("googleConsentement", googleConsentement);
    l.add("googleRaisonEchec", googleRaisonEchec);
    l.add("choisirDossier", choisirDossier);
    l.add("googleListeAgendas", googleListeAgendas);
    l.add("googleAgendaExiste", googleAgendaExiste);
}

namespace {
// This constant exists for the side effect of its initialiser.
const bool seamsParametresHooks = registerSeams("parametresHooks", [](SeamList& l) { parametresHooks().seams(l); });
}

}
