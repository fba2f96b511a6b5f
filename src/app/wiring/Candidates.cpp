#include "app/Composition.h"

#include "agenda/CalendarHooks.h"
#include "candidates/intake/ModesIntegration.h"
#include "candidates/card/ui/ActionsCarteCV.h"
#include "candidates/intake/ui/ChoixDossierCourrier.h"
#include "candidates/intake/ui/FormAssistImport.h"
#include "candidates/ui/FormCV.h"
#include "candidates/search/ui/FormFiltreCV.h"
#include "candidates/list/ui/FormGraph.h"
#include "companies/FenetresSocietes.h"
#include "mail/LireMailsOutlook.h"
#include "shared/Seams.h"
#include "shell/MenuSystemeEntrees.h"
#include "shell/ShellServices.h"
#include "shell/ui/Navigation.h"
#include "shell/ui/Principale.h"
#include "users/ParametresHooks.h"

namespace orv {

void wireCandidates()
{
    installCvIntakeModes();
    installImportAssistant();
    // Reading a mail folder other than the inbox: the user picks it in the store's folder tree,
    // the assistant's own picker (a null text when cancelled).
    installSeam(setChoixDossier, [](const QStringList& dossiers) { return choisirDossierCourrier(dossiers); });
    installFormCV();
    installFormFiltreCV();
    installFormGraph();
    installSeam(shellServices().nombreCandidatsListes, [] {
        return formCV() ? menusys::nombreEnTete(formCV()->NbContacts()->text()) : 0;
    });
    // "Consulter son CV" of the company menu: the candidate screen, then the candidate.
    installSeam(fenetresSocietes().FormCVAfficherItem, [](qint32 numCV) {
        if (Principale* w = principale())
            w->cliquerIcone(5);
        if (FormCV* f = formCV())
            f->AfficherItem(numCV);
    });
    installSeam(parametresHooks().initListeCV, [] {
        if (FormCV* f = formCV())
            f->InitListeCV();
    });
    // Working on a local copy of a shared base: no candidate update, merge or delete.
    installSeam(parametresHooks().menusCandidatSynchro, [](bool actifs) { activerEntreesSynchro(actifs); });
    installSeam(parametresHooks().initListeAO, [] {
        if (FormCV::crochets().InitListeAO)
            FormCV::crochets().InitListeAO();
    });
    // The calendar's candidate links, as the company menu's "Consulter son CV".
    installSeam(agenda::calendarHooks().afficherCandidat,
                [](qint32 num) { appelerFenetre(fenetresSocietes().FormCVAfficherItem, num); });
}

}
