// A received message whose header runs to 50 MB, in the three shapes such headers take (one
// field folded over a million lines, a million short fields, one field on one line), read and
// analysed as the pick-up does with every message it fetches. The figures: the time, and the
// peak memory beyond the message's own bytes; the goal is at most 5 s and 200 MB, the message
// refused or taken whole.
#include "database/Database.h"
#include "mail/AnalyserDonnees.h"
#include "mail/MailBase.h"
#include "platform/MimeMessage.h"
#include "shared/Clock.h"
#include "shared/ProgramState.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace orv;

constexpr double kSecondesMax = 5;
constexpr double kMoMax = 200;
constexpr qsizetype kTaille = 50 * 1024 * 1024;

QByteArray message(int forme)
{
    QByteArray m = "From: Candidat <candidat@exemple.fr>\r\nTo: recrutement@cabinet.fr\r\nSubject: Candidature\r\n"
                   "Date: Mon, 14 Dec 2026 09:00:00 +0100\r\nMessage-ID: <geant@exemple.fr>\r\n";
    m.reserve(kTaille + 4096);
    if (forme == 0) {
        m += "X-Long: ";
        while (m.size() < kTaille)
            m += QByteArray(74, 'a') + "\r\n ";
        m += "z\r\n";
    } else if (forme == 1) {
        for (int i = 0; m.size() < kTaille; ++i)
            m += "Received: from relais" + QByteArray::number(i) + " by mx\r\n";
    } else {
        m += "X-Long: " + QByteArray(kTaille, 'a') + "\r\n";
    }
    return m + "\r\nBonjour, veuillez trouver ma candidature.\r\n";
}

// The peak resident size since the last reset, in kB (VmHWM).
long pointeKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& ligne : f.readAll().split('\n'))
        if (ligne.startsWith("VmHWM:"))
            return ligne.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

void remettrePointe()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

void BM_EnteteGeant(benchmark::State& st)
{
    QTemporaryDir dossier;
    state().reset();
    state().Chemin = dossier.path();
    state().Utilisateur = QStringLiteral("Bench");
    state().setSetting(QStringLiteral("EmailSociete"), QStringLiteral("recrutement@cabinet.fr"));
    QDir().mkpath(dossier.path() + QStringLiteral("/PJ/Emails"));
    Clock::setFixed(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
    SqliteTarget t;
    t.path = dossier.path() + QStringLiteral("/Lumacontact.dat");
    t.createIfMissing = true;
    Database db = Database::sqlite(t);
    db.open();
    mail::setBaseCourrier(db);

    double secondes = 0, mo = 0, lu = 0;
    for (auto _ : st) {
        st.PauseTiming();
        const QByteArray octets = message(int(st.range(0)));
        remettrePointe();
        const long avant = pointeKb();
        st.ResumeTiming();
        QElapsedTimer chrono;
        chrono.start();
        {
            platform::MimeMessage m;
            lu = m.loadBytes(octets) ? 1 : 0;
            if (lu) {
                m.setUidl(QStringLiteral("geant"));
                AnalyserDonnees(m, QString());
            }
        }
        secondes = chrono.elapsed() / 1000.0;
        st.PauseTiming();
        mo = double(pointeKb() - avant) / 1024.0;
        st.ResumeTiming();
    }
    mail::setBaseCourrier(Database());
    st.counters["seconds"] = secondes;
    st.counters["target_max_seconds"] = kSecondesMax;
    st.counters["peak_MB"] = mo;
    st.counters["target_max_peak_MB"] = kMoMax;
    st.counters["read_whole"] = lu;
}

}

BENCHMARK(BM_EnteteGeant)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
