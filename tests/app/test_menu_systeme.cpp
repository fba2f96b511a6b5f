#include <QHash>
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

// Each case greys exactly the entries whose right or condition it takes away, read from the
// entries' own registrations: a new entry needs no count here, the whole menu's listing below
// pins what each entry asks.
TEST(MenuSysteme, EnabledStates)
{
    test::composer();
    const QList<EntreeEnregistree> registrees = entreesEnregistrees();
    EXPECT_EQ(etats(toutPermis()).size(), entrees().size()) << "a line of the menu without its state";
    EXPECT_TRUE(desactivees(etats(toutPermis())).isEmpty());

    const auto droit13 = [](const EntreeMenu& e) { return e.droit == 13; };
    const auto ecran = [](const EntreeMenu& e) { return (e.conditions & EcranCandidatsLisible) != 0; };
    struct Cas {
        const char* nom;
        std::function<void(Contexte&)> regler;
        std::function<bool(const EntreeMenu&)> grisee;
    } cas[] = {
        {"sans droit 13", [](Contexte& c) { c.aDroit = [](int d) { return d != 13; }; }, droit13},
        {"sans aucun droit", [](Contexte& c) { c.aDroit = [](int) { return false; }; },
         [](const EntreeMenu& e) { return e.droit >= 0; }},
        {"écran candidats fermé", [](Contexte& c) { c.ecranCandidatsVisible = false; }, ecran},
        {"base illisible", [](Contexte& c) { c.baseAccessible = [] { return false; }; }, ecran},
        {"base illisible en mode rapide (pas de sonde)",
         [](Contexte& c) {
             c.modeRapide = true;
             c.baseAccessible = [] { return false; };
         },
         nullptr},
        {"mode synchronisé", [](Contexte& c) { c.modeSynchro = true; },
         [](const EntreeMenu& e) { return (e.conditions & HorsModeSynchro) != 0; }},
    };
    for (const Cas& k : cas) {
        QSet<int> attendu;
        for (const EntreeEnregistree& r : registrees)
            if (k.grisee && k.grisee(r.entree))
                attendu.insert(r.entree.numero);
        // A case that greys nothing in the program's menu no longer tests its condition.
        EXPECT_EQ(attendu.isEmpty(), !k.grisee) << k.nom;
        Contexte c = toutPermis();
        k.regler(c);
        EXPECT_EQ(desactivees(etats(c)), attendu) << k.nom;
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

// The menu the program draws, line by line: number, caption, header or entry, right and the
// conditions that grey it beyond its right. This is the one deliberate pin of the menu: an
// entry added, moved or given another right or condition changes this listing on purpose.
// Every module's registration is sound in the whole composition as in its own tests.
TEST(MenuSysteme, TheWholeMenuInOrderAndEveryRegistrationSound)
{
    test::composer();
    constexpr unsigned E = EcranCandidatsLisible, H = HorsModeSynchro, T = Toujours;
    const struct Ligne {
        int numero;
        const char* legende;
        bool entete;
        int droit;
        unsigned conditions;
    } attendu[] = {
        {25, "Import - Reprise des données", true, -1, T},
        {23, "Création reprise de CV", false, 13, E},
        {1, "Création reprise de sociétés ou contacts", false, 0, H},
        {21, "Reprise d'une base Orvelle V4", false, 13, E | H},
        {0, "Reprise d'une base Lumacontact / Orvelle", false, 13, H},
        {5, "Import - Intégration au fil de l'eau", true, -1, T},
        {8, "Analyse des E-mails reçus", false, 0, H},
        {15, "Export et rapport des données", true, -1, T},
        {16, "Edition de rapports et export des données", false, 5, T},
        {9, "Paramètrage fonctionnel", true, -1, T},
        {18, "Processus automatiques", false, -1, T},
        {7, "Personnalisation des modèles de documents", false, 8, T},
        {4, "Référentiel de données", false, 0, E | H},
        {22, "Paramétrage système, habilitations", true, -1, T},
        {10, "Paramètres et préférences", false, -1, T},
        {12, "Gestion des utilisateurs et habilitations", false, 11, H},
        {13, "Mise en réseau - Passage mode collaboratif", false, -1, T},
        {2, "Accès distant par internet", false, 12, T},
        {20, "A propos", true, -1, T},
        {14, "Aide en ligne", false, -1, T},
        {19, "A propos de Orvelle", false, -1, T},
    };
    // The registrations' faults first: each names the entry and the file and line that made it.
    for (const QString& d : defautsEntreesMenu())
        ADD_FAILURE() << d.toStdString();
    QHash<int, unsigned> conditions;
    for (const EntreeEnregistree& r : entreesEnregistrees())
        conditions.insert(r.entree.numero, r.entree.conditions);
    const auto ligne = [](int numero, const QString& legende, bool entete, int droit, unsigned c) {
        return QStringLiteral("%1%2 « %3 » droit %4%5%6")
            .arg(entete ? QStringLiteral("# ") : QString())
            .arg(numero)
            .arg(legende)
            .arg(droit)
            .arg((c & EcranCandidatsLisible) ? QStringLiteral(", écran des candidats lisible") : QString(),
                 (c & HorsModeSynchro) ? QStringLiteral(", hors mode synchronisé") : QString())
            .toStdString();
    };
    std::string voulu, lu;
    for (const Ligne& l : attendu)
        voulu += ligne(l.numero, QString::fromUtf8(l.legende), l.entete, l.droit, l.conditions) + '\n';
    for (const Entree& e : entrees())
        lu += ligne(e.numero, e.legende, e.entete, e.droit, conditions.value(e.numero, Toujours)) + '\n';
    EXPECT_EQ(lu, voulu) << "the system menu, line by line";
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
