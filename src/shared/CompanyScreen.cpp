/*
 * Owns the one set of company screen hooks and registers their names.
 */
#include "CompanyScreen.h"

#include "shared/Seams.h"

namespace orv {

CompanyScreenHooks& companyScreen()
{
    // Built on first call, so static initialisers elsewhere can use it in any order.
    static CompanyScreenHooks hooks;
    return hooks;
}

void CompanyScreenHooks::seams(SeamList& l) const
{
    l.add("AfficherItem", AfficherItem);
    l.add("InitSuivi", InitSuivi);
    l.add("journaliserTexte", journaliserTexte);
    l.add("InitFinance", InitFinance);
    l.add("Valider_Click", Valider_Click);
}

namespace {
const bool seamsCompanyScreenHooks = registerSeams("companyScreen", [](SeamList& l) { companyScreen().seams(l); });
}

}
