/*
 * Holds the one shared set of callbacks and lists them by name for the seam registry.
 */
#include "shell/ShellServices.h"

#include "shared/Seams.h"

namespace orv {

ShellServices& shellServices()
{
    // Built on first call, so code running during static initialisation can already use it.
    static ShellServices services;
    return services;
}

void ShellServices::seams(SeamList& l) const
{
    // A callback added to the struct needs its own line here to be listed.
    l.add("modelesEnGestion", modelesEnGestion);
    l.add("verifierAlertes", verifierAlertes);
    l.add("rafraichirCandidats", rafraichirCandidats);
    l.add("rafraichirCandidatsTri", rafraichirCandidatsTri);
    l.add("fermerPopupAlerte", fermerPopupAlerte);
    l.add("supervision", supervision);
    l.add("rechargerEvenements", rechargerEvenements);
    l.add("rafraichirSocietes", rafraichirSocietes);
    l.add("typeActionDepuisTexte", typeActionDepuisTexte);
    l.add("afficherParam", afficherParam);
    l.add("nombreCandidatsListes", nombreCandidatsListes);
    l.add("choisirSourceImportSoc", choisirSourceImportSoc);
    l.add("saisieRapideSociete", saisieRapideSociete);
    l.add("saisieRapideEvenement", saisieRapideEvenement);
    l.add("ouvrirPageWeb", ouvrirPageWeb);
}

namespace {
// The lambda fetches the instance when it runs, so it lists the callbacks as they are then.
const bool seamsShellServices = registerSeams("shellServices", [](SeamList& l) { shellServices().seams(l); });
}

}
