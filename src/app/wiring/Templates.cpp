#include "app/Composition.h"

#include "companies/FenetresSocietes.h"

#include "templates/ImagesModeles.h"
#include "templates/MergeHooks.h"
#include "templates/ui/FormNewModeles.h"
#include "users/ParametresHooks.h"

namespace orv {

void wireTemplates()
{
    installFormNewModeles();
    // Every "Contacter par courrier" of the company screen and the contact card: a blank letter
    // bound to the company and contact, in front in the editor's generation view.
    fenetresSocietes().GenerateNewEmptyDoc = [](qint32 numSoc, qint32 numContact, qint32 numCV, const QString& modele,
                                                qint32 numAO, const QString& nomFichier) {
        FormNewModeles* f = FormNewModeles::instance();
        f->gestion().GenerateNewEmptyDoc(numSoc, numContact, numCV, modele, numAO, nomFichier);
        f->afficher();
    };
    parametresHooks().afficherImageCV = [] {
        if (mergeWindows().afficherImageCV)
            mergeWindows().afficherImageCV();
    };
    parametresHooks().envoyerImageFtp = [](const QString& chemin) { return EnvoyerImageFtp(chemin); };
}

}
