/*
 * Gives the program one shared set of report functions and lists them by member name in the seam
 * table.
 */
#include "ReportHooks.h"

#include "shared/Seams.h"

namespace orv {

ReportHooks& reportHooks()
{
    static ReportHooks hooks;
    return hooks;
}

void ReportHooks::seams(SeamList& l) const
{
    l.add("ImprimerActions", ImprimerActions);
    l.add("ImprimerDossierSociete", ImprimerDossierSociete);
    l.add("ImprimerSituationAO", ImprimerSituationAO);
    l.add("ImprimerRequete", ImprimerRequete);
    l.add("ImprimerEvenement", ImprimerEvenement);
    l.add("DechargerFormStatCom", DechargerFormStatCom);
}

namespace {
// The lister runs on request, so it reads what is installed by then.
const bool seamsReportHooks = registerSeams("reportHooks", [](SeamList& l) { reportHooks().seams(l); });
}

}
