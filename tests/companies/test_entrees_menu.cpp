#include <gtest/gtest.h>

#include "EntreesMenuTest.h"
#include "companies/ui/FormAssistImportSoc.h"

using namespace orv;

// "Création reprise de sociétés ou contacts" comes with the company import assistant.
TEST(EntreesMenu, TheCompanyImportAssistantBringsItsSystemMenuEntry)
{
    test::verifierEntreesMenu(QStringLiteral("companies"), [] { installFormAssistImportSoc(); }, {"reprise-societes"});
}

// "Autres sources d'intégration" of the companies panel opens the same assistant.
TEST(EntreesPanneaux, TheCompanyImportAssistantBringsItsPanelEntry)
{
    test::verifierEntreesPanneaux(QStringLiteral("companies"), [] { installFormAssistImportSoc(); }, {"autres-sources"});
}
