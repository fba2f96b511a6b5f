// Synchronisation of a base of 5,000 companies (10,000 contacts, 50,000 events, 5,000 CVs)
// into an empty embedded base: the first pass copies everything, the second finds every row
// and adds nothing.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "database/Database.h"
#include "database/Synchronisation.h"
#include "shared/Clock.h"
#include "shared/ProgramState.h"

using namespace orv;

namespace {

// Fills a source base, then runs the synchronisation engine twice with the same parameters into a
// target that starts empty. The two runs are timed separately with a QElapsedTimer and reported as
// counters, because the benchmark's own time covers both together. Filling the source and closing
// the bases stay outside the measured time.
int appArgc = 1;
char appName[] = "bench_database_synchro";
char* appArgv[] = {appName, nullptr};
QCoreApplication* const app = new QCoreApplication(appArgc, appArgv);

Database fichier(const QString& path, bool readOnly = false)
{
    SqliteTarget t;
    t.path = path;
    t.createIfMissing = true;
    t.readOnly = readOnly;
    Database db = Database::sqlite(t);
    db.open();
    return db;
}

// Writes 14 rows per company (itself, 2 contacts, 10 events, 1 CV), so 5,000 companies make 70,000
// rows in a single transaction. The time is read once, so all dates count back from the same
// moment.
void remplir(Database& db, int societes)
{
    const QDateTime now = Clock::now();
    db.beginTransaction();
    for (int s = 1; s <= societes; ++s) {
        // Values vary with s but repeat from run to run: company 105 gets the telephone ending in
        // 05, and company 801 a creation date 1 day back. The oldest is 799 days back.
        db.execute(QStringLiteral("Insert into Societes (RaisonSociale, CP, Ville, Telephone, Categorie, DateCreation) "
                                  "values (?,?,?,?,?,?)"),
                   {QStringLiteral("Société %1").arg(s), QStringLiteral("%1").arg(10000 + s % 80000),
                    QStringLiteral("Ville %1").arg(s % 300), QStringLiteral("04 72 00 %1").arg(s % 100, 2, 10, QLatin1Char('0')),
                    QStringLiteral("PROSPECTS"), now.addDays(-(s % 800))});
        // Read before the next insert replaces it; the contacts, events and CV below all carry
        // this number.
        const qint64 num = db.lastInsertId();
        qint64 contact = 0;
        for (int c = 0; c < 2; ++c) {
            db.execute(QStringLiteral("Insert into Contacts (NumSoc, Nom, Prenom, Email, Fonction) values (?,?,?,?,?)"),
                       {num, QStringLiteral("Nom%1_%2").arg(s).arg(c), QStringLiteral("Prénom"),
                        QStringLiteral("c%1.%2@exemple.fr").arg(s).arg(c), QStringLiteral("Directeur")});
            // After the loop this holds the second contact's number, the one the CV is tied to.
            contact = db.lastInsertId();
        }
        // Events lie 37 days apart: e = 0 is today, e = 9 is 333 days back plus 9 minutes.
        for (int e = 0; e < 10; ++e)
            db.execute(QStringLiteral("Insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, Detail) "
                                      "values (?,?,?,?,?)"),
                       {num, now.addDays(-(e * 37 % 800)).addSecs(e * 60), now.addDays(-(e * 37 % 800)),
                        QStringLiteral("Claire"), QStringLiteral("Contact téléphonique n°%1 avec la société %2").arg(e).arg(s)});
        db.execute(QStringLiteral("Insert into CV (NumSoc, NumContact, Nom, Prenom, CP, Fonction, ContenuCV) values (?,?,?,?,?,?,?)"),
                   {num, contact, QStringLiteral("Candidat%1").arg(s), QStringLiteral("Marie"),
                    QStringLiteral("69%1").arg(s % 1000, 3, 10, QLatin1Char('0')), QStringLiteral("Comptable"),
                    QStringLiteral("Expérience de comptable, gestion de la paie, bilans. ").repeated(20)});
    }
    db.commit();
}

void BM_SynchroCinqMilleSocietes(benchmark::State& st)
{
    for (auto _ : st) {
        st.PauseTiming();
        // Declared first in the pass, so it is destroyed last, after the parameters and the
        // engine.
        QTemporaryDir dir;
        const QString src = QDir(dir.path()).filePath(QStringLiteral("source.dat"));
        const QString dst = QDir(dir.path()).filePath(QStringLiteral("Lumacontact.dat"));
        {
            Database s = fichier(src);
            // Unset, zero, negative or unreadable values fall back to 5,000; 200 gives 200
            // companies, 400 contacts and 2,000 events.
            remplir(s, qEnvironmentVariableIntValue("ORV_BENCH_SOCIETES") > 0 ? qEnvironmentVariableIntValue("ORV_BENCH_SOCIETES") : 5000);
            s.close();
        }
        state().setField(QStringLiteral("Principale.NbSoc"), QStringLiteral("0"));
        ParametresSynchro p;
        p.actuelle = {fichier(dst), dir.path(), false};
        // The source was closed after filling and is opened again read-only, so the engine can't
        // write to it.
        p.autre = {fichier(src, true), dir.path() + QStringLiteral("/autre"), false};
        p.sens = SensSynchro::VersActuelle;
        // Larger than the 799 days of the oldest date written by remplir.
        p.jours = 901;
        MoteurSynchro m;
        st.ResumeTiming();

        QElapsedTimer t;
        t.start();
        const BilanSynchro premier = m.executer(p);
        // Milliseconds to seconds, keeping the fraction: 2345 gives 2.345.
        const double premiere = t.elapsed() / 1000.0;
        t.restart();
        // Same engine and same open bases, but the target now holds what the first run copied.
        const BilanSynchro second = m.executer(p);
        const double deuxieme = t.elapsed() / 1000.0;

        st.counters["premiere_passe_s"] = premiere;
        st.counters["seconde_passe_s"] = deuxieme;
        st.counters["societes"] = premier.societes;
        st.counters["contacts"] = premier.contacts;
        st.counters["evenements"] = premier.evenements;
        st.counters["cvs"] = premier.cvs;
        // One sum over the four kinds of rows; anything above 0 means the second run added rows
        // again.
        st.counters["ajouts_seconde"] = second.societes + second.contacts + second.evenements + second.cvs;
        st.PauseTiming();
        // Closed before the temporary folder is deleted at the end of the pass.
        p.actuelle.db.close();
        p.autre.db.close();
        // The library stops the timer itself when the loop ends, so it must be running by then.
        st.ResumeTiming();
    }
}
// One pass is enough, as each refills a whole source; wall time also counts waiting on the disk.
BENCHMARK(BM_SynchroCinqMilleSocietes)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}
