#include "app/Composition.h"

#include "reports/PrintedReports.h"
#include "reports/ui/BrowserPagePrinter.h"
#include "reports/ui/FormStats.h"

namespace orv {

void wireReports()
{
    reports::installBrowserPagePrinter();
    reports::installPrintedReports();
    installFormStats();
}

}
