#pragma once
// The panel entries the modules above the shell register, as stand-ins for the shell's own
// tests: their numbers, panels, places, captions and covers, each opening its module's window
// or screen by name (a test registers a window of its own under that name when it needs
// one); the prints and the template manager open stand-in names.
#include "shell/EntreesPanneaux.h"
#include "shell/NomsFenetres.h"
#include "candidates/NomsFenetres.h"
#include "events/FormActionFields.h"
#include "reports/NomsFenetres.h"
#include "shared/FormAssistImportSocFields.h"
#include "shared/FormMailingFields.h"
#include "shell/FormAssistImportFields.h"

namespace orv::test {

inline const QList<int>& entreesPanneauxDesModules()
{
    static const QList<int> numeros = {0, 3, 4, 5, 15, 16, 17, 6, 8, 9, 11, 12, 19, 20, 21, 22, 23};
    return numeros;
}

inline void enregistrerEntreesPanneauxDesModules()
{
    using panneaux::EntreePanneau;
    const struct {
        int numero, panneau, rang;
        const char* legende;
        QString fenetre;
        int ecran;
        unsigned conditions;
    } entrees[] = {
        {0, 0, 10, "Intégrer un fichier de contacts", fenetre::RepriseCSV, 0, panneaux::Toujours},
        {3, 0, 40, "Autres sources d'intégration", fenetre::AssistImportSoc, -1, panneaux::Toujours},
        {4, 1, 10, "Calendrier hebdomadaire", {}, 1, panneaux::Couvrir},
        {5, 1, 20, "Créer un évènement", fenetre::Action, -1, panneaux::Toujours},
        {15, 1, 40, "Evènements de la journée", fenetre::JourCalendrier, -1, panneaux::Toujours},
        {16, 1, 50, "Imprimer actions du jour", QStringLiteral("Essai16"), -1, panneaux::Toujours},
        {17, 1, 60, "Imprimer actions semaine", QStringLiteral("Essai17"), -1, panneaux::Toujours},
        {6, 2, 10, "Courrier postal", fenetre::CampagneCourrier, -1, panneaux::Toujours},
        {8, 2, 20, "Phoning", fenetre::CampagnePhoning, -1, panneaux::Toujours},
        {9, 2, 30, "Mailing", fenetre::CampagneMailing, -1, panneaux::Couvrir},
        {11, 4, 10, "Statistiques graphiques ", {}, 4, panneaux::Couvrir},
        {12, 4, 20, "Reporting personnalisable", fenetre::Reporting, -1, panneaux::Toujours},
        {19, 5, 20, "Intégrer de nouveaux CV", fenetre::AssistImport, -1, panneaux::Toujours},
        {20, 5, 30, "Personnaliser les modèles", QStringLiteral("Essai20"), -1, panneaux::Toujours},
        {21, 5, 40, "CV intégrés aujourd'hui", fenetre::CVJour1, -1, panneaux::Toujours},
        {22, 5, 50, "CV intégrés 5 derniers jours", fenetre::CVJour5, -1, panneaux::Toujours},
        {23, 5, 60, "Derniers CV consultés", fenetre::DerniersCV, -1, panneaux::Toujours},
    };
    for (const auto& e : entrees)
        panneaux::enregistrerEntreePanneau(EntreePanneau(e.numero, e.panneau, e.rang, QString::fromUtf8(e.legende))
                                               .avecFenetre(e.fenetre)
                                               .avecEcran(e.ecran)
                                               .avecConditions(e.conditions));
}

inline void retirerEntreesPanneauxDesModules()
{
    for (int n : entreesPanneauxDesModules())
        panneaux::retirerEntreePanneau(n);
}

}
