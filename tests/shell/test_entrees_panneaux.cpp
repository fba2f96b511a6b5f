// The icons' panels derived from what the modules register: lists by place, states from the
// window and screen registries, clicks, and the checks that name a wrong registration.
#include <gtest/gtest.h>

#include "shell/EntreesPanneaux.h"
#include "shell/ShellServices.h"
#include "shell/ui/FormPopMenu.h"
#include "shell/ui/Navigation.h"

using namespace orv;
using namespace orv::panneaux;

namespace {

QStringList legendes(int panneau)
{
    QStringList r;
    for (const EntreePanneau& e : entreesPanneau(panneau))
        r << e.legende;
    return r;
}

}

TEST(EntreesPanneaux, ListsStatesAndClicksComeFromTheRegistrations)
{
    enregistrerEntreesPanneauxShell();
    enregistrerEntreesPanneauxShell();  // the panel registers them each time it is made
    EXPECT_EQ(legendes(0), (QStringList{QStringLiteral("Créer une société"), QStringLiteral("Créer un contact"),
                                        QStringLiteral("Intégration au fil de l'eau"),
                                        QStringLiteral("Derniers messages reçus"), QStringLiteral("Derniers appels reçus")}));
    EXPECT_EQ(legendes(5), (QStringList{QStringLiteral("Intégration auto. par e-mail"), QStringLiteral("Anniversaires du jour")}));
    EXPECT_TRUE(defautsEntreesPanneaux().isEmpty()) << defautsEntreesPanneaux().join('\n').toStdString();

    // Registered out of order, they take their places; the state follows what they open.
    QStringList faits;
    enregistrerEntreePanneau(EntreePanneau(91, 5, 65, QStringLiteral("Seconde")).avecFenetre(QStringLiteral("FormEssai")));
    enregistrerEntreePanneau(EntreePanneau(90, 5, 5, QStringLiteral("Première")).avecEcran(4));
    EXPECT_EQ(legendes(5), (QStringList{QStringLiteral("Première"), QStringLiteral("Intégration auto. par e-mail"),
                                        QStringLiteral("Seconde"), QStringLiteral("Anniversaires du jour")}));
    struct Cas {
        const char* nom;
        bool fenetre, ecran;
        bool attendu90, attendu91;
    } cas[] = {
        {"rien d'enregistré", false, false, false, false},
        {"la fenêtre", true, false, false, true},
        {"l'écran", false, true, true, false},
    };
    for (const Cas& k : cas) {
        const Registres r{[&](const QString& n) { return k.fenetre && n == QStringLiteral("FormEssai"); },
                          [&](int i) { return k.ecran && i == 4; }};
        EXPECT_EQ(disponible(*entreePanneau(90), r), k.attendu90) << k.nom;
        EXPECT_EQ(disponible(*entreePanneau(91), r), k.attendu91) << k.nom;
    }
    // A state of its own wins; without its hook the settings entry is greyed.
    shellServices().afficherParam = {};
    EXPECT_FALSE(entreePanneauDisponible(*entreePanneau(18)));
    shellServices().afficherParam = [&](int page) { faits << QStringLiteral("page %1").arg(page); };
    EXPECT_TRUE(entreePanneauDisponible(*entreePanneau(18)));

    // A click without an action of its own brings the screen forward, then opens the window.
    enregistrerFenetre(QStringLiteral("FormEssai"), [&] { faits << QStringLiteral("fenêtre"); });
    enregistrerEcran(4, {[&](QWidget*) { faits << QStringLiteral("écran"); }, {}});
    enregistrerEntreePanneau(EntreePanneau(92, 2, 90, QStringLiteral("Les deux")).avecEcran(4).avecFenetre(QStringLiteral("FormEssai")));
    agirEntreePanneau(*entreePanneau(92));
    agirEntreePanneau(*entreePanneau(18));
    EXPECT_EQ(faits, (QStringList{QStringLiteral("écran"), QStringLiteral("fenêtre"), QStringLiteral("page 10")}));

    for (int n : {90, 91, 92})
        retirerEntreePanneau(n);
    enregistrerFenetre(QStringLiteral("FormEssai"), {});
    enregistrerEcran(4, {});
    shellServices() = ShellServices();
    EXPECT_EQ(legendes(2), QStringList());
}

// Each mistake a registration can hold is named, with the entry and where it was registered.
TEST(EntreesPanneaux, ChecksNameEveryWrongRegistration)
{
    enregistrerEntreesPanneauxShell();
    enregistrerFenetre(QStringLiteral("FormEssai"), [] {});
    const auto essai = [](int numero, int panneau, int rang, const QString& legende) {
        return EntreePanneau(numero, panneau, rang, legende).avecFenetre(QStringLiteral("FormEssai"));
    };
    struct Cas {
        const char* nom;
        EntreePanneau entree;
        QString defaut;
    } cas[] = {
        {"juste", essai(90, 2, 90, QStringLiteral("Essai")), {}},
        {"juste, une action à elle", EntreePanneau(90, 2, 90, QStringLiteral("Essai")).avecAction([] {}), {}},
        {"numéro d'une autre entrée", essai(24, 2, 90, QStringLiteral("Essai")),
         QStringLiteral("numéro aussi pris par entrée 24 « Anniversaires du jour » du panneau 5")},
        {"sans numéro", essai(-1, 2, 90, QStringLiteral("Essai")), QStringLiteral("sans numéro")},
        {"sans légende", essai(90, 2, 90, QStringLiteral(" ")), QStringLiteral("sans légende")},
        {"légende d'une autre entrée", essai(90, 2, 90, QStringLiteral("Créer un contact")),
         QStringLiteral("légende aussi prise par entrée 2")},
        {"place prise dans le panneau", essai(90, 0, 50, QStringLiteral("Essai")),
         QStringLiteral("place 50 du panneau aussi prise par entrée 10")},
        {"panneau de la recherche web", essai(90, 3, 90, QStringLiteral("Essai")),
         QStringLiteral("le panneau 3 ne prend pas d'entrées")},
        {"panneau inconnu", essai(90, 6, 90, QStringLiteral("Essai")), QStringLiteral("le panneau 6 ne prend pas d'entrées")},
        {"ne fait rien", EntreePanneau(90, 2, 90, QStringLiteral("Essai")), QStringLiteral("ne fait rien")},
        {"fenêtre absente", EntreePanneau(90, 2, 90, QStringLiteral("Essai")).avecFenetre(QStringLiteral("FormAbsente")),
         QStringLiteral("la fenêtre « FormAbsente » n'est pas enregistrée")},
        {"écran inconnu", EntreePanneau(90, 2, 90, QStringLiteral("Essai")).avecEcran(6), QStringLiteral("écran 6 inconnu")},
    };
    for (const Cas& k : cas) {
        enregistrerEntreePanneau(k.entree);
        const QStringList d = defautsEntreesPanneaux();
        if (k.defaut.isEmpty()) {
            EXPECT_TRUE(d.isEmpty()) << k.nom << ": " << d.join('\n').toStdString();
        } else {
            EXPECT_FALSE(d.filter(k.defaut).isEmpty()) << k.nom << ": " << d.join('\n').toStdString();
            // The line names the file that registered it.
            EXPECT_FALSE(d.filter(QStringLiteral("test_entrees_panneaux.cpp:")).isEmpty()) << k.nom;
            // Only the folder asked about is checked.
            EXPECT_TRUE(defautsEntreesPanneaux(QStringLiteral("src/reports/")).isEmpty()) << k.nom;
        }
        retirerEntreePanneau(k.entree.numero);
    }
    // Taking the last registration of a number away leaves the shell's own.
    EXPECT_TRUE(defautsEntreesPanneaux().isEmpty());
    ASSERT_TRUE(entreePanneau(24));
    EXPECT_EQ(entreePanneau(24)->legende, QStringLiteral("Anniversaires du jour"));
    enregistrerFenetre(QStringLiteral("FormEssai"), {});
}
