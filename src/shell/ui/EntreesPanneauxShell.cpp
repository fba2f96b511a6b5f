/*
 * Registers the navigation panel entries that the shell answers itself, with their panel, number,
 * caption and click action. Two small factories build the repeated kinds, settings pages and
 * filtered company lists, and the other entries are built in place. The hooks of shellServices()
 * are looked up when an entry is clicked or asked for its state, not at registration, so a hook
 * may be filled later. Choices that a window or list needs, such as a filter or a company number,
 * are written into state() before that window is opened or that list refreshed.
 */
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
EntreePanneau pageParametres(const char* id, int numero, int panneau, const char* legende, int page)
{
    // The captions hold accented letters in narrow literals, hence the decoding from UTF-8.
    return EntreePanneau(QString::fromUtf8(id), panneau, QString::fromUtf8(legende))
        .avecNumero(numero)
        .avecAction([page] {
            // Tested again at the click itself, so an entry whose hook is not filled does nothing.
            if (shellServices().afficherParam)
                shellServices().afficherParam(page);
        })
        .avecEtat([] { return bool(shellServices().afficherParam); });
}

// The company screen showing the companies that answer a filter.
EntreePanneau filtreSocietes(const char* id, int numero, const char* legende, const QString& filtre)
{
    return EntreePanneau(QString::fromUtf8(id), 0, QString::fromUtf8(legende))
        .avecNumero(numero)
        .avecAction([filtre] {
            // The company screen comes first, so the filter below applies to a list the user is
            // looking at.
            amenerEcran(0);
            // Only an action list already on show is asked for again; a hidden one stays closed.
            if (FormVisible(fenetre::ListeActions))
                ouvrirFenetre(fenetre::ListeActions);
            // The refresh hook takes no argument: the filter reaches it through this field, which
            // therefore has to be written first.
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
    // Shared by the company entry and by the contact entry when no company is on the card.
    const auto saisieSociete = [] {
        if (shellServices().saisieRapideSociete)
            shellServices().saisieRapideSociete(QString());
    };
    enregistrerEntreePanneau(EntreePanneau(QStringLiteral("creer-societe"), 0, QStringLiteral("Créer une société"))
                                 .avecNumero(1)
                                 .avecAction(saisieSociete)
                                 .avecEtat([] { return bool(shellServices().saisieRapideSociete); }));
    // A company on the card gets a new contact; without one, the manual company entry.
    enregistrerEntreePanneau(EntreePanneau(QStringLiteral("creer-contact"), 0, QStringLiteral("Créer un contact"))
                                 .avecNumero(2)
                                 .avecAction([saisieSociete] {
                                     // Empty or non-numeric text converts to 0, which leads to the
                                     // company entry below.
                                     const qint64 num = state().fieldText(fields::FormProspect::Num).toLongLong();
                                     if (num > 0 && fenetreEnregistree(fenetre::Contact)) {
                                         // Both fields are set before the window opens: company 42
                                         // gives an empty Num and a NumSoc of "42", so no earlier
                                         // contact number is left behind.
                                         state().setField(fenetre::Contact + QStringLiteral(".Num"), QString());
                                         state().setField(fenetre::Contact + QStringLiteral(".NumSoc"), QString::number(num));
                                         ouvrirFenetre(fenetre::Contact);
                                     } else if (num == 0) {
                                         saisieSociete();
                                     }
                                 })
                                 .avecEtat([] {
                                     // One of the two routes is enough for the state, whatever
                                     // company is on the card.
                                     return bool(shellServices().saisieRapideSociete) || fenetreEnregistree(fenetre::Contact);
                                 }));
    // The first number belongs to the entry, the last is the settings page: this entry (10) and
    // the e-mail one below (18) both open page 10.
    enregistrerEntreePanneau(pageParametres("integration-fil-eau", 10, 0, "Intégration au fil de l'eau", 10));
    enregistrerEntreePanneau(filtreSocietes("derniers-messages", 13, "Derniers messages reçus", panneaux::kFiltreMessages));
    enregistrerEntreePanneau(filtreSocietes("derniers-appels", 14, "Derniers appels reçus", panneaux::kFiltreAppels));
    // Beside the entries of the modules that own the rest of their panels.
    enregistrerEntreePanneau(pageParametres("autres-options", 7, 1, "Autres options ...", 7).apres(QStringLiteral("creer-evenement")));
    enregistrerEntreePanneau(
        pageParametres("integration-email", 18, 5, "Intégration auto. par e-mail", 10).avant(QStringLiteral("integrer-cv")));
    enregistrerEntreePanneau(EntreePanneau(QStringLiteral("anniversaires"), 5, QStringLiteral("Anniversaires du jour"))
                                 .avecNumero(24)
                                 .apres(QStringLiteral("derniers-cv"))
                                 .avecAction([] {
                                     if (shellServices().rafraichirCandidats)
                                         shellServices().rafraichirCandidats(panneaux::kFiltreAnniversaires);
                                 })
                                 .avecEtat([] { return bool(shellServices().rafraichirCandidats); }));
}

}
