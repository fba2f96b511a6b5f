/*
 * Gives event tests a real base, a calendar file and a record of what the engine asks of the
 * views. SetUp publishes the base and the calendar path through the global state, then installs
 * hooks that append to calls and triggers. Tests add rows with the add helpers, run the engine,
 * then read back through row, eventCount and rendezVous, which open the base or calendar anew.
 * TearDown undoes the global changes, since the hooks point into the fixture.
 */
#pragma once
#include "EventTestSupport.h"
#include "TestEnv.h"

#include "database/Database.h"
#include "database/SharedDatabase.h"
#include "events/EventViews.h"
#include "platform/LocalMailStore.h"
#include "shared/Triggers.h"

#include <QStringList>

namespace orv::test {

// An event row as read back.
struct EventRow {
    // False when the base did not open or the number has no row; the other fields then keep their
    // defaults.
    bool found = false;
    qint32 numSoc = 0;
    QDateTime dateEvenement;
    QDateTime dateCreation;
    QString utilisateur;
    QString detail;
};

// A fresh embedded base with the schema in the data folder, the current user "Paul" with
// every right, and the fixed clock of EventTest. Records the hooks the engine calls.
class EventDbTest : public EventTest {
protected:
    void SetUp() override
    {
        // Comes first because it resets the program state, which would wipe the settings made
        // below.
        EventTest::SetUp();
        // No waiting between attempts when a base fails to open.
        setOpenRetryDelays(0, 0);
        state().Chemin = freshFolder(QStringLiteral("events"));
        state().Utilisateur = QStringLiteral("Paul");
        state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1");
        db = OuvrirBase();
        // The fixture and the code under test start from the same opened base.
        BaseCommune() = db;
        ASSERT_TRUE(db.isOpen());
        agendaPath = freshFolder(QStringLiteral("agenda")) + QStringLiteral("/agenda.ics");
        ASSERT_TRUE(platform::LocalCalendar::create(agendaPath));
        // The engine finds the calendar through this setting, so the file is created beforehand.
        state().setSetting(QLatin1String(platform::kReglageAgendaIcs), agendaPath);
        // Recorded as number, colon, text: trigger 3 with "abc" gives "3:abc".
        setProcessTrigger([this](int declencheur, const QString& texte) {
            triggers.append(QString::number(declencheur) + QLatin1Char(':') + texte);
        });
        // All hooks write to one list, so a test can check their order as well as their arguments.
        // Company 12 with true gives "plusEnCours 12 1".
        EventViewHooks& v = eventViews();
        v.rebuildCompanyFollowUp = [this] { calls << QStringLiteral("suiviSociete"); };
        v.markCompanyPending = [this](qint32 n) { calls << QStringLiteral("enCours %1").arg(n); };
        v.clearCompanyPendingIfDone = [this](qint32 n, bool c) {
            calls << QStringLiteral("plusEnCours %1 %2").arg(n).arg(c);
        };
        v.refreshDayWindow = [this] { calls << QStringLiteral("jour"); };
        v.reloadUndatedTasks = [this] { calls << QStringLiteral("taches2030"); };
        v.rebuildActionsPanel = [this] { calls << QStringLiteral("tout"); };
        v.refreshActionsPanelDay = [this](const QDate& d) {
            calls << QStringLiteral("actualiserJour ") + d.toString(Qt::ISODate);
        };
        v.calendarEventChanged = [this](qint32 n) { calls << QStringLiteral("cal %1").arg(n); };
        v.rebuildCandidateFollowUp = [this] { calls << QStringLiteral("suiviCV"); };
        v.setCandidateNotes = [this](const QString& t) { calls << QStringLiteral("notes ") + t; };
        v.hideEventCard = [this] { calls << QStringLiteral("masquerFiche"); };
        v.collectiveMenuChanged = [this] { calls << QStringLiteral("collectifs"); };
    }

    void TearDown() override
    {
        // The hooks and the trigger capture this fixture, so they are dropped before it is
        // destroyed.
        eventViews() = EventViewHooks{};
        setProcessTrigger({});
        // Record set first, then the base under it, then the fixture's own handle. The parent
        // comes last because it resets the state.
        EnregCommun().Close();
        BaseCommune().close();
        BaseCommune() = Database();
        db = Database();
        EventTest::TearDown();
    }

    // The checks close the shared base when done: the helpers open it again.
    Database& base()
    {
        if (!db.isOpen()) {
            db = OuvrirBase();
            // The reopened base is shared again, so helpers and checked code stay on the same one.
            BaseCommune() = db;
        }
        return db;
    }

    qint32 addEvent(qint32 numSoc, const QDateTime& when, const QDateTime& created,
                    const QString& user, const QString& detail)
    {
        // Called for its effect: it makes sure db is open before the insert.
        base();
        EXPECT_TRUE(db.execute(QStringLiteral("Insert into Evenements (NumSoc, DateEvenement, "
                                              "DateCreationEvt, Utilisateur, Detail) values "
                                              "(?, ?, ?, ?, ?)"),
                               {numSoc, when, created, user, detail}));
        // Read from the handle that made the insert, straight after it, since the number belongs
        // to that handle's last insert.
        return qint32(db.lastInsertId());
    }

    qint32 addCompany(const QString& name)
    {
        base();
        EXPECT_TRUE(db.execute(QStringLiteral("Insert into Societes (RaisonSociale) values (?)"),
                               {name}));
        return qint32(db.lastInsertId());
    }

    qint32 addContact(qint32 numSoc, const QString& nom, const QString& prenom)
    {
        base();
        EXPECT_TRUE(db.execute(
            QStringLiteral("Insert into Contacts (NumSoc, Nom, Prenom) values (?, ?, ?)"),
            {numSoc, nom, prenom}));
        return qint32(db.lastInsertId());
    }

    EventRow row(qint32 num)
    {
        // Reads through a newly opened base, so the result does not depend on db still being open.
        // The new base also becomes the shared one.
        Database base = OuvrirBase();
        BaseCommune() = base;
        EventRow r;
        Recordset rs = base.openRecordset(
            QStringLiteral("Select * from Evenements where Num = ?"), {num});
        if (!rs.isOpen() || rs.Eof())
            return r;
        r.found = true;
        r.numSoc = rs.toInt(QStringLiteral("NumSoc"));
        r.dateEvenement = rs.toDateTime(QStringLiteral("DateEvenement"));
        r.dateCreation = rs.toDateTime(QStringLiteral("DateCreationEvt"));
        r.utilisateur = rs.text(QStringLiteral("Utilisateur"));
        r.detail = rs.text(QStringLiteral("Detail"));
        return r;
    }

    int eventCount()
    {
        Database base = OuvrirBase();
        // As in row, the newly opened base is left as the shared one.
        BaseCommune() = base;
        return base.scalar(QStringLiteral("Select Count(*) from Evenements")).toInt();
    }

    // Every appointment of the workstation's calendar around the fixed day.
    QList<platform::Appointment> rendezVous()
    {
        platform::LocalCalendar agenda(agendaPath);
        // The window runs from 2025 to 2028 around the fixed day in March 2026. A calendar that
        // cannot be read also gives an empty list.
        return agenda.appointments(at(2025, 1, 1), at(2028, 1, 1)).value_or(QList<platform::Appointment>{});
    }
    // Adds an appointment of 30 minutes to the calendar; returns its identifier.
    QString ajouterRendezVous(const QDateTime& debut, const QString& sujet)
    {
        platform::LocalCalendar agenda(agendaPath);
        platform::Appointment a;
        a.start = debut;
        a.subject = sujet;
        return agenda.save(a);
    }

    Database db;
    QString agendaPath;
    QStringList triggers;
    // Hook calls in the order they came, each as its name and arguments.
    QStringList calls;
};

}
