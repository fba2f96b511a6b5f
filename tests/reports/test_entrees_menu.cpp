#include <gtest/gtest.h>

#include "EntreesMenuTest.h"
#include "reports/ui/FormReporting.h"

using namespace orv;

// "Edition de rapports et export des données" comes with the report window.
TEST(EntreesMenu, TheReportWindowBringsItsSystemMenuEntry)
{
    test::verifierEntreesMenu(QStringLiteral("reports"), [] { reports::installFormReporting(); }, {16});
}
