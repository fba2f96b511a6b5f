// The two-way synchronisation against the local fake, on both engines: what is sent and
// never sent, what Google's changes make of the base, and that faults lose or double nothing.
#include "DbTestSupport.h"
#include "GoogleFake.h"

#include "TestEnv.h"
#include "database/SharedDatabase.h"
#include "events/EventParsers.h"
#include "google/GCalRequests.h"
#include "google/GCalSync.h"
#include "google/GoogleAuth.h"
#include "platform/Paths.h"
#include "shared/Clock.h"
#include "shared/Footer.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>
#include <QThread>

#include <utility>

using namespace orv;
using namespace orv::google;

namespace {

// Runs syncEvents() against a local Google Calendar fake and a real test database, and checks that
// both sides end up agreeing. A test seeds rows in Evenements, events on the fake, or both, queues
// any faults, calls syncEvents(), then compares four things: the rows, the links in SyncGCal, the
// fake's events and its request log. SyncGCal is what ties a local row (NumEvt) to a Google event
// (EventId), so most checks on lost or doubled events count its rows. Faults and clock changes
// have to be set before the run they are meant for. Most tests run the sync again to show that a
// settled state stays settled.
const QString kCal = QStringLiteral("primary-cal@example");
// Appended to a row's text, this label makes the row one that is sent. The part in brackets also
// becomes the event's default title, as in "ACME : Rendez-vous / Entretien". The leading space
// separates it from the text before it.
const QString kRdv = QStringLiteral(" (Rendez-vous / Entretien)");

class GCalSync : public test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip or a fatal failure inside the base SetUp() leaves that function alone, not this
        // one. Without this check the lines below would go on with a database that was never
        // prepared.
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!test::GoogleFake::available())
            GTEST_SKIP() << "no Google fake (ORV_TEST_GCAL_URL unset)";
        setOpenRetryDelays(0, 0);
        state().Utilisateur = QStringLiteral("Paul");
        // syncEvents() takes no connection, so it must find the test's database through the
        // program state: a connection text and the ODBC file for MySQL, the folder of the database
        // file otherwise. The rows written through db are then the ones it reads.
        if (GetParam() == Engine::MySQL) {
            state().setSetting(QStringLiteral("ODBCconnexion"), test::mysqlConnectionText(pooled->name()));
            QFile f(connexionOdbcFilePath());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("x\r\n");
        } else {
            state().Chemin = QFileInfo(sqlitePath).absolutePath();
        }
        fake = std::make_unique<test::GoogleFake>();
        ASSERT_TRUE(fake->connect());
        // The handler captures this fixture, so TearDown() has to take it away before the fixture
        // is destroyed.
        setFooterHandler([this](const QString& t) { footer << t; });
        acme = addCompany(QStringLiteral("ACME"));
    }
    void TearDown() override
    {
        // gtest calls TearDown() even when SetUp() stopped early, so fake may still be null here;
        // reset() accepts that. The shared recordset is closed before its connection, and both
        // before the base class tears down the database under them. Assigning a new Database
        // leaves no connection state to the next test.
        fake.reset();
        EnregCommun().Close();
        BaseCommune().close();
        BaseCommune() = Database();
        setFooterHandler({});
        QFile::remove(connexionOdbcFilePath());
        EngineTest::TearDown();
    }

    // Uses EXPECT and not ASSERT because a gtest fatal assertion can't be used in a function that
    // returns a value.
    qint32 addCompany(const QString& name)
    {
        EXPECT_TRUE(db.execute(QStringLiteral("Insert into Societes (RaisonSociale) values (?)"), {name}));
        return qint32(db.lastInsertId());
    }
    // The creation date is set three days before the event, and tests rely on it: they rebuild the
    // Google id with soon(1).addDays(-3). Change one and the other must follow. DtMAJ is an hour
    // old, so the row counts as already touched before the run. A numSoc of 0 means no company.
    qint32 addEvent(qint32 numSoc, const QDateTime& when, const QString& detail, const QString& user = QStringLiteral("Paul"))
    {
        EXPECT_TRUE(db.execute(QStringLiteral("Insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, "
                                              "Detail, DtMAJ) values (?, ?, ?, ?, ?, ?)"),
                               {numSoc, when, when.addDays(-3), user, detail, Clock::now().addSecs(-3600)}));
        return qint32(db.lastInsertId());
    }
    // Local wall-clock time counted from Clock::today(), so it follows a fixed clock. Negative
    // days give the past: soon(-40) is 40 days ago at 10:00.
    QDateTime soon(int days, int hour = 10) const
    {
        return QDateTime(Clock::today().addDays(days), QTime(hour, 0));
    }
    int count(const QString& sql, const QVariantList& values = {})
    {
        return db.scalar(sql, values).toInt();
    }
    // Returns the first event with this exact title, or an empty object when there is none, which
    // callers test with isEmpty().
    QJsonObject googleEvent(const QString& summary)
    {
        for (const QJsonValue& v : fake->events(kCal))
            if (v[QStringLiteral("summary")].toString() == summary)
                return v.toObject();
        return {};
    }
    struct Row {
        qint32 num = 0;
        qint32 numSoc = 0;
        QString detail;
        QString user;
    };
    // The text is filtered here and not in SQL, so the match is case-sensitive on both engines
    // whatever their collation: "Tour" does not find "tour". The fields of Row are filled by
    // position and must stay in the order of the selected columns. A recordset that did not open
    // gives an empty list.
    std::vector<Row> rowsContaining(const QString& part)
    {
        std::vector<Row> rows;
        Recordset rs = db.openRecordset(QStringLiteral("Select Num, NumSoc, Detail, Utilisateur from Evenements"), {}, ReadOnly);
        for (; rs.isOpen() && !rs.Eof(); rs.MoveNext()) {
            if (rs.value(2).toString().contains(part))
                rows.push_back({rs.value(0).toInt(), rs.value(1).toInt(), rs.value(2).toString(), rs.value(3).toString()});
        }
        return rows;
    }
    // Counts the requests that change the calendar; reads and requests to other paths, such as
    // those for a token, are left out. The log keeps growing through a test, so callers compare
    // the count before and after a run.
    int writes()
    {
        int n = 0;
        for (const QJsonValue& r : fake->log()) {
            const QString m = r[QStringLiteral("method")].toString();
            // The whole condition is a bool, so each request adds 0 or 1.
            n += (m == QStringLiteral("POST") || m == QStringLiteral("PUT") || m == QStringLiteral("DELETE"))
              && r[QStringLiteral("path")].toString().startsWith(QStringLiteral("/calendar"));
        }
        return n;
    }

    std::unique_ptr<test::GoogleFake> fake;
    // Footer texts in the order they were shown. A run sets its text and then clears it, so the
    // expected list ends with an empty string.
    QStringList footer;
    qint32 acme = 0;
};

// Nine rows are added and three must go: the one with a company, the one with its own title, and
// the one for "Tous". The six others each break one condition: two by their label, two by lying 40
// days away, one by belonging to another user and one by having no modification date.
TEST_P(GCalSync, SendsWhatShouldGoAndOnlyOnce)
{
    const qint32 rdv = addEvent(acme, soon(1), QStringLiteral("Entretien Durand") + kRdv);
    // Covers the lines read out of the text. Of two "Titre:" lines the last wins, so the event is
    // called "second"; "Lieu:" gives the location, and "Evènement privé" the visibility. The title
    // lines must not appear in the description as well.
    addEvent(0, soon(2), QStringLiteral("Titre: premier\r\nTitre: second\r\nLieu: Lyon\r\nEvènement privé\r\nPoint") + kRdv);
    addEvent(0, soon(3), QStringLiteral("Relance facture (Facturation / Règlement)"));
    addEvent(0, soon(3), QStringLiteral("Appel (Contact téléphonique) initialisation)"));
    addEvent(0, soon(40), QStringLiteral("Trop loin") + kRdv);
    addEvent(0, soon(-40), QStringLiteral("Trop ancien") + kRdv);
    addEvent(0, soon(4), QStringLiteral("Pour un autre") + kRdv, QStringLiteral("Marie"));
    addEvent(0, soon(5), QStringLiteral("Pour tous") + kRdv, QStringLiteral("Tous"));
    // The inner addEvent() runs first and gives the row number, then the update removes the
    // modification date that addEvent() had set.
    db.execute(QStringLiteral("Update Evenements set DtMAJ = Null where Num = ?"), {addEvent(0, soon(6), QStringLiteral("Jamais touché") + kRdv)});

    MessageRecorder messages;
    syncEvents();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].texte, kNoticeLiens);
    EXPECT_EQ(footer, (QStringList{kFooterSynchro, QString()}));

    const QJsonArray sent = fake->events(kCal);
    EXPECT_EQ(sent.size(), 3);
    const QJsonObject first = googleEvent(QStringLiteral("ACME : Rendez-vous / Entretien"));
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(first[QStringLiteral("colorId")].toString(), QStringLiteral("10"));
    // The id is computed from the calendar, the row number and the creation date, not drawn at
    // random. Sending the same row twice therefore gives the same id, which lets a repeated
    // creation be recognised and linked.
    EXPECT_EQ(first[QStringLiteral("id")].toString(), localEventGoogleId(kCal, rdv, soon(1).addDays(-3)));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(first[QStringLiteral("id")].toString()).hasMatch());
    // The duration read from the text is in minutes, hence the factor 60 for addSecs().
    EXPECT_EQ(GCalEvent::fromRfc3339(first[QStringLiteral("end")][QStringLiteral("dateTime")].toString()),
              soon(1).addSecs(60 * DureeDepuisTexte(QStringLiteral("Entretien Durand") + kRdv)));
    EXPECT_EQ(first[QStringLiteral("extendedProperties")][QStringLiteral("private")][QStringLiteral("RaisonSociale")].toString(),
              QStringLiteral("ACME"));
    const QJsonObject titled = googleEvent(QStringLiteral("second"));
    ASSERT_FALSE(titled.isEmpty());
    EXPECT_EQ(titled[QStringLiteral("location")].toString(), QStringLiteral("Lyon"));
    EXPECT_EQ(titled[QStringLiteral("visibility")].toString(), QStringLiteral("private"));
    EXPECT_FALSE(titled[QStringLiteral("description")].toString().contains(QStringLiteral("Titre:")));
    EXPECT_FALSE(googleEvent(QStringLiteral("Rendez-vous / Entretien")).isEmpty());  // "Tous"
    EXPECT_EQ(count(QStringLiteral("Select Count(*) from SyncGCal where AgendaId = ?"), {kCal}), 3);

    // A second run sends nothing and shows no notice; a trace line per run.
    const int before = writes();
    syncEvents();
    EXPECT_EQ(writes(), before);
    EXPECT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(count(QStringLiteral("Select Count(*) from SyncGCal")), 3);
    QFile trace(QDir(platform::privateTempFolder()).filePath(QStringLiteral("SuiviProcessorv.txt")));
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
    // At least 2 and not exactly 2, as nothing in this test empties the trace file and earlier
    // runs may have left lines in it.
    EXPECT_GE(QString::fromUtf8(trace.readAll()).count(QStringLiteral(" : Synchronisation Agenda Google")), 2);

    // A local change goes as an update of the same Google event.
    QThread::msleep(1100);
    // The pauses of 1.1 s before and after this update put DtMAJ in a different second from both
    // runs. Even with times kept to the whole second, the change sorts after the last run and
    // before the next.
    db.execute(QStringLiteral("Update Evenements set Detail = ?, DtMAJ = ? where Num = ?"),
               {QStringLiteral("Entretien Durand à 10h") + kRdv, Clock::now(), rdv});
    QThread::msleep(1100);
    syncEvents();
    EXPECT_EQ(writes(), before + 1);
    EXPECT_EQ(fake->events(kCal).size(), 3);
}

TEST_P(GCalSync, GoogleChangesComeIn)
{
    const QString start = GCalEvent::rfc3339(soon(2, 14));
    // Minutes after the common start of 14:00, so at(60) is 15:00.
    auto at = [&](int minutes) { return QJsonObject{{"dateTime", GCalEvent::rfc3339(soon(2, 14).addSecs(minutes * 60))}}; };
    // The title is exactly what a row of ACME with this label would be sent as. It is therefore
    // resolved to the company and adds no "Titre:" line, while the location and the private flag
    // come back as lines at the end of the text.
    fake->putEvent(kCal, {{"summary", "ACME : Rendez-vous / Entretien"}, {"description", "Visite (Rendez-vous / Entretien)"},
                          {"start", QJsonObject{{"dateTime", start}}}, {"end", at(60)}, {"visibility", "private"},
                          {"location", "Paris"}});
    // This title also names ACME but is not the default one, so the row gets the company and keeps
    // the whole title in a "Titre:" line.
    fake->putEvent(kCal, {{"summary", "ACME: visite du site"}, {"description", "Tour"},
                          {"start", QJsonObject{{"dateTime", start}}}, {"end", at(30)}});
    fake->putEvent(kCal, {{"summary", "Annulé"}, {"status", "cancelled"}, {"start", QJsonObject{{"dateTime", start}}}});
    fake->putEvent(kCal, {{"summary", "Sans société"}, {"description", "Déjà là" + kRdv},
                          {"start", QJsonObject{{"dateTime", start}}}, {"end", at(60)}});
    // Holds the text that the Google event "Sans société" turns into, on the same day but at 9:00
    // instead of 14:00. The match must work in spite of the different hour, otherwise a second row
    // would appear.
    const qint32 existing = addEvent(0, soon(2, 9), QStringLiteral("Titre: Sans société\r\nDéjà là") + kRdv);

    MessageRecorder messages;
    syncEvents();
    auto visite = rowsContaining(QStringLiteral("Visite"));
    ASSERT_EQ(visite.size(), 1u);
    EXPECT_EQ(visite[0].numSoc, acme);
    EXPECT_EQ(visite[0].detail, QStringLiteral("Visite (Rendez-vous / Entretien)\r\nLieu: Paris\r\nEvènement privé"));
    EXPECT_EQ(visite[0].user, QStringLiteral("Paul"));
    auto tour = rowsContaining(QStringLiteral("Tour"));
    ASSERT_EQ(tour.size(), 1u);
    EXPECT_EQ(tour[0].numSoc, acme);
    EXPECT_EQ(tour[0].detail, QStringLiteral("Titre: ACME: visite du site\r\nTour"));
    EXPECT_TRUE(rowsContaining(QStringLiteral("Annul")).empty());
    // The same text: linked to the row already there, its date taken from Google.
    EXPECT_EQ(rowsContaining(QStringLiteral("Déjà là")).size(), 1u);
    EXPECT_EQ(db.scalar(QStringLiteral("Select DateEvenement from Evenements where Num = ?"), {existing}).toDateTime(), soon(2, 14));
    EXPECT_EQ(count(QStringLiteral("Select Count(*) from SyncGCal where NumEvt = ?"), {QString::number(existing)}), 1);
    EXPECT_EQ(count(QStringLiteral("Select Count(*) from SyncGCal")), 3);

    // Nothing taken in is sent back in the same run or the next one.
    const int before = writes();
    syncEvents();
    EXPECT_EQ(writes(), before);
    EXPECT_EQ(count(QStringLiteral("Select Count(*) from Evenements")), 3);
}

TEST_P(GCalSync, DeletionsBothWays)
{
    const qint32 kept = addEvent(0, soon(1), QStringLiteral("Gardé") + kRdv);
    const qint32 asked = addEvent(0, soon(2), QStringLiteral("Demandé") + kRdv);
    const qint32 removed = addEvent(0, soon(3), QStringLiteral("Supprimé ici") + kRdv);
    MessageRecorder messages(ReponseNon);
    syncEvents();
    ASSERT_EQ(fake->events(kCal).size(), 3);
    // NumEvt is compared as text, so the number is passed as a string. The ids are read now
    // because a link, once removed, can no longer tell which event it stood for.
    auto idOf = [&](qint32 num) {
        return db.scalar(QStringLiteral("Select EventId from SyncGCal where NumEvt = ?"), {QString::number(num)}).toString();
    };
    const QString keptId = idOf(kept), askedId = idOf(asked), removedId = idOf(removed);

    // Cancelled on Google: the user is asked; "Non" keeps it (asked again later).
    for (const QString& id : {keptId, askedId}) {
        // The event is fetched and put back under its own id with only its status changed, so it
        // stays the event that the link points to.
        QJsonObject e = fake->events(kCal)[0].toObject();
        for (const QJsonValue& v : fake->events(kCal))
            if (v[QStringLiteral("id")].toString() == id)
                e = v.toObject();
        e[QStringLiteral("status")] = QStringLiteral("cancelled");
        fake->putEvent(kCal, e);
    }
    // Deleted directly in the table, so its link stays behind. A link without a row is what tells
    // the run to delete the event on Google.
    db.execute(QStringLiteral("Delete from Evenements where Num = ?"), {removed});
    syncEvents();
    EXPECT_EQ(messages.shown.size(), 3);  // the notice, then the two questions
    EXPECT_EQ(count(QStringLiteral("Select Count(*) from Evenements where Num in (?, ?)"), {kept, asked}), 2);
    // The removed local row: deleted on Google without a question, its link gone.
    EXPECT_EQ(count(QStringLiteral("Select Count(*) from SyncGCal where EventId = ?"), {removedId}), 0);
    for (const QJsonValue& v : fake->events(kCal))
        if (v[QStringLiteral("id")].toString() == removedId) {
            EXPECT_EQ(v[QStringLiteral("status")].toString(), QStringLiteral("cancelled"));
        }

    // The new recorder takes over from the one answering "Non". Both questions come back because
    // the refusal left the rows and their links in place.
    MessageRecorder yes(ReponseOui);
    syncEvents();
    EXPECT_EQ(yes.shown.size(), 2);
    EXPECT_EQ(count(QStringLiteral("Select Count(*) from Evenements where Num in (?, ?)"), {kept, asked}), 0);
    EXPECT_EQ(count(QStringLiteral("Select Count(*) from SyncGCal")), 0);

    // A link marked for deletion (its event removed here): deleted on Google at the next run,
    // then removed; meanwhile the Google event is neither taken in again nor sent.
    const qint32 marked = addEvent(0, soon(4), QStringLiteral("Marqué") + kRdv);
    syncEvents();
    db.execute(QStringLiteral("Update SyncGCal set Deleted = ? where NumEvt = ?"), {true, QString::number(marked)});
    db.execute(QStringLiteral("Delete from Evenements where Num = ?"), {marked});
    // While the deletion fails, the link has to survive. It is the record that a deletion is still
    // owed, and without it the event, still present on Google, would look new and be taken in. The
    // next run meets no fault, deletes the event and drops the link.
    fake->fault({{"match", "DELETE"}, {"status", 500}});
    syncEvents();
    EXPECT_EQ(count(QStringLiteral("Select Count(*) from SyncGCal where NumEvt = ?"), {QString::number(marked)}), 1);
    EXPECT_TRUE(rowsContaining(QStringLiteral("Marqué")).empty());
    syncEvents();
    EXPECT_EQ(count(QStringLiteral("Select Count(*) from SyncGCal where NumEvt = ?"), {QString::number(marked)}), 0);
    EXPECT_TRUE(rowsContaining(QStringLiteral("Marqué")).empty());
}

TEST_P(GCalSync, FaultsLoseAndDoubleNothing)
{
    const qint32 a = addEvent(0, soon(1), QStringLiteral("Premier") + kRdv);
    const qint32 b = addEvent(0, soon(2), QStringLiteral("Second") + kRdv);
    // The creation of "a" reached Google but its answer was lost; "b" is refused (401).
    GCalEvent lost;
    lost.Clear();
    // Posted under the very id the sync computes for row "a", so the run finds its event already
    // there and must link it. This comes before the 401 is queued, which leaves that single
    // refusal for the sync, where it hits "b".
    lost.id = localEventGoogleId(kCal, a, soon(1).addDays(-3));
    lost.dateheureDebut = soon(1);
    lost.dateheureFin = soon(1).addSecs(1800);
    postEvent(lost, QString());
    ASSERT_EQ(gcal().retourGoogle, QStringLiteral("200"));
    fake->fault({{"match", "POST /calendar"}, {"status", 401}, {"times", 1}});
    // Rate limits on the list are waited out.
    fake->fault({{"match", "GET /calendar/v3/calendars"}, {"status", 429}, {"times", 2}});
    MessageRecorder messages;
    syncEvents();
    EXPECT_EQ(count(QStringLiteral("Select Count(*) from SyncGCal where NumEvt = ?"), {QString::number(a)}), 1);
    EXPECT_EQ(count(QStringLiteral("Select Count(*) from SyncGCal where NumEvt = ?"), {QString::number(b)}), 0);
    EXPECT_EQ(count(QStringLiteral("Select Count(*) from Evenements")), 2);
    // With the faults used up, "b" is created now. Two events, two rows and two links show that
    // neither the lost answer nor the refusal left a double.
    syncEvents();
    EXPECT_EQ(count(QStringLiteral("Select Count(*) from SyncGCal")), 2);
    EXPECT_EQ(fake->events(kCal).size(), 2);
    EXPECT_EQ(count(QStringLiteral("Select Count(*) from Evenements")), 2);
    EXPECT_EQ(count(QStringLiteral("Select Count(*) from SyncGCal where NumEvt = ?"), {QString::number(b)}), 1);

    // A list answered 410 is read again whole; a dropped connection applies nothing.
    fake->fault({{"match", "updatedMin"}, {"status", 410}});
    syncEvents();
    // Without an answer there is no list, and that must not be read as an empty one, which would
    // make every linked event look deleted.
    fake->fault({{"match", "GET /calendar/v3/calendars"}, {"drop", true}});
    syncEvents();
    EXPECT_EQ(fake->events(kCal).size(), 2);
    EXPECT_EQ(count(QStringLiteral("Select Count(*) from Evenements")), 2);
}

TEST_P(GCalSync, ManyChangesOverPages)
{
    // i % 20 spreads the 130 events over days 1 to 20, so i = 0 and i = 20 both fall on day 1 and
    // all stay well within the period the sync covers.
    for (int i = 0; i < 130; ++i)
        fake->putEvent(kCal, {{"summary", QStringLiteral("G%1").arg(i)}, {"description", QStringLiteral("Google %1").arg(i) + kRdv},
                              {"start", QJsonObject{{"dateTime", GCalEvent::rfc3339(soon(1 + i % 20))}}},
                              {"end", QJsonObject{{"dateTime", GCalEvent::rfc3339(soon(1 + i % 20).addSecs(1800))}}}});
    MessageRecorder messages;
    syncEvents();
    EXPECT_EQ(count(QStringLiteral("Select Count(*) from Evenements")), 130);
    EXPECT_EQ(count(QStringLiteral("Select Count(*) from SyncGCal")), 130);
    // The fake gives at most 50 a page, whatever the program asks: three pages read.
    int lists = 0;
    // The path of a list ends in "/events", while reading one event ends in its id, so single
    // reads do not count. 130 events at 50 a page make 50 + 50 + 30, and exactly three requests
    // also means the list was read once.
    for (const QJsonValue& r : fake->log())
        lists += r[QStringLiteral("method")].toString() == QStringLiteral("GET")
              && r[QStringLiteral("path")].toString().endsWith(QStringLiteral("/events"));
    EXPECT_EQ(lists, 3);
}

// Paris time for the test's body (restored after).
class SyncParisTime {
public:
    // TZ belongs to the whole process, and the C library takes up a change after tzset().
    // Restoring it in the destructor covers an early return from a failed assertion too.
    SyncParisTime() : old(qgetenv("TZ"))
    {
        qputenv("TZ", "Europe/Paris");
        tzset();
    }
    ~SyncParisTime()
    {
        // An unset TZ and an empty one both read as an empty array, and both are restored by
        // unsetting it.
        if (old.isEmpty())
            qunsetenv("TZ");
        else
            qputenv("TZ", old);
        tzset();
    }
    QByteArray old;
};

// Events on both sides of a change of legal time keep their wall-clock time both ways:
// sent as the right UTC instant, taken in at the right local hour, moved across the change
// on either side, and never shifted by a run that has nothing to do.
TEST_P(GCalSync, WallClockKeptAcrossDaylightSavingChanges)
{
    // Declared before any date is built, as local times are converted with the zone in force.
    // Being first, it is also destroyed last.
    SyncParisTime paris;
    struct Change {
        const char* name;
        QDate sunday;  // the last Sunday of March or of October
        int offsetBefore, offsetAfter;  // hours east of UTC
    };
    const Change changes[] = {{"mars", QDate(2026, 3, 29), 1, 2}, {"octobre", QDate(2026, 10, 25), 2, 1}};
    // Gives the UTC text for a local hour. For March, 10:00 before the change is 10 - 1,
    // "09:00:00Z", and after it 10 - 2, "08:00:00Z". The hour must not be smaller than the offset,
    // or the QTime would be invalid.
    const auto utcText = [](QDate day, int hour, int offset) {
        return QDateTime(day, QTime(hour - offset, 0), Qt::UTC).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss'Z'"));
    };
    const auto dateOf = [&](qint32 num) {
        return db.scalar(QStringLiteral("Select DateEvenement from Evenements where Num = ?"), {num}).toDateTime();
    };
    // Parsed and written again, so that the comparison is between instants in one form and does
    // not depend on the offset used in the stored text.
    const auto googleStart = [&](const QString& summary) {
        return GCalEvent::rfc3339(GCalEvent::fromRfc3339(
            googleEvent(summary)[QStringLiteral("start")][QStringLiteral("dateTime")].toString()));
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        const QString tag = QString::fromLatin1(c.name);
        // The Friday before and the Monday after: 27 and 30 March, then 23 and 26 October.
        const QDate before = c.sunday.addDays(-2), after = c.sunday.addDays(1);
        // Both passes share one database, so rows and links are cleared and the lower bound kept
        // in memory is reset; otherwise the October pass would start from March's state. Events on
        // the fake are not cleared, which is why titles and ids carry the tag.
        db.execute(QStringLiteral("Delete from Evenements"));
        db.execute(QStringLiteral("Delete from SyncGCal"));
        dateMinSynchro() = QDateTime();
        // Noon, nine days before the change. The program and the fake get the same time, as change
        // times on the two sides are compared with each other.
        QDateTime now(c.sunday.addDays(-9), QTime(12, 0));
        FixedClock clock(now);
        fake->setClock(now);

        const qint32 avant = addEvent(0, QDateTime(before, QTime(10, 0)), QStringLiteral("Titre: Avant ") + tag + QStringLiteral("\r\nA") + kRdv);
        const qint32 apres = addEvent(0, QDateTime(after, QTime(10, 0)), QStringLiteral("Titre: Après ") + tag + QStringLiteral("\r\nB") + kRdv);
        const qint32 deplace = addEvent(0, QDateTime(before.addDays(-1), QTime(10, 0)),
                                        QStringLiteral("Titre: Déplacé ici ") + tag + QStringLiteral("\r\nC") + kRdv);
        // Putting an event under an id already used replaces it, which is how the event is moved
        // later on.
        auto putGoogle = [&](const QString& summary, const QString& id, QDate day, int offset) {
            const QString start = utcText(day, 10, offset);
            const QString end = utcText(day, 11, offset);
            return fake->putEvent(kCal, {{"id", id}, {"summary", summary}, {"description", summary + kRdv},
                                         {"start", QJsonObject{{"dateTime", start}, {"timeZone", "Europe/Paris"}}},
                                         {"end", QJsonObject{{"dateTime", end}, {"timeZone", "Europe/Paris"}}}});
        };
        putGoogle(QStringLiteral("Google avant ") + tag, QStringLiteral("gavant") + tag, before.addDays(1), c.offsetBefore);
        putGoogle(QStringLiteral("Google après ") + tag, QStringLiteral("gapres") + tag, after.addDays(1), c.offsetAfter);
        putGoogle(QStringLiteral("Google déplacé ") + tag, QStringLiteral("gdeplace") + tag, before, c.offsetBefore);

        MessageRecorder messages;
        syncEvents();
        // Sent: the same wall-clock hour, as the UTC instant of that day's offset.
        EXPECT_EQ(googleStart(QStringLiteral("Avant ") + tag), utcText(before, 10, c.offsetBefore));
        EXPECT_EQ(googleStart(QStringLiteral("Après ") + tag), utcText(after, 10, c.offsetAfter));
        EXPECT_EQ(googleStart(QStringLiteral("Déplacé ici ") + tag), utcText(before.addDays(-1), 10, c.offsetBefore));
        // Taken in: 10:00 here on both sides of the change.
        const auto rowOf = [&](const QString& part) {
            // Returns 0 when no row is found, so that a missing row shows up as failed checks and
            // not as a read past the end.
            const auto rows = rowsContaining(part);
            EXPECT_EQ(rows.size(), 1u) << qPrintable(part);
            return rows.empty() ? 0 : rows[0].num;
        };
        const qint32 gAvant = rowOf(QStringLiteral("Google avant ") + tag);
        const qint32 gApres = rowOf(QStringLiteral("Google après ") + tag);
        const qint32 gDeplace = rowOf(QStringLiteral("Google déplacé ") + tag);
        EXPECT_EQ(dateOf(gAvant), QDateTime(before.addDays(1), QTime(10, 0)));
        EXPECT_EQ(dateOf(gApres), QDateTime(after.addDays(1), QTime(10, 0)));
        EXPECT_EQ(dateOf(gDeplace), QDateTime(before, QTime(10, 0)));

        // A day later nothing moves and nothing is sent.
        now = now.addDays(1);
        Clock::setFixed(now);
        fake->setClock(now);
        const int writesBefore = writes();
        syncEvents();
        EXPECT_EQ(writes(), writesBefore);
        // Each row is checked against its original wall-clock time. A wrong offset applied at
        // every run would show here as a shift of an hour.
        for (const auto& [num, when] : {std::pair{avant, QDateTime(before, QTime(10, 0))}, {apres, QDateTime(after, QTime(10, 0))},
                                        {gAvant, QDateTime(before.addDays(1), QTime(10, 0))},
                                        {gApres, QDateTime(after.addDays(1), QTime(10, 0))}})
            EXPECT_EQ(dateOf(num), when) << num;

        // Moved across the change, one here and one on Google: each side takes the other's
        // new wall-clock time.
        fake->setClock(now.addSecs(3600));
        // The fake's clock was set an hour past the last run, and the local row below gets the
        // same time in DtMAJ, so both changes are newer than that run and older than the next.
        putGoogle(QStringLiteral("Google déplacé ") + tag, QStringLiteral("gdeplace") + tag, after.addDays(2), c.offsetAfter);
        db.execute(QStringLiteral("Update Evenements set DateEvenement = ?, DtMAJ = ? where Num = ?"),
                   {QDateTime(after.addDays(3), QTime(10, 0)), now.addSecs(3600), deplace});
        now = now.addDays(1);
        Clock::setFixed(now);
        fake->setClock(now);
        syncEvents();
        // For March the row moves from Thursday the 26th to 2 April. 10:00 there was "09:00:00Z"
        // and must now be sent as "08:00:00Z"; keeping the old offset would put it at 11:00.
        EXPECT_EQ(googleStart(QStringLiteral("Déplacé ici ") + tag), utcText(after.addDays(3), 10, c.offsetAfter));
        EXPECT_EQ(dateOf(gDeplace), QDateTime(after.addDays(2), QTime(10, 0)));
        EXPECT_EQ(dateOf(deplace), QDateTime(after.addDays(3), QTime(10, 0)));
        fake->setClock(QDateTime());
    }
}

}  // namespace

// TEST_P tests run once their suite is given its parameters, here the engines that SetUp() tells
// apart through GetParam().
ORV_BOTH_ENGINES(GCalSync);
