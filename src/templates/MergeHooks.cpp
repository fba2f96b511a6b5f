/*
 * Holds the one set of window hooks that the token merge calls through, and lists those hooks by
 * name for the seam registry.
 */
#include "templates/MergeHooks.h"

#include "shared/Seams.h"

namespace orv {

MergeWindowHooks& mergeWindows()
{
    static MergeWindowHooks hooks;
    return hooks;
}

void MergeWindowHooks::seams(SeamList& l) const
{
    l.add("afficherImageCV", afficherImageCV);
    l.add("getTxHtml", getTxHtml);
    l.add("cvBrowserBodyHtml", cvBrowserBodyHtml);
    l.add("candidateControls", candidateControls);
    l.add("companyCardControls", companyCardControls);
    l.add("financeControls", financeControls);
    l.add("showFinanceWindow", showFinanceWindow);
    l.add("formaterCVHtml", formaterCVHtml);
    l.add("formaterSectionHtml", formaterSectionHtml);
}

namespace {
// Runs during static initialization; mergeWindows() builds its object on first call, so the order
// of initialization does not matter to it.
const bool seamsMergeWindowHooks = registerSeams("mergeWindows", [](SeamList& l) { mergeWindows().seams(l); });
}

}
