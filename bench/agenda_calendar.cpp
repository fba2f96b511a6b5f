// What the calendar screen costs where the user waits, with 200,000 events on the embedded
// base (and, for the month, on the test MariaDB server when scripts/bench starts it): "Suivant" into a month holding 5,000 events of the shown user, up to the painted
// screen (offscreen); a week of 300 events; a planning of 200 bars. Each timing runs the
// load of the records and the drawing of the boxes; median and worst are the figures to quote
// (--benchmark_repetitions=15 --benchmark_report_aggregates_only=false). The month is shown
// within 30 ms.
#include "agenda/Calendrier.h"
#include "agenda/ui/FormNewCal.h"

#include "BenchBases.h"
#include "database/SharedDatabase.h"
#include "shared/Clock.h"
#include "shared/ProgramState.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace orv;
using namespace orv::agenda;

QApplication& appliCalendrier()
{
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char nom[] = "bench_agenda_calendar";
        static char* argv[] = {nom, nullptr};
        return new QApplication(argc, argv);
    }();
    return *app;
}

// The base's folder (some 60 MB), removed when the program ends. The base itself stays open
// to the end: closing a connection while the program's statics go away would use the SQL
// driver's own, already gone.
QTemporaryDir& dossierCalendrier()
{
    static QTemporaryDir d;
    return d;
}

// The base, made once: 200,000 events over five years, a third of them the user's; April
// 2026 holds 5,000 of the user's scheduled events, the week of 16 March 300, and 200
// assignment bars from mid-March. On the server, a database of its own (left to the server's
// end, as the embedded base stays open to the program's).
struct BaseCalendrier {
    QTemporaryDir& dir = dossierCalendrier();
    Database db;
    explicit BaseCalendrier(bool serveur)
    {
        state().reset();
        Clock::setFixed(QDateTime(QDate(2026, 3, 18), QTime(10, 0)));
        state().Chemin = dir.path();
        state().Utilisateur = QStringLiteral("Bench");
        state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1");
        QDir(dir.path()).mkpath(QStringLiteral("PJ"));
        db = serveur ? bench::baseServeur(QStringLiteral("orv_bench_calendrier")) : OuvrirBase();
        if (db.isOpen() && !remplir())
            db.close();
    }

private:
    bool remplir()
    {
        bool ok = db.beginTransaction();
        for (int s = 1; ok && s <= 500; ++s)
            ok = db.execute(QStringLiteral("Insert into Societes (RaisonSociale) values (?)"),
                            {QStringLiteral("SOCIETE %1").arg(s)});
        bench::InsertionEnSerie evts(db, QStringLiteral("Insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, "
                                                        "Utilisateur, Detail) values "), 5);
        const QDateTime cree(QDate(2021, 1, 1), QTime(9, 0));
        const QDateTime debut(QDate(2021, 6, 1), QTime(8, 0));
        for (int n = 0; ok && n < 194500; ++n)
            ok = evts.ajouter({1 + n % 500, debut.addSecs(qint64(n) * 811), cree,
                               n % 3 ? QStringLiteral("Autre") : QStringLiteral("Bench"),
                               QStringLiteral("Appel client %1").arg(n)});
        for (int i = 0; ok && i < 5000; ++i)
            ok = evts.ajouter({1 + i % 500, QDateTime(QDate(2026, 4, 1 + i % 30), QTime(8 + i % 10, (i % 4) * 15)), cree,
                               QStringLiteral("Bench"),
                               i % 5 ? QStringLiteral("Rendez-vous client %1").arg(i) : QStringLiteral("Appel %1").arg(i)});
        for (int i = 0; ok && i < 300; ++i)
            ok = evts.ajouter({1 + i % 500, QDateTime(QDate(2026, 3, 16 + i % 7), QTime(8 + (i / 7) % 11, (i % 4) * 15)),
                               cree, QStringLiteral("Bench"), QStringLiteral("Réunion %1 pendant 1 heure").arg(i)});
        for (int i = 0; ok && i < 200; ++i)
            ok = evts.ajouter({1 + i % 120, QDateTime(QDate(2026, 3, 9 + i % 25), QTime(9, 0)), cree,
                               QStringLiteral("Planning"), QStringLiteral("Mission %1 pendant %2 jours").arg(i).arg(1 + i % 6)});
        return ok && evts.vider() && db.commit();
    }
};

BaseCalendrier& baseCalendrier()
{
    static BaseCalendrier* b = [] {
        auto* base = new BaseCalendrier(false);
        BaseCommune() = base->db;
        return base;
    }();
    return *b;
}

// The server's base, made at its first benchmark; closed when no server answers.
BaseCalendrier& baseCalendrierServeur()
{
    static BaseCalendrier* b = new BaseCalendrier(true);
    return *b;
}

FormNewCal& ecranCalendrier()
{
    appliCalendrier();
    baseCalendrier();
    static FormNewCal* f = [] {
        auto* w = new FormNewCal(nullptr);
        w->resize(1366, 690);
        w->show();
        QApplication::processEvents();
        return w;
    }();
    return *f;
}

void peindre(FormNewCal& f)
{
    f.repaint();
    QApplication::processEvents();
}

// "Suivant" from mid-March into April, read from `db`, and the month drawn.
void moisSuivant(benchmark::State& st, Database& db)
{
    FormNewCal& f = ecranCalendrier();
    Calendrier& c = f.calendrier();
    const Database avant = BaseCommune();
    BaseCommune() = db;
    c.ModeVue = 1;
    for (auto _ : st) {
        st.PauseTiming();
        c.DateConsultee = QDate(2026, 3, 18);
        f.ChargerCalendrier();
        peindre(f);
        st.ResumeTiming();
        c.Suivant();            // 30 days: mid-April, loaded
        f.ChargerCalendrier();  // the month already loaded: the boxes drawn
        peindre(f);
    }
    BaseCommune() = avant;
    st.counters["boites"] = double(c.cadres.size());
    st.counters["target_max_real_time"] = 30;
}

void BM_MoisSuivant5000(benchmark::State& st)
{
    ecranCalendrier();
    moisSuivant(st, baseCalendrier().db);
}
BENCHMARK(BM_MoisSuivant5000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MoisSuivant5000Serveur(benchmark::State& st)
{
    if (qEnvironmentVariable("ORV_TEST_MYSQL_PORT").isEmpty()) {
        st.SkipWithError("no MariaDB server (ORV_TEST_MYSQL_*)");
        return;
    }
    ecranCalendrier();
    Database& db = baseCalendrierServeur().db;
    if (!db.isOpen()) {
        st.SkipWithError("the server's base could not be made");
        return;
    }
    moisSuivant(st, db);
}
BENCHMARK(BM_MoisSuivant5000Serveur)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same month's records alone, without the window.
void BM_MoisRecords5000(benchmark::State& st)
{
    ecranCalendrier();
    Calendrier c;
    c.ModeVue = 1;
    c.DateConsultee = QDate(2026, 4, 17);
    for (auto _ : st) {
        c.DebutCharge = QDate();
        c.ChargerCalendrier();
    }
    st.counters["boites"] = double(c.cadres.size());
}
BENCHMARK(BM_MoisRecords5000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PlanningRecords200(benchmark::State& st)
{
    ecranCalendrier();
    Calendrier c;
    c.ModeVue = 2;
    c.DateConsultee = QDate(2026, 3, 18);
    for (auto _ : st)
        c.ChargerPlanning();
    st.counters["barres"] = double(c.NbCadres - 1);
}
BENCHMARK(BM_PlanningRecords200)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_Semaine300(benchmark::State& st)
{
    FormNewCal& f = ecranCalendrier();
    Calendrier& c = f.calendrier();
    c.ModeVue = 0;
    c.DateConsultee = QDate(2026, 3, 18);
    for (auto _ : st) {
        c.DebutCharge = QDate();
        f.ChargerCalendrier();
        peindre(f);
    }
    st.counters["boites"] = double(c.cadres.size());
}
BENCHMARK(BM_Semaine300)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_Planning200(benchmark::State& st)
{
    FormNewCal& f = ecranCalendrier();
    Calendrier& c = f.calendrier();
    c.ModeVue = 2;
    c.DateConsultee = QDate(2026, 3, 18);
    for (auto _ : st) {
        f.ChargerPlanning();
        peindre(f);
    }
    st.counters["barres"] = double(c.NbCadres - 1);
}
BENCHMARK(BM_Planning200)->Unit(benchmark::kMillisecond)->Iterations(10);

}
