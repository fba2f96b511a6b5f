#include "app/Composition.h"

#include "agenda/AgendaHooks.h"
#include "companies/FenetresSocietes.h"
#include "reports/PrintedReports.h"
#include "reports/ui/BrowserPagePrinter.h"
#include "reports/ui/FormStats.h"
#include "shared/Helpers.h"
#include "shared/ReportHooks.h"
#include "shared/Seams.h"

namespace orv {

void wireReports()
{
    reports::installBrowserPagePrinter();
    reports::installPrintedReports();
    installFormStats();
    // The company list's prints: the list of a category or of the companies shown, and the
    // file of one company.
    installSeam(fenetresSocietes().ImprimerRequete, reportHooks().ImprimerRequete);
    installSeam(fenetresSocietes().ImprimerDossierSociete, reportHooks().ImprimerDossierSociete);
    // The agenda's prints: one event (the panel's menu, the card), and the current user's
    // actions of the day window's day.
    installSeam(agenda::agendaHooks().imprimerEvenement, reportHooks().ImprimerEvenement);
    installSeam(agenda::agendaHooks().imprimerJournee, [](const QDate& jour) {
        if (reportHooks().ImprimerActions)
            reportHooks().ImprimerActions(0, shortDateText(jour), QString());
    });
}

}
