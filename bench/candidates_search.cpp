// The CV search over a generated embedded base of 100,000 CVs of about 350 words each (common
// and rare words), indexed in the word index's own layout: 2- and 3-keyword searches from
// `Soumettre` to the clause handed over (first page), and the indexing of one more CV
// (`MajLexique`) in that base.
//
// The base is made once under $TMPDIR/orv-bench-cvsearch-<n> and reused (a few minutes the
// first time). ORV_BENCH_CVS changes the number of CVs.
//   bench_candidates_search --benchmark_report_aggregates_only=true   (medians of 5 and 3 runs)
#include "BenchBases.h"
#include "candidates/FiltreCV.h"
#include "candidates/ListeCV.h"
#include "cvanalysis/Lexique.h"
#include "cvanalysis/NormaliserTermes.h"
#include "database/Database.h"
#include "shared/ProgramState.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>

#include <vector>

using namespace orv;

namespace {

int nombreCV()
{
    const int n = qEnvironmentVariableIntValue("ORV_BENCH_CVS");
    return n > 0 ? n : 100000;
}

QString dossierBase(int n) { return QDir::tempPath() + QStringLiteral("/orv-bench-cvsearch-") + QString::number(n); }

// Words that the normal form keeps as they are: consonant runs, checked once.
QStringList vocabulaire(int n, quint32 graine)
{
    static const char lettres[] = "BCDFGHJKLMNPRTVW";
    QRandomGenerator rnd(graine);
    QStringList out;
    QSet<QString> vus;
    while (out.size() < n) {
        QString w;
        const int len = 4 + int(rnd.bounded(5));
        for (int i = 0; i < len; ++i)
            w += QLatin1Char(lettres[rnd.bounded(16)]);
        if (vus.contains(w) || NormaliserTermes(w, false) != w)
            continue;
        vus.insert(w);
        out << w;
    }
    return out;
}

const QStringList& communs()
{
    static const QStringList v = vocabulaire(200, 7);
    return v;
}
const QStringList& rares()
{
    static const QStringList v = vocabulaire(20000, 11);
    return v;
}

// A CV text: half common words, half rare words (the first rare words far more often).
QString texteCV(QRandomGenerator& rnd)
{
    QString t;
    t.reserve(350 * 8);
    for (int i = 0; i < 350; ++i) {
        if (rnd.bounded(2) == 0) {
            t += communs()[int(rnd.bounded(communs().size()))];
        } else {
            const double x = rnd.generateDouble();
            t += rares()[int(x * x * x * (rares().size() - 1))];
        }
        t += QLatin1Char(' ');
    }
    return t;
}

// The rows of one word as indexing one CV after another leaves them: a row takes numbers
// while shorter than 250 characters; a new row holds its first number alone.
void rangees(const std::vector<int>& nums, QStringList& out)
{
    QString r;
    for (int n : nums) {
        const QString s = QString::number(n);
        if (r.isEmpty()) {
            r = s;
        } else if (r.size() < 250) {
            r = (r + QLatin1Char(' ') + s).trimmed() + QLatin1Char(' ');
        } else {
            out << r;
            r = s;
        }
    }
    if (!r.isEmpty())
        out << r;
}

Database base(int n)
{
    const QString dossier = dossierBase(n);
    bool nouvelle = false;
    Database db = bench::baseConservee(dossier, QStringLiteral("PJ"), nouvelle);
    if (!db.isOpen() || !nouvelle)
        return db;
    QRandomGenerator rnd(42);
    QHash<QString, std::vector<int>> index;
    db.beginTransaction();
    for (int i = 1; i <= n; ++i) {
        const QString texte = texteCV(rnd);
        db.execute(QStringLiteral("insert into CV (Num, NumSoc, NumContact, Nom, Prenom, StatutCV, ContenuCV) "
                                  "values (?, ?, 0, ?, 'Prénom', 'Brouillon', ?)"),
                   {i, i, QStringLiteral("NOM%1").arg(i), texte});
        QSet<QStringView> vus;
        for (QStringView w : QStringView(texte).split(u' ', Qt::SkipEmptyParts))
            if (!vus.contains(w)) {
                vus.insert(w);
                index[w.toString()].push_back(i);
            }
    }
    for (auto it = index.cbegin(); it != index.cend(); ++it) {
        QStringList r;
        rangees(it.value(), r);
        for (const QString& x : r)
            db.execute(QStringLiteral("insert into Lexique (Mot, NumCV) values (?, ?)"), {it.key(), x});
    }
    db.commit();
    return db;
}

struct Contexte {
    Contexte() : db(base(nombreCV()))
    {
        state().reset();
        state().Chemin = dossierBase(nombreCV());
        r.setBase([this] { return db; });
        r.setEcran({&etat, {}, {}, {}});
    }
    Database db;
    EtatListeCV etat;
    RechercheCV r;
};

Contexte& contexte()
{
    static Contexte c;
    return c;
}

// Keyword sets: common words (in about half the CVs each), frequent rare words, rare words.
QStringList recherches(int mots)
{
    QStringList out;
    const QStringList& c = communs();
    const QStringList& r = rares();
    for (int i = 0; i < 8; ++i) {
        QStringList m;
        m << c[i * 3] << (mots == 2 ? r[i * 40] : c[i * 3 + 1]);
        if (mots == 3)
            m << r[i * 50 + 5];
        out << m.join(QLatin1Char(' '));
    }
    return out;
}

void chercher(benchmark::State& st, int mots)
{
    Contexte& c = contexte();
    const QStringList textes = recherches(mots);
    qsizetype i = 0;
    qint64 trouves = 0;
    // One search of each set first, so that the base is read from memory as in daily use.
    for (const QString& t : textes) {
        c.r.criteres.Competences = t;
        RechercheCV::setValDepart(QStringLiteral("-1"));
        c.r.Soumettre();
    }
    for (auto _ : st) {
        c.r.criteres.Competences = textes[i++ % textes.size()];
        RechercheCV::setDernier(QStringLiteral("-1"));
        RechercheCV::setValDepart(QStringLiteral("-1"));
        c.r.Soumettre();
        benchmark::DoNotOptimize(c.etat.Filtre.size());
        trouves += c.r.NbCorrespondances;
    }
    st.counters["CV_trouves"] = benchmark::Counter(double(trouves), benchmark::Counter::kAvgIterations);
}

void BM_Recherche2Mots(benchmark::State& st) { chercher(st, 2); }
void BM_Recherche3Mots(benchmark::State& st) { chercher(st, 3); }

// One more CV indexed in the full base, then taken out again (outside the timing).
void BM_MajLexiqueUnCV(benchmark::State& st)
{
    Contexte& c = contexte();
    QRandomGenerator rnd(99);
    qint64 num = nombreCV() + 1;
    // The first indexing of a base adds the index on the lists' lengths: not timed.
    MajLexique(c.db, texteCV(rnd), num, {}, true);
    RetirerCVLexique(c.db, QString::number(num));
    for (auto _ : st) {
        st.PauseTiming();
        const QString texte = texteCV(rnd);
        st.ResumeTiming();
        if (!MajLexique(c.db, texte, num, {}, true))
            st.SkipWithError("MajLexique");
        st.PauseTiming();
        RetirerCVLexique(c.db, QString::number(num));
        st.ResumeTiming();
    }
    st.SetItemsProcessed(st.iterations());
}

}

BENCHMARK(BM_Recherche2Mots)->Unit(benchmark::kMillisecond)->Iterations(16)->Repetitions(5);
BENCHMARK(BM_Recherche3Mots)->Unit(benchmark::kMillisecond)->Iterations(16)->Repetitions(5);
BENCHMARK(BM_MajLexiqueUnCV)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3);
