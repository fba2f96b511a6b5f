// A text file given as a CV (on the command line, in a folder, as an attachment), read and taken
// in as one: a one-line file of 100 MB, which is no CV and must be refused at once, and a one-line
// file just within the size a text CV may have, which is read and analysed. Each run is a child
// process of its own with a fresh base, so that its peak memory is its own.
//   seconds, peak_MB      what the intake of the one file cost, start of the child to its end
//   refused               1 when the intake said why it did not read the file (its name and the
//                         limit in the message): expected of the large file only
//   ContenuCV_characters  what the base keeps of the text (the accepted file)
#include "candidates/intake/AssistImport.h"
#include "database/Database.h"
#include "shared/Files.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"

#include "BenchProcessus.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

constexpr double kSecondesMax = 5;
constexpr double kPicMoMax = 200;

// One line of words and figures, as a text with no line break would come, of `octets` bytes.
bool ecrireLigneUnique(const QString& chemin, qint64 octets)
{
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray bloc;
    for (int i = 0; bloc.size() < 1024 * 1024; ++i)
        bloc += "Jean Dupont comptable confirme Paris 75011 jean.dupont@exemple.fr 06 12 34 56 "
                + QByteArray::number(i % 97) + ' ';
    qint64 reste = octets;
    while (reste > 0) {
        const qint64 n = qMin<qint64>(reste, bloc.size());
        if (f.write(bloc.constData(), n) != n)
            return false;
        reste -= n;
    }
    return true;
}

void integrerTexte(benchmark::State& st, qint64 octets, bool refusAttendu)
{
    QTemporaryDir dossier;
    const QString fichier = dossier.filePath(QStringLiteral("cv-ligne.txt"));
    if (!ecrireLigneUnique(fichier, octets)) {
        st.SkipWithError("the file could not be written");
        return;
    }
    orv::bench::MesureFils m;
    for (auto _ : st) {
        m = orv::bench::mesurerDansUnFils([&](QString& sortie) {
            // As "orvelle <file>" takes it in: as a CV, whatever its words.
            orv::state().Commande = fichier;
            orv::state().Chemin = dossier.path();
            orv::state().Utilisateur = QStringLiteral("Alice Martin");
            orv::SqliteTarget t;
            t.path = dossier.filePath(QStringLiteral("Lumacontact.dat"));
            t.createIfMissing = true;
            orv::Database db = orv::Database::sqlite(t);
            if (!db.open())
                return false;
            orv::assistImport().setDatabase(db);
            orv::MessageRecorder boites;
            orv::assistImport().IntegrerCV(fichier);
            for (const auto& b : boites.shown)
                sortie += b.texte + u'\n';
            sortie += QStringLiteral("ContenuCV=")
                      + db.scalar(QStringLiteral("select max(length(ContenuCV)) from CV")).toString();
            return true;
        });
        st.SetIterationTime(m.secondes);
    }
    if (!m.ok) {
        st.SkipWithError("the intake failed in its process");
        return;
    }
    const QString nom = QFileInfo(fichier).fileName();
    const bool refuse = m.sortie.contains(nom) && m.sortie.contains(QStringLiteral("200 000"));
    st.counters["seconds"] = m.secondes;
    st.counters["target_max_seconds"] = kSecondesMax;
    st.counters["peak_MB"] = double(m.picKo) / 1024.0;
    st.counters["target_max_peak_MB"] = kPicMoMax;
    st.counters["refused"] = refuse ? 1 : 0;
    if (refusAttendu)
        st.counters["target_min_refused"] = 1;
    else
        st.counters["target_max_refused"] = 0;
    st.counters["ContenuCV_characters"] = m.sortie.section(QStringLiteral("ContenuCV="), 1).toDouble();
}

void BM_CVTexteUneLigne100Mo(benchmark::State& st)
{
    integrerTexte(st, 100LL * 1024 * 1024, true);
}
BENCHMARK(BM_CVTexteUneLigne100Mo)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The largest text a CV file may hold, in one line: the worst the reading and analysis meet.
void BM_CVTexteUneLigneALaLimite(benchmark::State& st)
{
    integrerTexte(st, orv::kOctetsLusMax, false);
}
BENCHMARK(BM_CVTexteUneLigneALaLimite)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}
