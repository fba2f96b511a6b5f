#include <gtest/gtest.h>

#include "EntreesMenuTest.h"
#include "agenda/ui/AgendaWindows.h"

using namespace orv;

// "Calendrier hebdomadaire", "Créer un évènement" and "Evènements de la journée" come with
// the calendar screen and the agenda's windows.
TEST(EntreesPanneaux, TheAgendaBringsItsCalendarPanelEntries)
{
    test::verifierEntreesPanneaux(QStringLiteral("agenda"), [] { agenda::installAgendaWindows(); }, {"calendrier", "creer-evenement", "evenements-jour"});
}
