/*
 * Checks the system menu's entries as data, without showing a menu. Registrations go into a
 * registry shared by the whole process; the tests read it back as the ordered captions, the
 * enabled state of each number in a given Contexte, the action of a number, and the list of faults
 * found. Conditions such as rights or a readable base come in as callbacks, so each can be
 * switched alone. Because the registry outlives a test, every entry added is also removed, and the
 * list must then match the one taken at the start.
 */
#include <QSet>
#include <gtest/gtest.h>

#include "shell/MenuSystemeEntrees.h"

using namespace orv;
using namespace orv::menusys;

namespace {

// Collects the numbers whose state is false. A number missing from the map is not counted as
// disabled.
QSet<int> desactivees(const QMap<int, bool>& e)
{
    QSet<int> r;
    for (auto it = e.cbegin(); it != e.cend(); ++it)
        if (!it.value())
            r.insert(it.key());
    return r;
}

// A context in which no condition tested here disables an entry. Each case starts from a new one
// and spoils a single condition.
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
    // Any one of three things is enough to run the import here: the first argument true, a count
    // of 1, or the last argument true. With neither flag set, a count of 2 is refused.
    EXPECT_TRUE(importDansCetteCopie(true, 500, false));
    EXPECT_FALSE(importDansCetteCopie(false, 2, false));
    EXPECT_TRUE(importDansCetteCopie(false, 1, false));
    EXPECT_TRUE(importDansCetteCopie(false, 500, true));
    EXPECT_EQ(nombreEnTete(QStringLiteral("12 candidats")), 12);
    // Leading spaces are skipped, and a text that does not begin with a number gives 0.
    EXPECT_EQ(nombreEnTete(QStringLiteral(" 3")), 3);
    EXPECT_EQ(nombreEnTete(QStringLiteral("aucun")), 0);
}

// The menu is its headers and what the modules register under them: the shell alone gives its
// own entries; a module's entry comes last in its group, or beside the entry it names, and
// brings its state and action.
TEST(MenuSysteme, ListStatesAndActionsComeFromTheRegistrations)
{
    // Captions in display order, with "# " before a header so that it cannot be confused with an
    // entry of the same wording.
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
    // The callback says that no window exists, so this also shows that the shell's own entries
    // need none to pass the checks.
    EXPECT_TRUE(defautsEntrees([](const QString&) { return false; }).isEmpty());

    // A new entry comes last in its group; one naming another of its group is drawn beside it.
    enregistrerEntree(EntreeMenu(QStringLiteral("derniere"), Groupe::ParametrageSysteme, QStringLiteral("Dernière"), -1,
                                 Action{Action::Fenetre, 0, QStringLiteral("FormEssai"), 0})
                          .avecNumero(92));
    // Entry 91 needs right 3 and is unavailable in synchronised mode; the cases below turn off
    // each condition in turn.
    enregistrerEntree(EntreeMenu(QStringLiteral("deuxieme"), Groupe::ParametrageSysteme, QStringLiteral("Deuxième"), 3,
                                 Action{Action::Fenetre, 0, QStringLiteral("FormEssai"), 0}, HorsModeSynchro)
                          .avecNumero(91)
                          .apres(QStringLiteral("mise-en-reseau")));
    // Registered last yet drawn first, since avant() decides its place and not the order of
    // registration. Its -1 asks for no right, so only the candidates screen and the base affect
    // it.
    enregistrerEntree(EntreeMenu(QStringLiteral("premiere"), Groupe::ParametrageSysteme, QStringLiteral("Première"), -1,
                                 Action::importCV(4), EcranCandidatsLisible)
                          .avecNumero(90)
                          .avant(QStringLiteral("parametres")));
    const QStringList avec = legendes();
    const qsizetype h = avec.indexOf(QStringLiteral("# Paramétrage système, habilitations"));
    // Eight lines: the header, the shell's four entries and the three new ones.
    EXPECT_EQ(avec.mid(h, 8), (QStringList{QStringLiteral("# Paramétrage système, habilitations"),
                                           QStringLiteral("Première"), QStringLiteral("Paramètres et préférences"),
                                           QStringLiteral("Gestion des utilisateurs et habilitations"),
                                           QStringLiteral("Mise en réseau - Passage mode collaboratif"),
                                           QStringLiteral("Deuxième"), QStringLiteral("Accès distant par internet"),
                                           QStringLiteral("Dernière")}));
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
    // Entry 90 goes grey if either the candidates screen is closed or the base cannot be read, so
    // it needs both. Entries 8 and 12 belong to the shell and are disabled, like 91, by
    // synchronised mode.
    for (const Cas& k : cas) {
        Contexte c = toutPermis();
        k.regler(c);
        QSet<int> d = desactivees(etats(c));
        // Only these four numbers are compared, so the states of other entries do not affect the
        // cases.
        d.intersect({90, 91, 8, 12});
        EXPECT_EQ(d, k.attendu) << k.nom;
    }
    retirerEntree(90);
    retirerEntree(91);
    retirerEntree(92);
    // Removing the three entries must give back exactly the starting list, order included.
    EXPECT_EQ(legendes(), seul);
}

// Each mistake a registration can hold is named, with the entry and where it was registered.
TEST(MenuSysteme, ChecksNameEveryWrongRegistration)
{
    const Action fenetreEssai{Action::Fenetre, 0, QStringLiteral("FormEssai"), 0};
    // Builds an entry that asks for right 5, a known one, so that a case shows only the fault it
    // was written for.
    const auto essai = [&](const char* id, int numero, Groupe groupe, const QString& legende, Action action) {
        return EntreeMenu(QString::fromUtf8(id), groupe, legende, 5, std::move(action)).avecNumero(numero);
    };
    const Groupe g = Groupe::ExportRapports;
    const QString e = QStringLiteral("Essai");
    // An empty defaut means that no fault may be reported. Otherwise it is a piece of text that at
    // least one reported line must contain.
    struct Cas {
        const char* nom;
        EntreeMenu entree;
        QString defaut;
    } cas[] = {
        {"juste", essai("essai", 90, g, e, fenetreEssai), {}},
        {"juste, après une entrée d'un autre groupe", essai("essai", 90, g, e, fenetreEssai).apres(QStringLiteral("aide")), {}},
        {"numéro d'une autre entrée", essai("essai", 12, g, e, fenetreEssai), QStringLiteral("numéro aussi pris par entrée utilisateurs")},
        {"numéro d'un en-tête", essai("essai", 25, g, e, fenetreEssai), QStringLiteral("numéro déjà pris par un en-tête")},
        {"identifiant d'une autre entrée", essai("aide", 90, g, e, fenetreEssai),
         QStringLiteral("identifiant « aide » aussi pris par entrée aide « Aide en ligne »")},
        {"sans identifiant", essai("", 90, g, e, fenetreEssai), QStringLiteral("sans identifiant")},
        {"sans légende", essai("essai", 90, g, QString(), fenetreEssai), QStringLiteral("sans légende")},
        {"légende d'une autre entrée", essai("essai", 90, g, QStringLiteral("Aide en ligne"), fenetreEssai),
         QStringLiteral("légende aussi prise par entrée aide")},
        {"placée après et avant", essai("essai", 90, Groupe::APropos, e, fenetreEssai).apres(QStringLiteral("aide")).avant(QStringLiteral("a-propos")),
         QStringLiteral("placée à la fois après « aide » et avant « a-propos »")},
        {"droit inconnu", EntreeMenu(QStringLiteral("essai"), g, e, 18, fenetreEssai).avecNumero(90),
         QStringLiteral("droit 18 inconnu (0 à 17)")},
        {"ne fait rien", essai("essai", 90, g, e, {}), QStringLiteral("ne fait rien")},
        {"fenêtre absente", essai("essai", 90, g, e, Action{Action::Fenetre, 0, QStringLiteral("FormAbsente"), 0}),
         QStringLiteral("la fenêtre « FormAbsente » n'est pas enregistrée")},
        {"import sans assistant", essai("essai", 90, g, e, Action::importCV(0)),
         QStringLiteral("l'assistant « FormAssistImport » n'est pas enregistré")},
    };
    // Only FormEssai is said to exist, which is why FormAbsente and the import assistant are
    // reported as not registered.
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
        // Removed before the next case, so that faults do not carry over. For the case that
        // borrows number 12, only the added registration goes.
        retirerEntree(k.entree.numero);
    }
    // Taking the last registration of a number away leaves the shell's own.
    EXPECT_TRUE(defautsEntrees(presente).isEmpty());
    // Number 12 leads to page 18 again, the shell's own action, after a case had registered
    // another entry under it.
    EXPECT_EQ(action(12).page, 18);
    // An entry left without a number is given one no label has ever had, and keeps it when
    // registered again from the same place.
    QList<int> donnes;
    // Two rounds over two entries leave four numbers, for instance 100, 101, 100, 101: the first
    // two follow each other and the second pair repeats the first.
    for (int fois = 0; fois < 2; ++fois)
        for (const char* id : {"sans-numero-1", "sans-numero-2"}) {
            enregistrerEntree(EntreeMenu(QString::fromUtf8(id), g, QString::fromUtf8(id), -1, fenetreEssai));
            for (const EntreeEnregistree& r : entreesEnregistrees())
                if (r.entree.id == QString::fromUtf8(id))
                    donnes << r.entree.numero;
        }
    EXPECT_GE(donnes[0], 100);
    EXPECT_EQ(donnes[1], donnes[0] + 1);
    EXPECT_EQ(donnes.mid(2), donnes.mid(0, 2));
    EXPECT_TRUE(defautsEntrees(presente).isEmpty()) << defautsEntrees(presente).join('\n').toStdString();
    // The first two numbers are enough, since the second round gave the same ones.
    for (int n : donnes.mid(0, 2))
        retirerEntree(n);
}

