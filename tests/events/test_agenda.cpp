// The events and the workstation's calendar file, on both engines.
#include "DbTestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

#include "TestEnv.h"
#include "database/SharedDatabase.h"
#include "events/AgendaOutlook.h"
#include "events/EventParsers.h"
#include "platform/LocalMailStore.h"
#include "shared/Clock.h"
#include "shared/Footer.h"
#include "shared/ProgramState.h"
#include "shared/TextForms.h"

using namespace orv;
using platform::Appointment;
using platform::CalendarLookup;
using platform::LocalCalendar;

namespace {

QDateTime instant(int y, int mo, int d, int h = 0, int mi = 0) { return QDateTime(QDate(y, mo, d), QTime(h, mi)); }
// The calendar file gives times in their own zone, while the events are compared in local time.
// 14:30 in Paris on 20 March is 13:30 UTC, so a machine on UTC expects 13:30. Summer time starts
// on 29 March 2026: 9:00 in Paris is 8:00 UTC on the 16th but 7:00 UTC on the 30th.
QDateTime paris(int y, int mo, int d, int h, int mi)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone("Europe/Paris")).toLocalTime();
}
QDateTime utc(int y, int mo, int d, int h, int mi)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone::utc()).toLocalTime();
}
// Well before the event dates used below. An event created at its own date counts as a history
// note and is not pushed, so the default must differ from the event's date.
const QDateTime kCreated = instant(2026, 3, 1, 9);

struct Row {
    bool found = false;
    QDateTime date;
    QString user;
    QString detail;
};

// Wednesday 18 March 2026, 10:00, user Paul; the calendar is a copy of the fixture (a weekly
// series with an excluded day, a private appointment in UTC, one in Europe/Paris, a whole
// day and one far ahead) unless a test empties it.
class Agenda : public test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The parent may skip or fail when its engine cannot be used; going on would work on a
        // base that is not there.
        if (IsSkipped() || HasFatalFailure())
            return;
        Clock::setFixed(instant(2026, 3, 18, 10));
        setOpenRetryDelays(0, 0);
        state().Utilisateur = QStringLiteral("Paul");
        // The two engines are found differently: MySQL through a connection setting and a
        // connection file, SQLite through the folder of its file.
        if (GetParam() == Engine::MySQL) {
            state().setSetting(QStringLiteral("ODBCconnexion"), test::mysqlConnectionText(pooled->name()));
            QFile f(connexionOdbcFilePath());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("x\r\n");
        } else {
            state().Chemin = QFileInfo(sqlitePath).absolutePath();
        }
        agenda = test::freshFolder(QStringLiteral("agenda")) + QStringLiteral("/agenda.ics");
        // Tests rewrite and delete the calendar, so they work on a copy.
        ASSERT_TRUE(QFile::copy(test::dataFile(QStringLiteral("agenda/agenda.ics")), agenda));
        // A copy takes over the permissions of its source, so a read-only fixture would give a
        // calendar that cannot be written.
        QFile::setPermissions(agenda, QFile::ReadOwner | QFile::WriteOwner);
        state().setSetting(QLatin1String(platform::kReglageAgendaIcs), agenda);
    }
    void TearDown() override
    {
        // The shared record set and base are released before the parent takes down the engine's
        // own base.
        EnregCommun().Close();
        BaseCommune().close();
        BaseCommune() = Database();
        // A test's handler captures its local list by reference, so it must not stay installed.
        setFooterHandler({});
        // This file lies outside the per-test folders and would otherwise outlast a MySQL run.
        QFile::remove(connexionOdbcFilePath());
        Clock::useSystem();
        EngineTest::TearDown();
    }

    // For tests that count appointments: the fixture's own entries would add to the totals and
    // come in as events.
    void emptyCalendar()
    {
        QFile::remove(agenda);
        ASSERT_TRUE(LocalCalendar::create(agenda));
    }
    // By default Paul's own appointment, created long before its date, which is the kind that gets
    // pushed. A numSoc of -1 means no company.
    qint32 addEvent(qint32 numSoc, const QDateTime& when, const QString& detail,
                    const QString& user = QStringLiteral("Paul"), const QDateTime& created = kCreated)
    {
        EXPECT_TRUE(db.execute(QStringLiteral("Insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, "
                                              "Utilisateur, Detail) values (?, ?, ?, ?, ?)"),
                               {numSoc, when, created, user, detail}));
        return qint32(db.lastInsertId());
    }
    // Fills each field that the expected bodies and locations below quote.
    qint32 addCompany()
    {
        EXPECT_TRUE(db.execute(QStringLiteral("Insert into Societes (RaisonSociale, NomContact, Telephone, Adresse1, "
                                              "CP, Ville) values (?, ?, ?, ?, ?, ?)"),
                               {QStringLiteral("Lumière SA"), QStringLiteral("M. Durand"),
                                QStringLiteral("04 78 00 00 00"), QStringLiteral("12 rue des Lilas"),
                                QStringLiteral("69003"), QStringLiteral("Lyon")}));
        return qint32(db.lastInsertId());
    }
    Row row(qint32 num)
    {
        Row r;
        Recordset rs = db.openRecordset(QStringLiteral("Select * from Evenements where Num = ?"), {num});
        if (!rs.isOpen() || rs.Eof())
            return r;
        r.found = true;
        r.date = rs.toDateTime(QStringLiteral("DateEvenement"));
        r.user = rs.text(QStringLiteral("Utilisateur"));
        r.detail = rs.text(QStringLiteral("Detail"));
        return r;
    }
    // The events brought in from the calendar, by date then number: date and text.
    QList<QPair<QDateTime, QString>> pulled()
    {
        // Selects by NumSoc = -1, which also matches events a test adds without a company. Use it
        // only where the test adds none.
        QList<QPair<QDateTime, QString>> out;
        Recordset rs = db.openRecordset(
            QStringLiteral("Select DateEvenement, Detail from Evenements where NumSoc = -1 order by DateEvenement, Num"));
        for (; rs.isOpen() && !rs.Eof(); rs.MoveNext())
            out.append({rs.toDateTime(QStringLiteral("DateEvenement")), rs.text(QStringLiteral("Detail"))});
        return out;
    }
    int count() { return db.scalar(QStringLiteral("Select Count(*) from Evenements")).toInt(); }
    // The appointment the event's marker names.
    bool linked(qint32 num, Appointment* out = nullptr)
    {
        // The marker must end the text: a line break, "(OTL", the identifier and a closing
        // bracket. The first two parts take 6 characters and the bracket 1. In "RDV\r\n(OTLab)",
        // 12 characters long, the marker is at 3, so mid(9, 2) gives "ab". The result is true only
        // if the calendar really holds that identifier, not merely because a marker is present.
        const QString d = row(num).detail;
        const qsizetype at = d.indexOf(QLatin1String("\r\n(OTL"));
        if (at < 0 || !d.endsWith(u')'))
            return false;
        const QString id = d.mid(at + 6, d.size() - at - 7);
        return LocalCalendar(agenda).find(id, out) == CalendarLookup::Found;
    }
    QList<Appointment> appointmentsAt(const QDateTime& from, const QDateTime& to)
    {
        // A calendar that cannot be read looks empty here, so an expected size above zero also
        // proves that it was readable.
        return LocalCalendar(agenda).appointments(from, to).value_or(QList<Appointment>{});
    }
    void rewriteCalendar(const QByteArray& before, const QByteArray& after)
    {
        QByteArray bytes = test::readAll(agenda);
        // Without this check a text missing from the fixture would leave the calendar as it was,
        // and the test would go on without the change it is about.
        ASSERT_TRUE(bytes.contains(before)) << before.constData();
        bytes.replace(before, after);
        QFile f(agenda);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    QString agenda;
};

using AgendaSync = Agenda;
using ExportOne = Agenda;

}  // namespace

TEST_P(AgendaSync, WhichEventsArePushedAndWhere)
{
    emptyCalendar();
    struct Case {
        const char* what;
        QDateTime when;
        const char* user;
        QDateTime created;
        QDateTime pushedAt;  // invalid: not pushed
    };
    // Counted from 18 March at 10:00: 16 April is 29 days ahead and goes out, 18 April is 31 days
    // ahead and does not. The history note is the case whose creation date equals its own date.
    // The day without time is placed at 8:00.
    const Case cases[] = {
        {"the user's appointment", instant(2026, 3, 20, 14), "Paul", kCreated, instant(2026, 3, 20, 14)},
        {"a collective one", instant(2026, 3, 21, 11, 30), "Tous", kCreated, instant(2026, 3, 21, 11, 30)},
        {"another user's", instant(2026, 3, 20, 15), "Marc", kCreated, {}},
        {"a history note", instant(2026, 3, 19, 9), "Paul", instant(2026, 3, 19, 9), {}},
        {"three days ago", instant(2026, 3, 15, 11), "Paul", kCreated, {}},
        {"29 days ahead", instant(2026, 4, 16, 11), "Paul", kCreated, instant(2026, 4, 16, 11)},
        {"31 days ahead", instant(2026, 4, 18, 11), "Paul", kCreated, {}},
        {"a day without time", instant(2026, 3, 24), "Paul", kCreated, instant(2026, 3, 24, 8)},
    };
    QList<qint32> nums;
    for (const Case& c : cases)
        nums << addEvent(-1, c.when, QStringLiteral("Appeler ") + QLatin1String(c.what), QLatin1String(c.user), c.created);
    // One run handles all the cases together, so each is also checked in the presence of the
    // others.
    SynchroniserAgendaOutlook();
    for (int i = 0; i < nums.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        Appointment a;
        if (cases[i].pushedAt.isValid()) {
            ASSERT_TRUE(linked(nums[i], &a));
            EXPECT_EQ(a.start, cases[i].pushedAt);
        } else {
            // An event that was not pushed keeps its text unchanged, with no marker added.
            EXPECT_EQ(row(nums[i]).detail, QStringLiteral("Appeler ") + QLatin1String(cases[i].what));
        }
    }
    // Four cases have a valid pushedAt. The total would also reveal an appointment created without
    // being linked to its event.
    EXPECT_EQ(appointmentsAt(instant(2026, 3, 1), instant(2026, 5, 1)).size(), 4);
}

TEST_P(AgendaSync, APushedAppointmentTakesTheCompanyTypeAndSubject)
{
    emptyCalendar();
    const qint32 soc = addCompany();
    // 168 characters, too long to serve as the subject, so the type found in the text takes its
    // place below.
    const QString longText = QStringLiteral("Réunion ") + QString(160, u'x');
    // Makes sure the text is recognised as leave; otherwise the empty category checked below could
    // come from an unknown type.
    ASSERT_EQ(TypeActionDepuisTexte(QStringLiteral("Congés d'été")), "Congés");
    const qint32 meeting = addEvent(soc, instant(2026, 3, 20, 9), QStringLiteral("Réunion de lancement"));
    const qint32 leave = addEvent(soc, instant(2026, 3, 23, 9), QStringLiteral("Congés d'été"));
    const qint32 longOne = addEvent(soc, instant(2026, 3, 24, 9), longText);
    // With no company there is nothing to put in the body or the location.
    const qint32 alone = addEvent(-1, instant(2026, 3, 25, 9), QStringLiteral("Réunion interne"));
    SynchroniserAgendaOutlook();

    Appointment a;
    ASSERT_TRUE(linked(meeting, &a));
    EXPECT_EQ(a.subject, "Réunion de lancement");
    EXPECT_EQ(a.categories, "Catégorie verte");
    EXPECT_EQ(a.body, "Lumière SA\r\nContact principal : M. Durand\r\n Téléphone : 04 78 00 00 00");
    EXPECT_EQ(a.location, "12 rue des Lilas - 69003 Lyon");
    EXPECT_EQ(a.duration, DureeDepuisTexte(QStringLiteral("Réunion de lancement")));
    EXPECT_FALSE(a.reminderSet);
    ASSERT_TRUE(linked(leave, &a));
    EXPECT_EQ(a.categories, "");  // only the push of one event files leave as such
    ASSERT_TRUE(linked(longOne, &a));
    EXPECT_EQ(a.subject, "Réunion");
    ASSERT_TRUE(linked(alone, &a));
    EXPECT_EQ(a.body, "");
    EXPECT_EQ(a.location, "");
}

TEST_P(AgendaSync, ADayWithoutTimeGoesAt8AndIsNeverPushedTwice)
{
    emptyCalendar();
    LocalCalendar cal(agenda);
    Appointment busy;
    // Occupies 8:00 on the 26th, the time that an event without one would get on that day.
    busy.start = instant(2026, 3, 26, 8);
    busy.subject = QStringLiteral("Petit déjeuner client");
    ASSERT_FALSE(cal.save(busy).isEmpty());
    const qint32 taken = addEvent(-1, instant(2026, 3, 26), QStringLiteral("Relancer Lumière"));
    const qint32 free = addEvent(-1, instant(2026, 3, 27), QStringLiteral("Relancer Durand"));
    // A marker with an empty identifier: it links to nothing, but the text still has to stay as it
    // is.
    const qint32 noId = addEvent(-1, instant(2026, 3, 30, 15), QStringLiteral("Point\r\n(OTL)"));
    // The second run must find the same texts and the same three appointments as the first.
    for (int run = 0; run < 2; ++run) {
        SynchroniserAgendaOutlook();
        EXPECT_EQ(row(taken).detail, "Relancer Lumière");  // stays unlinked
        EXPECT_EQ(row(noId).detail, "Point\r\n(OTL)");      // never written over
        Appointment a;
        ASSERT_TRUE(linked(free, &a));
        EXPECT_EQ(a.start, instant(2026, 3, 27, 8));
        EXPECT_EQ(appointmentsAt(instant(2026, 3, 1), instant(2026, 5, 1)).size(), 3);
    }
}

TEST_P(AgendaSync, AppointmentsAndEachOccurrenceBecomeEventsOnce)
{
    SynchroniserAgendaOutlook();
    const QString serie = QStringLiteral("Point hebdo recrutement\r\nRevue des postes ouverts\r\n[Origine:Outlook]\r\n"
                                         "Evènement récurrent\r\n(OTLserie-hebdo@agenda.test)");
    // The series comes on Mondays: the 23rd is missing as the excluded day, and 20 April lies
    // beyond the period brought in. Its occurrences share one identifier, so only the date tells
    // their events apart. The private appointment hides its subject, the whole day is stored at
    // midnight with 1440 minutes (24 times 60), and the interview lists its required participant
    // but not the optional one.
    const QList<QPair<QDateTime, QString>> want = {
        {paris(2026, 3, 16, 9, 0), serie},
        {utc(2026, 3, 19, 13, 0), QStringLiteral("Evènement privé\r\npendant 45mn\r\n(OTLprive@agenda.test)")},
        {paris(2026, 3, 20, 14, 30),
         QStringLiteral("Entretien Dupont\r\nPoste de comptable, premier entretien\r\nLieu : Lyon\r\n"
                        "Participants : Claire Morel\r\n[Origine:Outlook]\r\n(OTLentretien@agenda.test)")},
        {instant(2026, 3, 25), QStringLiteral("Congés\r\n\r\npendant 1440mn\r\n(OTLconges@agenda.test)")},
        {paris(2026, 3, 30, 9, 0), serie},
        {paris(2026, 4, 6, 9, 0), serie},
        {paris(2026, 4, 13, 9, 0), serie},
    };
    EXPECT_EQ(pulled(), want);
    Recordset rs = db.openRecordset(QStringLiteral("Select Utilisateur, DateCreationEvt from Evenements"));
    for (; rs.isOpen() && !rs.Eof(); rs.MoveNext()) {
        EXPECT_EQ(rs.text(QStringLiteral("Utilisateur")), "Paul");
        // The creation date is the current day at midnight, without the clock's 10:00.
        EXPECT_EQ(rs.toDateTime(QStringLiteral("DateCreationEvt")), instant(2026, 3, 18));
    }
    // The reading is finished before the next run writes to the same table.
    rs.Close();
    SynchroniserAgendaOutlook();
    // The same list after a second run: the events already linked are not brought in again.
    EXPECT_EQ(pulled(), want);
}

TEST_P(AgendaSync, AMovedAppointmentMovesItsEventAndNoOther)
{
    // The first run creates the linked events that the rewritten calendar must then move.
    SynchroniserAgendaOutlook();
    const int before = count();
    // The interview moved and renamed; the 30 March occurrence moved to the Friday before.
    rewriteCalendar("SUMMARY:Entretien Dupont\nDESCRIPTION:Poste de comptable\\, premier entretien\nLOCATION:Lyon\n"
                    "ATTENDEE;CN=Claire Morel;ROLE=REQ-PARTICIPANT:mailto:claire.morel@exemple.fr\n"
                    "ATTENDEE;CN=Invité;ROLE=OPT-PARTICIPANT:mailto:invite@exemple.fr\n"
                    "DTSTART;TZID=Europe/Paris:20260320T143000\nDTEND;TZID=Europe/Paris:20260320T150000",
                    "SUMMARY:Entretien Dupont (reporté)\nDTSTART;TZID=Europe/Paris:20260321T160000\n"
                    "DTEND;TZID=Europe/Paris:20260321T163000");
    // Adds an exception just before the end of the calendar. RECURRENCE-ID names the occurrence by
    // its original start, 30 March at 9:00, and DTSTART gives its new one, 27 March at 15:00; the
    // rest of the series keeps its rule.
    rewriteCalendar("END:VCALENDAR",
                    "BEGIN:VEVENT\nUID:serie-hebdo@agenda.test\nRECURRENCE-ID;TZID=Europe/Paris:20260330T090000\n"
                    "DTSTART;TZID=Europe/Paris:20260327T150000\nDTEND;TZID=Europe/Paris:20260327T153000\n"
                    "SUMMARY:Point hebdo recrutement\nEND:VEVENT\nEND:VCALENDAR");
    SynchroniserAgendaOutlook();
    // Moving must update the existing rows: a deletion followed by a new event would lose the
    // text, and an added one would change the count.
    EXPECT_EQ(count(), before);
    QList<QDateTime> series;
    QString interview;
    QDateTime interviewDate;
    for (const auto& [date, detail] : pulled()) {
        if (detail.contains(QLatin1String("(OTLserie-hebdo")))
            series << date;
        if (detail.contains(QLatin1String("(OTLentretien"))) {
            interview = detail;
            interviewDate = date;
        }
    }
    // Only the second date differs from the first run. The list is ordered by date, and the 27th
    // still falls between 16 March and 6 April.
    EXPECT_EQ(series, (QList<QDateTime>{paris(2026, 3, 16, 9, 0), paris(2026, 3, 27, 15, 0), paris(2026, 4, 6, 9, 0),
                                        paris(2026, 4, 13, 9, 0)}));
    EXPECT_EQ(interviewDate, paris(2026, 3, 21, 16, 0));
    EXPECT_TRUE(interview.startsWith(QLatin1String("Entretien Dupont\r\nPoste de comptable")));  // text kept
}

TEST_P(AgendaSync, OnlyAnIdentifierTheCalendarLacksMarksItsEventDeleted)
{
    // No appointment of the fixture has this identifier, while the next event carries the
    // interview's identifier and date.
    const qint32 gone = addEvent(-1, instant(2026, 3, 20, 9), QStringLiteral("RDV\r\n(OTLparti@agenda.test)"));
    const qint32 kept = addEvent(-1, instant(2026, 3, 20, 14, 30), QStringLiteral("RDV\r\n(OTLentretien@agenda.test)"));
    SynchroniserAgendaOutlook();
    // The row stays in the table; only its user changes.
    EXPECT_EQ(row(gone).user, "DELETED");
    EXPECT_EQ(row(kept).user, "Paul");

    // A calendar that cannot be read says nothing: no event deleted, pushed or brought in.
    const qint32 other = addEvent(-1, instant(2026, 3, 22, 9), QStringLiteral("RDV\r\n(OTLautre@agenda.test)"));
    const qint32 fresh = addEvent(-1, instant(2026, 3, 23, 9), QStringLiteral("Appeler Durand"));
    // The length is given because the text begins with a zero byte, where a plain C string would
    // end and leave the array empty.
    const QByteArray corrupt("\x00\x01PK garbage", 12);
    {
        QFile f(agenda);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(corrupt);
    }
    const int before = count();
    SynchroniserAgendaOutlook();
    EXPECT_EQ(row(other).user, "Paul");
    EXPECT_EQ(row(fresh).detail, "Appeler Durand");
    EXPECT_EQ(count(), before);
    // The unreadable file is left byte for byte as it was, not replaced by a new calendar.
    EXPECT_EQ(test::readAll(agenda), corrupt);
    QFile::remove(agenda);
    SynchroniserAgendaOutlook();
    EXPECT_EQ(row(other).user, "Paul");
    // A missing calendar is treated the same way, and the run does not create one.
    EXPECT_FALSE(QFile::exists(agenda));
}

TEST_P(AgendaSync, DeletingTheEventOfOneOccurrenceLeavesTheSeries)
{
    SynchroniserAgendaOutlook();
    // The numbers are read inside a lambda so that the record set is gone before the export
    // starts. Ordered by date they stand for 16 March, 30 March, 6 April and 13 April.
    const QStringList nums = [&] {
        QStringList out;
        Recordset rs = db.openRecordset(QStringLiteral("Select Num from Evenements where Detail like ? order by DateEvenement"),
                                        {QStringLiteral("*(OTLserie-hebdo@agenda.test)*")});
        for (; rs.isOpen() && !rs.Eof(); rs.MoveNext())
            out << rs.value(0).toString();
        return out;
    }();
    ASSERT_EQ(nums.size(), 4);
    // Must remove one occurrence only, although the marker's identifier is that of the whole
    // series.
    ExporterEvtOutlook(nums[1].toInt(), true);  // 30 March
    QList<QDateTime> left;
    for (const Appointment& a : appointmentsAt(instant(2026, 3, 10), instant(2026, 5, 1)))
        if (a.entryId == u"serie-hebdo@agenda.test")
            left << a.start;
    // 20 and 27 April were never events but are still in the calendar, so the series itself goes
    // on. Only the 30th has disappeared.
    EXPECT_EQ(left, (QList<QDateTime>{paris(2026, 3, 16, 9, 0), paris(2026, 4, 6, 9, 0), paris(2026, 4, 13, 9, 0),
                                      paris(2026, 4, 20, 9, 0), paris(2026, 4, 27, 9, 0)}));
    // The export does not remove the event's row, so the test does it. The next run must neither
    // bring the 30th back nor mark the three remaining events as deleted.
    ASSERT_TRUE(db.execute(QStringLiteral("Delete from Evenements where Num = ?"), {nums[1].toInt()}));
    SynchroniserAgendaOutlook();
    for (const QString& n : {nums[0], nums[2], nums[3]})
        EXPECT_EQ(row(n.toInt()).user, "Paul");
    EXPECT_EQ(db.scalar(QStringLiteral("Select Count(*) from Evenements where Detail like ?"),
                        {QStringLiteral("*(OTLserie-hebdo@agenda.test)*")}).toInt(), 3);
}

TEST_P(ExportOne, ANewEventGetsItsAppointmentAndTheMarkerAfterItsText)
{
    emptyCalendar();
    const qint32 soc = addCompany();
    const qint32 num = addEvent(soc, instant(2026, 3, 20, 14), QStringLiteral("RDV avec M. Durand"));
    ExporterEvtOutlook(num, false);
    const QString detail = row(num).detail;
    Appointment a;
    ASSERT_TRUE(linked(num, &a));
    EXPECT_EQ(detail, QStringLiteral("RDV avec M. Durand\r\n(OTL") + a.entryId + u')');
    EXPECT_EQ(a.start, instant(2026, 3, 20, 14));
    // Pushing a single event builds the appointment differently from the full run: the subject is
    // the type followed by the company, and the body starts with the event's text and then gives
    // the address and telephone.
    EXPECT_EQ(a.subject, TypeActionDepuisTexte(QStringLiteral("RDV avec M. Durand")) + QStringLiteral(" Lumière SA"));
    EXPECT_EQ(a.body, SujetCalendrier(QStringLiteral("RDV avec M. Durand")) +
                          QStringLiteral("\r\n\r\nLumière SA\r\n12 rue des Lilas\r\n69003 Lyon\r\ntel: 04 78 00 00 00"));
    EXPECT_EQ(a.location, "12 rue des Lilas - 69003 Lyon");
    EXPECT_EQ(a.categories, "Catégorie verte");

    // A second push of the linked event makes no second appointment.
    ExporterEvtOutlook(num, false);
    // The marker already names an existing appointment, so the text must not get a second one.
    EXPECT_EQ(row(num).detail, detail);
    EXPECT_EQ(appointmentsAt(instant(2026, 3, 1), instant(2026, 5, 1)).size(), 1);
}

TEST_P(ExportOne, ADayWithoutTimeTakesTheMorningsLastSlotOrNone)
{
    emptyCalendar();
    const qint32 free = addEvent(-1, instant(2026, 3, 24), QStringLiteral("Relancer"));
    ExporterEvtOutlook(free, false);
    Appointment a;
    ASSERT_TRUE(linked(free, &a));
    // A single push puts a day without time at 10:30, where the full run uses 8:00.
    EXPECT_EQ(a.start, instant(2026, 3, 24, 10, 30));

    LocalCalendar cal(agenda);
    Appointment busy;
    busy.start = instant(2026, 3, 25, 9);
    ASSERT_FALSE(cal.save(busy).isEmpty());
    const qint32 taken = addEvent(-1, instant(2026, 3, 25), QStringLiteral("Relancer"));
    ExporterEvtOutlook(taken, false);
    // An appointment at 9:00 that morning is enough for the event to get no slot, and so no
    // marker.
    EXPECT_EQ(row(taken).detail, "Relancer");
}

TEST_P(ExportOne, EditingMovesAndRewritesDeletingRemoves)
{
    emptyCalendar();
    const qint32 soc = addCompany();
    const qint32 num = addEvent(soc, instant(2026, 3, 20, 14), QStringLiteral("Réunion budget"));
    ExporterEvtOutlook(num, false);
    Appointment before;
    ASSERT_TRUE(linked(num, &before));
    // The new text carries the old marker along. The marker is the only link to the appointment,
    // so an edit that dropped it would turn this into a new event.
    ASSERT_TRUE(db.execute(QStringLiteral("Update Evenements set DateEvenement = ?, Detail = ? where Num = ?"),
                           {instant(2026, 3, 27), QStringLiteral("Facturation du mois\r\n(OTL") + before.entryId + u')', num}));
    ExporterEvtOutlook(num, false);
    Appointment after;
    ASSERT_TRUE(linked(num, &after));
    // No slot is looked for when an existing appointment is moved.
    EXPECT_EQ(after.start, instant(2026, 3, 27));  // a day without time: midnight
    EXPECT_EQ(after.subject, TypeActionDepuisTexte(QStringLiteral("Facturation du mois")) + QStringLiteral(" Lumière SA"));
    EXPECT_TRUE(after.body.startsWith(QLatin1String("Facturation du mois\r\n\r\n")));
    // Only the start, subject and body follow the edit; the duration stays although the text it
    // was derived from has changed.
    EXPECT_EQ(after.duration, before.duration);
    EXPECT_EQ(after.location, before.location);
    EXPECT_EQ(after.categories, before.categories);

    ExporterEvtOutlook(num, true);
    EXPECT_TRUE(appointmentsAt(instant(2026, 3, 1), instant(2026, 5, 1)).isEmpty());
    // Gone from the calendar: the event gets no new appointment, and keeps its marker.
    const QString detail = row(num).detail;
    // The marker now names a deleted appointment. It still counts as linked, which keeps a removed
    // appointment from coming back.
    ExporterEvtOutlook(num, false);
    EXPECT_TRUE(appointmentsAt(instant(2026, 3, 1), instant(2026, 5, 1)).isEmpty());
    EXPECT_EQ(row(num).detail, detail);
    // Deleting an unlinked event touches nothing.
    const qint32 plain = addEvent(soc, instant(2026, 3, 21, 9), QStringLiteral("Congés"));
    ExporterEvtOutlook(plain, true);
    EXPECT_EQ(row(plain).detail, "Congés");
    ExporterEvtOutlook(plain, false);
    Appointment leave;
    ASSERT_TRUE(linked(plain, &leave));
    // The single push gives leave its own category, while the full run leaves it empty.
    EXPECT_EQ(leave.categories, "Catégorie jaune");
}

TEST_P(ExportOne, WithoutCalendarTheFooterSaysWhyInInteractiveRunsOnly)
{
    QStringList footer;
    setFooterHandler([&](const QString& t) { footer << t; });
    // The footer is marked visible so that the message has somewhere to appear.
    state().setField(QStringLiteral("FormBasDePage.Visible"), true);
    QFile::remove(agenda);
    const qint32 num = addEvent(-1, instant(2026, 3, 20, 14), QStringLiteral("RDV"));
    ExporterEvtOutlook(num, false);
    // Stops here if the list is empty, before its first entry is read.
    ASSERT_EQ(footer.size(), 1);
    EXPECT_TRUE(footer[0].contains(agenda));
    // The failed push leaves the event without a marker, so it is still unlinked.
    EXPECT_EQ(row(num).detail, "RDV");
    state().Commande = QStringLiteral("Auto");
    ExporterEvtOutlook(num, false);
    // Still 1: with Commande set to "Auto" the same failure adds no message.
    EXPECT_EQ(footer.size(), 1);
}

// Supplies the engine that SetUp reads with GetParam. Both names are aliases of Agenda, but each
// is a suite of its own and needs its own line.
ORV_BOTH_ENGINES(AgendaSync);
ORV_BOTH_ENGINES(ExportOne);
