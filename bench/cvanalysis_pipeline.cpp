#include "cvanalysis/IdentiteCV.h"
#include "cvanalysis/Lexique.h"
#include "cvanalysis/NormaliserTermes.h"
#include "cvanalysis/ScoreCV.h"
#include "cvanalysis/SectionsCV.h"
#include "cvanalysis/TexteAnalyse.h"
#include "database/Database.h"
#include "shared/ProgramState.h"
#include "shared/TextForms.h"

#include <benchmark/benchmark.h>

#include "BenchInstructions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <QTemporaryDir>

// The whole text pipeline of a CV taken in (normal form, identity, scoring, language,
// sections) and the word index of one CV in a base that already indexes 10,000 CVs.
static QStringList corpus()
{
    QStringList cvs;
    const QDir dossier(QDir::cleanPath(QStringLiteral(ORV_BENCH_DATA) + QStringLiteral("/../../tests/data/cv")));
    for (const QString& nom : dossier.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
        QFile f(dossier.filePath(nom));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        QString texte = QString::fromUtf8(f.readAll());
        texte.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        cvs.append(texte);
    }
    return cvs;
}

static void BM_TextPipeline(benchmark::State& state)
{
    orv::state().reset();
    const QStringList cvs = corpus();
    if (cvs.isEmpty()) {
        state.SkipWithError("no CV texts found");
        return;
    }
    qsizetype i = 0;
    orv::bench::CompteurInstructions instructions;
    instructions.demarrer();
    for (auto _ : state) {
        const QString& texte = cvs[i];
        benchmark::DoNotOptimize(orv::NormaliserTermes(texte));
        benchmark::DoNotOptimize(orv::ExtraireIdentiteCV(texte));
        const orv::TexteAnalyse analyse(texte);
        benchmark::DoNotOptimize(orv::EstCV(analyse));
        benchmark::DoNotOptimize(orv::EstLettreMotivation(analyse));
        benchmark::DoNotOptimize(orv::LangueTexte(texte));
        benchmark::DoNotOptimize(orv::DecouperSections(texte));
        i = (i + 1) % cvs.size();
    }
    instructions.rapporter(state, double(state.iterations()));
    // CVs a second on one core (the rate is taken on the CPU time): an intake of a thousand
    // CVs spends a quarter of a second in the text, not half a second.
    state.SetItemsProcessed(state.iterations());
    state.counters["target_min_items_per_second"] = 4000;
}
BENCHMARK(BM_TextPipeline)->Unit(benchmark::kMillisecond);

static void BM_MajLexique10000(benchmark::State& state)
{
    orv::state().reset();
    const QStringList cvs = corpus();
    QTemporaryDir dir;
    orv::SqliteTarget t;
    t.path = dir.filePath(QStringLiteral("Lumacontact.dat"));
    t.createIfMissing = true;
    orv::Database db = orv::Database::sqlite(t);
    if (cvs.isEmpty() || !db.open()) {
        state.SkipWithError("no CV texts or no base");
        return;
    }
    // The index of 10,000 CVs (CV k holds the words of corpus text k mod n), written as
    // MajLexique would have written it, in one go.
    constexpr int kCvs = 10000;
    QHash<QString, QStringList> listes;
    QList<QStringList> motsParTexte;
    for (const QString& texte : cvs) {
        QStringList mots = orv::NormaliserMajuscules(orv::NormaliserTermes(texte)).split(u' ');
        mots.removeDuplicates();
        mots.erase(std::remove_if(mots.begin(), mots.end(),
                                  [](const QString& m) { return !orv::MotIndexable(m); }),
                   mots.end());
        motsParTexte.append(mots);
    }
    db.beginTransaction();
    QHash<QString, QString> enCours;
    for (int k = 1; k <= kCvs; ++k) {
        for (const QString& mot : motsParTexte[k % motsParTexte.size()]) {
            QString& l = enCours[mot];
            l = l.isEmpty() ? QString::number(k) : l.trimmed() + u' ' + QString::number(k) + u' ';
            if (l.size() >= 250) {
                db.execute(QStringLiteral("INSERT INTO Lexique (Mot, NumCV) VALUES (?, ?)"), {mot, l});
                l.clear();
            }
        }
    }
    for (auto it = enCours.cbegin(); it != enCours.cend(); ++it)
        if (!it.value().isEmpty())
            db.execute(QStringLiteral("INSERT INTO Lexique (Mot, NumCV) VALUES (?, ?)"),
                       {it.key(), it.value()});
    db.commit();

    qsizetype i = 0;
    qint64 num = 1;
    for (auto _ : state) {
        orv::MajLexique(db, cvs[i], num);
        i = (i + 1) % cvs.size();
        num = num % kCvs + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MajLexique10000)->Unit(benchmark::kMillisecond)->Iterations(50);
