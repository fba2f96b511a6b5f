/*
 * Checks the reading and writing of calendar files through LocalCalendar, the parsing of vCards
 * into contact records, and a folder of vCard files seen through LocalContacts. The calendar tests
 * work on files that calendarFile puts in a fresh folder, so a write does not touch the shared
 * fixture. Expected times are built by three helpers that turn a wall clock in Paris, in UTC or on
 * this machine into local time. Where a write is checked, a second LocalCalendar or the raw bytes
 * of the same path are usually read, because the object that wrote could answer from memory.
 */
#include "platform/LocalContacts.h"
#include "platform/LocalMailStore.h"
#include "platform/VCardReader.h"

#include <QFile>
#include <QTimeZone>
#include <gtest/gtest.h>

#include "TestEnv.h"

#include "QtPrint.h"

using namespace orv::platform;
using orv::test::dataFile;
using orv::test::freshFolder;

namespace {

// The zone's summer time applies before the conversion: 09:00 in Paris is 08:00 UTC on 16 March
// 2026 but 07:00 UTC on 30 March, after the change of the 29th. A weekly series that keeps its
// Paris hour therefore moves by an hour in UTC, and expected values must be built here rather than
// by adding seven days of seconds.
QDateTime paris(int y, int mo, int d, int h, int mi)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone("Europe/Paris")).toLocalTime();
}
QDateTime utc(int y, int mo, int d, int h, int mi)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone::utc()).toLocalTime();
}
// No zone is given, so this is the wall clock of the machine that runs the test. It suits window
// bounds, whole days and times written without a zone.
QDateTime local(int y, int mo, int d, int h = 0, int mi = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi));
}

// A copy of the calendar fixture (or of `content`) in a folder of its own.
QString calendarFile(const QByteArray& content = {})
{
    const QString path = freshFolder(QStringLiteral("agenda")) + QStringLiteral("/agenda.ics");
    QFile f(path);
    // This must be EXPECT: a fatal ASSERT does a plain return, which does not compile in a
    // function that returns a value.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    // Empty content selects the fixture, so this helper cannot make a zero-byte file; a test that
    // needs one goes through writeFile.
    f.write(content.isEmpty() ? orv::test::readAll(dataFile(QStringLiteral("agenda/agenda.ics")))
                              : content);
    // The file is closed and flushed when f goes out of scope here, so the caller can open the
    // path at once.
    return path;
}

// A failed ASSERT leaves this helper only, and the calling test goes on. The truncation matters
// when a path is reused: without it a shorter content would keep the tail of the longer one before
// it.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

}  // namespace

TEST(LocalCalendar, AMonthOfTheFixtureWithSeriesZonesAndWholeDays)
{
    LocalCalendar cal(calendarFile());
    // The window holds four Mondays of the series, 16 and 30 March, 6 and 13 April, since 23 March
    // is excluded and the next one, 20 April, is past the end. With the three single entries that
    // makes the seven rows below.
    const auto list = cal.appointments(local(2026, 3, 16), local(2026, 4, 17));
    ASSERT_TRUE(list);
    // One row for each occurrence, not for each entry: the occurrences of a series share one uid,
    // which comes back as entryId, and only their start tells them apart. Lengths are in minutes,
    // so the whole day counts 24 x 60 = 1440.
    struct Want {
        const char* uid;
        QDateTime start;
        int minutes;
        bool recurring;
        int sensitivity;
        bool allDay;
    };
    // Sorted by start; the series' 23 March is excluded, June is outside.
    const Want want[] = {
        {"serie-hebdo@agenda.test", paris(2026, 3, 16, 9, 0), 30, true, 0, false},
        {"prive@agenda.test", utc(2026, 3, 19, 13, 0), 45, false, 2, false},
        {"entretien@agenda.test", paris(2026, 3, 20, 14, 30), 30, false, 0, false},
        {"conges@agenda.test", local(2026, 3, 25), 1440, false, 0, true},
        {"serie-hebdo@agenda.test", paris(2026, 3, 30, 9, 0), 30, true, 0, false},
        {"serie-hebdo@agenda.test", paris(2026, 4, 6, 9, 0), 30, true, 0, false},
        {"serie-hebdo@agenda.test", paris(2026, 4, 13, 9, 0), 30, true, 0, false},
    };
    // Fatal on purpose: the loop runs over the list's size and indexes want with it, so a longer
    // list would read past the array.
    ASSERT_EQ(list->size(), int(std::size(want)));
    for (int i = 0; i < list->size(); ++i) {
        const Appointment& a = (*list)[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(a.entryId, QString::fromLatin1(want[i].uid));
        EXPECT_EQ(a.start, want[i].start);
        EXPECT_EQ(a.duration, want[i].minutes);
        EXPECT_EQ(a.isRecurring, want[i].recurring);
        EXPECT_EQ(a.sensitivity, want[i].sensitivity);
        EXPECT_EQ(a.allDayEvent, want[i].allDay);
    }
    const Appointment& e = (*list)[2];
    EXPECT_EQ(e.subject, "Entretien Dupont");
    EXPECT_EQ(e.body, "Poste de comptable, premier entretien");
    EXPECT_EQ(e.location, "Lyon");
    EXPECT_EQ(e.requiredAttendees, "Claire Morel");  // the optional guest is no required one
    EXPECT_EQ((*list)[1].subject, "Médecin");
}

// The three answers must stay distinct: NotFound says that the file was read and lacks the entry,
// Unreadable says nothing about the entry. A caller that took the second for the first would treat
// every appointment as deleted because of a damaged file.
TEST(LocalCalendar, LookupsTellGoneFromUnreadable)
{
    const QString path = calendarFile();
    LocalCalendar cal(path);
    Appointment a;
    EXPECT_EQ(cal.find(QStringLiteral("entretien@agenda.test"), &a), CalendarLookup::Found);
    EXPECT_EQ(a.start, paris(2026, 3, 20, 14, 30));
    EXPECT_EQ(cal.find(QStringLiteral("parti@agenda.test")), CalendarLookup::NotFound);
    // The lookup by start goes through the expanded occurrences: 30 March is a repetition of the
    // series, not its first day, and the entry comes back under the series' uid.
    EXPECT_EQ(cal.findAtStart(paris(2026, 3, 30, 9, 0), &a), CalendarLookup::Found);
    EXPECT_EQ(a.entryId, "serie-hebdo@agenda.test");
    EXPECT_EQ(cal.findAtStart(paris(2026, 3, 23, 9, 0)), CalendarLookup::NotFound);  // EXDATE
    // The start must match to the minute: 09:00 is found, 09:01 is not, although the half-hour
    // occurrence is still running then.
    EXPECT_EQ(cal.findAtStart(paris(2026, 3, 30, 9, 1)), CalendarLookup::NotFound);

    // Broken or missing files give no answer about any identifier, and are never written.
    const QByteArray broken[] = {QByteArray("PK\x03\x04\x00\x00garbage", 12), QByteArray(),
                                 QByteArray("BEGIN:VCARD\r\nFN:x\r\nEND:VCARD\r\n")};
    // The inputs are binary data, an empty file and a well-formed file of another kind. The first
    // is built with an explicit length because it contains NUL bytes, where a plain C string would
    // end.
    for (const QByteArray& bytes : broken) {
        writeFile(path, bytes);
        LocalCalendar again(path);
        EXPECT_EQ(again.find(QStringLiteral("entretien@agenda.test")), CalendarLookup::Unreadable);
        EXPECT_EQ(again.findAtStart(local(2026, 3, 20, 8)), CalendarLookup::Unreadable);
        EXPECT_FALSE(again.appointments(local(2026, 3, 1), local(2026, 4, 1)));
        Appointment n;
        n.start = local(2026, 3, 20, 8);
        EXPECT_TRUE(again.save(n).isEmpty());
        EXPECT_FALSE(again.remove(QStringLiteral("entretien@agenda.test")));
        // Comparing the bytes after save and remove shows that both refused before writing; a
        // calendar saved from an unread file would have replaced its content with the new entry
        // alone.
        EXPECT_EQ(orv::test::readAll(path), bytes);
    }
    QFile::remove(path);
    // A missing file is Unreadable too, not an empty calendar: the entry may still exist wherever
    // the file went.
    EXPECT_EQ(LocalCalendar(path).find(QStringLiteral("x")), CalendarLookup::Unreadable);
}

// Files the calendar library must never be given: nested past any calendar (its recursive
// free overflows the stack), a "BEGIN:" folded over two lines included, more lines or bytes
// than a person's calendar holds. Each is refused, said why, and left as it was; a file of
// 20,000 appointments with their alarms is read whole.
TEST(LocalCalendar, HostileFilesAreRefusedBeforeTheLibraryWithTheirReason)
{
    const QByteArray tete("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\n");
    const QByteArray evenement("BEGIN:VEVENT\r\nUID:u\r\nDTSTART:20260320T100000Z\r\nSUMMARY:a\r\nEND:VEVENT\r\n");
    QByteArray imbrique = tete, plie = tete, lignes = tete, gros = tete;
    // None of these blocks is closed, so each one opens a level deeper: 5000 levels under the
    // calendar itself, against the 16 allowed.
    for (int i = 0; i < 5000; ++i)
        imbrique += "BEGIN:VEVENT\r\n";
    // A line break followed by a blank continues the line, so these two lines unfold to
    // "BEGIN:VEVENT". A depth count made on raw lines would see no component name after "BEGIN:"
    // and could miss the 40 levels.
    for (int i = 0; i < 40; ++i)
        plie += "BEGIN:\r\n VEVENT\r\n";
    // With the three lines of the head and the final END this gives the 450004 lines of the
    // expected message. At 7 bytes each they weigh 3,150,000 bytes, or 3,0 Mo when divided by 1024
    // x 1024, so the number of lines alone gets this file refused.
    for (int i = 0; i < 450000; ++i)
        lignes += "X-A:b\r\n";
    // The opposite case: a handful of lines, one of them 54 x 1024 x 1024 bytes long. Only the
    // size is over the limit, and the message then gives no count of lines.
    gros += "BEGIN:VEVENT\r\nUID:g\r\nDTSTART:20260320T100000Z\r\nDESCRIPTION:" + QByteArray(54 * 1024 * 1024, 'x')
            + "\r\nEND:VEVENT\r\n";
    const struct {
        const char* nom;
        QByteArray octets;
        const char* raison;
    } cas[] = {
        {"imbrique", imbrique + "END:VCALENDAR\r\n", "imbrique ses éléments sur plus de 16 niveaux"},
        {"plie", plie + "END:VCALENDAR\r\n", "imbrique ses éléments sur plus de 16 niveaux"},
        {"lignes", lignes + "END:VCALENDAR\r\n", "est trop grand pour être lu (450004 lignes, 3,0 Mo)"},
        {"gros", gros + "END:VCALENDAR\r\n", "est trop grand pour être lu (54,0 Mo)"},
    };
    // Every entry point is tried on the same object: the refusal has to hold for a lookup and a
    // save after the failed open, not just for open itself. The message must carry both the reason
    // and the path.
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        const QString path = calendarFile(c.octets);
        LocalCalendar cal(path);
        EXPECT_FALSE(cal.open());
        EXPECT_TRUE(cal.lastError().contains(QString::fromUtf8(c.raison))) << cal.lastError().toStdString();
        EXPECT_TRUE(cal.lastError().contains(path));
        EXPECT_EQ(cal.find(QStringLiteral("u")), CalendarLookup::Unreadable);
        Appointment n;
        n.start = local(2026, 3, 20, 8);
        EXPECT_TRUE(cal.save(n).isEmpty());
        EXPECT_EQ(QFile(path).size(), c.octets.size());
    }
    QByteArray vingtMille = tete;
    // Ten lines for each appointment make about 200,000, and alarms sit three levels deep, so the
    // file stays under the limits tested above. All entries share one start and differ by uid, so
    // none may be merged with another for its time.
    for (int i = 0; i < 20000; ++i)
        vingtMille += "BEGIN:VEVENT\r\nUID:e" + QByteArray::number(i) + "\r\nDTSTART:20260320T100000Z\r\nDTEND:20260320T110000Z\r\n"
                      "SUMMARY:Entretien " + QByteArray::number(i) + "\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT10M\r\n"
                      "END:VALARM\r\nEND:VEVENT\r\n";
    LocalCalendar cal(calendarFile(vingtMille + "END:VCALENDAR\r\n"));
    const auto tous = cal.appointments(local(2026, 3, 20), local(2026, 3, 21));
    ASSERT_TRUE(tous) << cal.lastError().toStdString();
    EXPECT_EQ(tous->size(), 20000);
}

TEST(LocalCalendar, WritesKeepTextsLengthsAndTheOtherEntries)
{
    const QString path = calendarFile();
    LocalCalendar cal(path);
    Appointment a;
    // The texts hold a semicolon, commas and line breaks, a blank line included, which iCalendar
    // must escape in a text value. Losing the escape on one side would cut the text or change it
    // on the way back.
    a.start = local(2026, 3, 24, 14);
    a.duration = 45;
    a.subject = QStringLiteral("Rendez-vous / Entretien Lumière; SA");
    a.body = QStringLiteral("RDV, à 14h\r\n\r\nLumière SA\r\nLyon");
    a.location = QStringLiteral("1 rue A - 69001 Lyon");
    a.categories = QStringLiteral("Catégorie verte");
    const QString id = cal.save(a);
    ASSERT_FALSE(id.isEmpty());

    LocalCalendar other(path);  // another program reading the file
    Appointment back;
    ASSERT_EQ(other.find(id, &back), CalendarLookup::Found);
    EXPECT_EQ(back.start, a.start);
    EXPECT_EQ(back.duration, 45);
    EXPECT_EQ(back.subject, a.subject);
    EXPECT_EQ(back.body, a.body);
    EXPECT_EQ(back.location, a.location);
    EXPECT_EQ(back.categories, a.categories);
    EXPECT_FALSE(back.reminderSet);

    // An update moves the start and keeps the length.
    back.start = local(2026, 3, 26, 9, 15);
    back.subject = QStringLiteral("Réunion");
    // The entry was filled by find and so carries its identifier: save then replaces that entry
    // and returns the same id. Saved without an identifier, as above, an appointment is added
    // under a new one.
    EXPECT_EQ(other.save(back), id);
    // This object last touched the file before the other one wrote, so finding the new start shows
    // that a lookup takes in what changed on disk.
    ASSERT_EQ(cal.findAtStart(local(2026, 3, 26, 9, 15), &back), CalendarLookup::Found);
    EXPECT_EQ(back.duration, 45);
    EXPECT_EQ(back.subject, "Réunion");
    EXPECT_EQ(cal.findAtStart(local(2026, 3, 24, 14)), CalendarLookup::NotFound);

    // Removing an entry leaves the others, the series included.
    EXPECT_TRUE(cal.remove(id));
    EXPECT_EQ(other.find(id), CalendarLookup::NotFound);
    EXPECT_EQ(other.find(QStringLiteral("serie-hebdo@agenda.test")), CalendarLookup::Found);
    EXPECT_EQ(other.appointments(local(2026, 3, 1), local(2026, 7, 1))->size(), 13);
}

TEST(LocalCalendar, AWriteReadsFirstWhatAnotherProgramChanged)
{
    const QString path = calendarFile();
    LocalCalendar first(path), second(path);
    // Both objects must have read the file before either writes. If save wrote out the copy held
    // in memory, the second would erase the first's entry; it has to read the file again and add
    // to that.
    ASSERT_TRUE(first.open());
    ASSERT_TRUE(second.open());
    Appointment a;
    a.start = local(2026, 3, 24, 10);
    const QString one = first.save(a);
    a.start = local(2026, 3, 24, 11);
    const QString two = second.save(a);  // read before the first write
    ASSERT_FALSE(one.isEmpty());
    ASSERT_FALSE(two.isEmpty());
    LocalCalendar check(path);
    EXPECT_EQ(check.find(one), CalendarLookup::Found);
    EXPECT_EQ(check.find(two), CalendarLookup::Found);
    EXPECT_EQ(first.findAtStart(local(2026, 3, 24, 11)), CalendarLookup::Found);
}

TEST(LocalCalendar, MovedOccurrencesAndExtraDatesOfASeries)
{
    QByteArray ics = orv::test::readAll(dataFile(QStringLiteral("agenda/agenda.ics")));
    // The 30 March occurrence moved to 31 March 11:00 and an extra date on 2 April 16:00.
    ics.replace("EXDATE;TZID=Europe/Paris:20260323T090000\n",
                "EXDATE;TZID=Europe/Paris:20260323T090000\nRDATE;TZID=Europe/Paris:20260402T160000\n");
    // A second VEVENT with the series' uid and a RECURRENCE-ID replaces the occurrence that
    // started at that time. The 30 March one must therefore vanish from its old place, appear on
    // 31 March at 11:00, and carry its own summary.
    ics.replace("END:VCALENDAR",
                "BEGIN:VEVENT\nUID:serie-hebdo@agenda.test\nRECURRENCE-ID;TZID=Europe/Paris:"
                "20260330T090000\nDTSTART;TZID=Europe/Paris:20260331T110000\nDTEND;TZID="
                "Europe/Paris:20260331T113000\nSUMMARY:Point hebdo (déplacé)\nEND:VEVENT\n"
                "END:VCALENDAR");
    const QString path = calendarFile(ics);
    LocalCalendar cal(path);
    const auto list = cal.appointments(local(2026, 3, 29), local(2026, 4, 7));
    ASSERT_TRUE(list);
    QList<QDateTime> starts;
    for (const Appointment& a : *list)
        if (a.entryId == u"serie-hebdo@agenda.test") {
            starts << a.start;
            EXPECT_TRUE(a.isRecurring);
        }
    EXPECT_EQ(starts, (QList<QDateTime>{paris(2026, 3, 31, 11, 0), paris(2026, 4, 2, 16, 0),
                                        paris(2026, 4, 6, 9, 0)}));
    EXPECT_EQ((*list)[0].subject, "Point hebdo (déplacé)");
    EXPECT_TRUE(cal.remove(QStringLiteral("serie-hebdo@agenda.test")));
    // The series now spans two VEVENT blocks, and removal by uid must take both. An override left
    // behind would stay in the file as an orphan, so the raw bytes are searched.
    EXPECT_FALSE(orv::test::readAll(path).contains("serie-hebdo"));
}

TEST(LocalCalendar, CreateMakesAnEmptyCalendarAndKeepsAnExistingOne)
{
    const QString path = freshFolder(QStringLiteral("agenda")) + QStringLiteral("/neuf.ics");
    ASSERT_TRUE(LocalCalendar::create(path));
    LocalCalendar cal(path);
    // NotFound, not Unreadable: a calendar with no entry is a valid file and gives real answers.
    EXPECT_EQ(cal.find(QStringLiteral("x")), CalendarLookup::NotFound);
    EXPECT_TRUE(cal.appointments(local(2026, 1, 1), local(2027, 1, 1))->isEmpty());
    const QString kept = calendarFile();
    const QByteArray before = orv::test::readAll(kept);
    // Creating over an existing file succeeds without touching it, so a caller may call create
    // without testing for the file first.
    EXPECT_TRUE(LocalCalendar::create(kept));
    EXPECT_EQ(orv::test::readAll(kept), before);
    EXPECT_FALSE(LocalCalendar::create(QStringLiteral("/nonexistent-folder/agenda.ics")));
}

// vCards as address books write them: Outlook's 2.1 with Windows-1252 quoted-printable and
// soft breaks, a 3.0 export with folded lines and escapes, a 4.0 card and a group.
TEST(VCardReader, VersionsFoldingEncodingsAndCharsets)
{
    // The literal mixes accents written as quoted-printable (=E9) with the same letters as raw
    // Windows-1252 bytes (\xe9), and CR LF cards with LF ones. Each property has to be decoded by
    // its own parameters, not by a setting for the whole file.
    const QByteArray file =
        "BEGIN:VCARD\r\nVERSION:2.1\r\n"
        "N;CHARSET=Windows-1252;ENCODING=QUOTED-PRINTABLE:Morel;Cl=E9ment;Andr=E9;M.\r\n"
        "FN;CHARSET=Windows-1252:Cl\xe9ment Morel\r\n"
        "ORG:Lumi=E8re SA\r\n"
        "ORG;ENCODING=QUOTED-PRINTABLE;CHARSET=Windows-1252:Lumi=E8re SA;Ventes\r\n"
        "TITLE:Directeur\r\n"
        "NOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=Windows-1252:Client fid=E8le=0D=0ALe 14/05/2011 : r=\r\n"
        "appel=0D=0Asuite\r\n"
        "TEL;WORK;VOICE:01 23 45 67 89\r\n"
        "TEL;CELL;VOICE:06 12 34 56 78\r\n"
        "TEL;WORK;FAX:01 23 45 67 80\r\n"
        "TEL;HOME;VOICE:04 00 00 00 00\r\n"
        "ADR;WORK;ENCODING=QUOTED-PRINTABLE;CHARSET=Windows-1252:;;12 rue des Lilas=0D=0AB=E2t A;Lyon;;69003;France\r\n"
        "EMAIL;PREF;INTERNET:clement.morel@lumiere.fr\r\n"
        "EMAIL;INTERNET:cm@exemple.fr\r\n"
        "X-Date-Renouvellement:15/06/2027\r\n"
        "X-Secteur;CHARSET=Windows-1252:Industrie l\xe9g\xe8re\r\n"
        "PHOTO;ENCODING=BASE64;TYPE=JPEG:\r\n /9j/4AAQSkZJRgABAQ\r\n\r\n"
        "REV:20240115T103000Z\r\n"
        "END:VCARD\r\n"
        "BEGIN:VCARD\nVERSION:3.0\nN:Dupont;Anne;;;\nFN:Anne Dupont\n"
        "item1.EMAIL;type=INTERNET;type=pref:anne.dupont@exemple.fr\n"
        "TEL;TYPE=WORK,VOICE:+33 1 00 00 00 01\nTEL;TYPE=X-ASSISTANT:+33 1 00 00 00 02\n"
        "NOTE:Ligne un\\nLigne deux\\, avec virgule et point-virgule \\; fin d'une longue no\n"
        " te pliée\n"
        "ADR;TYPE=HOME:;;3 place Bellecour;Lyon;;69002;France\n"
        "URL:https://exemple.fr\nCATEGORIES:Clients,VIP\nEND:VCARD\n"
        "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Marc Petit\r\nN:Petit;Marc;;;\r\n"
        "TEL;VALUE=uri;TYPE=\"work,voice\":tel:+33-4-00-00-00-03\r\n"
        "EMAIL;TYPE=work:marc@petit.fr\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:group\r\nFN:Équipe\r\n"
        "MEMBER:urn:uuid:03a0e51f\r\nEND:VCARD\r\n";
    const QList<VCard> cards = readVCards(file);
    ASSERT_EQ(cards.size(), 4);
    EXPECT_EQ(cards[0].version, "2.1");

    const ContactItem a = contactItemFromVCard(cards[0]);
    EXPECT_EQ(a.lastName, "Morel");
    EXPECT_EQ(a.firstName, "Clément");
    EXPECT_EQ(a.middleName, "André");
    EXPECT_EQ(a.title, "M.");
    EXPECT_EQ(a.fullName, "Clément Morel");
    EXPECT_EQ(a.companyName, "Lumi=E8re SA");  // not encoded: read as written
    EXPECT_EQ(a.jobTitle, "Directeur");
    // The equals sign at the end of a line is a soft break and vanishes, joining "r" and "appel",
    // while =0D=0A is a real line break inside the text.
    EXPECT_EQ(a.body, "Client fidèle\r\nLe 14/05/2011 : rappel\r\nsuite");
    EXPECT_EQ(a.businessTelephoneNumber, "01 23 45 67 89");
    EXPECT_EQ(a.mobileTelephoneNumber, "06 12 34 56 78");
    EXPECT_EQ(a.businessFaxNumber, "01 23 45 67 80");
    EXPECT_EQ(a.homeTelephoneNumber, "04 00 00 00 00");
    EXPECT_EQ(a.businessAddressStreet, "12 rue des Lilas\r\nBât A");
    EXPECT_EQ(a.businessAddressCity, "Lyon");
    EXPECT_EQ(a.businessAddressPostalCode, "69003");
    EXPECT_EQ(a.businessAddressCountry, "France");
    EXPECT_EQ(a.email1Address, "clement.morel@lumiere.fr");
    EXPECT_EQ(a.email2Address, "cm@exemple.fr");
    EXPECT_EQ(a.creationTime, utc(2024, 1, 15, 10, 30));
    // Only the X- properties land here. The prefix goes and the remaining hyphens become blanks:
    // "X-Date-Renouvellement" gives "Date Renouvellement".
    ASSERT_EQ(a.userProperties.size(), 2);
    EXPECT_EQ(a.userProperties[0].first, "Date Renouvellement");
    EXPECT_EQ(a.userProperties[1].first, "Secteur");
    EXPECT_EQ(a.userProperties[0].second, "15/06/2027");
    EXPECT_EQ(a.userProperties[1].second, "Industrie légère");
    EXPECT_EQ(a.lastNameAndFirstName(), "Morel, Clément");

    const ContactItem b = contactItemFromVCard(cards[1]);
    EXPECT_EQ(b.email1Address, "anne.dupont@exemple.fr");
    EXPECT_EQ(b.businessTelephoneNumber, "+33 1 00 00 00 01");
    EXPECT_EQ(b.assistantTelephoneNumber, "+33 1 00 00 00 02");
    // Unfolding drops the line break and the one blank after it, so "no" and "te" join as "note".
    // An escaped \n becomes CR LF, as in the body of the 2.1 card.
    EXPECT_EQ(b.body, "Ligne un\r\nLigne deux, avec virgule et point-virgule ; fin d'une longue note pliée");
    EXPECT_EQ(b.homeAddressStreet, "3 place Bellecour");
    EXPECT_TRUE(b.businessAddressStreet.isEmpty());
    EXPECT_EQ(b.webPage, "https://exemple.fr");
    EXPECT_EQ(b.categories, "Clients,VIP");

    const ContactItem c = contactItemFromVCard(cards[2]);
    // The "tel:" scheme is dropped, and the quoted type "work,voice" counts as two types, which
    // makes it the business number.
    EXPECT_EQ(c.businessTelephoneNumber, "+33-4-00-00-00-03");
    EXPECT_EQ(c.email1Address, "marc@petit.fr");

    const ContactItem g = contactItemFromVCard(cards[3]);
    // A group is still returned as a card, hence the four above; the conversion marks it as no
    // contact and leaves its name empty.
    EXPECT_FALSE(g.isContact);
    EXPECT_TRUE(g.fullName.isEmpty());

    // Read as a stream, blocks cutting CR LF pairs, folds, soft breaks and a byte-order mark
    // anywhere, the file gives the same cards.
    auto forme = [](const VCard& v) {
        // Flattens a card to a list of strings, version first, then group, name, types and raw
        // value of each property, so two cards compare with one equality and a failure prints the
        // difference.
        QStringList t{v.version};
        for (const VCardProperty& p : v.properties)
            t << p.group + u'.' + p.name + u'[' + p.types.join(u',') + u']' + p.raw;
        return t;
    };
    const QByteArray avecMarque = "\xEF\xBB\xBF" + file;
    for (const qsizetype bloc : {1, 2, 3, 7, 64, 100000}) {
        SCOPED_TRACE(bloc);
        qsizetype pos = 0;
        // The source hands over the next block and returns false once the bytes are used up. It
        // holds pos by reference, so pos is declared before the stream and starts at 0 for each
        // block size. Size 1 puts a cut between any two bytes, and 100000 gives the whole file at
        // once.
        VCardStream flux([&](QByteArray& suite) {
            if (pos >= avecMarque.size())
                return false;
            suite = avecMarque.mid(pos, bloc);
            pos += bloc;
            return true;
        });
        VCard v;
        int n = 0;
        while (flux.next(v)) {
            // Keeps cards[n] within bounds should the stream yield a card too many; the count
            // after the loop catches one too few.
            ASSERT_LT(n, cards.size());
            EXPECT_EQ(forme(v), forme(cards[n]));
            ++n;
        }
        EXPECT_EQ(n, cards.size());
    }
}

TEST(VCardReader, HostileBytesGiveWhatCanBeRead)
{
    const QByteArray inputs[] = {
        QByteArray(),
        QByteArray("\x00\xff\xfe BEGIN:VCARD", 14),
        "BEGIN:VCARD\r\nN;ENCODING=QUOTED-PRINTABLE:=\r\n",  // soft break at the very end
        "BEGIN:VCARD\r\nNOTE;ENCODING=QUOTED-PRINTABLE:=4\r\n=\r\nFN:\"a:b\r\nEND:VCARD",
        "BEGIN:VCARD\r\n:no name\r\n;;;:x\r\nN:\\\r\nEND:VCARD\r\nEND:VCARD\r\n",
    };
    // No values are expected from these inputs: the point is that parsing and conversion return on
    // each of them.
    for (const QByteArray& in : inputs) {
        const QList<VCard> cards = readVCards(in);
        for (const VCard& card : cards)
            contactItemFromVCard(card);
    }
    // A card without its END line still counts.
    const QList<VCard> cut = readVCards("BEGIN:VCARD\r\nFN:Anne\r\nEMAIL:a@b.fr");
    ASSERT_EQ(cut.size(), 1);
    EXPECT_EQ(contactItemFromVCard(cut[0]).email1Address, "a@b.fr");
}

TEST(LocalContacts, FolderFilesInNameOrderAndTheSenderFallback)
{
    const QString folder = freshFolder(QStringLiteral("contacts"));
    EXPECT_FALSE(LocalContacts(folder).isContactsFolder());
    writeFile(folder + QStringLiteral("/notes.txt"), "x");
    EXPECT_FALSE(LocalContacts(folder).isContactsFolder());
    // The extension is in capitals and this file is written before a.vcf: it must still count as a
    // vCard file, yet come second, since files are read in name order and cards in the order of
    // their file.
    writeFile(folder + QStringLiteral("/b.VCF"),
              "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Morel;Claire\r\nFN:Claire Morel\r\n"
              "EMAIL:claire@exemple.fr\r\nEMAIL:/O=CABINET/CN=CMOREL\r\nEND:VCARD\r\n");
    writeFile(folder + QStringLiteral("/a.vcf"),
              "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anne Dupont\r\nN:Dupont;Anne\r\nEND:VCARD\r\n"
              "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Paul Roux\r\nEND:VCARD\r\n");
    const LocalContacts contacts(folder);
    EXPECT_TRUE(contacts.isContactsFolder());
    const QList<ContactItem> items = contacts.items();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0].fullName, "Anne Dupont");
    EXPECT_EQ(items[1].fullName, "Paul Roux");
    EXPECT_EQ(items[2].fullName, "Claire Morel");

    ContactItem found;
    // The address matches whatever its case, and on the card's second EMAIL line; the contact
    // returned still gives its first address.
    ASSERT_TRUE(contacts.findSender(QStringLiteral("/o=cabinet/cn=cmorel"), QString(), &found));
    EXPECT_EQ(found.email1Address, "claire@exemple.fr");
    // "cmorel" is neither of the card's addresses, but the name given equals its full name.
    ASSERT_TRUE(contacts.findSender(QStringLiteral("cmorel"), QStringLiteral("Claire Morel"), &found));
    EXPECT_EQ(found.lastNameAndFirstName(), "Morel, Claire");
    EXPECT_FALSE(contacts.findSender(QStringLiteral("inconnu"), QStringLiteral("Inconnu"), nullptr));
}

TEST(LocalCalendar, ABatchIsWrittenOnceAtItsCommit)
{
    const QString path = calendarFile();
    const QByteArray before = orv::test::readAll(path);
    LocalCalendar cal(path);
    ASSERT_TRUE(cal.beginBatch());
    Appointment a;
    a.start = local(2026, 3, 24, 10);
    const QString one = cal.save(a);
    a.start = local(2026, 3, 24, 11);
    const QString two = cal.save(a);
    EXPECT_TRUE(cal.remove(QStringLiteral("loin@agenda.test")));
    // Within the batch the object already answers with its pending changes, while the file keeps
    // its old bytes until commit.
    EXPECT_EQ(cal.findAtStart(local(2026, 3, 24, 11)), CalendarLookup::Found);
    EXPECT_EQ(orv::test::readAll(path), before);  // nothing written yet
    ASSERT_TRUE(cal.commit());
    LocalCalendar other(path);
    EXPECT_EQ(other.find(one), CalendarLookup::Found);
    EXPECT_EQ(other.find(two), CalendarLookup::Found);
    EXPECT_EQ(other.find(QStringLiteral("loin@agenda.test")), CalendarLookup::NotFound);
    // The lock is given back: another program writes again.
    a.start = local(2026, 3, 25, 10);
    EXPECT_FALSE(other.save(a).isEmpty());
}


// A series of every minute or second since 1970, counted or not, shows the occurrences of the
// window it is asked for, on its own steps, as many as fit: before, the expansion started at
// the series' first day (a count) or two days before the window and stopped at its limit
// before reaching it, and nothing was shown.
TEST(LocalCalendar, ASeriesPastTheLimitShowsTheOccurrencesOfTheWindowThatFit)
{
    // The window's end is included: from Monday 00:00 to Sunday 23:59 there are 7 x 1440 = 10080
    // minutes, and the expected count needs the occurrence at 23:59. With a step of 7 minutes,
    // 10080 / 7 leaves 1440.
    const QDateTime lundi = local(2026, 3, 16), dimanche = local(2026, 3, 22, 23, 59);
    struct Cas {
        const char* debut;
        const char* regle;
        qint64 pas;      // seconds between two occurrences
        int attendues;   // in the week; 0: as many as fit, past half the limit
    };
    // The counts are large enough to reach 2026: 100,000,000 minutes last about 190 years from
    // 1970. Some 29 million minutes pass before the window, so the listing cannot get there one
    // occurrence at a time under a limit.
    const Cas cas[] = {
        {"DTSTART:19700101T000000Z", "FREQ=MINUTELY", 60, 7 * 1440},
        {"DTSTART:19700101T000000Z", "FREQ=MINUTELY;COUNT=100000000", 60, 7 * 1440},
        {"DTSTART;TZID=Europe/Paris:19700101T000000", "FREQ=MINUTELY;COUNT=100000000", 60, 7 * 1440},
        {"DTSTART:19700101T000000", "FREQ=MINUTELY;INTERVAL=7", 7 * 60, 1440},
        {"DTSTART:19700101T000000Z", "FREQ=HOURLY;INTERVAL=5;COUNT=1000000", 5 * 3600, 0},
        {"DTSTART:19700101T000000Z", "FREQ=SECONDLY", 1, 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.debut) + " " + c.regle);
        const QByteArray ics = QByteArray("BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//test//EN\nBEGIN:VEVENT\nUID:serie@test\n")
                               + c.debut + "\nRRULE:" + c.regle + "\nSUMMARY:Serie\nEND:VEVENT\nEND:VCALENDAR\n";
        LocalCalendar cal(calendarFile(ics));
        const auto liste = cal.appointments(lundi, dimanche);
        ASSERT_TRUE(liste);
        ASSERT_FALSE(liste->isEmpty());
        if (c.attendues > 0) {
            EXPECT_EQ(liste->size(), c.attendues);
        } else {
            EXPECT_GT(liste->size(), 20);
        }
        // From the window's start on, each on a step of the series counted from its first day.
        EXPECT_LT(liste->first().start.toSecsSinceEpoch() - lundi.toSecsSinceEpoch(), c.pas);
        // The origin follows the form of DTSTART: a named zone, a final Z for UTC, or neither for
        // local time.
        const QDateTime origine = QByteArray(c.debut).contains("TZID") ? paris(1970, 1, 1, 0, 0)
                                  : QByteArray(c.debut).endsWith('Z')  ? utc(1970, 1, 1, 0, 0)
                                                                       : local(1970, 1, 1);
        for (qsizetype i = 0; i < liste->size(); ++i) {
            const qint64 t = (*liste)[i].start.toSecsSinceEpoch();
            // A listing that restarted the rule at the window's start would have the right count
            // and spacing but the wrong phase; the remainder against the first day tells them
            // apart.
            ASSERT_EQ((t - origine.toSecsSinceEpoch()) % c.pas, 0) << (*liste)[i].start.toString().toStdString();
            if (i > 0) {
                ASSERT_EQ(t - (*liste)[i - 1].start.toSecsSinceEpoch(), c.pas);
            }
        }
    }
}

// A rule of steps under a day that no day can meet, or whose occurrences lie past more steps
// than a listing walks: the calendar library walked it one step at a time up to its next
// occurrence, and a 205-byte file kept the background run busy for minutes without a word.
// The listing stops within its bound, keeps the series' occurrences it reached, and says
// which series it read only so far.
TEST(LocalCalendar, ARuleThatNoDayMeetsIsWalkedWithinTheListingsBoundAndSaid)
{
    // The window runs 91 days from Saturday to Saturday, so it holds 13 Mondays, the count
    // expected of the last rule.
    const QDateTime de = local(2026, 3, 14), a = local(2026, 6, 13);
    const struct {
        const char* regle;
        bool dit;        // the series is said to be read only so far
        int attendues;   // occurrences in the window; -1: some
    } cas[] = {
        {"FREQ=SECONDLY;BYMONTH=2;BYMONTHDAY=30", true, 0},
        {"FREQ=MINUTELY;BYMONTH=2;BYMONTHDAY=30", false, 0},
        {"FREQ=SECONDLY;BYMONTH=2;BYMONTHDAY=30;COUNT=10", true, 0},
        {"FREQ=SECONDLY;BYMONTH=3", true, -1},
        {"FREQ=HOURLY;BYDAY=MO;BYHOUR=9", false, 13},
    };
    // Two rules name 30 February, which no year has, and differ by their step. From 1 January to
    // the window's end there are about 235,000 minutes but 14 million seconds, so the first can be
    // walked to the end and needs no notice, while the second is cut short.
    for (const auto& c : cas) {
        SCOPED_TRACE(c.regle);
        const QByteArray ics = QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//x//x//FR\r\nBEGIN:VEVENT\r\nUID:sans-fin@test\r\n"
                                          "DTSTART:20260101T090000Z\r\nRRULE:")
                               + c.regle + "\r\nSUMMARY:Jamais\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
        LocalCalendar cal(calendarFile(ics));
        const auto liste = cal.appointments(de, a);
        // A listing cut short is still a result, possibly empty; the notice, not a failure, tells
        // that it is partial.
        ASSERT_TRUE(liste);
        if (c.attendues >= 0) {
            EXPECT_EQ(liste->size(), c.attendues);
        } else {
            EXPECT_GT(liste->size(), 0);
        }
        // Fatal because the first notice is read just below. It must name the series by its
        // summary, so that a user can find it.
        ASSERT_EQ(cal.notices().size(), c.dit ? 1 : 0) << cal.notices().join(u'\n').toStdString();
        if (c.dit) {
            EXPECT_TRUE(cal.notices()[0].contains(QStringLiteral("« Jamais »")));
            EXPECT_TRUE(cal.notices()[0].contains(QStringLiteral("n'est lue que jusqu'au")));
        }
    }
}
