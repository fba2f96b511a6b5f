// The automatic processes on the embedded base. The task runner's pass over a base of 200,000
// events of which 2,000 are task events within its 60-day window (1,000 e-mails from a
// template, the sending faked, and 1,000 category changes), each pass starting from the
// pending tasks again; and one firing of trigger 0 (mail pick-up fires once per message)
// against 50 active processes of that trigger whose terms the subject does not hold.
#include "database/Database.h"
#include "database/SharedDatabase.h"
#include "mail/EnvoyerEmail.h"
#include "processes/Declenchement.h"
#include "processes/Definitions.h"
#include "processes/ExecuterTaches.h"
#include "shared/Clock.h"
#include "shared/ProgramState.h"
#include "shared/Triggers.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace orv;

const QDateTime kNow(QDate(2026, 3, 18), QTime(10, 0));

// Gives each benchmark a new base in its own folder, with the clock fixed for as long as the
// object lives. The folder is declared first, so it is removed last, after the database handle is
// gone.
struct Base {
    QTemporaryDir dir;
    Database db;
    Base()
    {
        state().reset();
        state().Chemin = dir.path();
        state().Utilisateur = QStringLiteral("Bench");
        state().setSetting(QStringLiteral("TypeEnvoi"), QStringLiteral("2"));
        state().setSetting(QStringLiteral("SMTP"), QStringLiteral("smtp.agence.fr"));
        state().setSetting(QStringLiteral("MonEmail"), QStringLiteral("bench@agence.fr"));
        Clock::setFixed(kNow);
        SqliteTarget t;
        t.path = dir.path() + QStringLiteral("/Lumacontact.dat");
        t.createIfMissing = true;
        db = Database::sqlite(t);
        db.open();
        // The runner and the trigger are called without a database argument; they reach this base
        // through the shared one.
        BaseCommune() = db;
    }
    // The shared handles outlive the object, so they are closed and emptied before the folder
    // disappears, and the system clock is given back to whatever runs next.
    ~Base()
    {
        EnregCommun().Close();
        BaseCommune().close();
        BaseCommune() = Database();
        db.close();
        Clock::useSystem();
    }
};

void remplir(Database& db)
{
    db.beginTransaction();
    for (int i = 0; i < 5000; ++i)
        db.execute(QStringLiteral("Insert into Societes (RaisonSociale, NomContact, Email) values (?, ?, ?)"),
                   {QStringLiteral("Société %1").arg(i), QStringLiteral("Marie Durand"),
                    QStringLiteral("contact%1@client.fr").arg(i)});
    // The template's name must equal the text that the type 4 tasks below carry after their label.
    db.execute(QStringLiteral("Insert into Modeles (NomModele, TypeModele, Sujet, Contenu) values (?, ?, ?, ?)"),
               {QStringLiteral("Relance"), QStringLiteral("0"), QStringLiteral("Votre projet"),
                QStringLiteral("<p>Bonjour #raisonsociale#,</p><p>Où en est votre recrutement ?</p>")});
    const QDateTime debut(QDate(2016, 1, 1), QTime(9, 0));
    for (int i = 0; i < 198000; ++i) {
        // One row every 1,500 seconds from 2016: the last falls on 30 May 2025, months before the
        // 60-day window, so the runner has to pass over all of this background.
        const QDateTime quand = debut.addSecs(qint64(i) * 1500);
        db.execute(QStringLiteral("Insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, Detail) "
                                  "values (?, ?, ?, ?, ?)"),
                   {1 + i % 5000, quand, quand, QStringLiteral("Bench"),
                    QStringLiteral("Appel client %1 au sujet de la proposition").arg(i)});
    }
    for (int i = 0; i < 2000; ++i) {
        // The tasks run from 18 March 2026 back to 18 January, 59 days earlier. At 07:00 they are
        // all past when the fixed clock says 10:00.
        const QDateTime quand(kNow.date().addDays(-(i % 60)), QTime(7, 0));
        // Even rows become type 4 and odd ones type 5, 1,000 of each. For i = 9 the detail starts
        // with "Processus (PRC9) (TRC5)", and the next line holds the label followed by ":Client
        // 2".
        const int k = i % 2 ? 5 : 4;
        const QString p = k == 4 ? QStringLiteral("Relance") : QStringLiteral("Client %1").arg(i % 7);
        db.execute(QStringLiteral("Insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, Detail) "
                                  "values (?, ?, ?, ?, ?)"),
                   {1 + i % 5000, quand, quand, QStringLiteral("Systeme"),
                    QStringLiteral("Processus (PRC%1) (TRC%2)\r\n").arg(i).arg(k) + processus::libelleTache(k)
                        + u':' + p});
    }
    db.commit();
}

void BM_RunnerPass(benchmark::State& s)
{
    Base b;
    remplir(b.db);
    ExpediteursEmail e;
    int envois = 0;
    // Takes the place of the SMTP sending: it counts the call and reports success, so no message
    // leaves the machine.
    e.smtp = [&](const QString&, const QString&, const QString&, const QString&, const QString&, const QString&,
                 const QString&, bool, qint16, qint16, bool, bool) {
        ++envois;
        return true;
    };
    const ExpediteursEmail avant = setExpediteursEmail(e);
    for (auto _ : s) {
        s.PauseTiming();
        // Every task pending again.
        b.db.execute(QStringLiteral("Update Evenements set Detail = substr(Detail, 1, instr(Detail, char(13, 10, 84)) - 1) "
                                    "where Detail like '*Tâche exécutée*'"),
                     {}, StatementForm::Native);
        // Set back to zero for each pass, so the counter shown at the end is that of the last pass
        // and not the sum of five.
        envois = 0;
        s.ResumeTiming();
        const processus::FinExecution fin = processus::ExecuterTachesProcessus();
        benchmark::DoNotOptimize(fin);
    }
    s.counters["emails"] = envois;
    // The installed function refers to the local envois, so the previous senders must be back in
    // place before this function returns.
    setExpediteursEmail(avant);
}
BENCHMARK(BM_RunnerPass)->Unit(benchmark::kMillisecond)->Iterations(5);

// The 50 processes are active and set on trigger 0, the one fired, so their terms have to be
// looked at before they can be ruled out.
void BM_FiringWithoutMatch(benchmark::State& s)
{
    Base b;
    b.db.beginTransaction();
    for (int i = 0; i < 50; ++i)
        b.db.execute(QStringLiteral("Insert into Processus (Description, Declencheur, Actif, Confirmation, Param, "
                                    "Subordonne) values (?, ?, ?, ?, ?, ?)"),
                     {QStringLiteral("Processus %1").arg(i), 0, true, false, QStringLiteral("terme numéro %1").arg(i),
                      QStringLiteral("0;4;Relance;|2;3;Rappeler;|;-1;;|;-1;;|;-1;;|;-1;;|;-1;;|;-1;;|;-1;;|;-1;;|;-1;;|")});
    b.db.commit();
    // The firing takes its company and subject from this shared context, not from its arguments,
    // so both are set before the loop.
    contexteDeclencheur().NumSocDeclencheur = 12;
    // None of "terme numéro 0" to "terme numéro 49" occurs in this subject.
    contexteDeclencheur().ValeurDeclencheur = QStringLiteral("Re: Candidature au poste de comptable (réf. 2026-114)");
    // As no process matches, a firing leaves nothing to undo, and the iterations follow each other
    // without pausing the timer.
    for (auto _ : s)
        processus::declencher(0, QString());
    benchmark::DoNotOptimize(b.db);
}
BENCHMARK(BM_FiringWithoutMatch)->Unit(benchmark::kMicrosecond);

}
