// Calendar and address-book files built to exhaust a reader, and the largest ones a person's
// calendar may be, read as the program reads them. Each run is a child process of its own, so
// that its peak memory is its own; the files are made once in the temporary folder
// ($TMPDIR/orv-bench-lecteurs) and kept for the next runs.
//   seconds, peak_MB   the reading, start of the child to its end
//   refused            1 when the calendar was refused with its reason told
//   appointments, cards what was read whole
// Hostile: an .ics of 1,000,000 nested components (the calendar library frees them
// recursively), one of 1,000,000 events (about 150 MB), a rule of every second of a day no
// year has (205 bytes). Taken whole: 30,000 appointments
// with their alarms; the most lines and the most bytes the calendar takes; a .vcf of 100,000
// cards.
#include "platform/LocalMailStore.h"
#include "platform/VCardReader.h"

#include "BenchProcessus.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>

#include <functional>

namespace {

constexpr double kSecondesMax = 5;
constexpr double kPicMoMax = 200;

QString dossierBench()
{
    const QString d = QDir::temp().filePath(QStringLiteral("orv-bench-lecteurs"));
    QDir().mkpath(d);
    return d;
}

// The file `nom`, written once by `ecrire` block by block.
QString fichierBench(const QString& nom, const std::function<bool(QFile&)>& ecrire)
{
    const QString chemin = dossierBench() + u'/' + nom;
    if (QFile::exists(chemin))
        return chemin;
    QFile f(chemin + QStringLiteral(".tmp"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || !ecrire(f) || !f.flush())
        return {};
    f.close();
    return QFile::rename(f.fileName(), chemin) ? chemin : QString();
}

const QByteArray kTete("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//FR\r\n");

QByteArray evenement(int i, const QByteArray& plus = {})
{
    const QByteArray n = QByteArray::number(i);
    const int jour = 1 + i % 28;
    return "BEGIN:VEVENT\r\nUID:e" + n + "@bench\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:202603"
           + QByteArray::number(jour).rightJustified(2, '0') + "T100000Z\r\nDTEND:202603"
           + QByteArray::number(jour).rightJustified(2, '0') + "T110000Z\r\nSUMMARY:Entretien candidat " + n + "\r\n" + plus
           + "END:VEVENT\r\n";
}

bool ecrireEvenements(QFile& f, int n, const QByteArray& plus)
{
    QByteArray bloc = kTete;
    for (int i = 0; i < n; ++i) {
        bloc += evenement(i, plus);
        if (bloc.size() > (1 << 20)) {
            if (f.write(bloc) != bloc.size())
                return false;
            bloc.clear();
        }
    }
    bloc += "END:VCALENDAR\r\n";
    return f.write(bloc) == bloc.size();
}

void lireAgenda(benchmark::State& st, const QString& chemin, bool refusAttendu)
{
    if (chemin.isEmpty()) {
        st.SkipWithError("the file could not be written");
        return;
    }
    orv::bench::MesureFils m;
    for (auto _ : st) {
        m = orv::bench::mesurerDansUnFils([&](QString& sortie) {
            orv::platform::LocalCalendar agenda(chemin);
            const auto rdv = agenda.appointments(QDateTime(QDate(2026, 1, 1), QTime(0, 0)),
                                                 QDateTime(QDate(2027, 1, 1), QTime(0, 0)));
            sortie = rdv ? QStringLiteral("lus=%1").arg(rdv->size()) : agenda.lastError();
            return true;
        });
        st.SetIterationTime(m.secondes);
    }
    if (!m.ok) {
        st.SkipWithError("the reading failed in its process (a crash counts)");
        return;
    }
    const bool refuse = m.sortie.startsWith(QStringLiteral("Le fichier d'agenda"));
    st.counters["seconds"] = m.secondes;
    st.counters["target_max_seconds"] = kSecondesMax;
    st.counters["peak_MB"] = double(m.picKo) / 1024.0;
    st.counters["target_max_peak_MB"] = kPicMoMax;
    st.counters["refused"] = refuse ? 1 : 0;
    if (refusAttendu)
        st.counters["target_min_refused"] = 1;
    else {
        st.counters["target_max_refused"] = 0;
        st.counters["appointments"] = m.sortie.mid(4).toDouble();
    }
    st.counters["file_MB"] = double(QFile(chemin).size()) / (1024.0 * 1024.0);
}

void BM_AgendaUnMillionDeComposantsImbriques(benchmark::State& st)
{
    lireAgenda(st, fichierBench(QStringLiteral("imbrique-1M.ics"), [](QFile& f) {
        QByteArray b = kTete;
        const QByteArray niveau("BEGIN:VEVENT\r\n");
        for (int i = 0; i < 1000000; ++i)
            b += niveau;
        return f.write(b) == b.size();
    }), true);
}
BENCHMARK(BM_AgendaUnMillionDeComposantsImbriques)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_AgendaUnMillionDEvenements(benchmark::State& st)
{
    lireAgenda(st, fichierBench(QStringLiteral("evenements-1M.ics"), [](QFile& f) { return ecrireEvenements(f, 1000000, {}); }),
               true);
}
BENCHMARK(BM_AgendaUnMillionDEvenements)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_AgendaTrenteMilleRendezVousAvecRappel(benchmark::State& st)
{
    lireAgenda(st, fichierBench(QStringLiteral("rdv-30000.ics"), [](QFile& f) {
        return ecrireEvenements(f, 30000, "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Rappel\r\nTRIGGER:-PT10M\r\nEND:VALARM\r\n");
    }), false);
}
BENCHMARK(BM_AgendaTrenteMilleRendezVousAvecRappel)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The most short lines the calendar takes: about 380,000 (each costs the library most).
void BM_AgendaAuPlusDeLignes(benchmark::State& st)
{
    lireAgenda(st, fichierBench(QStringLiteral("lignes-max.ics"), [](QFile& f) {
        QByteArray plus;
        for (int i = 0; i < 30; ++i)
            plus += "X-A:b\r\n";
        return ecrireEvenements(f, 10300, plus);
    }), false);
}
BENCHMARK(BM_AgendaAuPlusDeLignes)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The most bytes it takes: about 50 MB of long descriptions.
void BM_AgendaAuPlusDOctets(benchmark::State& st)
{
    lireAgenda(st, fichierBench(QStringLiteral("octets-max.ics"), [](QFile& f) {
        return ecrireEvenements(f, 1000, "DESCRIPTION:" + QByteArray(50000, 'd') + "\r\n");
    }), false);
}
BENCHMARK(BM_AgendaAuPlusDOctets)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// 205 bytes: a rule of every second of a day no year has. The calendar library walked it one
// second at a time: 110 s of a background run, without a word.
void BM_AgendaRegleQueNulJourNeRemplit(benchmark::State& st)
{
    lireAgenda(st, fichierBench(QStringLiteral("regle-sans-fin.ics"), [](QFile& f) {
        const QByteArray b = kTete
                             + "BEGIN:VEVENT\r\nUID:sans-fin@bench\r\nDTSTART:20260101T000000Z\r\n"
                               "RRULE:FREQ=SECONDLY;BYMONTH=2;BYMONTHDAY=30\r\nSUMMARY:Jamais\r\nEND:VEVENT\r\n"
                               "END:VCALENDAR\r\n";
        return f.write(b) == b.size();
    }), false);
}
BENCHMARK(BM_AgendaRegleQueNulJourNeRemplit)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_CarnetDeCentMilleCartes(benchmark::State& st)
{
    const QString chemin = fichierBench(QStringLiteral("cartes-100000.vcf"), [](QFile& f) {
        QByteArray b;
        for (int i = 0; i < 100000; ++i) {
            const QByteArray n = QByteArray::number(i);
            b += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Martin" + n + ";Claire;;;\r\nFN:Claire Martin" + n + "\r\nORG:Société " + n
                 + "\r\nTEL;TYPE=CELL:06 12 34 56 78\r\nEMAIL:claire" + n + "@exemple.fr\r\nADR;TYPE=WORK:;;12 rue des Lilas;Lyon;;69003;France\r\n"
                   "END:VCARD\r\n";
            if (b.size() > (1 << 20)) {
                if (f.write(b) != b.size())
                    return false;
                b.clear();
            }
        }
        return f.write(b) == b.size();
    });
    if (chemin.isEmpty()) {
        st.SkipWithError("the file could not be written");
        return;
    }
    orv::bench::MesureFils m;
    for (auto _ : st) {
        m = orv::bench::mesurerDansUnFils([&](QString& sortie) {
            QFile f(chemin);
            if (!f.open(QIODevice::ReadOnly))
                return false;
            orv::platform::VCardStream flux([&](QByteArray& suite) {
                suite = f.read(256 * 1024);
                return !suite.isEmpty();
            });
            orv::platform::VCard v;
            int n = 0;
            while (flux.next(v))
                n += v.first(QStringLiteral("EMAIL")) != nullptr;
            sortie = QString::number(n);
            return true;
        });
        st.SetIterationTime(m.secondes);
    }
    if (!m.ok) {
        st.SkipWithError("the reading failed in its process");
        return;
    }
    st.counters["seconds"] = m.secondes;
    st.counters["target_max_seconds"] = kSecondesMax;
    st.counters["peak_MB"] = double(m.picKo) / 1024.0;
    st.counters["target_max_peak_MB"] = kPicMoMax;
    st.counters["cards"] = m.sortie.toDouble();
    st.counters["target_min_cards"] = 100000;
}
BENCHMARK(BM_CarnetDeCentMilleCartes)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}
