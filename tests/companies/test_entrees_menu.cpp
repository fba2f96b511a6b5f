#include <gtest/gtest.h>

#include "EntreesMenuTest.h"
#include "companies/ui/FormAssistImportSoc.h"

using namespace orv;

// "Création reprise de sociétés ou contacts" comes with the company import assistant.
TEST(EntreesMenu, TheCompanyImportAssistantBringsItsSystemMenuEntry)
{
    test::verifierEntreesMenu(QStringLiteral("companies"), [] { installFormAssistImportSoc(); }, {1});
}
