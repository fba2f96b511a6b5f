// The main window's activation brings floating windows back in front in a fixed order; a
// window the user moved away from the main window (another screen) stays where it is, and a
// vacancy card or mailbox that is minimised or maximised is never pulled forward.
#include <gtest/gtest.h>

#include "shell/FenetresFlottantes.h"

using namespace orv;
using namespace orv::fenetres_flottantes;

namespace {

const Flottante& flottante(const QString& nom)
{
    for (const Flottante& f : ordreActivation())
        if (f.nom == nom)
            return f;
    static Flottante aucune;
    ADD_FAILURE() << nom.toStdString();
    return aucune;
}

}

TEST(FenetresFlottantes, ActivationConditionsOnTheLeftEdges)
{
    const int L = 3000, W = 24000;  // the main window's left edge and width
    const struct {
        const char* nom;
        int gauche;
        bool normal;
        bool devant;
    } cas[] = {
        {"FormAO", L + 9999, true, true},
        {"FormAO", L + 12000, true, false},   // dragged away to the right
        {"FormAO", L - 12000, true, false},   // and to the left
        {"FormAO", L - 10000, true, false},
        {"FormAO", L + 100, false, false},    // minimised or maximised
        {"FormFiltre", L + 12000, true, false},
        {"FormGraph", L - 500, true, true},
        {"FormContact", L + W - 1001, true, true},
        {"FormContact", L + W - 1000, true, false},  // at the right edge less 1000: stays
        {"FormReporting", L + W + 500, true, false},
        {"FormMessagerie", L + 100, false, false},
        {"FormMessagerie", L + 100, true, true},
        {"FormParametres", L + 50000, false, true},  // always
        {"FormNewModeles", L - 50000, true, true},
    };
    for (const auto& c : cas)
        EXPECT_EQ(amenerDevant(flottante(QString::fromLatin1(c.nom)), c.gauche, c.normal, L, W), c.devant)
            << c.nom << " at " << c.gauche << (c.normal ? "" : " (not normal)");
}
