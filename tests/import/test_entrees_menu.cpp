#include <gtest/gtest.h>

#include "EntreesMenuTest.h"
#include "import/ui/FormRepriseCSV.h"

using namespace orv;

// "Intégrer un fichier de contacts" comes with the CSV import window.
TEST(EntreesPanneaux, TheCsvImportWindowBringsItsCompanyPanelEntry)
{
    test::verifierEntreesPanneaux(QStringLiteral("import"), [] { import::installFormRepriseCSV(); }, {"integrer-contacts"});
}
