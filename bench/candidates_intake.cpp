// Intake of a folder of 1,000 CV files (text, RTF, Word 97 and text PDFs, one person each)
// into an embedded base that already holds 100,000 candidates, end to end: listing, reading,
// analysis, duplicate search, creation of the rows, the copy into the candidate's folder and
// the word index. The full base is written once per run through the database layer's bulk
// path (one transaction, bound statements prepared once); each repetition takes in 1,000 other
// people, so that every file creates a candidate, and the base grows by them.
#include "candidates/intake/AssistImport.h"
#include "candidates/intake/ImportFichiers.h"
#include "cvanalysis/NormaliserTermes.h"
#include "cvanalysis/Lexique.h"
#include "database/Database.h"
#include "shared/TextForms.h"
#include "shared/ProgramState.h"

#include "BaseRechercheCV.h"
#include "PdfFixture.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>

#include <sys/resource.h>

namespace {

// What the user waits for at most: 100 CVs a second into the full base, and no growth of the
// resident memory between a quarter of the folder and its end beyond the base's page cache.
constexpr double kTargetCVsPerSecond = 100;
constexpr double kTargetRssGrowthKb = 16 * 1024;
constexpr int kBaseCandidates = 100000;

long peakRssKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

QByteArray readFile(const QString& p)
{
    QFile f(p);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void writeFile(const QString& p, const QByteArray& b)
{
    QFile f(p);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(b);
}

// A surname of seven capitals unique to n, so that the fixtures keep their byte offsets.
QString surname(int n)
{
    QString s = QStringLiteral("GARNIER");
    for (int i = 6; i >= 1; --i, n /= 26)
        s[i] = QChar(u'A' + n % 26);
    return s;
}

QByteArray replaced(QByteArray b, const QString& from, const QString& to)
{
    for (const auto& [f, t] : {std::pair{from, to}, std::pair{from.toLower(), to.toLower()},
                               std::pair{from.left(1) + from.mid(1).toLower(), to.left(1) + to.mid(1).toLower()}}) {
        b.replace(f.toLatin1(), t.toLatin1());
        b.replace(QByteArray(reinterpret_cast<const char*>(f.utf16()), f.size() * 2),
                  QByteArray(reinterpret_cast<const char*>(t.utf16()), t.size() * 2));
    }
    return b;
}


// The words of the test CVs as the word index holds them: the vocabulary of the full base.
QStringList indexWords(const QString& data)
{
    QSet<QString> seen;
    QStringList out;
    const QDir dir(data + QStringLiteral("cv"));
    for (const QString& name : dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
        const QString text = QString::fromUtf8(readFile(dir.filePath(name)));
        for (const QString& w : orv::NormaliserMajuscules(orv::NormaliserTermes(text, false)).split(u' '))
            if (orv::MotIndexable(w) && !seen.contains(w)) {
                seen.insert(w);
                out << w;
            }
    }
    return out;
}

// The full base: per candidate a company of the candidates' category, its contact and the CV
// row with about 200 words of the test CVs' vocabulary, then the word index of those CVs.
bool fillBase(orv::Database& db, int count, const QString& data)
{
    static const char* const firstNames[] = {"Marie", "Paul", "Julie", "Nicolas", "Sophie", "Thomas",
                                             "Camille", "Lucas", "Léa", "Hugo", "Chloé", "Éric"};
    const QStringList vocab = indexWords(data);
    if (vocab.isEmpty())
        return false;
    QRandomGenerator rnd(42);
    QHash<QString, std::vector<int>> index;
    bool ok = db.beginTransaction();
    for (int i = 1; ok && i <= count; ++i) {
        const QString nom = surname(10000000 + i);
        const QString prenom = QString::fromUtf8(firstNames[i % std::size(firstNames)]);
        const QString email = prenom.toLower() + u'.' + nom.toLower() + QStringLiteral("@exemple.fr");
        const QString cp = QStringLiteral("%1").arg(1000 + (i * 37) % 95000, 5, 10, QLatin1Char('0'));
        ok = ok && db.execute(QStringLiteral("insert into Societes (Num, RaisonSociale, CP, Ville, Email, Categorie) "
                                             "values (?, ?, ?, 'Paris', ?, 'CANDIDATS')"),
                              {i, QStringLiteral("PARTICULIER ") + prenom.toUpper() + u' ' + nom, cp, email});
        ok = ok && db.execute(QStringLiteral("insert into Contacts (Num, NumSoc, Prenom, Nom, Mobile, Email, Titre) "
                                             "values (?, ?, ?, ?, '0612345678', ?, 'M')"),
                              {i, i, prenom, nom, email});
        QString texte = prenom + u' ' + nom + QStringLiteral("\r\n");
        QSet<QString> seen;
        for (int k = 0; k < 200; ++k) {
            const double x = rnd.generateDouble();
            const QString& w = vocab[int(x * x * (vocab.size() - 1))];
            texte += w + (k % 12 == 11 ? QStringLiteral("\r\n") : QStringLiteral(" "));
            if (!seen.contains(w)) {
                seen.insert(w);
                index[w].push_back(i);
            }
        }
        ok = ok && db.execute(QStringLiteral("insert into CV (Num, NumSoc, NumContact, Nom, Prenom, CP, StatutCV, "
                                             "Fonction, ContenuCV) values (?, ?, ?, ?, ?, ?, 'Brouillon', 'Comptable', ?)"),
                              {i, i, i, nom, prenom, cp, texte});
    }
    for (auto it = index.cbegin(); ok && it != index.cend(); ++it) {
        QStringList rows;
        orv::bench::rangees(it.value(), rows);
        for (const QString& r : rows)
            ok = ok && db.execute(QStringLiteral("insert into Lexique (Mot, NumCV) values (?, ?)"), {it.key(), r});
    }
    return ok && db.commit();
}

void makeFolder(const QString& root, int count, int first)
{
    const QString data = QDir::cleanPath(QStringLiteral(ORV_BENCH_DATA) + QStringLiteral("/../../tests/data")) + u'/';
    const QByteArray txt = readFile(data + QStringLiteral("cv/01_assistante_paris.txt"));
    const QByteArray rtf = readFile(data + QStringLiteral("documents/cv_garnier.rtf"));
    const QByteArray doc = readFile(data + QStringLiteral("documents/cv_garnier.doc"));
    const QStringList pdfLines = QString::fromUtf8(txt).split(QStringLiteral("\n"));
    for (int i = 0; i < count; ++i) {
        const QString sub = QDir(root).filePath(QStringLiteral("lot%1").arg(i / 100));
        QDir().mkpath(sub);
        const QString name = surname(first + i);
        const QString base = QDir(sub).filePath(QStringLiteral("cv_") + name.toLower());
        switch (i % 5) {
        case 0:
        case 1:
            writeFile(base + QStringLiteral(".txt"), replaced(txt, QStringLiteral("GARNIER"), name));
            break;
        case 2:
            writeFile(base + QStringLiteral(".rtf"), replaced(rtf, QStringLiteral("GARNIER"), name));
            break;
        case 3:
            writeFile(base + QStringLiteral(".doc"), replaced(doc, QStringLiteral("GARNIER"), name));
            break;
        default: {
            QStringList l;
            for (const QString& s : pdfLines)
                l << s.trimmed().replace(QStringLiteral("GARNIER"), name)
                          .replace(QStringLiteral("garnier"), name.toLower());
            writeFile(base + QStringLiteral(".pdf"), orv::test::textPdf(l));
        }
        }
    }
}

void BM_IntakeOfAFolder(benchmark::State& st)
{
    const int count = int(st.range(0));
    int argc = 1;
    char name[] = "bench";
    char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    Q_UNUSED(app);
    // The full base, made once for all repetitions.
    static QTemporaryDir dir;
    static const QString data = QDir(dir.path()).filePath(QStringLiteral("data"));
    static const QString dataFiles =
        QDir::cleanPath(QStringLiteral(ORV_BENCH_DATA) + QStringLiteral("/../../tests/data")) + u'/';
    static double baseSeconds = -1;
    static int repetition = 0;
    orv::SqliteTarget t;
    t.path = QDir(data).filePath(QStringLiteral("Lumacontact.dat"));
    t.createIfMissing = true;
    if (baseSeconds < 0) {
        QDir().mkpath(data);
        QElapsedTimer timer;
        timer.start();
        orv::Database db = orv::Database::sqlite(t);
        if (!db.open() || !fillBase(db, kBaseCandidates, dataFiles)) {
            st.SkipWithError("the base of 100,000 candidates could not be written");
            return;
        }
        db.close();
        baseSeconds = timer.elapsed() / 1000.0;
    }
    double created = 0, before = 0;
    long rssQuarter = 0, rssEnd = 0;
    for (auto _ : st) {
        st.PauseTiming();
        const QString cvs = QDir(dir.path()).filePath(QStringLiteral("cv%1").arg(repetition));
        QDir().mkpath(cvs);
        makeFolder(cvs, count, 1000 * repetition++);
        orv::state().reset();
        orv::state().Chemin = data;
        orv::state().Utilisateur = QStringLiteral("Bench");
        orv::Database db = orv::Database::sqlite(t);
        db.open();
        before = db.scalar(QStringLiteral("select count(*) from CV")).toDouble();
        orv::assistImport().reset();
        orv::assistImport().setDatabase(db);
        orv::assistImport().SourceChoisie = orv::SourceDossier;
        st.ResumeTiming();

        orv::PasseImport pass;
        pass.setFichiers(orv::listerDossierCV(cvs));
        pass.apresFichier = [&](int index, int) {
            if (index == count / 4)
                rssQuarter = orv::bench::residentKb();
        };
        pass.executer();

        st.PauseTiming();
        rssEnd = orv::bench::residentKb();
        created = db.scalar(QStringLiteral("select count(*) from CV")).toDouble() - before;
        db.close();
        orv::assistImport().reset();
        QDir(cvs).removeRecursively();
        st.ResumeTiming();
    }
    if (created != count)
        st.SkipWithError("not every file made a candidate");
    st.counters["CVs_per_s"] = benchmark::Counter(double(count) * st.iterations(), benchmark::Counter::kIsRate);
    st.counters["target_min_CVs_per_s"] = kTargetCVsPerSecond;
    st.counters["created"] = created;
    st.counters["candidates_before"] = before;
    st.counters["base_written_s"] = baseSeconds;
    st.counters["rss_growth_kB"] = double(rssEnd - rssQuarter);
    st.counters["target_max_rss_growth_kB"] = kTargetRssGrowthKb;
    st.counters["peak_rss_kB"] = double(peakRssKb());
}

}

BENCHMARK(BM_IntakeOfAFolder)->Arg(1000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
