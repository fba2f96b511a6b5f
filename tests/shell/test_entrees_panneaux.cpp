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

// Captions of one panel in the order entreesPanneau() gives them, so that a comparison checks both
// the content and the placing.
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
    // Registering twice must replace the entries, not double them: the lists below hold each
    // caption once.
    enregistrerEntreesPanneauxShell();
    enregistrerEntreesPanneauxShell();  // the panel registers them each time it is made
    EXPECT_EQ(legendes(0), (QStringList{QStringLiteral("Créer une société"), QStringLiteral("Créer un contact"),
                                        QStringLiteral("Intégration au fil de l'eau"),
                                        QStringLiteral("Derniers messages reçus"), QStringLiteral("Derniers appels reçus")}));
    EXPECT_EQ(legendes(5), (QStringList{QStringLiteral("Intégration auto. par e-mail"), QStringLiteral("Anniversaires du jour")}));
    EXPECT_TRUE(defautsEntreesPanneaux().isEmpty()) << defautsEntreesPanneaux().join('\n').toStdString();

    // An entry comes last in its panel, or right after or before the entry it names; the
    // state follows what they open.
    QStringList faits;
    // Registered before the two others but expected last: with neither apres() nor avant() an
    // entry goes to the end of its panel, behind those placed next to a named entry.
    enregistrerEntreePanneau(EntreePanneau(QStringLiteral("derniere"), 5, QStringLiteral("Dernière")).avecNumero(93).avecEcran(4));
    enregistrerEntreePanneau(EntreePanneau(QStringLiteral("seconde"), 5, QStringLiteral("Seconde"))
                                 .avecNumero(91)
                                 .apres(QStringLiteral("integration-email"))
                                 .avecFenetre(QStringLiteral("FormEssai")));
    // Placed by avant(), so it comes ahead of "integration-email" although that entry was
    // registered earlier.
    enregistrerEntreePanneau(
        EntreePanneau(QStringLiteral("premiere"), 5, QStringLiteral("Première")).avecNumero(90).avant(QStringLiteral("integration-email")).avecEcran(4));
    EXPECT_EQ(legendes(5), (QStringList{QStringLiteral("Première"), QStringLiteral("Intégration auto. par e-mail"),
                                        QStringLiteral("Seconde"), QStringLiteral("Anniversaires du jour"),
                                        QStringLiteral("Dernière")}));
    // Entry 90 opens only screen 4 and entry 91 only the window FormEssai, so each must follow its
    // own registry and ignore the other.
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
        // Two functions stand in for the real registries: one says whether a window name is known,
        // the other whether a screen number is. The states can thus be tried without registering
        // anything.
        const Registres r{[&](const QString& n) { return k.fenetre && n == QStringLiteral("FormEssai"); },
                          [&](int i) { return k.ecran && i == 4; }};
        EXPECT_EQ(disponible(*entreePanneau(90), r), k.attendu90) << k.nom;
        EXPECT_EQ(disponible(*entreePanneau(91), r), k.attendu91) << k.nom;
    }
    // A state of its own wins; without its hook the settings entry is greyed.
    shellServices().afficherParam = {};
    // Entry 18 names its own condition, which follows the afficherParam hook: greyed while the
    // hook is empty, available as soon as the next line sets it.
    EXPECT_FALSE(entreePanneauDisponible(*entreePanneau(18)));
    shellServices().afficherParam = [&](int page) { faits << QStringLiteral("page %1").arg(page); };
    EXPECT_TRUE(entreePanneauDisponible(*entreePanneau(18)));

    // A click without an action of its own brings the screen forward, then opens the window.
    enregistrerFenetre(QStringLiteral("FormEssai"), [&] { faits << QStringLiteral("fenêtre"); });
    // The first function of the pair is the one a click runs; the second is left empty. It notes
    // its call in faits, which gives the order of the actions.
    enregistrerEcran(4, {[&](QWidget*) { faits << QStringLiteral("écran"); }, {}});
    enregistrerEntreePanneau(
        EntreePanneau(QStringLiteral("les-deux"), 2, QStringLiteral("Les deux")).avecNumero(92).avecEcran(4).avecFenetre(QStringLiteral("FormEssai")));
    // Entry 92 has both a screen and a window, registered in the opposite order just above, yet
    // the screen must come first. Entry 18 then goes through its own action, which asks the hook
    // for page 10.
    agirEntreePanneau(*entreePanneau(92));
    agirEntreePanneau(*entreePanneau(18));
    EXPECT_EQ(faits, (QStringList{QStringLiteral("écran"), QStringLiteral("fenêtre"), QStringLiteral("page 10")}));

    // The registrations outlive the test, and the next one expects a list without faults, so the
    // four test entries are taken away.
    for (int n : {90, 91, 92, 93})
        retirerEntreePanneau(n);
    // An empty function withdraws the window, and the same goes for the screen and the hooks.
    // Their lambdas refer to faits, a local variable, and must not remain after the test.
    enregistrerFenetre(QStringLiteral("FormEssai"), {});
    enregistrerEcran(4, {});
    shellServices() = ShellServices();
    // Panel 2 held only the test's entry, so it must be empty again.
    EXPECT_EQ(legendes(2), QStringList());
}

// Each mistake a registration can hold is named, with the entry and where it was registered.
TEST(EntreesPanneaux, ChecksNameEveryWrongRegistration)
{
    enregistrerEntreesPanneauxShell();
    // The window has to exist, or the correct cases would be reported for an absent window.
    enregistrerFenetre(QStringLiteral("FormEssai"), [] {});
    // Builds an entry that is right in every respect but the arguments given, so that each case
    // below spoils a single thing.
    const auto essai = [](const char* id, int numero, int panneau, const QString& legende) {
        return EntreePanneau(QString::fromUtf8(id), panneau, legende).avecNumero(numero).avecFenetre(QStringLiteral("FormEssai"));
    };
    // No window, screen or action: as it stands this entry does nothing, which is itself one of
    // the mistakes. The cases add to it what they need.
    const auto simple = [] { return EntreePanneau(QStringLiteral("essai"), 2, QStringLiteral("Essai")).avecNumero(90); };
    // An empty defaut means that the checks must report nothing at all; otherwise it is a piece of
    // text that a reported line must contain.
    struct Cas {
        const char* nom;
        EntreePanneau entree;
        QString defaut;
    } cas[] = {
        {"juste", essai("essai", 90, 2, QStringLiteral("Essai")), {}},
        {"juste, une action à elle", simple().avecAction([] {}), {}},
        {"juste, après une entrée d'un autre panneau", essai("essai", 90, 2, QStringLiteral("Essai")).apres(QStringLiteral("creer-contact")), {}},
        {"numéro d'une autre entrée", essai("essai", 24, 2, QStringLiteral("Essai")),
         QStringLiteral("numéro aussi pris par entrée anniversaires « Anniversaires du jour » du panneau 5")},
        {"identifiant d'une autre entrée", essai("anniversaires", 90, 2, QStringLiteral("Essai")),
         QStringLiteral("identifiant « anniversaires » aussi pris par entrée anniversaires « Anniversaires du jour »")},
        {"sans identifiant", essai(" ", 90, 2, QStringLiteral("Essai")), QStringLiteral("sans identifiant")},
        {"sans légende", essai("essai", 90, 2, QStringLiteral(" ")), QStringLiteral("sans légende")},
        {"légende d'une autre entrée", essai("essai", 90, 2, QStringLiteral("Créer un contact")),
         QStringLiteral("légende aussi prise par entrée creer-contact")},
        {"placée après et avant", essai("essai", 90, 0, QStringLiteral("Essai")).apres(QStringLiteral("creer-contact")).avant(QStringLiteral("creer-societe")),
         QStringLiteral("placée à la fois après « creer-contact » et avant « creer-societe »")},
        {"panneau de la recherche web", essai("essai", 90, 3, QStringLiteral("Essai")),
         QStringLiteral("le panneau 3 ne prend pas d'entrées")},
        {"panneau inconnu", essai("essai", 90, 6, QStringLiteral("Essai")), QStringLiteral("le panneau 6 ne prend pas d'entrées")},
        {"ne fait rien", simple(), QStringLiteral("ne fait rien")},
        {"fenêtre absente", simple().avecFenetre(QStringLiteral("FormAbsente")),
         QStringLiteral("la fenêtre « FormAbsente » n'est pas enregistrée")},
        {"écran inconnu", simple().avecEcran(6), QStringLiteral("écran 6 inconnu")},
    };
    // Each entry is registered, checked and withdrawn before the next, so a fault can only come
    // from the case being tried.
    for (const Cas& k : cas) {
        enregistrerEntreePanneau(k.entree);
        const QStringList d = defautsEntreesPanneaux();
        if (k.defaut.isEmpty()) {
            EXPECT_TRUE(d.isEmpty()) << k.nom << ": " << d.join('\n').toStdString();
        } else {
            // filter() keeps the lines containing the text, so other lines may be reported beside
            // the expected one, as when a single mistake breaks two rules.
            EXPECT_FALSE(d.filter(k.defaut).isEmpty()) << k.nom << ": " << d.join('\n').toStdString();
            // The line names the file that registered it.
            EXPECT_FALSE(d.filter(QStringLiteral("test_entrees_panneaux.cpp:")).isEmpty()) << k.nom;
            // Only the folder asked about is checked.
            EXPECT_TRUE(defautsEntreesPanneaux(QStringLiteral("src/reports/")).isEmpty()) << k.nom;
        }
        // Withdraws by number. In the case that borrows number 24 this must remove only the test's
        // registration and bring the shell's entry back, which is checked at the end.
        retirerEntreePanneau(k.entree.numero);
    }
    // Taking the last registration of a number away leaves the shell's own.
    EXPECT_TRUE(defautsEntreesPanneaux().isEmpty());
    // An entry left without a number is given one no label has ever had, and keeps it when
    // registered again from the same place.
    QList<int> donnes;
    // The same two entries are registered twice from the same line of code, so donnes receives
    // four numbers, for example 100, 101, 100, 101: consecutive within a round and identical
    // between rounds.
    for (int fois = 0; fois < 2; ++fois)
        for (const char* id : {"sans-numero-1", "sans-numero-2"}) {
            enregistrerEntreePanneau(EntreePanneau(QString::fromUtf8(id), 2, QString::fromUtf8(id)).avecAction([] {}));
            // The number is read back from the list of registrations, since the entry was handed
            // over without one.
            for (const EntreePanneauEnregistree& r : entreesPanneauxEnregistrees())
                if (r.entree.id == QString::fromUtf8(id))
                    donnes << r.entree.numero;
        }
    EXPECT_GE(donnes[0], 100);
    EXPECT_EQ(donnes[1], donnes[0] + 1);
    EXPECT_EQ(donnes.mid(2), donnes.mid(0, 2));
    EXPECT_TRUE(defautsEntreesPanneaux().isEmpty()) << defautsEntreesPanneaux().join('\n').toStdString();
    // The second half of donnes repeats the first, so withdrawing the first two numbers is enough.
    for (int n : donnes.mid(0, 2))
        retirerEntreePanneau(n);
    // Number 24 was taken over by a wrong entry in the loop: it must still exist and be the
    // shell's own.
    ASSERT_TRUE(entreePanneau(24));
    EXPECT_EQ(entreePanneau(24)->legende, QStringLiteral("Anniversaires du jour"));
    enregistrerFenetre(QStringLiteral("FormEssai"), {});
}
