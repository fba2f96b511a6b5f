#include "app/Composition.h"

#include "companies/FenetresSocietes.h"
#include "reports/PrintedReports.h"
#include "reports/ui/BrowserPagePrinter.h"
#include "reports/ui/FormStats.h"
#include "shared/ReportHooks.h"

namespace orv {

void wireReports()
{
    reports::installBrowserPagePrinter();
    reports::installPrintedReports();
    installFormStats();
    // The company list's prints: the list of a category or of the companies shown, and the
    // file of one company.
    fenetresSocietes().ImprimerRequete = reportHooks().ImprimerRequete;
    fenetresSocietes().ImprimerDossierSociete = reportHooks().ImprimerDossierSociete;
}

}
