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

// The menu is its headers and what the modules register under them: the shell alone gives its
// own entries; a module's entry takes its place in its group and brings its state and action.
TEST(MenuSysteme, ListStatesAndActionsComeFromTheRegistrations)
{
    auto legendes = [] {
        QStringList r;
        for (const Entree& e : entrees())
            r << (e.entete ? QStringLiteral("# ") : QString()) + e.legende;
        return r;
    };
    const QStringList seul = legendes();
    EXPECT_EQ(seul, (QStringList{
                        QStringLiteral("# Import - Reprise des données"),
                        QStringLiteral("# Import - Intégration au fil de l'eau"),
                        QStringLiteral("Analyse des E-mails reçus"),
                        QStringLiteral("# Export et rapport des données"),
                        QStringLiteral("# Paramètrage fonctionnel"),
                        QStringLiteral("# Paramétrage système, habilitations"),
                        QStringLiteral("Paramètres et préférences"),
                        QStringLiteral("Gestion des utilisateurs et habilitations"),
                        QStringLiteral("Mise en réseau - Passage mode collaboratif"),
                        QStringLiteral("Accès distant par internet"),
                        QStringLiteral("# A propos"),
                        QStringLiteral("Aide en ligne"),
                        QStringLiteral("A propos de Orvelle"),
                    }));
    EXPECT_TRUE(defautsEntrees([](const QString&) { return false; }).isEmpty());

    // Registered out of order, they are drawn by their place in their group.
    enregistrerEntree({91, Groupe::ParametrageSysteme, 35, QStringLiteral("Deuxième"), 3,
                       Action{Action::Fenetre, 0, QStringLiteral("FormEssai"), 0}, HorsModeSynchro});
    enregistrerEntree({90, Groupe::ParametrageSysteme, 5, QStringLiteral("Première"), -1, Action::importCV(4),
                       EcranCandidatsLisible});
    const QStringList avec = legendes();
    const qsizetype h = avec.indexOf(QStringLiteral("# Paramétrage système, habilitations"));
    EXPECT_EQ(avec.mid(h, 6), (QStringList{QStringLiteral("# Paramétrage système, habilitations"),
                                           QStringLiteral("Première"), QStringLiteral("Paramètres et préférences"),
                                           QStringLiteral("Gestion des utilisateurs et habilitations"),
                                           QStringLiteral("Mise en réseau - Passage mode collaboratif"),
                                           QStringLiteral("Deuxième")}));
    EXPECT_EQ(action(91).fenetre, QStringLiteral("FormEssai"));
    EXPECT_EQ(action(90).option, 4);

    struct Cas {
        const char* nom;
        std::function<void(Contexte&)> regler;
        QSet<int> attendu;
    } cas[] = {
        {"tout permis", [](Contexte&) {}, {}},
        {"sans droit 3", [](Contexte& c) { c.aDroit = [](int d) { return d != 3; }; }, {91}},
        {"écran candidats fermé", [](Contexte& c) { c.ecranCandidatsVisible = false; }, {90}},
        {"base illisible", [](Contexte& c) { c.baseAccessible = [] { return false; }; }, {90}},
        {"mode synchronisé", [](Contexte& c) { c.modeSynchro = true; }, {91, 8, 12}},
    };
    for (const Cas& k : cas) {
        Contexte c = toutPermis();
        k.regler(c);
        QSet<int> d = desactivees(etats(c));
        d.intersect({90, 91, 8, 12});
        EXPECT_EQ(d, k.attendu) << k.nom;
    }
    retirerEntree(90);
    retirerEntree(91);
    EXPECT_EQ(legendes(), seul);
}

// Each mistake a registration can hold is named, with the entry and where it was registered.
TEST(MenuSysteme, ChecksNameEveryWrongRegistration)
{
    const Action fenetreEssai{Action::Fenetre, 0, QStringLiteral("FormEssai"), 0};
    struct Cas {
        const char* nom;
        EntreeMenu entree;
        QString defaut;
    } cas[] = {
        {"juste", {90, Groupe::ExportRapports, 10, QStringLiteral("Essai"), 5, fenetreEssai}, {}},
        {"numéro d'une autre entrée", {12, Groupe::ExportRapports, 10, QStringLiteral("Essai"), 5, fenetreEssai},
         QStringLiteral("entrée 12 « Essai » (")},
        {"numéro d'un en-tête", {25, Groupe::ExportRapports, 10, QStringLiteral("Essai"), 5, fenetreEssai},
         QStringLiteral("numéro déjà pris par un en-tête")},
        {"sans légende", {90, Groupe::ExportRapports, 10, QString(), 5, fenetreEssai},
         QStringLiteral("sans légende")},
        {"légende d'une autre entrée", {90, Groupe::ExportRapports, 10, QStringLiteral("Aide en ligne"), 5, fenetreEssai},
         QStringLiteral("légende aussi prise par entrée 14")},
        {"place prise dans le groupe", {90, Groupe::APropos, 10, QStringLiteral("Essai"), 5, fenetreEssai},
         QStringLiteral("place 10 du groupe aussi prise par entrée 14")},
        {"droit inconnu", {90, Groupe::ExportRapports, 10, QStringLiteral("Essai"), 18, fenetreEssai},
         QStringLiteral("droit 18 inconnu (0 à 17)")},
        {"ne fait rien", {90, Groupe::ExportRapports, 10, QStringLiteral("Essai"), 5},
         QStringLiteral("ne fait rien")},
        {"fenêtre absente",
         {90, Groupe::ExportRapports, 10, QStringLiteral("Essai"), 5, Action{Action::Fenetre, 0, QStringLiteral("FormAbsente"), 0}},
         QStringLiteral("la fenêtre « FormAbsente » n'est pas enregistrée")},
        {"import sans assistant", {90, Groupe::ExportRapports, 10, QStringLiteral("Essai"), 5, Action::importCV(0)},
         QStringLiteral("l'assistant « FormAssistImport » n'est pas enregistré")},
    };
    const auto presente = [](const QString& nom) { return nom == QStringLiteral("FormEssai"); };
    for (const Cas& k : cas) {
        enregistrerEntree(k.entree);
        const QStringList d = defautsEntrees(presente);
        if (k.defaut.isEmpty())
            EXPECT_TRUE(d.isEmpty()) << k.nom << ": " << d.join('\n').toStdString();
        else {
            EXPECT_EQ(d.filter(k.defaut).size() >= 1, true) << k.nom << ": " << d.join('\n').toStdString();
            // The line names the file that registered it.
            EXPECT_EQ(d.filter(QStringLiteral("test_menu_systeme.cpp:")).isEmpty(), false) << k.nom;
        }
        retirerEntree(k.entree.numero);
    }
    // Taking the last registration of a number away leaves the shell's own.
    EXPECT_TRUE(defautsEntrees(presente).isEmpty());
    EXPECT_EQ(action(12).page, 18);
}

