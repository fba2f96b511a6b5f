#include "shell/ui/FormPopMenu.h"

#include "shared/FormProspectFields.h"
#include "shared/Helpers.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shell/EntreesPanneaux.h"
#include "shell/NomsFenetres.h"
#include "shell/PanneauxNavigation.h"
#include "shell/ShellServices.h"
#include "shell/ui/Navigation.h"

namespace orv {

namespace {

using panneaux::EntreePanneau;

// A settings page, opened by the settings window below the shell.
EntreePanneau pageParametres(int numero, int panneau, int rang, const char* legende, int page)
{
    return EntreePanneau(numero, panneau, rang, QString::fromUtf8(legende))
        .avecAction([page] {
            if (shellServices().afficherParam)
                shellServices().afficherParam(page);
        })
        .avecEtat([] { return bool(shellServices().afficherParam); });
}

// The company screen showing the companies that answer a filter.
EntreePanneau filtreSocietes(int numero, int rang, const char* legende, const QString& filtre)
{
    return EntreePanneau(numero, 0, rang, QString::fromUtf8(legende))
        .avecAction([filtre] {
            amenerEcran(0);
            if (FormVisible(fenetre::ListeActions))
                ouvrirFenetre(fenetre::ListeActions);
            state().setField(fields::Principale::Filtre, filtre);
            if (shellServices().rafraichirSocietes)
                shellServices().rafraichirSocietes();
        })
        .avecEcran(0)
        .avecConditions(panneaux::CouvrirHorsEcranSocietes);
}

}

void enregistrerEntreesPanneauxShell()
{
    using panneaux::enregistrerEntreePanneau;
    const auto saisieSociete = [] {
        if (shellServices().saisieRapideSociete)
            shellServices().saisieRapideSociete(QString());
    };
    enregistrerEntreePanneau(EntreePanneau(1, 0, 20, QStringLiteral("Créer une société"))
                                 .avecAction(saisieSociete)
                                 .avecEtat([] { return bool(shellServices().saisieRapideSociete); }));
    // A company on the card gets a new contact; without one, the manual company entry.
    enregistrerEntreePanneau(EntreePanneau(2, 0, 30, QStringLiteral("Créer un contact"))
                                 .avecAction([saisieSociete] {
                                     const qint64 num = state().fieldText(fields::FormProspect::Num).toLongLong();
                                     if (num > 0 && fenetreEnregistree(fenetre::Contact)) {
                                         state().setField(fenetre::Contact + QStringLiteral(".Num"), QString());
                                         state().setField(fenetre::Contact + QStringLiteral(".NumSoc"), QString::number(num));
                                         ouvrirFenetre(fenetre::Contact);
                                     } else if (num == 0) {
                                         saisieSociete();
                                     }
                                 })
                                 .avecEtat([] {
                                     return bool(shellServices().saisieRapideSociete) || fenetreEnregistree(fenetre::Contact);
                                 }));
    enregistrerEntreePanneau(pageParametres(10, 0, 50, "Intégration au fil de l'eau", 10));
    enregistrerEntreePanneau(filtreSocietes(13, 60, "Derniers messages reçus", panneaux::kFiltreMessages));
    enregistrerEntreePanneau(filtreSocietes(14, 70, "Derniers appels reçus", panneaux::kFiltreAppels));
    enregistrerEntreePanneau(pageParametres(7, 1, 30, "Autres options ...", 7));
    enregistrerEntreePanneau(pageParametres(18, 5, 10, "Intégration auto. par e-mail", 10));
    enregistrerEntreePanneau(EntreePanneau(24, 5, 70, QStringLiteral("Anniversaires du jour"))
                                 .avecAction([] {
                                     if (shellServices().rafraichirCandidats)
                                         shellServices().rafraichirCandidats(panneaux::kFiltreAnniversaires);
                                 })
                                 .avecEtat([] { return bool(shellServices().rafraichirCandidats); }));
}

}
