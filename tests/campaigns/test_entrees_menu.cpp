#include <gtest/gtest.h>

#include "EntreesMenuTest.h"
#include "campaigns/ui/FormMailing.h"

using namespace orv;

// "Courrier postal", "Phoning" and "Mailing" come with the campaigns screen.
TEST(EntreesPanneaux, TheCampaignScreenBringsItsPanelEntries)
{
    test::verifierEntreesPanneaux(QStringLiteral("campaigns"), [] { campagnes::installFormMailing(); }, {"courrier", "phoning", "mailing"});
}
