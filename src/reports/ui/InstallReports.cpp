#include "reports/PrintedReports.h"

#include "candidates/ui/FormCV.h"
#include "reports/ui/FormDetailFinance.h"
#include "reports/ui/FormReporting.h"
#include "shared/ReportHooks.h"
#include "shared/Seams.h"

namespace orv::reports {

void installPrintedReports()
{
    ReportHooks& h = reportHooks();
    installSeam(h.ImprimerActions, [](int mode, const QString& date, const QString& user) { ImprimerActions(mode, date, user); });
    installSeam(h.ImprimerDossierSociete, [](qint32 n) { ImprimerDossierSociete(n); });
    installSeam(h.ImprimerSituationAO, [](qint32 n) { ImprimerSituationAO(n); });
    installSeam(h.ImprimerRequete, [](const QString& titre, const QString& sql) { ImprimerRequete(titre, sql); });
    installSeam(h.ImprimerEvenement, [](qint32 n) { ImprimerEvenement(n); });
    installSeam(FormCV::crochets().ImprimerRequete, [](const QString& titre, const QString& sql) { ImprimerRequete(titre, sql); });
    installFormReporting();
    installFormDetailFinance();
}

}
