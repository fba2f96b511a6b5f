#include <gtest/gtest.h>

#include "EntreesMenuTest.h"
#include "candidates/intake/ui/FormAssistImport.h"
#include "candidates/ui/FormCV.h"
#include "shell/ShellServices.h"
#include "shell/CommandModes.h"

using namespace orv;

// "Création reprise de CV" and "Reprise d'une base Orvelle V4" come with the CV import
// assistant and its takeover source.
TEST(EntreesMenu, TheCvImportAssistantBringsItsSystemMenuEntries)
{
    // The assistant's install also answers the windowless import: put back what was there.
    ImportHandler avant = setImportHandler({});
    setImportHandler(avant);
    test::verifierEntreesMenu(QStringLiteral("candidates"), [] { installImportAssistant(); }, {"reprise-cv", "reprise-v4"});
    setImportHandler(avant);
}

// "Intégrer de nouveaux CV" comes with the assistant, the three lists of CVs with the
// candidate screen.
TEST(EntreesPanneaux, TheCandidateScreenAndTheAssistantBringTheirPanelEntries)
{
    ImportHandler avant = setImportHandler({});
    setImportHandler(avant);
    const ShellServices services = shellServices();
    test::verifierEntreesPanneaux(QStringLiteral("candidates"), [] {
        installImportAssistant();
        installFormCV();
    }, {"integrer-cv", "cv-aujourdhui", "cv-5-jours", "derniers-cv"});
    setImportHandler(avant);
    shellServices() = services;
}
