#include <gtest/gtest.h>

#include "EntreesMenuTest.h"
#include "candidates/ui/FormCV.h"
#include "reports/PrintedReports.h"
#include "reports/ui/FormReporting.h"
#include "reports/ui/FormStats.h"
#include "shared/ReportHooks.h"
#include "shell/PanneauxNavigation.h"

using namespace orv;

// "Edition de rapports et export des données" comes with the report window.
TEST(EntreesMenu, TheReportWindowBringsItsSystemMenuEntry)
{
    test::verifierEntreesMenu(QStringLiteral("reports"), [] { reports::installFormReporting(); }, {"rapports"});
}

// The statistics screen, the report window and the calendar panel's two prints.
TEST(EntreesPanneaux, TheReportsBringTheirPanelEntries)
{
    const ReportHooks avant = reportHooks();
    const FormCV::Crochets carte = FormCV::crochets();
    test::verifierEntreesPanneaux(QStringLiteral("reports"), [] {
        reports::installPrintedReports();
        installFormStats();
    }, {"statistiques", "reporting", "imprimer-jour", "imprimer-semaine"});
    reportHooks() = avant;
    FormCV::crochets() = carte;
}

// The calendar panel's prints go through the print hook: the day, and the week (not
// tomorrow); without the hook they are greyed.
TEST(EntreesPanneaux, TheCalendarPanelPrintsTheDayAndTheWeek)
{
    const ReportHooks avant = reportHooks();
    const FormCV::Crochets carte = FormCV::crochets();
    const test::RegistresRemis remis;
    reports::installPrintedReports();
    QList<int> periodes;
    reportHooks().ImprimerActions = [&](int periode, const QString& date, const QString& qui) {
        periodes.append(periode);
        EXPECT_TRUE(date.isEmpty() && qui.isEmpty());
    };
    for (int n : {16, 17}) {
        const auto e = panneaux::entreePanneau(n);
        ASSERT_TRUE(e) << n;
        EXPECT_TRUE(entreePanneauDisponible(*e)) << n;
        agirEntreePanneau(*e);
    }
    EXPECT_EQ(periodes, (QList<int>{0, panneaux::kPeriodeSemaine}));
    reportHooks().ImprimerActions = {};
    EXPECT_FALSE(entreePanneauDisponible(*panneaux::entreePanneau(17)));
    reportHooks() = avant;
    FormCV::crochets() = carte;
}
