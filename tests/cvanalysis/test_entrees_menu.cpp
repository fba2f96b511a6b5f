#include <gtest/gtest.h>

#include "EntreesMenuTest.h"
#include "cvanalysis/ui/FormReferentiels.h"

using namespace orv;

// "Référentiel de données" comes with the dictionary editor.
TEST(EntreesMenu, TheDictionaryEditorBringsItsSystemMenuEntry)
{
    test::verifierEntreesMenu(QStringLiteral("cvanalysis"), [] { installFormReferentiels(); }, {"referentiels"});
}
