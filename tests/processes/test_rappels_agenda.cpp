// A process's reminders as the user meets them: the task events a firing writes show in the
// calendar's week view and in the day panel of their day, on both engines.
#include "ProcessTestSupport.h"

#include "agenda/Calendrier.h"
#include "agenda/PanneauActions.h"

#include <QDir>

using namespace orv;
using namespace orv::test;

namespace {

class RappelsAgenda : public ProcessTest {
protected:
    void SetUp() override
    {
        ProcessTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        QDir(state().Chemin).mkpath(QStringLiteral("PJ"));
        state().setSetting(QStringLiteral("MAJOutlook"), QStringLiteral("0"));
    }

    // Where the week of that day shows the event: its grid row, or -2 for the out-of-hours
    // list, -1 when it is not shown at all.
    static int ligneSemaine(const QDate& jour, qint32 num)
    {
        agenda::Calendrier c;
        c.DateConsultee = jour;
        c.ChargerCalendrier();
        const int d = jour.dayOfWeek() - 1;
        for (int r = 0; r < agenda::kLignesSemaine; ++r)
            if (c.grille[d][r].etat == agenda::CaseSemaine::Debut && c.grille[d][r].entree.num == num)
                return r;
        return c.loupe[d] ? -2 : -1;
    }
    static bool dansLePanneau(const QDate& jour, qint32 num)
    {
        agenda::PanneauActions p;
        p.charger();
        p.dateEnCours = jour;
        p.ActualiserListe();
        for (const auto& cadre : p.liste.cadres)
            if (cadre.visible && cadre.numEvt == num)
                return true;
        return false;
    }
};

}  // namespace

// Reminders for the user who fired the process (kind 3) and for a named user (kind 2), due
// the same day and two days on: each is a scheduled action of its day, at the firing's time.
TEST_P(RappelsAgenda, RemindersShowInTheWeekAndTheDayPanelOfTheirDay)
{
    const qint32 soc = addCompany(QStringLiteral("Boulangerie Roux"));
    addProcess(QStringLiteral("Relance devis"), 2, QString(),
               QStringLiteral("0;3;Rappeler le client;|2;2;Paul Martin;Relancer le devis|") + vides(9));
    fire(2, soc);
    const QList<Event> rappels = events(QStringLiteral("Detail like '*(TRC*'"));
    ASSERT_EQ(rappels.size(), 2);
    for (const Event& e : rappels) {
        EXPECT_EQ(e.user, QStringLiteral("Paul Martin"));
        // Scheduled, not a note of what was done: its day is later than its writing.
        EXPECT_GT(e.date, e.created) << e.detail.toStdString();
        EXPECT_EQ(e.date.time().hour(), 10);
        const QDate jour = e.date.date();
        // 10:00 is the ninth quarter-hour row of the day's column.
        EXPECT_EQ(ligneSemaine(jour, e.num), 8) << e.detail.toStdString();
        EXPECT_TRUE(dansLePanneau(jour, e.num)) << e.detail.toStdString();
    }
    EXPECT_EQ(rappels[0].date.date(), QDate(2026, 3, 18));
    EXPECT_EQ(rappels[1].date.date(), QDate(2026, 3, 20));
}

ORV_BOTH_ENGINES(RappelsAgenda);
