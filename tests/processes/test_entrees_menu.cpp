#include <gtest/gtest.h>

#include "EntreesMenuTest.h"
#include "processes/ui/FormProcessus.h"

using namespace orv;

// "Processus automatiques" comes with the process editor.
TEST(EntreesMenu, TheProcessEditorBringsItsSystemMenuEntry)
{
    test::verifierEntreesMenu(QStringLiteral("processes"), [] { installFormProcessus(); }, {"processus"});
}
