#include "app/Composition.h"

#include "campaigns/ui/FormMailing.h"
#include "database/ConnectionFile.h"
#include "database/PagesPiecesJointes.h"
#include "events/PopupAlerte.h"
#include "import/Doublons.h"
#include "import/RepriseBase.h"
#include "mail/EnvoyerEmail.h"
#include "mail/LireMailsOutlook.h"
#include "mail/MajBaseCourrier.h"
#include "reports/Statistiques.h"
#include "reports/ui/FormDetailFinance.h"
#include "shared/CandidateInfo.h"
#include "shared/Footer.h"
#include "shared/FormAssistImportSocFields.h"
#include "shared/InputBox.h"
#include "shared/MessageBox.h"
#include "shared/Seams.h"
#include "shared/Triggers.h"
#include "shell/CommandModes.h"
#include "shell/NoticeFile.h"
#include "shell/Startup.h"
#include "users/ListesFree.h"

namespace orv {

void brancherModules()
{
    // Once per process: a second pass would wrap the message handler twice.
    static bool fait = false;
    if (fait)
        return;
    fait = true;
    // Build order: a later installer may replace what an earlier one left as a fallback,
    // never the other way round.
    wireShell();
    wireDatabase();
    wireUsers();
    wireEvents();
    wireTemplates();
    wireCvAnalysis();
    wireDocuments();
    wireCandidates();
    wireCompanies();
    wireVacancies();
    wireAgenda();
    wireMail();
    wireCampaigns();
    wireProcesses();
    wireGoogle();
    wireReports();
    wireImport();
}

namespace {

// A seam reached through a setter that hands back the previous answer: taken out and put back.
template <typename Setter>
bool installeParSetter(Setter set)
{
    auto ancien = set({});
    const bool installe = static_cast<bool>(ancien);
    set(std::move(ancien));
    return installe;
}

// The seams that are a single function rather than a member of a hook struct.
void seamsSimples(SeamList& l)
{
    l.add("setMessageHandler", installeParSetter(setMessageHandler));
    l.add("setInputBoxHandler", installeParSetter(setInputBoxHandler));
    l.add("setFooterHandler", installeParSetter(setFooterHandler));
    l.add("setCandidateRowReader", installeParSetter(setCandidateRowReader));
    l.add("setRegionLabeler", installeParSetter(setRegionLabeler));
    l.add("setProcessTrigger", installeParSetter(setProcessTrigger));
    l.add("setPagePJHandler", installeParSetter(setPagePJHandler));
    l.add("setProtectedSecretReader", installeParSetter(setProtectedSecretReader));
    l.add("setListeFreeEditor", installeParSetter(setListeFreeEditor));
    l.add("setListeFreeOpener", installeParSetter(setListeFreeOpener));
    l.add("setChoixDossier", installeParSetter(setChoixDossier));
    l.add("setCreationProspect", installeParSetter(setCreationProspect));
    {
        const ExpediteursEmail e = setExpediteursEmail({});
        setExpediteursEmail(e);
        l.add("setExpediteursEmail.outlook", e.outlook);
        l.add("setExpediteursEmail.mapi", e.mapi);
        l.add("setExpediteursEmail.smtp", e.smtp);
    }
    l.add("setImportHandler", installeParSetter(setImportHandler));
    l.add("setCvFileHandler", installeParSetter(setCvFileHandler));
    l.add("setMailSender", installeParSetter(setMailSender));
    l.add("setNoticeShownHandler", installeParSetter(setNoticeShownHandler));
    l.add("setPopupProvider", installeParSetter(setPopupProvider));
    l.add("setOuvreurBasePrecedente", installeParSetter(import::setOuvreurBasePrecedente));
    l.add("fields::FormAssistImportSoc::importerContacts", fields::FormAssistImportSoc::importerContacts());
    l.add("fields::FormAssistImportSoc::lireMails", fields::FormAssistImportSoc::lireMails());
    l.add("import::masquerPrincipaleDoublons", import::masquerPrincipaleDoublons());
    l.add("stats::dechargeurStatistiques", stats::dechargeurStatistiques());
    l.add("FormMailing::servicesRun", campagnes::FormMailing::servicesRun());
    l.add("FormMailing::imprimerLettre", campagnes::FormMailing::imprimerLettre());
    l.add("FormDetailFinance::sortieImpression", reports::FormDetailFinance::sortieImpression());
}

const bool seamsFonctions = registerSeams("fonctions", seamsSimples);

}

}
