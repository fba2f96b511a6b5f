/*
 * Prepares a database test of the agenda: a known user, a fixed clock, a calendar file and
 * recorded view hooks on top of the engine fixture. Most of this lives in global objects, so SetUp
 * fills them and TearDown empties them before the base fixture ends. The helpers insert rows
 * through `db` and read rows or appointments back, which lets a test compare what the code under
 * test really stored. Calls to the views end up as short texts in one list, in the order they were
 * made.
 */
#pragma once
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "database/SharedDatabase.h"
#include "events/EventViews.h"
#include "platform/LocalMailStore.h"
#include "shared/Clock.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/Triggers.h"

#include <QDir>

#include "platform/Paths.h"
#include <QFile>
#include <QFileInfo>
#include <ostream>


namespace orv::test {

// Hour and minute default to midnight, so le(2026, 3, 18) is the start of that day and le(2026, 3,
// 18, 10) is 10:00 local time.
inline QDateTime le(int y, int mo, int d, int h = 0, int mi = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi));
}

struct LigneEvt {
    // Tells a missing row from a row whose columns are zero or empty.
    bool trouve = false;
    qint32 numSoc = 0;
    QDateTime date;
    QDateTime creation;
    QString utilisateur;
    QString detail;
};

// A base with the schema on the engine of the parameter, the user Paul with every right,
// the clock on Wednesday 18 March 2026 at 10:00, a workstation calendar, and the views'
// hooks recorded in `appels`.
class AgendaDb : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so it has
        // to be tested here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        Clock::setFixed(le(2026, 3, 18, 10));
        setOpenRetryDelays(0, 0);
        state().Utilisateur = QStringLiteral("Paul");
        // Rights are read by position, counted from 0: a test that takes right 2 away writes 0 as
        // the third value.
        state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1");
        if (GetParam() == Engine::MySQL) {
            state().setSetting(QStringLiteral("ODBCconnexion"), mysqlConnectionText(pooled->name()));
            // This file lies outside the test's own folders, so TearDown removes it by name.
            QFile f(connexionOdbcFilePath());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("x\r\n");
            state().Chemin = freshFolder(QStringLiteral("chemin"));
        } else {
            // For SQLite the data folder is the one that holds the database file.
            state().Chemin = QFileInfo(sqlitePath).absolutePath();
        }
        QDir(state().Chemin).mkpath(QStringLiteral("PJ"));
        // The day panel's month marks of an earlier test (its base is gone) are not this one's.
        QDir temp(platform::privateTempFolder());
        for (const QString& f : temp.entryList({QStringLiteral("CacheCal*.txt")}, QDir::Files))
            temp.remove(f);
        agendaIcs = freshFolder(QStringLiteral("ics")) + QStringLiteral("/agenda.ics");
        ASSERT_TRUE(platform::LocalCalendar::create(agendaIcs));
        state().setSetting(QLatin1String(platform::kReglageAgendaIcs), agendaIcs);
        // An empty function stands in for the process trigger, so a call to it has no effect
        // during a test.
        setProcessTrigger([](int, const QString&) {});
        EventViewHooks& v = eventViews();
        // The hooks are global and capture this fixture, so they must not outlive it; TearDown
        // replaces them all with empty ones.
        v.rebuildCompanyFollowUp = [this] { appels << QStringLiteral("suiviSociete"); };
        v.markCompanyPending = [this](qint32 n) { appels << QStringLiteral("enCours %1").arg(n); };
        // Only the company number is recorded; the flag is dropped, so a test cannot check it
        // through `appels`.
        v.clearCompanyPendingIfDone = [this](qint32 n, bool) { appels << QStringLiteral("fini %1").arg(n); };
        v.refreshDayWindow = [this] { appels << QStringLiteral("jour"); };
        v.reloadUndatedTasks = [this] { appels << QStringLiteral("taches2030"); };
        v.rebuildActionsPanel = [this] { appels << QStringLiteral("tout"); };
        v.refreshActionsPanelDay = [this](const QDate& d) {
            // The day is written in ISO form, for example "actualiserJour 2026-03-18".
            appels << QStringLiteral("actualiserJour ") + d.toString(Qt::ISODate);
        };
        v.calendarEventChanged = [this](qint32 n) { appels << QStringLiteral("cal %1").arg(n); };
        v.rebuildCandidateFollowUp = [this] { appels << QStringLiteral("suiviCV"); };
        v.hideEventCard = [this] { appels << QStringLiteral("masquerFiche"); };
    }
    // GoogleTest also runs this after a SetUp that skipped or failed, so each step has to work on
    // state that was never filled. The shared recordset is closed before the base it reads from.
    void TearDown() override
    {
        eventViews() = EventViewHooks{};
        setProcessTrigger({});
        EnregCommun().Close();
        BaseCommune().close();
        BaseCommune() = Database();
        QFile::remove(connexionOdbcFilePath());
        Clock::useSystem();
        EngineTest::TearDown();
    }

    // The default creation date, 1 March at 09:00, lies before the fixed clock, so an event counts
    // as planned ahead unless a test passes another date. The returned number is the last
    // insert's, read before any other insert can change it.
    qint32 ajouterEvt(qint32 numSoc, const QDateTime& quand, const QString& detail,
                      const QString& user = QStringLiteral("Paul"), const QDateTime& cree = le(2026, 3, 1, 9))
    {
        EXPECT_TRUE(db.execute(QStringLiteral("Insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, "
                                              "Utilisateur, Detail) values (?, ?, ?, ?, ?)"),
                               {numSoc, quand, cree, user, detail}));
        return qint32(db.lastInsertId());
    }
    qint32 ajouterSociete(const QString& nom, const QString& contact = QString())
    {
        EXPECT_TRUE(db.execute(QStringLiteral("Insert into Societes (RaisonSociale, NomContact) values (?, ?)"),
                               {nom, contact}));
        return qint32(db.lastInsertId());
    }
    LigneEvt ligne(qint32 num)
    {
        LigneEvt r;
        // An unknown number gives the default row, with `trouve` false.
        Recordset rs = db.openRecordset(QStringLiteral("Select * from Evenements where Num = ?"), {num});
        if (!rs.isOpen() || rs.Eof())
            return r;
        r.trouve = true;
        r.numSoc = rs.toInt(QStringLiteral("NumSoc"));
        r.date = rs.toDateTime(QStringLiteral("DateEvenement"));
        r.creation = rs.toDateTime(QStringLiteral("DateCreationEvt"));
        r.utilisateur = rs.text(QStringLiteral("Utilisateur"));
        r.detail = rs.text(QStringLiteral("Detail"));
        return r;
    }
    int nbEvenements()
    {
        return db.scalar(QStringLiteral("Select count(*) from Evenements")).toInt();
    }
    QList<platform::Appointment> rendezVous()
    {
        platform::LocalCalendar agenda(agendaIcs);
        // The bounds leave more than a year on each side of the fixed clock. A calendar that
        // cannot be read gives an empty list, just like one without appointments.
        return agenda.appointments(le(2025, 1, 1), le(2028, 1, 1)).value_or(QList<platform::Appointment>{});
    }

    QString agendaIcs;
    // Grows through the whole test; clear it first to count only the calls of one step.
    QStringList appels;
};

}
