// The mail-client store on the embedded base. The calendar synchronisation over a base of
// 200,000 event rows whose month holds 1,000 events of the user, with a calendar file whose
// month holds 1,000 appointments (600 single ones, 400 occurrences of weekly series): the
// first run, which writes the events' appointments and brings the others in, and a later run,
// which finds every link again. Then 5,000 vCards imported into a base of 50,000 contacts.
#include "database/Database.h"
#include "database/SharedDatabase.h"
#include "events/AgendaOutlook.h"
#include "mail/ImporterOutlook.h"
#include "mail/MailBase.h"
#include "platform/LocalMailStore.h"
#include "shared/Clock.h"
#include "shared/FormAssistImportSocFields.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace orv;

// Every date in the data is counted from this instant and the clock is fixed to it, so the rows
// fall in the same place whatever day the benchmark runs.
const QDateTime kNow(QDate(2026, 3, 18), QTime(10, 0));

// Members are destroyed in reverse order, so the database handle goes before the temporary folder
// that holds its file.
struct Base {
    QTemporaryDir dir;
    Database db;
    Base()
    {
        // The state is shared by the whole process. It is reset before being filled in, so that
        // settings left by an earlier benchmark do not carry over.
        orv::state().reset();
        orv::state().Chemin = dir.path();
        orv::state().Utilisateur = QStringLiteral("Bench");
        SqliteTarget t;
        t.path = dir.path() + QStringLiteral("/Lumacontact.dat");
        t.createIfMissing = true;
        db = Database::sqlite(t);
        db.open();
    }
    // The shared record set and base outlive this object. They are closed and emptied here so that
    // the next Base does not meet a handle on a folder already removed.
    ~Base()
    {
        EnregCommun().Close();
        BaseCommune().close();
        BaseCommune() = Database();
        db.close();
    }
};

// 200,000 rows over ten years, 1,000 of them the user's scheduled events of the month.
void remplirEvenements(Database& db)
{
    // One transaction for all the inserts; without it SQLite would commit each row on its own and
    // the setup would take far longer.
    db.beginTransaction();
    const QDateTime debut(QDate(2017, 1, 1), QTime(9, 0));
    for (int i = 0; i < 199000; ++i) {
        // One row every 1,580 seconds: the last, i = 198,999, falls on 19 December 2026, so this
        // background also runs through the month under test. Here the creation date equals the
        // event date, unlike the 1,000 rows below.
        const QDateTime quand = debut.addSecs(qint64(i) * 1580);
        db.execute(QStringLiteral("Insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, Detail) "
                                  "values (?, ?, ?, ?, ?)"),
                   {1 + i % 5000, quand, quand, i % 3 ? QStringLiteral("Autre") : QStringLiteral("Bench"),
                    QStringLiteral("Appel client %1 au sujet de la proposition").arg(i)});
    }
    for (int i = 0; i < 1000; ++i) {
        // Spreads the events over 30 days, 17 March to 15 April, with 17 minutes between those of
        // one day. For i = 65, i % 30 = 5 gives 22 March and i / 30 = 2 gives 08:34.
        const QDateTime quand = QDateTime(kNow.date().addDays(-1 + i % 30), QTime(8, 0)).addSecs(60 * (i / 30) * 17);
        db.execute(QStringLiteral("Insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, Detail) "
                                  "values (?, ?, ?, ?, ?)"),
                   {1 + i % 5000, quand, QDateTime(QDate(2026, 3, 1), QTime(9, 0)), QStringLiteral("Bench"),
                    QStringLiteral("RDV avec le candidat %1").arg(i)});
    }
    db.commit();
}

// 600 single appointments and 40 weekly series (10 occurrences each in the month).
QByteArray calendrier()
{
    QByteArray ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Bench//FR\r\n";
    for (int i = 0; i < 600; ++i) {
        const QDateTime d = QDateTime(kNow.date().addDays(-1 + i % 30), QTime(7, 3)).addSecs(60 * (i / 30) * 7);
        // The text ends in a literal Z, which means UTC in a calendar file, so the local time has
        // to be converted first.
        const QByteArray s = d.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
        ics += "BEGIN:VEVENT\r\nUID:rdv-" + QByteArray::number(i) + "@bench\r\nDTSTAMP:20260301T000000Z\r\nDTSTART:" + s +
               "\r\nDURATION:PT45M\r\nSUMMARY:Rendez-vous " + QByteArray::number(i) +
               "\r\nDESCRIPTION:Entretien de recrutement\r\nLOCATION:Lyon\r\nEND:VEVENT\r\n";
    }
    // 10 + k % 18 stays between 10 and 27 and needs no padding: k = 19 starts on 20260111T130000Z.
    // At two occurrences a week, COUNT=100 lasts about 50 weeks, well past the month measured.
    for (int k = 0; k < 40; ++k) {
        ics += "BEGIN:VEVENT\r\nUID:serie-" + QByteArray::number(k) + "@bench\r\nDTSTAMP:20260301T000000Z\r\n"
               "DTSTART:202601" + QByteArray::number(10 + k % 18) + "T1" + QByteArray::number(k % 8) +
               "0000Z\r\nDURATION:PT30M\r\nRRULE:FREQ=WEEKLY;BYDAY=MO,TH;COUNT=100\r\nSUMMARY:Point " +
               QByteArray::number(k) + "\r\nEND:VEVENT\r\n";
    }
    return ics + "END:VCALENDAR\r\n";
}

// The first run changes both the base and the calendar file, so each iteration builds its own pair
// while the timer is paused.
void BM_SynchroPremiere(benchmark::State& state)
{
    Clock::setFixed(kNow);
    for (auto _ : state) {
        state.PauseTiming();
        Base base;
        remplirEvenements(base.db);
        const QString chemin = base.dir.path() + QStringLiteral("/agenda.ics");
        QFile f(chemin);
        f.open(QIODevice::WriteOnly);
        f.write(calendrier());
        // Closing writes out what QFile still buffers, so the synchronisation finds the whole
        // calendar.
        f.close();
        orv::state().setSetting(QLatin1String(platform::kReglageAgendaIcs), chemin);
        state.ResumeTiming();
        SynchroniserAgendaOutlook();
    }
    Clock::useSystem();
}
BENCHMARK(BM_SynchroPremiere)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Base and calendar are built once and kept across the iterations, since a later run needs the
// links left by an earlier one.
void BM_SynchroSuivante(benchmark::State& state)
{
    Clock::setFixed(kNow);
    Base base;
    remplirEvenements(base.db);
    const QString chemin = base.dir.path() + QStringLiteral("/agenda.ics");
    QFile f(chemin);
    f.open(QIODevice::WriteOnly);
    f.write(calendrier());
    f.close();
    orv::state().setSetting(QLatin1String(platform::kReglageAgendaIcs), chemin);
    // This untimed first run creates the appointments and events that the timed runs then find
    // already linked.
    SynchroniserAgendaOutlook();
    int n = 0;
    for (auto _ : state) {
        SynchroniserAgendaOutlook();
        ++n;
    }
    const int rows = base.db.scalar(QStringLiteral("Select Count(*) from Evenements")).toInt();
    state.counters["evenements"] = rows;
    // The file is read again from 16 March up to 17 April, midnight to midnight. That span holds
    // ten Mondays and Thursdays, hence 400 occurrences from the 40 series.
    state.counters["rendez-vous"] = double(platform::LocalCalendar(chemin)
                                               .appointments(QDateTime(kNow.date().addDays(-2), QTime(0, 0)),
                                                             QDateTime(kNow.date().addDays(30), QTime(0, 0)))
                                               ->size());
    Clock::useSystem();
}
BENCHMARK(BM_SynchroSuivante)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The remainders make cards share values: 5,000 cards name 1,500 companies. Cards whose i % 1500
// is below 500, 2,000 in all, use a mail domain that contacts of the base already have, but no
// address is the same.
QByteArray carte(int i)
{
    QByteArray c = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
    c += "N:Nom" + QByteArray::number(i) + ";Prenom" + QByteArray::number(i % 700) + "\r\n";
    c += "FN:Prenom" + QByteArray::number(i % 700) + " Nom" + QByteArray::number(i) + "\r\n";
    c += "ORG:Societe importee " + QByteArray::number(i % 1500) + "\r\n";
    c += "EMAIL;TYPE=work:contact" + QByteArray::number(i) + "@societe" + QByteArray::number(i % 1500) + ".fr\r\n";
    c += "TEL;TYPE=work:04 78 " + QByteArray::number(10 + i % 89) + " 00 00\r\nTEL;TYPE=cell:06 12 34 56 78\r\n";
    c += "ADR;TYPE=work:;;" + QByteArray::number(i % 200) + " rue des Lilas;Lyon;;69003;France\r\n";
    c += "TITLE:Responsable\r\nX-Secteur:Industrie\r\n";
    // The doubled backslash writes a backslash and an n, the vCard escape for a new line. A real
    // line break would end the NOTE property there.
    c += "NOTE:Le 14/05/2021 : premier contact\\nrappeler en juin\\nLe 02/09/2022 : rendez-vous avec "
         "assistant" + QByteArray::number(i) + "@societe" + QByteArray::number(i % 1500) + ".fr pour la suite\r\n";
    return c + "END:VCARD\r\n";
}

void BM_ImportContacts(benchmark::State& state)
{
    Clock::setFixed(kNow);
    for (auto _ : state) {
        state.PauseTiming();
        Base base;
        mail::setBaseCourrier(base.db);
        base.db.beginTransaction();
        for (int s = 0; s < 10000; ++s)
            base.db.execute(QStringLiteral("Insert into Societes (RaisonSociale) values (?)"),
                            {QStringLiteral("SOCIETE %1").arg(s)});
        // Five contacts for each company; the numbers 1 to 10,000 count on a new base numbering
        // its companies from 1.
        for (int c = 0; c < 50000; ++c)
            base.db.execute(QStringLiteral("Insert into Contacts (NumSoc, Nom, Prenom, Email) values (?, ?, ?, ?)"),
                            {1 + c % 10000, QStringLiteral("Contact %1").arg(c), QStringLiteral("Jean"),
                             QStringLiteral("exp%1@societe%2.fr").arg(c).arg(c % 500)});
        base.db.commit();
        const QString dossier = base.dir.path() + QStringLiteral("/contacts");
        QDir().mkpath(dossier);
        for (int f = 0; f < 50; ++f) {
            // File f holds cards f * 100 to f * 100 + 99, so none repeats: carnet07.vcf has 700 to
            // 799. Each file is closed at the end of its turn, before the import reads it.
            QFile out(dossier + QStringLiteral("/carnet%1.vcf").arg(f, 2, 10, QLatin1Char('0')));
            out.open(QIODevice::WriteOnly);
            for (int i = 0; i < 100; ++i)
                out.write(carte(f * 100 + i));
        }
        orv::state().setSetting(QLatin1String(platform::kReglageContactsVcf), dossier);
        orv::state().setField(fields::FormAssistImportSoc::DossierContacts, QStringLiteral("Contacts"));
        MessageRecorder boites;
        state.ResumeTiming();
        ImporterOutlook();
        state.PauseTiming();
        state.counters["contacts"] = base.db.scalar(QStringLiteral("Select Count(*) from Contacts")).toInt();
        // The mail code lets go of the base before the end of the iteration destroys it.
        mail::setBaseCourrier(Database());
        // The library stops the timer itself when the loop ends, so it must be running again by
        // then.
        state.ResumeTiming();
    }
    // The library divides this total by the measured real time: 5,000 cards in 2.5 seconds show as
    // 2,000 per second.
    state.counters["vCards/s"] = benchmark::Counter(5000.0 * double(state.iterations()), benchmark::Counter::kIsRate);
    Clock::useSystem();
}
// The count is fixed because each iteration rebuilds 60,000 rows and 50 files, which the library
// would otherwise repeat to settle its own count.
BENCHMARK(BM_ImportContacts)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}
