/*
 * Imports one CV file through the shared AssistImport, called directly or as the installed
 * handler.
 */
#include "candidates/ModesIntegration.h"

#include "candidates/AssistImport.h"
#include "candidates/ImportFichiers.h"
#include "shared/Seams.h"
#include "shell/CommandModes.h"

namespace orv {

QString integrerFichierCommande(const QString& chemin)
{
    AssistImport& a = assistImport();
    // Cleared first, since a true left by an earlier import could trigger ecrireIntegrationOrv5().
    a.CVCree = false;
    const QString s = a.IntegrerCV(chemin);
    if (a.CVCree) {
        ecrireIntegrationOrv5();
        a.CVCree = false;
    }
    return s;
}

void installCvIntakeModes()
{
    installSeam(setCvFileHandler, [](const QString& chemin) { integrerFichierCommande(chemin); });
}

}
