// Intake of a folder of 1,000 CV files (text, RTF, Word 97 and text PDFs, one person each)
// into an empty embedded base, end to end: listing, reading, analysis, duplicate search,
// creation of the rows, the copy into the candidate's folder and the word index.
#include "candidates/AssistImport.h"
#include "candidates/ImportFichiers.h"
#include "database/Database.h"
#include "shared/ProgramState.h"

#include "PdfFixture.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>

namespace {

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


void makeFolder(const QString& root, int count)
{
    const QString data = QDir::cleanPath(QStringLiteral(ORV_BENCH_DATA) + QStringLiteral("/../../tests/data")) + u'/';
    const QByteArray txt = readFile(data + QStringLiteral("cv/01_assistante_paris.txt"));
    const QByteArray rtf = readFile(data + QStringLiteral("documents/cv_garnier.rtf"));
    const QByteArray doc = readFile(data + QStringLiteral("documents/cv_garnier.doc"));
    const QStringList pdfLines = QString::fromUtf8(txt).split(QStringLiteral("\n"));
    for (int i = 0; i < count; ++i) {
        const QString sub = QDir(root).filePath(QStringLiteral("lot%1").arg(i / 100));
        QDir().mkpath(sub);
        const QString name = surname(i);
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
    double created = 0;
    long rssQuarter = 0;
    for (auto _ : st) {
        st.PauseTiming();
        QTemporaryDir dir;
        const QString cvs = QDir(dir.path()).filePath(QStringLiteral("cv"));
        const QString data = QDir(dir.path()).filePath(QStringLiteral("data"));
        QDir().mkpath(cvs);
        QDir().mkpath(data);
        makeFolder(cvs, count);
        orv::state().reset();
        orv::state().Chemin = data;
        orv::state().Utilisateur = QStringLiteral("Bench");
        orv::SqliteTarget t;
        t.path = QDir(data).filePath(QStringLiteral("Lumacontact.dat"));
        t.createIfMissing = true;
        orv::Database db = orv::Database::sqlite(t);
        db.open();
        orv::assistImport().reset();
        orv::assistImport().setDatabase(db);
        orv::assistImport().SourceChoisie = orv::SourceDossier;
        st.ResumeTiming();

        orv::PasseImport pass;
        pass.setFichiers(orv::listerDossierCV(cvs));
        pass.apresFichier = [&](int index, int) {
            if (index == count / 4)
                rssQuarter = peakRssKb();
        };
        pass.executer();

        st.PauseTiming();
        created = db.scalar(QStringLiteral("select count(*) from CV")).toDouble();
        db.close();
        orv::assistImport().reset();
        st.ResumeTiming();
    }
    st.counters["CVs_per_s"] = benchmark::Counter(double(count) * st.iterations(), benchmark::Counter::kIsRate);
    st.counters["created"] = created;
    st.counters["peak_rss_kB_at_25pct"] = double(rssQuarter);
    st.counters["peak_rss_kB_at_end"] = double(peakRssKb());
}

}

BENCHMARK(BM_IntakeOfAFolder)->Arg(1000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
