#include "companies/CrochetsContact.h"
#include "shared/TextForms.h"

#include "companies/FenetresSocietes.h"
#include "companies/SaisieIdentite.h"
#include "companies/VCardContact.h"

#include "database/SharedDatabase.h"
#include "shared/CompanyScreen.h"
#include "shared/Footer.h"
#include "shared/FormProspectFields.h"
#include "shared/Helpers.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/Seams.h"
#include "shared/Yield.h"

#include <QElapsedTimer>

namespace orv {

bool ImporterVCard(const QString& chemin)
{
    Database db = OuvrirBase();
    // An address book of thousands of cards takes a while: the count goes to the footer and
    // the window keeps answering.
    QElapsedTimer depuis;
    depuis.start();
    const ResultatImportVCard r = importerFichierVCard(db, chemin, [&](int lues) {
        if (depuis.elapsed() < 200)
            return;
        depuis.restart();
        AfficherInfo(QStringLiteral("Import des cartes de visite : ") + nombreAccorde(lues, QStringLiteral("lue"), QStringLiteral("lues")));
        processPendingEvents();
    });
    if (r.cartes > 1)
        AfficherInfo(QString());
    const QString bilan = bilanImportVCard(r);
    if (!bilan.isEmpty())
        AfficherMessage(bilan, 0);
    if (!r.ok) {
        JournaliserErreur(QStringLiteral("FormContact.ImporterVCard"), 0, r.errorText);
        // A stop is told with its cause and what waits: the caller's box would say no more.
        if (!r.arret)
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
