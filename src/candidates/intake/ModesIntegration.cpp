/*
 * Takes in one CV file named on the command line through the shared import object, without a
 * window, and reports the outcome. The created flag and the record of refused writes are cleared
 * before the call, so what is read afterwards belongs to this file alone. The returned status then
 * separates a file taken in from one that marks the run as failed.
 */
#include "candidates/intake/ModesIntegration.h"

#include <QDir>

#include "candidates/intake/AssistImport.h"
#include "candidates/intake/ImportFichiers.h"
#include "documents/LectureCoupee.h"
#include "shared/EcrituresRefusees.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/Seams.h"
#include "shell/CommandModes.h"

namespace orv {

QString integrerFichierCommande(const QString& chemin)
{
    AssistImport& a = assistImport();
    a.CVCree = false;
    oublierEcrituresRefusees();
    const QString s = a.IntegrerCV(chemin, true).message;
    if (a.CVCree) {
        ecrireIntegrationOrv5();
        a.CVCree = false;
    }
    if (statut::avecEvenement(s)) {
        if (const QString coupe = lectureCoupee(chemin); !coupe.isEmpty())
            MessageSansFenetre(QStringLiteral("Le CV %1 est intégré, mais son texte est coupé : %2.")
                                   .arg(QDir::toNativeSeparators(chemin), coupe),
                               0);
        return s;
    }
    // Nobody sees a window of this copy: whoever named the file learns from the status and the
    // error output that it was not taken, and why.
    state().signalerEchec();
    QString raison = s;
    // A refused write recorded during the call outranks the status text as the reason; the general
    // sentence serves when neither gives one.
    if (const EcritureRefusee e = ecritureRefusee())
        raison = messageEcritureRefusee(e);
    else if (raison.isEmpty())
        raison = QStringLiteral("la base ne l'a pas enregistré (le journal d'activité dit pourquoi)");
    MessageSansFenetre(QStringLiteral("Le CV %1 n'est pas intégré : %2.").arg(QDir::toNativeSeparators(chemin), raison), 0);
    return s;
}

void installCvIntakeModes()
{
    installSeam(setCvFileHandler, [](const QString& chemin) { integrerFichierCommande(chemin); });
}

}
