#include "companies/CrochetsContact.h"

#include "companies/FenetresSocietes.h"
#include "companies/SaisieIdentite.h"
#include "companies/VCardContact.h"

#include "database/SharedDatabase.h"
#include "shared/CompanyScreen.h"
#include "shared/FormProspectFields.h"
#include "shared/Helpers.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/Seams.h"

namespace orv {

bool ImporterVCard(const QString& chemin)
{
    Database db = OuvrirBase();
    const ResultatImportVCard r = importerFichierVCard(db, chemin);
    if (!r.ok) {
        JournaliserErreur(QStringLiteral("FormContact.ImporterVCard"), 0, r.erreur);
        return false;
    }
    if (r.numSoc > 0 && FormVisible(fields::FormProspect::Window))
        callCompanyScreen(companyScreen().AfficherItem, r.numSoc);
    return true;
}

void installCrochetsContact()
{
    installSeam(fenetresSocietes().ImporterVCard, [](const QString& chemin) { return ImporterVCard(chemin); });
    installSeam(importSocietesHooks().importerVCard, [](const QString& chemin) {
        if (!ImporterVCard(chemin))
            AfficherMessage(QStringLiteral("Erreur lors de l'import de cette carte de visite"), 0);
    });
}

}
