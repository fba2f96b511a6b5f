/*
 * Fills the report hooks with the printing functions and adds two print entries to the navigation
 * panel, so that screens can print through the hooks without calling the printing code directly.
 * The panel entries read their hook when clicked, not when installed. The reporting and finance
 * detail windows are installed last.
 */
#include "reports/PrintedReports.h"

#include "candidates/ui/FormCV.h"
#include "reports/ui/FormDetailFinance.h"
#include "reports/ui/FormReporting.h"
#include "shared/ReportHooks.h"
#include "shared/Seams.h"
#include "shell/EntreesPanneaux.h"
#include "shell/PanneauxNavigation.h"

namespace orv::reports {

void installPrintedReports()
{
    ReportHooks& h = reportHooks();
    installSeam(h.ImprimerActions, [](int mode, const QString& date, const QString& user) { ImprimerActions(mode, date, user); });
    // The calendar panel's prints go through the hook, which a test or a print preview may
    // have put in its place; "Imprimer actions semaine" prints the week, not tomorrow.
    const auto imprimer = [](int periode) {
        // The period is captured by value because the action outlives this call. The hook is
        // looked up again at each click, so a later replacement takes effect, and an empty hook
        // makes the click do nothing.
        return [periode] {
            if (reportHooks().ImprimerActions)
                reportHooks().ImprimerActions(periode, QString(), QString());
        };
    };
    // Answers from the hook's content at the moment it is asked, the same condition the action
    // tests before printing.
    const auto imprimable = [] { return bool(reportHooks().ImprimerActions); };
    panneaux::enregistrerEntreePanneau(panneaux::EntreePanneau(QStringLiteral("imprimer-jour"), 1, QStringLiteral("Imprimer actions du jour"))
                                           .avecNumero(16)
                                           .avecAction(imprimer(0))
                                           .avecEtat(imprimable));
    panneaux::enregistrerEntreePanneau(panneaux::EntreePanneau(QStringLiteral("imprimer-semaine"), 1, QStringLiteral("Imprimer actions semaine"))
                                           .avecNumero(17)
                                           .avecAction(imprimer(panneaux::kPeriodeSemaine))
                                           .avecEtat(imprimable));
    installSeam(h.ImprimerDossierSociete, [](qint32 n) { ImprimerDossierSociete(n); });
    installSeam(h.ImprimerSituationAO, [](qint32 n) { ImprimerSituationAO(n); });
    installSeam(h.ImprimerRequete, [](const QString& titre, const QString& sql) { ImprimerRequete(titre, sql); });
    installSeam(h.ImprimerEvenement, [](qint32 n) { ImprimerEvenement(n); });
    // FormCV holds a hook of its own for printing a query, so filling the shared one above does
    // not serve it.
    installSeam(FormCV::crochets().ImprimerRequete, [](const QString& titre, const QString& sql) { ImprimerRequete(titre, sql); });
    installFormReporting();
    installFormDetailFinance();
}

}
