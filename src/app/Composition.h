#pragma once

// The composition root: every module installs the seams it answers, the hooks and window
// names through which the modules below it reach its windows. main() runs brancherModules()
// once, after the application object and before the start; the wiring test runs the same.
namespace orv {

// Each module's installer, in build order (wiring/<module>.cpp).
void wireShell();
void wireDatabase();
void wireUsers();
void wireEvents();
void wireTemplates();
void wireCvAnalysis();
void wireDocuments();
void wireCandidates();
void wireCompanies();
void wireVacancies();
void wireAgenda();
void wireMail();
void wireCampaigns();
void wireProcesses();
void wireGoogle();
void wireReports();
void wireImport();

// All of them, in that order; once per process (a second call does nothing).
void brancherModules();

}
