/*
 * Carries out the merge window's two actions with configfusion and fusionner, tells the user of a
 * refusal, and after a successful merge refreshes the screens through optional hooks.
 */
#include "import/FusionEtat.h"

#include "shared/Seams.h"

#include "shared/MessageBox.h"

namespace orv::import {

CrochetsFusion& crochetsFusion()
{
    // A function-local static is built on the first call, so it is ready even for code that runs
    // during static initialisation.
    static CrochetsFusion crochets;
    return crochets;
}

bool EtatFusion::configfusion(Database& db)
{
    textes_ = import::configfusion(db, TableOri, Num1, Num2);
    if (!textes_.ok)
        AfficherMessage(textes_.message, 0);
    return textes_.ok;
}

ResultatFusion EtatFusion::valider(Database& db)
{
    const ResultatFusion r = fusionner(db, TableOri, Num1, Num2, option1);
    if (!r.ok) {
        AfficherMessage(r.message, 0);
        return r;
    }
    const CrochetsFusion& k = crochetsFusion();
    // The list is rebuilt before the kept candidate is shown; a hook left empty is skipped.
    if (k.initListeCV)
        k.initListeCV();
    if (fusionCandidats(TableOri) && k.afficherCandidat)
        k.afficherCandidat(r.cvGarde);
    return r;
}

void CrochetsFusion::seams(SeamList& l) const
{
    l.add("initListeCV", initListeCV);
    l.add("afficherCandidat", afficherCandidat);
}

namespace {
const bool seamsCrochetsFusion = registerSeams("crochetsFusion", [](SeamList& l) { crochetsFusion().seams(l); });
}

}
