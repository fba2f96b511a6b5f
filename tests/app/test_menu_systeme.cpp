#include <QSet>
#include <tuple>
#include <gtest/gtest.h>

#include "CablageSupport.h"
#include "shell/EntreesPanneaux.h"
#include "shell/MenuSystemeEntrees.h"
#include "shell/ui/FormPopMenu.h"
#include "shell/ui/Navigation.h"

using namespace orv;
using namespace orv::menusys;

// The system menu as the program's composition registers it: its entries come from the
// modules that own their windows, so the whole menu is read here.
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
    test::composer();
    Contexte c;
    c.aDroit = [](int) { return true; };
    c.ecranCandidatsVisible = true;
    c.baseAccessible = [] { return true; };
    return c;
}

}

TEST(MenuSysteme, EnabledStates)
{
    test::composer();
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
    test::composer();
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

// The menu the program draws, line by line: number, caption, header or entry, right. Every
// module's registration is sound in the whole composition as in its own tests.
TEST(MenuSysteme, TheWholeMenuInOrderAndEveryRegistrationSound)
{
    test::composer();
    const QList<Entree> attendu = {
        {25, QStringLiteral("Import - Reprise des données"), true, -1},
        {23, QStringLiteral("Création reprise de CV"), false, 13},
        {1, QStringLiteral("Création reprise de sociétés ou contacts"), false, 0},
        {21, QStringLiteral("Reprise d'une base Orvelle V4"), false, 13},
        {0, QStringLiteral("Reprise d'une base Lumacontact / Orvelle"), false, 13},
        {5, QStringLiteral("Import - Intégration au fil de l'eau"), true, -1},
        {8, QStringLiteral("Analyse des E-mails reçus"), false, 0},
        {15, QStringLiteral("Export et rapport des données"), true, -1},
        {16, QStringLiteral("Edition de rapports et export des données"), false, 5},
        {9, QStringLiteral("Paramètrage fonctionnel"), true, -1},
        {18, QStringLiteral("Processus automatiques"), false, -1},
        {7, QStringLiteral("Personnalisation des modèles de documents"), false, 8},
        {4, QStringLiteral("Référentiel de données"), false, 0},
        {22, QStringLiteral("Paramétrage système, habilitations"), true, -1},
        {10, QStringLiteral("Paramètres et préférences"), false, -1},
        {12, QStringLiteral("Gestion des utilisateurs et habilitations"), false, 11},
        {13, QStringLiteral("Mise en réseau - Passage mode collaboratif"), false, -1},
        {2, QStringLiteral("Accès distant par internet"), false, 12},
        {20, QStringLiteral("A propos"), true, -1},
        {14, QStringLiteral("Aide en ligne"), false, -1},
        {19, QStringLiteral("A propos de Orvelle"), false, -1},
    };
    const QList<Entree> lu = entrees();
    ASSERT_EQ(lu.size(), attendu.size());
    for (qsizetype i = 0; i < lu.size(); ++i) {
        EXPECT_EQ(lu[i].numero, attendu[i].numero) << i;
        EXPECT_EQ(lu[i].legende, attendu[i].legende) << i;
        EXPECT_EQ(lu[i].entete, attendu[i].entete) << i;
        EXPECT_EQ(lu[i].droit, attendu[i].droit) << i;
    }
    for (const QString& d : defautsEntreesMenu())
        ADD_FAILURE() << d.toStdString();
}

// The icons' panels as the composition registers them, entry by entry: number, caption, what
// covers the work area while it acts, and every registration sound.
TEST(PanneauxIcones, EveryPanelInOrderAndEveryRegistrationSound)
{
    test::composer();
    enregistrerEntreesPanneauxShell();  // as the panel does when it is made
    using panneaux::Couvrir;
    using panneaux::CouvrirHorsEcranSocietes;
    const struct {
        int panneau;
        QList<std::tuple<int, const char*, unsigned>> entrees;
    } attendus[] = {
        {0,
         {{0, "Intégrer un fichier de contacts", 0}, {1, "Créer une société", 0}, {2, "Créer un contact", 0},
          {3, "Autres sources d'intégration", 0}, {10, "Intégration au fil de l'eau", 0},
          {13, "Derniers messages reçus", CouvrirHorsEcranSocietes}, {14, "Derniers appels reçus", CouvrirHorsEcranSocietes}}},
        {1,
         {{4, "Calendrier hebdomadaire", Couvrir}, {5, "Créer un évènement", 0}, {7, "Autres options ...", 0},
          {15, "Evènements de la journée", 0}, {16, "Imprimer actions du jour", 0}, {17, "Imprimer actions semaine", 0}}},
        {2, {{6, "Courrier postal", 0}, {8, "Phoning", 0}, {9, "Mailing", Couvrir}}},
        {3, {}},
        {4, {{11, "Statistiques graphiques ", Couvrir}, {12, "Reporting personnalisable", 0}}},
        {5,
         {{18, "Intégration auto. par e-mail", 0}, {19, "Intégrer de nouveaux CV", 0}, {20, "Personnaliser les modèles", 0},
          {21, "CV intégrés aujourd'hui", 0}, {22, "CV intégrés 5 derniers jours", 0}, {23, "Derniers CV consultés", 0},
          {24, "Anniversaires du jour", 0}}},
    };
    const auto ligne = [](int numero, const QString& legende, unsigned conditions) {
        return QStringLiteral("%1 « %2 »%3")
            .arg(numero)
            .arg(legende)
            .arg(conditions == Couvrir ? QStringLiteral(" couvert")
                 : conditions == CouvrirHorsEcranSocietes ? QStringLiteral(" couvert hors écran sociétés")
                                                          : QString());
    };
    for (const auto& a : attendus) {
        QStringList voulues, lues;
        for (const auto& [numero, legende, conditions] : a.entrees)
            voulues << ligne(numero, QString::fromUtf8(legende), conditions);
        for (const panneaux::EntreePanneau& e : panneaux::entreesPanneau(a.panneau))
            lues << ligne(e.numero, e.legende, e.conditions);
        EXPECT_EQ(lues, voulues) << "panel " << a.panneau;
    }
    for (const QString& d : defautsEntreesPanneaux())
        ADD_FAILURE() << d.toStdString();
}
