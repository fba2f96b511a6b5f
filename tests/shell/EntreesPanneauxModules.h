#pragma once
// The panel entries the modules above the shell register, as stand-ins for the shell's own
// tests: their ids, numbers, panels, places, captions and covers, each opening its module's window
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
        const char* id;
        int numero, panneau;
        const char* legende;
        QString fenetre;
        int ecran;
        unsigned conditions;
        const char* apres;  // the entry it is drawn after or before, as its module names it
        const char* avant = nullptr;
    } entrees[] = {
        {"integrer-contacts", 0, 0, "Intégrer un fichier de contacts", fenetre::RepriseCSV, 0, panneaux::Toujours, nullptr,
         "creer-societe"},
        {"autres-sources", 3, 0, "Autres sources d'intégration", fenetre::AssistImportSoc, -1, panneaux::Toujours, "creer-contact"},
        {"calendrier", 4, 1, "Calendrier hebdomadaire", {}, 1, panneaux::Couvrir, nullptr},
        {"creer-evenement", 5, 1, "Créer un évènement", fenetre::Action, -1, panneaux::Toujours, nullptr},
        {"evenements-jour", 15, 1, "Evènements de la journée", fenetre::JourCalendrier, -1, panneaux::Toujours, nullptr},
        {"imprimer-jour", 16, 1, "Imprimer actions du jour", QStringLiteral("Essai16"), -1, panneaux::Toujours, nullptr},
        {"imprimer-semaine", 17, 1, "Imprimer actions semaine", QStringLiteral("Essai17"), -1, panneaux::Toujours, nullptr},
        {"courrier", 6, 2, "Courrier postal", fenetre::CampagneCourrier, -1, panneaux::Toujours, nullptr},
        {"phoning", 8, 2, "Phoning", fenetre::CampagnePhoning, -1, panneaux::Toujours, nullptr},
        {"mailing", 9, 2, "Mailing", fenetre::CampagneMailing, -1, panneaux::Couvrir, nullptr},
        {"statistiques", 11, 4, "Statistiques graphiques ", {}, 4, panneaux::Couvrir, nullptr},
        {"reporting", 12, 4, "Reporting personnalisable", fenetre::Reporting, -1, panneaux::Toujours, nullptr},
        {"integrer-cv", 19, 5, "Intégrer de nouveaux CV", fenetre::AssistImport, -1, panneaux::Toujours, nullptr},
        {"personnaliser-modeles", 20, 5, "Personnaliser les modèles", QStringLiteral("Essai20"), -1, panneaux::Toujours, "integrer-cv"},
        {"cv-aujourdhui", 21, 5, "CV intégrés aujourd'hui", fenetre::CVJour1, -1, panneaux::Toujours, nullptr},
        {"cv-5-jours", 22, 5, "CV intégrés 5 derniers jours", fenetre::CVJour5, -1, panneaux::Toujours, nullptr},
        {"derniers-cv", 23, 5, "Derniers CV consultés", fenetre::DerniersCV, -1, panneaux::Toujours, nullptr},
    };
    for (const auto& e : entrees) {
        EntreePanneau p(QString::fromUtf8(e.id), e.panneau, QString::fromUtf8(e.legende));
        p.avecNumero(e.numero).avecFenetre(e.fenetre).avecEcran(e.ecran).avecConditions(e.conditions);
        if (e.apres)
            p.apres(QString::fromUtf8(e.apres));
        if (e.avant)
            p.avant(QString::fromUtf8(e.avant));
        panneaux::enregistrerEntreePanneau(p);
    }
}

inline void retirerEntreesPanneauxDesModules()
{
    for (int n : entreesPanneauxDesModules())
        panneaux::retirerEntreePanneau(n);
}

}
