#include <QSet>
#include <gtest/gtest.h>

#include "shell/MenuSystemeEntrees.h"

using namespace orv;
using namespace orv::menusys;

namespace {

QSet<int> desactivees(const QMap<int, bool>& e)
{
    QSet<int> r;
    for (auto it = e.cbegin(); it != e.cend(); ++it)
        if (!it.value())
            r.insert(it.key());
    return r;
}

Contexte toutPermis()
{
    Contexte c;
    c.aDroit = [](int) { return true; };
    c.ecranCandidatsVisible = true;
    c.baseAccessible = [] { return true; };
    return c;
}

}

TEST(MenuSysteme, EnabledStates)
{
    EXPECT_EQ(entrees().size(), 21);
    EXPECT_TRUE(desactivees(etats(toutPermis())).isEmpty());

    struct Cas {
        const char* nom;
        std::function<void(Contexte&)> regler;
        QSet<int> attendu;
    } cas[] = {
        {"sans droit 13", [](Contexte& c) { c.aDroit = [](int d) { return d != 13; }; }, {23, 21, 0}},
        {"sans aucun droit", [](Contexte& c) { c.aDroit = [](int) { return false; }; }, {23, 1, 21, 0, 8, 16, 7, 4, 12, 2}},
        {"écran candidats fermé", [](Contexte& c) { c.ecranCandidatsVisible = false; }, {23, 21, 4}},
        {"base illisible", [](Contexte& c) { c.baseAccessible = [] { return false; }; }, {23, 21, 4}},
        {"base illisible en mode rapide (pas de sonde)",
         [](Contexte& c) {
             c.modeRapide = true;
             c.baseAccessible = [] { return false; };
         },
         {}},
        {"mode synchronisé", [](Contexte& c) { c.modeSynchro = true; }, {1, 21, 0, 12, 4, 8}},
    };
    for (const Cas& k : cas) {
        Contexte c = toutPermis();
        k.regler(c);
        EXPECT_EQ(desactivees(etats(c)), k.attendu) << k.nom;
    }
}

TEST(MenuSysteme, Actions)
{
    EXPECT_EQ(action(25).sorte, Action::PageParametres);
    EXPECT_EQ(action(25).page, 6);
    for (int entete : {5, 9, 15, 20, 22, 3, 6})
        EXPECT_EQ(action(entete).sorte, Action::Rien) << entete;
    EXPECT_EQ(action(21).sorte, Action::ImportCV);
    EXPECT_EQ(action(21).option, 4);
    EXPECT_EQ(action(23).option, 0);
    EXPECT_EQ(action(16).fenetre, QStringLiteral("FormReporting"));
    EXPECT_EQ(action(0).fenetre, QStringLiteral("FormSynchronisation"));
    const std::pair<int, int> pages[] = {{8, 10}, {10, 0}, {12, 18}, {13, 8}, {19, 11}};
    for (auto [n, p] : pages) {
        EXPECT_EQ(action(n).sorte, Action::PageParametres) << n;
        EXPECT_EQ(action(n).page, p) << n;
    }
    EXPECT_EQ(action(14).sorte, Action::Aide);
    EXPECT_EQ(action(2).sorte, Action::AccesDistant);
}

TEST(MenuSysteme, WhereTheCvImportRuns)
{
    EXPECT_TRUE(importDansCetteCopie(true, 500, false));
    EXPECT_FALSE(importDansCetteCopie(false, 2, false));
    EXPECT_TRUE(importDansCetteCopie(false, 1, false));
    EXPECT_TRUE(importDansCetteCopie(false, 500, true));
    EXPECT_EQ(nombreEnTete(QStringLiteral("12 candidats")), 12);
    EXPECT_EQ(nombreEnTete(QStringLiteral(" 3")), 3);
    EXPECT_EQ(nombreEnTete(QStringLiteral("aucun")), 0);
}
