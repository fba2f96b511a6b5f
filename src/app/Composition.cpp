#include "app/Composition.h"

namespace orv {

void brancherModules()
{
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

}
