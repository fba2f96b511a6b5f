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
#include "platform/TextControl.h"
#include "shared/CandidateInfo.h"
#include "shared/Footer.h"
#include "shared/Helpers.h"
#include "shared/FormAssistImportSocFields.h"
#include "shared/InputBox.h"
#include "shared/MessageBox.h"
#include "shared/Seams.h"
#include "shared/Triggers.h"
#include "shared/VacancyCardHook.h"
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
    // never the other way round. Each runs as a step, so the seams it installs name it.
#define ORV_ETAPE(installeur)                     \
    {                                             \
        SeamInstallationStep etape(#installeur); \
        installeur();                             \
    }
    ORV_ETAPE(wireShell)
    ORV_ETAPE(wireDatabase)
    ORV_ETAPE(wireUsers)
    ORV_ETAPE(wireEvents)
    ORV_ETAPE(wireTemplates)
    ORV_ETAPE(wireCvAnalysis)
    ORV_ETAPE(wireDocuments)
    ORV_ETAPE(wireCandidates)
    ORV_ETAPE(wireCompanies)
    ORV_ETAPE(wireVacancies)
    ORV_ETAPE(wireAgenda)
    ORV_ETAPE(wireMail)
    ORV_ETAPE(wireCampaigns)
    ORV_ETAPE(wireProcesses)
    ORV_ETAPE(wireGoogle)
    ORV_ETAPE(wireReports)
    ORV_ETAPE(wireImport)
#undef ORV_ETAPE
}

namespace {

// A seam reached through a setter that hands back the previous answer: taken out and put back.
// Its installers name the setter (installSeam(setMessageHandler, ...)).
template <typename Setter>
void ajouterSetter(SeamList& l, const char* nom, Setter& set)
{
    auto ancien = set({});
    const bool installe = static_cast<bool>(ancien);
    set(std::move(ancien));
    l.add(nom, installe, seamKey(set));
}

// The seams that are a single function rather than a member of a hook struct.
void seamsSimples(SeamList& l)
{
    ajouterSetter(l, "setMessageHandler", setMessageHandler);
    ajouterSetter(l, "setInputBoxHandler", setInputBoxHandler);
    ajouterSetter(l, "setFooterHandler", setFooterHandler);
    ajouterSetter(l, "setCandidateRowReader", setCandidateRowReader);
    ajouterSetter(l, "setRegionLabeler", setRegionLabeler);
    ajouterSetter(l, "setProcessTrigger", setProcessTrigger);
    ajouterSetter(l, "setPagePJHandler", setPagePJHandler);
    ajouterSetter(l, "setProtectedSecretReader", setProtectedSecretReader);
    ajouterSetter(l, "setListeFreeEditor", setListeFreeEditor);
    ajouterSetter(l, "setListeFreeOpener", setListeFreeOpener);
    ajouterSetter(l, "setChoixDossier", setChoixDossier);
    ajouterSetter(l, "setCreationProspect", setCreationProspect);
    // "Personnalisation des modèles de documents" of the system menu and the letters' template
    // picker open the template manager through it.
    ajouterSetter(l, "setTemplateManagerOpener", setTemplateManagerOpener);
    // Without it the word-processing control refuses Word 97 documents.
    l.add("setWord97Reader", platform::TextControl::supportsFormat(platform::TextControl::Word97),
          seamKey(platform::TextControl::setWord97Reader));
    {
        const ExpediteursEmail e = setExpediteursEmail({});
        setExpediteursEmail(e);
        l.add("setExpediteursEmail.outlook", e.outlook);
        l.add("setExpediteursEmail.mapi", e.mapi);
        l.add("setExpediteursEmail.smtp", e.smtp);
    }
    ajouterSetter(l, "setImportHandler", setImportHandler);
    ajouterSetter(l, "setCvFileHandler", setCvFileHandler);
    ajouterSetter(l, "setMailSender", setMailSender);
    ajouterSetter(l, "setNoticeShownHandler", setNoticeShownHandler);
    ajouterSetter(l, "setPopupProvider", setPopupProvider);
    ajouterSetter(l, "setOuvreurBasePrecedente", import::setOuvreurBasePrecedente);
    l.add("fields::FormAssistImportSoc::importerContacts", fields::FormAssistImportSoc::importerContacts());
    l.add("fields::FormAssistImportSoc::lireMails", fields::FormAssistImportSoc::lireMails());
    l.add("import::masquerPrincipaleDoublons", import::masquerPrincipaleDoublons());
    l.add("stats::dechargeurStatistiques", stats::dechargeurStatistiques());
    l.add("crochetOffreWeb", crochetOffreWeb());
    l.add("FormMailing::servicesRun", campagnes::FormMailing::servicesRun());
    l.add("FormMailing::imprimerLettre", campagnes::FormMailing::imprimerLettre());
    l.add("FormDetailFinance::sortieImpression", reports::FormDetailFinance::sortieImpression());
}

const bool seamsFonctions = registerSeams("fonctions", seamsSimples);

}

}
