/*
 * Keeps one shared set of window functions for the candidate card and lists them by name for the
 * seam registry.
 */
#include "candidates/card/CrochetsCarteCV.h"

#include "shared/Seams.h"

namespace orv {

CrochetsCarteCV& crochetsCarteCV()
{
    // Built on first call, so the registration below can reach it during static initialisation.
    static CrochetsCarteCV c;
    return c;
}

void CrochetsCarteCV::seams(SeamList& l) const
{
    l.add("ouvrirEvenement", ouvrirEvenement);
    l.add("nouvelEvenement", nouvelEvenement);
    l.add("composerMail", composerMail);
    l.add("mailCV", mailCV);
    l.add("appeler", appeler);
    l.add("sms", sms);
    l.add("nouveauDocument", nouveauDocument);
    l.add("genererDocument", genererDocument);
    l.add("fusionner", fusionner);
    l.add("afficherOffre", afficherOffre);
    l.add("ficheContact", ficheContact);
    l.add("pageWeb", pageWeb);
    l.add("importerCVWeb", importerCVWeb);
    l.add("reafficherCarte", reafficherCarte);
}

namespace {
// The constant exists for its initialiser; the functions are read when the lambda runs.
const bool seamsCrochetsCarteCV = registerSeams("crochetsCarteCV", [](SeamList& l) { crochetsCarteCV().seams(l); });
}

}
