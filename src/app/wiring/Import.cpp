#include "app/Composition.h"

#include "import/BaseAccess.h"
#include "import/Doublons.h"
#include "import/RattrapagePJ.h"
#include "import/RepriseBase.h"
#include "import/ui/FormFusion.h"
#include "import/ui/FormRepriseCSV.h"
#include "import/ui/RepriseAssistant.h"
#include "shared/ProgramState.h"
#include "shared/Seams.h"
#include "shared/settings/KeysConnexion.h"
#include "shell/CommandModes.h"
#include "shell/ui/Principale.h"
#include "users/ParametresHooks.h"

namespace orv {

void wireImport()
{
    import::installFormRepriseCSV();
    // The settings' maintenance labels: duplicate removal, and the re-link of attachments (the
    // right button asks for the fast pass).
    installSeam(parametresHooks().supprimerDoublons, [] { return import::SupprimerDoublons(true); });
    installSeam(import::masquerPrincipaleDoublons(), [] {
        if (Principale* w = principale())
            w->hide();
    });
    installSeam(parametresHooks().rattraperPiecesJointes, [](bool rapide) { import::RattraperPiecesJointes(!rapide); });
    import::installFormFusion();
    import::installLecteurAccess();
    import::installRepriseVersionPrecedente();
    // A previous version's base found on this workstation is where its takeover starts.
    registerCommandStep(ModeCommande::Interactif, etape_interactive::Collectifs, QStringLiteral("CheminBasePrecedente"), [] {
        if (readSetting(keys::CheminOrv).isEmpty())
            state().setSetting(keys::CheminOrv, import::CheminBasePrecedente());
    });
}

}
