// The text of a web page read into identity lines, as the web prospecting window captures it,
// and a pasted identity read into the simplified entry.
#include "FuzzSupport.h"

#include "companies/CaptureWeb.h"

#include <cstdlib>

ORV_FUZZ_TARGET(pageweb)
{
    const QString texte = orv::fuzz::utf8(data, size);
    for (const QString& ligne : orv::identitesPage(orv::textePage(QStringLiteral("http://annuaire.test/"), texte))) {
        if (ligne.size() <= 20 || ligne.contains(QLatin1Char('\n')))
            std::abort();
        const orv::SaisieSimplifiee s = orv::saisieDepuisIdentite(ligne);
        if (s.RaisonSociale.size() > 50)
            std::abort();
    }
    orv::SaisieSimplifiee s;
    orv::AnalyserTexteIdentite(texte, s);
    return 0;
}
