#include <gtest/gtest.h>

#include "EntreesMenuTest.h"
#include "candidates/intake/ui/FormAssistImport.h"
#include "shell/CommandModes.h"

using namespace orv;

// "Création reprise de CV" and "Reprise d'une base Orvelle V4" come with the CV import
// assistant and its takeover source.
TEST(EntreesMenu, TheCvImportAssistantBringsItsSystemMenuEntries)
{
    // The assistant's install also answers the windowless import: put back what was there.
    ImportHandler avant = setImportHandler({});
    setImportHandler(avant);
    test::verifierEntreesMenu(QStringLiteral("candidates"), [] { installImportAssistant(); }, {23, 21});
    setImportHandler(avant);
}
