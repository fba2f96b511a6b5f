#include "app/Composition.h"

#include "candidates/card/CrochetsCarteCV.h"
#include "candidates/card/ui/FicheCVWidget.h"
#include "companies/FenetresSocietes.h"
#include "shared/Seams.h"
#include "shell/ShellServices.h"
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
    installSeam(fenetresSocietes().GenerateNewEmptyDoc, [](qint32 numSoc, qint32 numContact, qint32 numCV, const QString& modele,
                                                qint32 numAO, const QString& nomFichier) {
        FormNewModeles* f = FormNewModeles::instance();
        f->gestion().GenerateNewEmptyDoc(numSoc, numContact, numCV, modele, numAO, nomFichier);
        f->afficher();
    });
    // The company card's organigram: the template "Organigramme" rendered for the shown
    // company and contact.
    installSeam(fenetresSocietes().GenerateDoc, [](qint32 numSoc, qint32 numContact, qint32 numCV, const QString& modele,
                                        qint32 numAO, const QString& nomFichier) {
        FormNewModeles* f = FormNewModeles::instance();
        f->gestion().ViewMode = 1;
        f->gestion().GenerateDoc(numSoc, numContact, numCV, modele, numAO, nomFichier);
        f->afficher();
    });
    // The main window's activation puts the editor back in its management view.
    installSeam(shellServices().modelesEnGestion, [] {
        if (FormNewModeles* w = FormNewModeles::existing()) {
            w->gestion().ViewMode = 0;
            w->DisposerEditeurs();
        }
    });
    installSeam(parametresHooks().afficherImageCV, [] {
        if (mergeWindows().afficherImageCV)
            mergeWindows().afficherImageCV();
    });
    installSeam(parametresHooks().envoyerImageFtp, [](const QString& chemin) { return EnvoyerImageFtp(chemin); });

    // The candidate card's doors to the document editor: a new blank letter bound to the
    // candidate, and the CV as a document (its layout template rendered for the candidate,
    // or the view's page as it stands), which the editor saves as PDF.
    CrochetsCarteCV& carte = crochetsCarteCV();
    installSeam(carte.nouveauDocument, [](qint32 numSoc, qint32 numContact, qint32 numCV, qint32 numAO, const QString& nom) {
        FormNewModeles* w = FormNewModeles::instance();
        w->gestion().GenerateNewEmptyDoc(numSoc, numContact, numCV, QString(), numAO, nom);
        w->afficher();
    });
    installSeam(carte.genererDocument, [](qint32 numSoc, qint32 numContact, qint32 numCV, qint32 numAO, const QString& modele,
                               const QString& nom, const QString& html) {
        FormNewModeles* w = FormNewModeles::instance();
        w->gestion().ViewMode = 1;
        w->gestion().GenerateDoc(numSoc, numContact, numCV, modele, numAO, nom, html);
        w->afficher();
    });
    // "Personnaliser les modèles" of the CV view's layout menu: the manager on the
    // word-processing documents, their branch of the tree open.
    installSeam(FicheCVWidget::crochets().DefinirModeles, [] {
        FormNewModeles* w = FormNewModeles::instance();
        w->gestion().ViewMode = 0;
        w->DisposerEditeurs();
        w->afficher();
        w->selectionnerOption(1);
        w->Evidence(QStringLiteral("Documents"));
    });
}

}
