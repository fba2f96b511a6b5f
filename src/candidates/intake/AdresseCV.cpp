/*
 * Compares the four address parts in one pass to tell no address, the record's own address and
 * another one apart.
 */
#include "candidates/intake/AdresseCV.h"

namespace orv {

PriseAdresse priseAdresse(const PartiesAdresse& trouvee, const PartiesAdresse& actuelle)
{
    bool une = false, meme = true;
    for (size_t k = 0; k < trouvee.size(); ++k) {
        if (trouvee[k].isEmpty())
            continue;
        une = true;
        // One differing part is enough for Entiere: "RENNES" found against "PARIS" replaces all
        // four, while "rue des lilas" against "12 Rue des Lilas" counts as the same.
        meme = meme && (actuelle[k].isEmpty() || actuelle[k].contains(trouvee[k], Qt::CaseInsensitive));
    }
    if (!une)
        return PriseAdresse::Aucune;
    return meme ? PriseAdresse::ParPartie : PriseAdresse::Entiere;
}

}
