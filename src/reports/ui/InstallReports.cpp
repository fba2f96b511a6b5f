#include "reports/PrintedReports.h"

#include "candidates/ui/FormCV.h"
#include "reports/ui/FormDetailFinance.h"
#include "reports/ui/FormReporting.h"
#include "shared/ReportHooks.h"

namespace orv::reports {

void installPrintedReports()
{
    ReportHooks& h = reportHooks();
    h.ImprimerActions = [](int mode, const QString& date, const QString& user) { ImprimerActions(mode, date, user); };
    h.ImprimerDossierSociete = [](qint32 n) { ImprimerDossierSociete(n); };
    h.ImprimerSituationAO = [](qint32 n) { ImprimerSituationAO(n); };
    h.ImprimerRequete = [](const QString& titre, const QString& sql) { ImprimerRequete(titre, sql); };
    h.ImprimerEvenement = [](qint32 n) { ImprimerEvenement(n); };
    FormCV::crochets().ImprimerRequete = [](const QString& titre, const QString& sql) { ImprimerRequete(titre, sql); };
    installFormReporting();
    installFormDetailFinance();
}

}
