// The order a group or a panel draws its entries in: registration order, each entry naming
// another drawn beside it, whatever order the two were registered in.
#include <gtest/gtest.h>

#include "shell/OrdreEntrees.h"

using namespace orv;

// Each case lists entries in registration order and the ids expected after sorting. Entries that
// name nobody usable, whether missing or themselves, keep their registered place.
TEST(OrdreEntrees, RegistrationOrderWithEachEntryBesideTheOneItNames)
{
    // A place holds an id, the id it goes after, and the id it goes before: {"x", "b", {}} puts x
    // after b. In the chain, z follows y, y follows x and x follows a, giving a, x, y, z, b.
    struct Cas {
        const char* nom;
        QList<PlaceEntree> places;
        QStringList attendu;
    } cas[] = {
        {"registration order", {{"a", {}, {}}, {"b", {}, {}}, {"c", {}, {}}}, {"a", "b", "c"}},
        {"after one registered later", {{"x", "b", {}}, {"a", {}, {}}, {"b", {}, {}}, {"c", {}, {}}}, {"a", "b", "x", "c"}},
        {"before one registered earlier", {{"a", {}, {}}, {"b", {}, {}}, {"x", {}, "a"}}, {"x", "a", "b"}},
        {"two after one: in their registration order",
         {{"a", {}, {}}, {"x", "a", {}}, {"y", "a", {}}, {"b", {}, {}}},
         {"a", "x", "y", "b"}},
        {"two before one: in their registration order", {{"a", {}, {}}, {"x", {}, "a"}, {"y", {}, "a"}}, {"x", "y", "a"}},
        {"a chain", {{"z", "y", {}}, {"y", "x", {}}, {"x", "a", {}}, {"a", {}, {}}, {"b", {}, {}}}, {"a", "x", "y", "z", "b"}},
        {"beside an entry the group lacks: where it was registered", {{"a", {}, {}}, {"x", "absente", {}}, {"b", {}, {}}},
         {"a", "x", "b"}},
        {"beside itself", {{"a", {}, {}}, {"x", "x", {}}, {"b", {}, {}}}, {"a", "x", "b"}},
        {"a circle: registration order, after the rest", {{"x", "y", {}}, {"a", {}, {}}, {"y", "x", {}}}, {"a", "x", "y"}},
        {"an id taken twice: the first is the one named",
         {{"a", {}, {}}, {"a", {}, {}}, {"x", "a", {}}},
         {"a", "x", "a"}},
        {"empty", {}, {}},
    };
    for (const Cas& k : cas) {
        QStringList lu;
        // The result holds indices into the places, not ids, so two entries sharing an id remain
        // distinct.
        for (qsizetype i : ordreEntrees(k.places))
            lu << k.places[i].id;
        // Comparing the full list also catches an entry dropped or drawn twice.
        EXPECT_EQ(lu, k.attendu) << k.nom;
    }
}
